/*
 * Starts the editor binary as a child process and hands a test its exit status, standard output
 * and standard error. A scripted run writes the script into the working directory, puts the
 * headless options before the caller's arguments and goes on through the plain run. That run
 * redirects the child's streams to files in the same directory, polls until the child ends or the
 * deadline passes, then reads the files back and passes the error text to the unhandled-call scan.
 * Separate helpers move whole files to and from byte vectors and run shell commands.
 */
#include "support/editor_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "pc/unhandled_calls.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void take_unhandled_calls_of_child(const std::string& err) {
    // The sizeof counts the terminating NUL, so one less lands just past the prefix, where the hex
    // digits start.
    const size_t mark = sizeof UNHANDLED_CALL_LINE_START - 1;
    for (size_t at = err.find(UNHANDLED_CALL_LINE_START); at != std::string::npos;
         at = err.find(UNHANDLED_CALL_LINE_START, at + 1)) {
        unsigned interrupt = 0, function = 0;
        // Both numbers must parse for a call to be recorded: "10h function 1130h" gives 0x10 and
        // 0x1130.
        if (std::sscanf(err.c_str() + at + mark, "%2Xh function %4Xh", &interrupt, &function) == 2)
            record_unhandled_call(static_cast<uint8_t>(interrupt), static_cast<uint16_t>(function));
    }
}

std::string make_temp_dir() {
    // A writable array, because mkdtemp replaces the X characters in place; a failure comes back
    // as an empty string.
    char name[] = "/tmp/mmedit-test-XXXXXX";
    const char* made = ::mkdtemp(name);
    return made ? std::string(made) : std::string();
}

// A file that can't be opened gives an empty vector, just as an empty file does.
std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

EditorRun run_mmedit(const std::string& dir, const std::vector<std::string>& args) {
    EditorRun run;
    // With files instead of pipes, a child that prints a lot can't block while the parent only
    // polls for its end.
    const std::string out_path = dir + "/.stdout";
    const std::string err_path = dir + "/.stderr";
    std::vector<std::string> words = {MMEDIT_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        // Setup failures in the child leave with 126 and a failed exec with 127; _exit keeps the
        // forked copy from running the test process's exit handlers.
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // F5 in a test starts no real emulator unless the test names one.
        ::setenv("MMEDIT_EMULATOR", "true", 0);
        // These pointers refer into `words`, which must stay unchanged until execv; the null entry
        // ends the list.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child still runs, which lets the loop check the deadline.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A run killed at the deadline by SIGKILL (9) reports 128 + 9 = 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(out_path);
    run.err = slurp(err_path);
    take_unhandled_calls_of_child(run.err);
    return run;
}

EditorRun run_editor(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& script) {
    const std::string script_path = dir + "/script.txt";
    write_file(script_path, std::vector<uint8_t>(script.begin(), script.end()));
    std::vector<std::string> all = {"--host=headless", "--script=" + script_path};
    all.insert(all.end(), args.begin(), args.end());
    return run_mmedit(dir, all);
}

int run_command(const std::string& command, std::string* out) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) text.append(block, got);
    // The pipe is read to its end first, so the command can finish writing before pclose waits for
    // it.
    const int status = ::pclose(pipe);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string command_output(const std::string& command) {
    std::string text;
    return run_command(command + " 2>/dev/null", &text) == 0 ? text : std::string();
}

std::string shell_quoted(const std::string& text) {
    return "'" + text + "'";
}
