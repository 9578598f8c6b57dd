// INT 2Fh, the multiplex interrupt: AX=1680h gives up the time slice. Here
// that is where the program waits: the host sleeps until input arrives.
#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/machine.h"

namespace {
constexpr uint16_t FN_RELEASE_TIME_SLICE = 0x1680;
}

void multiplex_service(Registers& regs) {
    if (regs.ax.x != FN_RELEASE_TIME_SLICE) return;
    // The host sleeps until input arrives when nothing is pending, and also
    // while a button is held and the driver has nothing queued: keys typed
    // meanwhile do not end a wait for the pointer's release.
    const bool awaiting_release =
        machine.mouse.current.buttons != 0 && machine.mouse.pending.empty();
    if (machine.host && machine.host->provides_idle() && (!input_pending() || awaiting_release))
        machine.host->await_input(true);
    regs.ax.set_l(0x00);  // call supported
}
