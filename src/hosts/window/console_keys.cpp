#include "hosts/window/console_keys.h"

#include <SDL2/SDL_keyboard.h>

#include "pc/codepage437.h"

namespace {

// Scan codes of an extended key: plain (and with Shift), with Ctrl, with
// Alt; 0 where the PC keyboard gives the console nothing for the combination.
struct ExtendedKey {
    SDL_Keycode key;
    uint8_t plain, shifted, ctrl, alt;
};

constexpr ExtendedKey EXTENDED_KEYS[] = {
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},  {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},  {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},  {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},  {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},  {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_HOME, 0x47, 0x47, 0x77, 0},   {SDLK_UP, 0x48, 0x48, 0, 0},
    {SDLK_PAGEUP, 0x49, 0x49, 0x84, 0}, {SDLK_LEFT, 0x4B, 0x4B, 0x73, 0},
    {SDLK_RIGHT, 0x4D, 0x4D, 0x74, 0},  {SDLK_END, 0x4F, 0x4F, 0x75, 0},
    {SDLK_DOWN, 0x50, 0x50, 0, 0},      {SDLK_PAGEDOWN, 0x51, 0x51, 0x76, 0},
    {SDLK_INSERT, 0x52, 0x52, 0, 0},    {SDLK_DELETE, 0x53, 0x53, 0, 0},
};

// The keypad's digits and point with Num Lock off are the cursor keys.
struct KeypadKey {
    SDL_Keycode key;
    SDL_Keycode as;
};

constexpr KeypadKey KEYPAD_KEYS[] = {
    {SDLK_KP_7, SDLK_HOME},        {SDLK_KP_8, SDLK_UP},       {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},        {SDLK_KP_6, SDLK_RIGHT},    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},        {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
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
    SDL_Keycode key;
    uint8_t code;
};

constexpr CtrlCharacter CTRL_CHARACTERS[] = {
    {SDLK_LEFTBRACKET, 27}, {SDLK_BACKSLASH, 28}, {SDLK_RIGHTBRACKET, 29},
    {SDLK_6, 30},           {SDLK_MINUS, 31},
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

KeyPress translate(SDL_Keycode key, uint16_t modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool any_alt = (modifiers & KMOD_ALT) != 0;
    // Right Alt is AltGr on many layouts and types characters; only the
    // left Alt makes Alt combinations.
    const bool alt = (modifiers & KMOD_LALT) != 0 && !ctrl && (modifiers & KMOD_MODE) == 0;
    const bool ctrl_only = ctrl && !any_alt;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;

    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && any_alt && !ctrl)
        return effect(KeyEffect::TOGGLE_FULL_SCREEN);
    if (key == SDLK_CANCEL || ((key == SDLK_PAUSE || key == SDLK_SCROLLLOCK) && ctrl_only))
        return effect(KeyEffect::BREAK);

    if ((modifiers & KMOD_NUM) == 0) {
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
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return bytes1(ctrl ? 10 : 13);
    case SDLK_ESCAPE:
        return bytes1(27);
    case SDLK_BACKSPACE:
        return bytes1(ctrl ? 127 : 8);
    case SDLK_TAB:
        if (ctrl || alt) return KeyPress{};
        return shift ? extended(SHIFT_TAB_SCAN_CODE) : bytes1(9);
    default:
        break;
    }
    if (key >= SDLK_a && key <= SDLK_z) {
        const int letter = key - SDLK_a;
        if (ctrl_only) return bytes1(static_cast<uint8_t>(letter + 1));
        if (alt) return extended(LETTER_SCAN_CODES[letter]);
        return KeyPress{};
    }
    if (alt && key >= SDLK_0 && key <= SDLK_9)
        return extended(static_cast<uint8_t>(ALT_DIGIT_FIRST + (key == SDLK_0 ? 9 : key - SDLK_1)));
    if (ctrl_only) {
        if (key == SDLK_2) return extended(CTRL_2_SCAN_CODE);
        for (const CtrlCharacter& c : CTRL_CHARACTERS)
            if (c.key == key) return bytes1(c.code);
    }
    return KeyPress{};
}

}  // namespace

KeyPress translate_key_press(SDL_Keycode key, uint16_t modifiers) {
    KeyPress press = translate(key, modifiers);
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool ctrl_only = ctrl && (modifiers & KMOD_ALT) == 0;
    const bool left_alt_only =
        (modifiers & KMOD_LALT) != 0 && !ctrl && (modifiers & KMOD_MODE) == 0;
    // With Ctrl alone or the left Alt alone, what the window system types
    // is not what a PC keyboard would: the press speaks for itself.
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
