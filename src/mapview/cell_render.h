// One map cell or sprite quarter: an 8x8 block from the game image, coloured
// (or labelled, on the monochrome screen) by what it is.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

extern const char cell_type_labels[19][2];

void draw_cell(EditSession& s, int row, int column, int cell_type, int highlight);
void draw_sprite(EditSession& s, int row, int column, uint16_t graphics_address, int highlight);

void draw_cell_vga(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address);
void draw_cell_cga(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address);
void draw_cell_mda(EditSession& s, int row, int column, int index, int highlight,
                   uint16_t graphics_address);
