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
uint16_t current_tile_address(const EditSession& s) {
    if (s.tile.fixed) return s.tile.fixed_address;
    return uint16_t(tile_graphics_address(s.image) + uint16_t(TILE_SIZE * s.state.cell_type));
}

struct FixedTile {
    FixedTile(TileEditorState& tile, uint16_t address) : tile_(tile) {
        tile_.fixed_address = address;
        tile_.fixed = true;
    }
    ~FixedTile() { tile_.fixed = false; }
    FixedTile(const FixedTile&) = delete;
    FixedTile& operator=(const FixedTile&) = delete;

private:
    TileEditorState& tile_;
};

uint8_t pixel_mask(int column) {
    return uint8_t(0x80 >> column);
}

void move_cursor(EditSession& s, int16_t row, int16_t column) {
    draw_tile_pixel(s, s.tile.column, s.tile.row, 0);
    s.tile.row = row;
    s.tile.column = column;
    draw_tile_pixel(s, s.tile.column, s.tile.row, 1);
}

bool click_in_grid(const EditSession& s) {
    const PointerState& click = s.input.last_click;
    return click.x >= GRID_LEFT && click.x <= GRID_RIGHT && click.y >= GRID_TOP &&
           click.y <= GRID_BOTTOM;
}

}  // namespace

void toggle_tile_pixel(EditSession& s, int column, int row) {
    const uint16_t address = uint16_t(current_tile_address(s) + row);
    s.image.poke_byte(address, uint8_t(s.image.peek_byte(address) ^ pixel_mask(column)));
}

void draw_tile_pixel(EditSession& s, int column, int row, int cursor) {
    const bool ink =
        (s.image.peek_byte(uint16_t(current_tile_address(s) + row)) & pixel_mask(column)) != 0;
    char text[2] = {0, 0};
    if (ink) {
        text[0] = cursor ? CHAR_INK_CURSOR : CHAR_INK;
    } else {
        text[0] = cursor ? CHAR_PAPER_CURSOR : CHAR_PAPER;
    }
    draw_text(s, GRID_ROW + row, GRID_COLUMN + column, text, 1);
    draw_cell(s, PREVIEW_ROW, PREVIEW_COLUMN, s.state.cell_type, 0);
}

void draw_tile_grid(EditSession& s) {
    const uint16_t tile = current_tile_address(s);
    // On the monochrome screen a character column of draw_text is two text
    // columns wide, so each pixel is followed by a blank to keep the grid
    // where draw_tile_pixel writes.
    const bool spaced = s.state.display_mode == MODE_MDA;
    for (int r = 0; r < TILE_SIZE; ++r) {
        char line[2 * TILE_SIZE + 1] = {};
        int length = 0;
        const uint8_t bits = s.image.peek_byte(uint16_t(tile + r));
        for (int c = 0; c < TILE_SIZE; ++c) {
            line[length++] = (bits & pixel_mask(c)) ? CHAR_INK : CHAR_PAPER;
            if (spaced) line[length++] = ' ';
        }
        draw_text(s, GRID_ROW + r, GRID_COLUMN, line, 1);
    }
}

int16_t edit_tile(EditSession& s) {
    const uint16_t tile = current_tile_address(s);
    const FixedTile fixed(s.tile, tile);
    uint8_t entry[TILE_SIZE];
    for (int i = 0; i < TILE_SIZE; ++i) entry[i] = s.image.peek_byte(uint16_t(tile + i));

    fill_rect(s, 126, 63, 84, 66, 0);
    if (s.state.display_mode != MODE_MDA) fill_rect(s, 127, 64, 82, 64, 1);
    draw_tile_grid(s);
    draw_tile_pixel(s, s.tile.column, s.tile.row, 1);

    for (;;) {
        const KeyCode key = read_command_key(s);
        switch (cursor_key(key)) {
        case KEY_RIGHT:
            if (s.tile.column < TILE_SIZE - 1)
                move_cursor(s, s.tile.row, int16_t(s.tile.column + 1));
            break;
        case KEY_UP:
            if (s.tile.row > 0) move_cursor(s, int16_t(s.tile.row - 1), s.tile.column);
            break;
        case KEY_LEFT:
            if (s.tile.column > 0) move_cursor(s, s.tile.row, int16_t(s.tile.column - 1));
            break;
        case KEY_DOWN:
            if (s.tile.row < TILE_SIZE - 1) move_cursor(s, int16_t(s.tile.row + 1), s.tile.column);
            break;
        case ' ':
            toggle_tile_pixel(s, s.tile.column, s.tile.row);
            draw_tile_pixel(s, s.tile.column, s.tile.row, 1);
            break;
        case KEY_MOUSE:
            if (click_in_grid(s)) {
                draw_tile_pixel(s, s.tile.column, s.tile.row, 0);
                s.tile.row = int16_t((s.input.last_click.y - GRID_TOP) / 8);
                s.tile.column = int16_t((s.input.last_click.x - GRID_LEFT) / 8);
                toggle_tile_pixel(s, s.tile.column, s.tile.row);
                draw_tile_pixel(s, s.tile.column, s.tile.row, 1);
                wait_pointer_release(s);
            }
            break;
        case KEY_ENTER:
        case KEY_QUIT:
        case KEY_ESC: {
            bool differs = false;
            for (int i = 0; i < TILE_SIZE; ++i) {
                if (s.image.peek_byte(uint16_t(tile + i)) != entry[i]) differs = true;
            }
            if (differs && ask_yes_no(s, "Save changes to tile")) return 1;
            for (int i = 0; i < TILE_SIZE; ++i) s.image.poke_byte(uint16_t(tile + i), entry[i]);
            return 0;
        }
        default:
            break;
        }
    }
}
