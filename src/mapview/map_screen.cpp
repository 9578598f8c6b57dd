// The map screen: a 40-character status line on top, the current level's
// 32x24 map with its three sprites under it, and at the right a panel of the
// eight cell types around the current one, framed, with markers. Nothing is
// remembered between calls: every operation reads the editor state and the
// image afresh and draws straight into the framebuffer.
#include "mapview/map_screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "display/rectangles.h"
#include "display/text.h"
#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "mapview/cell_render.h"
#include "mapview/marked_area.h"
#include "pc/video_memory.h"

namespace {

constexpr int STATUS_COLUMNS = 40;
constexpr int SCREEN_LINES = 200;
constexpr int MDA_ROWS = 25;

// Panel: eight cells in map column 36, map rows 3 to 10; the current type
// is the fifth.
constexpr int PANEL_COLUMN = 36;
constexpr int PANEL_FIRST_ROW = 3;
constexpr int PANEL_CELLS = 8;
constexpr int PANEL_TYPES_ABOVE = 4;

const char CURRENT_MARKERS[] = "\x10\x20\x11";
const char UP_MARKER[] = "\x1E";
const char DOWN_MARKER[] = "\x1F";

// The three sprites, drawn in this order so that Morris ends up on top.
struct SpriteEntry {
    int slot;
    uint16_t bitmap;
};
constexpr SpriteEntry SPRITES[3] = {
    {SLOT_BELL, BELL_BITMAP},
    {SLOT_KEEPER, KEEPER_BITMAP},
    {SLOT_MORRIS, MORRIS_BITMAP},
};

void draw_sprites(EditSession& s) {
    for (const SpriteEntry& sprite : SPRITES) {
        int16_t row = 0;
        int16_t column = 0;
        get_level_position(s.image, sprite.slot, s.state.level, &row, &column);
        draw_sprite(s, row, column, sprite.bitmap, 0);
    }
}

// The map byte at (row, column) of the current level.
uint8_t map_cell(const EditSession& s, uint16_t map, int row, int column) {
    return s.image.peek_byte(static_cast<uint16_t>(map + static_cast<uint32_t>(row) * 32u +
                                                   static_cast<uint32_t>(column)));
}

void write_mda_row(EditSession& s, int row, uint8_t code, uint8_t attribute) {
    const uint32_t start = static_cast<uint32_t>(row) * TEXT_ROW_BYTES;
    for (uint32_t c = 0; c < TEXT_COLUMNS; ++c) {
        s.pc.mda_memory[static_cast<uint16_t>(start + 2u * c)] = code;
        s.pc.mda_memory[static_cast<uint16_t>(start + 2u * c + 1u)] = attribute;
    }
}

}  // namespace

void draw_background_vga(EditSession& s) {
    // White over the status line, a black rule under it, and a white and
    // bright blue checkerboard below.
    uint8_t even_line[VGA_LINE_BYTES];  // colour 15 where x is even
    uint8_t odd_line[VGA_LINE_BYTES];   // colour 9 where x is even
    for (uint32_t x = 0; x < VGA_LINE_BYTES; ++x) {
        even_line[x] = (x % 2 == 0) ? 15 : 9;
        odd_line[x] = (x % 2 == 0) ? 9 : 15;
    }
    for (int y = 0; y < SCREEN_LINES; ++y) {
        const uint16_t start = static_cast<uint16_t>(static_cast<uint32_t>(y) * VGA_LINE_BYTES);
        if (y < 7) {
            std::memset(&s.pc.vga_memory[start], 15, VGA_LINE_BYTES);
        } else if (y == 7) {
            std::memset(&s.pc.vga_memory[start], 0, VGA_LINE_BYTES);
        } else {
            std::memcpy(&s.pc.vga_memory[start], (y % 2 == 0) ? even_line : odd_line,
                        VGA_LINE_BYTES);
        }
    }
    fill_rect_vga(s, 279, 22, 26, 84, 0);
    fill_rect_vga(s, 280, 23, 24, 82, 15);
    draw_text_vga(s, 8, 35, CURRENT_MARKERS, -1, 1, 15, 8);
    draw_text_vga(s, 3, 36, UP_MARKER, -1, 1, 15, 7);
    draw_text_vga(s, 12, 36, DOWN_MARKER, -1, 1, 15, 7);
    fill_rect_vga(s, 256, 8, 1, 192, 0);
}

void draw_background_cga(EditSession& s) {
    // The same picture in CGA bytes: white 0xFF, black 0x00, and the magenta
    // and cyan checkerboard 0x99 on even lines, 0x66 on odd ones.
    uint16_t line = 0;
    for (int y = 0; y < SCREEN_LINES; ++y) {
        uint8_t fill = 0;
        if (y < 7) {
            fill = 0xFF;
        } else if (y == 7) {
            fill = 0x00;
        } else {
            fill = (y % 2 == 0) ? 0x99 : 0x66;
        }
        std::memset(&s.pc.cga_memory[line], fill, CGA_LINE_BYTES);
        if (y & 1) line = static_cast<uint16_t>(line + CGA_LINE_BYTES);
        line = static_cast<uint16_t>(line ^ CGA_BANK_OFFSET);
    }
    fill_rect_cga(s, 279, 22, 26, 84, 0x00);
    fill_rect_cga(s, 280, 23, 24, 82, 0xFF);
    draw_text_cga(s, 8, 35, CURRENT_MARKERS, -1, 0xFF, 8);
    draw_text_cga(s, 3, 36, UP_MARKER, -1, 0xFF, 7);
    draw_text_cga(s, 12, 36, DOWN_MARKER, -1, 0xFF, 7);
    fill_rect_cga(s, 256, 8, 1, 192, 0x00);
}

void draw_background_mda(EditSession& s) {
    write_mda_row(s, 0, 0x20, 0x07);
    for (int row = 1; row < MDA_ROWS; ++row) write_mda_row(s, row, 0xB1, 0x71);
    // The logical rectangle 279,23 26x83 is the box over text rows 2-13 and
    // columns 69-76.
    frame_rect_mda(s, 279 * 2, 23, 26 * 2, 83);
    draw_text_mda(s, 2, 71, "Tile", -1, 0x0F);
    draw_text_mda(s, 3, 72, "\x1E\x1E", -1, 0x0F);
    draw_text_mda(s, 8, 70, "\x10    \x11", -1, 0x0F);
    draw_text_mda(s, 12, 72, "\x1F\x1F", -1, 0x0F);
}

void draw_background(EditSession& s) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_background_vga(s);
        break;
    case MODE_CGA:
        draw_background_cga(s);
        break;
    case MODE_MDA:
        draw_background_mda(s);
        break;
    default:
        break;
    }
}

void draw_map(EditSession& s) {
    const uint16_t map = level_map_address(s.image, s.state.level);
    for (int row = 0; row < MAP_ROWS; ++row) {
        for (int column = 0; column < MAP_COLUMNS; ++column) {
            draw_cell(s, row, column, map_cell(s, map, row, column), 0);
        }
    }
    draw_sprites(s);
}

void refresh_cell(EditSession& s, int column, int row, int highlight) {
    draw_sprites(s);
    draw_cell(s, row, column, map_cell(s, level_map_address(s.image, s.state.level), row, column),
              highlight);
    draw_status_line(s);
}

void draw_cell_panel(EditSession& s) {
    for (int k = 0; k < PANEL_CELLS; ++k) {
        int type = s.state.cell_type - PANEL_TYPES_ABOVE + k;
        if (type < 0 || type >= s.state.cell_type_count) type = 0;
        draw_cell(s, PANEL_FIRST_ROW + k, PANEL_COLUMN, type, 0);
    }
    draw_status_line(s);
}

void draw_status_line(EditSession& s) {
    const EditorState& state = s.state;
    char* const text = s.screen.status_line_text;
    std::memset(text, 0, sizeof s.screen.status_line_text);
    // The fields are formatted as 16-bit numbers. In range the text is
    // exactly 40 characters; a field out of its range (possible after a
    // revert to another engine) makes it longer, and it is cut at 40.
    char formatted[80];
    std::snprintf(formatted, sizeof formatted, "Level %2d row=%2d col=%2d tile=%02x %s %s",
                  static_cast<int>(state.level), static_cast<int>(state.cursor_row),
                  static_cast<int>(state.cursor_col),
                  static_cast<unsigned>(static_cast<uint16_t>(state.cell_type)),
                  state.level == level_count(s.image) - 1 ? "LAST" : "    ",
                  is_16k_engine(s.image) ? "MM16" : "MM48");
    const size_t length = std::strlen(formatted);
    std::memcpy(text, formatted,
                length < static_cast<size_t>(STATUS_COLUMNS) ? length : STATUS_COLUMNS);
    bool padding = false;
    for (int i = 0; i < STATUS_COLUMNS; ++i) {
        if (text[i] == 0) padding = true;
        if (padding) text[i] = ' ';
    }
    text[STATUS_COLUMNS] = 0;
    draw_status_text(s, text);
}

void draw_status_text(EditSession& s, const char* text) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_text_vga(s, 0, 0, text, STATUS_COLUMNS, 0, 15, 7);
        break;
    case MODE_CGA:
        draw_text_cga(s, 0, 0, text, STATUS_COLUMNS, 0xFF, 7);
        break;
    case MODE_MDA:
        draw_text_mda(s, 0, 0, text, STATUS_COLUMNS, 0x09);
        draw_text_mda(s, 0, STATUS_COLUMNS, "", STATUS_COLUMNS, 0x09);
        break;
    default:
        break;
    }
}

// A marked rectangle is shown with the cursor: highlighted after the
// cursor cell, plain before it, so that the sprites drawn by refresh_cell
// come back over the cells it leaves.
void show_cursor(EditSession& s) {
    refresh_cell(s, s.state.cursor_col, s.state.cursor_row, 1);
    show_mark(s);
}

void hide_cursor(EditSession& s) {
    hide_mark(s);
    refresh_cell(s, s.state.cursor_col, s.state.cursor_row, 0);
}

// The map takes logical x 0-255 and y 8-199, eight units a cell, under the
// status line. In the graphics modes it begins below line 8; on the
// monochrome screen the pointer moves by whole text rows of eight units, so
// map row 0 (text row 1) is reported as y = 8 exactly and must count.
bool clicked_map_cell(EditSession& s, int16_t* row, int16_t* column) {
    constexpr int MAP_RIGHT_EDGE = MAP_COLUMNS * 8;
    constexpr int MAP_TOP_EDGE = 8;
    constexpr int CELL_UNITS = 8;
    const int x = s.input.last_click.x;
    const int y = s.input.last_click.y;
    const int first_map_y = s.state.display_mode == MODE_MDA ? MAP_TOP_EDGE : MAP_TOP_EDGE + 1;
    if (x < 0 || x >= MAP_RIGHT_EDGE || y < first_map_y) return false;
    const int map_row = (y - MAP_TOP_EDGE) / CELL_UNITS;
    if (map_row >= MAP_ROWS) return false;
    *row = static_cast<int16_t>(map_row);
    *column = static_cast<int16_t>(x / CELL_UNITS);
    return true;
}
