/*
 * Turns a browser key event, given as its key and code strings and a set of modifier bits, into a
 * PC key press and the console text that goes with it. The key string is tried first, as a name
 * and then as a single letter or digit; the code string decides only when both fail. The key found
 * goes with the modifiers to translate_pc_key, whose answer also settles whether the character's
 * own text is added. Nothing is kept between calls.
 */
#include "hosts/web/browser_keys.h"

namespace {

struct NamedKey {
    std::string_view name;
    PcKey key;
};

// KeyboardEvent.key names of the keys that have a console meaning.
constexpr NamedKey KEY_NAMES[] = {
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"Home", PcKey::HOME},
    {"ArrowUp", PcKey::UP},
    {"PageUp", PcKey::PAGE_UP},
    {"ArrowLeft", PcKey::LEFT},
    {"ArrowRight", PcKey::RIGHT},
    {"End", PcKey::END},
    {"ArrowDown", PcKey::DOWN},
    {"PageDown", PcKey::PAGE_DOWN},
    {"Insert", PcKey::INSERT},
    {"Delete", PcKey::DELETE},
    {"Enter", PcKey::ENTER},
    {"Escape", PcKey::ESCAPE},
    {"Backspace", PcKey::BACKSPACE},
    {"Tab", PcKey::TAB},
    {"Pause", PcKey::PAUSE},
    {"ScrollLock", PcKey::SCROLL_LOCK},
    {"Cancel", PcKey::CANCEL},
    {"[", PcKey::LEFT_BRACKET},
    {"\\", PcKey::BACKSLASH},
    {"]", PcKey::RIGHT_BRACKET},
    {"-", PcKey::MINUS},
};

// KeyboardEvent.code names of the punctuation keys, for the fallback.
constexpr NamedKey CODE_NAMES[] = {
    {"BracketLeft", PcKey::LEFT_BRACKET},
    {"Backslash", PcKey::BACKSLASH},
    {"BracketRight", PcKey::RIGHT_BRACKET},
    {"Minus", PcKey::MINUS},
};

// Both cases give the same key, as Shift travels in the modifiers: "a" and "A" are both
// letter_key(0).
PcKey by_character(std::string_view key) {
    if (key.size() != 1) return PcKey::OTHER;
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return letter_key(c - 'a');
    if (c >= 'A' && c <= 'Z') return letter_key(c - 'A');
    if (c >= '0' && c <= '9') return digit_key(c - '0');
    return PcKey::OTHER;
}

// Finds the key by its position, for characters that by_character cannot place: "!" with code
// "Digit1" gives digit_key(1).
PcKey by_code(std::string_view code) {
    // "KeyA".."KeyZ", "Digit0".."Digit9"
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return letter_key(code[3] - 'A');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return digit_key(code[5] - '0');
    for (const NamedKey& named : CODE_NAMES)
        if (named.name == code) return named.key;
    return PcKey::OTHER;
}

// One Unicode scalar value, and not a control character: the key types it.
bool is_typed_character(std::string_view key) {
    if (key.empty()) return false;
    const auto lead = static_cast<unsigned char>(key[0]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // The lead byte must account for the whole string, which keeps key names out: "F1" has 2 bytes
    // but its lead 0x46 allows 1, while "é" (C3 A9) has the 2 that 0xC3 calls for.
    return key.size() == length && (length > 1 || (lead >= 0x20 && lead != 0x7F));
}

}  // namespace

PcKey pc_key_for_browser(std::string_view key, std::string_view code) {
    // Must come before the name table: this key's name is also "Enter", which would match there as
    // the main Enter key.
    if (code == "NumpadEnter") return PcKey::KEYPAD_ENTER;
    for (const NamedKey& named : KEY_NAMES)
        if (named.name == key) return named.key;
    // The character wins over the position, so the layout is respected: on a French keyboard "a"
    // with code "KeyQ" is the A key.
    const PcKey typed = by_character(key);
    if (typed != PcKey::OTHER) return typed;
    return by_code(code);
}

PcModifiers pc_modifiers_for_browser(uint32_t bits) {
    PcModifiers modifiers;
    modifiers.shift = (bits & BROWSER_SHIFT) != 0;
    modifiers.ctrl = (bits & BROWSER_CTRL) != 0;
    modifiers.left_alt = (bits & BROWSER_LEFT_ALT) != 0;
    modifiers.right_alt = (bits & BROWSER_RIGHT_ALT) != 0;
    modifiers.alt_gr = (bits & BROWSER_ALT_GRAPH) != 0;
    // The browser has applied Num Lock already: a keypad key arrives as the
    // cursor key or the digit it gave.
    modifiers.num_lock = true;
    return modifiers;
}

BrowserKeyResult translate_browser_key(std::string_view key, std::string_view code,
                                       uint32_t modifier_bits) {
    BrowserKeyResult result;
    const PcModifiers modifiers = pc_modifiers_for_browser(modifier_bits);
    result.press = translate_pc_key(pc_key_for_browser(key, code), modifiers);
    // With swallow_text set, the press stands alone and no text is converted.
    if (!result.press.swallow_text && is_typed_character(key))
        result.text_count = static_cast<uint8_t>(
            text_to_console_bytes(key.data(), key.size(), result.text, sizeof result.text));
    return result;
}
