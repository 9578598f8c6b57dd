#include "mapview/marked_area.h"

#include "mapview/cell_render.h"
#include "shell/editor_state.h"

bool mark_set = false;
int16_t mark_row = 0;
int16_t mark_col = 0;

CellArea marked_area() {
    return area_between(mark_col, mark_row, cursor_col, cursor_row);
}

void draw_map_area(const CellArea& area, int highlight) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            draw_cell(r, c, read_cell(level, c, r), highlight);
        }
    }
}

void show_mark() {
    if (mark_set) draw_map_area(marked_area(), 1);
}

void hide_mark() {
    if (mark_set) draw_map_area(marked_area(), 0);
}
