// The mmedit process: read the host options, choose and build the host,
// power the stand-in PC on with it, and run the editor on that PC.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include "exchange/exchange_command.h"
#include "hosts/host_factory.h"
#include "hosts/host_options.h"
#include "pc/machine.h"
#include "shell/program_entry.h"

namespace {

constexpr int USAGE_EXIT_STATUS = 2;
constexpr int NO_HOST_EXIT_STATUS = 1;

// Lives until after the exit handlers have run: restoring the video mode at
// exit still talks to the host.
std::unique_ptr<Host> the_host;

void report(const std::string& message) {
    std::fprintf(stderr, "mmedit: %s\n", message.c_str());
}

// Without --host: a window when a display can be opened, else the terminal
// when both standard input and output are terminals.
std::unique_ptr<Host> choose_host(const HostOptions& options) {
    std::string error;
#if MMEDIT_HAVE_WINDOW
    if (auto host = make_window_host(options, error)) return host;
#endif
#if MMEDIT_HAVE_TERMINAL
    if (::isatty(0) && ::isatty(1)) {
        error.clear();
        if (auto host = make_terminal_host(options, error)) return host;
        if (!error.empty()) report(error);  // a terminal was there; say why it would not do
    }
#endif
#if !MMEDIT_HAVE_WINDOW && !MMEDIT_HAVE_TERMINAL
    // A build with neither real host runs headless.
    if (auto host = make_headless_host(options, error)) return host;
    report(error);
    std::exit(USAGE_EXIT_STATUS);
#endif
    report("no display or terminal to run on (try --host=headless)");
    std::exit(NO_HOST_EXIT_STATUS);
}

std::unique_ptr<Host> make_named_host(const HostOptions& options) {
    std::string error;
    std::unique_ptr<Host> host;
    int status = NO_HOST_EXIT_STATUS;
    if (options.host == "headless") {
        host = make_headless_host(options, error);
        status = USAGE_EXIT_STATUS;  // an unreadable or malformed script
    } else if (options.host == "window") {
#if MMEDIT_HAVE_WINDOW
        host = make_window_host(options, error);
#else
        error = "this mmedit was built without the window host";
#endif
    } else {
#if MMEDIT_HAVE_TERMINAL
        host = make_terminal_host(options, error);
#else
        error = "this mmedit was built without the terminal host";
#endif
    }
    if (!host) {
        report(error);
        std::exit(status);
    }
    return host;
}

}  // namespace

int main(int argc, char** argv) {
    if (const int status = run_exchange_command(argc, argv); status >= 0) return status;
    HostOptions options;
    std::string error;
    if (!parse_host_options(argc, argv, options, error)) {
        report(error);
        return USAGE_EXIT_STATUS;
    }
    if (options.show_help) {
        std::fputs(host_usage(), stdout);
        return 0;
    }
    if (options.show_version) {
        std::printf("mmedit %s\n", MMEDIT_VERSION);
        return 0;
    }

    the_host = options.host.empty() ? choose_host(options) : make_named_host(options);
    power_on(the_host.get());
    return mmedit_main(argc, argv);
}
