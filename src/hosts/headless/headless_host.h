// The headless host: an emulated adapter of choice, an optional mouse
// driver and idle service, and input from a script instead of a person.
// Whenever the program looks for input and none is pending, the host carries
// out script lines until one produces some; when the script has run out the
// process ends with status 3, and when a line cannot be carried out (a file
// that cannot be written, `text` outside mode 7) with status 2.
#pragma once
#include <cstdint>
#include <string>
#include "hosts/headless/script_runner.h"
#include "pc/host.h"

inline constexpr int SCRIPT_ENDED_EXIT_STATUS = 3;
inline constexpr int SCRIPT_FAILED_EXIT_STATUS = 2;

class HeadlessHost : public Host {
public:
    HeadlessHost(Pc& pc, AdapterKind adapter, bool mouse, bool idle, Script script)
        : adapter_(adapter), mouse_(mouse), idle_(idle), runner_(pc, std::move(script), mouse) {}
    HeadlessHost(Pc& pc, AdapterKind adapter, bool mouse, bool idle, ScriptReader script)
        : adapter_(adapter), mouse_(mouse), idle_(idle), runner_(pc, std::move(script), mouse) {}

    AdapterKind adapter_kind() const override { return adapter_; }
    bool provides_mouse() const override { return mouse_; }
    bool provides_idle() const override { return idle_; }
    void await_input(bool block) override;

private:
    AdapterKind adapter_;
    bool mouse_;
    bool idle_;
    ScriptRunner runner_;
};
