// The title screen editor: which bit each picture pixel is, the two-row gap,
// the bits it never touches, the cursor, clicks, and what leaving keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"
#include "titleedit/title_editor.h"

namespace {

constexpr uint16_t TITLE = 28303;  // 0x6E8F

const std::initializer_list<uint8_t> DOWN = {0, 0x50};
const std::initializer_list<uint8_t> UP = {0, 0x48};
const std::initializer_list<uint8_t> LEFT = {0, 0x4B};
const std::initializer_list<uint8_t> RIGHT = {0, 0x4D};
constexpr uint8_t ESC = 27;

std::vector<uint8_t> title_bytes(EditSession& s) {
    std::vector<uint8_t> bytes(320);
    for (int i = 0; i < 320; ++i) bytes[i] = s.image.peek_byte(uint16_t(TITLE + i));
    return bytes;
}

void queue_repeated(EditSession& s, std::initializer_list<uint8_t> key, int times) {
    for (int i = 0; i < times; ++i) queue_bytes(s, key);
}

uint8_t mda_char(EditSession& s, int row, int column) {
    return s.pc.mda_memory[uint16_t((row * 80 + column) * 2)];
}

uint8_t vga_pixel(EditSession& s, int x, int y) {
    return s.pc.vga_memory[uint16_t(320 * y + x)];
}

class TitleEditor : public ::testing::Test {
protected:
    std::optional<TestEditor> editor{std::in_place};
    EditSession& s = editor->session;

    void SetUp() override { start(MODE_VGA); }

    // Every title byte has the four bits the editor must never touch set,
    // and a pattern in the rest.
    // A fresh editor, built where the last one was, so that `s` is always
    // the session of the editor in use.
    void start(uint8_t mode) {
        editor.emplace();
        ASSERT_TRUE(enter_mode_for_test(s, mode));
        SnapshotBuilder builder(FixtureEngine::K16);
        for (int i = 0; i < 320; ++i)
            builder.byte(uint16_t(TITLE + i), uint8_t(0xCC | (i % 3 == 0 ? 0x21 : 0)));
        builder.poke_into_image(s.image);
        entry = title_bytes(s);
        s.title.row = 0;
        s.title.column = 0;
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
        EXPECT_EQ(title_pixel(s, c.column, c.picture_row) != 0, (entry[c.index] & c.mask) != 0);
        toggle_title_pixel(s, c.column, c.picture_row);
        EXPECT_EQ(title_bytes(s), with_inverted({{c.index, c.mask}}))
            << "pixel " << c.column << ", " << c.picture_row;
        EXPECT_EQ(title_pixel(s, c.column, c.picture_row) != 0, (entry[c.index] & c.mask) == 0);
    }
}

TEST_F(TitleEditor, SpaceInvertsUnderTheCursorAndYKeepsIt) {
    queue_bytes(s, {' '});
    queue_bytes(s, RIGHT);
    queue_bytes(s, DOWN);
    queue_bytes(s, {' '});
    queue_bytes(s, {ESC, 'Y'});
    EXPECT_EQ(edit_title(s), 1);
    EXPECT_EQ(title_bytes(s), with_inverted({{0, 0x10}, {0, 0x02}}));
}

TEST_F(TitleEditor, TheCursorSkipsTheGapRows) {
    queue_repeated(s, DOWN, 10);  // rows 1-9, then 12
    queue_bytes(s, {' '});        // picture row 10: band 5, byte 160
    queue_bytes(s, UP);           // back to 9
    queue_bytes(s, {' '});        // picture row 9: lower half of band 4
    queue_bytes(s, {ESC, 'y'});
    EXPECT_EQ(edit_title(s), 1);
    EXPECT_EQ(s.title.row, 9);
    EXPECT_EQ(title_bytes(s), with_inverted({{160, 0x10}, {128, 0x01}}));
}

TEST_F(TitleEditor, TheCursorStopsAtThePictureEdges) {
    queue_bytes(s, UP);
    queue_bytes(s, LEFT);
    queue_repeated(s, RIGHT, 70);
    queue_repeated(s, DOWN, 30);
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_title(s), 0);
    EXPECT_EQ(s.title.row, 21);
    EXPECT_EQ(s.title.column, 63);
    queue_bytes(s, {'q', 'o', ESC});
    EXPECT_EQ(edit_title(s), 0);
    EXPECT_EQ(s.title.row, 20);
    EXPECT_EQ(s.title.column, 62);
}

TEST_F(TitleEditor, NPutsAllBytesBackAndNoNetChangeAsksNothing) {
    queue_bytes(s, {' ', 'p', ' ', 'a', ' '});
    queue_bytes(s, {ESC, 'N'});
    EXPECT_EQ(edit_title(s), 0);
    EXPECT_EQ(title_bytes(s), entry);

    // Were a question asked, it would wait for an answer never queued.
    const std::initializer_list<uint8_t> leave_keys[] = {{10}, {13}, {17}, {27}, {0, 0x44}};
    for (const auto& leave : leave_keys) {
        queue_bytes(s, {' ', ' '});
        queue_bytes(s, leave);
        EXPECT_EQ(edit_title(s), 0) << "leave key " << int(*leave.begin());
        EXPECT_EQ(title_bytes(s), entry);
    }
}

TEST_F(TitleEditor, CommandLoopKeysDoNothingInside) {
    queue_bytes(s, {0, 0x3B, 0, 0x3C, 0, 0x3E, 'T', 'Y', 'y', '3', '?', '*', 'D', 20, ESC});
    EXPECT_EQ(edit_title(s), 0);
    EXPECT_EQ(title_bytes(s), entry);
    EXPECT_EQ(s.title.row, 0);
    EXPECT_EQ(s.title.column, 0);
}

TEST_F(TitleEditor, TheCursorIsKeptBetweenCalls) {
    queue_repeated(s, RIGHT, 5);
    queue_repeated(s, DOWN, 12);
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_title(s), 0);
    queue_bytes(s, {' ', ESC, 'Y'});
    EXPECT_EQ(edit_title(s), 1);
    // Editor row 14 is picture row 12: band 6, upper half; column 5 is odd.
    EXPECT_EQ(title_bytes(s), with_inverted({{6 * 32 + 2, 0x20}}));
}

TEST_F(TitleEditor, AHeldClickInvertsOncePerPress) {
    // Graphics modes: editor row (y - 64) / 4, column (x - 32) / 4. Editor
    // row 13 (y 116) is picture row 11.
    queue_pointer(s, 1, 32 + 4 * 9 + 3, 64 + 4 * 13 + 2);
    queue_pointer(s, 1, 32 + 4 * 9 + 3, 64 + 4 * 13 + 2);
    queue_pointer(s, 1, 40, 70);  // dragged elsewhere with the button still down
    queue_pointer(s, 0, 40, 70);
    EXPECT_THROW(edit_title(s), TestInputExhausted);
    EXPECT_EQ(title_bytes(s), with_inverted({{5 * 32 + 4, 0x02}}));
    EXPECT_EQ(s.title.row, 13);
    EXPECT_EQ(s.title.column, 9);
}

TEST_F(TitleEditor, ClicksOnTheGapTheFrameOrOutsideDoNothing) {
    s.title.row = 3;
    s.title.column = 3;
    for (auto [x, y] :
         {std::pair{100, 104}, {100, 111}, {31, 80}, {288, 80}, {100, 63}, {100, 152}, {5, 190}}) {
        queue_click(s, x, y);
    }
    queue_click(s, 32, 64);  // the picture's first pixel is inside
    EXPECT_THROW(edit_title(s), TestInputExhausted);
    EXPECT_EQ(title_bytes(s), with_inverted({{0, 0x10}}));
}

TEST_F(TitleEditor, MonochromeClicksUseTextRows) {
    start(MODE_MDA);
    // Text rows 12 and 13 are the gap; text row 14 is editor row 12.
    queue_click(s, 32, 96);
    queue_click(s, 32, 104);
    queue_click(s, 36, 112);
    queue_click(s, 32, 8);  // above the picture
    EXPECT_THROW(edit_title(s), TestInputExhausted);
    EXPECT_EQ(title_bytes(s), with_inverted({{160, 0x20}}));
    EXPECT_EQ(s.title.row, 12);
    EXPECT_EQ(s.title.column, 1);
    EXPECT_EQ(mda_char(s, 1, 7), 0xC9);  // the frame over text rows 1-24, columns 7-72
}

TEST_F(TitleEditor, TheGapAndThePixelsHaveTheirShades) {
    // Byte 0 is 0xED: (0, 0) paper, (1, 0) ink, (0, 1) ink, (1, 1) paper.
    for (uint32_t i = 0; i < 64000; ++i) s.pc.vga_memory[uint16_t(i)] = 7;
    s.title.column = 1;
    queue_bytes(s, {ESC});
    EXPECT_EQ(edit_title(s), 0);
    EXPECT_EQ(vga_pixel(s, 30, 62), 0);   // outer frame
    EXPECT_EQ(vga_pixel(s, 31, 63), 15);  // inner frame
    EXPECT_EQ(vga_pixel(s, 32, 64), 15);  // (0, 0) paper: white ...
    EXPECT_EQ(vga_pixel(s, 33, 65), 0);   // ... with one black pixel
    EXPECT_EQ(vga_pixel(s, 36, 64), 12);  // (1, 0) ink under the cursor: bright red
    EXPECT_EQ(vga_pixel(s, 39, 64), 15);  // the white right column of a big pixel
    EXPECT_EQ(vga_pixel(s, 32, 68), 0);   // (0, 1) ink: black
    EXPECT_EQ(vga_pixel(s, 37, 69), 0);   // (1, 1) paper
    EXPECT_EQ(vga_pixel(s, 36, 68), 15);
    for (int y = 104; y <= 111; ++y) EXPECT_EQ(vga_pixel(s, 100, y), 15) << "gap line " << y;
}

}  // namespace
