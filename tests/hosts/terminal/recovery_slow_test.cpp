// The terminal host ended from outside with unsaved changes: every signal
// from outside sent to the editor, a crash, and the terminal closed under
// it, each leave a recovery file beside the snapshot, as private as the
// snapshot, holding the image as it was edited, and the snapshot as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/snapshot_builder.h"
#include "hosts/terminal/tmux_pane.h"
#include "support/editor_run.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> recovered_in(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".recovered-") != std::string::npos)
            found.push_back(entry.path().string());
    return found;
}

// Polls until `done` holds; false after 20 seconds.
template <typename Done>
bool wait_until(Done done) {
    for (int waited = 0; waited <= 20000; waited += 20) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// 0 for the terminal closed under the editor.
constexpr int TERMINAL_CLOSED = 0;

TEST(TerminalRecovery, EndedFromOutsideTheEditsAreKeptBesideTheSnapshot) {
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
    const struct {
        const char* name;
        int ending;  // a signal sent to the editor, or TERMINAL_CLOSED
        bool edit;
    } cases[] = {
        {"hang-up", SIGHUP, true},
        {"terminate", SIGTERM, true},
        {"terminal closed", TERMINAL_CLOSED, true},
        {"hang-up without changes", SIGHUP, false},
        {"interrupt from outside", SIGINT, true},
        {"quit", SIGQUIT, true},
        {"user 1", SIGUSR1, true},
        {"user 2", SIGUSR2, true},
        {"alarm", SIGALRM, true},
        {"cpu limit", SIGXCPU, true},
        {"broken pipe", SIGPIPE, true},
        {"virtual timer", SIGVTALRM, true},
        {"profiling timer", SIGPROF, true},
        {"profiling timer without changes", SIGPROF, false},
        {"crash", SIGSEGV, true},
    };
    SnapshotBuilder original(FixtureEngine::K16);
    SnapshotBuilder edited = original;
    edited.cell(0, 0, 1, 3);  // what "Right 3 Space" paints
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = make_temp_dir();
        ASSERT_FALSE(dir.empty());
        ASSERT_TRUE(original.write(dir + "/game.sna"));
        // A private snapshot: its recovery file must be private too.
        ASSERT_EQ(::chmod((dir + "/game.sna").c_str(), 0600), 0);
        {
            std::ofstream script(dir + "/run.sh");
            script << "cd " << shell_quote(dir) << "\n"
                   << "sh -c 'echo $$ > pid.txt; exec \"$0\" \"$@\"' " << shell_quote(MMEDIT_BINARY)
                   << " --host=terminal game.sna 2> stderr.tmp\n"
                   << "echo $? > status.tmp\n"
                   << "mv stderr.tmp stderr.txt; mv status.tmp status.txt\n"
                   << "exec sleep 600\n";
        }
        auto pane = std::make_unique<TmuxPane>(dir, 80, 25);
        ASSERT_TRUE(pane->start("sh " + shell_quote(dir + "/run.sh")));
        ASSERT_TRUE(pane->wait_for_row(0, "Level  0 row= 0 col= 0")) << pane->capture();
        if (c.edit) {
            pane->send_keys("Right 3 Space");
            ASSERT_TRUE(pane->wait_for_row(0, "Level  0 row= 0 col= 1 tile=03")) << pane->row(0);
        }
        const int pid = std::stoi(read_text(dir + "/pid.txt"));
        ASSERT_GT(pid, 1);
        if (c.ending == TERMINAL_CLOSED)
            pane.reset();  // the tmux server goes, and the terminal with it
        else
            ASSERT_EQ(::kill(pid, c.ending), 0);
        // The editor is gone once its process is.
        ASSERT_TRUE(wait_until([&] { return ::kill(pid, 0) != 0; }));
        if (c.ending != TERMINAL_CLOSED) {
            ASSERT_TRUE(wait_until([&] { return fs::exists(dir + "/status.txt"); }));
            const int status = std::stoi(read_text(dir + "/status.txt"));
            if (c.ending == SIGSEGV)
                EXPECT_NE(status, 0);  // as the crash goes on: a sanitizer's report or the signal
            else
                EXPECT_EQ(status, 128 + c.ending);
            EXPECT_EQ(pane->format("#{alternate_on}"), "0") << "the terminal is put back";
        }
        const std::vector<std::string> recovered = recovered_in(dir);
        EXPECT_EQ(read_file(dir + "/game.sna"), original.bytes()) << "the snapshot is untouched";
        if (!c.edit) {
            EXPECT_TRUE(recovered.empty());
        } else {
            ASSERT_EQ(recovered.size(), 1u);
            EXPECT_EQ(read_file(recovered[0]), edited.bytes());
            struct stat info {};
            ASSERT_EQ(::stat(recovered[0].c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            if (c.ending != TERMINAL_CLOSED) {
                const std::string err = read_text(dir + "/stderr.txt");
                EXPECT_NE(err.find("written to " + fs::path(recovered[0]).filename().string()),
                          std::string::npos)
                    << err;
            }
        }
        pane.reset();
        fs::remove_all(dir);
    }
}

}  // namespace
