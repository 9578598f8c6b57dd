// Keys pressed in the window turned into what the stand-in PC's console
// delivers, through the PC keyboard's table (hosts/pc_keys.h): typed
// characters come from the window's text input (code page 437 where the
// character has a place there); control keys, Ctrl+letter, Alt+letter and
// the extended keys come from the key presses themselves. Each press is
// delivered once: a press that produced bytes here, or that was made with
// Ctrl or Alt held, swallows the text the window system may send for it.
#pragma once
#include <SDL2/SDL_keycode.h>

#include <cstdint>

#include "hosts/pc_keys.h"

// The PC key an SDL key is; PcKey::OTHER for the rest.
PcKey pc_key_for(SDL_Keycode key);

// `modifiers` is an SDL_Keymod mask.
KeyPress translate_key_press(SDL_Keycode key, uint16_t modifiers);
