// The program ended from outside: a hang-up (the terminal closed), a request
// to terminate (the session logging out), a quit or interrupt sent by
// another program, the user signals, a timer or CPU limit running out, a
// pipe with no reader, the window system or the window going away.
//
// The signal handlers installed by watch_outside_end_signals only note the
// request and make a descriptor readable, so that a host asleep in its wait
// wakes up. Each time the PC is back from a host's wait it looks for a noted
// request; then, outside any signal handler, it runs the handler the program
// registered (which may write files and allocate) and ends the process with
// status 128 + the signal number, through the normal exit path so that the
// exit handlers put the screen and the terminal back.
//
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) cannot wait for that:
// the program's crash handler runs inside the signal handler, and may only
// do what a signal handler may (write(2) from a buffer made in advance).
// Then the signal goes on to the action it had before (a sanitizer's
// report, a core dump). Installed before any host, these handlers run after
// a host's own, which put the terminal back first.
#pragma once

// The program's handler, called at most once, before the process ends, with
// the context it was set with (the editor session whose changes it keeps).
using OutsideEndHandler = void (*)(void* context);
void set_outside_end_handler(OutsideEndHandler handler, void* context);
// The program's crash handler, called inside a signal handler: it may use
// only what it prepared before.
using CrashHandler = void (*)();
void set_crash_handler(CrashHandler handler);

// Installs the handlers of the ends from outside (SIGHUP, SIGTERM, SIGQUIT,
// SIGINT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGPIPE, SIGVTALRM, SIGPROF; a
// signal ignored by whoever started the process stays ignored) and of the
// crash signals. Call it before the host is made. Harmless to call more than
// once.
void watch_outside_end_signals();
// Whether the signal's handler is the one installed above, so that a host
// leaves it alone.
bool watches_outside_end(int signal_number);

// A line for standard error once the exit handlers have put the screen and
// the terminal back (where it can be read); the last one given is kept.
void report_at_exit(const char* text);

// Notes that the outside ends the program. Safe in a signal handler.
void note_outside_end(int signal_number);
bool outside_end_noted();

// Readable once an end was noted (-1 until watch_outside_end_signals).
int outside_end_wake_fd();

// Ends the process when an end was noted; otherwise returns.
void end_if_ended_from_outside();

// For a host that learns of the end outside a signal handler (the window
// system or the terminal gone): runs the handler and ends the process.
[[noreturn]] void end_from_outside(int signal_number);
// The same without the exit handlers, for a host whose connection is broken
// past using (Xlib after an I/O error): they would wait on it for ever.
[[noreturn]] void end_at_once_from_outside(int signal_number);
