// The 8x8 font of code page 437: glyph c is bytes 8c to 8c+7, row 0 first,
// bit 7 the leftmost pixel. Also the character generator of the mode 7 screen.
#pragma once
#include <cstdint>

extern const uint8_t font8x8[256 * 8];
