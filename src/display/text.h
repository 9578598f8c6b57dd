// Characters in whichever display mode is in force.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

extern const uint8_t cga_nibble_table[16];

void draw_text(EditSession& s, int row, int column, const char* text, int highlight);
void draw_box_text(EditSession& s, int row, int column, const char* text);

// The three forms below take a signed 16-bit length beside the text, and colour in a form of their
// own: two values for VGA, an XOR mask for CGA, one attribute byte and no glyph height for MDA.
void draw_text_vga(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t foreground, uint8_t background, int glyph_rows);
void draw_text_cga(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t xor_mask, int glyph_rows);
void draw_text_mda(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t attribute);
