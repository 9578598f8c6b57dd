// Editing the 8x8 bitmap of the current cell type.
#pragma once
#include <cstdint>

extern int16_t tile_row;
extern int16_t tile_column;

int16_t edit_tile();
void toggle_tile_pixel(int column, int row);
void draw_tile_pixel(int column, int row, int cursor);
void draw_tile_grid();
