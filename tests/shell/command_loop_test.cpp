// The command loop through the headless editor: each key of the map screen
// with what it leaves on the screen (read back from text-screen dumps) or in
// the saved file, the bounds of the cursor, the levels and the cell types,
// quitting with and without changes, and the rows that open the sub-modes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/command_screens.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

std::string dump_as(const std::string& name) {
    return "dump " + name + "\n";
}

// The script's own name for each step's dump: s0.bin, s1.bin, ...
std::string step(int k) {
    return "s" + std::to_string(k) + ".bin";
}

TEST(CommandLoop, StartsAtTheTopLeftAndQuitsAtOnceWithoutChanges) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const EditorRun run = run_script(s, "mda", dump_as("start.bin") + "key ESC\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const TextScreen screen = read_text_screen(s.file("start.bin"));
    ASSERT_TRUE(screen.valid());
    EXPECT_EQ(screen.status(), "Level  0 row= 0 col= 0 tile=00      MM16");
    EXPECT_EQ(screen.highlighted_cells(), (Cells{{0, 0}}));
    EXPECT_EQ(screen.map_cell(20, 20), "MM");
    EXPECT_EQ(screen.map_cell(20, 10), "KK");
    EXPECT_EQ(screen.map_cell(20, 2), "BB");
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// Every key that moves the cursor, one after the other: the status line and
// the one highlighted cell follow, and the map itself is left as it was.
TEST(CommandLoop, EveryCursorKeyMovesByOneCell) {
    const struct {
        const char* key;
        int rows;
        int columns;
    } moves[] = {
        {"DOWN", 1, 0},  {"CTRL+X", 1, 0}, {"A", 1, 0},       {"a", 1, 0},       {"Z", 1, 0},
        {"z", 1, 0},     {"RIGHT", 0, 1},  {"CTRL+D", 0, 1},  {"P", 0, 1},       {"p", 0, 1},
        {"RIGHT", 0, 1}, {"RIGHT", 0, 1},  {"UP", -1, 0},     {"CTRL+E", -1, 0}, {"Q", -1, 0},
        {"q", -1, 0},    {"LEFT", 0, -1},  {"CTRL+S", 0, -1}, {"O", 0, -1},      {"o", 0, -1},
        {"I", 0, -1},
    };
    const Session s = start_session(fixture_16k());
    std::string script = dump_as(step(0));
    int k = 1;
    for (const auto& m : moves) script += "key " + std::string(m.key) + "\n" + dump_as(step(k++));
    script += "key i\n" + dump_as(step(k++)) + "key ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);

    const TextScreen first = read_text_screen(s.file(step(0)));
    int row = 0, column = 0;
    for (size_t i = 0; i <= std::size(moves); ++i) {
        const char* key = i < std::size(moves) ? moves[i].key : "i";
        SCOPED_TRACE(key);
        if (i < std::size(moves)) {
            row += moves[i].rows;
            column += moves[i].columns;
        } else {
            column -= 1;
        }
        const TextScreen screen = read_text_screen(s.file(step(static_cast<int>(i) + 1)));
        ASSERT_TRUE(screen.valid());
        EXPECT_EQ(screen.status(), status_for(0, row, column, 0, false, true));
        EXPECT_EQ(screen.highlighted_cells(), (Cells{{row, column}}));
        for (int r = 1; r <= 24; ++r) EXPECT_EQ(screen.text(r, 0, 64), first.text(r, 0, 64));
    }
}

TEST(CommandLoop, CursorStopsAtTheEdgesOfTheMap) {
    const Session s = start_session(fixture_16k());
    std::string script = "key LEFT UP o q\n" + dump_as("corner.bin");
    script += "key";
    for (int i = 0; i < 35; ++i) script += " RIGHT";
    for (int i = 0; i < 30; ++i) script += " DOWN";
    script +=
        "\n" + dump_as("far.bin") + "key p z RIGHT DOWN\n" + dump_as("still.bin") + "key ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);

    const TextScreen corner = read_text_screen(s.file("corner.bin"));
    EXPECT_EQ(corner.status(), status_for(0, 0, 0, 0, false, true));
    EXPECT_EQ(corner.highlighted_cells(), (Cells{{0, 0}}));
    for (const char* name : {"far.bin", "still.bin"}) {
        SCOPED_TRACE(name);
        const TextScreen screen = read_text_screen(s.file(name));
        EXPECT_EQ(screen.status(), status_for(0, 23, 31, 0, false, true));
        EXPECT_EQ(screen.highlighted_cells(), (Cells{{23, 31}}));
    }
}

// SPACE writes the current cell type at the cursor of the current level and
// nowhere else; after the save ESC quits without a question.
TEST(CommandLoop, SpaceWritesTheCellTypeAtTheCursorOfTheCurrentLevel) {
    SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script = "key 5 DOWN DOWN RIGHT RIGHT RIGHT SPACE\n" + dump_as("drawn.bin") +
                               "key + 7 DOWN SPACE\n" + dump_as("level1.bin") +
                               "key F2 SPACE ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;

    const TextScreen drawn = read_text_screen(s.file("drawn.bin"));
    EXPECT_EQ(drawn.map_cell(2, 3), cell_label(5));
    EXPECT_EQ(drawn.highlighted_cells(), (Cells{{2, 3}}));
    const TextScreen level1 = read_text_screen(s.file("level1.bin"));
    EXPECT_EQ(level1.status(), status_for(1, 3, 3, 7, false, true));
    EXPECT_EQ(level1.map_cell(3, 3), cell_label(7));
    EXPECT_EQ(level1.map_cell(2, 3), cell_label(1));

    image.cell(0, 2, 3, 5).cell(1, 3, 3, 7);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// The digits choose the cell type directly; the panel shows the four types
// before it and the three after it, types outside the ten shown as type 0.
TEST(CommandLoop, DigitsSelectTheCellTypeAndRedrawThePanel) {
    const Session s = start_session(fixture_16k());
    std::string script;
    for (int d : {3, 0, 9, 5, 1, 8, 2, 7, 4, 6}) {
        script += "key " + std::to_string(d) + "\n" + dump_as(step(d));
    }
    script += "key ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);
    for (int d = 0; d <= 9; ++d) {
        SCOPED_TRACE(d);
        const TextScreen screen = read_text_screen(s.file(step(d)));
        EXPECT_EQ(screen.status(), status_for(0, 0, 0, d, false, true));
        for (int k = 0; k < 8; ++k) {
            const int t = d - 4 + k;
            EXPECT_EQ(screen.panel_cell(k), cell_label(t < 0 || t >= 10 ? 0 : t)) << "panel " << k;
        }
    }
}

TEST(CommandLoop, TStepsUpAndYStepsDownWrappingAtTheEnds) {
    const struct {
        bool engine_16k;
        const char* keys;
        int type;
    } steps[] = {
        {true, "T T T T T T T T T", 9},
        {true, "T", 0},
        {true, "Y", 9},
        {true, "y", 8},
        {true, "t", 9},
        {true, "t", 0},
        {false, "Y", 255},
        {false, "T", 0},
        {false, "y", 255},
        {false, "y", 254},
    };
    for (bool engine_16k : {true, false}) {
        SCOPED_TRACE(engine_16k ? "16K" : "48K");
        const Session s = start_session(engine_16k ? fixture_16k() : fixture_48k());
        std::string script;
        int k = 0;
        for (const auto& st : steps) {
            if (st.engine_16k == engine_16k)
                script += "key " + std::string(st.keys) + "\n" + dump_as(step(k++));
        }
        ASSERT_EQ(run_script(s, "mda", script + "key ESC\n").status, 0);
        k = 0;
        for (const auto& st : steps) {
            if (st.engine_16k != engine_16k) continue;
            const TextScreen screen = read_text_screen(s.file(step(k++)));
            EXPECT_EQ(screen.status(), status_for(0, 0, 0, st.type, false, engine_16k));
            EXPECT_EQ(screen.panel_cell(4), cell_label(st.type));
        }
    }
}

// + and Ctrl+N, - and Ctrl+P change the level and redraw its map; they stop
// at level 3 on a 16K image and at level 41 on a 48K one.
TEST(CommandLoop, LevelKeysStopAtTheLevelsTheEngineOffers) {
    {
        const Session s = start_session(fixture_16k());
        const std::vector<std::pair<std::string, int>> steps = {
            {"+", 1}, {"CTRL+N", 2}, {"+", 3}, {"+", 3}, {"CTRL+N", 3},
            {"-", 2}, {"CTRL+P", 1}, {"-", 0}, {"-", 0}, {"CTRL+P", 0}};
        std::string script;
        for (size_t i = 0; i < steps.size(); ++i) {
            script += "key " + steps[i].first + "\n" + dump_as(step(static_cast<int>(i)));
        }
        ASSERT_EQ(run_script(s, "mda", script + "key ESC\n").status, 0);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            const int level = steps[i].second;
            const TextScreen screen = read_text_screen(s.file(step(static_cast<int>(i))));
            EXPECT_EQ(screen.status(), status_for(level, 0, 0, 0, level == 3, true));
            EXPECT_EQ(screen.map_cell(10, 10), cell_label(level));
            EXPECT_EQ(screen.highlighted_cells(), (Cells{{0, 0}}));
        }
    }
    {
        SnapshotBuilder image = fixture_48k();
        image.fill_map(41, 7).cell(40, 10, 10, 4);
        const Session s = start_session(image);
        std::string script = "key";
        for (int i = 0; i < 40; ++i) script += " +";
        script +=
            "\n" + dump_as("forty.bin") + "key + + + + +\n" + dump_as("last.bin") + "key ESC\n";
        ASSERT_EQ(run_script(s, "mda", script).status, 0);
        const TextScreen forty = read_text_screen(s.file("forty.bin"));
        EXPECT_EQ(forty.status(), status_for(40, 0, 0, 0, false, false));
        EXPECT_EQ(forty.map_cell(10, 10), cell_label(4));
        const TextScreen last = read_text_screen(s.file("last.bin"));
        EXPECT_EQ(last.status(), status_for(41, 0, 0, 0, true, false));
        EXPECT_EQ(last.map_cell(10, 10), cell_label(7));
    }
}

// H, B and K store the cursor as the sprite's top-left cell of the current
// level; the map is redrawn, so the sprite leaves its old place.
TEST(CommandLoop, SpriteKeysPlaceTheSpritesAtTheCursor) {
    SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    std::string script = "key +";
    for (int i = 0; i < 5; ++i) script += " DOWN";
    for (int i = 0; i < 6; ++i) script += " RIGHT";
    script += " H\n" + dump_as("morris.bin");
    script += "key DOWN DOWN DOWN DOWN DOWN RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT b\n" +
              dump_as("bell.bin");
    script += "key LEFT LEFT LEFT LEFT DOWN DOWN DOWN DOWN K\n" + dump_as("keeper.bin");
    script += "key h\nkey F2 SPACE ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);

    const TextScreen morris = read_text_screen(s.file("morris.bin"));
    EXPECT_EQ(morris.map_cell(5, 6), cell_label(1));  // the cursor shows the map's cell
    EXPECT_EQ(morris.highlighted_cells(), (Cells{{5, 6}}));
    for (auto [r, c] : Cells{{5, 7}, {6, 6}, {6, 7}}) EXPECT_EQ(morris.map_cell(r, c), "MM");
    EXPECT_EQ(morris.map_cell(20, 20), cell_label(1));  // gone from its old place
    EXPECT_EQ(morris.map_cell(20, 2), "BB");

    const TextScreen bell = read_text_screen(s.file("bell.bin"));
    for (auto [r, c] : Cells{{10, 13}, {11, 12}, {11, 13}}) EXPECT_EQ(bell.map_cell(r, c), "BB");
    EXPECT_EQ(bell.map_cell(20, 2), cell_label(1));
    const TextScreen keeper = read_text_screen(s.file("keeper.bin"));
    for (auto [r, c] : Cells{{14, 9}, {15, 8}, {15, 9}}) EXPECT_EQ(keeper.map_cell(r, c), "KK");

    image.sprite_position(3, 1, 14, 8).sprite_position(1, 1, 10, 12).sprite_position(2, 1, 14, 8);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

TEST(CommandLoop, LMakesTheCurrentLevelTheLastOne) {
    {
        SnapshotBuilder image = fixture_48k();
        const Session s = start_session(image);
        const std::string script = "key + + + + L\n" + dump_as("last.bin") + "key F2 SPACE ESC\n";
        ASSERT_EQ(run_script(s, "mda", script).status, 0);
        EXPECT_EQ(read_text_screen(s.file("last.bin")).status(),
                  "Level  4 row= 0 col= 0 tile=00 LAST MM48");
        image.level_count(5);
        EXPECT_EQ(read_file(s.path), image.bytes());
    }
}

// F1 and ? open the help over the map screen; a key turns to its second
// page, another closes it and the screen is back byte for byte, in every
// display mode.
TEST(CommandLoop, HelpKeysShowTheHelpAndGiveTheScreenBack) {
    for (const char* adapter : {"vga", "cga", "mda"}) {
        for (const char* key : {"F1", "?"}) {
            SCOPED_TRACE(std::string(adapter) + " " + key);
            const Session s = start_session(fixture_16k());
            const std::string script = "key RIGHT DOWN\n" + dump_as("before.bin") + "key " + key +
                                       "\n" + dump_as("help.bin") + "key x\n" +
                                       dump_as("more.bin") + "key x\n" + dump_as("after.bin") +
                                       "key ESC\n";
            ASSERT_EQ(run_script(s, adapter, script).status, 0);
            const std::vector<uint8_t> before = read_file(s.file("before.bin"));
            const std::vector<uint8_t> help = read_file(s.file("help.bin"));
            ASSERT_FALSE(before.empty());
            const std::vector<uint8_t> more = read_file(s.file("more.bin"));
            EXPECT_NE(help, before);
            EXPECT_NE(more, before);
            EXPECT_NE(more, help);
            EXPECT_EQ(read_file(s.file("after.bin")), before);
            if (std::string(adapter) == "mda") {
                const TextScreen screen{help};
                EXPECT_EQ(screen.text(2, 28, 24), "Mighty Morris Editor 0.3");
                EXPECT_EQ(screen.text(6, 23, 34), "T/Y: Next/previous cell type      ");
                EXPECT_EQ(screen.text(21, 23, 9), "ESC= Quit");
                const TextScreen second{more};
                EXPECT_EQ(second.text(5, 28, 24), "Mighty Morris Editor 0.3");
                EXPECT_EQ(second.text(8, 23, 34), "F: Flood fill with the cell type  ");
                EXPECT_EQ(second.text(15, 23, 28), "F5: Play-test in an emulator");
                EXPECT_EQ(second.text(19, 23, 30), "MM, BB, KK; H, B, K place them");
            }
        }
    }
}

TEST(CommandLoop, QuitKeysEndAtOnceWithoutChanges) {
    for (const char* key : {"ESC", "F10", "CTRL+Q"}) {
        SCOPED_TRACE(key);
        const Session s = start_session(fixture_16k());
        // Any question would wait for input the script does not have.
        const EditorRun run = run_script(s, "mda", "key " + std::string(key) + "\n");
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// With a change, quitting asks; N goes back to the map screen as it was, Y
// ends the editor without saving anything.
TEST(CommandLoop, QuitWithChangesAsksAndSavesNothing) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script = "key 2 SPACE\n" + dump_as("edited.bin") + "key ESC\n" +
                               dump_as("asked.bin") + "key x ENTER n\n" + dump_as("back.bin") +
                               "key F10\n" + dump_as("again.bin") + "key N CTRL+Q Y\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;

    const TextScreen asked = read_text_screen(s.file("asked.bin"));
    EXPECT_EQ(asked.text(10, 32, 15), "Quit the editor");
    EXPECT_EQ(asked.text(11, 21, 37), "Changes since last save will be lost.");
    EXPECT_EQ(asked.text(13, 30, 19), "Are you sure (Y/N)?");
    EXPECT_EQ(read_file(s.file("back.bin")), read_file(s.file("edited.bin")));
    EXPECT_EQ(read_file(s.file("again.bin")), read_file(s.file("asked.bin")));
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// Codes the loop has no command for change nothing: not the screen, not the
// image (ESC still quits without a question).
TEST(CommandLoop, KeysWithoutACommandAreIgnored) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script =
        "key RIGHT\n" + dump_as("before.bin") +
        "key HOME END PGUP PGDN INS DEL F3 F9 x G CTRL+A CTRL+F TAB BACKSPACE\n"
        "byte 0xE0 200 0 0x99\n" +
        dump_as("after.bin") + "key ESC\n";
    ASSERT_EQ(run_script(s, "mda", script).status, 0);
    EXPECT_EQ(read_file(s.file("after.bin")), read_file(s.file("before.bin")));
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// The rows that open a sub-mode reach it and come back to the map screen.
TEST(CommandLoop, SubModeKeysOpenTheirModesAndReturnToTheMap) {
    {
        const Session s = start_session(fixture_16k());
        const std::string script = dump_as("map.bin") + "key u\n" + dump_as("asked.bin") +
                                   "key n\n" + dump_as("declined.bin") + "key U y\n" +
                                   dump_as("upgraded.bin") + "key U\n" + dump_as("already.bin") +
                                   "key SPACE ESC y\n";
        ASSERT_EQ(run_script(s, "mda", script).status, 0);
        const TextScreen asked = read_text_screen(s.file("asked.bin"));
        EXPECT_EQ(asked.text(11, 30, 19), "Upgrade to 48k game");
        EXPECT_EQ(read_file(s.file("declined.bin")), read_file(s.file("map.bin")));
        EXPECT_EQ(read_text_screen(s.file("upgraded.bin")).status(),
                  status_for(0, 0, 0, 0, false, false));
        EXPECT_EQ(read_text_screen(s.file("already.bin")).text(12, 34, 11), "Already 48k");
    }
    for (const char* key : {"D", "d", "CTRL+T", "*"}) {
        SCOPED_TRACE(key);
        const Session s = start_session(fixture_16k());
        const std::string script = "key DOWN RIGHT\n" + dump_as("map.bin") + "key " + key + "\n" +
                                   dump_as("mode.bin") + "key ESC\n" + dump_as("back.bin") +
                                   "key ESC\n";
        const EditorRun run = run_script(s, "mda", script);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(read_file(s.file("mode.bin")), read_file(s.file("map.bin")));
        EXPECT_EQ(read_file(s.file("back.bin")), read_file(s.file("map.bin")));
    }
}

}  // namespace

namespace {

// `key` pressed `times` times, as one script line.
std::string pressed(const std::string& key, int times) {
    std::string line = "key";
    for (int i = 0; i < times; ++i) line += " " + key;
    return line + "\n";
}

// The quit question asks only when the game differs from the file: a
// command that changes no byte, or edits that put back what was there,
// leave nothing to lose, and ESC quits at once (status 0; a question would
// wait for an answer the script does not give, and end it with status 3).
TEST(CommandLoop, QuitAsksOnlyWhenTheImageDiffersFromTheFile) {
    const struct {
        const char* name;
        bool engine_48k;
        std::string keys;
        bool asks;
    } cases[] = {
        {"L on the 16K engine", false, "key L\n", false},
        {"L on the last level of a 48K game", true, pressed("+", 41) + "key L\n", false},
        {"SPACE with the cell's own type", false, "key SPACE\n", false},
        {"a click with the cell's own type", false, "click 20 20\n", false},
        {"R over cells of the type", false, "key R RIGHT DOWN R\n", false},
        {"E over cells of the type", false, "key E RIGHT DOWN E\n", false},
        {"V of a block of the same cells", false, "key M RIGHT C DOWN V\n", false},
        {"F with the region's own type", false, "key F\n", false},
        {"H where Morris is", false, cursor_by(20, 20) + "key H\n", false},
        {"an edit and its inverse, without undo", false, "key 3 SPACE 0 SPACE\n", false},
        {"an edit undone", false, "key 3 SPACE CTRL+U\n", false},
        {"an edit", false, "key 3 SPACE\n", true},
        {"L on a 48K level that was not the last", true, "key L\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SnapshotBuilder image = c.engine_48k ? fixture_48k() : fixture_16k();
        const Session s = start_session(image);
        const EditorRun run = run_script(s, "mda", c.keys + "key ESC\n");
        EXPECT_EQ(run.status, c.asks ? 3 : 0) << run.err;
        EXPECT_EQ(read_file(s.path), image.bytes());
    }
}

}  // namespace
