// The terminal as the editor leaves it and as it finds it again: raw mode,
// the alternate screen, the cursor hidden, line wrapping off and mouse
// reporting on while the editor shows its screen; the settings found at the
// start put back on every way out: a return from main or std::exit (an exit
// handler, which also serves SIGTERM and SIGHUP: they end the editor through
// the PC and its normal exit), every other signal whose default action ends
// the process (SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
// SIGVTALRM, SIGPROF, the real-time signals and the rest) and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), which are then raised
// again with the action they had before. SIGXFSZ is ignored by the program,
// so a write past a file-size limit fails instead. A stop (SIGTSTP) leaves
// the screen and takes it again on SIGCONT.
//
// Program-wide: there is one terminal. The restoring part does only what a
// signal handler may do (write(2) of a sequence made in advance, tcsetattr).
#pragma once
#include <string>

// Takes the terminal on `input_fd` (read from) and `output_fd` (written to):
// remembers its settings, installs the handlers. Nothing visible changes yet.
// Returns false with `error` set when the descriptors are not a terminal.
bool open_terminal_session(int input_fd, int output_fd, bool mouse_reporting, std::string& error);

// Enters the editor's screen: raw mode, alternate screen and the rest.
// Does nothing when already entered or when no session is open.
void enter_terminal_screen();

// Puts everything back as it was found. Safe to call any number of times,
// and from a signal handler.
void leave_terminal_screen();

bool terminal_screen_entered();

// Ends the session: leaves the screen, puts the signal handlers back.
void close_terminal_session();

// A descriptor that becomes readable when the terminal was resized or the
// program continued after a stop: the screen must be drawn again.
int terminal_wake_fd();
// Empties the wake descriptor; true when something had woken it.
bool take_terminal_wake();

// The terminal's size in character cells; false when it cannot be told
// (a size of 0 x 0 counts as unknown).
bool terminal_size(int& rows, int& columns);

// Writes all of `length` bytes to the terminal, waiting while it is busy.
// Returns false when the terminal is gone.
bool write_to_terminal(const char* bytes, size_t length);
