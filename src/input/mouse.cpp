// The pointer through the mouse driver, turned into logical coordinates by
// the display mode's scale words. Without a driver every call does nothing.
#include "input/mouse.h"

#include "display/display_mode.h"
#include "input/idle.h"
#include "pc/interrupts.h"
#include "pc/pc.h"

namespace {
constexpr uint16_t MOUSE_VECTOR_OFFSET = INT_MOUSE * 4;  // 0000:00CC

void call_mouse(EditSession& s, uint16_t function, Registers& regs) {
    regs.ax.x = function;
    raise_interrupt(s.pc, INT_MOUSE, regs);
}
}  // namespace

// A negative scale divides, dropping the remainder, and a positive one multiplies: 639 with -2
// gives 319, 100 with 2 gives 200. A zero scale gives 0.
uint16_t scale_pointer_coordinate(uint16_t value, int16_t scale) {
    if (scale < 0) return static_cast<uint16_t>(value / static_cast<uint16_t>(-scale));
    return static_cast<uint16_t>(value * static_cast<uint16_t>(scale));
}

// Looks at the interrupt vector first, so that function 0 is issued only when a handler is
// installed. The result 1 reports the vector alone; have_mouse is set only if the driver answers
// with a nonzero AX.
int16_t probe_mouse(EditSession& s) {
    const uint16_t offset = s.pc.read_low_memory_word(MOUSE_VECTOR_OFFSET);
    const uint16_t segment = s.pc.read_low_memory_word(MOUSE_VECTOR_OFFSET + 2);
    if (offset == 0 && segment == 0) {
        s.input.have_mouse = 0;
        return 0;
    }
    Registers regs;
    call_mouse(s, 0x0000, regs);
    if (regs.ax.x != 0) s.input.have_mouse = 1;
    return 1;
}

void show_pointer(EditSession& s) {
    if (!s.input.have_mouse) return;
    Registers regs;
    call_mouse(s, 0x0001, regs);
}

void hide_pointer(EditSession& s) {
    if (!s.input.have_mouse) return;
    Registers regs;
    call_mouse(s, 0x0002, regs);
}

int16_t read_pointer(EditSession& s) {
    if (!s.input.have_mouse) return 0;
    Registers regs;
    call_mouse(s, 0x0003, regs);
    s.input.last_click.x =
        static_cast<int16_t>(scale_pointer_coordinate(regs.cx.x, s.screen.pointer_scale_x));
    s.input.last_click.y =
        static_cast<int16_t>(scale_pointer_coordinate(regs.dx.x, s.screen.pointer_scale_y));
    s.input.last_click.buttons = static_cast<int16_t>(regs.bx.x);
    // Only sets the flag: while a button is held it stays as it was.
    if (s.input.last_click.buttons == 0) s.input.pointer_released = 1;
    return 1;
}

// Each poll overwrites last_click, position included, so a caller that needs the clicked point
// must take it before waiting here.
void wait_pointer_release(EditSession& s) {
    for (;;) {
        read_pointer(s);
        if (s.input.last_click.buttons == 0) return;
        release_time_slice(s);
    }
}
