// The program ended from outside: a hang-up (the terminal closed), a request
// to terminate (the session logging out), the window system going away.
//
// The signal handlers installed by watch_outside_end_signals only note the
// request and make a descriptor readable, so that a host asleep in its wait
// wakes up. Each time the PC is back from a host's wait it looks for a noted
// request; then, outside any signal handler, it runs the handler the program
// registered (which may write files and allocate) and ends the process with
// status 128 + the signal number, through the normal exit path so that the
// exit handlers put the screen and the terminal back.
#pragma once

using OutsideEndHandler = void (*)();

// The program's handler; called at most once, before the process ends.
void set_outside_end_handler(OutsideEndHandler handler);

// Installs the handlers of SIGHUP and SIGTERM (a signal ignored by whoever
// started the process stays ignored). Harmless to call more than once.
void watch_outside_end_signals();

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
