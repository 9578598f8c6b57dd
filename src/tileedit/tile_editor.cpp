// The tile editor: the current cell type's 8x8 bitmap, one character per
// pixel in a framed panel over the map screen, with the cell at its real
// size beside it. Every inversion goes into the game image at once; on
// leaving, the user keeps the changes or gets the entry bytes back.
#include "tileedit/tile_editor.h"

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "display/rectangles.h"
#include "display/text.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/mouse.h"
#include "mapview/cell_render.h"
#include "shell/editor_state.h"

int16_t tile_row = 0;
int16_t tile_column = 0;

namespace {

constexpr int TILE_SIZE = 8;

// Code page 437 characters of a tile pixel.
constexpr char CHAR_INK = char(0xFE);
constexpr char CHAR_PAPER = char(0xFA);
constexpr char CHAR_INK_CURSOR = char(0xB2);
constexpr char CHAR_PAPER_CURSOR = char(0xB0);

// The grid's top-left character cell, and the preview's map position.
constexpr int GRID_ROW = 8;
constexpr int GRID_COLUMN = 16;
constexpr int PREVIEW_ROW = 11;
constexpr int PREVIEW_COLUMN = 25;

// The grid in logical coordinates, the same in every display mode.
constexpr int16_t GRID_LEFT = 128;
constexpr int16_t GRID_RIGHT = 191;
constexpr int16_t GRID_TOP = 64;
constexpr int16_t GRID_BOTTOM = 127;

// While the editor runs, the tile stays where it was on entry: the pointer
// to the tile bitmaps is itself game memory and may lie inside the tile
// being edited, and inverting a pixel there must not move the tile. Only
// the eight bytes found on entry are ever written, so putting them back
// undoes every change.
bool tile_fixed = false;
uint16_t fixed_tile_address = 0;

uint16_t current_tile_address() {
    if (tile_fixed) return fixed_tile_address;
    return uint16_t(tile_graphics_address() + uint16_t(TILE_SIZE * cell_type));
}

struct FixedTile {
    explicit FixedTile(uint16_t address) {
        fixed_tile_address = address;
        tile_fixed = true;
    }
    ~FixedTile() { tile_fixed = false; }
    FixedTile(const FixedTile&) = delete;
    FixedTile& operator=(const FixedTile&) = delete;
};

uint8_t pixel_mask(int column) {
    return uint8_t(0x80 >> column);
}

void move_cursor(int16_t row, int16_t column) {
    draw_tile_pixel(tile_column, tile_row, 0);
    tile_row = row;
    tile_column = column;
    draw_tile_pixel(tile_column, tile_row, 1);
}

bool click_in_grid() {
    return last_click.x >= GRID_LEFT && last_click.x <= GRID_RIGHT && last_click.y >= GRID_TOP &&
           last_click.y <= GRID_BOTTOM;
}

}  // namespace

void toggle_tile_pixel(int column, int row) {
    const uint16_t address = uint16_t(current_tile_address() + row);
    poke_byte(address, uint8_t(peek_byte(address) ^ pixel_mask(column)));
}

void draw_tile_pixel(int column, int row, int cursor) {
    const bool ink = (peek_byte(uint16_t(current_tile_address() + row)) & pixel_mask(column)) != 0;
    char text[2] = {0, 0};
    if (ink) {
        text[0] = cursor ? CHAR_INK_CURSOR : CHAR_INK;
    } else {
        text[0] = cursor ? CHAR_PAPER_CURSOR : CHAR_PAPER;
    }
    draw_text(GRID_ROW + row, GRID_COLUMN + column, text, 1);
    draw_cell(PREVIEW_ROW, PREVIEW_COLUMN, cell_type, 0);
}

void draw_tile_grid() {
    const uint16_t tile = current_tile_address();
    // On the monochrome screen a character column of draw_text is two text
    // columns wide, so each pixel is followed by a blank to keep the grid
    // where draw_tile_pixel writes.
    const bool spaced = DisplayMode == MODE_MDA;
    for (int r = 0; r < TILE_SIZE; ++r) {
        char line[2 * TILE_SIZE + 1] = {};
        int length = 0;
        const uint8_t bits = peek_byte(uint16_t(tile + r));
        for (int c = 0; c < TILE_SIZE; ++c) {
            line[length++] = (bits & pixel_mask(c)) ? CHAR_INK : CHAR_PAPER;
            if (spaced) line[length++] = ' ';
        }
        draw_text(GRID_ROW + r, GRID_COLUMN, line, 1);
    }
}

int16_t edit_tile() {
    const uint16_t tile = current_tile_address();
    const FixedTile fixed(tile);
    uint8_t entry[TILE_SIZE];
    for (int i = 0; i < TILE_SIZE; ++i) entry[i] = peek_byte(uint16_t(tile + i));

    fill_rect(126, 63, 84, 66, 0);
    if (DisplayMode != MODE_MDA) fill_rect(127, 64, 82, 64, 1);
    draw_tile_grid();
    draw_tile_pixel(tile_column, tile_row, 1);

    for (;;) {
        const KeyCode key = read_command_key();
        switch (cursor_key(key)) {
        case KEY_RIGHT:
            if (tile_column < TILE_SIZE - 1) move_cursor(tile_row, int16_t(tile_column + 1));
            break;
        case KEY_UP:
            if (tile_row > 0) move_cursor(int16_t(tile_row - 1), tile_column);
            break;
        case KEY_LEFT:
            if (tile_column > 0) move_cursor(tile_row, int16_t(tile_column - 1));
            break;
        case KEY_DOWN:
            if (tile_row < TILE_SIZE - 1) move_cursor(int16_t(tile_row + 1), tile_column);
            break;
        case ' ':
            toggle_tile_pixel(tile_column, tile_row);
            draw_tile_pixel(tile_column, tile_row, 1);
            break;
        case KEY_MOUSE:
            if (click_in_grid()) {
                draw_tile_pixel(tile_column, tile_row, 0);
                tile_row = int16_t((last_click.y - GRID_TOP) / 8);
                tile_column = int16_t((last_click.x - GRID_LEFT) / 8);
                toggle_tile_pixel(tile_column, tile_row);
                draw_tile_pixel(tile_column, tile_row, 1);
                wait_pointer_release();
            }
            break;
        case KEY_ENTER:
        case KEY_QUIT:
        case KEY_ESC: {
            bool differs = false;
            for (int i = 0; i < TILE_SIZE; ++i) {
                if (peek_byte(uint16_t(tile + i)) != entry[i]) differs = true;
            }
            if (differs && ask_yes_no("Save changes to tile")) return 1;
            for (int i = 0; i < TILE_SIZE; ++i) poke_byte(uint16_t(tile + i), entry[i]);
            return 0;
        }
        default:
            break;
        }
    }
}
