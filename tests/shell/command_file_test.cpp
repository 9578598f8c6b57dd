// Save and revert: the saved file, the notices, and what `changed` makes of
// the next quit; a save that the file system refuses; a revert answered yes
// and no, a revert that cannot read the file, and a revert to a file that
// holds the other engine kind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/display_mode.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "shell/command_loop.h"
#include "shell/command_screens.h"
#include "support/test_editor.h"

namespace {

ino_t inode_of(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writes beyond `bytes` fail in this process and in the editors it starts,
// as on a full disk: the write returns short instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_limit_);
        rlimit limit = old_limit_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit_);
        ::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_limit_{};
    sighandler_t old_handler_;
};

TEST(CommandFile, SaveWritesTheImageShowsSavedAndClearsChanged) {
    for (const char* key : {"F2", "CTRL+W"}) {
        SCOPED_TRACE(key);
        SnapshotBuilder image = fixture_16k();
        const Session s = start_session(image);
        const std::string script = "key 4 RIGHT SPACE\ndump edited.bin\nkey " + std::string(key) +
                                   "\ndump notice.bin\nkey SPACE\ndump closed.bin\nkey ESC\n";
        const EditorRun run = run_script(s, "mda", script);
        ASSERT_EQ(run.status, 0) << run.err;  // no question after the save
        const TextScreen notice = read_text_screen(s.file("notice.bin"));
        EXPECT_EQ(notice.text(12, 37, 6), "Saved.");
        EXPECT_EQ(read_file(s.file("closed.bin")), read_file(s.file("edited.bin")));
        image.cell(0, 0, 1, 4);
        EXPECT_EQ(read_file(s.path), image.bytes());
    }
}

// The file is written also when nothing changed: it is replaced by a new
// file with the same contents.
TEST(CommandFile, SaveWritesTheFileEvenWithoutChanges) {
    const SnapshotBuilder image = fixture_48k();
    const Session s = start_session(image);
    const ino_t before = inode_of(s.path);
    ASSERT_EQ(run_script(s, "vga", "key F2 x ESC\n").status, 0);
    EXPECT_NE(inode_of(s.path), before);
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// A save the file system cannot complete shows "Failed to save snapshot",
// leaves the old file exactly as it was (and no temporary file beside it),
// and keeps the change, so that quitting still asks.
TEST(CommandFile, FailedSaveKeepsTheOldFileAndTheChange) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    const std::string script =
        "key 6 SPACE\nkey F2\ndump failed.bin\nkey SPACE ESC\ndump asked.bin\nkey n ESC y\n";
    EditorRun run;
    {
        const FileSizeLimit limit(40000);
        run = run_script(s, "mda", script);
    }
    ASSERT_EQ(run.status, 0) << run.err;
    const TextScreen failed = read_text_screen(s.file("failed.bin"));
    EXPECT_EQ(failed.text(12, 28, 23), "Failed to save snapshot");
    EXPECT_EQ(read_text_screen(s.file("asked.bin")).text(10, 32, 15), "Quit the editor");
    EXPECT_EQ(read_file(s.path), image.bytes());
    for (const auto& entry : std::filesystem::directory_iterator(s.dir)) {
        const std::string name = entry.path().filename().string();
        const bool known = name == "game.sna" || name == "script.txt" || name == ".stdout" ||
                           name == ".stderr" || name == "failed.bin" || name == "asked.bin";
        EXPECT_TRUE(known) << name;
    }
}

// Revert asks first; N keeps the edit and the change, Y reads the file back,
// redraws the map with the cursor, the level and the cell type kept, and
// clears the change.
TEST(CommandFile, RevertAnsweredNoKeepsAndYesReadsTheFileBack) {
    for (const char* key : {"F4", "CTRL+Z"}) {
        SCOPED_TRACE(key);
        const SnapshotBuilder image = fixture_16k();
        const Session s = start_session(image);
        const std::string script = "key + 5 DOWN RIGHT SPACE\ndump edited.bin\nkey " +
                                   std::string(key) +
                                   "\ndump asked.bin\nkey ESC n\ndump kept.bin\nkey " + key +
                                   " Y\ndump reverted.bin\nkey ESC\n";
        const EditorRun run = run_script(s, "mda", script);
        ASSERT_EQ(run.status, 0) << run.err;  // ESC after the revert quits at once

        const TextScreen asked = read_text_screen(s.file("asked.bin"));
        EXPECT_EQ(asked.text(9, 29, 22), "Do you want to revert?");
        EXPECT_EQ(asked.text(10, 24, 31), "All changes since the last save");
        EXPECT_EQ(asked.text(11, 33, 13), "will be lost.");
        EXPECT_EQ(asked.text(14, 30, 19), "Are you sure (Y/N)?");
        EXPECT_EQ(read_file(s.file("kept.bin")), read_file(s.file("edited.bin")));

        const TextScreen reverted = read_text_screen(s.file("reverted.bin"));
        EXPECT_EQ(reverted.status(), status_for(1, 1, 1, 5, false, true));
        EXPECT_EQ(reverted.map_cell(1, 1), cell_label(1));
        EXPECT_EQ(reverted.highlighted_cells(), (std::vector<std::pair<int, int>>{{1, 1}}));
        EXPECT_EQ(read_file(s.path), image.bytes());
    }
}

// After an upgrade to the 48K engine the file still holds the 16K engine:
// the revert brings the level and the cell type back into what the 16K
// engine offers, and offers ten cell types again.
TEST(CommandFile, RevertAfterAnUpgradeComesBackToTheSixteenKEngine) {
    const SnapshotBuilder image = fixture_16k();
    const Session s = start_session(image);
    std::string script = "key U y";
    for (int i = 0; i < 10; ++i) script += " +";
    script += " Y\ndump upgraded.bin\nkey F4 y\ndump reverted.bin\nkey +\ndump plus.bin\nkey T\n";
    script += "dump next.bin\nkey ESC\n";
    const EditorRun run = run_script(s, "mda", script);
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(read_text_screen(s.file("upgraded.bin")).status(),
              status_for(10, 0, 0, 255, false, false));
    const TextScreen reverted = read_text_screen(s.file("reverted.bin"));
    EXPECT_EQ(reverted.status(), status_for(3, 0, 0, 9, true, true));
    EXPECT_EQ(reverted.map_cell(10, 10), cell_label(3));
    EXPECT_EQ(reverted.panel_cell(4), cell_label(9));
    EXPECT_EQ(reverted.panel_cell(5), cell_label(0));
    EXPECT_EQ(read_text_screen(s.file("plus.bin")).status(), status_for(3, 0, 0, 9, true, true));
    EXPECT_EQ(read_text_screen(s.file("next.bin")).status(), status_for(3, 0, 0, 0, true, true));
    EXPECT_EQ(read_file(s.path), image.bytes());
}

// The loop run in this process, for what a script cannot arrange: the file
// changing or vanishing behind the editor's back.
class CommandFileInProcess : public ::testing::Test {
protected:
    // Each SetUp builds a fresh editor where the last one was, so that `s` is
    // always the session of the editor in use.
    std::optional<TestEditor> editor{std::in_place};
    EditSession& s = editor->session;

    void SetUp() override {
        editor.emplace();
        ASSERT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
        dir_ = make_temp_dir();
        path_ = dir_ + "/game.sna";
        s.image.set_path(path_.c_str());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // Runs the loop until it returns or wants input that was not queued.
    void run_loop() {
        try {
            run_command_loop(s);
        } catch (const TestInputExhausted&) {}
    }
    TextScreen screen() {
        return TextScreen{
            std::vector<uint8_t>(s.pc.mda_memory.begin(), s.pc.mda_memory.begin() + 4000)};
    }

    std::string dir_;
    std::string path_;
};

TEST_F(CommandFileInProcess, RevertToASixteenKFileFromAFortyEightKImage) {
    const struct { int16_t level, type; } cases[] = {{10, 200}, {4, 10}, {3, 9}, {1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ", " + std::to_string(c.type));
        TearDown();
        SetUp();
        ASSERT_TRUE(fixture_16k().write(path_));
        fixture_48k().poke_into_image(s.image);
        s.state.level = c.level;
        s.state.cell_type = c.type;
        queue_bytes(s, {0, 0x3E, 'y'});  // F4, yes
        run_loop();
        const int16_t want_level = c.level < 3 ? c.level : 3;
        const int16_t want_type = c.type < 9 ? c.type : 9;
        EXPECT_EQ(s.state.level, want_level);
        EXPECT_EQ(s.state.cell_type, want_type);
        EXPECT_EQ(s.state.cell_type_count, 10);
        EXPECT_EQ(s.state.changed, 0);
        const TextScreen shown = screen();
        EXPECT_EQ(shown.status(), status_for(want_level, 0, 0, want_type, want_level == 3, true));
        EXPECT_EQ(shown.map_cell(10, 10), cell_label(want_level));
        EXPECT_EQ(shown.panel_cell(4), cell_label(want_type));
    }
}

TEST_F(CommandFileInProcess, RevertToAFortyEightKFileFromASixteenKImage) {
    SnapshotBuilder file = fixture_48k();
    file.fill_map(3, 8);
    ASSERT_TRUE(file.write(path_));
    fixture_16k().poke_into_image(s.image);
    s.state.level = 3;
    s.state.cell_type = 9;
    queue_bytes(s, {26, 'y', 'T'});
    run_loop();
    EXPECT_EQ(s.state.cell_type_count, 256);
    EXPECT_EQ(s.state.cell_type, 10);  // T no longer wraps at the tenth type
    EXPECT_EQ(s.state.level, 3);
    const TextScreen shown = screen();
    EXPECT_EQ(shown.status(), status_for(3, 0, 0, 10, false, false));
    EXPECT_EQ(shown.map_cell(10, 10), cell_label(8));
}

// A file that cannot be read back shows "Failed to reload"; the image keeps
// its edit, the screen is left as it was, and the change still counts.
TEST_F(CommandFileInProcess, RevertThatCannotReadTheFileKeepsEverything) {
    // No file at the path: the image was loaded from it before it went away.
    const auto begin = [this] {
        editor.emplace();
        ASSERT_EQ(enter_mode_for_test(s, MODE_MDA), 1);
        s.image.set_path(path_.c_str());
        fixture_16k().poke_into_image(s.image);
    };

    begin();
    queue_bytes(s, {'5', ' '});
    run_loop();
    const std::vector<uint8_t> edited = screen().bytes;

    begin();
    queue_bytes(s, {'5', ' ', 26, 'y'});
    run_loop();
    EXPECT_EQ(screen().text(12, 32, 16), "Failed to reload");

    begin();
    queue_bytes(s, {'5', ' ', 26, 'y', 'x'});
    run_loop();
    EXPECT_EQ(screen().bytes, edited);
    EXPECT_EQ(s.state.changed, 1);
    EXPECT_EQ(s.image.peek_byte(level_map_address(s.image, 0)), 5);

    begin();
    queue_bytes(s, {'5', ' ', 26, 'y', 'x', 27});
    run_loop();
    EXPECT_EQ(screen().text(10, 32, 15), "Quit the editor");
}

// A cursor key that closes the "Saved." notice is taken whole: its scan code
// (Up is 0x48, 'H') does not go on to place Morris, and the cursor stays.
TEST(CommandFile, AnArrowThatClosesANoticeDoesNothingElse) {
    const SnapshotBuilder image = fixture_48k();
    const Session s = start_session(image);
    const EditorRun run = run_script(s, "vga", "key 3 DOWN F2 UP ESC\n");
    ASSERT_EQ(run.status, 0) << run.err;  // nothing changed after the save
    EXPECT_EQ(read_file(s.path), image.bytes());
}

}  // namespace

namespace {

// The whole text screen, one line a row.
std::string screen_lines(const TextScreen& s) {
    std::string text;
    for (int row = 0; row < 25; ++row) text += s.text(row, 0, 80) + "\n";
    return text;
}

// Another program writes the file after the load: F2 asks first, in a box.
// Y writes this image over it; N leaves the other program's file as it is
// and keeps the edit unsaved. A file only touched, or written back with the
// same bytes, loses nothing and is saved without a question.
TEST_F(CommandFileInProcess, ASaveAsksBeforeWritingOverAnotherProgramsChange) {
    SnapshotBuilder edited = fixture_16k();
    edited.cell(0, 0, 0, 5);  // what "5 SPACE" paints
    SnapshotBuilder other = fixture_16k();
    other.cell(0, 5, 5, 7);
    const struct {
        const char* name;
        bool rewrite;  // the other program writes other bytes
        char answer;   // 0: no question expected
        bool saved;
    } cases[] = {
        {"changed, Y", true, 'y', true},
        {"changed, N", true, 'n', false},
        {"touched", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto begin = [&] {
            TearDown();
            SetUp();
            ASSERT_TRUE(fixture_16k().write(path_));
            ASSERT_TRUE(s.image.load());
            if (c.rewrite) {
                ASSERT_TRUE(other.write(path_ + ".other"));
                ASSERT_EQ(::rename((path_ + ".other").c_str(), path_.c_str()), 0);
            } else {
                ASSERT_TRUE(fixture_16k().write(path_ + ".same"));
                ASSERT_EQ(::rename((path_ + ".same").c_str(), path_.c_str()), 0);
            }
        };
        begin();
        queue_bytes(s, {'5', ' ', 23});  // paint, then Ctrl+W
        run_loop();
        const std::string asked = screen_lines(screen());
        const bool question = asked.find("game.sna changed on disk") != std::string::npos &&
                              asked.find("since it was loaded.") != std::string::npos &&
                              asked.find("Overwrite it (Y/N)?") != std::string::npos;
        EXPECT_EQ(question, c.answer != 0) << asked;
        EXPECT_EQ(asked.find("Saved.") != std::string::npos, c.answer == 0) << asked;

        begin();
        if (c.answer)
            queue_bytes(s, {'5', ' ', 23, static_cast<uint8_t>(c.answer), ' '});
        else
            queue_bytes(s, {'5', ' ', 23, ' '});
        run_loop();
        EXPECT_EQ(read_file(path_), c.saved ? edited.bytes() : other.bytes());
        EXPECT_EQ(s.state.changed, c.saved ? 0 : 1);
        EXPECT_EQ(s.image.peek_byte(level_map_address(s.image, 0)), 5)
            << "the edit stays in memory";
        if (!c.saved) {
            // Asked again at the next save, Y then writes it.
            queue_bytes(s, {23, 'y', ' '});
            run_loop();
            EXPECT_EQ(read_file(path_), edited.bytes());
        }
    }
}

}  // namespace
