// What an xterm-compatible terminal sends for the keyboard and the mouse,
// turned into the console bytes of the stand-in PC and into mouse reports.
//
// Keys: printable characters and control codes pass as they are (DEL, which
// most terminals send for Backspace, becomes 8); UTF-8 characters become
// their code page 437 codes where they have one and are dropped otherwise.
// The cursor keys, Home, End, PgUp, PgDn, Ins, Del and F1-F10, in their CSI
// and SS3 forms (and the Linux console's ESC [ [ A-E for F1-F5), become 0
// and the PC keyboard's scan code; with Shift, Ctrl or Alt held they become
// the scan codes a PC gives for those combinations. ESC followed by a
// printable character is that key with Alt held (0 and its scan code).
//
// A lone ESC cannot be told from the start of a sequence until the terminal
// has had time to send the rest: while `incomplete()` the caller waits up to
// ESCAPE_WAIT_MS for more bytes, and then calls `expire()`.
//
// Any byte sequence at all is accepted: the decoder holds at most a few
// bytes of a sequence, and drops what it does not understand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How long a lone ESC waits for the rest of a sequence.
inline constexpr int ESCAPE_WAIT_MS = 40;

// One mouse report as the terminal sends it. `code` is the button code of
// the report with its modifier and motion bits; positions are 1-based
// character cells, held at 65535.
struct MouseReport {
    uint16_t code = 0;
    uint16_t column = 0;
    uint16_t row = 0;
    bool release = false;  // SGR final 'm'
    bool operator==(const MouseReport&) const = default;
};

struct DecodedInput {
    std::vector<uint8_t> console;
    std::vector<MouseReport> mouse;
    bool empty() const { return console.empty() && mouse.empty(); }
};

class KeyDecoder {
public:
    // Decodes `count` bytes, appending what they complete to `out`.
    void feed(const uint8_t* bytes, size_t count, DecodedInput& out);
    // Whether some bytes are held back, waiting for the rest of a sequence.
    bool incomplete() const { return state_ != State::GROUND; }
    // No more bytes came in time: a lone ESC is the ESC key, ESC [ and ESC O
    // are Alt+[ and Alt+O; the start of a longer sequence is dropped.
    void expire(DecodedInput& out);

private:
    enum class State : uint8_t { GROUND, ESCAPE, CSI, SS3, X10_MOUSE, LINUX_FKEY, UTF8 };
    static constexpr size_t MAX_PARAMETER_BYTES = 32;

    void ground(uint8_t byte, DecodedInput& out);
    void escape(uint8_t byte, DecodedInput& out);
    bool collect_parameter(uint8_t byte);
    void finish_csi(uint8_t final_byte, DecodedInput& out);
    void finish_ss3(uint8_t final_byte, DecodedInput& out);
    void finish_utf8(DecodedInput& out);
    void start_sequence(State state);

    State state_ = State::GROUND;
    uint8_t parameters_[MAX_PARAMETER_BYTES] = {};
    size_t parameter_count_ = 0;
    bool overflow_ = false;      // more parameter bytes than kept: dropped at the end
    bool intermediate_ = false;  // an intermediate byte: not a key sequence
    uint8_t pending_[4] = {};    // X10 mouse bytes, or a UTF-8 character
    size_t pending_count_ = 0;
    size_t pending_need_ = 0;
};
