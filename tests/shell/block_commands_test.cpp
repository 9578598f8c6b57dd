// The block commands through the headless editor: flood fill, filled and
// outlined rectangles, mark, copy and paste, each checked against the saved
// file (expected maps built cell by cell with the snapshot builder) and the
// screen against what a fresh start on the saved file draws; the marked
// rectangle as the screen shows it in each mode, and ESC with a mark.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/command_screens.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Keys that take the cursor from (0, 0) to (row, column), as a script line.
std::string cursor_to(int row, int column) {
    std::string keys;
    for (int r = 0; r < row; ++r) keys += " DOWN";
    for (int c = 0; c < column; ++c) keys += " RIGHT";
    return keys.empty() ? "" : "key" + keys + "\n";
}

std::string select_type(int type) {
    return "key " + std::to_string(type) + "\n";
}

Cells cells_of(int top, int left, int bottom, int right) {
    Cells cells;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) cells.emplace_back(r, c);
    }
    return cells;
}

// The screen a fresh start on the saved file draws with the cell type
// chosen and the cursor moved to (row, column): what the editor's screen
// after a command must equal.
std::vector<uint8_t> fresh_screen(const Session& s, const std::string& adapter, int type, int row,
                                  int column) {
    Session fresh;
    fresh.dir = make_temp_dir();
    fresh.path = fresh.dir + "/game.sna";
    EXPECT_TRUE(write_file(fresh.path, read_file(s.path)));
    const EditorRun run = run_script(
        fresh, adapter, select_type(type) + cursor_to(row, column) + "dump fresh.bin\nkey ESC\n");
    EXPECT_EQ(run.status, 0) << run.err;
    return read_file(fresh.file("fresh.bin"));
}

// A 16K image with level 0 all of one type and the sprites of every level on
// row 20 (from the command tests' fixture).
SnapshotBuilder level0_filled(uint8_t type) {
    SnapshotBuilder b = fixture_16k();
    b.fill_map(0, type);
    return b;
}

struct FillCase {
    const char* name;
    SnapshotBuilder (*image)();
    int row, column;  // where F is pressed
    int type;         // the current cell type
    Cells filled;     // the cells that must take the type
};

// An enclosed room: a wall of type 1 around rows 3-8, columns 4-12, open
// ground of type 0 inside and outside it.
SnapshotBuilder room() {
    SnapshotBuilder b = level0_filled(0);
    for (int c = 4; c <= 12; ++c) b.cell(0, 3, c, 1).cell(0, 8, c, 1);
    for (int r = 3; r <= 8; ++r) b.cell(0, r, 4, 1).cell(0, r, 12, 1);
    return b;
}

// Type 1 everywhere but a cross of type 0: row 11 and column 15 end to end,
// so the region touches all four edges.
SnapshotBuilder cross() {
    SnapshotBuilder b = level0_filled(1);
    for (int c = 0; c < 32; ++c) b.cell(0, 11, c, 0);
    for (int r = 0; r < 24; ++r) b.cell(0, r, 15, 0);
    return b;
}

// Type 1 everywhere but two cells of type 0 that touch only at a corner.
SnapshotBuilder diagonal() {
    return level0_filled(1).cell(0, 5, 5, 0).cell(0, 6, 6, 0);
}

SnapshotBuilder blank() {
    return level0_filled(0);
}

Cells cross_cells() {
    Cells cells;
    for (int c = 0; c < 32; ++c) cells.emplace_back(11, c);
    for (int r = 0; r < 24; ++r) {
        if (r != 11) cells.emplace_back(r, 15);
    }
    return cells;
}

TEST(BlockCommands, FloodFillTakesTheFourConnectedRegion) {
    const FillCase cases[] = {
        {"enclosed room", room, 5, 7, 2, cells_of(4, 5, 7, 11)},
        {"room wall", room, 3, 4, 7,
         [] {
             Cells wall;
             for (int c = 4; c <= 12; ++c) wall.insert(wall.end(), {{3, c}, {8, c}});
             for (int r = 4; r <= 7; ++r) wall.insert(wall.end(), {{r, 4}, {r, 12}});
             return wall;
         }()},
        {"whole map", blank, 23, 31, 4, cells_of(0, 0, 23, 31)},
        {"touching every edge", cross, 0, 15, 5, cross_cells()},
        {"diagonal neighbour", diagonal, 5, 5, 3, {{5, 5}}},
    };
    const char* adapters[] = {"vga", "cga", "mda"};
    int k = 0;
    for (const FillCase& c : cases) {
        const std::string adapter = adapters[k++ % 3];
        SCOPED_TRACE(std::string(c.name) + " in " + adapter);
        SnapshotBuilder image = c.image();
        const Session s = start_session(image);
        const std::string script = select_type(c.type) + cursor_to(c.row, c.column) +
                                   "key F\ndump filled.bin\nkey F2 SPACE ESC\n";
        const EditorRun run = run_script(s, adapter, script);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const auto& [r, col] : c.filled) image.cell(0, r, col, static_cast<uint8_t>(c.type));
        EXPECT_EQ(read_file(s.path), image.bytes());
        EXPECT_EQ(read_file(s.file("filled.bin")),
                  fresh_screen(s, adapter, c.type, c.row, c.column));
    }
}

// F on a cell of the current type changes nothing and leaves `changed`
// clear, so ESC quits at once.
TEST(BlockCommands, FloodFillWithTheSameTypeDoesNothing) {
    const SnapshotBuilder image = room();
    const Session s = start_session(image);
    const std::string script =
        "key 1\n" + cursor_to(3, 6) + "dump before.bin\nkey F\n" + "dump after.bin\nkey ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(s.file("after.bin")), read_file(s.file("before.bin")));
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// The four orders of giving two corners mark the same rectangle; a second R
// fills it and a second E draws its border. One cell and the whole map are
// rectangles too.
TEST(BlockCommands, RectanglesFromEitherCornerFilledOrOutlined) {
    const struct {
        const char* name;
        char key;
        int mark_row, mark_column, row, column;
    } cases[] = {
        {"fill, top left first", 'R', 4, 6, 9, 13},
        {"fill, bottom right first", 'R', 9, 13, 4, 6},
        {"outline, top right first", 'E', 4, 13, 9, 6},
        {"outline, bottom left first", 'E', 9, 6, 4, 13},
        {"fill, one cell", 'R', 7, 7, 7, 7},
        {"outline, one cell", 'E', 7, 7, 7, 7},
        {"fill, whole map", 'R', 0, 0, 23, 31},
        {"outline, whole map", 'E', 23, 31, 0, 0},
    };
    const char* adapters[] = {"vga", "cga", "mda"};
    int k = 0;
    for (const auto& c : cases) {
        const std::string adapter = adapters[k++ % 3];
        SCOPED_TRACE(std::string(c.name) + " in " + adapter);
        SnapshotBuilder image = blank();
        const Session s = start_session(image);
        const std::string key = std::string("key ") + c.key + "\n";
        const std::string script = select_type(3) + cursor_to(c.mark_row, c.mark_column) + key +
                                   cursor_by(c.row - c.mark_row, c.column - c.mark_column) + key +
                                   "dump drawn.bin\nkey F2 SPACE ESC\n";
        const EditorRun run = run_script(s, adapter, script);
        ASSERT_EQ(run.status, 0) << run.err;

        const int top = std::min(c.mark_row, c.row), bottom = std::max(c.mark_row, c.row);
        const int left = std::min(c.mark_column, c.column);
        const int right = std::max(c.mark_column, c.column);
        for (int r = top; r <= bottom; ++r) {
            for (int col = left; col <= right; ++col) {
                const bool border = r == top || r == bottom || col == left || col == right;
                if (c.key == 'R' || border) image.cell(0, r, col, 3);
            }
        }
        EXPECT_EQ(read_file(s.path), image.bytes());
        EXPECT_EQ(read_file(s.file("drawn.bin")), fresh_screen(s, adapter, 3, c.row, c.column));
    }
}

// While a corner is marked a click on the map moves the cursor without
// painting, and the marked rectangle follows it, grows and shrinks; the
// second R fills up to the clicked cell.
TEST(BlockCommands, ClickWithAMarkMovesTheCursorWithoutPainting) {
    SnapshotBuilder image = blank();
    const Session s = start_session(image);
    // Map cell (row, column) is at logical x 8 column + 3, y 8 row + 12.
    const std::string script = "key 2\n" + cursor_to(2, 3) + "key R\nclick 59 108\n" +
                               "dump grown.bin\nclick 43 44\ndump shrunk.bin\n" +
                               "key R\nkey F2 SPACE ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;

    const TextScreen grown = read_text_screen(s.file("grown.bin"));
    EXPECT_EQ(grown.status(), status_for(0, 12, 7, 2, false, true));
    EXPECT_EQ(grown.highlighted_cells(), cells_of(2, 3, 12, 7));
    for (int r = 2; r <= 12; ++r) EXPECT_EQ(grown.map_cell(r, 7), cell_label(0));
    const TextScreen shrunk = read_text_screen(s.file("shrunk.bin"));
    EXPECT_EQ(shrunk.highlighted_cells(), cells_of(2, 3, 4, 5));
    EXPECT_EQ(shrunk.map_cell(12, 7), cell_label(0));

    for (const auto& [r, c] : cells_of(2, 3, 4, 5)) image.cell(0, r, c, 2);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// The 8 x 8 block of map cell (row, column) in a VGA or CGA dump: 8 bytes a
// line in VGA, 2 in CGA (even lines in the first bank, odd in the second).
std::vector<uint8_t> cell_pixels(const std::vector<uint8_t>& dump, bool vga, int row, int column) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 8; ++i) {
        const int y = 8 * row + 8 + i;
        for (int j = 0; j < (vga ? 8 : 2); ++j) {
            const size_t at =
                vga ? static_cast<size_t>(y * 320 + column * 8 + j)
                    : static_cast<size_t>((y & 1) * 0x2000 + (y / 2) * 80 + column * 2 + j);
            pixels.push_back(dump.at(at));
        }
    }
    return pixels;
}

// In the graphics modes every cell of the marked rectangle looks like the
// cursor cell, every other cell like a plain one; ESC takes the mark away
// and leaves the screen a fresh start draws, and the next ESC quits.
TEST(BlockCommands, MarkedRectangleShowsAsTheCursorInEveryMode) {
    for (const char* adapter : {"vga", "cga", "mda"}) {
        SCOPED_TRACE(adapter);
        const bool vga = std::string(adapter) == "vga";
        const SnapshotBuilder image = blank();
        const Session s = start_session(image);
        const std::string script = "dump start.bin\n" + cursor_to(2, 3) + "key M\n" +
                                   cursor_by(3, 4) + "dump marked.bin\nkey ESC\n" +
                                   "dump cancelled.bin\nkey M\n" + cursor_by(16, -6) +
                                   "dump over.bin\nkey ESC\ndump uncovered.bin\nkey ESC\n";
        const EditorRun run = run_script(s, adapter, script);
        ASSERT_EQ(run.status, 0) << run.err;

        const Cells marked = cells_of(2, 3, 5, 7);
        if (std::string(adapter) == "mda") {
            EXPECT_EQ(read_text_screen(s.file("marked.bin")).highlighted_cells(), marked);
        } else {
            const std::vector<uint8_t> start = read_file(s.file("start.bin"));
            const std::vector<uint8_t> shown = read_file(s.file("marked.bin"));
            const std::vector<uint8_t> highlighted = cell_pixels(start, vga, 0, 0);
            const std::vector<uint8_t> plain = cell_pixels(start, vga, 10, 10);
            ASSERT_NE(highlighted, plain);
            for (int r = 0; r < 20; ++r) {  // the sprites stand on rows 20 and 21
                for (int c = 0; c < 32; ++c) {
                    const bool in = std::find(marked.begin(), marked.end(), std::make_pair(r, c)) !=
                                    marked.end();
                    EXPECT_EQ(cell_pixels(shown, vga, r, c), in ? highlighted : plain)
                        << "cell " << r << ", " << c;
                }
            }
        }
        EXPECT_EQ(read_file(s.file("cancelled.bin")), fresh_screen(s, adapter, 0, 5, 7));
        // A rectangle over the Bell shows the map's cells there, as the
        // cursor does; once the mark is gone the Bell is back.
        if (std::string(adapter) == "mda") {
            const TextScreen over = read_text_screen(s.file("over.bin"));
            EXPECT_EQ(over.highlighted_cells(), cells_of(5, 1, 21, 7));
            EXPECT_EQ(over.map_cell(20, 2), cell_label(0));
        }
        EXPECT_EQ(read_file(s.file("uncovered.bin")), fresh_screen(s, adapter, 0, 21, 1));
        EXPECT_EQ(read_file(s.path), image.bytes());
    }
}

// Any command other than the cursor moves and the block keys drops the mark
// first: after a digit the next R marks a new corner instead of filling.
TEST(BlockCommands, OtherCommandsDropTheMark) {
    SnapshotBuilder image = blank();
    const Session s = start_session(image);
    const std::string script = cursor_to(1, 1) + "key R\n" + cursor_by(2, 2) +
                               "key 6\ndump dropped.bin\nkey R\n" + cursor_by(1, 1) +
                               "key R F2 SPACE ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_text_screen(s.file("dropped.bin")).highlighted_cells(), (Cells{{3, 3}}));
    for (const auto& [r, c] : cells_of(3, 3, 4, 4)) image.cell(0, r, c, 6);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// A 16K image whose level 0 holds a small pattern in rows 2-4, columns 3-6,
// and a different type in each corner of the map.
SnapshotBuilder patterned() {
    SnapshotBuilder b = fixture_16k();
    for (int r = 2; r <= 4; ++r) {
        for (int c = 3; c <= 6; ++c) b.cell(0, r, c, static_cast<uint8_t>((r * 4 + c) % 10));
    }
    for (int r = 20; r <= 23; ++r) {
        for (int c = 28; c <= 31; ++c) b.cell(0, r, c, static_cast<uint8_t>((r + c) % 7 + 2));
    }
    return b;
}

// Copy a block on level 0, paste it on level 3: cell types only (the
// sprites stay where they are), clipped at the right and bottom edges, and a
// block copied from (23, 31) backwards pasted at (0, 0). The copy survives
// level switches and a revert.
TEST(BlockCommands, CopyAndPasteAcrossLevelsClippedAtTheEdges) {
    SnapshotBuilder image = patterned();
    const Session s = start_session(image);
    const std::string script =
        // Rows 2-4, columns 3-6 of level 0, pasted at (10, 12) and (22, 30) on level 3.
        cursor_to(2, 3) + "key M\n" + cursor_by(2, 3) + "key C + + +\n" + cursor_by(6, 6) +
        "key V\ndump pasted.bin\n" + cursor_by(12, 18) + "key V\n" +
        // Rows 20-23, columns 28-31 of level 0, from the bottom right corner,
        // pasted at (0, 0) of level 3 after a save and a revert.
        "key - - -\n" + cursor_by(1, 1) + "key M\n" + cursor_by(-3, -3) +
        "key C + + + F2 SPACE F4 Y\n" + cursor_by(-20, -28) + "key V F2 SPACE ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;

    const SnapshotBuilder original = patterned();
    auto source = [&](int r, int c) { return original.at(original.map_address(0) + r * 32 + c); };
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            image.cell(3, 10 + r, 12 + c, source(2 + r, 3 + c));
            if (22 + r < 24 && 30 + c < 32) image.cell(3, 22 + r, 30 + c, source(2 + r, 3 + c));
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) image.cell(3, r, c, source(20 + r, 28 + c));
    }
    EXPECT_EQ(read_file(s.path), image.bytes());

    const TextScreen pasted = read_text_screen(s.file("pasted.bin"));
    EXPECT_EQ(pasted.status(), status_for(3, 10, 12, 0, true, true));
    EXPECT_EQ(pasted.map_cell(11, 13), cell_label(source(3, 4)));
    EXPECT_EQ(pasted.map_cell(20, 20), "MM");
}

// C without a mark and V with nothing copied change nothing.
TEST(BlockCommands, CopyWithoutAMarkAndPasteOfNothingDoNothing) {
    const SnapshotBuilder image = patterned();
    const Session s = start_session(image);
    const EditorRun run =
        run_script(s, "mda", cursor_to(3, 4) + "key C V\n" + cursor_by(5, 5) + "key V ESC\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// A block copied after an upgrade can hold cell types that the 16K game a
// revert brings back has no tiles for: V then says so and writes nothing.
TEST(BlockCommands, PasteRefusesCellTypesTheEngineLacks) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script = "key U Y Y SPACE M C F4 Y\n" + cursor_to(5, 5) +
                               "key V\ndump notice.bin\nkey x\ndump after.bin\nkey ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;
    const TextScreen notice = read_text_screen(s.file("notice.bin"));
    EXPECT_EQ(notice.text(11, 23, 33), "The copied block holds cell types");
    EXPECT_EQ(read_text_screen(s.file("after.bin")).map_cell(5, 5), cell_label(0));
    EXPECT_EQ(read_file(s.path), image.bytes());
}

}  // namespace
