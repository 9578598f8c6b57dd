/*
 * Carries out script commands against the PC: keys, bytes and pointer samples go in as input, file
 * commands write the screen out, and a signal is raised in the process itself. run_until_input
 * takes commands from script_ first and then from reader_, passing over those that give no input.
 * It returns at the first that gives input or fails, so the program can act on one line's input
 * before the next line runs.
 */
#include "hosts/headless/script_runner.h"

#include <csignal>
#include <cstdio>
#include "hosts/headless/pointer_units.h"
#include "hosts/headless/screen_files.h"
#include "pc/mouse_input.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t LEFT_BUTTON = 1;

// Through the mouse driver, as every host delivers what the pointer does:
// while the editor hides the pointer (a dialog is up) only the latest state
// is kept, so a click made then never reaches the screen under the dialog.
void deliver_pointer(Pc& pc, LogicalPoint point, uint16_t buttons) {
    deliver_pointer_sample(pc, driver_sample(pc.bios_mode(), point, buttons));
}

// The write is over before this is entered, so `error` already holds the reason and only the line
// is put in front. The prefix fits its buffer: 12 characters, at most 10 digits, 2 more and the
// terminator make 25.
StepOutcome file_outcome(bool written, const ScriptCommand& command, std::string& error) {
    if (written) return StepOutcome::NO_INPUT;
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "script line %u: ", static_cast<unsigned>(command.line));
    error = prefix + error;
    return StepOutcome::FAILED;
}

}  // namespace

StepOutcome ScriptRunner::carry_out(Pc& pc, const ScriptCommand& command, bool mouse,
                                    std::string& error) {
    bool pointer_line = command.op == ScriptOp::CLICK || command.op == ScriptOp::DRAG ||
                        command.op == ScriptOp::MOVE;
    // Also keeps points[0] and points.back() below from being reached with no points.
    if (pointer_line && (!mouse || command.points.empty())) return StepOutcome::NO_INPUT;
    switch (command.op) {
    case ScriptOp::KEYS:
        for (const KeyStroke& stroke : command.keys) {
            if (stroke.is_break) {
                signal_break(pc);
            } else {
                push_console_bytes(pc, stroke.bytes, stroke.count);
            }
        }
        return StepOutcome::INPUT;
    case ScriptOp::BYTES:
        for (uint8_t byte : command.bytes) push_console_byte(pc, byte);
        return StepOutcome::INPUT;
    case ScriptOp::CLICK:
        deliver_pointer(pc, command.points[0], LEFT_BUTTON);
        deliver_pointer(pc, command.points[0], 0);
        return StepOutcome::INPUT;
    case ScriptOp::DRAG:
        // Two points give three samples: held at the first, held at the second, released at the
        // second.
        for (LogicalPoint point : command.points) deliver_pointer(pc, point, LEFT_BUTTON);
        deliver_pointer(pc, command.points.back(), 0);
        return StepOutcome::INPUT;
    case ScriptOp::MOVE:
        deliver_pointer(pc, command.points[0], 0);
        return StepOutcome::INPUT;
    case ScriptOp::SCREENSHOT:
        return file_outcome(write_screenshot(pc, command.file, error), command, error);
    case ScriptOp::DUMP:
        return file_outcome(write_dump(pc, command.file, error), command, error);
    case ScriptOp::TEXT:
        return file_outcome(write_text(pc, command.file, error), command, error);
    case ScriptOp::SIGNAL:
        // Back to the program at once, which looks for what the signal did.
        std::raise(command.signal_number);
        return StepOutcome::INPUT;
    }
    return StepOutcome::NO_INPUT;
}

StepOutcome ScriptRunner::run_until_input(std::string& error) {
    while (next_ < script_.size()) {
        // next_ moves on before the outcome is known, so a line that failed or gave input is not
        // carried out again by the next call.
        StepOutcome outcome = carry_out(pc_, script_[next_++], mouse_, error);
        if (outcome != StepOutcome::NO_INPUT) return outcome;
    }
    ScriptCommand command;
    std::string mistake;
    // False means the end or a mistake; `mistake` starts empty, so it tells the two apart whatever
    // `error` held before.
    while (reader_.next(command, mistake)) {
        StepOutcome outcome = carry_out(pc_, command, mouse_, error);
        if (outcome != StepOutcome::NO_INPUT) return outcome;
    }
    if (mistake.empty()) return StepOutcome::NO_INPUT;
    error = mistake;
    return StepOutcome::FAILED;
}
