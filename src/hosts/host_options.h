// Options of the hosts: every one begins with "--", so the editor's own scan
// of the command line passes over them and never takes one for a file name.
//
// Each option is one entry of a table (host_options.cpp): its name, whether
// it takes a value, the host that alone reads it, and a function that checks
// the value and stores it in HostOptions. A new option is a new field here
// and a new entry there.
#pragma once
#include <string>
#include <string_view>

#include "session/command_line.h"

struct HostOptions {
    std::string host;             // a name of the host table, or "" (choose)
    std::string adapter = "vga";  // headless: vga, cga, mda or none
    bool no_mouse = false;
    bool no_idle = false;
    std::string script;         // headless: script file, "-" for standard input
    int scale = 0;              // window: starting scale, 0 = fit the desktop
    bool show_help = false;     // --help: print host_usage() and stop
    bool show_version = false;  // --version: print the version and stop
};

inline constexpr int SCALE_MAX = 16;

// One host option (the command line's option table says whether it takes
// a value). `apply` receives the value ("" for a flag), stores it, and
// returns false with a message in `error` when the value will not do.
struct HostOption {
    const char* name;  // "--scale"
    // The host that alone reads it, or nullptr when every host does. Naming
    // another host with --host= is refused; with `chooses_host` the option
    // given without --host= chooses its host.
    const char* host;
    bool chooses_host;
    bool (*apply)(std::string_view value, HostOptions& options, std::string& error);
    const char* usage;  // its lines in --help, "" for none
};

// The option table, in the order of --help.
const HostOption* host_option_table(size_t& count);

// Takes the host options of a scanned command line; when one is given twice
// the last counts. A bad value or an option of another host than the one
// named makes it return false with a message in `error`.
bool parse_host_options(const CommandLine& line, HostOptions& options, std::string& error);

// The usage text of --help: the hosts this build has, then the options.
const char* host_usage();
