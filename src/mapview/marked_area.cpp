/*
 * Redraws the rectangle between mark and cursor, worked out anew from the editor state on each
 * call, so hiding must come before the cursor or mark moves.
 */
#include "mapview/marked_area.h"

#include "mapview/cell_render.h"

CellArea marked_area(EditSession& s) {
    const EditorState& state = s.state;
    return area_between(state.mark_col, state.mark_row, state.cursor_col, state.cursor_row);
}

// Both bounds are inclusive: equal corners still draw one cell.
void draw_map_area(EditSession& s, const CellArea& area, int highlight) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            draw_cell(s, r, c, read_cell(s.image, s.state.level, c, r), highlight);
        }
    }
}

void show_mark(EditSession& s) {
    if (s.state.mark_set) draw_map_area(s, marked_area(s), 1);
}

void hide_mark(EditSession& s) {
    if (s.state.mark_set) draw_map_area(s, marked_area(s), 0);
}
