/*
 * Turns a level number into a page and slot corner, and a point back into a level, filling each
 * page row by row with the grid the display mode selects.
 */
#include "overview/overview_layout.h"

#include "session/editor_state.h"

namespace {

// Logical units of one text column and one text row on the monochrome
// screen (80 x 25 over 320 x 200).
constexpr int TEXT_COLUMN_UNITS = 4;
constexpr int TEXT_ROW_UNITS = 8;

}  // namespace

const OverviewGrid& overview_grid(uint8_t display_mode) {
    return display_mode == MODE_MDA ? TEXT_GRID : GRAPHICS_GRID;
}

int overview_page(uint8_t display_mode, int level) {
    return level / overview_grid(display_mode).per_page();
}

int first_level_of_page(uint8_t display_mode, int page) {
    return page * overview_grid(display_mode).per_page();
}

SlotCorner slot_corner(uint8_t display_mode, int level) {
    // In graphics, level 19 sits in column 19 % 8 = 3 and row 19 / 8 = 2, so its corner is (120,
    // 72).
    const OverviewGrid& grid = overview_grid(display_mode);
    const int index = level % grid.per_page();
    return {index % grid.columns * grid.slot_width,
            grid.top + index / grid.columns * grid.slot_height};
}

int level_at_point(uint8_t display_mode, int page, int levels, int x, int y) {
    const OverviewGrid& grid = overview_grid(display_mode);
    if (display_mode == MODE_MDA) {
        x /= TEXT_COLUMN_UNITS;
        y /= TEXT_ROW_UNITS;
    }
    // Division rounds toward zero, so a point just above the grid would otherwise count as row 0.
    if (x < 0 || y < grid.top) return -1;
    const int column = x / grid.slot_width;
    const int row = (y - grid.top) / grid.slot_height;
    if (column >= grid.columns || row >= grid.rows) return -1;
    const int level = first_level_of_page(display_mode, page) + row * grid.columns + column;
    return level < levels ? level : -1;
}
