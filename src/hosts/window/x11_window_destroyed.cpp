/*
 * Remembers the X id of one window and turns a DestroyNotify for that id into a noted hang-up; the
 * X error handler tests against the same id.
 */
#include "hosts/window/x11_window_destroyed.h"

#include <signal.h>

#include "pc/outside_end.h"

#include <SDL2/SDL_syswm.h>  // after the others: X's macros (None, Bool) must not reach them

namespace {

unsigned long editor_window = 0;  // 0 until the window is named

}  // namespace

void watch_window_destroyed(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version on entry, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    editor_window = info.info.x11.window;
    // SDL keeps these events disabled by default, so without this no DestroyNotify would be
    // queued.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool is_editor_window(unsigned long xid) {
    return editor_window != 0 && xid == editor_window;
}

bool is_window_destroyed_event(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify || !is_editor_window(x.xdestroywindow.window)) return false;
    note_outside_end(SIGHUP);
    return true;
}
