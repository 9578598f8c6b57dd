#include "pc/outside_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// Every signal whose default action ends the process and that comes from
// outside (another program, the terminal, a limit), but the crash signals
// below, SIGXFSZ (ignored, so that a write past a file-size limit fails)
// and the few that only a debugger or the kernel's odd paths send.
constexpr int WATCHED_SIGNALS[] = {SIGHUP,  SIGTERM, SIGQUIT, SIGINT,    SIGUSR1, SIGUSR2,
                                   SIGALRM, SIGXCPU, SIGPIPE, SIGVTALRM, SIGPROF};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int SIGNAL_EXIT_BASE = 128;
constexpr size_t REPORT_BYTES = 4096;

// Signals are the process's: so are the handlers they run.
OutsideEndHandler program_handler = nullptr;
void* program_context = nullptr;
CrashHandler crash_handler = nullptr;
struct sigaction crash_previous[NSIG];
char report[REPORT_BYTES];
volatile sig_atomic_t noted_signal = 0;
int wake_pipe[2] = {-1, -1};
bool watching = false;
bool watched[NSIG] = {};
bool ending = false;

void on_outside_end(int signal_number) {
    note_outside_end(signal_number);
}

void on_crash(int signal_number) {
    const int saved_errno = errno;
    const CrashHandler handler = crash_handler;
    crash_handler = nullptr;  // once: a crash inside it goes straight on
    if (handler) handler();
    ::sigaction(signal_number, &crash_previous[signal_number], nullptr);
    errno = saved_errno;
    ::raise(signal_number);
}

void print_report() {
    if (report[0] == '\0') return;
    std::fputs(report, stderr);
    report[0] = '\0';
}

}  // namespace

void set_outside_end_handler(OutsideEndHandler handler, void* context) {
    program_handler = handler;
    program_context = context;
}

void set_crash_handler(CrashHandler handler) {
    crash_handler = handler;
}

void report_at_exit(const char* text) {
    std::snprintf(report, sizeof report, "%s", text);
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
        if (::sigaction(signal_number, &action, nullptr) == 0) watched[signal_number] = true;
    }
    for (int signal_number : CRASH_SIGNALS) {
        struct sigaction action {};
        action.sa_handler = on_crash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        ::sigaction(signal_number, &action, &crash_previous[signal_number]);
    }
    // Registered before any host's exit handler, so it runs after them.
    std::atexit(print_report);
    watching = true;
}

bool watches_outside_end(int signal_number) {
    return signal_number > 0 && signal_number < NSIG && watched[signal_number];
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
    if (ending) {
        print_report();
        ::_exit(SIGNAL_EXIT_BASE + signal_number);
    }
    ending = true;
    if (program_handler) program_handler(program_context);
    std::exit(SIGNAL_EXIT_BASE + signal_number);
}

void end_at_once_from_outside(int signal_number) {
    if (!ending) {
        ending = true;
        if (program_handler) program_handler(program_context);
    }
    print_report();
    ::_exit(SIGNAL_EXIT_BASE + signal_number);
}
