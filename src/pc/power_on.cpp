#include "pc/power_on.h"

#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/interrupts.h"

namespace {

// Where the installed services "live" in the vector table; any non-zero
// address tells a probe that a handler is there.
constexpr uint16_t MOUSE_DRIVER_SEGMENT = 0xC800;
constexpr uint16_t MULTIPLEX_SEGMENT = 0xF000;
constexpr uint16_t HANDLER_OFFSET = 0x0100;

}  // namespace

void power_on(Pc& pc, Host* host) {
    pc.video = VideoAdapter{};
    pc.console.clear();
    pc.break_pending = false;
    pc.scan_code_next = false;
    pc.mouse = MouseDriver{};
    pc.title.clear();
    pc.host = host;
    pc.vga_memory.fill(0);
    pc.cga_memory.fill(0);
    pc.mda_memory.fill(0);
    pc.vector_table.fill(0);
    if (host) {
        if (host->provides_mouse())
            pc.set_interrupt_vector(INT_MOUSE, MOUSE_DRIVER_SEGMENT, HANDLER_OFFSET);
        if (host->provides_idle())
            pc.set_interrupt_vector(INT_MULTIPLEX, MULTIPLEX_SEGMENT, HANDLER_OFFSET);
        pc.video.mode = host->power_on_mode();
        reset_adapter_for_mode(pc, pc.video.mode);
    }
}
