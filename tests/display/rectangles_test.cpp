// Rectangles: VGA and CGA fills exact to the pixel (CGA's ragged ends masked,
// its two banks), the MDA double-line box over the text cells a logical
// rectangle touches, and the dispatch by display mode and colour flag.
#include "display/rectangles.h"

#include <gtest/gtest.h>

#include <string>

#include "display/display_mode.h"
#include "display/framebuffer_probe.h"

namespace {

// No colour, box character or attribute that the tests below count by equals 0x5A, so a byte that
// stops holding it was written. Its four pixel values are also not all alike, which lets a mask
// that is off by two positions show up.
constexpr uint8_t SENTINEL = 0x5A;  // CGA pixels 1 1 2 2

TEST(FillRectCga, RaggedEndsChangeOnlyTheirOwnPixels) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // select_mode clears the segments to 0, so the sentinel fill has to come after it; the other
    // way round the fill would be lost.
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    // The span is pixels 3 to 8: the last pixel of byte 0, the whole of byte 1 and the first pixel
    // of byte 2. The leftmost pixel sits in bits 7 and 6, so the ends become 0x5A | 0x03 = 0x5B
    // and 0x5A | 0xC0 = 0xDA.
    fill_rect_cga(s, 3, 0, 6, 1, 0xFF);
    EXPECT_EQ(s.pc.cga_memory[0], 0x5B);  // only bits 1 and 0
    EXPECT_EQ(s.pc.cga_memory[1], 0xFF);
    EXPECT_EQ(s.pc.cga_memory[2], 0xDA);  // only bits 7 and 6
    EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 3u);
}

// Against a pixel-by-pixel model: each pixel inside takes the colour byte's
// two bits at its own position, every other pixel keeps its value.
TEST(FillRectCga, MatchesAPixelModelOnBothBanks) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint16_t x, y, width, height;
        uint8_t colour;
    };
    // The cases cover a span within one byte (x 1, width 2), one ragged at both ends around a
    // whole byte (x 2 to 10), zero width and zero height, full lines, the right edge at x 318, and
    // the last two lines, 198 and 199, which lie in different banks. 0xE4 and 0x1B hold four
    // different pixel values, so a pattern shifted by a pixel does not pass.
    const Case cases[] = {
        {0, 0, 4, 1, 0xAA},    {0, 1, 3, 1, 0x55},  {1, 2, 2, 1, 0xFF},   {2, 3, 9, 3, 0xAA},
        {5, 4, 0, 4, 0xFF},    {8, 5, 4, 0, 0xFF},  {0, 6, 320, 2, 0xE4}, {318, 9, 2, 1, 0x1B},
        {13, 198, 7, 2, 0x00}, {4, 10, 1, 1, 0xFF},
    };
    for (const Case& c : cases) {
        select_mode(s, MODE_CGA);
        fill_all_segments(s, SENTINEL);
        fill_rect_cga(s, c.x, c.y, c.width, c.height, c.colour);
        const std::string where = "x=" + std::to_string(c.x) + " y=" + std::to_string(c.y) +
                                  " w=" + std::to_string(c.width) +
                                  " h=" + std::to_string(c.height);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                // The uint16_t fields are promoted to int here, so x + width and y + height cannot
                // wrap, and a zero width or height makes the test false for every pixel.
                const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                // x % 4 of 0, 1, 2 and 3 gives shifts 6, 4, 2 and 0. The colour byte is aligned to
                // the memory byte, not to the rectangle's left edge: with 0x1B, pixel 318 takes
                // (0x1B >> 2) & 3 = 2 and pixel 319 takes 3.
                const int shift = 6 - 2 * (x % 4);
                const uint8_t expected = inside ? (c.colour >> shift) & 3 : (SENTINEL >> shift) & 3;
                ASSERT_EQ(cga_pixel(s, x, y), expected) << where << " pixel " << x << "," << y;
            }
        }
        // Nothing outside the two banks' lines.
        for (uint32_t i = 8000; i < 0x2000; ++i) ASSERT_EQ(s.pc.cga_memory[i], SENTINEL) << where;
        for (uint32_t i = 0x2000 + 8000; i < 0x10000; ++i) ASSERT_EQ(s.pc.cga_memory[i], SENTINEL);
    }
}

TEST(FillRectVga, FillsExactlyTheRectangle) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    fill_rect_vga(s, 10, 20, 7, 3, 12);
    // The scan reaches two pixels beyond each side of the rectangle (x 10 to 16, y 20 to 22),
    // which catches an edge that is off by one. The count after it, 7 * 3 = 21, catches a stray
    // write anywhere else in the segment.
    for (int y = 18; y < 25; ++y) {
        for (int x = 8; x < 19; ++x) {
            const bool inside = x >= 10 && x < 17 && y >= 20 && y < 23;
            EXPECT_EQ(vga_pixel(s, x, y), inside ? 12 : SENTINEL) << x << "," << y;
        }
    }
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 21u);
}

TEST(FillRectVga, ZeroWidthOrHeightChangesNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    fill_rect_vga(s, 10, 20, 0, 30, 12);
    fill_rect_vga(s, 10, 20, 30, 0, 12);
    // The same rule through the dispatcher, with a width of 0 and a full height.
    fill_rect(s, 0, 0, 0, 200, 1);
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u);
}

// Lines below the screen wrap inside the segment: line 204 starts at 65,280,
// so its pixels from x 256 on land at offsets 0 to 63.
TEST(FillRectVga, LinesPastTheSegmentWrapToItsStart) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    fill_all_segments(s, SENTINEL);
    fill_rect_vga(s, 0, 204, 320, 1, 3);
    for (uint32_t i = 65280; i < 65536; ++i) ASSERT_EQ(s.pc.vga_memory[i], 3) << i;
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(s.pc.vga_memory[i], 3) << i;
    EXPECT_EQ(s.pc.vga_memory[64], SENTINEL);
    // 256 bytes before the wrap and 64 after it make up the 320 pixels of the line.
    EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 320u);
}

// The text cells of an MDA box, one string a row, columns c0 to ce - 1.
void expect_mda_box(EditSession& s, int r0, int re, int c0, int ce, const char* where) {
    for (int r = r0; r < re; ++r) {
        for (int c = c0; c < ce; ++c) {
            uint8_t expected = 0x20;
            // The first row and column win over the last. A box of one row is therefore all top
            // edge (0xC9, 0xCD, 0xBB), a box of one column is 0xC9 over 0xBA down to 0xC8, and a
            // single cell is 0xC9.
            const bool top = r == r0, bottom = !top && r == re - 1;
            const bool left = c == c0, right = !left && c == ce - 1;
            if (top) {
                expected = left ? 0xC9 : right ? 0xBB : 0xCD;
            } else if (bottom) {
                expected = left ? 0xC8 : right ? 0xBC : 0xCD;
            } else if (left || right) {
                expected = 0xBA;
            }
            ASSERT_EQ(mda_char(s, r, c), expected) << where << " cell " << r << "," << c;
            ASSERT_EQ(mda_attribute(s, r, c), 0x0F) << where << " cell " << r << "," << c;
        }
    }
    // Each cell is two bytes, character and attribute, and none of the expected values equals the
    // sentinel, so twice the cell count proves that nothing outside the box changed.
    const size_t cells = static_cast<size_t>((re - r0) * (ce - c0));
    EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 2 * cells) << where;
}

TEST(FillRect, MdaDrawsTheSameDoubleLineBoxForBothColours) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (int colour : {0, 1}) {
        select_mode(s, MODE_MDA);
        fill_all_segments(s, SENTINEL);
        // fill_rect takes x in 320-wide units, and the 80 text columns need it doubled: x 16 to
        // 304 becomes 32 to 608, which is columns 4 to 75 at 8 units a cell. Rows are y / 8, so 16
        // to 184 gives rows 2 to 22.
        fill_rect(s, 16, 16, 288, 168, colour);
        expect_mda_box(s, 2, 23, 4, 76, colour ? "white" : "black");
    }
}

// Every text cell that the rectangle touches, in 640-wide units.
TEST(FrameRectMda, CoversTheTouchedCellsWithTopAndLeftWinning) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint16_t x, y, width, height;
        int r0, re, c0, ce;
    };
    // The first cell is rounded down and the end is rounded up. For the last case x runs from 558
    // to 610: 558 / 8 is 69 and 610 / 8 rounds up to 77, while y from 23 to 106 gives rows 2 to
    // 13.
    const Case cases[] = {
        {80, 24, 160, 8, 3, 4, 10, 30},    // one row: the top edge
        {80, 24, 8, 40, 3, 8, 10, 11},     // one column: the left edge
        {80, 24, 16, 16, 3, 5, 10, 12},    // two by two: only corners
        {81, 25, 1, 1, 3, 4, 10, 11},      // inside one cell
        {79, 23, 2, 2, 2, 4, 9, 11},       // straddling four cells
        {558, 23, 52, 83, 2, 14, 69, 77},  // the map screen's panel frame
    };
    for (const Case& c : cases) {
        select_mode(s, MODE_MDA);
        fill_all_segments(s, SENTINEL);
        frame_rect_mda(s, c.x, c.y, c.width, c.height);
        const std::string where = "x=" + std::to_string(c.x) + " y=" + std::to_string(c.y) +
                                  " w=" + std::to_string(c.width) +
                                  " h=" + std::to_string(c.height);
        expect_mda_box(s, c.r0, c.re, c.c0, c.ce, where.c_str());
    }
}

TEST(FrameRectMda, SingleRowIsCornerLinesCorner) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_MDA);
    frame_rect_mda(s, 0, 0, 32, 8);
    const uint8_t expected[] = {0xC9, 0xCD, 0xCD, 0xBB};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(mda_char(s, 0, c), expected[c]) << c;
    // Without a sentinel fill here, an untouched cell still holds the 0 that select_mode left.
    EXPECT_EQ(mda_char(s, 0, 4), 0);
    EXPECT_EQ(mda_char(s, 1, 0), 0);
}

TEST(FillRect, GraphicsModesFillWithWhiteOrBlack) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        uint8_t mode;
        int colour;
        uint8_t value;  // VGA colour index or CGA byte
    };
    // The colour is a flag, not an index: 42 gives the same white, 15, as 1 does.
    for (const Case& c : {Case{MODE_VGA, 1, 15}, Case{MODE_VGA, 0, 0}, Case{MODE_VGA, 42, 15},
                          Case{MODE_CGA, 1, 0xFF}, Case{MODE_CGA, 0, 0x00}}) {
        select_mode(s, c.mode);
        fill_all_segments(s, SENTINEL);
        fill_rect(s, 8, 3, 8, 2, c.colour);
        if (c.mode == MODE_VGA) {
            EXPECT_EQ(vga_pixel(s, 8, 3), c.value);
            EXPECT_EQ(vga_pixel(s, 15, 4), c.value);
            EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 16u);
        } else {
            EXPECT_EQ(s.pc.cga_memory[cga_line_offset(3) + 2], c.value);
            EXPECT_EQ(s.pc.cga_memory[cga_line_offset(4) + 3], c.value);
            EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 4u);
        }
    }
}

TEST(FillRect, OtherDisplayModesDrawNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (uint8_t mode : {uint8_t(MODE_AUTO), uint8_t(9)}) {
        select_mode(s, mode);
        fill_all_segments(s, SENTINEL);
        fill_rect(s, 0, 0, 320, 200, 1);
        // All three segments are checked because an unknown mode that fell through to some default
        // would draw in just one of them.
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u);
    }
}

}  // namespace
