// Options of the hosts: every one begins with "--", so the editor's own scan
// of the command line passes over them and never takes one for a file name.
#pragma once
#include <string>

struct HostOptions {
    std::string host;             // "headless", "window", "terminal" or "" (choose)
    std::string adapter = "vga";  // headless: vga, cga, mda or none
    bool no_mouse = false;
    bool no_idle = false;
    std::string script;           // headless: script file, "-" for standard input
    int scale = 0;                // window: starting scale, 0 = fit the desktop
};
