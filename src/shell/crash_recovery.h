// The unsaved image kept when the editor crashes (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT). A signal handler of a crashed program may neither
// allocate nor format through the C library, so the file is made in advance:
// after every command that leaves unsaved changes, the whole file is encoded
// into a buffer, with the names it may take. The handler only adds the time
// to the name and writes the buffer with open, write, fsync and link, beside
// the snapshot or else in the state folder, says where on standard error, and
// then the signal does what it did before (a core dump, a sanitizer's
// report).
#pragma once

#include "session/edit_session.h"

// Writes the prepared file, if any, and says where. Only what a signal
// handler may do; for set_crash_handler.
void write_prepared_recovery();

// Encodes the image for the handler when there are unsaved changes, and
// forgets it when there are none. Called after every command.
void prepare_crash_recovery(EditSession& s);
