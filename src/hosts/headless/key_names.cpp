/*
 * Turns one key name from a script into the bytes or the break signal it stands for.
 * key_stroke_for_name tries a single character first, then the table of named keys, then the Ctrl
 * combinations. The stroke is written only when a name matches.
 */
#include "hosts/headless/key_names.h"

#include <cctype>
#include "pc/codepage437.h"

namespace {

struct NamedKey {
    const char* name;
    uint8_t byte;  // the byte itself, or the scan code after a 0
    bool extended;
};

// Names must be in upper case here, because same_name raises only the given word.
constexpr NamedKey NAMED_KEYS[] = {
    {"ESC", 27, false},      {"ENTER", 13, false}, {"SPACE", 32, false}, {"TAB", 9, false},
    {"BACKSPACE", 8, false}, {"F1", 0x3B, true},   {"F2", 0x3C, true},   {"F3", 0x3D, true},
    {"F4", 0x3E, true},      {"F5", 0x3F, true},   {"F6", 0x40, true},   {"F7", 0x41, true},
    {"F8", 0x42, true},      {"F9", 0x43, true},   {"F10", 0x44, true},  {"HOME", 0x47, true},
    {"UP", 0x48, true},      {"PGUP", 0x49, true}, {"LEFT", 0x4B, true}, {"RIGHT", 0x4D, true},
    {"END", 0x4F, true},     {"DOWN", 0x50, true}, {"PGDN", 0x51, true}, {"INS", 0x52, true},
    {"DEL", 0x53, true},
};

bool same_name(std::string_view given, std::string_view name) {
    if (given.size() != name.size()) return false;
    for (size_t i = 0; i < given.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(given[i])) != name[i]) return false;
    }
    return true;
}

void set_single(KeyStroke& stroke, uint8_t byte) {
    // The reset clears a break flag or second byte left from earlier use.
    stroke = KeyStroke{};
    stroke.count = 1;
    stroke.bytes[0] = byte;
}

}  // namespace

bool key_stroke_for_name(std::string_view name, KeyStroke& stroke) {
    if (name.empty()) return false;

    // One character: printable ASCII as it is, or a code page 437 letter.
    char32_t character = 0;
    // Equal lengths mean that the name is a single character, even when it takes several bytes, as
    // "é" does.
    size_t length = decode_utf8(name.data(), name.size(), 0, character);
    if (length == name.size()) {
        uint8_t code = 0;
        // A blank is refused here and has to be written SPACE; code 0xFF, the no-break space, is
        // refused too.
        if (character > 0x20 && unicode_to_cp437(character, code) && code != 0xFF) {
            set_single(stroke, code);
            return true;
        }
        // No need to look further: every named key has at least two letters.
        return false;
    }

    for (const NamedKey& key : NAMED_KEYS) {
        if (!same_name(name, key.name)) continue;
        if (key.extended) {
            stroke = KeyStroke{};
            stroke.count = 2;
            stroke.bytes[0] = 0;
            stroke.bytes[1] = key.byte;
        } else {
            set_single(stroke, key.byte);
        }
        return true;
    }

    // The count stays 0, as a break delivers no byte.
    if (same_name(name, "CTRL+BREAK")) {
        stroke = KeyStroke{};
        stroke.is_break = true;
        return true;
    }
    if (name.size() == 6 && same_name(name.substr(0, 5), "CTRL+")) {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[5])));
        if (letter >= 'A' && letter <= 'Z') {
            // Letters give 1 to 26: CTRL+C becomes 3.
            set_single(stroke, static_cast<uint8_t>(letter - 'A' + 1));
            return true;
        }
    }
    return false;
}
