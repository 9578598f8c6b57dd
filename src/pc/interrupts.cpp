/*
 * Routes a software interrupt to the service for its number, which works on the caller's registers
 * in place; a number with no service is only recorded.
 */
#include "pc/interrupts.h"

#include "pc/unhandled_calls.h"

void raise_interrupt(Pc& pc, uint8_t number, Registers& regs) {
    switch (number) {
    case INT_VIDEO:
        bios_video_service(pc, regs);
        break;
    case INT_DOS:
        dos_service(pc, regs);
        break;
    case INT_MULTIPLEX:
        multiplex_service(pc, regs);
        break;
    case INT_MOUSE:
        mouse_driver_service(pc, regs);
        break;
    default:
        // No handler: the call returns with the registers unchanged.
        record_unhandled_call(number, regs.ax.x);
        break;
    }
}
