// The key names of the headless host's scripts and the console bytes that
// each delivers, as the DOS console hands them to the program.
#pragma once
#include <cstdint>
#include <string_view>

struct KeyStroke {
    bool is_break = false;  // Ctrl+Break: signalled, not a byte
    uint8_t count = 0;      // 1, or 2 for an extended key (0, scan code)
    uint8_t bytes[2] = {0, 0};
};

// Names (case-insensitive): ESC ENTER SPACE TAB BACKSPACE, F1-F10, UP DOWN
// LEFT RIGHT HOME END PGUP PGDN INS DEL, CTRL+A to CTRL+Z, CTRL+BREAK; or
// one printable character, taken as it is ("y", "Y", "+"), which may be a
// character of code page 437 written in UTF-8 ("é"). Returns false for any
// other name.
bool key_stroke_for_name(std::string_view name, KeyStroke& stroke);
