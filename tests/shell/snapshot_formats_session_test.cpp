// The editor on the demo game in every format, tapes too, through the real binary: the
// same first screen, the same edit, and revert and undo giving back the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/converted_snapshots.h"
#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "support/editor_run.h"

namespace {

TEST(SnapshotFormatsSession, EveryFormatEditsAndRevertsAlike) {
    const std::string dir = make_temp_dir();
    const std::vector<uint8_t> sna = demo_snapshot().bytes();
    const std::vector<uint8_t> tap =
        game_tap(sna, {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}});
    struct Form {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Form forms[] = {
        {"game.sna", sna},
        {"game.z80", z80_from_sna(sna, 1, true)},
        {"game2.z80", z80_from_sna(sna, 2, true)},
        {"game.szx", szx_from_sna(sna, true)},
        {"game.tap", tap},
        {"game.tzx", tzx_with_extras(tap)},
    };
    std::vector<uint8_t> first_screen, edited_screen, reverted_screen;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::string path = dir + "/" + form.name;
        ASSERT_TRUE(write_file(path, form.bytes));
        // Paint a cell and look; revert and look; save what revert gave.
        const EditorRun run = run_editor(dir, {form.name},
                                         "dump first.bin\n"
                                         "key RIGHT DOWN 4 SPACE\n"
                                         "dump edited.bin\n"
                                         "key F4 Y\n"
                                         "dump reverted.bin\n"
                                         "key F2 ENTER ESC\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const auto first = read_file(dir + "/first.bin");
        const auto edited = read_file(dir + "/edited.bin");
        const auto reverted = read_file(dir + "/reverted.bin");
        EXPECT_NE(edited, first);
        EXPECT_NE(reverted, edited);  // the cursor stays, the painted cell goes
        if (first_screen.empty()) {
            first_screen = first;
            edited_screen = edited;
            reverted_screen = reverted;
        }
        EXPECT_EQ(first, first_screen);
        EXPECT_EQ(edited, edited_screen);
        EXPECT_EQ(reverted, reverted_screen);
        EXPECT_EQ(read_file(path), form.bytes);

        // An edit undone leaves the banks as loaded: the save gives back
        // the file byte for byte, coded blocks and all.
        const EditorRun undone =
            run_editor(dir, {form.name}, "key RIGHT DOWN 4 SPACE CTRL+U\nkey F2 ENTER ESC\n");
        ASSERT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(read_file(path), form.bytes);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
