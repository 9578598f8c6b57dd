// Filled rectangles in logical pixels; on the monochrome screen a double-line
// box of text cells.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

void fill_rect(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height, int colour);
void fill_rect_vga(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint8_t colour);
void fill_rect_cga(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint8_t colour_byte);
void frame_rect_mda(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height);
