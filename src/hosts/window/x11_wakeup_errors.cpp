#include "hosts/window/x11_wakeup_errors.h"

#include <dlfcn.h>
#include <signal.h>

#include "hosts/window/x11_window_destroyed.h"
#include "pc/outside_end.h"

#include <X11/Xlib.h>  // after the others: its macros (None, Bool, Status) must not reach them
#include <X11/Xproto.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler previous_handler = nullptr;
bool installed = false;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) {
        // A sent event whose window has gone: nobody was left to receive it.
        if (error->request_code == X_SendEvent) return 0;
        // Any other request on the editor's window when it is gone:
        // another client has destroyed it (xdotool windowclose, a window
        // manager's force close). The window went away, as when the
        // display does: the editor ends as on a hang-up, keeping the
        // unsaved changes, instead of X's handler ending it with status 1.
        if (is_editor_window(error->resourceid)) {
            note_outside_end(SIGHUP);
            return 0;
        }
    }
    return previous_handler ? previous_handler(display, error) : 0;
}

}  // namespace

void ignore_late_wakeup_errors() {
    if (installed) return;
    // The same library that SDL loads for its X driver (by this name), so
    // that the handler is the one its connections report to. Kept loaded.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return;
    auto set_error_handler = reinterpret_cast<SetErrorHandler>(::dlsym(x11, "XSetErrorHandler"));
    if (!set_error_handler) return;
    // SDL puts its own handler in front of this one and passes errors on.
    previous_handler = set_error_handler(on_x_error);
    installed = true;
}
