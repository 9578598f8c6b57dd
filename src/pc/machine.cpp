/*
 * Holds one PC for the whole process and brings it to its power-on state. Hosts push console
 * bytes, breaks and pointer samples into it, and input_pending tells whether one of the three is
 * waiting. The pointer limits are looked up from the video mode in force at each call, so they
 * follow a mode set.
 */
#include "pc/machine.h"

#include <algorithm>

#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/video_memory.h"

Machine machine;

namespace {

// Where the installed services "live" in the vector table; any non-zero
// address tells a probe that a handler is there.
constexpr uint16_t MOUSE_DRIVER_SEGMENT = 0xC800;
constexpr uint16_t MULTIPLEX_SEGMENT = 0xF000;
constexpr uint16_t HANDLER_OFFSET = 0x0100;

}  // namespace

void power_on(Host* host) {
    // The framebuffers and the vector table lie outside this object, so the assignment does not
    // reach them and they are cleared below.
    machine = Machine{};
    machine.host = host;
    vga_memory.fill(0);
    cga_memory.fill(0);
    mda_memory.fill(0);
    vector_table.fill(0);
    // The vectors go in after the clearing, which would wipe them; without a host the table stays
    // zero.
    if (host) {
        if (host->provides_mouse())
            set_interrupt_vector(INT_MOUSE, MOUSE_DRIVER_SEGMENT, HANDLER_OFFSET);
        if (host->provides_idle())
            set_interrupt_vector(INT_MULTIPLEX, MULTIPLEX_SEGMENT, HANDLER_OFFSET);
        machine.video.mode = host->power_on_mode();
        reset_adapter_for_mode(machine.video.mode);
    }
}

void set_program_title(const char* title) {
    machine.title = title ? title : "";
    if (machine.host) machine.host->title_changed(machine.title.c_str());
}

void push_console_byte(uint8_t byte) {
    machine.console.push_back(byte);
}

void push_console_bytes(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) machine.console.push_back(bytes[i]);
}

void signal_break() {
    machine.break_pending = true;
}

void push_pointer_sample(const PointerSample& sample) {
    machine.mouse.pending.push_back(sample);
}

bool input_pending() {
    return !machine.console.empty() || machine.break_pending || !machine.mouse.pending.empty();
}

// A mode outside the table has the graphics modes' limits.
uint16_t pointer_limit_x() {
    const BiosModeInfo* info = bios_mode_info(machine.video.mode);
    return info ? info->pointer_limit_x : 639;
}
uint16_t pointer_limit_y() {
    const BiosModeInfo* info = bios_mode_info(machine.video.mode);
    return info ? info->pointer_limit_y : 199;
}
