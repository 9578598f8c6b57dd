// The marked rectangle on the map screen: its cells drawn with or without
// the cursor highlight.
#pragma once

#include "image/map_blocks.h"

// Draws every map cell of the area on the current level, each showing the
// map's cell type (also where a sprite stands on it), highlighted or not.
void draw_map_area(const CellArea& area, int highlight);
