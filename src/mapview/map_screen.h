// The map screen: status line, the current level's map with its sprites, the
// cell-type panel and the background around them.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

void draw_background(EditSession& s);
void draw_background_vga(EditSession& s);
void draw_background_cga(EditSession& s);
void draw_background_mda(EditSession& s);
void draw_map(EditSession& s);
void refresh_cell(EditSession& s, int column, int row, int highlight);
// The map cell under the session's last click: false when the click
// is not on the map (on the status line, right of the map, below it).
bool clicked_map_cell(EditSession& s, int16_t* row, int16_t* column);
// The cell under the editor's cursor drawn highlighted, or plain again.
void show_cursor(EditSession& s);
void hide_cursor(EditSession& s);
void draw_cell_panel(EditSession& s);
void draw_status_line(EditSession& s);
void draw_status_text(EditSession& s, const char* text);
