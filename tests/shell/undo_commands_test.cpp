// Undo and redo through the headless editor. Each case runs a command
// sequence with undos and redos, saves, and is checked against two oracles
// that know nothing of the history: the file saved by the same editor after
// only the commands that should remain, and the screen a fresh start draws
// from the saved file once brought to the same level, cursor and cell type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/command_screens.h"

namespace {

constexpr const char* SAVE_AND_QUIT = "key F2 SPACE ESC\n";

// A drag over map row 2 from column 3 to column 6, in logical units.
constexpr const char* STROKE = "drag 28 28 36 28 44 28 52 28\n";

struct UndoCase {
    const char* name;
    bool engine_48k;
    const char* adapter;
    std::string keys;     // the session, undos and redos included
    std::string remains;  // the commands whose effect should remain
    std::string fresh;    // keys that bring a fresh start to the same screen
};

std::vector<UndoCase> undo_cases() {
    return {
        {"paint", false, "mda", "key RIGHT 3 SPACE CTRL+U\n", "", "key 3 RIGHT\n"},
        {"paint by Backspace", false, "vga", "key RIGHT 3 SPACE BACKSPACE\n", "", "key 3 RIGHT\n"},
        {"second of two paints", false, "mda", "key 3 SPACE RIGHT 4 SPACE CTRL+U\n",
         "key 3 SPACE\n", "key 4 RIGHT\n"},
        {"undo, redo", false, "mda", "key 3 SPACE RIGHT 4 SPACE CTRL+U CTRL+U CTRL+R\n",
         "key 3 SPACE\n", "key 4\n"},
        {"undo, redo by Ctrl+Y", false, "mda",
         "key 3 SPACE RIGHT 4 SPACE CTRL+U CTRL+U CTRL+Y CTRL+Y\n", "key 3 SPACE RIGHT 4 SPACE\n",
         "key 4 RIGHT\n"},
        // The whole stroke is one step, and the cursor goes to its last cell.
        {"stroke", false, "vga", std::string("key 5\n") + STROKE + "key DOWN CTRL+U\n", "",
         "key 5 DOWN DOWN RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT\n"},
        {"two strokes", false, "vga",
         std::string("key 5\n") + STROKE + "key 6\ndrag 28 44 36 44\nkey CTRL+U\n",
         std::string("key 5\n") + STROKE, "key 6 DOWN DOWN DOWN DOWN RIGHT RIGHT RIGHT RIGHT\n"},
        {"H", false, "mda", "key DOWN RIGHT H CTRL+U\n", "", "key DOWN RIGHT\n"},
        {"B", false, "mda", "key DOWN B RIGHT K CTRL+U\n", "key DOWN B\n", "key DOWN RIGHT\n"},
        {"L", true, "mda", "key + + L CTRL+U\n", "", "key + +\n"},
        // The undone upgrade gives back the 16K engine and its ten cell types.
        {"upgrade", false, "vga", "key U y Y CTRL+U\n", "", "key 9\n"},
        {"upgrade redone", false, "vga", "key 9 U y CTRL+U CTRL+R\n", "key 9 U y\n", "key 9\n"},
        {"displacement", false, "mda", "key D DOWN ENTER CTRL+U\n", "", ""},
        {"tile kept", false, "vga", "key CTRL+T SPACE ESC y CTRL+U\n", "", ""},
        {"title kept", false, "vga", "key * SPACE ESC y CTRL+U\n", "", ""},
        // A tile edit answered N changes nothing: the undo takes the paint.
        {"tile dropped", false, "mda", "key 3 SPACE CTRL+T SPACE ESC n CTRL+U\n", "", "key 3\n"},
        // An unwanted revert taken back; the file itself is not touched.
        {"revert", false, "mda", "key RIGHT 3 SPACE F4 y CTRL+U\n", "key RIGHT 3 SPACE\n",
         "key 3 RIGHT\n"},
        // The undo switches to the level the step changed.
        {"across levels", false, "mda", "key 3 SPACE + + 5 DOWN SPACE - - CTRL+U\n",
         "key 3 SPACE\n", "key 5 + + DOWN\n"},
        {"across levels twice", false, "mda", "key 3 SPACE + + 5 DOWN SPACE - - CTRL+U CTRL+U\n",
         "", "key 5\n"},
        {"empty history", false, "mda", "key RIGHT CTRL+U BACKSPACE CTRL+R\n", "", "key RIGHT\n"},
        // A new edit drops the redo branch: the redo does nothing.
        {"redo after new edit", false, "mda", "key 3 SPACE CTRL+U RIGHT 4 SPACE CTRL+R\n",
         "key RIGHT 4 SPACE\n", "key 4 RIGHT\n"},
    };
}

TEST(UndoCommands, EachCaseLeavesTheImageAndTheScreenOfItsRemainingCommands) {
    for (const UndoCase& c : undo_cases()) {
        SCOPED_TRACE(c.name);
        const SnapshotBuilder image = c.engine_48k ? fixture_48k() : fixture_16k();

        const Session oracle = start_session(image);
        ASSERT_EQ(run_script(oracle, c.adapter, c.remains + SAVE_AND_QUIT).status, 0);
        const std::vector<uint8_t> expected = read_file(oracle.path);

        const Session s = start_session(image);
        const EditorRun run = run_script(s, c.adapter, c.keys + "dump after.bin\n" + SAVE_AND_QUIT);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_file(s.path) == expected, true) << "image";

        // A fresh start on what was saved.
        const EditorRun fresh = run_script(s, c.adapter, c.fresh + "dump fresh.bin\nkey ESC\n");
        ASSERT_EQ(fresh.status, 0) << fresh.err;
        const std::vector<uint8_t> after = read_file(s.file("after.bin"));
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after == read_file(s.file("fresh.bin")), true) << "screen";
    }
}

// `changed` follows the image: quitting asks exactly when the image differs
// from the file as last loaded or saved.
TEST(UndoCommands, QuitAsksOnlyWhenTheImageDiffersFromTheSavedFile) {
    const struct {
        const char* name;
        const char* keys;
        bool asks;
    } cases[] = {
        {"paint undone", "key 3 SPACE CTRL+U\n", false},
        {"paint undone and redone", "key 3 SPACE CTRL+U CTRL+R\n", true},
        {"undo back to the save", "key 3 SPACE F2 SPACE RIGHT 4 SPACE CTRL+U\n", false},
        {"undo past the save", "key 3 SPACE F2 SPACE CTRL+U\n", true},
        {"revert undone", "key 3 SPACE F4 y CTRL+U\n", true},
        {"revert undone and redone", "key 3 SPACE F4 y CTRL+U CTRL+R\n", false},
        {"upgrade undone", "key U y CTRL+U\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Session s = start_session(fixture_16k());
        const EditorRun run =
            run_script(s, "mda", std::string(c.keys) + "key ESC\ntext quit.txt\nkey y\n");
        // Without the question the first ESC quits and the script is left over.
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<uint8_t> text = read_file(s.file("quit.txt"));
        const bool asked =
            std::string(text.begin(), text.end()).find("Quit the editor") != std::string::npos;
        EXPECT_EQ(asked, c.asks);
    }
}

// A save made inside the teleport mode is the saved image from then on: the
// visit goes on past it, and undoing the whole visit leaves an image that
// is neither, so quitting asks.
TEST(UndoCommands, UndoingATeleportVisitThatSavedHalfWayAsksOnQuit) {
    const Session s = start_session(fixture_16k().cell(0, 5, 5, 9));
    const EditorRun run =
        run_script(s, "mda", "key d CTRL+E F2 SPACE CTRL+E d CTRL+U ESC\ntext quit.txt\nkey y\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> text = read_file(s.file("quit.txt"));
    EXPECT_NE(std::string(text.begin(), text.end()).find("Quit the editor"), std::string::npos);
}

}  // namespace
