// Editing the game's 64 x 20 title picture.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

// Returns 1 if changes were kept, otherwise 0 with the entry picture in place.
int16_t edit_title(EditSession& s);
int title_pixel(EditSession& s, int column, int picture_row);
void toggle_title_pixel(EditSession& s, int column, int picture_row);
// Takes an editor row, unlike the two above.
void draw_title_pixel(EditSession& s, int column, int editor_row, int cursor);
void draw_title_grid(EditSession& s);
