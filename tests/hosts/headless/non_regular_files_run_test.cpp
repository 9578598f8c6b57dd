// The binary on files that are not regular ones: a snapshot that is a FIFO,
// a device or a directory is refused at once with what it is; a script that
// is a FIFO or standard input waits for its writer, and TERM or HUP end that
// wait (with 128 + the signal) as they end the editor.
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
#include "support/editor_run.h"

namespace {

using namespace std::chrono_literals;

// mmedit in `dir` with `args`, standard input from `input` (-1: /dev/null),
// standard error to dir/.stderr; returns its process id.
pid_t start(const std::string& dir, std::vector<std::string> args, int input = -1) {
    args.insert(args.begin(), MMEDIT_BINARY);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // As a shell starts a program in the foreground: every signal's default.
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::signal(signal_number, SIG_DFL);
    const int err = ::open((dir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = ::open("/dev/null", O_RDWR);
    if (::chdir(dir.c_str()) != 0 || err < 0 || none < 0) ::_exit(126);
    ::dup2(input >= 0 ? input : none, 0);
    ::dup2(none, 1);
    ::dup2(err, 2);
    std::vector<char*> argv;
    for (std::string& word : args) argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// The exit status (128 + a signal's number), or -1 after 20 seconds.
int wait_status(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(5ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string error_text(const std::string& dir) {
    const std::vector<uint8_t> err = read_file(dir + "/.stderr");
    return std::string(err.begin(), err.end());
}

TEST(SpecialFilesRun, ASnapshotThatIsNotARegularFileIsRefusedAtOnce) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(::mkfifo((dir + "/fifo.sna").c_str(), 0600), 0);
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/folder.sna"));
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {
        {"fifo.sna", "a FIFO"},
        {"/dev/zero", "a character device"},
        {"folder.sna", "a directory"},
    };
    for (const auto& c : cases) {
        for (const char* job : {"--host=headless", "--info"}) {
            SCOPED_TRACE(c.path + " " + job);
            const pid_t pid = start(dir, {job, c.path});
            EXPECT_EQ(wait_status(pid), 1);
            EXPECT_EQ(error_text(dir),
                      "Could not load " + c.path + "\nit is " + c.kind + ", not a regular file\n");
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(SpecialFilesRun, AScriptFromAFifoWaitsForItsWriter) {
    const std::string dir = make_temp_dir();
    ASSERT_TRUE(SnapshotBuilder(FixtureEngine::K16).write(dir + "/game.sna"));
    const std::string fifo = dir + "/script.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const pid_t pid =
        start(dir, {"--host=headless", "--adapter=mda", "--script=script.fifo", "game.sna"});
    std::this_thread::sleep_for(200ms);  // the editor waits for a writer
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    const std::string script = "key 3 SPACE F2 SPACE ESC\n";
    ASSERT_EQ(::write(writer, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    ::close(writer);
    EXPECT_EQ(wait_status(pid), 0) << error_text(dir);
    EXPECT_NE(read_file(dir + "/game.sna"), SnapshotBuilder(FixtureEngine::K16).bytes());
    std::filesystem::remove_all(dir);
}

TEST(SpecialFilesRun, TermAndHupEndTheWaitForAScript) {
    const std::string dir = make_temp_dir();
    ASSERT_TRUE(SnapshotBuilder(FixtureEngine::K16).write(dir + "/game.sna"));
    ASSERT_EQ(::mkfifo((dir + "/script.fifo").c_str(), 0600), 0);
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        for (const bool from_stdin : {false, true}) {
            SCOPED_TRACE(std::to_string(signal_number) + (from_stdin ? " -" : " FIFO"));
            // Standard input a pipe whose writer, held here, says nothing.
            int pipe_ends[2] = {-1, -1};
            ASSERT_EQ(::pipe(pipe_ends), 0);
            const pid_t pid = start(
                dir,
                {"--host=headless", from_stdin ? "--script=-" : "--script=script.fifo", "game.sna"},
                pipe_ends[0]);
            ::close(pipe_ends[0]);
            std::this_thread::sleep_for(300ms);
            ASSERT_EQ(::kill(pid, signal_number), 0);
            EXPECT_EQ(wait_status(pid), 128 + signal_number) << error_text(dir);
            ::close(pipe_ends[1]);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
