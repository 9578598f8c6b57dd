#include "shell/block_commands.h"

#include <cstdint>

#include "dialogs/dialogs.h"
#include "image/map_blocks.h"
#include "input/cursor_keys.h"
#include "mapview/map_screen.h"
#include "mapview/marked_area.h"

namespace {

// The map and the cursor drawn again after a command changed the map.
void redraw_changed_map(EditSession& s) {
    s.state.changed = 1;
    draw_map(s);
    show_cursor(s);
}

void set_mark_at_cursor(EditSession& s) {
    EditorState& state = s.state;
    state.mark_row = state.cursor_row;
    state.mark_col = state.cursor_col;
    state.mark_set = true;
    show_cursor(s);
}

// The marked rectangle, with the mark dropped; the caller redraws.
CellArea take_marked_area(EditSession& s) {
    const CellArea area = marked_area(s);
    s.state.mark_set = false;
    return area;
}

void rectangle_command(EditSession& s, void (*draw)(SnapshotImage&, int, const CellArea&, int)) {
    if (!s.state.mark_set) {
        set_mark_at_cursor(s);
        return;
    }
    const CellArea area = take_marked_area(s);
    draw(s.image, s.state.level, area, s.state.cell_type);
    redraw_changed_map(s);
}

// A block copied while the image had more cell types (before a revert or an
// undo brought back the 16K engine) may hold types the game now has no
// tiles for.
bool clipboard_fits_engine(const EditorState& state) {
    const CellBlock& clipboard = state.clipboard;
    const int cells = clipboard.width * clipboard.height;
    for (int i = 0; i < cells; ++i) {
        if (clipboard.cells[i] >= state.cell_type_count) return false;
    }
    return true;
}

}  // namespace

bool mark_is_set(EditSession& s) {
    return s.state.mark_set;
}

bool keeps_mark(EditSession& s, KeyCode key) {
    switch (cursor_key(key)) {
    case KEY_RIGHT:
    case KEY_LEFT:
    case KEY_UP:
    case KEY_DOWN:
    case 'R':
    case 'r':
    case 'E':
    case 'e':
    case 'M':
    case 'm':
    case 'C':
    case 'c':
    case KEY_ESC:
        return true;
    case KEY_MOUSE: {
        // A click on the map moves the cursor; one anywhere else (the
        // panel's arrows) is another command.
        int16_t row = 0;
        int16_t column = 0;
        return clicked_map_cell(s, &row, &column);
    }
    default:
        return false;
    }
}

void clear_mark(EditSession& s) {
    if (!s.state.mark_set) return;
    hide_cursor(s);
    s.state.mark_set = false;
    show_cursor(s);
}

bool cancel_mark(EditSession& s) {
    if (!s.state.mark_set) return false;
    clear_mark(s);
    return true;
}

void command_flood_fill(EditSession& s) {
    const EditorState& state = s.state;
    if (flood_fill_cells(s.image, state.level, state.cursor_col, state.cursor_row,
                         state.cell_type) == 0)
        return;
    redraw_changed_map(s);
}

void command_filled_rectangle(EditSession& s) {
    rectangle_command(s, fill_cell_area);
}

void command_outlined_rectangle(EditSession& s) {
    rectangle_command(s, outline_cell_area);
}

void command_mark(EditSession& s) {
    // A second M starts again from the cursor.
    if (s.state.mark_set) hide_cursor(s);
    set_mark_at_cursor(s);
}

void command_copy(EditSession& s) {
    if (!s.state.mark_set) return;
    copy_cell_area(s.image, s.state.level, marked_area(s), s.state.clipboard);
    s.state.clipboard_filled = true;
    clear_mark(s);
}

void command_paste(EditSession& s) {
    const EditorState& state = s.state;
    if (!state.clipboard_filled) return;
    if (!clipboard_fits_engine(state)) {
        notify(s, "The copied block holds cell types\nthis game has no tiles for");
        return;
    }
    paste_cell_block(s.image, state.level, state.cursor_col, state.cursor_row, state.clipboard);
    redraw_changed_map(s);
}

void reset_block_commands(EditSession& s) {
    EditorState& state = s.state;
    state.mark_set = false;
    state.mark_row = 0;
    state.mark_col = 0;
    state.clipboard_filled = false;
    state.clipboard = CellBlock{};
}
