// Giving the time slice back through the multiplex interrupt while waiting.
#include "input/idle.h"

#include "pc/interrupts.h"
#include "pc/video_memory.h"

int16_t have_idle_service = 0;

namespace {
constexpr uint16_t MULTIPLEX_VECTOR_OFFSET = INT_MULTIPLEX * 4;  // 0000:00BC
}

void probe_idle_service() {
    if (read_low_memory_word(MULTIPLEX_VECTOR_OFFSET) != 0 ||
        read_low_memory_word(MULTIPLEX_VECTOR_OFFSET + 2) != 0)
        have_idle_service = 1;
}

void release_time_slice() {
    if (have_idle_service != 1) return;
    Registers regs;
    regs.ax.x = 0x1680;
    raise_interrupt(INT_MULTIPLEX, regs);
}
