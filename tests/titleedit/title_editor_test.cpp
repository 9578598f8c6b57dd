// The title screen editor: which bit each picture pixel is, the two-row gap,
// the bits it never touches, the cursor, clicks, and what leaving keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "support/editor_reset.h"
#include "titleedit/title_editor.h"

namespace {

constexpr uint16_t TITLE = 28303;  // 0x6E8F

const std::initializer_list<uint8_t> DOWN = {0, 0x50};
const std::initializer_list<uint8_t> UP = {0, 0x48};
const std::initializer_list<uint8_t> LEFT = {0, 0x4B};
const std::initializer_list<uint8_t> RIGHT = {0, 0x4D};
constexpr uint8_t ESC = 27;

std::vector<uint8_t> title_bytes() {
    std::vector<uint8_t> bytes(320);
    for (int i = 0; i < 320; ++i) bytes[i] = peek_byte(uint16_t(TITLE + i));
    return bytes;
}

void queue_repeated(std::initializer_list<uint8_t> key, int times) {
    for (int i = 0; i < times; ++i) queue_bytes(key);
}

uint8_t mda_char(int row, int column) {
    return mda_memory[uint16_t((row * 80 + column) * 2)];
}

uint8_t vga_pixel(int x, int y) {
    return vga_memory[uint16_t(320 * y + x)];
}

class TitleEditor : public ::testing::Test {
protected:
    void SetUp() override { start(MODE_VGA); }

    // Every title byte has the four bits the editor must never touch set,
    // and a pattern in the rest.
    void start(uint8_t mode) {
        reset_editor();
        ASSERT_TRUE(enter_mode_for_test(mode));
        SnapshotBuilder builder(FixtureEngine::K16);
        for (int i = 0; i < 320; ++i)
            builder.byte(uint16_t(TITLE + i), uint8_t(0xCC | (i % 3 == 0 ? 0x21 : 0)));
        builder.poke_into_image();
        entry = title_bytes();
        title_row = 0;
        title_column = 0;
    }

    // The title as expected after inverting each (byte index, mask).
    std::vector<uint8_t> with_inverted(std::vector<std::pair<int, uint8_t>> bits) const {
        std::vector<uint8_t> expected = entry;
        for (auto [index, mask] : bits) expected[index] ^= mask;
        return expected;
    }

    std::vector<uint8_t> entry;
};

TEST_F(TitleEditor, EachPixelIsOneBitOfATwoByTwoByte) {
    struct Case {
        int column, picture_row, index;
        uint8_t mask;
    };
    const Case cases[] = {
        {0, 0, 0, 0x10}, {1, 0, 0, 0x20},     {0, 1, 0, 0x01},    {1, 1, 0, 0x02},
        {2, 0, 1, 0x10}, {63, 19, 319, 0x02}, {0, 10, 160, 0x10}, {7, 3, 32 + 3, 0x02},
    };
    for (const Case& c : cases) {
        start(MODE_VGA);
        EXPECT_EQ(title_pixel(c.column, c.picture_row) != 0, (entry[c.index] & c.mask) != 0);
        toggle_title_pixel(c.column, c.picture_row);
        EXPECT_EQ(title_bytes(), with_inverted({{c.index, c.mask}}))
            << "pixel " << c.column << ", " << c.picture_row;
        EXPECT_EQ(title_pixel(c.column, c.picture_row) != 0, (entry[c.index] & c.mask) == 0);
    }
}

TEST_F(TitleEditor, SpaceInvertsUnderTheCursorAndYKeepsIt) {
    queue_bytes({' '});
    queue_bytes(RIGHT);
    queue_bytes(DOWN);
    queue_bytes({' '});
    queue_bytes({ESC, 'Y'});
    EXPECT_EQ(edit_title(), 1);
    EXPECT_EQ(title_bytes(), with_inverted({{0, 0x10}, {0, 0x02}}));
}

TEST_F(TitleEditor, TheCursorSkipsTheGapRows) {
    queue_repeated(DOWN, 10);  // rows 1-9, then 12
    queue_bytes({' '});        // picture row 10: band 5, byte 160
    queue_bytes(UP);           // back to 9
    queue_bytes({' '});        // picture row 9: lower half of band 4
    queue_bytes({ESC, 'y'});
    EXPECT_EQ(edit_title(), 1);
    EXPECT_EQ(title_row, 9);
    EXPECT_EQ(title_bytes(), with_inverted({{160, 0x10}, {128, 0x01}}));
}

TEST_F(TitleEditor, TheCursorStopsAtThePictureEdges) {
    queue_bytes(UP);
    queue_bytes(LEFT);
    queue_repeated(RIGHT, 70);
    queue_repeated(DOWN, 30);
    queue_bytes({ESC});
    EXPECT_EQ(edit_title(), 0);
    EXPECT_EQ(title_row, 21);
    EXPECT_EQ(title_column, 63);
    queue_bytes({'q', 'o', ESC});
    EXPECT_EQ(edit_title(), 0);
    EXPECT_EQ(title_row, 20);
    EXPECT_EQ(title_column, 62);
}

TEST_F(TitleEditor, NPutsAllBytesBackAndNoNetChangeAsksNothing) {
    queue_bytes({' ', 'p', ' ', 'a', ' '});
    queue_bytes({ESC, 'N'});
    EXPECT_EQ(edit_title(), 0);
    EXPECT_EQ(title_bytes(), entry);

    // Were a question asked, it would wait for an answer never queued.
    const std::initializer_list<uint8_t> leave_keys[] = {{10}, {13}, {17}, {27}, {0, 0x44}};
    for (const auto& leave : leave_keys) {
        queue_bytes({' ', ' '});
        queue_bytes(leave);
        EXPECT_EQ(edit_title(), 0) << "leave key " << int(*leave.begin());
        EXPECT_EQ(title_bytes(), entry);
    }
}

TEST_F(TitleEditor, CommandLoopKeysDoNothingInside) {
    queue_bytes({0, 0x3B, 0, 0x3C, 0, 0x3E, 'T', 'Y', 'y', '3', '?', '*', 'D', 20, ESC});
    EXPECT_EQ(edit_title(), 0);
    EXPECT_EQ(title_bytes(), entry);
    EXPECT_EQ(title_row, 0);
    EXPECT_EQ(title_column, 0);
}

TEST_F(TitleEditor, TheCursorIsKeptBetweenCalls) {
    queue_repeated(RIGHT, 5);
    queue_repeated(DOWN, 12);
    queue_bytes({ESC});
    EXPECT_EQ(edit_title(), 0);
    queue_bytes({' ', ESC, 'Y'});
    EXPECT_EQ(edit_title(), 1);
    // Editor row 14 is picture row 12: band 6, upper half; column 5 is odd.
    EXPECT_EQ(title_bytes(), with_inverted({{6 * 32 + 2, 0x20}}));
}

TEST_F(TitleEditor, AHeldClickInvertsOncePerPress) {
    // Graphics modes: editor row (y - 64) / 4, column (x - 32) / 4. Editor
    // row 13 (y 116) is picture row 11.
    queue_pointer(1, 32 + 4 * 9 + 3, 64 + 4 * 13 + 2);
    queue_pointer(1, 32 + 4 * 9 + 3, 64 + 4 * 13 + 2);
    queue_pointer(1, 40, 70);  // dragged elsewhere with the button still down
    queue_pointer(0, 40, 70);
    EXPECT_THROW(edit_title(), TestInputExhausted);
    EXPECT_EQ(title_bytes(), with_inverted({{5 * 32 + 4, 0x02}}));
    EXPECT_EQ(title_row, 13);
    EXPECT_EQ(title_column, 9);
}

TEST_F(TitleEditor, ClicksOnTheGapTheFrameOrOutsideDoNothing) {
    title_row = 3;
    title_column = 3;
    for (auto [x, y] :
         {std::pair{100, 104}, {100, 111}, {31, 80}, {288, 80}, {100, 63}, {100, 152}, {5, 190}}) {
        queue_click(x, y);
    }
    queue_click(32, 64);  // the picture's first pixel is inside
    EXPECT_THROW(edit_title(), TestInputExhausted);
    EXPECT_EQ(title_bytes(), with_inverted({{0, 0x10}}));
}

TEST_F(TitleEditor, MonochromeClicksUseTextRows) {
    start(MODE_MDA);
    // Text rows 12 and 13 are the gap; text row 14 is editor row 12.
    queue_click(32, 96);
    queue_click(32, 104);
    queue_click(36, 112);
    queue_click(32, 8);  // above the picture
    EXPECT_THROW(edit_title(), TestInputExhausted);
    EXPECT_EQ(title_bytes(), with_inverted({{160, 0x20}}));
    EXPECT_EQ(title_row, 12);
    EXPECT_EQ(title_column, 1);
    EXPECT_EQ(mda_char(1, 7), 0xC9);  // the frame over text rows 1-24, columns 7-72
}

TEST_F(TitleEditor, TheGapAndThePixelsHaveTheirShades) {
    // Byte 0 is 0xED: (0, 0) paper, (1, 0) ink, (0, 1) ink, (1, 1) paper.
    for (uint32_t i = 0; i < 64000; ++i) vga_memory[uint16_t(i)] = 7;
    title_column = 1;
    queue_bytes({ESC});
    EXPECT_EQ(edit_title(), 0);
    EXPECT_EQ(vga_pixel(30, 62), 0);   // outer frame
    EXPECT_EQ(vga_pixel(31, 63), 15);  // inner frame
    EXPECT_EQ(vga_pixel(32, 64), 15);  // (0, 0) paper: white ...
    EXPECT_EQ(vga_pixel(33, 65), 0);   // ... with one black pixel
    EXPECT_EQ(vga_pixel(36, 64), 12);  // (1, 0) ink under the cursor: bright red
    EXPECT_EQ(vga_pixel(39, 64), 15);  // the white right column of a big pixel
    EXPECT_EQ(vga_pixel(32, 68), 0);   // (0, 1) ink: black
    EXPECT_EQ(vga_pixel(37, 69), 0);   // (1, 1) paper
    EXPECT_EQ(vga_pixel(36, 68), 15);
    for (int y = 104; y <= 111; ++y) EXPECT_EQ(vga_pixel(100, y), 15) << "gap line " << y;
}

}  // namespace
