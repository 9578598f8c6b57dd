// Keys pressed in the window turned into what the stand-in PC's console
// delivers: typed characters come from the window's text input (code page
// 437 where the character has a place there); control keys, Ctrl+letter,
// Alt+letter and the extended keys come from the key presses themselves, as
// the console bytes a PC keyboard gives (0 and the scan code for an extended
// key). Each press is delivered once: a press that produced bytes here, or
// that was made with Ctrl or Alt held, swallows the text the window system
// may send for it.
#pragma once
#include <SDL2/SDL_keycode.h>

#include <cstddef>
#include <cstdint>

enum class KeyEffect : uint8_t {
    NOTHING,             // the text input (if any) carries the key
    CONSOLE_BYTES,       // bytes[0..count)
    BREAK,               // Ctrl+Break
    TOGGLE_FULL_SCREEN,  // Alt+Enter, the window's own key
};

struct KeyPress {
    KeyEffect effect = KeyEffect::NOTHING;
    uint8_t count = 0;
    uint8_t bytes[2] = {0, 0};
    bool swallow_text = false;
};

// `modifiers` is an SDL_Keymod mask.
KeyPress translate_key_press(SDL_Keycode key, uint16_t modifiers);

// The characters of UTF-8 `text` that have a printable place in code page
// 437, as their codes, into out[0..capacity); returns how many were written.
// Characters without a place, and malformed sequences, are dropped.
size_t text_to_console_bytes(const char* text, size_t length, uint8_t* out, size_t capacity);
