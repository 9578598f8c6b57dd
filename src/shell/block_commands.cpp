#include "shell/block_commands.h"

#include <cstdint>

#include "dialogs/dialogs.h"
#include "image/map_blocks.h"
#include "input/cursor_keys.h"
#include "mapview/map_screen.h"
#include "mapview/marked_area.h"
#include "shell/editor_state.h"

namespace {

bool clipboard_filled = false;
CellBlock clipboard;

// The map and the cursor drawn again after a command changed the map.
void redraw_changed_map() {
    changed = 1;
    draw_map();
    show_cursor();
}

void set_mark_at_cursor() {
    mark_row = cursor_row;
    mark_col = cursor_col;
    mark_set = true;
    show_cursor();
}

// The marked rectangle, with the mark dropped; the caller redraws.
CellArea take_marked_area() {
    const CellArea area = marked_area();
    mark_set = false;
    return area;
}

void rectangle_command(void (*draw)(int, const CellArea&, int)) {
    if (!mark_set) {
        set_mark_at_cursor();
        return;
    }
    draw(level, take_marked_area(), cell_type);
    redraw_changed_map();
}

// A block copied while the image had more cell types (before a revert or an
// undo brought back the 16K engine) may hold types the game now has no
// tiles for.
bool clipboard_fits_engine() {
    const int cells = clipboard.width * clipboard.height;
    for (int i = 0; i < cells; ++i) {
        if (clipboard.cells[i] >= cell_type_count) return false;
    }
    return true;
}

}  // namespace

bool mark_is_set() {
    return mark_set;
}

bool keeps_mark(KeyCode key) {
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
        return clicked_map_cell(&row, &column);
    }
    default:
        return false;
    }
}

void clear_mark() {
    if (!mark_set) return;
    hide_cursor();
    mark_set = false;
    show_cursor();
}

bool cancel_mark() {
    if (!mark_set) return false;
    clear_mark();
    return true;
}

void command_flood_fill() {
    if (flood_fill_cells(level, cursor_col, cursor_row, cell_type) == 0) return;
    redraw_changed_map();
}

void command_filled_rectangle() {
    rectangle_command(fill_cell_area);
}

void command_outlined_rectangle() {
    rectangle_command(outline_cell_area);
}

void command_mark() {
    // A second M starts again from the cursor.
    if (mark_set) hide_cursor();
    set_mark_at_cursor();
}

void command_copy() {
    if (!mark_set) return;
    copy_cell_area(level, marked_area(), clipboard);
    clipboard_filled = true;
    clear_mark();
}

void command_paste() {
    if (!clipboard_filled) return;
    if (!clipboard_fits_engine()) {
        notify("The copied block holds cell types\nthis game has no tiles for");
        return;
    }
    paste_cell_block(level, cursor_col, cursor_row, clipboard);
    redraw_changed_map();
}

void reset_block_commands() {
    mark_set = false;
    mark_row = 0;
    mark_col = 0;
    clipboard_filled = false;
    clipboard = CellBlock{};
}
