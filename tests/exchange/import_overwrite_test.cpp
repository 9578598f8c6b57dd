// An import job whose snapshot another program writes between the job's
// read and its write: the job asks on its terminal before it writes over
// that change. Y writes the imported image; N, or no terminal to ask,
// leaves the other program's file and fails. The job reads its input from
// a FIFO, so the other program's write lands after the snapshot's load and
// before the import is saved, as it would by chance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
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

enum class Asker { TERMINAL_YES, TERMINAL_NO, NO_TERMINAL };

struct JobRun {
    int status = -1;
    std::string output;  // what the job wrote on its terminal (or standard error)
};

// Reads what is there within `ms` milliseconds; false when nothing came.
bool read_some(int fd, std::string& into, int ms) {
    pollfd watched{fd, POLLIN, 0};
    if (::poll(&watched, 1, ms) <= 0) return false;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<size_t>(n));
    return true;
}

int wait_status(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

[[noreturn]] void exec_job(const std::string& dir, const std::string& option) {
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    std::string binary = MMEDIT_BINARY;
    std::string job = option;
    std::string snapshot = "game.sna";
    char* argv[] = {binary.data(), job.data(), snapshot.data(), nullptr};
    ::execv(argv[0], argv);
    ::_exit(127);
}

// Runs `option` (--import-text=in.txt, ...) on dir/game.sna; once the job
// has opened its input FIFO, `other` replaces the snapshot, then `input`
// goes into the FIFO, and the question is answered as `asker` says.
JobRun run_import(const std::string& dir, const std::string& option, const std::string& fifo,
                  const std::vector<uint8_t>& input, const SnapshotBuilder& other, Asker asker) {
    JobRun run;
    int master = -1;
    pid_t pid = -1;
    if (asker == Asker::NO_TERMINAL) {
        pid = ::fork();
        if (pid == 0) {
            ::setsid();  // no controlling terminal
            const int err = ::open((dir + "/.stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int none = ::open("/dev/null", O_RDWR);
            ::dup2(none, 0);
            ::dup2(none, 1);
            ::dup2(err, 2);
            exec_job(dir, option);
        }
    } else {
        pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) exec_job(dir, option);
    }
    if (pid < 0) return run;
    // The job has loaded the snapshot once it opens its input.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    EXPECT_GE(writer, 0);
    EXPECT_TRUE(other.write(dir + "/other.sna"));
    EXPECT_EQ(::rename((dir + "/other.sna").c_str(), (dir + "/game.sna").c_str()), 0);
    size_t done = 0;
    while (writer >= 0 && done < input.size()) {
        const ssize_t n = ::write(writer, input.data() + done, input.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(writer);
    if (master >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (run.output.find("(Y/N)? ") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            read_some(master, run.output, 100);
        const char* answer = asker == Asker::TERMINAL_YES ? "y\n" : "n\n";
        EXPECT_EQ(::write(master, answer, 2), 2);
    }
    run.status = wait_status(pid);
    if (master >= 0) {
        while (read_some(master, run.output, 100)) {}
        ::close(master);
    } else {
        const std::vector<uint8_t> err = read_file(dir + "/.stderr");
        run.output.assign(err.begin(), err.end());
    }
    return run;
}

TEST(ImportOverwrite, AJobAsksBeforeWritingOverAChangeMadeSinceItsRead) {
    SnapshotBuilder original(FixtureEngine::K16);
    original.fill_map(0, 1);
    // Each job's input is made from a snapshot that differs by what it imports.
    SnapshotBuilder text_source = original;
    text_source.cell(0, 3, 4, 2).sprite_position(3, 0, 5, 6);
    SnapshotBuilder tiles_source = original;
    tiles_source.tile(2, {0x18, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x18});
    SnapshotBuilder title_source = original;
    title_source.title_pixel(10, 5, true).title_pixel(11, 6, true);
    // The other program's change, apart from what the jobs import.
    SnapshotBuilder other = original;
    other.cell(1, 10, 10, 3);

    const struct {
        const char* job;
        const char* input;
        const SnapshotBuilder* source;
    } jobs[] = {
        {"text", "in.txt", &text_source},
        {"tiles", "in.png", &tiles_source},
        {"title", "in.png", &title_source},
    };
    for (const auto& job : jobs) {
        for (const Asker asker : {Asker::TERMINAL_YES, Asker::TERMINAL_NO, Asker::NO_TERMINAL}) {
            SCOPED_TRACE(std::string(job.job) + (asker == Asker::TERMINAL_YES  ? ", Y"
                                                 : asker == Asker::TERMINAL_NO ? ", N"
                                                                               : ", no terminal"));
            const std::string dir = make_temp_dir();
            ASSERT_TRUE(job.source->write(dir + "/source.sna"));
            const EditorRun exported = run_mmedit(
                dir, {"--export-" + std::string(job.job) + "=" + job.input, "source.sna"});
            ASSERT_EQ(exported.status, 0) << exported.err;
            const std::vector<uint8_t> input = read_file(dir + "/" + job.input);
            ASSERT_TRUE(std::filesystem::remove(dir + "/" + job.input));
            const std::string fifo = dir + "/" + job.input;
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            ASSERT_TRUE(original.write(dir + "/game.sna"));

            const JobRun run = run_import(dir, "--import-" + std::string(job.job) + "=" + job.input,
                                          fifo, input, other, asker);
            if (asker != Asker::NO_TERMINAL) {
                EXPECT_NE(run.output.find(
                              "game.sna changed on disk since it was loaded. Overwrite it (Y/N)? "),
                          std::string::npos)
                    << run.output;
            }
            if (asker == Asker::TERMINAL_YES) {
                EXPECT_EQ(run.status, 0) << run.output;
                EXPECT_EQ(read_file(dir + "/game.sna"), job.source->bytes());
            } else {
                EXPECT_EQ(run.status, 1) << run.output;
                EXPECT_EQ(read_file(dir + "/game.sna"), other.bytes());
                EXPECT_NE(run.output.find("not overwritten"), std::string::npos) << run.output;
            }
            std::filesystem::remove_all(dir);
        }
    }
}

}  // namespace
