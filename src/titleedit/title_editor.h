// Editing the game's 64 x 20 title picture.
#pragma once
#include <cstdint>

extern int16_t title_row;
extern int16_t title_column;

int16_t edit_title();
int title_pixel(int column, int picture_row);
void toggle_title_pixel(int column, int picture_row);
void draw_title_pixel(int column, int editor_row, int cursor);
void draw_title_grid();
