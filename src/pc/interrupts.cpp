#include "pc/interrupts.h"

void raise_interrupt(uint8_t number, Registers& regs) {
    switch (number) {
    case INT_VIDEO:
        bios_video_service(regs);
        break;
    case INT_DOS:
        dos_service(regs);
        break;
    case INT_MULTIPLEX:
        multiplex_service(regs);
        break;
    case INT_MOUSE:
        mouse_driver_service(regs);
        break;
    default:
        break;  // no handler installed: the call returns with the registers unchanged
    }
}
