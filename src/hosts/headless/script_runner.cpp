#include "hosts/headless/script_runner.h"

#include <csignal>
#include <cstdio>
#include "hosts/headless/pointer_units.h"
#include "hosts/headless/screen_files.h"
#include "pc/machine.h"

namespace {

constexpr uint16_t LEFT_BUTTON = 1;

void queue_pointer(LogicalPoint point, uint16_t buttons) {
    push_pointer_sample(driver_sample(machine.video.mode, point, buttons));
}

StepOutcome file_outcome(bool written, const ScriptCommand& command, std::string& error) {
    if (written) return StepOutcome::NO_INPUT;
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "script line %u: ", static_cast<unsigned>(command.line));
    error = prefix + error;
    return StepOutcome::FAILED;
}

}  // namespace

StepOutcome ScriptRunner::carry_out(const ScriptCommand& command, bool mouse, std::string& error) {
    bool pointer_line = command.op == ScriptOp::CLICK || command.op == ScriptOp::DRAG ||
                        command.op == ScriptOp::MOVE;
    if (pointer_line && (!mouse || command.points.empty())) return StepOutcome::NO_INPUT;
    switch (command.op) {
    case ScriptOp::KEYS:
        for (const KeyStroke& stroke : command.keys) {
            if (stroke.is_break) {
                signal_break();
            } else {
                push_console_bytes(stroke.bytes, stroke.count);
            }
        }
        return StepOutcome::INPUT;
    case ScriptOp::BYTES:
        for (uint8_t byte : command.bytes) push_console_byte(byte);
        return StepOutcome::INPUT;
    case ScriptOp::CLICK:
        queue_pointer(command.points[0], LEFT_BUTTON);
        queue_pointer(command.points[0], 0);
        return StepOutcome::INPUT;
    case ScriptOp::DRAG:
        for (LogicalPoint point : command.points) queue_pointer(point, LEFT_BUTTON);
        queue_pointer(command.points.back(), 0);
        return StepOutcome::INPUT;
    case ScriptOp::MOVE:
        queue_pointer(command.points[0], 0);
        return StepOutcome::INPUT;
    case ScriptOp::SCREENSHOT:
        return file_outcome(write_screenshot(command.file, error), command, error);
    case ScriptOp::DUMP:
        return file_outcome(write_dump(command.file, error), command, error);
    case ScriptOp::TEXT:
        return file_outcome(write_text(command.file, error), command, error);
    case ScriptOp::SIGNAL:
        // Back to the program at once, which looks for what the signal did.
        std::raise(command.signal_number);
        return StepOutcome::INPUT;
    }
    return StepOutcome::NO_INPUT;
}

StepOutcome ScriptRunner::run_until_input(std::string& error) {
    while (next_ < script_.size()) {
        StepOutcome outcome = carry_out(script_[next_++], mouse_, error);
        if (outcome != StepOutcome::NO_INPUT) return outcome;
    }
    ScriptCommand command;
    std::string mistake;
    while (reader_.next(command, mistake)) {
        StepOutcome outcome = carry_out(command, mouse_, error);
        if (outcome != StepOutcome::NO_INPUT) return outcome;
    }
    if (mistake.empty()) return StepOutcome::NO_INPUT;
    error = mistake;
    return StepOutcome::FAILED;
}
