/*
 * Maps letter keys to arrow codes through a linear table search, so a key loop need only handle
 * the four arrow codes.
 */
#include "input/cursor_keys.h"

namespace {

struct CursorLetter {
    KeyCode letter;
    KeyCode arrow;
};

// Both cases are listed because the comparison is exact.
constexpr CursorLetter CURSOR_LETTERS[] = {
    {'Q', KEY_UP},   {'q', KEY_UP},   {'A', KEY_DOWN},  {'a', KEY_DOWN},
    {'Z', KEY_DOWN}, {'z', KEY_DOWN}, {'O', KEY_LEFT},  {'o', KEY_LEFT},
    {'I', KEY_LEFT}, {'i', KEY_LEFT}, {'P', KEY_RIGHT}, {'p', KEY_RIGHT},
};

}  // namespace

KeyCode cursor_key(KeyCode key) {
    for (const CursorLetter& entry : CURSOR_LETTERS)
        if (entry.letter == key) return entry.arrow;
    return key;
}
