// SDL wakes its own blocking event wait by sending an event to the window
// over a second X connection. When the editor quits right after such a
// wakeup, the window can be gone before the server gets to that event: the
// server answers BadWindow, the answer is read only as SDL closes that
// connection at the very end, and X's default handler then ends the
// program with status 1 after the editor has already finished.
#pragma once

// Has X pass over a BadWindow answer to a sent event (nothing else: every
// other error still reaches the handler that was in place). Only when X is
// in use; harmless to call more than once. Call before the video starts.
void ignore_late_wakeup_errors();
