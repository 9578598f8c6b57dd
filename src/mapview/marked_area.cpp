#include "mapview/marked_area.h"

#include "mapview/cell_render.h"
#include "shell/editor_state.h"

void draw_map_area(const CellArea& area, int highlight) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            draw_cell(r, c, read_cell(level, c, r), highlight);
        }
    }
}
