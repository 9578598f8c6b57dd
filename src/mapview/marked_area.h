// The marked corner of the map screen and the rectangle it spans with the
// cursor, drawn with or without the cursor highlight.
#pragma once
#include <cstdint>

#include "image/map_blocks.h"

// Whether a corner is marked, and where. While one is, the rectangle from
// the mark to the cursor is shown with the cursor highlight.
extern bool mark_set;
extern int16_t mark_row;
extern int16_t mark_col;

// The rectangle between the mark and the cursor.
CellArea marked_area();

// Draws every map cell of the area on the current level, each showing the
// map's cell type (also where a sprite stands on it), highlighted or not.
void draw_map_area(const CellArea& area, int highlight);

// The marked rectangle drawn highlighted or plain, for show_cursor and
// hide_cursor; nothing when no corner is marked.
void show_mark();
void hide_mark();
