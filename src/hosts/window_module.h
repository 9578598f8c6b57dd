// The window host is a module of its own (mmedit-window.so), opened only
// when the window host is chosen, so that every other host and the jobs
// that show no screen run without loading the window system's libraries,
// and run where none is installed. The module takes the program's own
// symbols (the PC, the editor, the host helpers) from the program.
#pragma once
#include <memory>
#include <string>

#include "hosts/host_options.h"
#include "pc/host.h"
#include "pc/pc.h"

// The module's file name, and the C name of its constructor, which has the
// signature of WindowModuleEntry.
inline constexpr const char WINDOW_MODULE_FILE[] = "mmedit-window.so";
inline constexpr const char WINDOW_MODULE_ENTRY[] = "mmedit_window_module_make_host";
using WindowModuleEntry = Host* (*)(Pc* pc, const HostOptions* options, std::string* error);

// Where the module is looked for, in order: beside the program (a build
// folder), then in MMEDIT_MODULE_FOLDER (lib/<multiarch>/mmedit) of the
// prefix the program is installed in.
// `program` is the program's own path.
std::string window_module_beside(const std::string& program);
std::string window_module_installed(const std::string& program);

// Opens the module (once) and builds the window host with it; nullptr with
// the reason in `error` when the module cannot be loaded or the host
// cannot run here.
std::unique_ptr<Host> make_window_host_from_module(Pc& pc, const HostOptions& options,
                                                   std::string& error);
