// Text in the three display modes: where each glyph row lands, its colours,
// how the length is taken, and that nothing is drawn outside the text.
#include "display/text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <memory>

#include "display/display_mode.h"
#include "display/framebuffer_probe.h"
#include "pc/font8x8.h"

namespace {

// Glyph rows of the font that these tests rely on exactly.
constexpr std::array<uint8_t, 8> GLYPH_A = {0x00, 0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x00};
// The font's glyph for character 0x10, which the message box test draws. It has no symmetry from
// left to right, so a mirrored glyph would not match.
constexpr std::array<uint8_t, 8> GLYPH_RIGHT_TRIANGLE = {0x60, 0x78, 0x7E, 0x7F,
                                                         0x7E, 0x78, 0x60, 0x00};

// CGA text bytes are doubled bits, so each pixel in them is 00 or 11, inverted or not. 0xA5 is 10
// 10 01 01 and cannot come out of that, nor is it a colour, character or attribute drawn below, so
// counting the bytes that differ from it counts the bytes written.
constexpr uint8_t SENTINEL = 0xA5;

// Bit n of the nibble becomes bits 2n and 2n + 1 of the result: 0x6 (0110) gives 0x0C | 0x30 =
// 0x3C, and 0x8 gives 0xC0. It works the value out bit by bit so that the lookup table is checked
// against something other than itself.
uint8_t doubled_bits(uint8_t nibble) {
    uint8_t out = 0;
    for (int bit = 0; bit < 4; ++bit) {
        if (nibble & (1 << bit)) out = static_cast<uint8_t>(out | (3 << (2 * bit)));
    }
    return out;
}

// The glyph of one VGA character cell at (row, column), as ink bits, read
// back from the colours: a pixel counts as ink when it has `foreground`.
std::array<uint8_t, 8> read_vga_glyph(EditSession& s, int row, int column, uint8_t foreground,
                                      int rows = 8) {
    // Rows from `rows` on stay 0, so a shorter read still compares equal to a glyph whose last
    // rows are blank. `rows` must not exceed 8, the size of the array.
    std::array<uint8_t, 8> glyph{};
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < 8; ++k) {
            if (vga_pixel(s, 8 * column + k, 8 * row + j) == foreground) {
                glyph[j] = static_cast<uint8_t>(glyph[j] | (0x80 >> k));
            }
        }
    }
    return glyph;
}

TEST(CgaNibbleTable, EveryBitBecomesATwoBitPixel) {
    for (uint8_t n = 0; n < 16; ++n) {
        // The cast to int makes the message show a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(cga_nibble_table[n], doubled_bits(n)) << "entry " << int(n);
    }
}

TEST(DrawText, MdaDoublesTheColumnAndPicksTheAttributeByHighlight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        int highlight;
        uint8_t attribute;
    };
    // Any highlight other than 0 selects 0x70, as the 7 shows, not just 1.
    for (const Case& c : {Case{1, 0x70}, Case{0, 0x0F}, Case{7, 0x70}}) {
        select_mode(s, MODE_MDA);
        draw_text(s, 3, 5, "Hi", c.highlight);
        // draw_text counts 40 columns in every mode, so column 5 is MDA cell 10. The characters
        // after it follow in adjacent cells, 10 and 11; only the starting column is doubled.
        EXPECT_EQ(mda_char(s, 3, 10), 'H');
        EXPECT_EQ(mda_attribute(s, 3, 10), c.attribute) << "highlight " << c.highlight;
        EXPECT_EQ(mda_char(s, 3, 11), 'i');
        EXPECT_EQ(mda_attribute(s, 3, 11), c.attribute);
        // Two characters with their attributes are 4 bytes, none of them 0, in a segment that
        // select_mode cleared.
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, 0).size(), 4u);
    }
}

TEST(DrawText, CgaHighlightedLetterIsBlackOnWhiteInBothBanks) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_CGA);
    draw_text(s, 0, 0, "A", 1);
    EXPECT_EQ(s.pc.cga_memory[0], 0xFF);
    EXPECT_EQ(s.pc.cga_memory[1], 0xFF);
    // Glyph row 1 is the first line of the second bank. Its bits are 0x18: the high nibble 1
    // doubles to 0x03 and inverts to 0xFC, the low nibble 8 doubles to 0xC0 and inverts to 0x3F.
    EXPECT_EQ(s.pc.cga_memory[0x2000], 0xFC);
    EXPECT_EQ(s.pc.cga_memory[0x2001], 0x3F);
    for (int j = 0; j < 8; ++j) {
        const uint16_t line = cga_line_offset(j);
        EXPECT_EQ(s.pc.cga_memory[line], uint8_t(doubled_bits(GLYPH_A[j] >> 4) ^ 0xFF))
            << "row " << j;
        EXPECT_EQ(s.pc.cga_memory[line + 1], uint8_t(doubled_bits(GLYPH_A[j] & 15) ^ 0xFF))
            << "row " << j;
    }
    // Eight rows of two bytes. The count works against a segment of zeros because no nibble of the
    // letter is 0xF, the one value that would invert to 0.
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, 0).size(), 16u);
}

TEST(DrawText, VgaColoursByHighlight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        int highlight;
        uint8_t foreground, background;
    };
    for (const Case& c : {Case{0, 15, 0}, Case{1, 0, 15}}) {
        select_mode(s, MODE_VGA);
        fill_all_segments(s, SENTINEL);
        draw_text(s, 2, 3, "A", c.highlight);
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                const bool ink = GLYPH_A[j] & (0x80 >> k);
                EXPECT_EQ(vga_pixel(s, 24 + k, 16 + j), ink ? c.foreground : c.background)
                    << "highlight " << c.highlight << " pixel " << k << "," << j;
            }
        }
        // All 64 pixels of the cell are written, background included: text is opaque and replaces
        // what was under it.
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 64u);
    }
}

TEST(DrawBoxText, UsesTheModesOwnGridInMessageBoxColours) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_MDA);
    draw_box_text(s, 4, 7, "Ok");
    // Unlike draw_text, draw_box_text does not double the column: 7 is MDA cell 7, not 14.
    EXPECT_EQ(mda_char(s, 4, 7), 'O');
    EXPECT_EQ(mda_attribute(s, 4, 7), 0x0F);
    EXPECT_EQ(mda_char(s, 4, 8), 'k');

    select_mode(s, MODE_VGA);
    draw_box_text(s, 4, 7, "\x10");
    // Ink is recognised here by colour 0, which is also what select_mode leaves behind. The glyph
    // can only match if the paper pixels were painted as well, since an unpainted one would read
    // as ink.
    EXPECT_EQ(read_vga_glyph(s, 4, 7, 0), GLYPH_RIGHT_TRIANGLE);
    EXPECT_EQ(vga_pixel(s, 56, 32), 15);  // bit 7 of row 0 (0x60) is paper: white

    select_mode(s, MODE_CGA);
    draw_box_text(s, 4, 7, "\x10");
    // A character row is eight lines, four in each bank, so it advances 4 * 80 = 320 bytes within
    // a bank, and a character is two bytes wide. Row 4, column 7 starts at 1280 + 14 = 1294.
    const uint16_t first = static_cast<uint16_t>(4 * 320 + 7 * 2);
    EXPECT_EQ(s.pc.cga_memory[first], uint8_t(doubled_bits(0x6) ^ 0xFF));
    EXPECT_EQ(s.pc.cga_memory[first + 1], 0xFF);
}

TEST(DrawTextVga, FewerGlyphRowsLeaveTheRestOfTheCharacterRowAlone) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_text_vga(s, 1, 0, "A", -1, 14, 1, 7);
    EXPECT_EQ(read_vga_glyph(s, 1, 0, 14, 7), GLYPH_A);  // its eighth row is blank anyway
    for (int k = 0; k < 8; ++k) EXPECT_EQ(vga_pixel(s, k, 15), SENTINEL) << k;
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 56u);
}

TEST(DrawTextCga, FewerGlyphRowsLeaveTheRestOfTheCharacterRowAlone) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_text_cga(s, 1, 0, "A", -1, 0x00, 3);
    for (int y = 8; y < 16; ++y) {
        const uint16_t line = cga_line_offset(y);
        if (y < 11) {
            EXPECT_EQ(s.pc.cga_memory[line], doubled_bits(GLYPH_A[y - 8] >> 4)) << "line " << y;
            EXPECT_EQ(s.pc.cga_memory[line + 1], doubled_bits(GLYPH_A[y - 8] & 15)) << "line " << y;
        } else {
            EXPECT_EQ(s.pc.cga_memory[line], SENTINEL) << "line " << y;
        }
    }
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 6u);
}

TEST(DrawText, GlyphRowsBeyondEightAreNotReadFromTheNextGlyph) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_text_vga(s, 0, 0, "\xFF", 1, 15, 0, 9);
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 64u);
    EXPECT_EQ(vga_pixel(s, 0, 8), SENTINEL);
}

// A negative length draws the characters before the NUL and nothing more.
TEST(DrawText, NegativeLengthStopsAtTheNulInEveryMode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint8_t mode;
        size_t bytes_per_char;
    };
    // One character is 64 bytes in VGA (a byte a pixel), 16 in CGA (eight rows of two bytes) and 2
    // in MDA (character and attribute).
    for (const Case& c : {Case{MODE_VGA, 64}, Case{MODE_CGA, 16}, Case{MODE_MDA, 2}}) {
        select_mode(s, c.mode);
        fill_all_segments(s, SENTINEL);
        switch (c.mode) {
        case MODE_VGA:
            draw_text_vga(s, 0, 0, "AB", -1, 1, 2, 8);
            break;
        case MODE_CGA:
            draw_text_cga(s, 0, 0, "AB", -1, 0, 8);
            break;
        default:
            // The length of -5 shows that any negative value means "up to the NUL", not just -1.
            draw_text_mda(s, 0, 0, "AB", -5, 0x07);
            break;
        }
        const SegmentMemory& segment = c.mode == MODE_VGA   ? s.pc.vga_memory
                                       : c.mode == MODE_CGA ? s.pc.cga_memory
                                                            : s.pc.mda_memory;
        EXPECT_EQ(offsets_not_holding(segment, SENTINEL).size(), 2 * c.bytes_per_char)
            << "mode " << int(c.mode);
    }
}

TEST(DrawTextMda, ACountBeyondTheTextPadsWithBlanks) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        const char* text;
        int16_t length;
        const char* cells;
    };
    // A length of 0 or more is an exact count of cells: it pads a short text, cuts a long one
    // ("ABC" at 2 gives "AB"), and at 0 draws nothing, which sets it apart from a negative length.
    const Case cases[] = {
        {"", 40, "                                        "},
        {"AB", 4, "AB  "},
        {"ABC", 2, "AB"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        select_mode(s, MODE_MDA);
        fill_all_segments(s, SENTINEL);
        draw_text_mda(s, 6, 10, c.text, c.length, 0x09);
        const size_t n = std::strlen(c.cells);
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(mda_char(s, 6, 10 + int(i)), uint8_t(c.cells[i]))
                << "\"" << c.text << "\" length " << c.length << " cell " << i;
            EXPECT_EQ(mda_attribute(s, 6, 10 + int(i)), 0x09);
        }
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 2 * n)
            << "\"" << c.text << "\" length " << c.length;
    }
}

// In VGA and CGA a count beyond the text draws blanks for the missing
// characters, without reading past the text's NUL (the buffer is exactly as
// long as the text, so a read beyond it is caught by the address sanitizer).
TEST(DrawText, GraphicsModesDrawBlanksPastTheNulWithoutReadingBeyondIt) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    auto text = std::make_unique<char[]>(3);
    // Three bytes take in the NUL, which is the last byte that may be read.
    std::memcpy(text.get(), "AA", 3);

    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_text_vga(s, 0, 0, text.get(), 5, 15, 4, 8);
    EXPECT_EQ(read_vga_glyph(s, 0, 1, 15), GLYPH_A);
    for (int column = 2; column < 5; ++column) {
        for (int j = 0; j < 8; ++j) {
            for (int k = 0; k < 8; ++k) {
                ASSERT_EQ(vga_pixel(s, 8 * column + k, j), 4) << "column " << column;
            }
        }
    }
    // Five characters end at x 39, so x 40 is the first pixel past the requested count.
    EXPECT_EQ(vga_pixel(s, 40, 0), SENTINEL);

    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_text_cga(s, 0, 0, text.get(), 5, 0xFF, 8);
    for (int j = 0; j < 8; ++j) {
        const uint16_t line = cga_line_offset(j);
        // Columns 2 to 4 are bytes 4 to 9 of each line. A blank has no ink, so its zero bits
        // inverted by 0xFF give solid 0xFF, and byte 10 is the first one past the text.
        for (int byte = 4; byte < 10; ++byte) {
            EXPECT_EQ(s.pc.cga_memory[line + byte], 0xFF) << "line " << j << " byte " << byte;
        }
        EXPECT_EQ(s.pc.cga_memory[line + 10], SENTINEL);
    }
}

// A character row past the bottom of the screen wraps inside the segment.
TEST(DrawTextVga, OffsetsWrapInsideTheSegment) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_text_vga(s, 25, 39, "\xDB", -1, 7, 0, 8);  // full block: every pixel foreground
    const uint32_t start = 25 * 2560 + 39 * 8;      // 64312
    for (uint32_t j = 0; j < 8; ++j) {
        for (uint32_t k = 0; k < 8; ++k) {
            // Glyph rows 0 to 3 start at 64312 to 65272 and fit below 65536; rows 4 to 7 wrap and
            // start at 56, 376, 696 and 1016.
            EXPECT_EQ(s.pc.vga_memory[(start + j * 320 + k) % 65536], 7) << j << "," << k;
        }
    }
    EXPECT_EQ(s.pc.vga_memory[56], 7);  // glyph row 4 starts at 65592, which is 56
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 64u);
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u);
}

// A column so large that doubling it leaves the int range still only wraps
// the offset inside the segment: INT_MAX doubled is -2 modulo 2^32, the same
// text column as -1 doubled, one cell before the start of the row.
TEST(DrawText, MdaColumnFarOutsideTheGridWrapsLikeItsLowBits) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    // Doubling INT_MAX as a signed int would be undefined behaviour in C++, so the result expected
    // here depends on the product being taken modulo 2^32.
    draw_text(s, 1, INT_MAX, "A", 0);
    EXPECT_EQ(s.pc.mda_memory[156], 'A');  // (1 * 80 - 2) * 2: row 0, column 78
    EXPECT_EQ(s.pc.mda_memory[157], 0x0F);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 2u);
}

TEST(DrawText, OtherDisplayModesDrawNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // The values lie on both sides of the range, so a dispatch that treats everything beyond the
    // known modes as the last one would fail too.
    for (uint8_t mode : {uint8_t(MODE_AUTO), uint8_t(4), uint8_t(0xFF)}) {
        select_mode(s, mode);
        fill_all_segments(s, SENTINEL);
        draw_text(s, 1, 1, "Text", 0);
        draw_text(s, 1, 1, "Text", 1);
        draw_box_text(s, 1, 1, "Text");
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u) << int(mode);
    }
}

}  // namespace
