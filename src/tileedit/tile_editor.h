// Editing the 8x8 bitmap of the current cell type.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

int16_t edit_tile(EditSession& s);
void toggle_tile_pixel(EditSession& s, int column, int row);
void draw_tile_pixel(EditSession& s, int column, int row, int cursor);
void draw_tile_grid(EditSession& s);
