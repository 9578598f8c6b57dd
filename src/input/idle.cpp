// Giving the time slice back through the multiplex interrupt while waiting.
#include "input/idle.h"

#include "pc/interrupts.h"
#include "pc/pc.h"

namespace {
constexpr uint16_t MULTIPLEX_VECTOR_OFFSET = INT_MULTIPLEX * 4;  // 0000:00BC
}

void probe_idle_service(EditSession& s) {
    if (s.pc.read_low_memory_word(MULTIPLEX_VECTOR_OFFSET) != 0 ||
        s.pc.read_low_memory_word(MULTIPLEX_VECTOR_OFFSET + 2) != 0)
        s.input.have_idle_service = 1;
}

void release_time_slice(EditSession& s) {
    if (s.input.have_idle_service != 1) return;
    Registers regs;
    regs.ax.x = 0x1680;
    raise_interrupt(s.pc, INT_MULTIPLEX, regs);
}
