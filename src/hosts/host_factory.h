// Constructors of the hosts, one per folder under src/hosts/, each entered
// in the host table. Each returns nullptr and sets `error` when it cannot
// run (no display, no terminal, a script that does not parse).
#pragma once
#include <memory>
#include <string>
#include "hosts/host_options.h"
#include "pc/host.h"
#include "pc/pc.h"

std::unique_ptr<Host> make_headless_host(Pc& pc, const HostOptions& options, std::string& error);
std::unique_ptr<Host> make_window_host(Pc& pc, const HostOptions& options, std::string& error);
std::unique_ptr<Host> make_terminal_host(Pc& pc, const HostOptions& options, std::string& error);
std::unique_ptr<Host> make_web_host(Pc& pc, const HostOptions& options, std::string& error);
