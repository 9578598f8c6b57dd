// The map editor proper: builds the map screen, then reads one command code
// at a time and carries it out on the game image, redrawing exactly the parts
// of the screen that the command changed.
#include "shell/command_loop.h"

#include <cstdint>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "image/edit_history.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/key_codes.h"
#include "input/mouse.h"
#include "mapview/map_screen.h"
#include "shell/block_commands.h"
#include "shell/editor_state.h"
#include "shell/play_test.h"
#include "shell/save_report.h"
#include "shell/submode_commands.h"
#include "shell/undo_commands.h"

namespace {

constexpr int16_t LAST_COLUMN = MAP_COLUMNS - 1;
constexpr int16_t LAST_ROW = MAP_ROWS - 1;

constexpr KeyCode KEY_NEXT_LEVEL = 14;      // Ctrl+N
constexpr KeyCode KEY_PREVIOUS_LEVEL = 16;  // Ctrl+P
constexpr KeyCode KEY_EDIT_TILE = 20;       // Ctrl+T
constexpr KeyCode KEY_DRAW = 32;            // SPACE
constexpr KeyCode KEY_UNDO = 21;            // Ctrl+U
constexpr KeyCode KEY_BACKSPACE = 8;        // also undo
constexpr KeyCode KEY_REDO = 18;            // Ctrl+R
constexpr KeyCode KEY_REDO_Y = 25;          // Ctrl+Y

// Click targets of the cell-type panel's two arrows.
constexpr int16_t PANEL_LEFT = 280;
constexpr int16_t PANEL_RIGHT = 304;
constexpr int16_t PANEL_UP_TOP = 24;
constexpr int16_t PANEL_UP_BOTTOM = 32;
constexpr int16_t PANEL_DOWN_TOP = 96;
constexpr int16_t PANEL_DOWN_BOTTOM = 104;

constexpr int16_t CELL_TYPES_16K = 10;
constexpr int16_t CELL_TYPES_48K = 256;

int16_t cell_types_of_image() {
    return is_16k_engine() ? CELL_TYPES_16K : CELL_TYPES_48K;
}

void move_cursor(int16_t row_step, int16_t column_step) {
    hide_cursor();
    cursor_row = static_cast<int16_t>(cursor_row + row_step);
    cursor_col = static_cast<int16_t>(cursor_col + column_step);
    show_cursor();
}

void draw_cell_at_cursor() {
    write_cell(level, cursor_col, cursor_row, cell_type);
    show_cursor();
    changed = 1;
}

void place_sprite(int slot) {
    set_level_position(slot, level, cursor_row, cursor_col);
    changed = 1;
    draw_map();
    show_cursor();
}

void change_level(int16_t step) {
    level = static_cast<int16_t>(level + step);
    draw_map();
    show_cursor();
}

void revert_to_file() {
    if (!confirm("Do you want to revert?\nAll changes since the last save\nwill be lost.\n")) {
        return;
    }
    if (!load_snapshot()) {
        notify("Failed to reload");
        return;
    }
    changed = 0;
    // The file may hold the other engine kind than the image had (an upgrade
    // since the last save): offer what the reloaded image has, and keep the
    // level and cell type inside it, so that the screen never shows a level
    // or a cell type the image does not hold.
    cell_type_count = cell_types_of_image();
    const int16_t levels = static_cast<int16_t>(max_level_count());
    if (level >= levels) level = static_cast<int16_t>(levels - 1);
    if (cell_type >= cell_type_count) cell_type = static_cast<int16_t>(cell_type_count - 1);
    draw_map();
    draw_cell_panel();
    show_cursor();
}

// A held button: paints the map cell under the pointer (so holding it and
// moving paints every cell passed over), or steps the cell type once per
// press on the panel's arrows.
void handle_click() {
    const int16_t x = last_click.x;
    const int16_t y = last_click.y;

    int16_t row = 0, column = 0;
    if (clicked_map_cell(&row, &column)) {
        hide_cursor();
        cursor_row = row;
        cursor_col = column;
        // While a corner is marked a click only moves the cursor.
        if (mark_is_set())
            show_cursor();
        else
            draw_cell_at_cursor();
    }

    if (x >= PANEL_LEFT && x <= PANEL_RIGHT) {
        if (y >= PANEL_UP_TOP && y <= PANEL_UP_BOTTOM) {
            wait_pointer_release();
            if (cell_type > 0) {
                cell_type = static_cast<int16_t>(cell_type - 1);
                draw_cell_panel();
            }
        }
        if (y >= PANEL_DOWN_TOP && y <= PANEL_DOWN_BOTTOM) {
            wait_pointer_release();
            if (cell_type < cell_type_count - 1) {
                cell_type = static_cast<int16_t>(cell_type + 1);
                draw_cell_panel();
            }
        }
    }
}

}  // namespace

void run_command_loop() {
    changed = 0;
    cell_type_count = cell_types_of_image();
    cursor_col = 0;
    cursor_row = 0;
    start_edit_steps();

    draw_background();
    draw_map();
    draw_cell_panel();
    show_cursor();

    for (;;) {
        const KeyCode key = read_command_key();
        begin_edit_command(key);
        if (!keeps_mark(key)) clear_mark();
        switch (cursor_key(key)) {
        case KEY_RIGHT:
            if (cursor_col < LAST_COLUMN) move_cursor(0, 1);
            break;
        case KEY_LEFT:
            if (cursor_col > 0) move_cursor(0, -1);
            break;
        case KEY_UP:
            if (cursor_row > 0) move_cursor(-1, 0);
            break;
        case KEY_DOWN:
            if (cursor_row < LAST_ROW) move_cursor(1, 0);
            break;

        case KEY_DRAW:
            draw_cell_at_cursor();
            break;

        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9':
            cell_type = static_cast<int16_t>(key - '0');
            draw_cell_panel();
            break;
        case 'T':
        case 't':
            cell_type = cell_type == cell_type_count - 1 ? static_cast<int16_t>(0)
                                                         : static_cast<int16_t>(cell_type + 1);
            draw_cell_panel();
            break;
        case 'Y':
        case 'y':
            cell_type = cell_type == 0 ? static_cast<int16_t>(cell_type_count - 1)
                                       : static_cast<int16_t>(cell_type - 1);
            draw_cell_panel();
            break;

        case KEY_NEXT_LEVEL:
        case '+':
            if (level + 1 < max_level_count()) change_level(1);
            break;
        case KEY_PREVIOUS_LEVEL:
        case '-':
            if (level > 0) change_level(-1);
            break;

        case 'H':
        case 'h':
            place_sprite(SLOT_MORRIS);
            break;
        case 'B':
        case 'b':
            place_sprite(SLOT_BELL);
            break;
        case 'K':
        case 'k':
            place_sprite(SLOT_KEEPER);
            break;

        case 'L':
        case 'l':
            // Also on the 16K engine, where the level count is fixed and
            // the image does not change.
            set_last_level(level + 1);
            show_cursor();
            changed = 1;
            break;

        case 'U':
        case 'u':
            command_upgrade_engine();
            break;
        case 'D':
        case 'd':
            command_edit_displacement();
            break;
        case KEY_EDIT_TILE:
            command_edit_tile();
            break;
        case '*':
            command_edit_title();
            break;
        case 'G':
        case 'g':
            command_overview();
            break;

        case 'F':
        case 'f':
            command_flood_fill();
            break;
        case 'R':
        case 'r':
            command_filled_rectangle();
            break;
        case 'E':
        case 'e':
            command_outlined_rectangle();
            break;
        case 'M':
        case 'm':
            command_mark();
            break;
        case 'C':
        case 'c':
            command_copy();
            break;
        case 'V':
        case 'v':
            command_paste();
            break;

        case KEY_HELP:
            show_help();
            break;
        case KEY_SAVE:
            save_and_report();
            break;
        case KEY_REVERT:
            note_wholesale_change();  // the reload is recorded as one step
            revert_to_file();
            break;
        case KEY_PLAY_TEST:
            command_play_test();
            break;
        case KEY_UNDO:
        case KEY_BACKSPACE:
            command_undo();
            break;
        case KEY_REDO:
        case KEY_REDO_Y:
            command_redo();
            break;
        case KEY_ESC:
            if (cancel_mark()) break;
            [[fallthrough]];
        case KEY_QUIT:
            if (!changed) return;
            if (confirm("Quit the editor\nChanges since last save will be lost.")) return;
            break;

        case KEY_MOUSE:
            handle_click();
            break;

        default:
            break;
        }
        end_edit_command(key);
    }
}
