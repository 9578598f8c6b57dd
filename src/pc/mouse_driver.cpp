// INT 33h, the mouse driver: reset and detect, show and hide the pointer (a
// counter, as drivers keep it), and report the buttons and the position in
// the driver's units for the mode in force, never outside the screen.
#include <algorithm>

#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "pc/unhandled_calls.h"

namespace {

constexpr uint16_t FN_RESET = 0x0000;
constexpr uint16_t FN_SHOW = 0x0001;
constexpr uint16_t FN_HIDE = 0x0002;
constexpr uint16_t FN_STATUS = 0x0003;
constexpr uint16_t BUTTON_COUNT = 3;

void reset(Pc& pc, Registers& regs) {
    MouseDriver& mouse = pc.mouse;
    mouse.show_count = -1;
    mouse.pending.clear();
    mouse.current = PointerSample{0, static_cast<uint16_t>((pointer_limit_x(pc) + 1) / 2),
                                  static_cast<uint16_t>((pointer_limit_y(pc) + 1) / 2)};
    regs.ax.x = 0xFFFF;
    regs.bx.x = BUTTON_COUNT;
}

void show(Pc& pc) {
    MouseDriver& mouse = pc.mouse;
    if (mouse.show_count >= 0) return;  // drivers never count above visible
    if (++mouse.show_count == 0 && pc.host) pc.host->pointer_visibility_changed(true);
}

void hide(Pc& pc) {
    MouseDriver& mouse = pc.mouse;
    if (mouse.show_count-- == 0 && pc.host) pc.host->pointer_visibility_changed(false);
}

void status(Pc& pc, Registers& regs) {
    MouseDriver& mouse = pc.mouse;
    // A held button with nothing queued: the program is waiting to see it
    // let go, which only the host can bring in. It collects what it has
    // without waiting (a real mouse interrupts the program to report).
    if (mouse.pending.empty() && mouse.current.buttons != 0 && pc.host) {
        pc.host->await_input(false);
        end_if_ended_from_outside();
    }
    if (!mouse.pending.empty()) {
        mouse.current = mouse.pending.front();
        mouse.pending.pop_front();
    }
    mouse.current.x = std::min(mouse.current.x, pointer_limit_x(pc));
    mouse.current.y = std::min(mouse.current.y, pointer_limit_y(pc));
    regs.bx.x = mouse.current.buttons;
    regs.cx.x = mouse.current.x;
    regs.dx.x = mouse.current.y;
}

}  // namespace

void mouse_driver_service(Pc& pc, Registers& regs) {
    if (!pc.host || !pc.host->provides_mouse()) return;  // no driver: AX stays as called
    switch (regs.ax.x) {
    case FN_RESET:
        reset(pc, regs);
        break;
    case FN_SHOW:
        show(pc);
        break;
    case FN_HIDE:
        hide(pc);
        break;
    case FN_STATUS:
        status(pc, regs);
        break;
    default:
        record_unhandled_call(INT_MOUSE, regs.ax.x);
        break;
    }
}
