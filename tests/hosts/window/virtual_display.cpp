/*
 * Runs a private X server and the tools that act on it as child processes of the test. start()
 * launches Xvfb and learns its display number through a pipe; that number, kept in name_, is what
 * later children get as DISPLAY, so start() has to succeed before tools or a window manager can
 * run. run() is the common path for X tools: it forks, collects standard output and returns the
 * exit status, on which capture() and xdotool() build. Waits for a child to end go through
 * wait_limited(), so that a hung one cannot block the test for good. Pictures from PPM and PNG
 * files both end up as packed RGB in an RgbImage.
 */
#include "hosts/window/virtual_display.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include <X11/Xlib.h>  // last: its macros (None, Bool, Status) must not reach the headers above

namespace {

// Shared by both halves of run(): reading the output, then reaping with whatever time is left.
constexpr auto TOOL_TIME_LIMIT = std::chrono::seconds(20);
constexpr int SERVER_START_MS = 15000;
constexpr auto WINDOW_MANAGER_START_LIMIT = std::chrono::seconds(15);

// Folds a waitpid() status into one number as shells do: exit(3) gives 3, death by SIGKILL (9)
// gives 137.
int exit_code(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

// Waits for `pid` at most `limit`; kills it when it takes longer.
int wait_limited(pid_t pid, std::chrono::milliseconds limit) {
    // The steady clock keeps the limit right even when the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // With WNOHANG the result is 0 while the child still runs, which falls through to the
        // deadline check.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return exit_code(status);
        if (done < 0) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child has been killed and reaped by now, so no zombie stays behind; -1 lies
            // outside the range of real exit statuses.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The close request is sent from a child process, so that the X library
// loaded for it never becomes part of the test process.
int send_close_request(const char* display_name, unsigned long window) {
    // Xlib.h supplies only types and constants here. The functions are looked up by name, so this
    // code needs no linking against libX11. The return values 10 to 13 become the child's exit
    // status and tell which step failed.
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) return 10;
    using OpenDisplay = Display* (*)(const char*);
    using InternAtom = Atom (*)(Display*, const char*, int);
    using SendEvent = int (*)(Display*, Window, int, long, XEvent*);
    using Sync = int (*)(Display*, int);
    using CloseDisplay = int (*)(Display*);
    auto open_display = reinterpret_cast<OpenDisplay>(::dlsym(x11, "XOpenDisplay"));
    auto intern_atom = reinterpret_cast<InternAtom>(::dlsym(x11, "XInternAtom"));
    auto send_event = reinterpret_cast<SendEvent>(::dlsym(x11, "XSendEvent"));
    auto sync = reinterpret_cast<Sync>(::dlsym(x11, "XSync"));
    auto close_display = reinterpret_cast<CloseDisplay>(::dlsym(x11, "XCloseDisplay"));
    if (!open_display || !intern_atom || !send_event || !sync || !close_display) return 11;
    Display* display = open_display(display_name);
    if (!display) return 12;
    XEvent event;
    // XEvent is a union larger than the client message; zeroing it keeps stray stack bytes out of
    // the fields not set below.
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // The last argument, 0, lets the server create the atom when no client has named it yet.
    event.xclient.message_type = intern_atom(display, "WM_PROTOCOLS", 0);
    // Format 32 means the data is taken as the long values in l[], not as bytes or shorts.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(intern_atom(display, "WM_DELETE_WINDOW", 0));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    const int sent = send_event(display, window, 0, NoEventMask, &event);
    // XSendEvent only queues the request. XSync pushes it out and waits until the server has
    // handled it, so an error for a bad window id also arrives here; Xlib's default handler then
    // ends this child with a failure status.
    sync(display, 0);
    close_display(display);
    return sent ? 0 : 13;
}

// Accepts only binary PPM with a maximum of 255, where each pixel is exactly three bytes, as
// RgbImage stores it. On failure `image` may already hold a new size.
bool read_ppm(const std::string& path, RgbImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max_value = 0;
    in >> magic >> image.width >> image.height >> max_value;
    // The bounds are checked before the sizes are used, which limits the buffer below to 16384 x
    // 16384 x 3 bytes, about 805 MB.
    if (!in || magic != "P6" || max_value != 255 || image.width <= 0 || image.height <= 0 ||
        image.width > 16384 || image.height > 16384)
        return false;
    in.get();  // the one whitespace byte before the pixels
    // The cast comes first so that the whole product is computed as size_t; 640 x 480 gives 921600
    // bytes.
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.pixels.data()),
            static_cast<std::streamsize>(image.pixels.size()));
    // A file cut short yields fewer bytes than asked for and is refused.
    return static_cast<size_t>(in.gcount()) == image.pixels.size();
}

}  // namespace

// Directories are tried in PATH order, so the first match wins, as when a shell looks up a
// command.
std::string find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry would turn the candidate into "/name" in the root directory.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool VirtualDisplay::start(int width, int height, std::string& error) {
    const std::string server = find_program("Xvfb");
    if (server.empty()) {
        error = "Xvfb is not installed";
        return false;
    }
    // The child inherits the write end across exec, since pipe() sets no close-on-exec flag; its
    // number is handed over as text in the arguments.
    int ready[2];
    if (::pipe(ready) != 0) {
        error = "no pipe";
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(ready[1]);
    server_ = ::fork();
    if (server_ < 0) {
        error = "cannot fork";
        return false;
    }
    if (server_ == 0) {
        ::close(ready[0]);
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            ::dup2(quiet, 0);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
        }
        // -displayfd: the server picks a free display and writes its number
        // there once it accepts connections.
        ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    // The number may arrive in pieces, so it is complete only with its newline: "12\n" becomes the
    // name ":12".
    std::string number;
    pollfd waiting{ready[0], POLLIN, 0};
    // One deadline spans all rounds of the loop; each poll() gets only the time that remains.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(SERVER_START_MS);
    while (number.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[32];
        const ssize_t got = ::read(ready[0], buffer, sizeof buffer);
        // Zero bytes mean that no write end is open any more. As the parent closed its own copy
        // above, a server that dies early is noticed at once rather than after the full time
        // limit.
        if (got <= 0) break;
        number.append(buffer, static_cast<size_t>(got));
    }
    ::close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb did not start";
        // Ends and reaps a server that is still running, and resets server_.
        stop();
        return false;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

bool VirtualDisplay::start_window_manager(const std::vector<std::string>& command,
                                          const std::string& home, std::string& error) {
    if (command.empty() || server_ <= 0) {
        error = "no display to manage";
        return false;
    }
    // Both output streams of the window manager go here, and the error messages below name the
    // file.
    const std::string log = home + "/window-manager.log";
    window_manager_ = ::fork();
    if (window_manager_ < 0) {
        error = "cannot fork";
        return false;
    }
    if (window_manager_ == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0) ::dup2(in, 0);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // Nothing of the user's own desktop: no settings, no session.
        ::setenv("DISPLAY", name_.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        ::unsetenv("SESSION_MANAGER");
        // execvp() wants writable char pointers, which point into these copies; `words` must
        // therefore not change once argv is filled.
        std::vector<std::string> words = command;
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // A window manager that has taken over names its check window on the
    // root window; a fresh server has no such property before.
    const auto deadline = std::chrono::steady_clock::now() + WINDOW_MANAGER_START_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(window_manager_, &status, WNOHANG) == window_manager_) {
            // waitpid() has just reaped this process, so its number may be reused; clearing it
            // keeps stop_window_manager() from signalling a stranger.
            window_manager_ = -1;
            error = command[0] + " ended at once with status " + std::to_string(exit_code(status)) +
                    "; see " + log;
            return false;
        }
        // The property's value is printed as a window id only when it is set, so the text is
        // checked besides the status.
        const ToolRun check = run("xprop", {"-root", "-notype", "_NET_SUPPORTING_WM_CHECK"});
        if (check.status == 0 && check.out.find("window id") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = command[0] + " did not take charge of the screen; see " + log;
    stop_window_manager();
    return false;
}

// Asks with SIGTERM first; wait_limited() turns to SIGKILL after five seconds. The pid is cleared,
// so a second call does nothing.
void VirtualDisplay::stop_window_manager() {
    if (window_manager_ > 0) {
        ::kill(window_manager_, SIGTERM);
        wait_limited(window_manager_, std::chrono::milliseconds(5000));
    }
    window_manager_ = -1;
}

// The window manager is a client of the server and goes first, so that it can end in order instead
// of losing its connection. Calling this again, as the destructor does, is harmless because both
// pids are then -1.
void VirtualDisplay::stop() {
    stop_window_manager();
    if (server_ > 0) {
        ::kill(server_, SIGTERM);
        if (wait_limited(server_, std::chrono::milliseconds(5000)) == -1)
            ::waitpid(server_, nullptr, WNOHANG);
    }
    server_ = -1;
}

// The status stays -1 when the pipe or the fork fails, and is 127 when the program cannot be
// executed. The tool's error output is discarded, so `out` holds standard output only.
ToolRun VirtualDisplay::run(const std::string& program,
                            const std::vector<std::string>& args) const {
    ToolRun result;
    int output[2];
    if (::pipe(output) != 0) return result;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(output[0]);
        ::close(output[1]);
        return result;
    }
    if (pid == 0) {
        ::close(output[0]);
        ::dup2(output[1], 1);
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            ::dup2(quiet, 0);
            ::dup2(quiet, 2);
        }
        ::setenv("DISPLAY", name_.c_str(), 1);
        std::vector<std::string> words = {program};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(output[1]);
    // Read everything it prints, then reap it (with the time limit).
    const int flags = ::fcntl(output[0], F_GETFL);
    ::fcntl(output[0], F_SETFL, flags | O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + TOOL_TIME_LIMIT;
    // The read end is non-blocking because poll() may return after 50 ms with nothing to read; a
    // blocking read would then hang past the deadline.
    for (;;) {
        pollfd waiting{output[0], POLLIN, 0};
        ::poll(&waiting, 1, 50);
        char buffer[4096];
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            result.out.append(buffer, static_cast<size_t>(got));
            continue;
        }
        // A read of 0 means the tool has closed its output; a negative result just means nothing
        // yet, until time runs out.
        if (got == 0 || std::chrono::steady_clock::now() >= deadline) break;
    }
    ::close(output[0]);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A tool closes its output shortly before it ends, so it gets at least 100 ms to do so even
    // when `left` is zero or negative.
    result.status = wait_limited(pid, std::max(left, std::chrono::milliseconds(100)));
    return result;
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& args) const {
    return run("xdotool", args).status == 0;
}

// The old file is removed first, so a screenshot that fails cannot be answered with the previous
// picture.
bool VirtualDisplay::capture(unsigned long window, const std::string& scratch_file,
                             RgbImage& image) const {
    ::unlink(scratch_file.c_str());
    // The depth of 8 gives the maximum value of 255 that read_ppm() insists on, and the "ppm:"
    // prefix fixes the format whatever the file is called.
    const ToolRun shot =
        run("import", {"-window", std::to_string(window), "-depth", "8", "ppm:" + scratch_file});
    return shot.status == 0 && read_ppm(scratch_file, image);
}

bool VirtualDisplay::request_close(unsigned long window) const {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    // _exit() skips the exit handlers and buffered output that the child inherited from the test
    // process.
    if (pid == 0) ::_exit(send_close_request(name_.c_str(), window));
    return wait_limited(pid, std::chrono::milliseconds(10000)) == 0;
}

// Uses libpng's simplified interface: the first call reads the header, the second converts the
// pixels to the chosen format.
bool read_png_rgb(const std::string& path, RgbImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // Must be set before PNG_IMAGE_SIZE, which depends on it: 640 x 200 in RGB needs 384000 bytes.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 stands for tightly packed rows from the top, the layout RgbImage promises.
    const bool read = png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return read;
}
