// The end from outside as the window host sees it. SDL sleeps in its own
// event wait, which a signal does not cut short: a thread watches the PC's
// wake descriptor and sends SDL an event of ours, so that the wait returns
// and the PC can end the program. The window system going away ends the
// editor as a hang-up does: SDL's quit event (it sends one when the display
// connection is lost or the session ends), and a broken X connection.
#pragma once
#include <SDL2/SDL.h>

// After the video has started; harmless to call more than once.
void start_outside_end_events();
// Before the video stops: the thread is ended and joined.
void stop_outside_end_events();

// Whether `event` says the outside ends the program (noting a hang-up for
// SDL's quit event); then the host returns to the PC.
bool is_outside_end_event(const SDL_Event& event);
