// The title screen editor: the game's 64 x 20 title picture, each pixel a
// big pixel, shown on 22 editor rows with a two-row gap between its upper
// and lower halves. Every inversion goes into the game image at once; on
// leaving, the user keeps the changes or gets the entry bytes back.
#include "titleedit/title_editor.h"

#include "dialogs/dialogs.h"
#include "display/big_pixels.h"
#include "display/display_mode.h"
#include "display/rectangles.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/mouse.h"

namespace {

constexpr int16_t TITLE_COLUMNS = 64;
// The 20 picture rows plus the two gap rows.
constexpr int16_t EDITOR_ROWS = 22;
// Editor rows 10 and 11 show nothing: the gap between picture rows 9 and 10.
constexpr int16_t GAP_FIRST = 10;
constexpr int16_t GAP_LAST = 11;
// Two picture rows share one band: 64 columns at two to a byte take 32 bytes.
constexpr int BAND_BYTES = 32;

// Big-pixel shades.
constexpr int SHADE_GAP = 0;
constexpr int SHADE_PAPER = 1;
constexpr int SHADE_PAPER_CURSOR = 2;
constexpr int SHADE_INK_CURSOR = 3;
constexpr int SHADE_INK = 4;

// Editor row e is big-pixel row e + 2, column c big-pixel column c + 8.
constexpr int BIG_PIXEL_ROW_OFFSET = 2;
constexpr int BIG_PIXEL_COLUMN_OFFSET = 8;

// Rows 0 to 9 stand for themselves and 12 to 21 become 10 to 19. A gap row would come back as 10
// or 11, which are real picture rows, so callers must rule it out first.
int16_t picture_row_of(int16_t editor_row) {
    return editor_row > GAP_LAST ? int16_t(editor_row - 2) : editor_row;
}

bool is_gap_row(int editor_row) {
    return editor_row == GAP_FIRST || editor_row == GAP_LAST;
}

// One byte holds a 2 x 2 square of pixels: bits 4 and 5 the upper row,
// bits 0 and 1 the lower row, the even column in the lower bit.
uint16_t pixel_address(int column, int picture_row) {
    // Column 5 of picture row 13 lies in band 6, so its byte is 6 * 32 + 2 = 194 past the start.
    return uint16_t(TITLE_BITMAP_ADDRESS + (picture_row / 2) * BAND_BYTES + column / 2);
}

uint8_t pixel_mask(int column, int picture_row) {
    // For column 5 of row 13 both are odd, which gives bit 1 and the mask 0x02.
    const int bit = (picture_row % 2 == 0 ? 4 : 0) + column % 2;
    return uint8_t(1 << bit);
}

// The old cell has to be redrawn plain before the position changes, or its cursor shade would stay
// on the screen.
void move_cursor(EditSession& s, int16_t editor_row, int16_t column) {
    draw_title_pixel(s, s.title.column, s.title.row, 0);
    s.title.row = editor_row;
    s.title.column = column;
    draw_title_pixel(s, s.title.column, s.title.row, 1);
}

// The editor row and column under the pointer, if it lies on a picture row.
bool clicked_pixel(const EditSession& s, int16_t* editor_row, int16_t* column) {
    const int16_t x = s.input.last_click.x;
    const int16_t y = s.input.last_click.y;
    const uint8_t mode = s.state.display_mode;
    // 256 units at 4 to a column: x 287 gives column 63. The outputs are set only when the result
    // is true.
    if (x < 32 || x > 287) return false;
    if (mode == MODE_VGA || mode == MODE_CGA) {
        // 22 rows of 4 units from y 64; 104 to 111 are the gap rows 10 and 11.
        if (y < 64 || y > 151 || (y >= 104 && y <= 111)) return false;
        *editor_row = int16_t((y - 64) / 4);
    } else if (mode == MODE_MDA) {
        // Here a row is 8 units high from y 16, which puts the gap at 96 to 111.
        if (y < 16 || y > 191 || (y >= 96 && y <= 111)) return false;
        *editor_row = int16_t((y - 16) / 8);
    } else {
        return false;
    }
    *column = int16_t((x - 32) / 4);
    return true;
}

void draw_frame(EditSession& s) {
    if (s.state.display_mode == MODE_MDA) {
        fill_rect(s, 30, 14, 260, 180, 0);
    } else {
        fill_rect(s, 30, 62, 260, 91, 0);
        // One unit smaller on each side, so the first fill stays visible as a thin border.
        fill_rect(s, 31, 63, 258, 89, 1);
    }
}

}  // namespace

// Nonzero for ink, but the value is the pixel's mask (16 for column 0, row 0), so test it against
// zero and not against 1.
int title_pixel(EditSession& s, int column, int picture_row) {
    return s.image.peek_byte(pixel_address(column, picture_row)) & pixel_mask(column, picture_row);
}

void toggle_title_pixel(EditSession& s, int column, int picture_row) {
    const uint16_t address = pixel_address(column, picture_row);
    // The exclusive or leaves the byte's other pixels alone, and a second call undoes the first.
    // Nothing is redrawn here.
    s.image.poke_byte(address,
                      uint8_t(s.image.peek_byte(address) ^ pixel_mask(column, picture_row)));
}

void draw_title_pixel(EditSession& s, int column, int editor_row, int cursor) {
    int shade = SHADE_GAP;
    // Checked before the row is converted, since a gap row would otherwise show a picture row's
    // pixels. The gap has no cursor shade.
    if (!is_gap_row(editor_row)) {
        if (title_pixel(s, column, picture_row_of(int16_t(editor_row)))) {
            shade = cursor ? SHADE_INK_CURSOR : SHADE_INK;
        } else {
            shade = cursor ? SHADE_PAPER_CURSOR : SHADE_PAPER;
        }
    }
    draw_big_pixel(s, editor_row + BIG_PIXEL_ROW_OFFSET, column + BIG_PIXEL_COLUMN_OFFSET, shade);
}

void draw_title_grid(EditSession& s) {
    for (int e = 0; e < EDITOR_ROWS; ++e) {
        for (int c = 0; c < TITLE_COLUMNS; ++c) draw_title_pixel(s, c, e, 0);
    }
}

// Returns 1 when changes are kept and 0 when the picture is as it was on entry; the caller marks
// the image as changed. The cursor starts wherever s.title last left it.
int16_t edit_title(EditSession& s) {
    uint8_t entry[TITLE_BITMAP_SIZE];
    for (uint16_t i = 0; i < TITLE_BITMAP_SIZE; ++i) {
        entry[i] = s.image.peek_byte(uint16_t(TITLE_BITMAP_ADDRESS + i));
    }

    // The frame fills the whole area, so it comes before the grid, and the cursor goes on top
    // last.
    draw_frame(s);
    draw_title_grid(s);
    draw_title_pixel(s, s.title.column, s.title.row, 1);

    for (;;) {
        const KeyCode key = read_command_key(s);
        switch (cursor_key(key)) {
        case KEY_RIGHT:
            if (s.title.column < TITLE_COLUMNS - 1)
                move_cursor(s, s.title.row, int16_t(s.title.column + 1));
            break;
        case KEY_UP:
            if (s.title.row > 0) {
                // From row 12 the cursor jumps to row 9, since the gap rows have no pixel to
                // invert.
                move_cursor(
                    s,
                    s.title.row == GAP_LAST + 1 ? int16_t(GAP_FIRST - 1) : int16_t(s.title.row - 1),
                    s.title.column);
            }
            break;
        case KEY_LEFT:
            if (s.title.column > 0) move_cursor(s, s.title.row, int16_t(s.title.column - 1));
            break;
        case KEY_DOWN:
            if (s.title.row < EDITOR_ROWS - 1) {
                // The same jump downwards, from row 9 to row 12.
                move_cursor(
                    s,
                    s.title.row == GAP_FIRST - 1 ? int16_t(GAP_LAST + 1) : int16_t(s.title.row + 1),
                    s.title.column);
            }
            break;
        case ' ':
            toggle_title_pixel(s, s.title.column, picture_row_of(s.title.row));
            draw_title_pixel(s, s.title.column, s.title.row, 1);
            break;
        case KEY_MOUSE: {
            int16_t editor_row;
            int16_t column;
            if (clicked_pixel(s, &editor_row, &column)) {
                // The old cursor cell is restored while s.title still points at it; the clicked
                // pixel is inverted before it is drawn.
                draw_title_pixel(s, s.title.column, s.title.row, 0);
                s.title.row = editor_row;
                s.title.column = column;
                toggle_title_pixel(s, s.title.column, picture_row_of(s.title.row));
                draw_title_pixel(s, s.title.column, s.title.row, 1);
                // A held button keeps reporting, so without this wait one press could invert the
                // pixel repeatedly.
                wait_pointer_release(s);
            }
            break;
        }
        case KEY_ENTER:
        case KEY_QUIT:
        case KEY_ESC: {
            // Bytes are compared instead of counting inversions, so a pixel inverted twice raises
            // no question.
            bool differs = false;
            for (uint16_t i = 0; i < TITLE_BITMAP_SIZE; ++i) {
                if (s.image.peek_byte(uint16_t(TITLE_BITMAP_ADDRESS + i)) != entry[i])
                    differs = true;
            }
            if (differs && ask_yes_no(s, "Save changes to title")) return 1;
            // Reached after a refusal and also when nothing differs, where it writes back equal
            // bytes.
            for (uint16_t i = 0; i < TITLE_BITMAP_SIZE; ++i) {
                s.image.poke_byte(uint16_t(TITLE_BITMAP_ADDRESS + i), entry[i]);
            }
            return 0;
        }
        default:
            break;
        }
    }
}
