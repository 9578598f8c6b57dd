// The marked corner of the map screen and the rectangle it spans with the
// cursor, drawn with or without the cursor highlight.
#pragma once
#include <cstdint>

#include "session/edit_session.h"

#include "image/map_blocks.h"

// The rectangle between the mark and the cursor.
CellArea marked_area(EditSession& s);

// Draws every map cell of the area on the current level, each showing the
// map's cell type (also where a sprite stands on it), highlighted or not.
void draw_map_area(EditSession& s, const CellArea& area, int highlight);

// The marked rectangle drawn highlighted or plain, for show_cursor and
// hide_cursor; nothing when no corner is marked.
void show_mark(EditSession& s);
void hide_mark(EditSession& s);
