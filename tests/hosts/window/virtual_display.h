// A private X display for driving the window host from a test: an Xvfb
// server of its own, optionally a window manager on it, the X tools run
// against it (xdotool for keys and the mouse, import for screenshots of a
// window), and the window manager's close request, which no tool here sends.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The full path of a program found on PATH, or "" when there is none.
std::string find_program(const std::string& name);

struct ToolRun {
    int status = -1;  // exit status, or 128 + signal number, or -1 when it could not run
    std::string out;
};

struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // 3 bytes a pixel, rows from the top
};

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    ~VirtualDisplay() { stop(); }

    // Starts Xvfb on a free display number with one screen of the given
    // size; false with `error` set when it does not come up.
    bool start(int width, int height, std::string& error);
    void stop();
    // Runs `command` (a window manager) on this display, with its settings,
    // caches and log in the folder `home`, and waits until it has taken
    // charge of the screen; false with `error` set when it does not. stop()
    // ends it before the server.
    bool start_window_manager(const std::vector<std::string>& command, const std::string& home,
                              std::string& error);
    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // Runs `program` with `args` against this display; at most 20 seconds.
    ToolRun run(const std::string& program, const std::vector<std::string>& args) const;
    // xdotool with `args`; true when it succeeded.
    bool xdotool(const std::vector<std::string>& args) const;
    // The contents of window `window` as RGB; false when it cannot be had.
    bool capture(unsigned long window, const std::string& scratch_file, RgbImage& image) const;
    // What the window manager's close button sends: WM_DELETE_WINDOW.
    bool request_close(unsigned long window) const;

private:
    void stop_window_manager();

    pid_t server_ = -1;
    pid_t window_manager_ = -1;
    std::string name_;
};

// Reads a PNG file as 8-bit RGB.
bool read_png_rgb(const std::string& path, RgbImage& image);
