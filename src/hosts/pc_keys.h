// The keys of a PC keyboard turned into what the stand-in PC's console
// delivers, for any host that reads a real keyboard (the window system, a
// browser): control keys, Ctrl+letter, Alt+letter and the extended keys
// become the console bytes a PC keyboard gives (0 and the scan code for an
// extended key); typed characters come from the host's text as code page
// 437. Each host names its keys as PcKey and keeps its own event handling.
#pragma once
#include <cstddef>
#include <cstdint>

enum class PcKey : uint8_t {
    OTHER,  // a key with no console meaning of its own
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    HOME,
    UP,
    PAGE_UP,
    LEFT,
    RIGHT,
    END,
    DOWN,
    PAGE_DOWN,
    INSERT,
    DELETE,
    // The keypad's digits and point: the cursor keys with Num Lock off.
    KEYPAD_0,
    KEYPAD_1,
    KEYPAD_2,
    KEYPAD_3,
    KEYPAD_4,
    KEYPAD_5,
    KEYPAD_6,
    KEYPAD_7,
    KEYPAD_8,
    KEYPAD_9,
    KEYPAD_PERIOD,
    KEYPAD_ENTER,
    ENTER,
    ESCAPE,
    BACKSPACE,
    TAB,
    PAUSE,
    SCROLL_LOCK,
    CANCEL,  // what a keyboard sends for Ctrl+Break
    LEFT_BRACKET,
    BACKSLASH,
    RIGHT_BRACKET,
    MINUS,
    DIGIT_0,                  // DIGIT_0 + n is the digit key n
    LETTER_A = DIGIT_0 + 10,  // LETTER_A + n is the n-th letter
    LETTER_Z = LETTER_A + 25,
};

inline constexpr PcKey digit_key(int digit) {
    return static_cast<PcKey>(static_cast<int>(PcKey::DIGIT_0) + digit);
}
inline constexpr PcKey letter_key(int letter) {
    return static_cast<PcKey>(static_cast<int>(PcKey::LETTER_A) + letter);
}

struct PcModifiers {
    bool shift = false;
    bool ctrl = false;
    bool left_alt = false;
    bool right_alt = false;  // AltGr on many layouts
    bool alt_gr = false;     // a separate AltGr (mode) key
    bool num_lock = false;
};

enum class KeyEffect : uint8_t {
    NOTHING,             // the text input (if any) carries the key
    CONSOLE_BYTES,       // bytes[0..count)
    BREAK,               // Ctrl+Break
    TOGGLE_FULL_SCREEN,  // Alt+Enter, the host's own key
};

struct KeyPress {
    KeyEffect effect = KeyEffect::NOTHING;
    uint8_t count = 0;
    uint8_t bytes[2] = {0, 0};
    // The press spoke for itself (it produced bytes, or was made with Ctrl
    // or the left Alt held): any text the host gets for it is dropped.
    bool swallow_text = false;
};

KeyPress translate_pc_key(PcKey key, const PcModifiers& modifiers);

// The characters of UTF-8 `text` that have a printable place in code page
// 437, as their codes, into out[0..capacity); returns how many were written.
// Characters without a place, and malformed sequences, are dropped.
size_t text_to_console_bytes(const char* text, size_t length, uint8_t* out, size_t capacity);
