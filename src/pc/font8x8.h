// The adapter's ROM font, the 8x8 characters of code page 437: glyph c is
// bytes 8c to 8c+7, row 0 first, bit 7 the leftmost pixel. The text modes'
// character generator; the editor's text routines draw with it as well.
#pragma once
#include <cstdint>

extern const uint8_t font8x8[256 * 8];
