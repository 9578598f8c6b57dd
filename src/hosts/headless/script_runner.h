// Carries out a parsed script against the stand-in PC, line by line, each
// line at the moment the program asks for input, so that a screenshot sees
// what the previous line's input made of the screen.
#pragma once
#include <cstddef>
#include <string>
#include "hosts/headless/script.h"
#include "pc/pc.h"

enum class StepOutcome : uint8_t {
    INPUT,     // the line queued console bytes, pointer samples or the break
    NO_INPUT,  // the line wrote a file, or moved a pointer that is not there
    FAILED,    // the line could not be carried out; `error` says why
};

class ScriptRunner {
public:
    // `mouse`: whether the PC has a mouse driver. Without one, pointer lines
    // queue nothing: no read would ever take their samples.
    ScriptRunner(Pc& pc, Script script, bool mouse)
        : pc_(pc), script_(std::move(script)), reader_(std::string()), mouse_(mouse) {}
    // A script read line by line as it runs (checked beforehand).
    ScriptRunner(Pc& pc, ScriptReader reader, bool mouse)
        : pc_(pc), reader_(std::move(reader)), mouse_(mouse) {}

    // Carries out lines until one produces input. Returns INPUT, FAILED
    // (with `error` naming the line), or NO_INPUT when the script ran out.
    StepOutcome run_until_input(std::string& error);

    bool finished() const { return next_ >= script_.size() && reader_.done(); }

    // One line, in the video mode in force now.
    static StepOutcome carry_out(Pc& pc, const ScriptCommand& command, bool mouse,
                                 std::string& error);

private:
    Pc& pc_;
    Script script_;
    ScriptReader reader_;
    bool mouse_;
    size_t next_ = 0;
};
