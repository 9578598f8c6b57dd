// Characters in whichever display mode is in force.
#pragma once
#include <cstdint>

extern const uint8_t cga_nibble_table[16];

void draw_text(int row, int column, const char* text, int highlight);
void draw_box_text(int row, int column, const char* text);

void draw_text_vga(int row, int column, const char* text, int16_t length, uint8_t foreground,
                   uint8_t background, int glyph_rows);
void draw_text_cga(int row, int column, const char* text, int16_t length, uint8_t xor_mask,
                   int glyph_rows);
void draw_text_mda(int row, int column, const char* text, int16_t length, uint8_t attribute);
