#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include "hosts/host_factory.h"
#include "pc/pc.h"

// A script has no person behind it to wait for, so a waiting read and a
// poll alike carry out lines until one produces input.
void HeadlessHost::await_input(bool /*block*/) {
    std::string error;
    switch (runner_.run_until_input(error)) {
    case StepOutcome::INPUT:
        return;
    case StepOutcome::FAILED:
        std::fprintf(stderr, "mmedit: %s\n", error.c_str());
        std::exit(SCRIPT_FAILED_EXIT_STATUS);
    case StepOutcome::NO_INPUT:
        std::fputs("mmedit: input script ended\n", stderr);
        std::exit(SCRIPT_ENDED_EXIT_STATUS);
    }
}

std::unique_ptr<Host> make_headless_host(Pc& pc, const HostOptions& options, std::string& error) {
    AdapterKind adapter;
    if (!adapter_kind_for_name(options.adapter, adapter)) {
        error = "unknown adapter \"" + options.adapter + "\" (vga, cga, mda or none)";
        return nullptr;
    }
    // The whole script is checked before the editor starts; its commands
    // are parsed again one at a time as they run, so that only the text is
    // held however many lines it has.
    std::string text;
    if (!options.script.empty()) {
        if (!read_script_file(options.script, text, error)) return nullptr;
        if (!check_script(text, error)) return nullptr;
    }
    return std::make_unique<HeadlessHost>(pc, adapter, !options.no_mouse, !options.no_idle,
                                          ScriptReader(std::move(text)));
}
