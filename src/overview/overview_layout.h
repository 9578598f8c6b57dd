// Where the overview puts each level. In VGA and CGA all 42 levels fit one
// 320 x 200 screen: 8 x 6 slots of 40 x 32 pixels under the status line,
// each a label line (character row 1 + 4r, five characters from column 5c)
// over a 32 x 24 thumbnail, one pixel a map cell. The monochrome text screen
// shows pages of 12: 4 x 3 slots of 20 columns by 7 rows, each a label row
// over a 16 x 6 thumbnail of shade characters, one character for 2 x 4
// cells. Everything here is arithmetic on the display mode alone.
#pragma once
#include <cstdint>

struct OverviewGrid {
    int columns, rows;     // slots across and down a page
    int slot_width;        // pixels (graphics) or text columns (MDA)
    int slot_height;       // pixels or text rows
    int top;               // first pixel line or text row of the slots
    int thumb_x, thumb_y;  // the thumbnail inside its slot
    int thumb_width, thumb_height;
    int per_page() const { return columns * rows; }
};

inline constexpr OverviewGrid GRAPHICS_GRID = {8, 6, 40, 32, 8, 4, 8, 32, 24};
inline constexpr OverviewGrid TEXT_GRID = {4, 3, 20, 7, 1, 2, 1, 16, 6};
// Map cells one thumbnail character stands for in the text mode.
inline constexpr int TEXT_CELL_COLUMNS = 2, TEXT_CELL_ROWS = 4;
// The label: five characters in graphics (a marker, two digits, a finding
// mark, a blank), sixteen in text.
inline constexpr int GRAPHICS_LABEL_LENGTH = 5, TEXT_LABEL_LENGTH = 16;

const OverviewGrid& overview_grid(uint8_t display_mode);

// The page that shows `level`, and the first level on a page.
int overview_page(uint8_t display_mode, int level);
int first_level_of_page(uint8_t display_mode, int page);

// The top-left corner of the slot of `level` on its page: pixels in VGA and
// CGA, text column and row in MDA.
struct SlotCorner {
    int x, y;
};
SlotCorner slot_corner(uint8_t display_mode, int level);

// The level whose slot holds the logical point (x, y) (320 x 200 in every
// mode) on `page`, or -1 when the point is on no slot or on a slot past
// `levels`.
int level_at_point(uint8_t display_mode, int page, int levels, int x, int y);
