// The editor's window destroyed by another X client (xdotool windowclose, a
// window manager's force close): the window went away, an end from outside
// (pc/outside_end.h) as when the display does, so that the unsaved changes
// are kept. It shows as the window's DestroyNotify, which SDL passes on as
// a window-system event, and as a BadWindow answer to a request SDL makes
// on the window before that event is read (x11_wakeup_errors.h).
#pragma once
#include <SDL2/SDL.h>

// Names the editor's window and has SDL pass on the window system's events;
// nothing when the window is not an X window.
void watch_window_destroyed(SDL_Window* window);

// Whether `xid` is the editor's window (false before it is named).
bool is_editor_window(unsigned long xid);

// Whether `event` says the editor's window was destroyed (noting a hang-up);
// then the host returns to the PC.
bool is_window_destroyed_event(const SDL_Event& event);
