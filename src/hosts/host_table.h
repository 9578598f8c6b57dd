// The hosts this program knows, in one table: a host is its own folder
// under src/hosts/ plus one entry in host_table.cpp. The table says how to
// build each host, whether the automatic choice (no --host=) tries it, and
// whether it can run here; --help and --host= read it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/host_options.h"
#include "pc/host.h"
#include "pc/pc.h"

// Builds a host; nullptr with the reason in `error` when it cannot run here
// (no display, no terminal, a script that does not parse).
using HostFactory = std::unique_ptr<Host> (*)(Pc& pc, const HostOptions& options,
                                              std::string& error);

enum class AutoChoice : uint8_t {
    NEVER,     // only when named with --host=
    QUIET,     // tried in table order; why it could not start is not shown
    REPORTED,  // tried when can_run_here says so; why it could not start is shown
};

struct HostEntry {
    const char* name;         // --host=NAME
    const char* summary;      // its line in --help
    const char* when_chosen;  // how --help tells the automatic choice of it
    HostFactory make;         // nullptr: this build does not have the host
    AutoChoice choice;
    bool (*can_run_here)();  // nullptr: always worth a try
    int failure_status;      // exit status when it is named and cannot start
};

// Every host, those this build lacks included (their `make` is nullptr), so
// that naming one gives "built without" rather than "unknown".
const HostEntry* host_entries(size_t& count);
const HostEntry* find_host(std::string_view name);
