#include "hosts/window/outside_end_events.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "pc/outside_end.h"

namespace {

using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

Uint32 wake_event_type = static_cast<Uint32>(-1);
// Made and ended by the host; never left to a static destructor, which
// would end the process for a thread still to be joined.
std::thread* watcher = nullptr;
int stop_pipe[2] = {-1, -1};

void watch(int outside_fd, int stop_fd) {
    pollfd watched[2] = {{outside_fd, POLLIN, 0}, {stop_fd, POLLIN, 0}};
    for (;;) {
        if (::poll(watched, 2, -1) < 0) continue;  // EINTR: a signal for the main thread
        if (watched[1].revents != 0) return;
        if (watched[0].revents != 0) {
            SDL_Event event{};
            event.type = wake_event_type;
            SDL_PushEvent(&event);
            return;
        }
    }
}

// Xlib ends the process after this returns; it must not return at all,
// so that the unsaved changes are written first. The connection is past
// using: no exit handler may close the window on it.
int on_x_connection_lost(void*) {
    end_at_once_from_outside(SIGHUP);
}

void end_when_x_connection_lost() {
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!x11) return;  // X is not in use
    auto set_handler = reinterpret_cast<SetIoErrorHandler>(::dlsym(x11, "XSetIOErrorHandler"));
    if (set_handler) set_handler(on_x_connection_lost);
}

}  // namespace

void start_outside_end_events() {
    end_when_x_connection_lost();
    if (watcher || outside_end_wake_fd() < 0) return;
    wake_event_type = SDL_RegisterEvents(1);
    if (wake_event_type == static_cast<Uint32>(-1)) return;
    if (::pipe2(stop_pipe, O_CLOEXEC) != 0) return;
    watcher = new std::thread(watch, outside_end_wake_fd(), stop_pipe[0]);
}

void stop_outside_end_events() {
    if (!watcher) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(stop_pipe[1], &byte, 1);
    watcher->join();
    delete watcher;
    watcher = nullptr;
    for (int& fd : stop_pipe) {
        ::close(fd);
        fd = -1;
    }
}

bool is_outside_end_event(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        note_outside_end(SIGHUP);
        return true;
    }
    return event.type == wake_event_type && wake_event_type != static_cast<Uint32>(-1);
}
