// Command codes from the input layer.
#pragma once
#include <cstdint>

using KeyCode = int16_t;

inline constexpr KeyCode KEY_RIGHT = 4;
inline constexpr KeyCode KEY_UP = 5;
inline constexpr KeyCode KEY_ENTER = 10;  // the keyboard layer turns CR into LF
inline constexpr KeyCode KEY_QUIT = 17;   // Ctrl+Q: leaves the editor and every sub-mode
inline constexpr KeyCode KEY_LEFT = 19;
inline constexpr KeyCode KEY_SAVE = 23;
inline constexpr KeyCode KEY_DOWN = 24;
inline constexpr KeyCode KEY_REVERT = 26;
inline constexpr KeyCode KEY_ESC = 27;
inline constexpr KeyCode KEY_HELP = 63;
inline constexpr KeyCode KEY_MOUSE = -32;
// Beyond any typed character: F5.
inline constexpr KeyCode KEY_PLAY_TEST = 0x13F;
// Page Up and Page Down (the level overview's pages).
inline constexpr KeyCode KEY_PAGE_UP = 0x149;
inline constexpr KeyCode KEY_PAGE_DOWN = 0x151;
