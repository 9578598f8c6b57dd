// The mmedit process: read the host options, choose and build the host,
// power the stand-in PC on with it, and run the editor on that PC.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include "exchange/exchange_command.h"
#include "hosts/host_options.h"
#include "hosts/host_table.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "pc/power_on.h"
#include "pc/unhandled_calls.h"
#include "shell/program_entry.h"

namespace {

constexpr int USAGE_EXIT_STATUS = 2;
constexpr int NO_HOST_EXIT_STATUS = 1;

// What --version prints after its first line.
constexpr char VERSION_NOTICE[] =
    "Copyright (C) 2026 the mmedit authors\n"
    "License MIT <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The PC of the process and the host that presents it. Both live until
// after the exit handlers have run: restoring the video mode at exit still
// talks to the host.
Pc the_pc;
std::unique_ptr<Host> the_host;

void report(const std::string& message) {
    std::fprintf(stderr, "mmedit: %s\n", message.c_str());
}

// After --help or --version (errno cleared before their output began): 0
// when all of it reached standard output, 1 with the system's reason when
// it could not be written (a full disk, a closed pipe).
int finish_standard_output() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    report(std::string("write error: ") + (errno ? std::strerror(errno) : "output failed"));
    return 1;
}

std::unique_ptr<Host> make_named_host(Pc& pc, const HostOptions& options) {
    const HostEntry* entry = find_host(options.host);
    std::string error;
    std::unique_ptr<Host> host;
    if (!entry || !entry->make)
        error = "this mmedit was built without the " + options.host + " host";
    else
        host = entry->make(pc, options, error);
    if (!host) {
        report(error);
        std::exit(entry && entry->make ? entry->failure_status : NO_HOST_EXIT_STATUS);
    }
    return host;
}

// Without --host: the first host of the table's automatic choice that
// starts; a build with none of those runs headless.
std::unique_ptr<Host> choose_host(Pc& pc, const HostOptions& options) {
    size_t count = 0;
    const HostEntry* hosts = host_entries(count);
    bool any = false;
    bool reported = false;
    for (size_t i = 0; i < count; ++i) {
        const HostEntry& entry = hosts[i];
        if (!entry.make || entry.choice == AutoChoice::NEVER) continue;
        any = true;
        if (entry.can_run_here && !entry.can_run_here()) continue;
        std::string error;
        if (auto host = entry.make(pc, options, error)) return host;
        // A terminal was there: say why it would not do.
        if (entry.choice == AutoChoice::REPORTED && !error.empty()) {
            report(error);
            reported = true;
        }
    }
    if (reported) std::exit(NO_HOST_EXIT_STATUS);  // that reason is the one line
    if (!any) {
        HostOptions headless = options;
        headless.host = "headless";
        return make_named_host(pc, headless);
    }
    report("no display or terminal to run on (try --host=headless)");
    std::exit(NO_HOST_EXIT_STATUS);
}

// At exit: the service functions the program called that the PC lacks, so
// that a run (and a test that runs the program) shows the gap.
void report_unhandled_calls() {
    print_unhandled_calls(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which
    // a save reports and survives, instead of the signal ending the editor.
    std::signal(SIGXFSZ, SIG_IGN);
    // One scan of the command line for every part: the jobs, the hosts and
    // the editor each take their own options from it.
    CommandLine line;
    std::string error;
    if (!scan_command_line(argc, argv, line, error)) {
        report(error);
        return USAGE_EXIT_STATUS;
    }
    if (const int status = run_exchange_command(line); status >= 0) return status;
    HostOptions options;
    if (!parse_host_options(line, options, error)) {
        report(error);
        return USAGE_EXIT_STATUS;
    }
    errno = 0;
    if (options.show_help) {
        std::fputs(host_usage(), stdout);
        return finish_standard_output();
    }
    if (options.show_version) {
        std::printf("mmedit %s\n%s", MMEDIT_VERSION, VERSION_NOTICE);
        return finish_standard_output();
    }

    watch_outside_end_signals();
    the_host =
        options.host.empty() ? choose_host(the_pc, options) : make_named_host(the_pc, options);
    std::atexit(report_unhandled_calls);
    power_on(the_pc, the_host.get());
    // Through exit() rather than a return: a host whose waits unwind and
    // rewind the stack (the browser's) sees the program end only there.
    std::exit(mmedit_main(the_pc, line));
}
