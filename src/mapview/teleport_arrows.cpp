// One teleport arrow, drawn over the map: down or up the start cell's column
// from the start row to the end row, then along the end row to the end
// column, with a marker at the start and a head at the end. Nothing is
// clipped; every framebuffer offset wraps at 16 bits inside its segment.
#include <cstdint>
#include <cstdlib>

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "display/rectangles.h"
#include "mapview/teleport_mode.h"
#include "pc/video_memory.h"

namespace {

constexpr uint8_t VGA_ARROW_HIGHLIGHT = 12;    // bright red
constexpr uint8_t VGA_ARROW_NORMAL = 4;        // red
constexpr uint8_t CGA_ARROW_HIGHLIGHT = 0xAA;  // magenta
constexpr uint8_t CGA_ARROW_NORMAL = 0x00;     // black
constexpr uint8_t MDA_ARROW_HIGHLIGHT = 0x0F;
constexpr uint8_t MDA_ARROW_NORMAL = 0x07;

// Code page 437 characters of the monochrome arrow.
constexpr uint8_t CHAR_VERTICAL = 0xB3;
constexpr uint8_t CHAR_HORIZONTAL = 0xC4;
constexpr uint8_t CHAR_CORNER_UP_RIGHT = 0xDA;
constexpr uint8_t CHAR_CORNER_UP_LEFT = 0xBF;
constexpr uint8_t CHAR_CORNER_DOWN_RIGHT = 0xC0;
constexpr uint8_t CHAR_CORNER_DOWN_LEFT = 0xD9;
constexpr uint8_t CHAR_START = 0x07;
constexpr uint8_t CHAR_HEAD_UP = 0x18;
constexpr uint8_t CHAR_HEAD_DOWN = 0x19;
constexpr uint8_t CHAR_HEAD_RIGHT = 0x1A;
constexpr uint8_t CHAR_HEAD_LEFT = 0x1B;

// Map pixel (x, y) is screen pixel (x, y + 8), under the status line.
void set_map_pixel_vga(EditSession& s, int x, int y, uint8_t colour) {
    s.pc.vga_memory[uint16_t(VGA_LINE_BYTES * uint32_t(y + 8) + uint32_t(x))] = colour;
}

void put_char_mda(EditSession& s, int text_row, int text_column, uint8_t character,
                  uint8_t attribute) {
    const uint16_t offset =
        uint16_t(uint32_t(text_row) * TEXT_ROW_BYTES + uint32_t(text_column) * 2u);
    s.pc.mda_memory[offset] = character;
    s.pc.mda_memory[uint16_t(offset + 1)] = attribute;
}

void fill_cga(EditSession& s, int x, int y, int width, int height, uint8_t pattern) {
    fill_rect_cga(s, uint16_t(x), uint16_t(y), uint16_t(width), uint16_t(height), pattern);
}

}  // namespace

void draw_arrow(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                int highlight) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_arrow_vga(s, from_row, from_column, to_row, to_column, highlight);
        break;
    case MODE_CGA:
        draw_arrow_cga(s, from_row, from_column, to_row, to_column, highlight);
        break;
    case MODE_MDA:
        draw_arrow_mda(s, from_row, from_column, to_row, to_column, highlight);
        break;
    default:
        break;
    }
}

void draw_arrow_vga(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight) {
    const uint8_t colour = highlight ? VGA_ARROW_HIGHLIGHT : VGA_ARROW_NORMAL;
    const int row_step = to_row < from_row ? -1 : 1;
    const int column_step = to_column < from_column ? -1 : 1;
    // Upward arrows run further left in the cells than downward ones, so the
    // forward and backward arrows of one teleport never share a path.
    const int xo = row_step == -1 ? 3 : 6;
    const int y0 = 8 * from_row + 4;
    const int y1 = 8 * to_row + 4;
    const int x0 = 8 * from_column;
    const int x1 = 8 * to_column;

    for (int y = y0; y != y1; y += row_step) set_map_pixel_vga(s, x0 + xo, y, colour);
    for (int x = x0; x != x1; x += column_step) set_map_pixel_vga(s, x + xo, y1, colour);

    // Start marker: the ring around the start point.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx != 0 || dy != 0) set_map_pixel_vga(s, x0 + xo + dx, y0 + dy, colour);
        }
    }

    // Head: widths 3 and 5 at 2 and 3 pixels behind the tip, which stays dark.
    const int ex = x1 + xo;
    const int ey = y1;
    if (from_column == to_column && from_row != to_row) {
        const int near_line = row_step == -1 ? 2 : -2;
        const int far_line = row_step == -1 ? 3 : -3;
        set_map_pixel_vga(s, ex - 1, ey + near_line, colour);
        set_map_pixel_vga(s, ex + 1, ey + near_line, colour);
        set_map_pixel_vga(s, ex - 1, ey + far_line, colour);
        set_map_pixel_vga(s, ex + 1, ey + far_line, colour);
        set_map_pixel_vga(s, ex - 2, ey + far_line, colour);
        set_map_pixel_vga(s, ex + 2, ey + far_line, colour);
    } else if (from_column != to_column) {
        const int near_line = column_step == -1 ? 2 : -2;
        const int far_line = column_step == -1 ? 3 : -3;
        set_map_pixel_vga(s, ex + near_line, ey - 1, colour);
        set_map_pixel_vga(s, ex + near_line, ey + 1, colour);
        set_map_pixel_vga(s, ex + far_line, ey - 1, colour);
        set_map_pixel_vga(s, ex + far_line, ey + 1, colour);
        set_map_pixel_vga(s, ex + far_line, ey - 2, colour);
        set_map_pixel_vga(s, ex + far_line, ey + 2, colour);
    }
}

void draw_arrow_cga(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight) {
    const uint8_t pattern = highlight ? CGA_ARROW_HIGHLIGHT : CGA_ARROW_NORMAL;
    const int y0 = 8 * from_row + 12;
    const int y1 = 8 * to_row + 12;
    const int xo = y1 < y0 ? 3 : 6;
    const int x0 = 8 * from_column + xo;
    const int x1 = 8 * to_column + xo;

    if (y0 != y1) fill_cga(s, x0, y0 < y1 ? y0 : y1, 1, std::abs(y1 - y0) + 1, pattern);
    if (from_column != to_column)
        fill_cga(s, x0 < x1 ? x0 : x1, y1, std::abs(x1 - x0) + 1, 1, pattern);
    fill_cga(s, x0 - 1, y0 - 1, 3, 3, pattern);

    if (from_row == to_row && from_column == to_column) return;
    // Head: widths 3 and 5 at 1 and 2 pixels behind the tip, which the path drew.
    if (from_column == to_column) {
        if (y0 < y1) {
            fill_cga(s, x1 - 1, y1 - 1, 3, 1, pattern);
            fill_cga(s, x1 - 2, y1 - 2, 5, 1, pattern);
        } else {
            fill_cga(s, x1 - 1, y1 + 1, 3, 1, pattern);
            fill_cga(s, x1 - 2, y1 + 2, 5, 1, pattern);
        }
    } else if (x0 < x1) {
        fill_cga(s, x1 - 1, y1 - 1, 1, 3, pattern);
        fill_cga(s, x1 - 2, y1 - 2, 1, 5, pattern);
    } else {
        fill_cga(s, x1 + 1, y1 - 1, 1, 3, pattern);
        fill_cga(s, x1 + 2, y1 - 2, 1, 5, pattern);
    }
}

void draw_arrow_mda(EditSession& s, int from_row, int from_column, int to_row, int to_column,
                    int highlight) {
    const uint8_t attribute = highlight ? MDA_ARROW_HIGHLIGHT : MDA_ARROW_NORMAL;
    const bool going_up = to_row < from_row;
    const bool going_left = to_column < from_column;
    // A map cell is two text cells; upward arrows use the first, downward
    // ones the second.
    const int half = going_up ? 0 : 1;
    const int c0 = 2 * from_column + half;
    const int c1 = 2 * to_column + half;
    const int r0 = from_row + 1;
    const int r1 = to_row + 1;

    const int row_step = going_up ? -1 : 1;
    for (int r = from_row; r != to_row; r += row_step)
        put_char_mda(s, r + 1, c0, CHAR_VERTICAL, attribute);

    if (from_column != to_column) {
        uint8_t corner;
        if (going_up) {
            corner = going_left ? CHAR_CORNER_UP_LEFT : CHAR_CORNER_UP_RIGHT;
        } else {
            corner = going_left ? CHAR_CORNER_DOWN_LEFT : CHAR_CORNER_DOWN_RIGHT;
        }
        put_char_mda(s, r1, c0, corner, attribute);
        const int column_step = going_left ? -1 : 1;
        for (int c = c0 + column_step; c != c1; c += column_step) {
            put_char_mda(s, r1, c, CHAR_HORIZONTAL, attribute);
        }
    }

    put_char_mda(s, r0, c0, CHAR_START, attribute);

    uint8_t head;
    if (from_column == to_column) {
        head = going_up ? CHAR_HEAD_UP : CHAR_HEAD_DOWN;
    } else {
        head = going_left ? CHAR_HEAD_LEFT : CHAR_HEAD_RIGHT;
    }
    put_char_mda(s, r1, c1, head, attribute);
}
