// Operations on rectangular parts of one level's map: flood fill, filled and
// outlined rectangles, and copying a block of cell types out and back in.
// Every cell is read with peek_byte and written with write_cell, so the map
// is only ever reached through the image accessors.
#pragma once
#include <cstdint>

#include "image/game_memory.h"

// A rectangle of map cells, corners included: columns left to right, rows
// top to bottom, always inside the 32 x 24 map.
struct CellArea {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
};

// Cell types copied out of a map, row by row, `width` to a row.
struct CellBlock {
    int16_t width = 0;
    int16_t height = 0;
    uint8_t cells[MAP_ROWS * MAP_COLUMNS] = {};
};

// The rectangle with the two given cells as opposite corners, in either
// order; coordinates outside the map are brought to its edge.
CellArea area_between(int column_a, int row_a, int column_b, int row_b);
bool area_contains(const CellArea& area, int column, int row);

uint8_t read_cell(const SnapshotImage& image, int level, int column, int row);

// The 4-connected region of cells that share the type of (column, row)
// takes cell_type; returns how many cells changed (0 when the types are the
// same already, or when the position is outside the map).
int flood_fill_cells(SnapshotImage& image, int level, int column, int row, int cell_type);

// Every cell of the area, or only its border, takes cell_type.
void fill_cell_area(SnapshotImage& image, int level, const CellArea& area, int cell_type);
void outline_cell_area(SnapshotImage& image, int level, const CellArea& area, int cell_type);

void copy_cell_area(const SnapshotImage& image, int level, const CellArea& area, CellBlock& block);
// Writes the block with its top-left cell at (column, row); whatever falls
// beyond the right or bottom edge of the map is left out. Returns the
// number of cells written.
int paste_cell_block(SnapshotImage& image, int level, int column, int row, const CellBlock& block);
