/*
 * Drives a private tmux server by running one tmux command per operation and reading back what it
 * prints. The pane's operations go through run(), which discards error output, so a failed command
 * usually just looks like empty output. start() has to come first because it creates the server
 * the other calls talk to, and the destructor kills that server once start() has been called.
 */
#include "hosts/terminal/tmux_pane.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {

constexpr int POLL_MS = 20;

std::string read_command_output(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    ::pclose(pipe);
    return output;
}

int next_pane_number() {
    static int count = 0;
    return ++count;
}

}  // namespace

// Inside single quotes sh treats everything literally except the quote itself, so each one closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool TmuxPane::available() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// A socket of its own for every pane: a server that is still going away
// must not be the one the next pane talks to.
TmuxPane::TmuxPane(const std::string& dir, int columns, int rows)
    : socket_(dir + "/tmux-" + std::to_string(next_pane_number()) + ".sock"),
      columns_(columns),
      rows_(rows) {}

TmuxPane::~TmuxPane() {
    if (started_) run("kill-server");
}

// The arguments reach the shell unquoted, so callers quote free text themselves. The empty
// configuration file keeps the user's tmux settings out of the tests.
std::string TmuxPane::run(const std::string& arguments) {
    return read_command_output("tmux -S " + shell_quote(socket_) + " -f /dev/null " + arguments +
                               " 2>/dev/null");
}

bool TmuxPane::start(const std::string& shell_command) {
    run("new-session -d -x " + std::to_string(columns_) + " -y " + std::to_string(rows_) + " " +
        shell_quote(shell_command));
    started_ = true;
    // With the status line off the pane can have the full height, which the comparison below
    // requires.
    run("set-option -g status off");
    return format("#{pane_width}x#{pane_height}") ==
           std::to_string(columns_) + "x" + std::to_string(rows_);
}

void TmuxPane::send_keys(const std::string& names) {
    run("send-keys " + names);
}

void TmuxPane::send_bytes(const std::string& bytes) {
    std::string hex;
    char digits[4];
    // Unsigned, so that 0xC3 prints as c3 and not sign-extended; a space, two digits and the
    // terminator fill digits exactly.
    for (unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, " %02x", byte);
        hex += digits;
    }
    run("send-keys -H" + hex);
}

void TmuxPane::resize(int columns, int rows) {
    run("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxPane::capture() {
    return run("capture-pane -p");
}

// Rows count from 0; an index past the captured lines gives an empty string.
std::string TmuxPane::row(int index) {
    std::istringstream lines(capture());
    std::string line;
    for (int i = 0; std::getline(lines, line); ++i)
        if (i == index) return line;
    return "";
}

std::string TmuxPane::format(const std::string& text) {
    std::string value = run("display-message -p " + shell_quote(text));
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

// Only the sleeps count towards the timeout, and a timeout of 0 still looks once.
bool TmuxPane::wait_for_text(const std::string& text, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += POLL_MS) {
        if (capture().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return false;
}

bool TmuxPane::wait_for_row(int index, const std::string& text, int timeout_ms) {
    for (int waited = 0; waited <= timeout_ms; waited += POLL_MS) {
        if (row(index).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS));
    }
    return false;
}
