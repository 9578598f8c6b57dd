// How the three framebuffers the editor draws into are laid out, named once
// for every drawing routine.
#pragma once
#include <cstdint>

// Mode 0x13: 320 x 200, one byte a pixel.
inline constexpr uint32_t VGA_LINE_BYTES = 320;
// Mode 4: 320 x 200, four pixels a byte; even lines from offset 0, odd
// lines from the second bank.
inline constexpr uint32_t CGA_LINE_BYTES = 80;
inline constexpr uint32_t CGA_BANK_OFFSET = 0x2000;
// Mode 7: 80 x 25 characters, each a character byte and an attribute byte.
inline constexpr uint32_t TEXT_COLUMNS = 80;
inline constexpr uint32_t TEXT_ROW_BYTES = 2 * TEXT_COLUMNS;
