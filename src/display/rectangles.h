// Filled rectangles in logical pixels; on the monochrome screen a double-line
// box of text cells.
#pragma once
#include <cstdint>

void fill_rect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, int colour);
void fill_rect_vga(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t colour);
void fill_rect_cga(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t colour_byte);
void frame_rect_mda(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
