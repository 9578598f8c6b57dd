// The editor's last moments under X: an event sent over another connection
// to a window that has just been destroyed is answered with BadWindow, and
// that answer is read only when the connection closes, after SDL has shut
// down. It must not end the program; any other error still must. Each case
// runs in a child process, since X's default handler ends the process it
// is in.
#if MMEDIT_HAVE_WINDOW
#include "hosts/window/x11_wakeup_errors.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "hosts/window/virtual_display.h"

#include <X11/Xlib.h>  // last: its macros (None, Bool, Status) must not reach the headers above

namespace {

enum class LateRequest { SEND_EVENT, MAP_WINDOW };

// Child exit codes other than X's own 1.
constexpr int NO_X_LIBRARY = 10;
constexpr int NO_CONNECTION = 11;
constexpr int NO_SDL_VIDEO = 12;

// In the child: starts SDL's X driver, then on a second connection of its
// own makes `late` refer to a window that the first connection created and
// destroyed, shuts SDL down and only then closes that connection, which is
// when X reads the answer. Exits 0 when the program outlives it.
[[noreturn]] void run_late_request(const std::string& display_name, LateRequest late) {
    ::setenv("DISPLAY", display_name.c_str(), 1);
    ignore_late_wakeup_errors();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) ::_exit(NO_SDL_VIDEO);

    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) ::_exit(NO_X_LIBRARY);
    auto open_display = reinterpret_cast<Display* (*)(const char*)>(::dlsym(x11, "XOpenDisplay"));
    auto root_window = reinterpret_cast<Window (*)(Display*)>(::dlsym(x11, "XDefaultRootWindow"));
    auto create_window = reinterpret_cast<Window (*)(Display*, Window, int, int, unsigned, unsigned,
                                                     unsigned, unsigned long, unsigned long)>(
        ::dlsym(x11, "XCreateSimpleWindow"));
    auto destroy_window =
        reinterpret_cast<int (*)(Display*, Window)>(::dlsym(x11, "XDestroyWindow"));
    auto map_window = reinterpret_cast<int (*)(Display*, Window)>(::dlsym(x11, "XMapWindow"));
    auto send_event =
        reinterpret_cast<int (*)(Display*, Window, int, long, XEvent*)>(::dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XFlush"));
    auto sync = reinterpret_cast<int (*)(Display*, int)>(::dlsym(x11, "XSync"));
    auto close_display = reinterpret_cast<int (*)(Display*)>(::dlsym(x11, "XCloseDisplay"));
    if (!open_display || !root_window || !create_window || !destroy_window || !map_window ||
        !send_event || !flush || !sync || !close_display)
        ::_exit(NO_X_LIBRARY);

    Display* owner = open_display(display_name.c_str());
    Display* sender = open_display(display_name.c_str());
    if (!owner || !sender) ::_exit(NO_CONNECTION);
    const Window gone = create_window(owner, root_window(owner), 0, 0, 10, 10, 0, 0, 0);
    destroy_window(owner, gone);
    sync(owner, 0);
    if (late == LateRequest::SEND_EVENT) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = gone;
        event.xclient.format = 8;
        send_event(sender, gone, 0, NoEventMask, &event);
    } else {
        map_window(sender, gone);
    }
    flush(sender);
    close_display(owner);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    close_display(sender);
    ::_exit(0);
}

// The child's exit status, or -1 when it did not end in time.
int exit_status_of(const std::string& display_name, LateRequest late) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) ::dup2(quiet, 2);  // X's report of the error that ends it
        run_late_request(display_name, late);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(X11WakeupErrors, AnEventSentToAGoneWindowDoesNotEndTheProgramButOtherErrorsStillDo) {
    if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display;
    std::string error;
    ASSERT_TRUE(display.start(320, 200, error)) << error;
    EXPECT_EQ(exit_status_of(display.name(), LateRequest::SEND_EVENT), 0);
    // X's default handler ends the program with status 1.
    EXPECT_EQ(exit_status_of(display.name(), LateRequest::MAP_WINDOW), 1);
}

}  // namespace
#endif
