// The window host ended from outside with an unsaved edit: each signal from
// outside while it sleeps in the window system's event wait, a crash, the X
// server going away and the window destroyed by another client. Each leaves
// a recovery file beside the snapshot, as private as the snapshot, holding
// the edited image; without an edit, none.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "hosts/window/virtual_display.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Asks `done` before looking at the clock, so a condition that already holds costs no sleep.
// `done` is not called again once it has returned true, which matters for conditions that reap a
// process.
template <typename Done>
bool wait_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Only the parent returns from here, with the child's pid or -1 when the fork failed; the child
// either becomes the editor or exits.
pid_t start_editor(const VirtualDisplay& display, const std::string& dir) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // As a shell starts a program in the foreground: every signal's default.
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = ::open((dir + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // 126 marks a failed preparation, apart from the 127 for a failed exec. The change of folder
    // lets the editor find game.sna by its bare name.
    if (::chdir(dir.c_str()) != 0 || in < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(err, 2);
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::setenv("MMEDIT_REPORT_FIRST_FRAME", (dir + "/first-frame").c_str(), 1);
    // The window system's libraries keep blocks until exit.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::vector<std::string> words = {MMEDIT_BINARY, "--host=window", "game.sna"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Directory entries carry the folder in their path, so the results can be opened directly. Their
// order is unspecified, which does not matter to a test that expects one at most.
std::vector<std::string> recovered_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".recovered-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// How the editor is ended: a signal, or one of these.
constexpr int DISPLAY_LOST = -1;
// Negative like DISPLAY_LOST, so that neither can be mistaken for a signal number in the `ending`
// field.
constexpr int WINDOW_DESTROYED = -2;  // by another client: xdotool windowclose

// Each case gets its own server and folder, because an ending may take the server down and a
// recovery file left by one case would spoil the count in the next.
TEST(WindowRecovery, EveryEndFromOutsideKeepsTheEdit) {
    if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    for (const char* tool : {"xdotool", "import"})
        ASSERT_FALSE(find_program(tool).empty()) << tool << " is needed to drive the window";
    SnapshotBuilder original(FixtureEngine::K16);
    original.tile(1, {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF}).cell(0, 0, 0, 1);
    // The copy differs from the original in one cell only; its bytes are what the recovery file
    // must hold.
    SnapshotBuilder edited = original;
    edited.cell(0, 0, 0, 0);  // SPACE paints cell type 0 over it

    // Losing the display or the window is expected to end the editor like a hangup: 128 + SIGHUP,
    // which is 129.
    const struct {
        const char* name;
        int ending;
        bool edit;
        int status;  // 0: any failure status (a crash)
    } cases[] = {
        {"SIGTERM", SIGTERM, true, 128 + SIGTERM},
        {"display lost", DISPLAY_LOST, true, 128 + SIGHUP},
        {"window destroyed", WINDOW_DESTROYED, true, 128 + SIGHUP},
        {"window destroyed without changes", WINDOW_DESTROYED, false, 128 + SIGHUP},
        {"SIGINT from outside", SIGINT, true, 128 + SIGINT},
        {"SIGQUIT", SIGQUIT, true, 128 + SIGQUIT},
        {"SIGUSR1", SIGUSR1, true, 128 + SIGUSR1},
        {"SIGUSR2", SIGUSR2, true, 128 + SIGUSR2},
        {"SIGALRM", SIGALRM, true, 128 + SIGALRM},
        {"SIGXCPU", SIGXCPU, true, 128 + SIGXCPU},
        {"SIGPIPE", SIGPIPE, true, 128 + SIGPIPE},
        {"SIGVTALRM", SIGVTALRM, true, 128 + SIGVTALRM},
        {"SIGPROF", SIGPROF, true, 128 + SIGPROF},
        {"SIGHUP without changes", SIGHUP, false, 128 + SIGHUP},
        {"crash", SIGSEGV, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualDisplay display;
        std::string error;
        ASSERT_TRUE(display.start(800, 600, error)) << error;
        const std::string dir = make_temp_dir();
        ASSERT_TRUE(original.write(dir + "/game.sna"));
        // A mode stricter than the usual 0644 for new files, so that the check at the end shows
        // the recovery file has taken the snapshot's privacy.
        ASSERT_EQ(::chmod((dir + "/game.sna").c_str(), 0600), 0);
        const pid_t pid = start_editor(display, dir);
        ASSERT_GT(pid, 0);
        int status = -1;
        // Reaps the editor and keeps its status. It returns true only once, since a later
        // waitpid() finds no such child, so it must not be asked again after that.
        auto exited = [&] {
            int raw = 0;
            if (::waitpid(pid, &raw, WNOHANG) != pid) return false;
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
            return true;
        };
        // An editor that ends before its first frame also stops this wait; the window search below
        // then fails the test.
        ASSERT_TRUE(wait_until([&] { return fs::exists(dir + "/first-frame") || exited(); }));
        const ToolRun found = display.run(
            "xdotool", {"search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)});
        ASSERT_EQ(found.status, 0);
        // Takes the first id of the output and drops the newline and whatever follows.
        const std::string window = std::to_string(std::strtoul(found.out.c_str(), nullptr, 10));
        // No window manager runs here to hand out the focus, and the key typed below goes to the
        // focused window.
        ASSERT_TRUE(display.xdotool({"windowfocus", "--sync", window}));

        if (c.edit) {
            // The edit is in once the window shows something else.
            RgbImage before, now;
            ASSERT_TRUE(display.capture(std::stoul(window), dir + "/shot.ppm", before));
            ASSERT_TRUE(display.xdotool({"key", "space"}));
            // The editor redraws in its own time, so the window is captured repeatedly; a capture
            // that fails counts as not changed yet.
            ASSERT_TRUE(wait_until([&] {
                return display.capture(std::stoul(window), dir + "/shot.ppm", now) &&
                       now.pixels != before.pixels;
            }));
        }

        if (c.ending == DISPLAY_LOST)
            display.stop();
        else if (c.ending == WINDOW_DESTROYED)
            ASSERT_TRUE(display.xdotool({"windowclose", window}));
        else
            ASSERT_EQ(::kill(pid, c.ending), 0);
        // An editor that hangs is killed and reaped before FAIL() leaves the test, so it does not
        // outlive it.
        if (!wait_until(exited)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            FAIL() << "the editor did not end";
        }
        const std::vector<uint8_t> err = read_file(dir + "/stderr.txt");
        const std::string err_text(err.begin(), err.end());
        // A crash may end in the signal itself or in an exit status chosen by a sanitizer, so only
        // success is ruled out there.
        if (c.status != 0)
            EXPECT_EQ(status, c.status) << err_text;
        else
            EXPECT_NE(status, 0) << err_text;
        const std::vector<std::string> recovered = recovered_in(dir);
        // The unsaved edit may reach the recovery file only; the snapshot itself has to keep its
        // original bytes.
        EXPECT_EQ(read_file(dir + "/game.sna"), original.bytes());
        if (!c.edit) {
            EXPECT_TRUE(recovered.empty()) << err_text;
        } else {
            // An ASSERT rather than an EXPECT, because the lines below use recovered[0].
            ASSERT_EQ(recovered.size(), 1u) << err_text;
            EXPECT_EQ(read_file(recovered[0]), edited.bytes());
            struct stat info {};
            ASSERT_EQ(::stat(recovered[0].c_str(), &info), 0);
            // The mask drops the file type bits that st_mode carries besides the permissions.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
        // A failed ASSERT returns before this line, so the folder then stays for inspection.
        fs::remove_all(dir);
    }
}

}  // namespace
