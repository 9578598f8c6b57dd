/*
 * Decodes the byte stream of a terminal into the console bytes a PC keyboard would give, plus
 * mouse reports. feed() runs a state machine one byte at a time, and the state lives in the
 * object, so a sequence split between two calls still decodes. ground() and escape() choose the
 * kind of sequence, collect_parameter() gathers its middle, and the finish methods translate it
 * once the last byte arrives. A lone Esc looks like the start of a sequence, so it is held back
 * until another byte or expire() settles it.
 */
#include "hosts/terminal/key_decoder.h"

#include <array>

#include "pc/codepage437.h"

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t DEL = 0x7F;
constexpr uint8_t BACKSPACE = 0x08;
constexpr uint8_t ENTER = 0x0D;
// The largest value a 16-bit mouse field holds. It also keeps the digit arithmetic in
// parse_parameters() far from overflowing 32 bits.
constexpr uint32_t PARAMETER_MAX = 65535;
constexpr size_t MAX_PARAMETERS = 4;

// The keys a PC keyboard sends as 0 and a scan code, with the codes it gives
// alone (Shift changes nothing for the cursor keys), with Shift, with Ctrl
// and with Alt.
enum PcKey : uint8_t {
    // These values index SCAN_CODES, so the two must keep the same order.
    PC_UP,
    PC_DOWN,
    PC_RIGHT,
    PC_LEFT,
    PC_HOME,
    PC_END,
    PC_PGUP,
    PC_PGDN,
    PC_INS,
    PC_DEL,
    // F1 to F10 must stay consecutive: tilde_key() and the Linux console case reach them by adding
    // an offset to PC_F1 or PC_F6.
    PC_F1,
    PC_F2,
    PC_F3,
    PC_F4,
    PC_F5,
    PC_F6,
    PC_F7,
    PC_F8,
    PC_F9,
    PC_F10,
    PC_KEY_COUNT
};

struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, PC_KEY_COUNT> SCAN_CODES = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x52, 0x52, 0x92, 0xA2},  // Ins
    {0x53, 0x53, 0x93, 0xA3},  // Del
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},  // F10
}};

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
void push_key(PcKey key, uint32_t modifier_parameter, DecodedInput& out) {
    const ScanCodes& codes = SCAN_CODES[key];
    // A parameter of 0 or 1 means no modifier. For "ESC [ 1 ; 5 C" the parameter is 5, the bits
    // are 4, and Right with Ctrl gives 0, 0x74.
    const uint32_t bits = modifier_parameter > 1 ? modifier_parameter - 1 : 0;
    uint8_t scan = codes.plain;
    // One code is chosen per key, so Ctrl wins over Alt and Alt over Shift: parameter 6
    // (Ctrl+Shift) gives the Ctrl code.
    if (bits & 4)
        scan = codes.ctrl;
    else if (bits & (2 | 8))
        scan = codes.alt;
    else if (bits & 1)
        scan = codes.shift;
    out.console.push_back(0);
    out.console.push_back(scan);
}

// The scan code of the key that types `character` on a US PC keyboard, as
// Alt with that key gives it (the digit row and - = have codes of their
// own); 0 when Alt gives nothing there.
uint8_t alt_scan_code(uint8_t character) {
    static constexpr const char* ROWS[] = {
        "qwertyuiop[]",  // 0x10-0x1B
        "asdfghjkl;'`",  // 0x1E-0x29
        "\\zxcvbnm,./",  // 0x2B-0x35
    };
    static constexpr uint8_t ROW_START[] = {0x10, 0x1E, 0x2B};
    // Alt with a capital letter gives the same code as with the small one, because the scan code
    // belongs to the key.
    if (character >= 'A' && character <= 'Z')
        character = static_cast<uint8_t>(character - 'A' + 'a');
    // '1' gives 0x78 and '9' gives 0x80, which leaves 0x81 to 0x83 for the three keys after them.
    if (character >= '1' && character <= '9') return static_cast<uint8_t>(0x78 + character - '1');
    if (character == '0') return 0x81;
    if (character == '-') return 0x82;
    if (character == '=') return 0x83;
    for (size_t row = 0; row < 3; ++row) {
        for (size_t i = 0; ROWS[row][i] != '\0'; ++i) {
            // The position in the row is added to the row's first code: 'f' is at index 3 of the
            // second row, so 0x1E + 3 = 0x21.
            if (static_cast<uint8_t>(ROWS[row][i]) == character)
                return static_cast<uint8_t>(ROW_START[row] + i);
        }
    }
    return 0;
}

void push_alt(uint8_t character, DecodedInput& out) {
    const uint8_t scan = alt_scan_code(character);
    if (scan == 0) return;
    out.console.push_back(0);
    out.console.push_back(scan);
}

// Numbers of a parameter string like "1;5" or "<0;12;3"; a missing number
// is 0, a huge one is held at PARAMETER_MAX, ':' sub-parameters are skipped.
struct Parameters {
    uint32_t values[MAX_PARAMETERS] = {};
    size_t count = 0;
    uint8_t marker = 0;  // a leading '<', '=', '>' or '?'

    // A stored zero counts as missing, so callers get the fallback both for an absent parameter
    // and for an empty one, as in "1;".
    uint32_t at(size_t index, uint32_t fallback) const {
        return index < count && values[index] != 0 ? values[index] : fallback;
    }
};

Parameters parse_parameters(const uint8_t* bytes, size_t length) {
    Parameters parameters;
    size_t at = 0;
    if (length > 0 && bytes[0] >= 0x3C && bytes[0] <= 0x3F) parameters.marker = bytes[at++];
    // Without this return, the closing separator added below would count an empty string as one
    // parameter.
    if (at == length) return parameters;
    uint32_t value = 0;
    bool in_subparameter = false;
    size_t index = 0;
    // Runs one step past the end, where a made-up ';' stores the last number: "1;5" gives the
    // values 1 and 5 and a count of 2.
    for (; at <= length; ++at) {
        const uint8_t byte = at < length ? bytes[at] : ';';
        if (byte == ';') {
            // Numbers beyond the fourth are parsed but not stored, and the count is cut to match
            // after the loop.
            if (index < MAX_PARAMETERS) parameters.values[index] = value;
            ++index;
            value = 0;
            in_subparameter = false;
        } else if (byte == ':') {
            in_subparameter = true;
        } else if (byte >= '0' && byte <= '9' && !in_subparameter) {
            value = value * 10 + (byte - '0');
            if (value > PARAMETER_MAX) value = PARAMETER_MAX;
        }
    }
    parameters.count = index < MAX_PARAMETERS ? index : MAX_PARAMETERS;
    return parameters;
}

uint16_t saturated(uint32_t value) {
    return static_cast<uint16_t>(value > PARAMETER_MAX ? PARAMETER_MAX : value);
}

// Final bytes shared by CSI and SS3 forms of the cursor keys and F1-F4.
bool letter_key(uint8_t final_byte, PcKey& key) {
    switch (final_byte) {
    case 'A':
        key = PC_UP;
        return true;
    case 'B':
        key = PC_DOWN;
        return true;
    case 'C':
        key = PC_RIGHT;
        return true;
    case 'D':
        key = PC_LEFT;
        return true;
    case 'H':
        key = PC_HOME;
        return true;
    case 'F':
        key = PC_END;
        return true;
    case 'P':
        key = PC_F1;
        return true;
    case 'Q':
        key = PC_F2;
        return true;
    case 'R':
        key = PC_F3;
        return true;
    case 'S':
        key = PC_F4;
        return true;
    default:
        return false;
    }
}

// The number of a "CSI n ~" key (xterm, VT220 and rxvt forms).
bool tilde_key(uint32_t number, PcKey& key) {
    switch (number) {
    case 1:
    case 7:
        key = PC_HOME;
        return true;
    case 2:
        key = PC_INS;
        return true;
    case 3:
        key = PC_DEL;
        return true;
    case 4:
    case 8:
        key = PC_END;
        return true;
    case 5:
        key = PC_PGUP;
        return true;
    case 6:
        key = PC_PGDN;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        // 11 gives F1 and 15 gives F5. The numbering skips 16, which is why F6 to F10 have a case
        // group of their own.
        key = static_cast<PcKey>(PC_F1 + (number - 11));
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        key = static_cast<PcKey>(PC_F6 + (number - 17));
        return true;
    default:
        return false;
    }
}

// The keypad in application mode (SS3 with a letter): the characters it types.
uint8_t keypad_character(uint8_t final_byte) {
    // 'p' to 'y' stand for the digits in order, so 'p' gives '0' and 'y' gives '9'.
    if (final_byte >= 'p' && final_byte <= 'y') return static_cast<uint8_t>('0' + final_byte - 'p');
    switch (final_byte) {
    case 'j':
        return '*';
    case 'k':
        return '+';
    case 'l':
        return ',';
    case 'm':
        return '-';
    case 'n':
        return '.';
    case 'o':
        return '/';
    case 'X':
        return '=';
    case 'M':
        return ENTER;
    default:
        return 0;
    }
}

bool is_parameter(uint8_t byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(uint8_t byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(uint8_t byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

// Clears what the previous sequence collected, since that may have been broken off with its counts
// and flags still set.
void KeyDecoder::start_sequence(State state) {
    state_ = state;
    parameter_count_ = 0;
    overflow_ = false;
    intermediate_ = false;
    pending_count_ = 0;
}

void KeyDecoder::feed(const uint8_t* bytes, size_t count, DecodedInput& out) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        switch (state_) {
        case State::GROUND:
            ground(byte, out);
            break;
        case State::ESCAPE:
            escape(byte, out);
            break;
        case State::CSI:
            // '[' and 'M' are also valid final bytes, so both must be tested before is_final().
            // They are special only directly after "ESC [": once a parameter has come, 'M' ends
            // the sequence normally, as in a '<' mouse report.
            if (parameter_count_ == 0 && !intermediate_ && byte == '[') {
                state_ = State::LINUX_FKEY;
            } else if (parameter_count_ == 0 && !intermediate_ && byte == 'M') {
                start_sequence(State::X10_MOUSE);
            } else if (collect_parameter(byte)) {
            } else if (is_final(byte)) {
                // The state is reset before the finish method runs, so a sequence that turns out
                // to mean nothing still leaves the decoder ready for the next byte.
                state_ = State::GROUND;
                finish_csi(byte, out);
            } else {
                state_ = State::GROUND;  // broken off: the byte starts afresh
                ground(byte, out);
            }
            break;
        case State::SS3:
            if (collect_parameter(byte)) {
            } else if (is_final(byte)) {
                state_ = State::GROUND;
                finish_ss3(byte, out);
            } else {
                state_ = State::GROUND;
                ground(byte, out);
            }
            break;
        case State::X10_MOUSE:
            // The three bytes are taken raw, whatever their values, so an ESC among them does not
            // start a new sequence.
            pending_[pending_count_++] = byte;
            if (pending_count_ == 3) {
                state_ = State::GROUND;
                MouseReport report;
                // Each value is sent with 32 added; a smaller byte is held at 0 instead of
                // wrapping round. The bytes 0x20, 0x21, 0x21 give code 0, column 1, row 1.
                report.code = static_cast<uint16_t>(pending_[0] >= 32 ? pending_[0] - 32 : 0);
                report.column = static_cast<uint16_t>(pending_[1] >= 32 ? pending_[1] - 32 : 0);
                report.row = static_cast<uint16_t>(pending_[2] >= 32 ? pending_[2] - 32 : 0);
                out.mouse.push_back(report);
            }
            break;
        case State::LINUX_FKEY:
            state_ = State::GROUND;
            // "ESC [ [ A" to "ESC [ [ E" are F1 to F5, without modifiers. Another printable byte
            // is swallowed as the end of an unknown key, while a control or high byte is handled
            // afresh.
            if (byte >= 'A' && byte <= 'E')
                push_key(static_cast<PcKey>(PC_F1 + (byte - 'A')), 1, out);
            else if (!is_final(byte) && !is_parameter(byte) && !is_intermediate(byte))
                ground(byte, out);
            break;
        case State::UTF8:
            // Continuation bytes have the form 10xxxxxx. Any other byte is passed to ground(), so
            // an ESC or a letter after a cut-off character is not lost.
            if ((byte & 0xC0) != 0x80) {
                state_ = State::GROUND;  // a truncated character: dropped
                ground(byte, out);
                break;
            }
            pending_[pending_count_++] = byte;
            if (pending_count_ == pending_need_) {
                state_ = State::GROUND;
                finish_utf8(out);
            }
            break;
        }
    }
}

void KeyDecoder::ground(uint8_t byte, DecodedInput& out) {
    // Nothing is output yet: the next byte, or expire(), decides whether this was the Esc key.
    if (byte == ESC) {
        state_ = State::ESCAPE;
    } else if (byte == DEL) {
        // Many terminals send DEL for the Backspace key, while the console expects 8. A byte 8
        // passes through unchanged further down.
        out.console.push_back(BACKSPACE);
    } else if (byte == 0) {
        // Ctrl+@ (Ctrl+Space on most terminals): what a PC gives for Ctrl+2.
        out.console.push_back(0);
        out.console.push_back(0x03);
    } else if (byte < 0x80) {
        out.console.push_back(byte);
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        start_sequence(State::UTF8);
        pending_[pending_count_++] = byte;
        // The length includes the lead byte already stored: 0xC3 needs 2 bytes in total, 0xE2
        // needs 3.
        pending_need_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
    // Any other byte of 0x80-0xFF cannot begin a UTF-8 character: dropped.
}

void KeyDecoder::escape(uint8_t byte, DecodedInput& out) {
    // '[' and 'O' are taken as sequence starts although Alt with those keys sends the same two
    // bytes; expire() sorts out that case.
    if (byte == '[') {
        start_sequence(State::CSI);
    } else if (byte == 'O') {
        start_sequence(State::SS3);
    } else if (byte == ESC) {
        out.console.push_back(ESC);  // the first one was alone; this one may start a sequence
    } else if (byte >= 0x20 && byte < DEL) {
        // ESC before a printable character is how a terminal sends Alt with that key. If the key
        // has no Alt code, push_alt() outputs nothing and both bytes are dropped.
        state_ = State::GROUND;
        push_alt(byte, out);
    } else if (byte == DEL || byte == BACKSPACE) {
        state_ = State::GROUND;
        out.console.push_back(0);
        out.console.push_back(0x0E);  // Alt+Backspace
    } else {
        state_ = State::GROUND;
        // A control or high byte cannot continue the sequence, so Esc counts as a key of its own:
        // ESC then 13 gives 27, 13.
        out.console.push_back(ESC);
        ground(byte, out);
    }
}

// Returns true when the byte belongs to the middle of a sequence and has been dealt with, false
// when the caller must judge it. Too many bytes only set overflow_, so the rest of an overlong
// sequence is still swallowed up to its final byte instead of appearing as typed text.
bool KeyDecoder::collect_parameter(uint8_t byte) {
    if (is_intermediate(byte)) {
        intermediate_ = true;
        return true;
    }
    if (!is_parameter(byte)) return false;
    if (intermediate_) {
        overflow_ = true;  // parameters after an intermediate: not a key
        return true;
    }
    if (parameter_count_ < MAX_PARAMETER_BYTES)
        parameters_[parameter_count_++] = byte;
    else
        overflow_ = true;
    return true;
}

void KeyDecoder::finish_csi(uint8_t final_byte, DecodedInput& out) {
    if (overflow_ || intermediate_) return;
    const Parameters parameters = parse_parameters(parameters_, parameter_count_);
    if (parameters.marker == '<') {
        // "ESC [ < 0 ; 12 ; 3 M" reports code 0 at column 12, row 3; a final 'm' marks the
        // release. With fewer than three numbers the report is dropped.
        if ((final_byte == 'M' || final_byte == 'm') && parameters.count >= 3) {
            MouseReport report;
            report.code = saturated(parameters.values[0]);
            report.column = saturated(parameters.values[1]);
            report.row = saturated(parameters.values[2]);
            report.release = final_byte == 'm';
            out.mouse.push_back(report);
        }
        return;
    }
    if (parameters.marker != 0) return;  // replies to queries: none are asked
    PcKey key;
    if (final_byte == '~') {
        // A missing key number becomes 0, which tilde_key() rejects. "ESC [ 3 ; 5 ~" is Ctrl+Del
        // and gives 0, 0x93.
        if (tilde_key(parameters.at(0, 0), key)) push_key(key, parameters.at(1, 1), out);
    } else if (final_byte == 'Z') {
        out.console.push_back(0);
        out.console.push_back(0x0F);  // Shift+Tab
    } else if (letter_key(final_byte, key)) {
        push_key(key, parameters.at(1, 1), out);
    }
}

// Both "ESC O 1 ; 5 P" and "ESC O 5 P" give Ctrl+F1 (0, 0x5E): with two parameters the second is
// the modifier, with one the first is.
void KeyDecoder::finish_ss3(uint8_t final_byte, DecodedInput& out) {
    if (overflow_ || intermediate_) return;
    const Parameters parameters = parse_parameters(parameters_, parameter_count_);
    if (parameters.marker != 0) return;
    // Some terminals send the modifier alone after SS3 ("ESC O 5 P").
    const uint32_t modifier = parameters.count >= 2 ? parameters.at(1, 1) : parameters.at(0, 1);
    PcKey key;
    if (letter_key(final_byte, key)) {
        push_key(key, modifier, out);
    } else if (const uint8_t character = keypad_character(final_byte)) {
        out.console.push_back(character);
    }
}

void KeyDecoder::finish_utf8(DecodedInput& out) {
    char32_t character = 0;
    const size_t length =
        decode_utf8(reinterpret_cast<const char*>(pending_), pending_count_, 0, character);
    uint8_t code = 0;
    // The decoder must use up all the bytes collected, otherwise the sequence was malformed. A
    // character without a code page 437 place is dropped as well.
    if (length == pending_count_ && unicode_to_cp437(character, code)) out.console.push_back(code);
}

// Settles what is still open when no further byte is expected. It also returns to the ground
// state, so bytes fed later are not joined to an abandoned sequence.
void KeyDecoder::expire(DecodedInput& out) {
    switch (state_) {
    case State::ESCAPE:
        out.console.push_back(ESC);
        break;
    case State::CSI:
        // Only a bare "ESC [" is read as Alt+[ (0, 0x1A); once more bytes have been collected, it
        // is an unfinished sequence and is dropped. "ESC O" below follows the same rule and gives
        // 0, 0x18.
        if (parameter_count_ == 0 && !intermediate_ && !overflow_) push_alt('[', out);
        break;
    case State::SS3:
        if (parameter_count_ == 0 && !intermediate_ && !overflow_) push_alt('O', out);
        break;
    default:
        break;  // the start of a longer sequence, or of a character
    }
    state_ = State::GROUND;
}
