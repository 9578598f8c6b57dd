#include "hosts/host_table.h"

#include <unistd.h>

#include "hosts/host_factory.h"
#include "hosts/window_module.h"

namespace {

constexpr int USAGE_STATUS = 2;
constexpr int NO_HOST_STATUS = 1;

bool on_a_terminal() {
    return ::isatty(0) && ::isatty(1);
}

#if MMEDIT_HAVE_WINDOW
constexpr HostFactory WINDOW_FACTORY = make_window_host_from_module;
#else
constexpr HostFactory WINDOW_FACTORY = nullptr;
#endif
#if MMEDIT_HAVE_TERMINAL
constexpr HostFactory TERMINAL_FACTORY = make_terminal_host;
#else
constexpr HostFactory TERMINAL_FACTORY = nullptr;
#endif
#if MMEDIT_HAVE_WEB
constexpr HostFactory WEB_FACTORY = make_web_host;
#else
constexpr HostFactory WEB_FACTORY = nullptr;
#endif
// Every native build has it; the browser build has no scripts to run.
#if MMEDIT_HAVE_HEADLESS
constexpr HostFactory HEADLESS_FACTORY = make_headless_host;
#else
constexpr HostFactory HEADLESS_FACTORY = nullptr;
#endif

// The automatic choice goes down this list: a window when a display can be
// opened, else the terminal when both standard input and output are one.
const HostEntry HOSTS[] = {
    {"window", "the editor in a window", "a window when a display can be opened", WINDOW_FACTORY,
     AutoChoice::QUIET, nullptr, NO_HOST_STATUS},
    {"terminal", "the editor as 80 x 25 text in the terminal",
     "the terminal when standard input and output are terminals", TERMINAL_FACTORY,
     AutoChoice::REPORTED, on_a_terminal, NO_HOST_STATUS},
    {"web", "the editor in a web page (the browser build)", "the web page in the browser build",
     WEB_FACTORY, AutoChoice::QUIET, nullptr, NO_HOST_STATUS},
    // An unreadable or malformed script is a usage error.
    {"headless", "no screen; input from a script", "", HEADLESS_FACTORY, AutoChoice::NEVER, nullptr,
     USAGE_STATUS},
};

}  // namespace

const HostEntry* host_entries(size_t& count) {
    count = sizeof HOSTS / sizeof HOSTS[0];
    return HOSTS;
}

const HostEntry* find_host(std::string_view name) {
    for (const HostEntry& entry : HOSTS)
        if (name == entry.name) return &entry;
    return nullptr;
}
