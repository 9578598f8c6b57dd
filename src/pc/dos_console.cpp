// INT 21h, the DOS console services the editor reads keys through: read one
// character without echo, waiting (08h), and is a character waiting (0Bh).
// Both notice the break key, as DOS does, and end the program through the
// normal exit path so that the exit handlers run.
#include <cstdlib>

#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/outside_end.h"
#include "pc/pc.h"
#include "pc/unhandled_calls.h"

namespace {

constexpr uint8_t FN_READ_NO_ECHO = 0x08;
constexpr uint8_t FN_INPUT_STATUS = 0x0B;
constexpr uint8_t CTRL_C = 3;

// Ctrl+C is the character 3 only where a character is due: after the 0 of
// an extended key the next byte is a scan code, and scan code 3 (Ctrl+2,
// Ctrl+@) is an ordinary key.
bool ctrl_c_waiting(const Pc& pc) {
    return !pc.console.empty() && !pc.scan_code_next && pc.console.front() == CTRL_C;
}

void end_on_break(Pc& pc) {
    if (pc.break_pending || ctrl_c_waiting(pc)) {
        pc.break_pending = false;
        if (ctrl_c_waiting(pc)) pc.console.pop_front();
        std::exit(BREAK_EXIT_STATUS);
    }
}

void read_no_echo(Pc& pc, Registers& regs) {
    for (;;) {
        end_on_break(pc);
        if (!pc.console.empty()) break;
        if (!pc.host) std::exit(BREAK_EXIT_STATUS);  // nothing can ever arrive
        pc.host->await_input(true);
        end_if_ended_from_outside();
    }
    const uint8_t byte = pc.console.front();
    pc.console.pop_front();
    pc.scan_code_next = !pc.scan_code_next && byte == 0;
    regs.ax.set_l(byte);
}

void input_status(Pc& pc, Registers& regs) {
    if (pc.console.empty() && !pc.break_pending && pc.mouse.pending.empty() && pc.host)
        pc.host->await_input(false);
    end_if_ended_from_outside();
    end_on_break(pc);
    regs.ax.set_l(pc.console.empty() ? 0x00 : 0xFF);
}

}  // namespace

void dos_service(Pc& pc, Registers& regs) {
    switch (regs.ax.h()) {
    case FN_READ_NO_ECHO:
        read_no_echo(pc, regs);
        break;
    case FN_INPUT_STATUS:
        input_status(pc, regs);
        break;
    default:
        record_unhandled_call(INT_DOS, regs.ax.h());
        break;
    }
}
