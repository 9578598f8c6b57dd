/*
 * Turns an SDL key code and modifier mask into the key and modifier flags that translate_pc_key
 * takes. pc_key_for finds the key, by arithmetic for letters and digits and from a constant table
 * for the rest; translate_key_press adds the modifiers and returns the table's answer unchanged.
 * No state is kept between calls.
 */
#include "hosts/window/console_keys.h"

#include <SDL2/SDL_keyboard.h>

namespace {

struct NamedKey {
    SDL_Keycode sdl;
    PcKey key;
};

constexpr NamedKey NAMED_KEYS[] = {
    {SDLK_F1, PcKey::F1},
    {SDLK_F2, PcKey::F2},
    {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},
    {SDLK_F5, PcKey::F5},
    {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},
    {SDLK_F8, PcKey::F8},
    {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},
    {SDLK_HOME, PcKey::HOME},
    {SDLK_UP, PcKey::UP},
    {SDLK_PAGEUP, PcKey::PAGE_UP},
    {SDLK_LEFT, PcKey::LEFT},
    {SDLK_RIGHT, PcKey::RIGHT},
    {SDLK_END, PcKey::END},
    {SDLK_DOWN, PcKey::DOWN},
    {SDLK_PAGEDOWN, PcKey::PAGE_DOWN},
    {SDLK_INSERT, PcKey::INSERT},
    {SDLK_DELETE, PcKey::DELETE},
    {SDLK_KP_0, PcKey::KEYPAD_0},
    {SDLK_KP_1, PcKey::KEYPAD_1},
    {SDLK_KP_2, PcKey::KEYPAD_2},
    {SDLK_KP_3, PcKey::KEYPAD_3},
    {SDLK_KP_4, PcKey::KEYPAD_4},
    {SDLK_KP_5, PcKey::KEYPAD_5},
    {SDLK_KP_6, PcKey::KEYPAD_6},
    {SDLK_KP_7, PcKey::KEYPAD_7},
    {SDLK_KP_8, PcKey::KEYPAD_8},
    {SDLK_KP_9, PcKey::KEYPAD_9},
    {SDLK_KP_PERIOD, PcKey::KEYPAD_PERIOD},
    {SDLK_KP_ENTER, PcKey::KEYPAD_ENTER},
    {SDLK_RETURN, PcKey::ENTER},
    {SDLK_ESCAPE, PcKey::ESCAPE},
    {SDLK_BACKSPACE, PcKey::BACKSPACE},
    {SDLK_TAB, PcKey::TAB},
    {SDLK_PAUSE, PcKey::PAUSE},
    {SDLK_SCROLLLOCK, PcKey::SCROLL_LOCK},
    {SDLK_CANCEL, PcKey::CANCEL},
    {SDLK_LEFTBRACKET, PcKey::LEFT_BRACKET},
    {SDLK_BACKSLASH, PcKey::BACKSLASH},
    {SDLK_RIGHTBRACKET, PcKey::RIGHT_BRACKET},
    {SDLK_MINUS, PcKey::MINUS},
};

}  // namespace

PcKey pc_key_for(SDL_Keycode key) {
    // SDL gives letters and digits their ASCII codes, lowercase for letters, so the subtraction
    // yields an index from 0: SDLK_c becomes letter_key(2) and SDLK_7 becomes digit_key(7).
    if (key >= SDLK_a && key <= SDLK_z) return letter_key(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return digit_key(key - SDLK_0);
    // Each SDL code appears once in the table, so the order of its rows does not affect the
    // result.
    for (const NamedKey& named : NAMED_KEYS)
        if (named.sdl == key) return named.key;
    return PcKey::OTHER;
}

KeyPress translate_key_press(SDL_Keycode key, uint16_t modifiers) {
    PcModifiers pc;
    // KMOD_SHIFT and KMOD_CTRL are masks of both the left and right keys, so either side sets the
    // flag. Alt is tested one side at a time because PcModifiers keeps the sides apart.
    pc.shift = (modifiers & KMOD_SHIFT) != 0;
    pc.ctrl = (modifiers & KMOD_CTRL) != 0;
    pc.left_alt = (modifiers & KMOD_LALT) != 0;
    pc.right_alt = (modifiers & KMOD_RALT) != 0;
    pc.alt_gr = (modifiers & KMOD_MODE) != 0;
    pc.num_lock = (modifiers & KMOD_NUM) != 0;
    return translate_pc_key(pc_key_for(key), pc);
}
