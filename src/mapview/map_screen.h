// The map screen: status line, the current level's map with its sprites, the
// cell-type panel and the background around them.
#pragma once
#include <cstdint>

extern char status_line_text[41];

void draw_background();
void draw_background_vga();
void draw_background_cga();
void draw_background_mda();
void draw_map();
void refresh_cell(int column, int row, int highlight);
// The map cell under the last click (input/mouse.h): false when the click
// is not on the map (on the status line, right of the map, below it).
bool clicked_map_cell(int16_t* row, int16_t* column);
// The cell under the editor's cursor drawn highlighted, or plain again.
void show_cursor();
void hide_cursor();
void draw_cell_panel();
void draw_status_line();
void draw_status_text(const char* text);
