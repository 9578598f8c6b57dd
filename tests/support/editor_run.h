// Running the mmedit binary headless from a test: a script of input, a
// working directory, and what the process printed and returned.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct EditorRun {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

// Runs mmedit in `dir` with --host=headless --script=<dir>/script.txt (the
// script text written there first) followed by `args`. A run that takes
// longer than a minute is killed.
EditorRun run_editor(const std::string& dir, const std::vector<std::string>& args,
                     const std::string& script);
// The same without the script and host options added.
EditorRun run_mmedit(const std::string& dir, const std::vector<std::string>& args);

// The PC functions a run of the program named as missing (on its standard
// error, at exit) join this process's record of unhandled calls, so that a
// test that ran the program fails as one that called them itself would.
// run_mmedit does this for every run.
void take_unhandled_calls_of_child(const std::string& err);

std::string make_temp_dir();
std::vector<uint8_t> read_file(const std::string& path);
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

// Runs a command line through the shell, returning its exit status (-1 when
// it did not exit) and its standard output.
int run_command(const std::string& command, std::string* out = nullptr);
// What a command printed on standard output, its standard error dropped;
// empty when it failed.
std::string command_output(const std::string& command);
// `text` in single quotes, as one word for the shell.
std::string shell_quoted(const std::string& text);
