#include "hosts/headless/headless_host.h"

#include <cstdio>
#include <cstdlib>
#include "hosts/host_factory.h"
#include "pc/machine.h"

bool adapter_kind_for_name(const std::string& name, AdapterKind& kind) {
    if (name == "vga") return kind = AdapterKind::VGA, true;
    if (name == "cga") return kind = AdapterKind::CGA, true;
    if (name == "mda") return kind = AdapterKind::MDA, true;
    if (name == "none") return kind = AdapterKind::NONE, true;
    return false;
}

bool HeadlessHost::accepts_mode(uint8_t bios_mode) const {
    switch (adapter_) {
    case AdapterKind::VGA:
        return bios_mode == BIOS_MODE_VGA_256 || bios_mode == BIOS_MODE_CGA_320 ||
               bios_mode == BIOS_MODE_MDA_TEXT || bios_mode == BIOS_MODE_TEXT_COLOUR;
    case AdapterKind::CGA:
        return bios_mode == BIOS_MODE_CGA_320 || bios_mode == BIOS_MODE_TEXT_COLOUR;
    case AdapterKind::MDA:
        return bios_mode == BIOS_MODE_MDA_TEXT;
    case AdapterKind::NONE:
        return false;
    }
    return false;
}

uint8_t HeadlessHost::power_on_mode() const {
    return adapter_ == AdapterKind::MDA ? BIOS_MODE_MDA_TEXT : BIOS_MODE_TEXT_COLOUR;
}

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

std::unique_ptr<Host> make_headless_host(const HostOptions& options, std::string& error) {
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
    return std::make_unique<HeadlessHost>(adapter, !options.no_mouse, !options.no_idle,
                                          ScriptReader(std::move(text)));
}
