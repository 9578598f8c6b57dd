// The font: the glyphs whose bytes are fixed, which glyphs are blank, that
// box-drawing pieces meet their neighbours edge to edge, and the blocks.
#include "pc/font8x8.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <vector>

namespace {

const uint8_t* glyph(int code) {
    return &font8x8[8 * code];
}

// Pixel column `column` of a glyph read top to bottom as one byte, row 0 in
// bit 7, so that it compares with a row read left to right.
uint8_t column_bits(int code, int column) {
    uint8_t bits = 0;
    for (int row = 0; row < 8; ++row) {
        bits = static_cast<uint8_t>(bits << 1 | (glyph(code)[row] >> (7 - column) & 1));
    }
    return bits;
}

struct FixedGlyph {
    int code;
    std::array<uint8_t, 8> rows;
};

const FixedGlyph FIXED_GLYPHS[] = {
    {0x00, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // blank
    {0x10, {0x60, 0x78, 0x7E, 0x7F, 0x7E, 0x78, 0x60, 0x00}},  // right-pointing triangle
    {0x11, {0x03, 0x0F, 0x3F, 0x7F, 0x3F, 0x0F, 0x03, 0x00}},  // left-pointing triangle
    {0x1E, {0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0x00}},  // up-pointing triangle
    {0x1F, {0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x00}},  // down-pointing triangle
    {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // space
    {0x30, {0x00, 0x3C, 0x42, 0x4A, 0x52, 0x42, 0x3C, 0x00}},  // 0
    {0x41, {0x00, 0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x00}},  // A
    {0x61, {0x00, 0x00, 0x3C, 0x02, 0x3E, 0x42, 0x3E, 0x00}},  // a
    {0xB1, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},  // medium shade
    {0xBA, {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24}},  // double vertical
    {0xC9, {0x00, 0x00, 0x3F, 0x20, 0x20, 0x27, 0x24, 0x24}},  // double top-left corner
    {0xCD, {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00}},  // double horizontal
    {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // full block
    {0xFF, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // blank
};

TEST(Font8x8, FixedGlyphsHaveTheirBytes) {
    for (const FixedGlyph& fixed : FIXED_GLYPHS) {
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(glyph(fixed.code)[row], fixed.rows[row])
                << "code " << fixed.code << " row " << row;
        }
    }
}

TEST(Font8x8, OnlyNulSpaceAndNoBreakSpaceAreBlank) {
    std::vector<int> blank;
    for (int code = 0; code < 256; ++code) {
        bool any = false;
        for (int row = 0; row < 8; ++row) any = any || glyph(code)[row] != 0;
        if (!any) blank.push_back(code);
    }
    EXPECT_EQ(blank, (std::vector<int>{0x00, 0x20, 0xFF}));
}

// What a box piece's line is on each side (up, down, left, right): none,
// single or double.
enum Line { NO = 0, SINGLE = 1, DOUBLE = 2 };

// The pixels a line leaves on the edge it crosses: a single line along
// column (or row) 3, a double one along 2 and 5.
constexpr uint8_t EDGE_PIXELS[3] = {0x00, 0x10, 0x24};

struct BoxPiece {
    int code;
    Line up, down, left, right;
};

const BoxPiece BOX_PIECES[] = {
    {0xB3, SINGLE, SINGLE, NO, NO},          // │
    {0xB4, SINGLE, SINGLE, SINGLE, NO},      // ┤
    {0xB5, SINGLE, SINGLE, DOUBLE, NO},      // ╡
    {0xB6, DOUBLE, DOUBLE, SINGLE, NO},      // ╢
    {0xB7, NO, DOUBLE, SINGLE, NO},          // ╖
    {0xB8, NO, SINGLE, DOUBLE, NO},          // ╕
    {0xB9, DOUBLE, DOUBLE, DOUBLE, NO},      // ╣
    {0xBA, DOUBLE, DOUBLE, NO, NO},          // ║
    {0xBB, NO, DOUBLE, DOUBLE, NO},          // ╗
    {0xBC, DOUBLE, NO, DOUBLE, NO},          // ╝
    {0xBD, DOUBLE, NO, SINGLE, NO},          // ╜
    {0xBE, SINGLE, NO, DOUBLE, NO},          // ╛
    {0xBF, NO, SINGLE, SINGLE, NO},          // ┐
    {0xC0, SINGLE, NO, NO, SINGLE},          // └
    {0xC1, SINGLE, NO, SINGLE, SINGLE},      // ┴
    {0xC2, NO, SINGLE, SINGLE, SINGLE},      // ┬
    {0xC3, SINGLE, SINGLE, NO, SINGLE},      // ├
    {0xC4, NO, NO, SINGLE, SINGLE},          // ─
    {0xC5, SINGLE, SINGLE, SINGLE, SINGLE},  // ┼
    {0xC6, SINGLE, SINGLE, NO, DOUBLE},      // ╞
    {0xC7, DOUBLE, DOUBLE, NO, SINGLE},      // ╟
    {0xC8, DOUBLE, NO, NO, DOUBLE},          // ╚
    {0xC9, NO, DOUBLE, NO, DOUBLE},          // ╔
    {0xCA, DOUBLE, NO, DOUBLE, DOUBLE},      // ╩
    {0xCB, NO, DOUBLE, DOUBLE, DOUBLE},      // ╦
    {0xCC, DOUBLE, DOUBLE, NO, DOUBLE},      // ╠
    {0xCD, NO, NO, DOUBLE, DOUBLE},          // ═
    {0xCE, DOUBLE, DOUBLE, DOUBLE, DOUBLE},  // ╬
    {0xCF, SINGLE, NO, DOUBLE, DOUBLE},      // ╧
    {0xD0, DOUBLE, NO, SINGLE, SINGLE},      // ╨
    {0xD1, NO, SINGLE, DOUBLE, DOUBLE},      // ╤
    {0xD2, NO, DOUBLE, SINGLE, SINGLE},      // ╥
    {0xD3, DOUBLE, NO, NO, SINGLE},          // ╙
    {0xD4, SINGLE, NO, NO, DOUBLE},          // ╘
    {0xD5, NO, SINGLE, NO, DOUBLE},          // ╒
    {0xD6, NO, DOUBLE, NO, SINGLE},          // ╓
    {0xD7, DOUBLE, DOUBLE, SINGLE, SINGLE},  // ╫
    {0xD8, SINGLE, SINGLE, DOUBLE, DOUBLE},  // ╪
    {0xD9, SINGLE, NO, SINGLE, NO},          // ┘
    {0xDA, NO, SINGLE, NO, SINGLE},          // ┌
};

TEST(Font8x8, BoxPiecesCrossEachEdgeWithExactlyTheirLines) {
    ASSERT_EQ(std::size(BOX_PIECES), 0xDAu - 0xB3u + 1);
    for (size_t i = 0; i < std::size(BOX_PIECES); ++i) {
        const BoxPiece& piece = BOX_PIECES[i];
        const int code = piece.code;
        ASSERT_EQ(code, static_cast<int>(0xB3 + i));
        EXPECT_EQ(glyph(code)[0], EDGE_PIXELS[piece.up]) << "top of " << code;
        EXPECT_EQ(glyph(code)[7], EDGE_PIXELS[piece.down]) << "bottom of " << code;
        EXPECT_EQ(column_bits(code, 0), EDGE_PIXELS[piece.left]) << "left of " << code;
        EXPECT_EQ(column_bits(code, 7), EDGE_PIXELS[piece.right]) << "right of " << code;
    }
}

TEST(Font8x8, HalfBlocksFillTheirHalves) {
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(glyph(0xDC)[row], row >= 4 ? 0xFF : 0x00) << row;
        EXPECT_EQ(glyph(0xDD)[row], 0xF0) << row;
        EXPECT_EQ(glyph(0xDE)[row], 0x0F) << row;
        EXPECT_EQ(glyph(0xDF)[row], row < 4 ? 0xFF : 0x00) << row;
    }
}

}  // namespace
