// The seam between the stand-in PC and whatever presents it: a headless
// script runner, a window, a terminal. The PC asks the host what its adapter
// can show, hands it the screen when the program waits, and asks it for input.
#pragma once
#include <cstdint>

#include "pc/adapter.h"

class Host {
public:
    virtual ~Host() = default;

    // The adapter it presents; the adapter table says which BIOS modes that
    // accepts and which it powers on in.
    virtual AdapterKind adapter_kind() const = 0;
    // A further limit of the host's own on a mode its adapter accepts (a
    // terminal too small for the text screen).
    virtual bool can_show_mode(uint8_t /*bios_mode*/) const { return true; }

    bool accepts_mode(uint8_t bios_mode) const {
        return adapter_accepts_mode(adapter_kind(), bios_mode) && can_show_mode(bios_mode);
    }
    uint8_t power_on_mode() const { return adapter_info(adapter_kind()).power_on_mode; }
    // Whether a mouse driver and the multiplex idle service are installed.
    virtual bool provides_mouse() const = 0;
    virtual bool provides_idle() const = 0;

    // Whether a person sits at the screen and keyboard the host presents, so
    // that the program may ask them (which snapshot to open) rather than
    // end. A script runner is not such a host.
    virtual bool interactive() const { return false; }
    // Whether a start-up failure is to be shown on the screen as well as on
    // the standard error, which nobody may read where the host was started
    // (a window opened from a desktop menu or a file manager).
    virtual bool shows_start_up_failures() const { return false; }

    // The program looks for input and none is pending (INT 21h 08h or 0Bh,
    // INT 2Fh 1680h). The host presents the screen if it changed and brings
    // in whatever input it has. When `block` is true (a waiting read or the
    // idle call) a real host sleeps until input arrives; when false it only
    // collects what is already there.
    virtual void await_input(bool block) = 0;

    // The adapter switched modes (after the mode set cleared the memory).
    virtual void mode_changed(uint8_t /*bios_mode*/) {}
    // The program named what it works on (set_program_title), for a host
    // that shows a title.
    virtual void title_changed(const char* /*title*/) {}
    // The pointer's show/hide count crossed zero.
    virtual void pointer_visibility_changed(bool /*visible*/) {}
};
