// The map screen: status line text and placement, background and panel
// furniture in each mode, panel contents, the map with its sprites in their
// order, the cursor over a sprite, and whole-screen references of a fixture.
//
// The whole-screen references are the complete 64 KiB framebuffer segments
// (so that writes wrapped past the visible screen are covered too), stored in
// tests/mapview/reference/. After an intended change of the picture, look at
// it (tools/make_screenshots.sh) and regenerate them with
//     MMEDIT_UPDATE_REFERENCES=1 ./mmedit_tests --gtest_filter='MapScreenReference*'
// from the build directory, then review and commit the new files.
#include "mapview/map_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/display_mode.h"
#include "display/framebuffer_probe.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "mapview/cell_render.h"
#include "pc/font8x8.h"
#include "support/test_editor.h"

namespace {

// Filled into the segments before drawing, so a byte that still holds it afterwards was not
// written, or was written with this very value.
constexpr uint8_t SENTINEL = 0xA5;

// Writes the fields straight into the session and draws nothing. The row comes before the column
// here, while refresh_cell takes the column first; mixing them up compiles without complaint.
void set_state(EditSession& s, int16_t lvl, int16_t type, int16_t count, int16_t row,
               int16_t column) {
    s.state.level = lvl;
    s.state.cell_type = type;
    s.state.cell_type_count = count;
    s.state.cursor_row = row;
    s.state.cursor_col = column;
    s.state.changed = 0;
}

// The two characters of the MDA map cell (row, column).
std::string mda_cell(EditSession& s, int row, int column) {
    // Text row 0 belongs to the status line, so map row r is on text row r + 1, and each cell is
    // two characters wide. Cell (5, 6) is therefore at text row 6, columns 12 and 13. The panel
    // tests use the same formula with column 36, which gives text columns 72 and 73.
    return {static_cast<char>(mda_char(s, row + 1, 2 * column)),
            static_cast<char>(mda_char(s, row + 1, 2 * column + 1))};
}

// ---------------------------------------------------------------- status line

TEST(DrawStatusLine, FormatsFortyCharacters) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        FixtureEngine engine;
        uint8_t levels;  // 48K level count
        int16_t level, row, column, type;
        const char* text;
    };
    // LAST appears when the level is the final one: level 4 of 5, level 41 of 42, or level 3 in a
    // 16K image. In the final case the level takes one character more than usual and -1 prints as
    // ffff, two more, so 43 characters would be needed and the closing "M48" is cut to fit 40.
    const Case cases[] = {
        {FixtureEngine::K16, 0, 0, 0, 0, 0, "Level  0 row= 0 col= 0 tile=00      MM16"},
        {FixtureEngine::K48, 5, 4, 12, 31, 0x1F, "Level  4 row=12 col=31 tile=1f LAST MM48"},
        {FixtureEngine::K48, 5, 3, 12, 31, 0x1F, "Level  3 row=12 col=31 tile=1f      MM48"},
        {FixtureEngine::K16, 0, 3, 23, 9, 9, "Level  3 row=23 col= 9 tile=09 LAST MM16"},
        {FixtureEngine::K48, 42, 41, 5, 0, 0xFF, "Level 41 row= 5 col= 0 tile=ff LAST MM48"},
        // Out of range after a revert: the text is cut at 40, never longer.
        {FixtureEngine::K48, 42, 100, 0, 0, -1, "Level 100 row= 0 col= 0 tile=ffff      M"},
    };
    for (const Case& c : cases) {
        SnapshotBuilder builder(c.engine);
        // The 16K cases leave levels at 0 because the value is used for 48K images only.
        if (c.engine == FixtureEngine::K48) builder.level_count(c.levels);
        builder.poke_into_image(s.image);
        set_state(s, c.level, c.type, 10, c.row, c.column);
        select_mode(s, MODE_MDA);
        // Overwrites the previous case's text, so the terminator checked at index 40 must come
        // from this call of draw_status_line.
        std::memset(s.screen.status_line_text, 'x', sizeof s.screen.status_line_text);
        draw_status_line(s);
        EXPECT_STREQ(s.screen.status_line_text, c.text);
        EXPECT_EQ(s.screen.status_line_text[40], 0);
        for (int i = 0; i < 40; ++i) {
            ASSERT_EQ(mda_char(s, 0, i), uint8_t(c.text[i])) << c.text << " column " << i;
        }
    }
}

// The text covers only 40 of the 80 columns, yet the attribute must change across the whole row.
// The background alone leaves row 0 in attribute 0x07, so 0x09 proves that the status line set it,
// and 0x71 on row 1 proves that it stopped there.
TEST(DrawStatusText, MdaFillsTheWholeFirstRowInAttributeNine) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    SnapshotBuilder(FixtureEngine::K16).poke_into_image(s.image);
    set_state(s, 0, 0, 10, 0, 0);
    select_mode(s, MODE_MDA);
    draw_background(s);
    draw_status_line(s);
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(mda_attribute(s, 0, column), 0x09) << column;
        if (column >= 40) {
            EXPECT_EQ(mda_char(s, 0, column), 0x20) << column;
        }
    }
    EXPECT_EQ(mda_char(s, 0, 0), 'L');
    EXPECT_EQ(mda_attribute(s, 1, 0), 0x71);
}

// Black text on white over lines 0-6; line 7 keeps the background's black.
TEST(DrawStatusText, GraphicsModesDrawSevenGlyphRowsBlackOnWhite) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // Exactly 40 characters, which at 8 pixels each fill the 320 pixel width; the loops below
    // index the string up to character 39.
    const char* text = "Level  0 row= 0 col= 0 tile=00      MM16";
    select_mode(s, MODE_VGA);
    draw_background(s);
    draw_status_text(s, text);
    for (int i = 0; i < 40; ++i) {
        // The font holds eight bytes for each character code, one per pixel row, with bit 0x80 as
        // the leftmost pixel. 'L' is code 76, so its rows start at index 608.
        const uint8_t* glyph = &font8x8[uint8_t(text[i]) * 8];
        for (int j = 0; j < 7; ++j) {
            for (int k = 0; k < 8; ++k) {
                ASSERT_EQ(vga_pixel(s, 8 * i + k, j), (glyph[j] & (0x80 >> k)) ? 0 : 15)
                    << "character " << i << " pixel " << k << "," << j;
            }
        }
    }
    for (int x = 0; x < 320; ++x) ASSERT_EQ(vga_pixel(s, x, 7), 0) << x;

    select_mode(s, MODE_CGA);
    draw_background(s);
    draw_status_text(s, text);
    // The same check by screen position: x / 8 picks the character and x % 8 the bit in its glyph
    // row. White is value 3 here, the highest of a 2-bit pixel, instead of 15.
    for (int x = 0; x < 320; ++x) {
        for (int y = 0; y < 7; ++y) {
            const uint8_t* glyph = &font8x8[uint8_t(text[x / 8]) * 8];
            ASSERT_EQ(cga_pixel(s, x, y), (glyph[y] & (0x80 >> (x % 8))) ? 0 : 3) << x << "," << y;
        }
        ASSERT_EQ(cga_pixel(s, x, 7), 0) << x;
    }
}

// ---------------------------------------------------------------- background

TEST(DrawBackgroundVga, CheckerboardRuleBorderAndPanel) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_VGA);
    // Has to come before draw_background, so that the loop at the end can tell bytes beyond the
    // picture that were left alone from bytes that were drawn.
    fill_all_segments(s, SENTINEL);
    draw_background(s);
    // The checkerboard goes by the parity of x + y: even sums are 15, odd sums are 9. (0, 8) is
    // even, (1, 8) and (0, 9) are odd, and (319, 199) adds up to 518, even again.
    EXPECT_EQ(vga_pixel(s, 0, 8), 15);
    EXPECT_EQ(vga_pixel(s, 1, 8), 9);
    EXPECT_EQ(vga_pixel(s, 0, 9), 9);
    EXPECT_EQ(vga_pixel(s, 319, 199), 15);
    for (int x = 0; x < 320; ++x) {
        ASSERT_EQ(vga_pixel(s, x, 7), 0) << x;
        ASSERT_EQ(vga_pixel(s, x, 0), 15) << x;
        ASSERT_EQ(vga_pixel(s, x, 6), 15) << x;
    }
    // The map is 32 cells of 8 pixels wide, so x 256 is the first column to its right. The line
    // starts at y 8, below the status line and the rule.
    for (int y = 8; y < 200; ++y) ASSERT_EQ(vga_pixel(s, 256, y), 0) << y;
    // 257 + 8 is odd, so the checkerboard resumes at once: the border is a single pixel wide.
    EXPECT_EQ(vga_pixel(s, 257, 8), 9);
    // The panel: a black ring at x 279-304, y 22-105, white inside.
    for (int x = 279; x <= 304; ++x) {
        // The ring leaves 24 pixels inside, x 280 to 303: one 8-pixel column for the left marker,
        // one for the cells at x 288 and one for the right marker.
        EXPECT_EQ(vga_pixel(s, x, 22), 0) << x;
        EXPECT_EQ(vga_pixel(s, x, 105), 0) << x;
    }
    for (int y = 22; y <= 105; ++y) {
        EXPECT_EQ(vga_pixel(s, 279, y), 0) << y;
        EXPECT_EQ(vga_pixel(s, 304, y), 0) << y;
    }
    EXPECT_EQ(vga_pixel(s, 278, 22), 15);  // 278 + 22 even: checkerboard outside
    EXPECT_EQ(vga_pixel(s, 305, 22), 9);
    EXPECT_EQ(vga_pixel(s, 280, 23), 15);
    EXPECT_EQ(vga_pixel(s, 303, 104), 15);
    EXPECT_EQ(vga_pixel(s, 290, 31), 15);  // under the up marker's seven glyph rows
    // Nothing beyond the visible screen.
    for (uint32_t i = 64000; i < 65536; ++i) ASSERT_EQ(s.pc.vga_memory[i], SENTINEL) << i;
}

// The markers, blue on white: 0x1E over the panel cells, 0x1F under them,
// 0x10 and 0x11 either side of the current type.
TEST(DrawBackgroundVga, MarkersAroundThePanelCells) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // The field rows says how many of the glyph's eight rows are compared; the upper and lower
    // markers are checked for seven.
    struct Case {
        int x, y, rows;
        std::array<uint8_t, 8> glyph;
    };
    // The eight panel cells take y 32 to 95, so the upper marker starts at 24 and the lower one at
    // 96. The side markers are at y 64, which is 32 + 4 * 8, the fifth cell.
    const Case cases[] = {
        {288, 24, 7, {0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE, 0xFE, 0x00}},
        {288, 96, 7, {0xFE, 0xFE, 0x7C, 0x7C, 0x38, 0x38, 0x10, 0x00}},
        {280, 64, 8, {0x60, 0x78, 0x7E, 0x7F, 0x7E, 0x78, 0x60, 0x00}},
        {296, 64, 8, {0x03, 0x0F, 0x3F, 0x7F, 0x3F, 0x0F, 0x03, 0x00}},
    };
    select_mode(s, MODE_VGA);
    draw_background(s);
    for (const Case& c : cases) {
        for (int j = 0; j < c.rows; ++j) {
            for (int k = 0; k < 8; ++k) {
                ASSERT_EQ(vga_pixel(s, c.x + k, c.y + j), (c.glyph[j] & (0x80 >> k)) ? 1 : 15)
                    << "marker at " << c.x << "," << c.y << " pixel " << k << "," << j;
            }
        }
    }
}

// CGA can be compared pixel by pixel against a formula; only the panel rectangle is left out of
// the loop and sampled at a few points afterwards.
TEST(DrawBackgroundCga, CheckerboardRuleBorderAndPanel) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_CGA);
    fill_all_segments(s, SENTINEL);
    draw_background(s);
    EXPECT_EQ(s.pc.cga_memory[320], 0x99);
    EXPECT_EQ(s.pc.cga_memory[0x2000 + 320], 0x66);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t expected = 0;
            if (y < 7) {
                expected = 3;
            } else if (y == 7 || (x == 256 && y >= 8)) {
                // This branch must precede the checkerboard formula, because the rule and the
                // border replace its colours.
                expected = 0;
            } else if (x >= 279 && x <= 304 && y >= 22 && y <= 105) {
                continue;  // the panel, below
            } else {
                expected = (x + y) % 2 == 0 ? 2 : 1;
            }
            ASSERT_EQ(cga_pixel(s, x, y), expected) << x << "," << y;
        }
    }
    for (int x = 279; x <= 304; ++x) EXPECT_EQ(cga_pixel(s, x, 22), 0) << x;
    for (int y = 22; y <= 105; ++y) EXPECT_EQ(cga_pixel(s, 304, y), 0) << y;
    EXPECT_EQ(cga_pixel(s, 280, 23), 3);
    // The up marker, black on white (its row 0 is 0x10).
    EXPECT_EQ(cga_pixel(s, 291, 24), 0);
    EXPECT_EQ(cga_pixel(s, 290, 24), 3);
    // The spare bytes behind each bank are not part of the picture.
    for (uint32_t i = 8000; i < 0x2000; ++i) ASSERT_EQ(s.pc.cga_memory[i], SENTINEL) << i;
    // Runs on to the end of the 64 KiB segment, so it covers the spare bytes of the odd bank and
    // everything above the two banks.
    for (uint32_t i = 0x2000 + 8000; i < 0x10000; ++i) ASSERT_EQ(s.pc.cga_memory[i], SENTINEL) << i;
}

TEST(DrawBackgroundMda, ShadeFrameCaptionAndMarkers) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    select_mode(s, MODE_MDA);
    fill_all_segments(s, SENTINEL);
    draw_background(s);
    // The background leaves row 0 blank in the normal attribute; draw_status_line later gives it
    // text and attribute 0x09.
    for (int column = 0; column < 80; ++column) {
        EXPECT_EQ(mda_char(s, 0, column), 0x20);
        EXPECT_EQ(mda_attribute(s, 0, column), 0x07);
    }
    // The map's 32 cells end at text column 63 and the panel frame begins at 69, so these five
    // columns must show plain shade.
    for (int column = 64; column <= 68; ++column) {
        EXPECT_EQ(mda_char(s, 5, column), 0xB1) << column;
        EXPECT_EQ(mda_attribute(s, 5, column), 0x71) << column;
    }
    EXPECT_EQ(mda_char(s, 24, 0), 0xB1);
    EXPECT_EQ(mda_char(s, 24, 79), 0xB1);
    struct Cell {
        int row, column;
        uint8_t code, attribute;
    };
    // The frame spans rows 2 to 13 and columns 69 to 76. Row 8 is the current type, the fifth of
    // the cell rows 4 to 11, with a marker on each side. The shade cells at (14, 69), (2, 68) and
    // (2, 77) lie just outside and would catch a frame drawn too large.
    const Cell cells[] = {
        {2, 69, 0xC9, 0x0F},  {2, 70, 0xCD, 0x0F},  {2, 71, 'T', 0x0F},   {2, 72, 'i', 0x0F},
        {2, 73, 'l', 0x0F},   {2, 74, 'e', 0x0F},   {2, 75, 0xCD, 0x0F},  {2, 76, 0xBB, 0x0F},
        {3, 69, 0xBA, 0x0F},  {3, 72, 0x1E, 0x0F},  {3, 73, 0x1E, 0x0F},  {3, 76, 0xBA, 0x0F},
        {8, 70, 0x10, 0x0F},  {8, 71, 0x20, 0x0F},  {8, 74, 0x20, 0x0F},  {8, 75, 0x11, 0x0F},
        {12, 72, 0x1F, 0x0F}, {12, 73, 0x1F, 0x0F}, {13, 69, 0xC8, 0x0F}, {13, 70, 0xCD, 0x0F},
        {13, 76, 0xBC, 0x0F}, {14, 69, 0xB1, 0x71}, {2, 68, 0xB1, 0x71},  {2, 77, 0xB1, 0x71},
        {5, 72, 0x20, 0x0F},
    };
    for (const Cell& c : cells) {
        EXPECT_EQ(mda_char(s, c.row, c.column), c.code) << c.row << "," << c.column;
        EXPECT_EQ(mda_attribute(s, c.row, c.column), c.attribute) << c.row << "," << c.column;
    }
    // The visible screen is 80 * 25 cells of two bytes, 4000 bytes; the rest of the segment must
    // stay untouched.
    for (uint32_t i = 4000; i < 65536; ++i) ASSERT_EQ(s.pc.mda_memory[i], SENTINEL) << i;
}

// ---------------------------------------------------------------- panel

TEST(DrawCellPanel, ShowsTheEightTypesAroundTheCurrentOne) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        int16_t type, count;
        const char* labels[8];
    };
    // Cell k shows type - 4 + k and is blank when that is below 0 or not below the count. With
    // type 200 the first cell is 196, c4. With type 254 and a count of 256 the last two would be
    // 256 and 257, so they are blank. Around type 21, types 17 and 18 still have drawn labels,
    // while 19 shows its hexadecimal number, 13.
    const Case cases[] = {
        {0, 10, {"  ", "  ", "  ", "  ", "  ", "\xCD\xCD", "**", "\xC4\x10"}},
        {9, 10, {"\xC9\xCD", "\xBB ", "\xC8\xCD", "\xBC ", "\xB0\xB0", "  ", "  ", "  "}},
        {4, 10, {"  ", "\xCD\xCD", "**", "\xC4\x10", "\xBA ", "\xC9\xCD", "\xBB ", "\xC8\xCD"}},
        {200, 256, {"c4", "c5", "c6", "c7", "c8", "c9", "ca", "cb"}},
        {254, 256, {"fa", "fb", "fc", "fd", "fe", "ff", "  ", "  "}},
        {21, 256, {"\xB5 ", "\xC6\xCD", "13", "14", "15", "16", "17", "18"}},
    };
    SnapshotBuilder(FixtureEngine::K48).poke_into_image(s.image);
    for (const Case& c : cases) {
        set_state(s, 0, c.type, c.count, 0, 0);
        select_mode(s, MODE_MDA);
        draw_cell_panel(s);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(mda_cell(s, 3 + k, 36), c.labels[k]) << "type " << c.type << " cell " << k;
            // Blank cells at either end of the type range must carry the normal cell attribute
            // too, not the frame's 0x0F.
            EXPECT_EQ(mda_attribute(s, 4 + k, 72), 0x70);
        }
        EXPECT_EQ(mda_char(s, 0, 0), 'L');  // the status line follows the panel
    }
}

// The current type is the fifth cell: y 64-71, between the markers.
TEST(DrawCellPanel, CurrentTypeSitsBetweenTheMarkersInVga) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // A solid tile between two blank ones makes the cell's edges visible: a row drawn too high or
    // too low would change one of the pixels checked below.
    SnapshotBuilder builder(FixtureEngine::K16);
    builder.tile(1, {0, 0, 0, 0, 0, 0, 0, 0});
    builder.tile(2, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    builder.tile(3, {0, 0, 0, 0, 0, 0, 0, 0});
    builder.poke_into_image(s.image);
    set_state(s, 0, 2, 10, 0, 0);
    select_mode(s, MODE_VGA);
    // The markers come from draw_background alone, so it runs first, and the panel must then draw
    // its cells without wiping them.
    draw_background(s);
    draw_cell_panel(s);
    for (int y = 64; y < 72; ++y) {
        for (int x = 288; x < 296; ++x) ASSERT_EQ(vga_pixel(s, x, y), 10) << x << "," << y;
    }
    EXPECT_EQ(vga_pixel(s, 288, 63), 15);  // the cells above and below: blank types 1 and 3
    EXPECT_EQ(vga_pixel(s, 288, 72), 15);
    // The markers' tips, right next to the cell, are still there.
    EXPECT_EQ(vga_pixel(s, 287, 67), 1);
    EXPECT_EQ(vga_pixel(s, 297, 67), 1);
    EXPECT_EQ(vga_pixel(s, 296, 67), 15);
}

// ---------------------------------------------------------------- map and cursor

// A 16K image whose level 1 (first in memory) and a 48K image whose level 41
// (last) hold a marked cell: the map follows level_map_address.
TEST(DrawMap, DrawsTheCurrentLevelsMap) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    struct Case {
        FixtureEngine engine;
        int16_t level;
    };
    for (const Case& c :
         {Case{FixtureEngine::K16, 1}, Case{FixtureEngine::K16, 0}, Case{FixtureEngine::K48, 41}}) {
        SnapshotBuilder builder(c.engine);
        // Has to come before the single cells, which it would otherwise overwrite.
        builder.fill_map(c.level, 1);
        builder.cell(c.level, 0, 0, 9);
        builder.cell(c.level, 23, 31, 0x2A);
        // Puts all three sprites on one spot, away from the cells checked for map contents. They
        // cover rows 22 and 23, columns 0 and 1, and only the one drawn last, Morris, shows.
        for (int slot = 1; slot <= 3; ++slot) builder.sprite_position(slot, c.level, 22, 0);
        builder.poke_into_image(s.image);
        set_state(s, c.level, 0, 10, 0, 0);
        select_mode(s, MODE_MDA);
        draw_map(s);
        EXPECT_EQ(mda_cell(s, 0, 0), "\xB0\xB0") << "level " << c.level;
        EXPECT_EQ(mda_cell(s, 23, 31), "2a");
        EXPECT_EQ(mda_cell(s, 12, 17), "\xCD\xCD");
        EXPECT_EQ(mda_cell(s, 22, 0), "MM");
        EXPECT_EQ(mda_cell(s, 23, 1), "MM");
        EXPECT_EQ(mda_char(s, 0, 0), 0);  // neither status line nor cursor
        for (int row = 1; row < 25; ++row) ASSERT_EQ(mda_attribute(s, row, 10), 0x70) << row;
    }
}

// Bell, then Keeper, then Morris: a later sprite covers an earlier one.
TEST(DrawMap, MorrisIsDrawnLastAndKeeperOverTheBell) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    SnapshotBuilder builder(FixtureEngine::K16);
    // A sprite covers two by two cells from its position. The Bell and the Keeper share (2, 3) and
    // (3, 3), and Morris covers (3, 3) and (3, 4) as well. So (2, 3) tells the Keeper's order
    // against the Bell, and (3, 4) Morris's against the Keeper.
    builder.sprite_position(SLOT_BELL, 0, 2, 2);
    builder.sprite_position(SLOT_KEEPER, 0, 2, 3);
    builder.sprite_position(SLOT_MORRIS, 0, 3, 3);
    builder.poke_into_image(s.image);
    set_state(s, 0, 0, 10, 0, 0);
    select_mode(s, MODE_MDA);
    draw_map(s);
    EXPECT_EQ(mda_cell(s, 2, 2), "BB");
    EXPECT_EQ(mda_cell(s, 3, 2), "BB");
    EXPECT_EQ(mda_cell(s, 2, 3), "KK");
    EXPECT_EQ(mda_cell(s, 2, 4), "KK");
    EXPECT_EQ(mda_cell(s, 3, 3), "MM");
    EXPECT_EQ(mda_cell(s, 3, 4), "MM");
    EXPECT_EQ(mda_cell(s, 4, 3), "MM");
    EXPECT_EQ(mda_cell(s, 4, 2), "  ");
}

// The cursor over a sprite shows the map's cell type; once the cursor has
// moved on (the pair of refresh_cell calls), the sprite's quarter is back.
TEST(RefreshCell, CursorOverASpriteShowsTheMapAndTheSpriteReturns) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    SnapshotBuilder builder(FixtureEngine::K16);
    // This type 9 cell lies under the upper right quarter of the Keeper at (5, 5), so it can be
    // seen only when the sprite is left out.
    builder.cell(0, 5, 6, 9);
    builder.sprite_position(SLOT_KEEPER, 0, 5, 5);
    builder.poke_into_image(s.image);
    set_state(s, 0, 0, 10, 5, 6);
    select_mode(s, MODE_MDA);
    draw_background(s);
    draw_map(s);
    EXPECT_EQ(mda_cell(s, 5, 6), "KK");

    // The arguments are column, row and highlight. The call redraws one cell and the status line,
    // so the Keeper's neighbouring quarter at (5, 5) must stay.
    refresh_cell(s, 6, 5, 1);
    EXPECT_EQ(mda_cell(s, 5, 6), "\xB0\xB0");
    EXPECT_EQ(mda_attribute(s, 6, 12), 0x07);
    EXPECT_EQ(mda_cell(s, 5, 5), "KK");
    // The first 23 characters end just before "tile=", which keeps this check to the level and the
    // position.
    EXPECT_EQ(std::string(s.screen.status_line_text, 23), "Level  0 row= 5 col= 6 ");

    // The state must change before the calls, because the status line takes the position from it
    // and not from the arguments. The old cell is then drawn without highlight and the new one
    // with it.
    s.state.cursor_col = 7;
    refresh_cell(s, 6, 5, 0);
    refresh_cell(s, 7, 5, 1);
    EXPECT_EQ(mda_cell(s, 5, 6), "KK");
    EXPECT_EQ(mda_attribute(s, 6, 12), 0x70);
    EXPECT_EQ(mda_cell(s, 5, 7), "  ");
    EXPECT_EQ(mda_attribute(s, 6, 14), 0x07);
    EXPECT_EQ(std::string(s.screen.status_line_text, 23), "Level  0 row= 5 col= 7 ");
}

TEST(RefreshCell, HighlightedCellInVgaAndCga) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    SnapshotBuilder builder(FixtureEngine::K16);
    // The left four pixels are ink and the right four paper, so one cell shows both highlighted
    // colours. Cell (7, 4) covers x 32 to 39 and y 64 to 71, one row lower than 7 * 8 because of
    // the status line.
    builder.tile(2, {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0});
    builder.cell(0, 7, 4, 2);
    builder.poke_into_image(s.image);
    set_state(s, 0, 0, 10, 7, 4);
    select_mode(s, MODE_VGA);
    refresh_cell(s, 4, 7, 1);
    EXPECT_EQ(vga_pixel(s, 32, 64), 13);  // bright green ink highlighted: bright magenta
    EXPECT_EQ(vga_pixel(s, 36, 71), 0);
    select_mode(s, MODE_CGA);
    refresh_cell(s, 4, 7, 1);
    // Pixel 32 is in byte 32 / 4 = 8 of its line. 0x55 is four pixels of value 1, the highlighted
    // ink, and the next byte holds the four black paper pixels.
    EXPECT_EQ(s.pc.cga_memory[cga_line_offset(64) + 8], 0x55);
    EXPECT_EQ(s.pc.cga_memory[cga_line_offset(71) + 9], 0x00);
}

TEST(MapScreen, OtherDisplayModesDrawNothing) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    SnapshotBuilder(FixtureEngine::K16).poke_into_image(s.image);
    set_state(s, 0, 3, 10, 2, 2);
    // Neither value is one of the three drawing modes, so each entry point has to return without
    // touching any adapter's memory.
    for (uint8_t mode : {uint8_t(MODE_AUTO), uint8_t(7)}) {
        select_mode(s, mode);
        fill_all_segments(s, SENTINEL);
        draw_background(s);
        draw_map(s);
        draw_cell_panel(s);
        refresh_cell(s, 2, 2, 1);
        draw_status_line(s);
        draw_status_text(s, "0123456789012345678901234567890123456789");
        EXPECT_EQ(offsets_not_holding(s.pc.vga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.cga_memory, SENTINEL).size(), 0u) << int(mode);
        EXPECT_EQ(offsets_not_holding(s.pc.mda_memory, SENTINEL).size(), 0u) << int(mode);
    }
}

// ---------------------------------------------------------------- whole screen

// A 16K level with every kind of cell, hexadecimal-labelled types, the three
// sprites (the Keeper in the last row and column, so that its lower and right
// quarters wrap), the panel around type 5 and the cursor on a type 9 cell.
SnapshotBuilder reference_fixture() {
    // Only describes the image; nothing reaches a session until the caller runs poke_into_image. A
    // change to any value here changes the picture, so all three stored references have to be
    // regenerated.
    SnapshotBuilder b(FixtureEngine::K16);
    b.tile(0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    b.tile(1, {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00});
    b.tile(2, {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18});
    b.tile(3, {0x00, 0x08, 0x0C, 0xFE, 0xFE, 0x0C, 0x08, 0x00});
    b.tile(4, {0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24, 0x24});
    b.tile(5, {0x00, 0x00, 0x3F, 0x20, 0x20, 0x27, 0x24, 0x24});
    b.tile(6, {0x00, 0x00, 0xFC, 0x04, 0x04, 0xE4, 0x24, 0x24});
    b.tile(7, {0x24, 0x24, 0x27, 0x20, 0x20, 0x3F, 0x00, 0x00});
    b.tile(8, {0x24, 0x24, 0xE4, 0x04, 0x04, 0xFC, 0x00, 0x00});
    b.tile(9, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    b.cell(0, 0, 0, 5);
    b.cell(0, 0, 31, 6);
    b.cell(0, 23, 0, 7);
    // Both wall loops stop short of the corners. The lower right one, (23, 31), gets no cell of
    // its own, as the Keeper is placed there, and type 8 is put at (20, 4) instead.
    for (int c = 1; c < 31; ++c) {
        b.cell(0, 0, c, 1);
        b.cell(0, 23, c, 1);
    }
    for (int r = 1; r < 23; ++r) {
        b.cell(0, r, 0, 4);
        b.cell(0, r, 31, 4);
    }
    for (int c = 3; c < 12; ++c) b.cell(0, 6, c, 2);
    for (int r = 8; r < 16; ++r) {
        for (int c = 6; c < 11; ++c) b.cell(0, r, c, 9);
    }
    for (int c = 14; c < 28; c += 3) b.cell(0, 18, c, 3);
    // These two types get no tile in this fixture; they are here for their hexadecimal labels in
    // MDA.
    b.cell(0, 3, 25, 0x13);
    b.cell(0, 3, 26, 0xC8);
    b.cell(0, 20, 4, 8);
    const std::array<uint8_t, 32> morris = {0x07, 0x1F, 0x3F, 0x3B, 0x7F, 0x7F, 0x3E, 0x1F,
                                            0xE0, 0xF8, 0xFC, 0xDC, 0xFE, 0xFE, 0x7C, 0xF8,
                                            0x0F, 0x1F, 0x3F, 0x3F, 0x1E, 0x0C, 0x1C, 0x3C,
                                            0xF0, 0xF8, 0xFC, 0xFC, 0x78, 0x30, 0x38, 0x3C};
    const std::array<uint8_t, 32> keeper = {0x03, 0x07, 0x0F, 0x0D, 0x0F, 0x07, 0x1F, 0x3F,
                                            0xC0, 0xE0, 0xF0, 0xB0, 0xF0, 0xE0, 0xF8, 0xFC,
                                            0x7F, 0x6F, 0x0F, 0x0C, 0x0C, 0x0C, 0x1C, 0x3C,
                                            0xFE, 0xF6, 0xF0, 0x30, 0x30, 0x30, 0x38, 0x3C};
    const std::array<uint8_t, 32> bell = {0x01, 0x03, 0x07, 0x07, 0x0F, 0x0F, 0x0F, 0x1F,
                                          0x80, 0xC0, 0xE0, 0xE0, 0xF0, 0xF0, 0xF0, 0xF8,
                                          0x1F, 0x3F, 0x7F, 0x7F, 0x00, 0x01, 0x03, 0x01,
                                          0xF8, 0xFC, 0xFE, 0xFE, 0x00, 0x80, 0xC0, 0x80};
    b.sprite_bitmap(MORRIS_BITMAP, morris);
    b.sprite_bitmap(KEEPER_BITMAP, keeper);
    b.sprite_bitmap(BELL_BITMAP, bell);
    b.sprite_position(SLOT_MORRIS, 0, 12, 9);  // covers part of the type 9 block
    b.sprite_position(SLOT_KEEPER, 0, 23, 31);
    b.sprite_position(SLOT_BELL, 0, 4, 20);
    return b;
}

// The full build of the map screen, as the command loop does it.
void draw_full_screen(EditSession& s) {
    // The order matters. The background paints the whole screen, so it goes first. The map and the
    // panel cells are laid over it, and refresh_cell comes last because draw_map does not show the
    // cursor.
    draw_background(s);
    draw_map(s);
    draw_cell_panel(s);
    refresh_cell(s, s.state.cursor_col, s.state.cursor_row, 1);
}

std::string reference_path(const char* name) {
    return std::string(MMEDIT_SOURCE_DIR) + "/tests/mapview/reference/" + name;
}

// Only the exact value "1" turns updating on; when the variable is unset, empty or anything else,
// the test compares.
bool updating_references() {
    const char* flag = std::getenv("MMEDIT_UPDATE_REFERENCES");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

class MapScreenReference : public testing::TestWithParam<uint8_t> {
protected:
    // Must be declared before s, which is bound to the session inside it: members are initialised
    // in the order of declaration. Each mode gets its own fixture object and so an editor that no
    // other mode has drawn in.
    std::unique_ptr<TestEditor> editor = make_test_editor();
    EditSession& s = editor->session;
};

TEST_P(MapScreenReference, WholeSegmentMatchesTheStoredScreen) {
    const uint8_t mode = GetParam();
    reference_fixture().poke_into_image(s.image);
    // Current type 5 of 10, with the cursor at row 10, column 8, inside the type 9 block of rows 8
    // to 15 and columns 6 to 10.
    set_state(s, 0, 5, 10, 10, 8);
    select_mode(s, mode);
    draw_full_screen(s);
    // A reference and not a copy, since the loop at the end recognises the drawn segment by its
    // address. Any mode other than VGA and CGA counts as MDA here.
    const SegmentMemory& segment = mode == MODE_VGA   ? s.pc.vga_memory
                                   : mode == MODE_CGA ? s.pc.cga_memory
                                                      : s.pc.mda_memory;
    const char* name = mode == MODE_VGA   ? "map_screen_vga.bin"
                       : mode == MODE_CGA ? "map_screen_cga.bin"
                                          : "map_screen_mda.bin";
    const std::string path = reference_path(name);
    if (updating_references()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(segment.data()),
                  static_cast<std::streamsize>(segment.size()));
        ASSERT_TRUE(out.good()) << "could not write " << path;
        // Ends the test as skipped, so a run that writes references compares nothing; a second run
        // without the variable is needed for that.
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no reference " << path << " (MMEDIT_UPDATE_REFERENCES=1 writes it)";
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector. These iterators read the raw bytes without skipping
    // whitespace values.
    const std::vector<uint8_t> expected((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
    EXPECT_TRUE(segment_matches(mode, segment, expected)) << name;
    // Drawing in one mode leaves the other adapters' memory alone.
    for (const SegmentMemory* other : {&s.pc.vga_memory, &s.pc.cga_memory, &s.pc.mda_memory}) {
        if (other != &segment) {
            EXPECT_TRUE(offsets_not_holding(*other, 0).empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, MapScreenReference,
                         testing::Values(uint8_t(MODE_VGA), uint8_t(MODE_CGA), uint8_t(MODE_MDA)),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             // Names each instance after its mode instead of a number. Names must
                             // be unique and use only letters, digits and underscores, so a mode
                             // added to the list needs its own branch, or it would be called Mda a
                             // second time.
                             return info.param == MODE_VGA   ? std::string("Vga")
                                    : info.param == MODE_CGA ? std::string("Cga")
                                                             : std::string("Mda");
                         });

}  // namespace
