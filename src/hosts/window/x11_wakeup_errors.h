// SDL wakes its own blocking event wait by sending an event to the window
// over a second X connection. When the editor quits right after such a
// wakeup, the window can be gone before the server gets to that event: the
// server answers BadWindow, the answer is read only as SDL closes that
// connection at the very end, and X's default handler then ends the
// program with status 1 after the editor has already finished.
//
// A BadWindow answer to any other request on the editor's own window means
// the window itself is gone: another client destroyed it. That is the
// window going away, an end from outside (x11_window_destroyed.h), not an
// error of the editor's.
#pragma once

// Has X pass over a BadWindow answer to a sent event, and take a BadWindow
// about the editor's window (once watch_window_destroyed has named it) as
// the end from outside; every other error still reaches the handler that
// was in place. Only when X is in use; harmless to call more than once.
// Call before the video starts.
void ignore_late_wakeup_errors();
