// The tile editor: the bit each grid pixel stands for, the cursor and its
// edges, clicks, the live preview, and what leaving keeps or puts back.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"
#include "tileedit/tile_editor.h"

namespace {

constexpr uint16_t TILES = 0x7BF7;  // the 16K engine's tile bitmaps
constexpr std::array<uint8_t, 8> TILE_5 = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};
constexpr std::array<uint8_t, 8> TILE_6 = {0x00, 0x0F, 0xF0, 0x00, 0xFF, 0x00, 0x3C, 0x00};

const std::initializer_list<uint8_t> DOWN = {0, 0x50};
const std::initializer_list<uint8_t> UP = {0, 0x48};
const std::initializer_list<uint8_t> LEFT = {0, 0x4B};
const std::initializer_list<uint8_t> RIGHT = {0, 0x4D};
constexpr uint8_t ESC = 27;

std::array<uint8_t, 8> tile_bytes(EditSession& s, int type) {
    std::array<uint8_t, 8> bytes;
    for (int i = 0; i < 8; ++i) bytes[i] = s.image.peek_byte(uint16_t(TILES + 8 * type + i));
    return bytes;
}

uint8_t mda_char(EditSession& s, int row, int column) {
    return s.pc.mda_memory[uint16_t((row * 80 + column) * 2)];
}

uint8_t mda_attribute(EditSession& s, int row, int column) {
    return s.pc.mda_memory[uint16_t((row * 80 + column) * 2 + 1)];
}

uint8_t vga_pixel(EditSession& s, int x, int y) {
    return s.pc.vga_memory[uint16_t(320 * y + x)];
}

void queue_repeated(EditSession& s, std::initializer_list<uint8_t> key, int times) {
    for (int i = 0; i < times; ++i) queue_bytes(s, key);
}

class TileEditor : public ::testing::Test {
protected:
    std::optional<TestEditor> editor{std::in_place};
    EditSession& s = editor->session;

    void SetUp() override { start(MODE_VGA); }

    // A fresh editor, built where the last one was, so that `s` is always
    // the session of the editor in use.
    void start(uint8_t mode) {
        editor.emplace();
        ASSERT_TRUE(enter_mode_for_test(s, mode));
        SnapshotBuilder(FixtureEngine::K16)
            .tile(5, TILE_5)
            .tile(6, TILE_6)
            .poke_into_image(s.image);
        s.state.cell_type = 5;
        s.tile.row = 0;
        s.tile.column = 0;
    }
};

TEST_F(TileEditor, SpaceInvertsTheBitUnderTheCursorAndYKeepsIt) {
    queue_bytes(s, {' '});  // (0, 0): bit 7 of row 0
    queue_repeated(s, RIGHT, 2);
    queue_bytes(s, DOWN);
    queue_bytes(s, {' '});  // (2, 1): bit 5 of row 1
    queue_bytes(s, {ESC, 'Y'});
    EXPECT_EQ(edit_tile(s), 1);
    std::array<uint8_t, 8> expected = TILE_5;
    expected[0] ^= 0x80;
    expected[1] ^= 0x20;
    EXPECT_EQ(tile_bytes(s, 5), expected);
    EXPECT_EQ(s.state.cell_type, 5);
}

TEST_F(TileEditor, NPutsTheEntryBytesBack) {
    queue_bytes(s, {' '});
    queue_repeated(s, RIGHT, 7);
    queue_repeated(s, DOWN, 7);
    queue_bytes(s, {' '});
    queue_bytes(s, {ESC, 'x', 'n'});  // the question ignores other keys
    EXPECT_EQ(edit_tile(s), 0);
    EXPECT_EQ(tile_bytes(s, 5), TILE_5);
}

TEST_F(TileEditor, LeavingWithoutANetChangeAsksNothing) {
    // Were a question asked, it would wait for an answer never queued.
    const std::initializer_list<uint8_t> leave_keys[] = {{10}, {13}, {17}, {27}, {0, 0x44}};
    for (const auto& leave : leave_keys) {
        queue_bytes(s, {' ', ' '});
        queue_bytes(s, leave);
        EXPECT_EQ(edit_tile(s), 0) << "leave key " << int(*leave.begin());
        EXPECT_EQ(tile_bytes(s, 5), TILE_5);
    }
}

TEST_F(TileEditor, TheCursorStopsAtTheGridEdges) {
    queue_bytes(s, UP);
    queue_bytes(s, LEFT);
    queue_bytes(s, {' '});  // still (0, 0)
    queue_repeated(s, RIGHT, 9);
    queue_repeated(s, DOWN, 9);
    queue_bytes(s, {' '});  // (7, 7): bit 0 of row 7
    queue_bytes(s, {ESC, 'y'});
    EXPECT_EQ(edit_tile(s), 1);
    EXPECT_EQ(s.tile.row, 7);
    EXPECT_EQ(s.tile.column, 7);
    std::array<uint8_t, 8> expected = TILE_5;
    expected[0] ^= 0x80;
    expected[7] ^= 0x01;
    EXPECT_EQ(tile_bytes(s, 5), expected);
}

TEST_F(TileEditor, TheLetterAliasesMoveTheCursor) {
    queue_bytes(s, {'p', 'P', 'a', 'z', 'A', 'q', 'o', ESC});
    EXPECT_EQ(edit_tile(s), 0);
    EXPECT_EQ(s.tile.column, 1);
    EXPECT_EQ(s.tile.row, 2);
}

TEST_F(TileEditor, TheCursorIsKeptForTheNextTile) {
    queue_repeated(s, RIGHT, 2);
    queue_bytes(s, DOWN);
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_tile(s), 0);

    s.state.cell_type = 6;
    queue_bytes(s, {' ', ESC, 'Y'});
    EXPECT_EQ(edit_tile(s), 1);
    std::array<uint8_t, 8> expected = TILE_6;
    expected[1] ^= 0x20;
    EXPECT_EQ(tile_bytes(s, 6), expected);
    EXPECT_EQ(tile_bytes(s, 5), TILE_5);
}

TEST_F(TileEditor, CommandLoopKeysDoNothingInside) {
    queue_bytes(s, {0, 0x3B, 0, 0x3C, 0, 0x3E, 'T', 't', 'Y', 'y', '3', '?', '+', 'H', 20, ESC});
    EXPECT_EQ(edit_tile(s), 0);
    EXPECT_EQ(tile_bytes(s, 5), TILE_5);
    EXPECT_EQ(s.state.cell_type, 5);
    EXPECT_EQ(s.tile.row, 0);
    EXPECT_EQ(s.tile.column, 0);
}

TEST_F(TileEditor, AHeldClickInvertsOnePixelOnceAndMovesTheCursor) {
    // Pixel (3, 2) covers x 152-159, y 80-87.
    queue_pointer(s, 1, 157, 87);
    queue_pointer(s, 1, 157, 87);
    queue_pointer(s, 1, 130, 70);  // still held, over another pixel
    queue_pointer(s, 0, 130, 70);
    EXPECT_THROW(edit_tile(s), TestInputExhausted);
    std::array<uint8_t, 8> expected = TILE_5;
    expected[2] ^= 0x10;
    EXPECT_EQ(tile_bytes(s, 5), expected);
    EXPECT_EQ(s.tile.row, 2);
    EXPECT_EQ(s.tile.column, 3);
}

TEST_F(TileEditor, ClicksOutsideTheGridDoNothing) {
    s.tile.row = 4;
    s.tile.column = 4;
    // The preview cell, the frame, the grid's right and bottom neighbours.
    for (auto [x, y] :
         {std::pair{203, 99}, {126, 63}, {127, 64}, {192, 70}, {140, 128}, {10, 10}}) {
        queue_click(s, x, y);
    }
    EXPECT_THROW(edit_tile(s), TestInputExhausted);
    EXPECT_EQ(tile_bytes(s, 5), TILE_5);
    EXPECT_EQ(s.tile.row, 4);
    EXPECT_EQ(s.tile.column, 4);
}

TEST_F(TileEditor, ThePreviewShowsEveryChangeAtOnce) {
    // Cell type 5 is drawn bright cyan on white; its preview is at x 200, y 96.
    queue_bytes(s, {'p', ' '});  // pixel (1, 0) becomes ink
    EXPECT_THROW(edit_tile(s), TestInputExhausted);
    EXPECT_EQ(vga_pixel(s, 200, 96), 11);  // bit 7 of 0x81
    EXPECT_EQ(vga_pixel(s, 201, 96), 11);  // the new ink
    EXPECT_EQ(vga_pixel(s, 202, 96), 15);
}

TEST_F(TileEditor, TheFrameSurroundsGridAndPreview) {
    for (uint32_t i = 0; i < 64000; ++i) s.pc.vga_memory[uint16_t(i)] = 7;
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_tile(s), 0);
    EXPECT_EQ(vga_pixel(s, 126, 63), 0);
    EXPECT_EQ(vga_pixel(s, 209, 128), 0);
    EXPECT_EQ(vga_pixel(s, 127, 64), 15);
    EXPECT_EQ(vga_pixel(s, 208, 127), 15);
}

TEST_F(TileEditor, MonochromeGridAndClicksUseEveryOtherTextColumn) {
    start(MODE_MDA);
    s.tile.row = 1;
    s.tile.column = 2;
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_tile(s), 0);
    EXPECT_EQ(mda_char(s, 7, 31), 0xC9);  // the frame's top-left corner
    // Row 0 of 0x81: ink, six paper pixels, ink, each followed by a blank.
    EXPECT_EQ(mda_char(s, 8, 32), 0xFE);
    EXPECT_EQ(mda_char(s, 8, 33), 0x20);
    EXPECT_EQ(mda_char(s, 8, 34), 0xFA);
    EXPECT_EQ(mda_char(s, 8, 46), 0xFE);
    EXPECT_EQ(mda_attribute(s, 8, 46), 0x70);
    EXPECT_EQ(mda_char(s, 9, 36), 0xB0);  // the cursor on paper at (2, 1)
    EXPECT_EQ(mda_char(s, 9, 44), 0xFE);  // bit 1 of 0x42

    // Text columns 42 and 43 are both tile column 5.
    start(MODE_MDA);
    queue_click(s, 4 * 42, 8 * 8);
    queue_click(s, 4 * 43, 8 * 9);
    EXPECT_THROW(edit_tile(s), TestInputExhausted);
    std::array<uint8_t, 8> expected = TILE_5;
    expected[0] ^= 0x04;
    expected[1] ^= 0x04;
    EXPECT_EQ(tile_bytes(s, 5), expected);
    EXPECT_EQ(mda_char(s, 8, 42), 0xFE);  // the first click's pixel, now ink, without the cursor
    EXPECT_EQ(mda_char(s, 9, 42), 0xB2);  // the cursor on the second click's new ink
}

// A contrived image whose tile pointer points at itself: the tile of cell
// type 0 begins with the pointer's own two bytes, so inverting a pixel of
// row 0 or 1 changes where the game finds its tiles. The editor goes on
// editing the eight bytes it found on entry, and N gives every one back.
TEST_F(TileEditor, APointerInsideTheTileStillGetsEveryByteBackOnN) {
    s.image.poke_word(TILE_POINTER_ADDRESS, TILE_POINTER_ADDRESS);
    s.state.cell_type = 0;
    std::vector<uint8_t> before;
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a) before.push_back(s.image.peek_byte(uint16_t(a)));

    queue_bytes(s, {' '});  // row 0, bit 7: the pointer's low byte
    queue_bytes(s, DOWN);
    queue_bytes(s, {' '});  // row 1, bit 7: its high byte
    queue_bytes(s, DOWN);
    queue_bytes(s, {' '});  // row 2
    queue_bytes(s, {ESC, 'n'});
    EXPECT_EQ(edit_tile(s), 0);
    std::vector<uint8_t> after;
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a) after.push_back(s.image.peek_byte(uint16_t(a)));
    EXPECT_TRUE(before == after) << "N left bytes of the image changed";

    // Y keeps exactly the three inversions, all inside the tile found on entry.
    queue_bytes(s, {' ', 0, 0x48, ' ', 0, 0x48, ' ', ESC, 'y'});
    EXPECT_EQ(edit_tile(s), 1);
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a) {
        const uint16_t address = uint16_t(a);
        const bool inverted = address >= TILE_POINTER_ADDRESS && address < TILE_POINTER_ADDRESS + 3;
        EXPECT_EQ(s.image.peek_byte(address),
                  uint8_t(before[a - RAM_START] ^ (inverted ? 0x80 : 0)))
            << std::hex << a;
    }
}

}  // namespace
