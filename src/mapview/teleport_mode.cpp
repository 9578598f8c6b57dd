// Teleport displacement mode: over the saved map screen, arrows show where
// the current level's displacement leads from every teleport cell, forward
// (teleport + displacement) and backward (teleport - displacement). The user
// moves the target of the first teleport's first arrow, the reference arrow,
// by keys or by mouse; the displacement is stored on F2 and on leaving.
#include "mapview/teleport_mode.h"

#include <cstdio>
#include <cstring>

#include "dialogs/save_report.h"
#include "display/display_mode.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/mouse.h"
#include "mapview/map_screen.h"

namespace {

constexpr uint8_t TELEPORT_CELL = 9;
constexpr uint8_t EMPTY_CELL = 0;
// Cells beyond the map's top and bottom edge, and left of column 0, count
// as occupied.
constexpr uint8_t OUTSIDE_CELL = 1;
// The bitmap part of the Spectrum display file: three blocks of 2,048 bytes.
constexpr int16_t DISPLAY_FILE_BITMAP = 6144;
// The sign before any reference arrow was drawn: target moves are refused.
constexpr int16_t SIGN_UNSET = 0;
constexpr int STATUS_WIDTH = 40;

bool in_display_file(int16_t offset) {
    return offset >= 0 && offset < DISPLAY_FILE_BITMAP;
}

void redraw(EditSession& s, int16_t displacement, int16_t ref, int16_t* sign) {
    int16_t row;
    int16_t column;
    draw_teleport_arrows(s, displacement, &row, &column, sign);
    draw_displacement_status(s, displacement, ref);
}

// The clicked cell becomes the reference arrow's target. Clicks off the map
// are ignored.
bool target_clicked_cell(EditSession& s, int16_t ref, int16_t* displacement, int16_t sign) {
    int16_t row = 0, column = 0;
    if (!clicked_map_cell(s, &row, &column)) return false;
    *displacement = int16_t(int16_t(to_screen_offset(column, row) - ref) / sign);
    return true;
}

}  // namespace

int edit_displacement(EditSession& s) {
    int16_t displacement = int16_t(get_level_word(s.image, SLOT_DISPLACEMENT, s.state.level));
    int16_t saved_displacement = displacement;
    int16_t sign = SIGN_UNSET;
    int16_t ref_row;
    int16_t ref_column;

    save_screen(s);
    draw_teleport_arrows(s, displacement, &ref_row, &ref_column, &sign);
    const int16_t ref = to_screen_offset(ref_column, ref_row);
    draw_displacement_status(s, displacement, ref);

    for (;;) {
        const KeyCode key = read_command_key(s);
        int16_t dy = 0;
        int16_t dx = 0;
        switch (cursor_key(key)) {
        case KEY_UP:
            dy = -1;
            break;
        case KEY_DOWN:
            dy = 1;
            break;
        case KEY_LEFT:
            dx = -1;
            break;
        case KEY_RIGHT:
            dx = 1;
            break;
        case KEY_MOUSE:
            if (sign != SIGN_UNSET && target_clicked_cell(s, ref, &displacement, sign)) {
                restore_screen(s);
                redraw(s, displacement, ref, &sign);
            }
            continue;
        case KEY_SAVE:
            set_level_word(s.image, SLOT_DISPLACEMENT, s.state.level, uint16_t(displacement));
            // The image now holds a displacement the file may not have: if
            // the save fails, quitting must still ask.
            if (displacement != saved_displacement) s.state.changed = 1;
            saved_displacement = displacement;
            restore_screen(s);
            save_and_report(s);
            save_screen(s);
            redraw(s, displacement, ref, &sign);
            continue;
        case KEY_ENTER:
        case KEY_ESC:
        case 'D':
        case 'd':
            restore_screen(s);
            set_level_word(s.image, SLOT_DISPLACEMENT, s.state.level, uint16_t(displacement));
            return displacement != saved_displacement ? 1 : 0;
        default:
            continue;
        }
        if (sign == SIGN_UNSET) continue;
        shift_displacement(s, ref, &displacement, sign, dy, dx);
        restore_screen(s);
        redraw(s, displacement, ref, &sign);
    }
}

void draw_teleport_arrows(EditSession& s, int16_t displacement, int16_t* ref_row,
                          int16_t* ref_column, int16_t* sign) {
    const uint16_t map = level_map_address(s.image, s.state.level);
    *ref_row = -1;
    *ref_column = -1;
    for (int16_t r = 0; r < MAP_ROWS; ++r) {
        for (int16_t c = 0; c < MAP_COLUMNS; ++c) {
            const uint16_t cell = uint16_t(map + 32 * r + c);
            if (s.image.peek_byte(cell) != TELEPORT_CELL) continue;
            const uint8_t left = c == 0 ? OUTSIDE_CELL : s.image.peek_byte(uint16_t(cell - 1));
            if (left == TELEPORT_CELL) continue;
            const uint8_t above = r == 0 ? OUTSIDE_CELL : s.image.peek_byte(uint16_t(cell - 32));
            const uint8_t below =
                r == MAP_ROWS - 1 ? OUTSIDE_CELL : s.image.peek_byte(uint16_t(cell + 32));

            int first = 0;
            if (*ref_row == -1) {
                *ref_row = r;
                *ref_column = c;
                first = 1;
            }
            const int16_t here = to_screen_offset(c, r);

            const int16_t forward = int16_t(here + displacement);
            if (below == EMPTY_CELL && in_display_file(forward)) {
                int16_t tr;
                int16_t tc;
                from_screen_offset(forward, &tr, &tc);
                draw_arrow(s, r + 1, c, tr + 1, tc, first);
                if (first) *sign = 1;
                first = 0;
            }

            const int16_t backward = int16_t(here - displacement);
            if (above == EMPTY_CELL && in_display_file(backward)) {
                int16_t ur;
                int16_t uc;
                from_screen_offset(backward, &ur, &uc);
                draw_arrow(s, r - 1, c, ur - 1, uc, first);
                if (first) *sign = -1;
            }
        }
    }
}

void shift_displacement(EditSession&, int16_t ref, int16_t* displacement, int16_t sign, int16_t dy,
                        int16_t dx) {
    if (sign == SIGN_UNSET) return;
    int16_t row;
    int16_t column;
    from_screen_offset(int16_t(ref + sign * *displacement), &row, &column);
    row = int16_t(row + dy);
    column = int16_t(column + dx);
    *displacement = int16_t(int16_t(to_screen_offset(column, row) - ref) / sign);
}

void draw_displacement_status(EditSession& s, int16_t displacement, int16_t ref) {
    int16_t r0;
    int16_t c0;
    int16_t r1;
    int16_t c1;
    from_screen_offset(ref, &r0, &c0);
    from_screen_offset(int16_t(ref + displacement), &r1, &c1);
    char* const text = s.screen.status_line_text;
    std::memset(text, 0, sizeof s.screen.status_line_text);
    // A field wider than three digits cannot run past the buffer: the text
    // is cut at 40 characters.
    const int length =
        std::snprintf(text, sizeof s.screen.status_line_text, "Setting displacement: dy=%3d dx=%3d",
                      int(int16_t(r1 - r0)), int(int16_t(c1 - c0)));
    for (int i = length < 0 ? 0 : length; i < STATUS_WIDTH; ++i) text[i] = ' ';
    draw_status_text(s, text);
}
