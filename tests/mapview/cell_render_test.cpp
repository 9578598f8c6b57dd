// Map cells and sprite quarters in the three modes: the colours (or labels)
// by block class, the bitmap rows on the right pixel lines and banks, the
// sprite's four quarters, and the 16-bit wrap of blocks past the screen.
#include "mapview/cell_render.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <set>
#include <string>

#include "display/display_mode.h"
#include "display/framebuffer_probe.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "support/test_editor.h"

namespace {

constexpr uint8_t SENTINEL = 0xA5;
constexpr uint16_t TILES_16K = 0x7BF7;

// A 16K image with blank maps; tiles and sprites are poked per test.
void load_plain_image(EditSession& s) {
    SnapshotBuilder(FixtureEngine::K16).poke_into_image(s.image);
}

void put_block(EditSession& s, uint16_t graphics_address, int index,
               const std::array<uint8_t, 8>& rows) {
    for (int i = 0; i < 8; ++i) {
        s.image.poke_byte(static_cast<uint16_t>(graphics_address + 8 * index + i), rows[i]);
    }
}

constexpr std::array<uint8_t, 8> LEFT_HALF = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
constexpr std::array<uint8_t, 8> SOLID = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// How a block is classed and coloured: by its graphics address first, by the
// cell type only below the sprite bands.
struct ColourCase {
    uint16_t graphics;
    int index;
    uint8_t vga_ink, vga_paper, vga_ink_lit, vga_paper_lit;
    uint8_t cga_ink, cga_paper, cga_ink_lit, cga_paper_lit;  // paper of pixel row 0
};
const ColourCase COLOUR_CASES[] = {
    {TILES_16K, 0, 11, 15, 12, 0, 0x55, 0xFF, 0xAA, 0x00},
    {TILES_16K, 1, 11, 15, 12, 0, 0x55, 0xFF, 0xAA, 0x00},
    {TILES_16K, 2, 10, 15, 13, 0, 0xAA, 0xFF, 0x55, 0x00},
    {TILES_16K, 3, 0, 15, 7, 0, 0x00, 0xFF, 0xFF, 0x00},
    {TILES_16K, 9, 11, 14, 12, 1, 0x55, 0xEE, 0xAA, 0x22},
    {TILES_16K, 255, 11, 15, 12, 0, 0x55, 0xFF, 0xAA, 0x00},
    {MORRIS_BITMAP, 0, 1, 15, 6, 0, 0xAA, 0xFF, 0x55, 0x00},
    {KEEPER_BITMAP, 1, 5, 15, 2, 0, 0xAA, 0xFF, 0x55, 0x00},
    {BELL_BITMAP, 3, 4, 15, 3, 0, 0xAA, 0xFF, 0x55, 0x00},
    // Band edges.
    {0x7CC6, 0, 11, 15, 12, 0, 0x55, 0xFF, 0xAA, 0x00},
    {0x7CC7, 0, 1, 15, 6, 0, 0xAA, 0xFF, 0x55, 0x00},
    {0x7DC6, 0, 1, 15, 6, 0, 0xAA, 0xFF, 0x55, 0x00},
    {0x7DC7, 0, 5, 15, 2, 0, 0xAA, 0xFF, 0x55, 0x00},
    {0x7EC6, 0, 5, 15, 2, 0, 0xAA, 0xFF, 0x55, 0x00},
    {0x7EC7, 0, 4, 15, 3, 0, 0xAA, 0xFF, 0x55, 0x00},
    {0xFF00, 0, 4, 15, 3, 0, 0xAA, 0xFF, 0x55, 0x00},
    // A sprite quarter numbered like a tile type keeps the sprite's colours.
    {MORRIS_BITMAP, 2, 1, 15, 6, 0, 0xAA, 0xFF, 0x55, 0x00},
    // The class follows G, not G + 8n: this bitmap lies in the Morris band.
    {0x7CC0, 9, 11, 14, 12, 1, 0x55, 0xEE, 0xAA, 0x22},
    // Index 9 in a sprite band: the sprite's colours, yet the CGA paper still
    // alternates, as that follows the index and not the class.
    {0x7CC7, 9, 1, 15, 6, 0, 0xAA, 0xFF, 0x55, 0x00},
};

std::string describe(const ColourCase& c, int highlight) {
    char text[64];
    std::snprintf(text, sizeof text, "G=0x%04X n=%d highlight=%d", c.graphics, c.index, highlight);
    return text;
}

TEST(DrawCellVga, ColoursByClassAndHighlight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (const ColourCase& c : COLOUR_CASES) {
        for (int highlight : {0, 1}) {
            load_plain_image(s);
            put_block(s, c.graphics, c.index, LEFT_HALF);
            select_mode(s, MODE_VGA);
            draw_cell_vga(s, 2, 3, c.index, highlight, c.graphics);
            const uint8_t ink = highlight ? c.vga_ink_lit : c.vga_ink;
            const uint8_t paper = highlight ? c.vga_paper_lit : c.vga_paper;
            for (int y = 24; y < 32; ++y) {
                for (int x = 24; x < 32; ++x) {
                    ASSERT_EQ(vga_pixel(s, x, y), x < 28 ? ink : paper)
                        << describe(c, highlight) << " pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(DrawCellCga, ColoursByClassAndHighlight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (const ColourCase& c : COLOUR_CASES) {
        for (int highlight : {0, 1}) {
            load_plain_image(s);
            put_block(s, c.graphics, c.index, LEFT_HALF);
            select_mode(s, MODE_CGA);
            draw_cell_cga(s, 2, 3, c.index, highlight, c.graphics);
            const uint8_t ink = highlight ? c.cga_ink_lit : c.cga_ink;
            uint8_t paper = highlight ? c.cga_paper_lit : c.cga_paper;
            for (int i = 0; i < 8; ++i) {
                const uint16_t at = static_cast<uint16_t>(cga_line_offset(24 + i) + 6);
                ASSERT_EQ(s.pc.cga_memory[at], ink) << describe(c, highlight) << " row " << i;
                ASSERT_EQ(s.pc.cga_memory[at + 1], paper) << describe(c, highlight) << " row " << i;
                if (c.index == 9) paper = static_cast<uint8_t>(~paper);  // checkered paper
            }
        }
    }
}

TEST(DrawCellVga, TopLeftPixelOfATypeFiveCell) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    put_block(s, TILES_16K, 5, {0x80, 0, 0, 0, 0, 0, 0, 0});
    put_block(s, TILES_16K, 9, {0x80, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        int type, highlight;
        uint8_t ink, paper;
    };
    for (const Case& c : {Case{5, 0, 11, 15}, Case{5, 1, 12, 0}, Case{9, 1, 12, 1}}) {
        select_mode(s, MODE_VGA);
        fill_all_segments(s, SENTINEL);
        draw_cell(s, 6, 10, c.type, c.highlight);
        EXPECT_EQ(vga_pixel(s, 80, 56), c.ink) << c.type << "/" << c.highlight;
        for (int x = 81; x < 88; ++x) EXPECT_EQ(vga_pixel(s, x, 56), c.paper) << x;
        EXPECT_EQ(vga_pixel(s, 80, 57), c.paper);
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 64u);
    }
}

// Every bitmap bit on its own pixel, in the right bank and line.
TEST(DrawCellCga, BitmapRowsLandOnTheirPixelLines) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    const std::array<uint8_t, 8> diagonal = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    put_block(s, TILES_16K, 1, diagonal);
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_cell(s, 3, 5, 1, 0);  // pixels x 40-47, lines 32-39
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(cga_pixel(s, 40 + j, 32 + i), i == j ? 1 : 3) << "pixel " << j << "," << i;
        }
    }
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 16u);
}

TEST(DrawCellCga, TypeNineWithABlankBitmapIsCheckered) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    put_block(s, TILES_16K, 9, {0, 0, 0, 0, 0, 0, 0, 0});
    select_mode(s, MODE_CGA);
    draw_cell(s, 0, 0, 9, 0);
    EXPECT_EQ(s.pc.cga_memory[320], 0xEE);
    EXPECT_EQ(s.pc.cga_memory[321], 0xEE);
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 320], 0x11);
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 321], 0x11);
    EXPECT_EQ(s.pc.cga_memory[400], 0xEE);  // line 10
}

TEST(DrawCell, ReadsTheTilePointerAfreshOnEveryCall) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    put_block(s, TILES_16K, 4, SOLID);
    put_block(s, 0x9000, 4, {0, 0, 0, 0, 0, 0, 0, 0});
    select_mode(s, MODE_VGA);
    draw_cell(s, 0, 0, 4, 0);
    EXPECT_EQ(vga_pixel(s, 0, 8), 11);
    s.image.poke_word(TILE_POINTER_ADDRESS, 0x9000);
    draw_cell(s, 0, 0, 4, 0);
    EXPECT_EQ(vga_pixel(s, 0, 8), 15);
}

TEST(DrawCellMda, LabelsAndAttributes) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint16_t tile_pointer;
        int type, highlight;
        const char* label;
        uint8_t attribute;
    };
    const Case cases[] = {
        {TILES_16K, 9, 0, "\xB0\xB0", 0x70},
        {TILES_16K, 0, 1, "  ", 0x07},
        {TILES_16K, 3, 0, "\xC4\x10", 0x70},
        {TILES_16K, 18, 0, "\xC6\xCD", 0x70},
        {TILES_16K, 19, 0, "13", 0x70},
        {TILES_16K, 0x1F, 1, "1f", 0x07},
        {TILES_16K, 200, 0, "c8", 0x70},
        // A tile pointer in a sprite band labels every map cell as that sprite.
        {0x7CC7, 200, 0, "MM", 0x70},
        {0x7E00, 5, 0, "KK", 0x70},
        {0x8000, 5, 0, "BB", 0x70},
        // A type below 0 has no label; it shows its low hexadecimal digits.
        {TILES_16K, -1, 0, "ff", 0x70},
        // Three hexadecimal digits: the first two are shown.
        {TILES_16K, 0x123, 0, "12", 0x70},
    };
    for (const Case& c : cases) {
        load_plain_image(s);
        s.image.poke_word(TILE_POINTER_ADDRESS, c.tile_pointer);
        select_mode(s, MODE_MDA);
        fill_all_segments(s, SENTINEL);
        draw_cell(s, 4, 7, c.type, c.highlight);
        EXPECT_EQ(mda_char(s, 5, 14), uint8_t(c.label[0])) << "type " << c.type;
        EXPECT_EQ(mda_char(s, 5, 15), uint8_t(c.label[1])) << "type " << c.type;
        EXPECT_EQ(mda_attribute(s, 5, 14), c.attribute) << "type " << c.type;
        EXPECT_EQ(mda_attribute(s, 5, 15), c.attribute) << "type " << c.type;
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 4u);
    }
}

// Every labelled cell type, as the monochrome map shows it.
TEST(DrawCellMda, EachTypeBelowNineteenShowsItsOwnLabel) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    const char* const labels[19] = {
        "  ",       "\xCD\xCD", "**",       "\xC4\x10", "\xBA ",    "\xC9\xCD", "\xBB ",
        "\xC8\xCD", "\xBC ",    "\xB0\xB0", "\xCA\xCD", "\xCB\xCD", "\xB9 ",    "\xCC\xCD",
        "\xCE\xCD", "\xD0 ",    "\xD2 ",    "\xB5 ",    "\xC6\xCD",
    };
    load_plain_image(s);
    select_mode(s, MODE_MDA);
    for (int type = 0; type < 19; ++type) draw_cell(s, type, 0, type, 0);
    for (int type = 0; type < 19; ++type) {
        EXPECT_EQ(mda_char(s, type + 1, 0), uint8_t(labels[type][0])) << "type " << type;
        EXPECT_EQ(mda_char(s, type + 1, 1), uint8_t(labels[type][1])) << "type " << type;
    }
}

TEST(DrawSprite, MdaKeeperIsAFourByTwoBlockOfK) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, 4, 10, KEEPER_BITMAP, 0);
    for (int row = 5; row < 7; ++row) {
        for (int column = 20; column < 24; ++column) {
            EXPECT_EQ(mda_char(s, row, column), 'K') << row << "," << column;
            EXPECT_EQ(mda_attribute(s, row, column), 0x70);
        }
    }
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 16u);
}

TEST(DrawSprite, QuartersGoTopLeftTopRightBottomLeftBottomRight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    // Quarter q has only pixel q of each row set.
    for (int q = 0; q < 4; ++q) {
        const uint8_t bit = static_cast<uint8_t>(0x80 >> q);
        put_block(s, BELL_BITMAP, q, {bit, bit, bit, bit, bit, bit, bit, bit});
    }
    select_mode(s, MODE_VGA);
    draw_sprite(s, 10, 20, BELL_BITMAP, 0);
    const int left[4] = {160, 168, 160, 168};
    const int top[4] = {88, 88, 96, 96};
    for (int q = 0; q < 4; ++q) {
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(vga_pixel(s, left[q] + j, top[q] + 3), j == q ? 4 : 15)
                << "quarter " << q << " pixel " << j;
        }
    }
}

// A sprite at row 23, column 31: its lower quarters fall on row 24 and its
// right quarters on column 32, each written where the layout puts it with
// offsets wrapped at 16 bits, and nowhere else.
class SpriteInTheLastRowAndColumn : public testing::Test {
protected:
    std::unique_ptr<TestEditor> editor = make_test_editor();
    EditSession& s = editor->session;

    void SetUp() override {
        load_plain_image(s);
        for (int q = 0; q < 4; ++q) put_block(s, MORRIS_BITMAP, q, SOLID);
    }
};

TEST_F(SpriteInTheLastRowAndColumn, VgaWrapsOntoTheFirstLines) {
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, 23, 31, MORRIS_BITMAP, 0);
    std::set<uint32_t> expected;
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            for (int i = 0; i < 8; ++i) {
                const uint32_t y = 8 * (23 + dr) + 8 + i;
                for (int j = 0; j < 8; ++j) {
                    expected.insert((y * 320 + 8 * (31 + dc) + j) % 65536);
                }
            }
        }
    }
    const std::vector<uint32_t> written = offsets_not_holding(s.pc.vga_memory, SENTINEL);
    EXPECT_EQ(std::set<uint32_t>(written.begin(), written.end()), expected);
    for (uint32_t at : written) ASSERT_EQ(s.pc.vga_memory[at], 1) << describe_offset(MODE_VGA, at);
    EXPECT_EQ(s.pc.vga_memory[64248], 1);  // row 24 starts at offset 64,000
    EXPECT_EQ(s.pc.vga_memory[0], 1);      // quarter 3, pixel row 4: 64,256 + 1,280
    EXPECT_EQ(s.pc.vga_memory[312], 1);    // quarter 2, pixel row 5: 64,248 + 1,600
    EXPECT_EQ(vga_pixel(s, 256, 192), 1);  // right quarters over the map border
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u);
}

TEST_F(SpriteInTheLastRowAndColumn, CgaSpillsIntoTheBankTailsAndTheOddBank) {
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, 23, 31, MORRIS_BITMAP, 0);
    std::set<uint32_t> expected;
    for (int dr = 0; dr < 2; ++dr) {
        for (int dc = 0; dc < 2; ++dc) {
            for (int i = 0; i < 8; ++i) {
                const int y = 8 * (23 + dr) + 8 + i;
                const uint32_t at = cga_line_offset(y) + 2 * (31 + dc);
                expected.insert(at);
                expected.insert(at + 1);
            }
        }
    }
    const std::vector<uint32_t> written = offsets_not_holding(s.pc.cga_memory, SENTINEL);
    EXPECT_EQ(std::set<uint32_t>(written.begin(), written.end()), expected);
    for (uint32_t at : written)
        ASSERT_EQ(s.pc.cga_memory[at], 0xAA) << describe_offset(MODE_CGA, at);
    EXPECT_EQ(s.pc.cga_memory[8062], 0xAA);  // row 24, pixel row 0: spare tail of the even bank
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 8062], 0xAA);  // pixel row 1: behind the odd bank
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 30], 0xAA);    // pixel row 4: line 1, the odd bank's first
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u);
}

TEST_F(SpriteInTheLastRowAndColumn, MdaWritesBehindTheVisibleScreen) {
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, 23, 31, MORRIS_BITMAP, 0);
    const uint32_t starts[4] = {3964, 3968, 4124, 4128};  // rows 23, 24; columns 31, 32
    std::set<uint32_t> expected;
    for (uint32_t start : starts) {
        for (uint32_t b = 0; b < 4; ++b) expected.insert(start + b);
        EXPECT_EQ(s.pc.mda_memory[start], 'M');
        EXPECT_EQ(s.pc.mda_memory[start + 1], 0x70);
    }
    const std::vector<uint32_t> written = offsets_not_holding(s.pc.mda_memory, SENTINEL);
    EXPECT_EQ(std::set<uint32_t>(written.begin(), written.end()), expected);
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u);
}

// A position stored as 0xFFFF decodes to row 0, column -1: the block goes
// before the start of its line, wrapped, never outside the segment.
TEST(DrawCell, NegativePositionsWrapInsideTheSegment) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    put_block(s, TILES_16K, 1, SOLID);
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_cell(s, -1, -1, 1, 0);  // top-left at 2560 - 2560 - 8
    EXPECT_EQ(s.pc.vga_memory[65528], 11);
    EXPECT_EQ(s.pc.vga_memory[312], 11);  // pixel row 1: 65528 + 320
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 64u);

    s.state.display_mode = MODE_MDA;
    draw_cell(s, -2, -1, 1, 0);  // offset -160 - 4
    EXPECT_EQ(s.pc.mda_memory[65372], 0xCD);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 4u);
}

// The quarters one row down and one column right are found in unsigned
// arithmetic: a sprite at the top of the int range is drawn, wrapped, as the
// sprite at row and column -1 (the same low 16 bits), without overflow.
TEST(DrawSprite, PositionFarOutsideTheMapWrapsLikeItsLowBits) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    for (int q = 0; q < 4; ++q) put_block(s, MORRIS_BITMAP, q, SOLID);
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, -1, -1, MORRIS_BITMAP, 0);
    const SegmentMemory expected = s.pc.mda_memory;
    fill_all_segments(s, SENTINEL);
    draw_sprite(s, INT_MAX, INT_MAX, MORRIS_BITMAP, 0);
    EXPECT_EQ(s.pc.mda_memory, expected);
    EXPECT_EQ(s.pc.mda_memory[160], 'M');    // quarter 3 at map row 0, column 0: text row 1
    EXPECT_EQ(s.pc.mda_memory[65532], 'M');  // quarter 0 at -1,-1: offset -4
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 16u);
}

TEST(DrawCell, OtherDisplayModesDrawNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    load_plain_image(s);
    for (uint8_t mode : {uint8_t(MODE_AUTO), uint8_t(5), uint8_t(0x80)}) {
        select_mode(s, mode);
        fill_all_segments(s, SENTINEL);
        draw_cell(s, 3, 3, 2, 0);
        draw_cell(s, 3, 3, 9, 1);
        draw_sprite(s, 5, 5, MORRIS_BITMAP, 0);
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u) << int(mode);
    }
}

}  // namespace
