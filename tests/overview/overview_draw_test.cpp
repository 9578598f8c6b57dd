// The overview's screen in each mode, read back from the framebuffers: a
// thumbnail's cell colours and sprite marks, the dimmed levels past the last
// one played and the bar at the boundary, the frame of the chosen level, the
// marker of the current one and the finding mark.
#include "overview/overview_draw.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/snapshot_builder.h"
#include "overview/overview_layout.h"
#include "pc/font8x8.h"
#include "support/test_editor.h"

namespace {

// A 48K game that plays levels 0-7. Level 5 has a wall cell (type 2) at row
// 3, column 4, a teleport (type 9) at row 0, columns 0-1, and Morris at row 10,
// column 10; level 20, past the count, has a wall cell at the same place.
// Level 3's Bell is off the map, a finding. Tiles 2 and 9 have ink, tile 0
// none.
SnapshotBuilder game() {
    SnapshotBuilder b(FixtureEngine::K48);
    b.level_count(8);
    for (int level = 0; level < 42; ++level) {
        b.sprite_position(3, level, 20, 0).sprite_position(1, level, 20, 10);
        b.sprite_position(2, level, 20, 20);
        if (level < 8) b.cell(level, 23, 31, 1);
    }
    b.cell(5, 3, 4, 2).cell(5, 0, 0, 9).cell(5, 0, 1, 9).sprite_position(3, 5, 10, 10);
    b.cell(20, 3, 4, 2);
    b.word(0x6FD7 + 8 * 3 + 2, 0xFFFF);
    b.tile(1, {0xFF, 0, 0, 0, 0, 0, 0, 0}).tile(2, {0x18, 0, 0, 0, 0, 0, 0, 0});
    b.tile(9, {0x81, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

OverviewView view_of(int chosen, int current) {
    OverviewView view;
    view.chosen = chosen;
    view.current = current;
    view.flagged[3] = true;
    return view;
}

// The editor of the running test, whose framebuffers the probes read; each
// test drops it at its end, before the program's own clean-up.
std::unique_ptr<TestEditor> editor;
struct DropEditor {
    ~DropEditor() { editor.reset(); }
};

uint8_t vga(int x, int y) {
    return editor->pc.vga_memory[static_cast<uint16_t>(y * 320 + x)];
}

uint8_t cga(int x, int y) {
    const uint8_t byte =
        editor->pc.cga_memory[static_cast<uint16_t>((y & 1) * 0x2000 + (y >> 1) * 80 + x / 4)];
    return static_cast<uint8_t>((byte >> (6 - 2 * (x & 3))) & 3);
}

// Whether the glyph of `code` is drawn at (x, y) with ink `ink`, glyph rows 0-6.
bool glyph_at(uint8_t (*pixel)(int, int), int x, int y, uint8_t code, uint8_t ink) {
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 8; ++column) {
            const bool set = font8x8[code * 8 + row] & (0x80 >> column);
            if (set != (pixel(x + column, y + row) == ink)) return false;
        }
    return true;
}

void start(uint8_t mode) {
    editor = make_test_editor();
    ASSERT_NE(enter_mode_for_test(editor->session, mode), 0);
    game().poke_into_image(editor->image);
}

class OverviewDraw : public ::testing::TestWithParam<uint8_t> {};

TEST_P(OverviewDraw, ThumbnailsBoundaryAndHighlights) {
    const uint8_t mode = GetParam();
    start(mode);
    const DropEditor drop;
    const bool is_vga = mode == MODE_VGA;
    uint8_t (*pixel)(int, int) = is_vga ? vga : cga;
    draw_overview(editor->session, view_of(5, 6));

    // Level 5 is at slot (row 0, column 5): x 200, y 8; its thumbnail from (204, 16).
    const SlotCorner five = slot_corner(mode, 5);
    ASSERT_EQ(five.x, 200);
    ASSERT_EQ(five.y, 8);
    const int tx = five.x + 4, ty = five.y + 8;
    EXPECT_EQ(pixel(tx + 4, ty + 3), is_vga ? 10 : 2) << "a wall cell in its ink";
    EXPECT_EQ(pixel(tx + 0, ty + 0), is_vga ? 14 : 3) << "the teleport in its paper";
    EXPECT_EQ(pixel(tx + 1, ty + 0), is_vga ? 14 : 2)
        << "the teleport's CGA paper alternates 3, 2 on an even line";
    EXPECT_EQ(pixel(tx + 5, ty + 3), is_vga ? 15 : 3) << "an empty cell in paper";
    for (int r = 10; r < 12; ++r)
        for (int c = 10; c < 12; ++c) EXPECT_EQ(pixel(tx + c, ty + r), is_vga ? 1 : 2) << "Morris";

    // Level 20 is past the count: dimmed.
    const SlotCorner twenty = slot_corner(mode, 20);
    EXPECT_EQ(pixel(twenty.x + 4 + 4, twenty.y + 8 + 3), is_vga ? 2 : 2);
    if (is_vga) {
        EXPECT_EQ(pixel(twenty.x + 4 + 5, twenty.y + 8 + 3), 7) << "white paper greyed";
    } else {
        EXPECT_EQ(pixel(twenty.x + 4 + 5, twenty.y + 8 + 3), 3);
        EXPECT_EQ(pixel(twenty.x + 4 + 6, twenty.y + 8 + 2), 3);
        EXPECT_EQ(pixel(twenty.x + 4 + 6, twenty.y + 8 + 3), 0) << "every other white pixel";
        EXPECT_EQ(pixel(twenty.x + 4 + 5, twenty.y + 8 + 2), 0);
    }

    // The bar after level 7, the last one played, and after no other.
    const uint8_t bar = is_vga ? 13 : 3, background = is_vga ? 1 : 0;
    const SlotCorner seven = slot_corner(mode, 7), six = slot_corner(mode, 6);
    for (int y = seven.y; y < seven.y + 32; y += 7) {
        EXPECT_EQ(pixel(seven.x + 38, y), bar);
        EXPECT_EQ(pixel(seven.x + 39, y), bar);
        EXPECT_EQ(pixel(six.x + 38, y), background);
    }

    // The chosen level framed, its label on the cursor colour; others not.
    const uint8_t cursor = is_vga ? 14 : 2;
    EXPECT_EQ(pixel(tx - 2, ty + 12), cursor);
    EXPECT_EQ(pixel(tx + 33, ty + 12), cursor);
    EXPECT_EQ(pixel(tx - 1, ty - 1), cursor);
    EXPECT_EQ(pixel(five.x + 36, five.y + 3), cursor) << "the label's last blank";
    EXPECT_EQ(pixel(six.x + 2, six.y + 8 + 12), background);
    EXPECT_EQ(pixel(six.x + 36, six.y + 3), background);

    // The current level's triangle, and the finding mark of level 3.
    EXPECT_TRUE(glyph_at(pixel, six.x, six.y, 0x10, is_vga ? 15 : 3));
    const SlotCorner three = slot_corner(mode, 3);
    EXPECT_TRUE(glyph_at(pixel, three.x + 24, three.y, '!', is_vga ? 12 : 2));
    EXPECT_TRUE(glyph_at(pixel, three.x + 16, three.y, '3', is_vga ? 15 : 3));
    EXPECT_TRUE(glyph_at(pixel, twenty.x + 8, twenty.y, '2', is_vga ? 7 : 1)) << "dimmed label";

    // All 42 fit: level 41 is at row 5, column 1.
    const SlotCorner last = slot_corner(mode, 41);
    EXPECT_EQ(last.x, 40);
    EXPECT_EQ(last.y, 8 + 5 * 32);
    EXPECT_TRUE(glyph_at(pixel, last.x + 8, last.y, '4', is_vga ? 7 : 1));
}

uint8_t text_char(int row, int column) {
    return editor->pc.mda_memory[static_cast<uint16_t>(row * 160 + column * 2)];
}
uint8_t text_attribute(int row, int column) {
    return editor->pc.mda_memory[static_cast<uint16_t>(row * 160 + column * 2 + 1)];
}
std::string text(int row, int column, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(text_char(row, column + i));
    return s;
}

TEST(OverviewText, PagesOfTwelveWithShadesAndMarks) {
    start(MODE_MDA);
    const DropEditor drop;
    draw_overview(editor->session, view_of(5, 6));
    // Level 5: slot row 1, column 1 (text column 20, row 8); label over the
    // thumbnail at column 22.
    EXPECT_EQ(text(8, 22, 16), " Level 5        ");
    EXPECT_EQ(text_attribute(8, 22), 0x70) << "the chosen level's label reversed";
    EXPECT_EQ(text(8, 42, 16), "\x10Level 6        ") << "the current level marked";
    EXPECT_EQ(text(8, 62, 16), " Level 7 last   ");
    EXPECT_EQ(text(1, 62, 16), " Level 3       !") << "its Bell is off the map";
    // Thumbnail row 0 of level 5: the teleport alone in cells (0-3, 0-1),
    // two cells of eight: a light shade; the block of columns 4-5 holds the
    // wall at (3, 4): one of eight; Morris at (10, 10) is in thumbnail row
    // 2, column 5.
    EXPECT_EQ(text_char(9, 22), 0xB0);
    EXPECT_EQ(text_char(9, 24), 0xB0);
    EXPECT_EQ(text_char(9, 23), ' ');
    EXPECT_EQ(text_char(11, 27), 'M');
    EXPECT_EQ(text_char(14, 27), 'B') << "the Bell at row 20, column 10";
    EXPECT_EQ(text_char(14, 32), 'K') << "the Keeper at row 20, column 20";
    EXPECT_EQ(text_char(14, 37), 0xB0) << "the cell at row 23, column 31";
    // The frame round the chosen thumbnail, and the boundary after level 7.
    for (int row = 9; row <= 14; ++row) {
        EXPECT_EQ(text_char(row, 21), 0xB3);
        EXPECT_EQ(text_char(row, 38), 0xB3);
        EXPECT_EQ(text_char(row, 41), ' ');
    }
    for (int row = 8; row <= 14; ++row) EXPECT_EQ(text_char(row, 79), 0xBA);
    EXPECT_EQ(text(23, 0, 20), "Enter or click: open");
    EXPECT_EQ(text(24, 68, 12), "PgUp/PgDn 1/");

    // Level 13 is on the second page, which begins with level 12.
    draw_overview(editor->session, view_of(13, 6));
    EXPECT_EQ(text(1, 2, 16), " 12 unplayed    ");
    EXPECT_EQ(text(1, 22, 16), " 13 unplayed    ");
    EXPECT_EQ(text_attribute(1, 22), 0x70);
    EXPECT_EQ(text(24, 68, 12), "PgUp/PgDn 2/");
}

INSTANTIATE_TEST_SUITE_P(Modes, OverviewDraw, ::testing::Values(MODE_VGA, MODE_CGA),
                         [](const auto& info) {
                             return std::string(info.param == MODE_VGA ? "VGA" : "CGA");
                         });

TEST(OverviewStatus, SaysTheLevelTheCountAndAPendingOperation) {
    const auto image = std::make_unique<SnapshotImage>();
    game().poke_into_image(*image);
    OverviewView view = view_of(5, 6);
    EXPECT_EQ(overview_status_text(*image, view, 40), "Level 5 of 42, plays 8  F1:keys         ");
    view.pending = PendingOperation::MOVE;
    view.source = 2;
    EXPECT_EQ(overview_status_text(*image, view, 40), "Move level 2 to 5? Enter; ESC: no       ");
}

}  // namespace
