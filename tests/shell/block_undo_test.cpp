// Each block command is one step of the undo history: after a paint and then
// the command, one undo gives back the image with the paint alone and one
// redo the image with both; the screen after each is what a fresh start on
// that image draws. The copied block outlives an undo.
#include <gtest/gtest.h>

#include <string>

#include "shell/command_screens.h"

namespace {

// The cursor of a monochrome screen, read from its status line.
std::pair<int, int> status_cursor(const TextScreen& screen) {
    const std::string status = screen.status();
    return {std::stoi(status.substr(13, 2)), std::stoi(status.substr(20, 2))};
}

// The monochrome screen a fresh start on `image` draws with cell type 4 and
// the cursor at (row, column).
std::vector<uint8_t> fresh_screen(const SnapshotBuilder& image, int row, int column) {
    const Session fresh = start_session(image);
    std::string keys = "key 4\n" + cursor_by(row, column) + "dump fresh.bin\nkey ESC\n";
    const EditorRun run = run_script(fresh, "mda", keys);
    EXPECT_EQ(run.status, 0) << run.err;
    return read_file(fresh.file("fresh.bin"));
}

// Level 0 of type 0 with a wall of type 1 across row 6, columns 0-9.
SnapshotBuilder walled() {
    SnapshotBuilder b = fixture_16k();
    b.fill_map(0, 0);
    for (int c = 0; c < 10; ++c) b.cell(0, 6, c, 1);
    return b;
}

TEST(BlockUndo, EachBlockCommandIsOneStep) {
    const struct {
        const char* name;
        std::string keys;                   // from (2, 2) with cell type 4
        void (*apply)(SnapshotBuilder& b);  // what the command writes
    } cases[] = {
        {"flood fill", "key F\n",
         [](SnapshotBuilder& b) {
             // Every cell of type 0 is joined to (2, 2): the wall leaves a way
             // round it.
             for (int r = 0; r < 24; ++r) {
                 for (int c = 0; c < 32; ++c)
                     if (b.at(static_cast<uint16_t>(b.map_address(0) + r * 32 + c)) == 0)
                         b.cell(0, r, c, 4);
             }
         }},
        {"filled rectangle", "key R\n" + cursor_by(3, 4) + "key R\n",
         [](SnapshotBuilder& b) {
             for (int r = 2; r <= 5; ++r)
                 for (int c = 2; c <= 6; ++c) b.cell(0, r, c, 4);
         }},
        {"outlined rectangle", "key E\n" + cursor_by(5, 3) + "key E\n",
         [](SnapshotBuilder& b) {
             for (int c = 2; c <= 5; ++c) b.cell(0, 2, c, 4).cell(0, 7, c, 4);
             for (int r = 2; r <= 7; ++r) b.cell(0, r, 2, 4).cell(0, r, 5, 4);
         }},
        {"paste", "key M\n" + cursor_by(4, 1) + "key C\n" + cursor_by(6, 9) + "key V\n",
         [](SnapshotBuilder& b) {
             // Rows 2-6, columns 2-3 (the wall's cells in row 6) at (12, 12).
             for (int r = 0; r < 5; ++r)
                 for (int c = 0; c < 2; ++c) b.cell(0, 12 + r, 12 + c, r == 4 ? 1 : 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A paint at (10, 20) with type 5, then the command from (2, 2).
        SnapshotBuilder painted = walled();
        painted.cell(0, 10, 20, 5);
        SnapshotBuilder both = painted;
        c.apply(both);
        const std::string before =
            "key 5\n" + cursor_by(10, 20) + "key SPACE\n" + cursor_by(-8, -18) + "key 4\n" + c.keys;
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(redo ? "undo, redo" : "undo");
            const Session s = start_session(walled());
            const std::string script = before + "key CTRL+U\n" + (redo ? "key CTRL+R\n" : "") +
                                       "dump after.bin\nkey F2 SPACE ESC\n";
            const EditorRun run = run_script(s, "mda", script);
            ASSERT_EQ(run.status, 0) << run.err;
            const SnapshotBuilder& expected = redo ? both : painted;
            EXPECT_EQ(read_file(s.path), expected.bytes());
            const TextScreen after = read_text_screen(s.file("after.bin"));
            ASSERT_TRUE(after.valid());
            const auto [row, column] = status_cursor(after);
            EXPECT_EQ(after.bytes, fresh_screen(expected, row, column));
        }
    }
}

// A block copied, pasted and the paste undone can be pasted again.
TEST(BlockUndo, TheCopiedBlockOutlivesAnUndo) {
    SnapshotBuilder image = walled();
    const Session s = start_session(image);
    const std::string script = cursor_by(6, 0) + "key M\n" + cursor_by(0, 3) + "key C\n" +
                               cursor_by(10, 0) + "key V CTRL+U\n" +
                               // Wherever the undo left the cursor: to (0, 0), then (12, 13).
                               cursor_by(-30, -40) + cursor_by(12, 13) + "key V F2 SPACE ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;
    for (int c = 0; c < 4; ++c) image.cell(0, 12, 13 + c, 1);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

}  // namespace
