// The pointer through the mouse driver, turned into logical coordinates by
// the display mode's scale words. Without a driver every call does nothing.
#include "input/mouse.h"

#include "display/display_mode.h"
#include "input/idle.h"
#include "pc/interrupts.h"
#include "pc/video_memory.h"

PointerState last_click = {0, 0, 0};
int16_t have_mouse = 0;
int16_t pointer_released = 1;

namespace {
constexpr uint16_t MOUSE_VECTOR_OFFSET = INT_MOUSE * 4;  // 0000:00CC

void call_mouse(uint16_t function, Registers& regs) {
    regs.ax.x = function;
    raise_interrupt(INT_MOUSE, regs);
}
}  // namespace

uint16_t scale_pointer_coordinate(uint16_t value, int16_t scale) {
    if (scale < 0) return static_cast<uint16_t>(value / static_cast<uint16_t>(-scale));
    return static_cast<uint16_t>(value * static_cast<uint16_t>(scale));
}

int16_t probe_mouse() {
    const uint16_t offset = read_low_memory_word(MOUSE_VECTOR_OFFSET);
    const uint16_t segment = read_low_memory_word(MOUSE_VECTOR_OFFSET + 2);
    if (offset == 0 && segment == 0) {
        have_mouse = 0;
        return 0;
    }
    Registers regs;
    call_mouse(0x0000, regs);
    if (regs.ax.x != 0) have_mouse = 1;
    return 1;
}

void show_pointer() {
    if (!have_mouse) return;
    Registers regs;
    call_mouse(0x0001, regs);
}

void hide_pointer() {
    if (!have_mouse) return;
    Registers regs;
    call_mouse(0x0002, regs);
}

int16_t read_pointer() {
    if (!have_mouse) return 0;
    Registers regs;
    call_mouse(0x0003, regs);
    last_click.x = static_cast<int16_t>(scale_pointer_coordinate(regs.cx.x, pointer_scale_x));
    last_click.y = static_cast<int16_t>(scale_pointer_coordinate(regs.dx.x, pointer_scale_y));
    last_click.buttons = static_cast<int16_t>(regs.bx.x);
    if (last_click.buttons == 0) pointer_released = 1;
    return 1;
}

void wait_pointer_release() {
    for (;;) {
        read_pointer();
        if (last_click.buttons == 0) return;
        release_time_slice();
    }
}
