// The terminal host end to end: mmedit --host=terminal in a tmux window,
// driven with keys and raw SGR mouse reports, read back from the screen, the
// saved file, its exit status and the terminal it leaves behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "hosts/terminal/tmux_pane.h"
#include "support/editor_run.h"

namespace {

constexpr const char* DEMO_STATUS = "Level  0 row= 0 col= 0 tile=00      MM16";
// The pane's modes once the editor is gone: alternate screen off, no mouse
// reporting of any kind, cursor shown, wrapping on.
constexpr const char* MODES_FORMAT =
    "alt=#{alternate_on} any=#{mouse_any_flag} button=#{mouse_button_flag} "
    "standard=#{mouse_standard_flag} sgr=#{mouse_sgr_flag} cursor=#{cursor_flag} wrap=#{wrap_flag}";
constexpr const char* RESTORED_MODES = "alt=0 any=0 button=0 standard=0 sgr=0 cursor=1 wrap=1";
constexpr const char* EDITING_MODES = "alt=1 any=1 button=1 standard=0 sgr=1 cursor=0 wrap=0";

// Polls `done` for up to 20 seconds.
template <typename Predicate>
bool wait_until(Predicate done) {
    for (int waited = 0; waited < 20000; waited += 20) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An SGR mouse report for the text cell at 0-based `column`, `row`.
std::string sgr(int code, int column, int row, bool release = false) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + (release ? "m" : "M");
}

// Map cell (row, column) shows on text row row + 1, columns 2 column and 2 column + 1.
int text_row(int map_row) {
    return map_row + 1;
}
int text_column(int map_column) {
    return map_column * 2;
}

class TerminalRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
        dir_ = make_temp_dir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override {
        pane_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Starts mmedit --host=terminal ARGS in a COLUMNS x ROWS window. The
    // shell around it notes the terminal's settings before and after, the
    // editor's process id, its standard error and its exit status, then
    // stays, so that the pane can be looked at afterwards.
    // `setup` runs in the shell just before the editor (a ulimit).
    void launch(int columns, int rows, const std::string& args, const std::string& setup = "") {
        std::ofstream script(dir_ + "/run.sh");
        script << "cd " << shell_quote(dir_) << "\n"
               << "stty -g > stty_before.txt\n"
               << "printf 'marker-before\\n'\n"
               << setup << "\n"
               << "sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' " << shell_quote(MMEDIT_BINARY)
               << " --host=terminal " << args << " 2> stderr.txt\n"
               << "echo $? > status.tmp\n"
               << "stty -g > stty_after.txt\n"
               << "printf 'marker-after\\n'\n"
               << "mv status.tmp status.txt\n"
               << "exec sleep 600\n";
        script.close();
        pane_ = std::make_unique<TmuxPane>(dir_, columns, rows);
        ASSERT_TRUE(pane_->start("sh " + shell_quote(dir_ + "/run.sh")))
            << "the window is not " << columns << " x " << rows;
    }

    // The exit status, once the editor has ended; -1 when it does not.
    int wait_for_status(int timeout_ms = 20000) {
        const std::string path = dir_ + "/status.txt";
        for (int waited = 0; waited <= timeout_ms; waited += 20) {
            if (std::filesystem::exists(path)) return std::stoi(read_text(path));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void expect_terminal_restored() {
        EXPECT_EQ(pane_->format(MODES_FORMAT), RESTORED_MODES);
        EXPECT_EQ(read_text(dir_ + "/stty_after.txt"), read_text(dir_ + "/stty_before.txt"))
            << "terminal settings differ after the run";
        const std::string screen = pane_->capture();
        EXPECT_NE(screen.find("marker-before"), std::string::npos)
            << "the shell's screen is not back:\n"
            << screen;
        EXPECT_NE(screen.find("marker-after"), std::string::npos);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    std::unique_ptr<TmuxPane> pane_;
};

TEST_F(TerminalRunTest, ShowsTheStatusLineAndFollowsTheCursorKeys) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    launch(80, 25, "demo.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    EXPECT_EQ(pane_->format(MODES_FORMAT), EDITING_MODES);

    pane_->send_keys("Right Right Right Down");
    EXPECT_TRUE(pane_->wait_for_row(0, "Level  0 row= 1 col= 3 tile=00")) << pane_->row(0);
    // The same keys in the other forms terminals send: SS3 and CSI with a
    // Shift modifier, then Ctrl+E (cursor up among the editor's own keys).
    pane_->send_bytes("\x1bOB\x1b[1;2B\x05");
    EXPECT_TRUE(pane_->wait_for_row(0, "Level  0 row= 2 col= 3")) << pane_->row(0);
    pane_->send_keys("End");  // a key the editor ignores
    pane_->send_keys("+");
    EXPECT_TRUE(pane_->wait_for_row(0, "Level  1 ")) << pane_->row(0);

    pane_->send_keys("Escape");
    EXPECT_EQ(wait_for_status(), 0);
    expect_terminal_restored();
}

TEST_F(TerminalRunTest, ClickAndDragPaintCellsThatSaveWrites) {
    SnapshotBuilder original(FixtureEngine::K16);
    original.fill_map(0, 1);
    ASSERT_TRUE(original.write(path("map.sna")));
    launch(80, 25, "map.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, "tile=00")) << pane_->capture();

    // A click on map cell (3, 5); a drag along row 10 from column 2 to 4 and
    // down into row 11, one text cell at a time; the second text cell of a
    // map cell paints the same map cell.
    std::string mouse =
        sgr(0, text_column(5), text_row(3)) + sgr(0, text_column(5), text_row(3), true);
    mouse += sgr(0, text_column(2), text_row(10));
    for (int column = text_column(2) + 1; column <= text_column(4); ++column)
        mouse += sgr(32, column, text_row(10));
    mouse += sgr(32, text_column(4), text_row(11)) + sgr(0, text_column(4), text_row(11), true);
    pane_->send_bytes(mouse);

    // Save, close the notice, quit: no question, since the edits were saved.
    pane_->send_keys("F2");
    ASSERT_TRUE(pane_->wait_for_text("Saved.")) << pane_->capture();
    pane_->send_keys("Space");
    pane_->send_keys("Escape");
    EXPECT_EQ(wait_for_status(), 0) << read_text(path("stderr.txt"));

    SnapshotBuilder expected = original;
    expected.cell(0, 3, 5, 0)
        .cell(0, 10, 2, 0)
        .cell(0, 10, 3, 0)
        .cell(0, 10, 4, 0)
        .cell(0, 11, 4, 0);
    EXPECT_EQ(read_file(path("map.sna")), expected.bytes());
    expect_terminal_restored();
}

// A notice reads keys only; a click made while it is up is gone when it
// closes, as on a PC, and does not paint the map afterwards.
TEST_F(TerminalRunTest, ClickWhileANoticeIsUpIsNotKeptForLater) {
    SnapshotBuilder original(FixtureEngine::K16);
    original.fill_map(0, 1);
    ASSERT_TRUE(original.write(path("map.sna")));
    launch(80, 25, "map.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, "tile=00")) << pane_->capture();
    pane_->send_keys("F2");
    ASSERT_TRUE(pane_->wait_for_text("Saved.")) << pane_->capture();
    pane_->send_bytes(sgr(0, text_column(7), text_row(7)) + sgr(32, text_column(8), text_row(7)) +
                      sgr(0, text_column(8), text_row(7), true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pane_->send_keys("Space");
    ASSERT_TRUE(pane_->wait_for_row(0, "tile=00")) << pane_->capture();
    pane_->send_keys("Escape");  // quits at once only when nothing changed
    EXPECT_EQ(wait_for_status(5000), 0) << pane_->capture();
    EXPECT_EQ(read_file(path("map.sna")), original.bytes());
}

// No file named and no mmorris.sna: the chooser lists the folder; a bad
// snapshot says why and the chooser stays; a double click opens a good one.
TEST_F(TerminalRunTest, WithNoSnapshotTheChooserOpensOne) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    ASSERT_TRUE(write_file(path("bad.sna"), {1, 2, 3}));
    std::filesystem::create_directory(path("sub"));
    launch(80, 25, "");
    ASSERT_TRUE(pane_->wait_for_text("Open a snapshot")) << pane_->capture();
    // Rows from text row 4: "..", "sub/", "bad.sna", "demo.sna".
    EXPECT_NE(pane_->row(6).find(" bad.sna "), std::string::npos) << pane_->capture();
    EXPECT_NE(pane_->row(7).find(" demo.sna "), std::string::npos) << pane_->capture();
    pane_->send_keys("Down Down Enter");
    ASSERT_TRUE(pane_->wait_for_text("too short for a snapshot")) << pane_->capture();
    pane_->send_keys("Space");
    ASSERT_TRUE(wait_until([&] {
        return pane_->capture().find("Could not load") == std::string::npos;
    })) << pane_->capture();
    EXPECT_NE(pane_->capture().find("Open a snapshot"), std::string::npos);
    pane_->send_bytes(sgr(0, 10, 7) + sgr(0, 10, 7, true) + sgr(0, 10, 7) + sgr(0, 10, 7, true));
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    pane_->send_keys("Escape");
    EXPECT_EQ(wait_for_status(), 0) << read_text(path("stderr.txt"));
    EXPECT_EQ(read_text(path("stderr.txt")), "");
    expect_terminal_restored();
}

TEST_F(TerminalRunTest, LeavingTheChooserEndsWithStatusZero) {
    launch(80, 25, "");
    ASSERT_TRUE(pane_->wait_for_text("No snapshots or folders here")) << pane_->capture();
    pane_->send_keys("Escape");
    EXPECT_EQ(wait_for_status(), 0);
    EXPECT_EQ(read_text(path("stderr.txt")), "");
    expect_terminal_restored();
}

TEST_F(TerminalRunTest, CtrlCEndsWith255WithoutAQuestionAndRestoresTheTerminal) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    const std::vector<uint8_t> before = read_file(path("demo.sna"));
    launch(80, 25, "demo.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    pane_->send_keys("Right 5 Space");  // an unsaved change
    ASSERT_TRUE(pane_->wait_for_row(0, "tile=05")) << pane_->row(0);
    pane_->send_keys("C-c");
    EXPECT_EQ(wait_for_status(), 255);
    EXPECT_EQ(read_file(path("demo.sna")), before);
    expect_terminal_restored();
}

TEST_F(TerminalRunTest, ResizedTerminalIsDrawnAgain) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    launch(80, 25, "demo.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    const std::string whole = pane_->capture();

    pane_->resize(60, 20);
    EXPECT_TRUE(pane_->wait_for_row(0, "Level  0 row= 0 col= 0 tile=00")) << pane_->capture();
    pane_->resize(100, 30);
    // What the smaller window lost comes back only if it is drawn again.
    bool redrawn = false;
    for (int tries = 0; tries < 500 && !redrawn; ++tries) {
        const std::string screen = pane_->capture();
        redrawn = screen.substr(0, whole.size()) == whole;
        if (!redrawn) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(redrawn) << pane_->capture();

    pane_->send_keys("Escape");
    EXPECT_EQ(wait_for_status(), 0);
}

// A click that waits for the button's release (a panel arrow, a tile pixel)
// sees the release, with and without the idle service, also when a key is
// typed while the button is held; the key then acts after the release.
TEST_F(TerminalRunTest, ClicksThatWaitForTheReleaseSeeItWithAndWithoutIdle) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    for (const char* options : {"--no-idle", ""}) {
        SCOPED_TRACE(*options ? options : "idle");
        std::filesystem::remove(path("status.txt"));
        launch(80, 25, std::string(options) + " demo.sna");
        ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
        // The panel's lower arrow: text column 71, row 12 (logical 284, 96).
        pane_->send_bytes(sgr(0, 71, 12) + sgr(0, 71, 12, true));
        EXPECT_TRUE(pane_->wait_for_row(0, "tile=01")) << pane_->row(0);
        pane_->send_bytes(sgr(0, 71, 12));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pane_->send_bytes("+" + sgr(0, 71, 12, true));
        EXPECT_TRUE(pane_->wait_for_row(0, "Level  1 row= 0 col= 0 tile=02")) << pane_->row(0);

        // A click on a pixel of the tile editor: grid column 0 is text
        // columns 32-33, row 0 is text row 8.
        const std::string map_row_8 = pane_->row(8);
        pane_->send_keys("C-t");
        ASSERT_TRUE(wait_until([&] { return pane_->row(8) != map_row_8; })) << pane_->capture();
        pane_->send_bytes(sgr(0, 32, 8) + sgr(0, 32, 8, true));
        pane_->send_keys("Escape");
        EXPECT_TRUE(pane_->wait_for_text("Save changes to tile")) << pane_->capture();
        pane_->send_keys("n");
        EXPECT_TRUE(wait_until([&] { return pane_->row(8) == map_row_8; })) << pane_->capture();
        pane_->send_keys("Escape");  // quits at once: N gave the tile back
        EXPECT_EQ(wait_for_status(5000), 0) << pane_->capture();
        pane_.reset();
    }
}

// Ctrl+Space and Ctrl+@ send a NUL, which a PC gives as the extended key
// Ctrl+2 (0, then scan code 3): a key the editor ignores, never Ctrl+C.
TEST_F(TerminalRunTest, CtrlSpaceIsAKeyNotABreak) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    launch(80, 25, "demo.sna");
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    pane_->send_keys("Right 5 Space");  // an unsaved change
    ASSERT_TRUE(pane_->wait_for_row(0, "tile=05")) << pane_->row(0);
    pane_->send_keys("C-Space");
    pane_->send_bytes(std::string(1, '\0'));
    pane_->send_keys("Escape");
    EXPECT_TRUE(pane_->wait_for_text("Quit the editor")) << pane_->capture();
    pane_->send_keys("y");
    EXPECT_EQ(wait_for_status(), 0);
    expect_terminal_restored();
}

// Under a file-size limit smaller than the snapshot the save fails with a
// message, leaves no temporary file and the snapshot as it was, and the
// editor goes on: the limit's signal does not end it.
TEST_F(TerminalRunTest, ASaveOverTheFileSizeLimitFailsAndTheEditorGoesOn) {
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    const std::vector<uint8_t> before = read_file(path("demo.sna"));
    launch(80, 25, "demo.sna", "ulimit -f 40");  // 40 KiB, less than the 48 KiB image
    ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
    pane_->send_keys("Right 5 Space F2");
    EXPECT_TRUE(pane_->wait_for_text("Failed to save snapshot")) << pane_->capture();
    pane_->send_keys("Space");
    pane_->send_keys("Escape");
    EXPECT_TRUE(pane_->wait_for_text("Quit the editor")) << pane_->capture();
    pane_->send_keys("y");
    EXPECT_EQ(wait_for_status(), 0) << read_text(path("stderr.txt"));
    EXPECT_EQ(read_file(path("demo.sna")), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().rfind(".mmedit-", 0), std::string::npos)
            << entry.path();
    expect_terminal_restored();
}

struct SignalCase {
    const char* name;
    int signal_number;
    int status;  // as the shell reports it; 0: any failure status
};

TEST_F(TerminalRunTest, SignalsEndTheEditorAndRestoreTheTerminal) {
    const SignalCase cases[] = {
        {"terminate", SIGTERM, 128 + SIGTERM},
        {"hang-up", SIGHUP, 128 + SIGHUP},
        {"crash", SIGSEGV, 0},
        {"cpu limit", SIGXCPU, 128 + SIGXCPU},
        {"user 1", SIGUSR1, 128 + SIGUSR1},
        {"user 2", SIGUSR2, 128 + SIGUSR2},
        {"alarm", SIGALRM, 128 + SIGALRM},
        {"broken pipe", SIGPIPE, 128 + SIGPIPE},
        {"virtual timer", SIGVTALRM, 128 + SIGVTALRM},
        {"profiling timer", SIGPROF, 128 + SIGPROF},
        {"real-time", SIGRTMIN + 3, 0},
    };
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("status.txt"));
        launch(80, 25, "demo.sna");
        ASSERT_TRUE(pane_->wait_for_row(0, DEMO_STATUS)) << pane_->capture();
        const int pid = std::stoi(read_text(path("pid.txt")));
        ASSERT_GT(pid, 1);
        ASSERT_EQ(::kill(pid, c.signal_number), 0);
        const int status = wait_for_status();
        if (c.status)
            EXPECT_EQ(status, c.status);
        else
            EXPECT_GT(status, 0);
        expect_terminal_restored();
        pane_.reset();
    }
}

struct StartFailureCase {
    const char* name;
    int columns, rows;
    const char* args;
    std::string error;  // all of standard error
};

TEST_F(TerminalRunTest, StartUpFailuresLeaveTheTerminalAlone) {
    const std::vector<StartFailureCase> cases = {
        {"vga asked for", 80, 25, "-v", "Could not select a graphics mode\n"},
        {"cga asked for", 80, 25, "-c", "Could not select a graphics mode\n"},
        {"one column short", 79, 25, "",
         "mmedit: the terminal is 79 x 25; the editor needs at least 80 x 25\n"},
        {"one row short, mda asked for", 80, 24, "-m",
         "mmedit: the terminal is 80 x 24; the editor needs at least 80 x 25\n"},
        {"missing file", 80, 25, "absent.sna",
         "Could not load absent.sna\nNo such file or directory\n"},
    };
    ASSERT_TRUE(demo_snapshot().write(path("demo.sna")));
    for (const StartFailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("status.txt"));
        launch(c.columns, c.rows, std::string("demo.sna ") + c.args);
        EXPECT_EQ(wait_for_status(), 1);
        EXPECT_EQ(read_text(path("stderr.txt")), c.error);
        expect_terminal_restored();
        pane_.reset();
    }
}

}  // namespace
