// Big pixels: where a block lands in each mode (the graphics grid 56 lines
// down), what each shade looks like pixel by pixel, and that nothing else is
// written.
#include "display/big_pixels.h"

#include <gtest/gtest.h>

#include <climits>

#include "display/display_mode.h"
#include "display/framebuffer_probe.h"

namespace {

// None of the bytes expected from a block has this value, so counting the bytes that no longer
// hold it gives the exact number written.
constexpr uint8_t SENTINEL = 0xA5;

TEST(DrawBigPixel, VgaShadeFourIsBlackWithAWhiteRightColumnAndBottomLine) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, 0, 0, 4);
    for (int y = 56; y < 60; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool black = x < 3 && y < 59;
            EXPECT_EQ(vga_pixel(s, x, y), black ? 0 : 15) << x << "," << y;
        }
    }
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 16u);
}

TEST(DrawBigPixel, CgaShadeOneAtRowTwoColumnEight) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, 2, 8, 1);
    EXPECT_EQ(s.pc.cga_memory[2568], 0xFF);           // line 64
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 2568], 0xCF);  // line 65
    EXPECT_EQ(s.pc.cga_memory[2648], 0xFF);           // line 66
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 2648], 0xFF);  // line 67
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 4u);
}

TEST(DrawBigPixel, MdaIsOneReverseVideoCellWithoutShiftOrDoubling) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, 2, 8, 3);
    EXPECT_EQ(mda_char(s, 2, 8), 0xB2);
    EXPECT_EQ(mda_attribute(s, 2, 8), 0x70);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 2u);

    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, 2, 8, 3);
    for (int y = 64; y < 68; ++y) {
        for (int x = 32; x < 36; ++x) EXPECT_NE(vga_pixel(s, x, y), SENTINEL) << x << "," << y;
    }
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 16u);
}

// Each shade as pixel values, line by line, left to right.
TEST(DrawBigPixel, EveryShadeInEveryMode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // A pixel string holds the 16 pixels of a block, four for each line from the top. In shade 1
    // the 0 is at index 5, which is the second pixel of the second line.
    struct Case {
        int shade;
        const char* cga;  // 2-bit pixel values
        const char* vga;  // colour indices as hex digits
        uint8_t mda;
    };
    const Case cases[] = {
        {0, "3333333333333333", "FFFFFFFFFFFFFFFF", 0x20},
        {1, "3333303333333333", "FFFFF0FFFFFFFFFF", 0xFA},
        {2, "1113101311133333", "BBBFB0BFBBBFFFFF", 0xB0},
        {3, "2223222322233333", "CCCFCCCFCCCFFFFF", 0xB2},
        {4, "0003000300033333", "000F000F000FFFFF", 0xFE},
    };
    for (const Case& c : cases) {
        // Row 21, column 70: lines 140-143, x 280-283; text cell (21, 70).
        select_mode(s, MODE_VGA);
        fill_all_segments(s, SENTINEL);
        draw_big_pixel(s, 21, 70, c.shade);
        // The mode is set directly here because select_mode would clear all the segments and wipe
        // out the block just drawn. With the three blocks drawn after one fill, the counts at the
        // end also show that each mode wrote to its own segment alone.
        s.state.display_mode = MODE_CGA;
        draw_big_pixel(s, 21, 70, c.shade);
        s.state.display_mode = MODE_MDA;
        draw_big_pixel(s, 21, 70, c.shade);
        for (int i = 0; i < 16; ++i) {
            // The 280 is column 70 times 4, and the 140 is 56 + 21 * 4. Index 5 therefore checks
            // pixel (281, 141).
            const int x = 280 + i % 4, y = 140 + i / 4;
            EXPECT_EQ(cga_pixel(s, x, y), c.cga[i] - '0') << "shade " << c.shade << " pixel " << i;
            const int hex = c.vga[i] <= '9' ? c.vga[i] - '0' : c.vga[i] - 'A' + 10;
            EXPECT_EQ(vga_pixel(s, x, y), hex) << "shade " << c.shade << " pixel " << i;
        }
        EXPECT_EQ(mda_char(s, 21, 70), c.mda) << "shade " << c.shade;
        EXPECT_EQ(mda_attribute(s, 21, 70), 0x70);
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 16u);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 4u);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 2u);
    }
}

// Blocks of shade 4 side by side keep a white line between their black
// areas; blocks of shade 1 join into plain white.
TEST(DrawBigPixel, NeighboursOfShadeFourAreSeparatedAndOfShadeOneAreNot) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    draw_big_pixel(s, 0, 0, 4);
    draw_big_pixel(s, 0, 1, 4);
    const uint8_t line_57[] = {0, 0, 0, 15, 0, 0, 0, 15};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(vga_pixel(s, x, 57), line_57[x]) << x;

    // There is no clearing in between: a block writes all of its 16 pixels, so shade 1 replaces
    // shade 4 completely. What remains black is the dot in the second line of each block, at x = 1
    // and x = 5.
    draw_big_pixel(s, 0, 0, 1);
    draw_big_pixel(s, 0, 1, 1);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(vga_pixel(s, x, 56), 15) << x;
        EXPECT_EQ(vga_pixel(s, x, 58), 15) << x;
        EXPECT_EQ(vga_pixel(s, x, 57), x % 4 == 1 ? 0 : 15) << x;
    }
}

// The grid shift is added in unsigned arithmetic: a row near the top of the
// int range lands, wrapped, where the row with the same low 16 bits (here -1)
// lands, and nowhere outside the segment.
TEST(DrawBigPixel, RowFarOutsideTheGridWrapsLikeItsLowBits) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, -1, 3, 4);
    // Kept as a copy, since the next fill overwrites the segment.
    const SegmentMemory expected = s.pc.vga_memory;
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, INT_MAX, 3, 4);
    EXPECT_EQ(s.pc.vga_memory, expected);
    EXPECT_EQ(vga_pixel(s, 12, 52), 0);  // row -1: lines 52-55
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 16u);
}

// The shades run from 0 to 4, so 5 and -1 are the nearest values outside on either side. Each fill
// must come after select_mode, which sets the segments to zero.
TEST(DrawBigPixel, ShadesOutsideTheTablesAndOtherModesDrawNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (uint8_t mode : {uint8_t(MODE_VGA), uint8_t(MODE_CGA), uint8_t(MODE_MDA)}) {
        select_mode(s, mode);
        fill_all_segments(s, SENTINEL);
        draw_big_pixel(s, 2, 8, 5);
        draw_big_pixel(s, 2, 8, -1);
        draw_big_pixel(s, 2, 8, 1000000);
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u) << int(mode);
    }
    // MODE_AUTO is not one of the three drawing modes, so even a valid shade must leave all the
    // segments alone.
    select_mode(s, MODE_AUTO);
    fill_all_segments(s, SENTINEL);
    draw_big_pixel(s, 2, 8, 2);
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u);
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u);
}

}  // namespace
