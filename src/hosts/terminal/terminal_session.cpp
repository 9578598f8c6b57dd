#include "hosts/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "pc/outside_end.h"

namespace {

// Alternate screen (with the cursor saved), wrapping off, cursor hidden,
// then, when wanted, mouse reporting: presses and releases (1000), motion
// while a button is held (1002), in the SGR form (1006).
constexpr char ENTER_SEQUENCE[] = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
constexpr char MOUSE_ON_SEQUENCE[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// Everything undone in the opposite order; turning off a mouse mode that was
// never turned on is harmless, so the one sequence serves both cases.
constexpr char LEAVE_SEQUENCE[] =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// Every signal whose default action ends the process, but the crash signals
// below; the real-time signals are added at run time. Those the PC watches
// (outside_end.h) end the editor through it, whose exit handlers put the
// terminal back, and are left to it.
constexpr int TERMINATION_SIGNALS[] = {
    SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
    SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS,  SIGPOLL, SIGPWR,  SIGSTKFLT,
};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t ALTERNATE_STACK_BYTES = 64 * 1024;

int input_fd = -1;
int output_fd = -1;
bool want_mouse = false;
termios found_settings{};
termios raw_settings{};
volatile sig_atomic_t session_open = 0;
volatile sig_atomic_t entered = 0;
int wake_pipe[2] = {-1, -1};
struct sigaction previous_actions[NSIG];
bool installed[NSIG] = {};
bool exit_handler_registered = false;
alignas(16) char alternate_stack[ALTERNATE_STACK_BYTES];

// write(2) until done; gives up when the terminal is gone. Signal-safe.
bool write_fully(int fd, const char* bytes, size_t length) {
    int stalls = 0;
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= static_cast<size_t>(written);
            stalls = 0;
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EAGAIN && stalls++ < 100) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

void wake() {
    if (wake_pipe[1] < 0) return;
    const char byte = 1;
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) != 0) return;
    if (previous.sa_handler == SIG_IGN) return;  // ignored by whoever started us: stays so
    if (watches_outside_end(signal_number)) return;
    if (!installed[signal_number]) previous_actions[signal_number] = previous;
    if (::sigaction(signal_number, &action, nullptr) == 0) installed[signal_number] = true;
}

void put_back(int signal_number) {
    if (!installed[signal_number]) return;
    ::sigaction(signal_number, &previous_actions[signal_number], nullptr);
    installed[signal_number] = false;
}

// The terminal is put back, then the signal does what it would have done
// without us: ends the process, dumps core, or reaches a handler that was
// there before (a sanitizer's report).
void on_fatal_signal(int signal_number) {
    const int saved_errno = errno;
    leave_terminal_screen();
    put_back(signal_number);
    ::raise(signal_number);
    errno = saved_errno;
}

void on_resize(int) {
    wake();
}

void on_stop(int signal_number);

void on_continue(int) {
    // Continued after a stop from outside (SIGSTOP), or after on_stop.
    wake();
}

void on_stop(int signal_number) {
    const int saved_errno = errno;
    const bool was_entered = entered;
    leave_terminal_screen();
    put_back(signal_number);
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, signal_number);
    ::sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
    ::raise(signal_number);  // stops here until continued
    install(signal_number, on_stop, SA_RESTART);
    if (was_entered) {
        enter_terminal_screen();
        wake();
    }
    errno = saved_errno;
}

void leave_at_exit() {
    leave_terminal_screen();
}

void ensure_alternate_stack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0) return;
    if (!(current.ss_flags & SS_DISABLE)) return;  // one is set already (a sanitizer's)
    stack_t ours{};
    ours.ss_sp = alternate_stack;
    ours.ss_size = sizeof alternate_stack;
    ::sigaltstack(&ours, nullptr);
}

}  // namespace

bool open_terminal_session(int in_fd, int out_fd, bool mouse_reporting, std::string& error) {
    if (session_open) return true;
    if (!::isatty(in_fd) || !::isatty(out_fd)) {
        error = "the terminal host needs a terminal on standard input and output";
        return false;
    }
    if (::tcgetattr(in_fd, &found_settings) != 0) {
        error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    input_fd = in_fd;
    output_fd = out_fd;
    want_mouse = mouse_reporting;

    // Raw: every byte as typed (Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z among them),
    // no echo, no translation either way; reads return what is there.
    raw_settings = found_settings;
    raw_settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR |
                                                   IGNCR | ICRNL | IXON | IXOFF);
    raw_settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw_settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_settings.c_cflag |= CS8;
    raw_settings.c_cc[VMIN] = 0;
    raw_settings.c_cc[VTIME] = 0;

    session_open = 1;
    if (!exit_handler_registered) {
        std::atexit(leave_at_exit);
        exit_handler_registered = true;
    }
    ensure_alternate_stack();
    for (int signal_number : TERMINATION_SIGNALS) install(signal_number, on_fatal_signal, 0);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        install(signal_number, on_fatal_signal, 0);
    for (int signal_number : CRASH_SIGNALS) install(signal_number, on_fatal_signal, SA_ONSTACK);
    install(SIGWINCH, on_resize, SA_RESTART);
    install(SIGCONT, on_continue, SA_RESTART);
    install(SIGTSTP, on_stop, SA_RESTART);
    return true;
}

void enter_terminal_screen() {
    if (!session_open || entered) return;
    ::tcsetattr(input_fd, TCSAFLUSH, &raw_settings);
    entered = 1;
    write_fully(output_fd, ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
    if (want_mouse) write_fully(output_fd, MOUSE_ON_SEQUENCE, sizeof MOUSE_ON_SEQUENCE - 1);
}

void leave_terminal_screen() {
    if (!entered) return;
    entered = 0;
    write_fully(output_fd, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    // Waits for the output to drain and drops unread input, so that no mouse
    // report still on its way reaches the shell.
    ::tcsetattr(input_fd, TCSAFLUSH, &found_settings);
}

bool terminal_screen_entered() {
    return entered;
}

void close_terminal_session() {
    if (!session_open) return;
    leave_terminal_screen();
    for (int signal_number : TERMINATION_SIGNALS) put_back(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        put_back(signal_number);
    for (int signal_number : CRASH_SIGNALS) put_back(signal_number);
    put_back(SIGWINCH);
    put_back(SIGCONT);
    put_back(SIGTSTP);
    session_open = 0;
    for (int& fd : wake_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

int terminal_wake_fd() {
    return wake_pipe[0];
}

bool take_terminal_wake() {
    bool woken = false;
    char drain[64];
    while (wake_pipe[0] >= 0 && ::read(wake_pipe[0], drain, sizeof drain) > 0) woken = true;
    return woken;
}

bool terminal_size(int& rows, int& columns) {
    winsize size{};
    if (::ioctl(output_fd, TIOCGWINSZ, &size) != 0 && ::ioctl(input_fd, TIOCGWINSZ, &size) != 0)
        return false;
    if (size.ws_row == 0 && size.ws_col == 0) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

bool write_to_terminal(const char* bytes, size_t length) {
    return write_fully(output_fd, bytes, length);
}
