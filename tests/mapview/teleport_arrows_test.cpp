// The teleport arrows as each display mode draws them: which arrow is the
// highlighted reference, the monochrome characters, and targets below the map.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "mapview/teleport_mode.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

constexpr int16_t WORKED_EXAMPLE = 1956;  // from (5, 3) to (10, 7)

// The reference teleport at (5, 3) and a second one at (15, 10), both with
// empty cells above and below.
void load_two_teleports(EditSession& s) {
    SnapshotBuilder(FixtureEngine::K16)
        .cell(0, 5, 3, 9)
        .cell(0, 15, 10, 9)
        .poke_into_image(s.image);
}

uint8_t vga_pixel(EditSession& s, int x, int y) {
    return s.pc.vga_memory[uint16_t(320 * y + x)];
}

// The 2-bit value of CGA pixel (x, y).
int cga_pixel(EditSession& s, int x, int y) {
    const uint16_t line = uint16_t((y % 2) * 0x2000 + (y / 2) * 80);
    return (s.pc.cga_memory[uint16_t(line + x / 4)] >> (6 - 2 * (x % 4))) & 3;
}

uint8_t mda_char(EditSession& s, int row, int column) {
    return s.pc.mda_memory[uint16_t((row * 80 + column) * 2)];
}

uint8_t mda_attribute(EditSession& s, int row, int column) {
    return s.pc.mda_memory[uint16_t((row * 80 + column) * 2 + 1)];
}

TEST(TeleportArrows, FindTheReferenceTeleportAndItsSign) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_VGA));
    // A run of three teleport cells is one teleport, its leftmost cell; a
    // teleport in column 0 counts; (2, 0) comes first in scan order.
    SnapshotBuilder(FixtureEngine::K16)
        .cell(0, 2, 0, 9)
        .cell(0, 1, 0, 1)
        .cell(0, 3, 0, 1)  // walled in: no arrow
        .cell(0, 7, 4, 9)
        .cell(0, 7, 5, 9)
        .cell(0, 7, 6, 9)
        .cell(0, 8, 4, 1)
        .poke_into_image(s.image);
    int16_t row = 0, column = 0, sign = 7;
    draw_teleport_arrows(s, 100, &row, &column, &sign);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(sign, 7) << "no arrow of the reference teleport: the sign is left alone";

    // Without the first teleport, the run at (7, 4) is the reference; its
    // cell below is a wall, so its backward arrow is the reference arrow.
    SnapshotBuilder(FixtureEngine::K16)
        .cell(0, 7, 4, 9)
        .cell(0, 7, 5, 9)
        .cell(0, 7, 6, 9)
        .cell(0, 8, 4, 1)
        .poke_into_image(s.image);
    draw_teleport_arrows(s, 100, &row, &column, &sign);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 4);
    EXPECT_EQ(sign, -1);

    SnapshotBuilder(FixtureEngine::K16).cell(0, 7, 4, 9).poke_into_image(s.image);
    draw_teleport_arrows(s, 100, &row, &column, &sign);
    EXPECT_EQ(sign, 1);
}

TEST(TeleportArrows, EdgeRowsAndTargetsOutsideTheDisplayFileGetNoArrow) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_MDA));
    int16_t row, column, sign = 0;
    // Row 23 has no cell below: the forward arrow is missing although its
    // target is on the map, so the backward arrow becomes the reference.
    SnapshotBuilder(FixtureEngine::K16).cell(0, 23, 3, 9).poke_into_image(s.image);
    draw_teleport_arrows(s, 1, &row, &column, &sign);
    EXPECT_EQ(sign, -1);
    // Row 0 has no cell above: with a wall below, no arrow at all.
    sign = 0;
    SnapshotBuilder(FixtureEngine::K16).cell(0, 0, 3, 9).cell(0, 1, 3, 1).poke_into_image(s.image);
    draw_teleport_arrows(s, 1, &row, &column, &sign);
    EXPECT_EQ(sign, 0);
    // T = 3 + 6141 = 6144 lies just past the display file's bitmap.
    SnapshotBuilder(FixtureEngine::K16).cell(0, 0, 3, 9).poke_into_image(s.image);
    draw_teleport_arrows(s, 6141, &row, &column, &sign);
    EXPECT_EQ(sign, 0);
    draw_teleport_arrows(s, 6140, &row, &column, &sign);
    EXPECT_EQ(sign, 1);
}

TEST(TeleportArrows, VgaDrawsTheReferenceArrowBrightRedAndOthersRed) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_VGA));
    load_two_teleports(s);
    int16_t row, column, sign = 0;
    draw_teleport_arrows(s, WORKED_EXAMPLE, &row, &column, &sign);

    // Reference: from (6, 3) down to row 11 at x 30, then right to column 7.
    EXPECT_EQ(vga_pixel(s, 30, 8 * 6 + 4 + 8), 12);
    EXPECT_EQ(vga_pixel(s, 30, 8 * 11 + 4 + 8 - 1), 12);
    EXPECT_EQ(vga_pixel(s, 61, 100), 12);  // last path pixel before the tip
    EXPECT_EQ(vga_pixel(s, 62, 100), 0);   // the tip itself stays dark
    EXPECT_EQ(vga_pixel(s, 60, 99), 12);   // head, 2 behind the tip
    EXPECT_EQ(vga_pixel(s, 59, 102), 12);  // head, 3 behind the tip, widest
    EXPECT_EQ(vga_pixel(s, 29, 59), 12);   // start marker ring
    EXPECT_EQ(vga_pixel(s, 30, 60), 12);
    // The second teleport's forward arrow, from (16, 10), is plain red.
    EXPECT_EQ(vga_pixel(s, 86, 8 * 16 + 4 + 8), 4);
    // Its backward arrow runs upward at 3 pixels into the column.
    EXPECT_EQ(vga_pixel(s, 83, 8 * 14 + 4 + 8), 4);
}

TEST(TeleportArrows, CgaDrawsTheReferenceArrowMagentaAndOthersBlack) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_CGA));
    load_two_teleports(s);
    for (uint32_t i = 0; i < 0x4000; ++i) s.pc.cga_memory[uint16_t(i)] = 0xFF;
    int16_t row, column, sign = 0;
    draw_teleport_arrows(s, WORKED_EXAMPLE, &row, &column, &sign);

    EXPECT_EQ(cga_pixel(s, 30, 60), 2);
    EXPECT_EQ(cga_pixel(s, 30, 100), 2);  // the corner: both parts include it
    EXPECT_EQ(cga_pixel(s, 62, 100), 2);  // the tip is drawn in CGA
    EXPECT_EQ(cga_pixel(s, 61, 99), 2);   // head, 1 behind
    EXPECT_EQ(cga_pixel(s, 60, 102), 2);  // head, 2 behind, widest
    EXPECT_EQ(cga_pixel(s, 31, 60), 2);   // start marker
    EXPECT_EQ(cga_pixel(s, 32, 60), 3);   // beside it, untouched
    EXPECT_EQ(cga_pixel(s, 86, 140), 0);  // the other teleport's arrow
    EXPECT_EQ(cga_pixel(s, 88, 140), 3);
}

TEST(TeleportArrows, MdaArrowStraightDown) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_MDA));
    // D = SO(10, 3) - SO(5, 3): the forward arrow runs from (6, 3) to (11, 3).
    SnapshotBuilder(FixtureEngine::K16).cell(0, 5, 3, 9).poke_into_image(s.image);
    int16_t row, column, sign = 0;
    draw_teleport_arrows(s, int16_t(2048 + 64 + 3 - 163), &row, &column, &sign);

    EXPECT_EQ(mda_char(s, 7, 7), 0x07);
    for (int r = 8; r <= 11; ++r) EXPECT_EQ(mda_char(s, r, 7), 0xB3) << "text row " << r;
    EXPECT_EQ(mda_char(s, 12, 7), 0x19);
    for (int r = 7; r <= 12; ++r) EXPECT_EQ(mda_attribute(s, r, 7), 0x0F) << "text row " << r;
}

TEST(TeleportArrows, MdaCornersHeadsAndHalvesByDirection) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    ASSERT_TRUE(enter_mode_for_test(s, MODE_MDA));
    // Up and left, not highlighted: path in the first text column of a cell.
    draw_arrow_mda(s, 4, 5, 1, 2, 0);
    EXPECT_EQ(mda_char(s, 5, 10), 0x07);
    EXPECT_EQ(mda_char(s, 4, 10), 0xB3);
    EXPECT_EQ(mda_char(s, 3, 10), 0xB3);
    EXPECT_EQ(mda_char(s, 2, 10), 0xBF);
    for (int c = 5; c <= 9; ++c) EXPECT_EQ(mda_char(s, 2, c), 0xC4) << c;
    EXPECT_EQ(mda_char(s, 2, 4), 0x1B);
    EXPECT_EQ(mda_attribute(s, 2, 4), 0x07);

    // Down and right: second text column, corner └, head →.
    draw_arrow_mda(s, 14, 3, 16, 7, 1);
    EXPECT_EQ(mda_char(s, 15, 7), 0x07);
    EXPECT_EQ(mda_char(s, 16, 7), 0xB3);
    EXPECT_EQ(mda_char(s, 17, 7), 0xC0);
    EXPECT_EQ(mda_char(s, 17, 14), 0xC4);
    EXPECT_EQ(mda_char(s, 17, 15), 0x1A);

    // Equal rows count as going down; up and right gives ┌.
    draw_arrow_mda(s, 20, 10, 20, 8, 0);
    EXPECT_EQ(mda_char(s, 21, 21), 0x07);  // start marker over the corner
    EXPECT_EQ(mda_char(s, 21, 17), 0x1B);
    draw_arrow_mda(s, 23, 20, 21, 22, 0);
    EXPECT_EQ(mda_char(s, 22, 40), 0xDA);
    EXPECT_EQ(mda_char(s, 22, 44), 0x1A);
}

TEST(TeleportArrows, TargetsBelowTheMapAreDrawnUnclipped) {
    // T = 6143 decodes to row 79, column 31: the arrow ends on row 80, far
    // below the screen, where the 16-bit offsets put it.
    SnapshotBuilder builder(FixtureEngine::K16);
    builder.cell(0, 5, 3, 9);
    const int16_t displacement = int16_t(6143 - 163);
    int16_t row, column, sign;
    for (uint8_t mode : {uint8_t(MODE_VGA), uint8_t(MODE_CGA), uint8_t(MODE_MDA)}) {
        auto editor = make_test_editor();
        EditSession& s = editor->session;
        ASSERT_TRUE(enter_mode_for_test(s, mode));
        builder.poke_into_image(s.image);
        sign = 0;
        draw_teleport_arrows(s, displacement, &row, &column, &sign);
        EXPECT_EQ(sign, 1);
        if (mode == MODE_MDA) {
            EXPECT_EQ(mda_char(s, 81, 63), 0x1A);
        }
    }
}

TEST(TeleportArrows, NothingIsDrawnWithoutADisplayMode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    const SegmentMemory vga = s.pc.vga_memory, cga = s.pc.cga_memory, mda = s.pc.mda_memory;
    draw_arrow(s, 6, 3, 11, 7, 1);
    EXPECT_TRUE(vga == s.pc.vga_memory);
    EXPECT_TRUE(cga == s.pc.cga_memory);
    EXPECT_TRUE(mda == s.pc.mda_memory);
}

}  // namespace
