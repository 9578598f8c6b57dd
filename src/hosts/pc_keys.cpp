#include "hosts/pc_keys.h"

#include "pc/codepage437.h"

namespace {

// Scan codes of an extended key: plain (and with Shift), with Ctrl, with
// Alt; 0 where the PC keyboard gives the console nothing for the combination.
struct ExtendedKey {
    PcKey key;
    uint8_t plain, shifted, ctrl, alt;
};

constexpr ExtendedKey EXTENDED_KEYS[] = {
    {PcKey::F1, 0x3B, 0x54, 0x5E, 0x68},   {PcKey::F2, 0x3C, 0x55, 0x5F, 0x69},
    {PcKey::F3, 0x3D, 0x56, 0x60, 0x6A},   {PcKey::F4, 0x3E, 0x57, 0x61, 0x6B},
    {PcKey::F5, 0x3F, 0x58, 0x62, 0x6C},   {PcKey::F6, 0x40, 0x59, 0x63, 0x6D},
    {PcKey::F7, 0x41, 0x5A, 0x64, 0x6E},   {PcKey::F8, 0x42, 0x5B, 0x65, 0x6F},
    {PcKey::F9, 0x43, 0x5C, 0x66, 0x70},   {PcKey::F10, 0x44, 0x5D, 0x67, 0x71},
    {PcKey::HOME, 0x47, 0x47, 0x77, 0},    {PcKey::UP, 0x48, 0x48, 0, 0},
    {PcKey::PAGE_UP, 0x49, 0x49, 0x84, 0}, {PcKey::LEFT, 0x4B, 0x4B, 0x73, 0},
    {PcKey::RIGHT, 0x4D, 0x4D, 0x74, 0},   {PcKey::END, 0x4F, 0x4F, 0x75, 0},
    {PcKey::DOWN, 0x50, 0x50, 0, 0},       {PcKey::PAGE_DOWN, 0x51, 0x51, 0x76, 0},
    {PcKey::INSERT, 0x52, 0x52, 0, 0},     {PcKey::DELETE, 0x53, 0x53, 0, 0},
};

// The keypad's digits and point with Num Lock off are the cursor keys.
struct KeypadKey {
    PcKey key;
    PcKey as;
};

constexpr KeypadKey KEYPAD_KEYS[] = {
    {PcKey::KEYPAD_7, PcKey::HOME},    {PcKey::KEYPAD_8, PcKey::UP},
    {PcKey::KEYPAD_9, PcKey::PAGE_UP}, {PcKey::KEYPAD_4, PcKey::LEFT},
    {PcKey::KEYPAD_6, PcKey::RIGHT},   {PcKey::KEYPAD_1, PcKey::END},
    {PcKey::KEYPAD_2, PcKey::DOWN},    {PcKey::KEYPAD_3, PcKey::PAGE_DOWN},
    {PcKey::KEYPAD_0, PcKey::INSERT},  {PcKey::KEYPAD_PERIOD, PcKey::DELETE},
};

// Alt+letter: 0 and the scan code of the letter's key on the PC keyboard.
constexpr uint8_t LETTER_SCAN_CODES[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
// Alt+1 .. Alt+9, Alt+0.
constexpr uint8_t ALT_DIGIT_FIRST = 0x78;

// Ctrl with a punctuation key: the ASCII control character it gives.
struct CtrlCharacter {
    PcKey key;
    uint8_t code;
};

constexpr CtrlCharacter CTRL_CHARACTERS[] = {
    {PcKey::LEFT_BRACKET, 27}, {PcKey::BACKSLASH, 28}, {PcKey::RIGHT_BRACKET, 29},
    {digit_key(6), 30},        {PcKey::MINUS, 31},
};

constexpr uint8_t CTRL_2_SCAN_CODE = 0x03;  // Ctrl+2 (Ctrl+@): 0, 3
constexpr uint8_t SHIFT_TAB_SCAN_CODE = 0x0F;

KeyPress bytes1(uint8_t b) {
    KeyPress press;
    press.effect = KeyEffect::CONSOLE_BYTES;
    press.count = 1;
    press.bytes[0] = b;
    return press;
}

KeyPress extended(uint8_t scan) {
    KeyPress press;
    press.effect = KeyEffect::CONSOLE_BYTES;
    press.count = 2;
    press.bytes[0] = 0;
    press.bytes[1] = scan;
    return press;
}

KeyPress effect(KeyEffect what) {
    KeyPress press;
    press.effect = what;
    return press;
}

int index_in(PcKey key, PcKey first) {
    return static_cast<int>(key) - static_cast<int>(first);
}

KeyPress translate(PcKey key, const PcModifiers& m) {
    const bool ctrl = m.ctrl;
    const bool any_alt = m.left_alt || m.right_alt;
    // Right Alt is AltGr on many layouts and types characters; only the
    // left Alt makes Alt combinations.
    const bool alt = m.left_alt && !ctrl && !m.alt_gr;
    const bool ctrl_only = ctrl && !any_alt;
    const bool shift = m.shift;

    if ((key == PcKey::ENTER || key == PcKey::KEYPAD_ENTER) && any_alt && !ctrl)
        return effect(KeyEffect::TOGGLE_FULL_SCREEN);
    if (key == PcKey::CANCEL || ((key == PcKey::PAUSE || key == PcKey::SCROLL_LOCK) && ctrl_only))
        return effect(KeyEffect::BREAK);

    if (!m.num_lock) {
        for (const KeypadKey& pad : KEYPAD_KEYS)
            if (pad.key == key) key = pad.as;
    }
    for (const ExtendedKey& ext : EXTENDED_KEYS) {
        if (ext.key != key) continue;
        // AltGr types nothing on these keys, so either Alt makes an Alt key.
        uint8_t scan = ext.plain;
        if (ctrl && any_alt)
            scan = 0;
        else if (ctrl)
            scan = ext.ctrl;
        else if (any_alt)
            scan = ext.alt;
        else if (shift)
            scan = ext.shifted;
        return scan ? extended(scan) : KeyPress{};
    }

    if (any_alt && ctrl) return KeyPress{};  // AltGr as Ctrl+Alt: the text carries it
    switch (key) {
    case PcKey::ENTER:
    case PcKey::KEYPAD_ENTER:
        return bytes1(ctrl ? 10 : 13);
    case PcKey::ESCAPE:
        return bytes1(27);
    case PcKey::BACKSPACE:
        return bytes1(ctrl ? 127 : 8);
    case PcKey::TAB:
        if (ctrl || alt) return KeyPress{};
        return shift ? extended(SHIFT_TAB_SCAN_CODE) : bytes1(9);
    default:
        break;
    }
    if (key >= PcKey::LETTER_A && key <= PcKey::LETTER_Z) {
        const int letter = index_in(key, PcKey::LETTER_A);
        if (ctrl_only) return bytes1(static_cast<uint8_t>(letter + 1));
        if (alt) return extended(LETTER_SCAN_CODES[letter]);
        return KeyPress{};
    }
    const bool digit = key >= PcKey::DIGIT_0 && key <= digit_key(9);
    if (alt && digit) {
        const int n = index_in(key, PcKey::DIGIT_0);
        return extended(static_cast<uint8_t>(ALT_DIGIT_FIRST + (n == 0 ? 9 : n - 1)));
    }
    if (ctrl_only) {
        if (key == digit_key(2)) return extended(CTRL_2_SCAN_CODE);
        for (const CtrlCharacter& c : CTRL_CHARACTERS)
            if (c.key == key) return bytes1(c.code);
    }
    return KeyPress{};
}

}  // namespace

KeyPress translate_pc_key(PcKey key, const PcModifiers& modifiers) {
    KeyPress press = translate(key, modifiers);
    const bool ctrl_only = modifiers.ctrl && !modifiers.left_alt && !modifiers.right_alt;
    const bool left_alt_only = modifiers.left_alt && !modifiers.ctrl && !modifiers.alt_gr;
    // With Ctrl alone or the left Alt alone, what the host types is not what
    // a PC keyboard would: the press speaks for itself.
    press.swallow_text = press.effect != KeyEffect::NOTHING || ctrl_only || left_alt_only;
    return press;
}

size_t text_to_console_bytes(const char* text, size_t length, uint8_t* out, size_t capacity) {
    size_t written = 0;
    size_t at = 0;
    while (at < length && written < capacity) {
        char32_t character = 0;
        const size_t used = decode_utf8(text, length, at, character);
        if (used == 0) {
            ++at;  // a malformed byte: skip it and resynchronise
            continue;
        }
        at += used;
        uint8_t code = 0;
        if (unicode_to_cp437(character, code)) out[written++] = code;
    }
    return written;
}
