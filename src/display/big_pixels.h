// Enlarged pixels in five shades for the title screen editor.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

extern const uint8_t big_pixel_chars[5];
extern const uint8_t cga_big_pixel_patterns[5][4];
extern const uint8_t vga_big_pixel_patterns[5][16];

void draw_big_pixel(EditSession& s, int row, int column, int shade);
