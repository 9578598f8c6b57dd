// INT 2Fh, the multiplex interrupt: AX=1680h gives up the time slice. Here
// that is where the program waits: the host sleeps until input arrives.
#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "pc/unhandled_calls.h"

namespace {
constexpr uint16_t FN_RELEASE_TIME_SLICE = 0x1680;
}

void multiplex_service(Pc& pc, Registers& regs) {
    if (regs.ax.x != FN_RELEASE_TIME_SLICE) {
        record_unhandled_call(INT_MULTIPLEX, regs.ax.x);
        return;
    }
    // The host sleeps until input arrives when nothing is pending, and also
    // while a button is held and the driver has nothing queued: keys typed
    // meanwhile do not end a wait for the pointer's release.
    const bool awaiting_release = pc.mouse.current.buttons != 0 && pc.mouse.pending.empty();
    if (pc.host && pc.host->provides_idle() && (!input_pending(pc) || awaiting_release)) {
        pc.host->await_input(true);
        end_if_ended_from_outside();
    }
    regs.ax.set_l(0x00);  // call supported
}
