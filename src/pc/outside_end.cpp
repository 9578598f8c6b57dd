#include "pc/outside_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr int WATCHED_SIGNALS[] = {SIGHUP, SIGTERM};
constexpr int SIGNAL_EXIT_BASE = 128;

OutsideEndHandler program_handler = nullptr;
volatile sig_atomic_t noted_signal = 0;
int wake_pipe[2] = {-1, -1};
bool watching = false;
bool ending = false;

void on_outside_end(int signal_number) {
    note_outside_end(signal_number);
}

}  // namespace

void set_outside_end_handler(OutsideEndHandler handler) {
    program_handler = handler;
}

void watch_outside_end_signals() {
    if (watching) return;
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
    for (int signal_number : WATCHED_SIGNALS) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) != 0) continue;
        if (previous.sa_handler == SIG_IGN) continue;  // nohup and the like: stays ignored
        struct sigaction action {};
        action.sa_handler = on_outside_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal_number, &action, nullptr);
    }
    watching = true;
}

void note_outside_end(int signal_number) {
    if (noted_signal == 0) noted_signal = signal_number;
    if (wake_pipe[1] < 0) return;
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

bool outside_end_noted() {
    return noted_signal != 0;
}

int outside_end_wake_fd() {
    return wake_pipe[0];
}

void end_if_ended_from_outside() {
    if (noted_signal != 0) end_from_outside(noted_signal);
}

void end_from_outside(int signal_number) {
    // An exit handler that runs into the same end (a window system that is
    // gone, asked again while the window closes) ends at once.
    if (ending) ::_exit(SIGNAL_EXIT_BASE + signal_number);
    ending = true;
    if (program_handler) program_handler();
    std::exit(SIGNAL_EXIT_BASE + signal_number);
}
