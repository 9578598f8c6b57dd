// Mouse commands of the map screen through the headless editor: a click on
// the map moves the cursor there and paints the current cell type, a held
// button paints every cell it passes, and the panel's arrows step the cell
// type once per press, stopping at the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_screens.h"

namespace {

std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Clicks on and around the map's edges in VGA, where logical coordinates are
// exact: y = 8 is the status line's rule, x = 256 the map's border.
TEST(CommandMouse, ClickOnTheMapMovesTheCursorAndPaints) {
    const struct {
        int x, y;
        bool on_map;
        int row, column;
    } clicks[] = {
        {43, 33, true, 3, 5},    {0, 8, false, 0, 0},     {0, 9, true, 0, 0},
        {100, 15, true, 0, 12},  {100, 16, true, 1, 12},  {255, 199, true, 23, 31},
        {256, 100, false, 0, 0}, {300, 150, false, 0, 0}, {7, 110, true, 12, 0},
    };
    SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    std::string script = "key 7\n";
    for (size_t i = 0; i < std::size(clicks); ++i) {
        script += click(clicks[i].x, clicks[i].y) + "dump c" + std::to_string(i) + ".bin\n";
    }
    ASSERT_EQ(run_script(s, "vga", script + "key F2 SPACE ESC\n").status, 0);

    int row = 0, column = 0;
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(std::to_string(clicks[i].x) + ", " + std::to_string(clicks[i].y));
        if (clicks[i].on_map) {
            row = clicks[i].row;
            column = clicks[i].column;
            image.cell(0, row, column, 7);
        }
        EXPECT_EQ(vga_status(read_file(s.file("c" + std::to_string(i) + ".bin"))),
                  status_for(0, row, column, 7, false, true));
    }
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// On the text screen the pointer moves by whole rows, so map row 0 is at
// y = 8 exactly; it is painted like every other row, and the status line
// above it is not the map.
TEST(CommandMouse, TextScreenClickReachesTheFirstMapRow) {
    SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script = "key 3\n" + click(21, 8) + "dump top.bin\n" + click(60, 7) +
                               "dump status.bin\n" + click(252, 199) + "key F2 SPACE ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);
    const TextScreen top = read_text_screen(s.file("top.bin"));
    EXPECT_EQ(top.status(), status_for(0, 0, 2, 3, false, true));
    EXPECT_EQ(top.map_cell(0, 2), cell_label(3));
    EXPECT_EQ(read_text_screen(s.file("status.bin")).status(), status_for(0, 0, 2, 3, false, true));
    image.cell(0, 0, 2, 3).cell(0, 23, 31, 3);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// Holding the button and moving paints every cell passed over, in a row and
// on a diagonal, and leaves the cursor at the last one.
TEST(CommandMouse, DragPaintsEveryCellItPasses) {
    for (const char* adapter : {"vga", "cga", "mda"}) {
        SCOPED_TRACE(adapter);
        SnapshotBuilder image = fixture_16k();
        const Session s = start_session(image);
        std::string script = "key 2\ndrag 12 60 20 60 28 60 36 60 44 60 52 61 60 62\n";
        script += "key 9\ndrag";
        for (int r = 8; r <= 12; ++r)
            script += " " + std::to_string(8 * r + 3) + " " + std::to_string(8 * r + 12);
        script += "\ndump after.bin\nkey F2 SPACE ESC\n";
        ASSERT_EQ(run_script(s, adapter, script).status, 0);
        for (int c = 1; c <= 7; ++c) image.cell(0, 6, c, 2);
        for (int r = 8; r <= 12; ++r) image.cell(0, r, r, 9);
        // The mouse driver fills in a drag one character cell at a time:
        // on the text screen, where a map cell is two characters wide, each
        // diagonal step passes through the cell below on the way.
        if (std::string(adapter) == "mda")
            for (int r = 8; r < 12; ++r) image.cell(0, r + 1, r, 9);
        EXPECT_EQ(read_file(s.path), image.bytes());
        if (std::string(adapter) == "mda") {
            const TextScreen after = read_text_screen(s.file("after.bin"));
            EXPECT_EQ(after.status(), status_for(0, 12, 12, 9, false, true));
            EXPECT_EQ(after.highlighted_cells(), (std::vector<std::pair<int, int>>{{12, 12}}));
        }
    }
}

// The arrows' click targets, x 280 to 304 with y 24 to 32 (up) or 96 to 104
// (down), checked at and just past their edges from cell type 5.
TEST(CommandMouse, PanelArrowsStepTheCellTypeWithinTheirTargets) {
    const struct {
        int x, y;
        int type;
    } clicks[] = {
        {280, 24, 4}, {304, 32, 4},  {292, 28, 4}, {279, 28, 5},  {305, 28, 5},
        {292, 23, 5}, {292, 33, 5},  {280, 96, 6}, {304, 104, 6}, {292, 100, 6},
        {292, 95, 5}, {292, 105, 5}, {292, 64, 5},
    };
    const Session s = start_session(fixture_16k());
    std::string script;
    for (size_t i = 0; i < std::size(clicks); ++i) {
        script +=
            "key 5\n" + click(clicks[i].x, clicks[i].y) + "dump p" + std::to_string(i) + ".bin\n";
    }
    ASSERT_EQ(run_script(s, "vga", script + "key ESC\n").status, 0);
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(std::to_string(clicks[i].x) + ", " + std::to_string(clicks[i].y));
        EXPECT_EQ(vga_status(read_file(s.file("p" + std::to_string(i) + ".bin"))),
                  status_for(0, 0, 0, clicks[i].type, false, true));
    }
}

// The arrows stop at the first and the last cell type instead of wrapping,
// and a press held over an arrow steps once.
TEST(CommandMouse, PanelArrowsStopAtTheEndsAndActOncePerPress) {
    const struct {
        bool engine_16k;
        const char* keys;
        int x, y;
        int type;
    } cases[] = {
        {true, "0", 292, 28, 0},  {true, "9", 292, 100, 9},   {false, "Y", 292, 100, 255},
        {false, "0", 292, 28, 0}, {false, "9", 292, 100, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.engine_16k ? " 16K" : " 48K"));
        const Session s = start_session(c.engine_16k ? fixture_16k() : fixture_48k());
        const std::string xy = std::to_string(c.x) + " " + std::to_string(c.y);
        const std::string script = "key " + std::string(c.keys) + "\ndrag " + xy + " " + xy + " " +
                                   xy + "\ndump end.bin\nkey ESC\n";
        ASSERT_EQ(run_script(s, "mda", script).status, 0);
        const TextScreen end = read_text_screen(s.file("end.bin"));
        EXPECT_EQ(end.status(), status_for(0, 0, 0, c.type, false, c.engine_16k));
        EXPECT_EQ(end.panel_cell(4), cell_label(c.type));
    }
}

}  // namespace
