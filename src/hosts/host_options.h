// Options of the hosts: every one begins with "--", so the editor's own scan
// of the command line passes over them and never takes one for a file name.
#pragma once
#include <string>

struct HostOptions {
    std::string host;             // "headless", "window", "terminal" or "" (choose)
    std::string adapter = "vga";  // headless: vga, cga, mda or none
    bool no_mouse = false;
    bool no_idle = false;
    std::string script;         // headless: script file, "-" for standard input
    int scale = 0;              // window: starting scale, 0 = fit the desktop
    bool show_help = false;     // --help: print host_usage() and stop
    bool show_version = false;  // --version: print the version and stop
};

inline constexpr int SCALE_MAX = 16;

// Reads every argument that begins with "--"; the others are the editor's.
// Options take their value after "=" (--adapter=cga); when one is given
// twice the last counts. --script and --adapter belong to the headless host
// alone, so without --host they choose it; --scale belongs to the window.
// An unknown option, a bad value or an option of another host than the one
// named makes it return false with a message in `error`.
bool parse_host_options(int argc, char** argv, HostOptions& options, std::string& error);

// The short usage text of --help.
const char* host_usage();
