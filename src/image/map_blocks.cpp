/*
 * Edits one level's map by column and row, which read_cell and write_cell turn into addresses
 * without checking them. The bounds are therefore kept earlier: area_between clamps its corners,
 * while flood fill and paste test each cell with on_map. Filling, outlining and copying rely on
 * the CellArea they are given being inside the map.
 */
#include "image/map_blocks.h"

namespace {

constexpr int CELLS = MAP_ROWS * MAP_COLUMNS;

int16_t clamp_to(int value, int last) {
    if (value < 0) return 0;
    if (value > last) return static_cast<int16_t>(last);
    return static_cast<int16_t>(value);
}

bool on_map(int column, int row) {
    return column >= 0 && column < MAP_COLUMNS && row >= 0 && row < MAP_ROWS;
}

}  // namespace

// Corners are clamped first and ordered afterwards: (5, 30) and (-2, 10) give columns 0 to 5 and
// rows 10 to 23.
CellArea area_between(int column_a, int row_a, int column_b, int row_b) {
    const int16_t ca = clamp_to(column_a, MAP_COLUMNS - 1);
    const int16_t cb = clamp_to(column_b, MAP_COLUMNS - 1);
    const int16_t ra = clamp_to(row_a, MAP_ROWS - 1);
    const int16_t rb = clamp_to(row_b, MAP_ROWS - 1);
    CellArea area;
    area.left = ca < cb ? ca : cb;
    area.right = ca < cb ? cb : ca;
    area.top = ra < rb ? ra : rb;
    area.bottom = ra < rb ? rb : ra;
    return area;
}

bool area_contains(const CellArea& area, int column, int row) {
    return column >= area.left && column <= area.right && row >= area.top && row <= area.bottom;
}

// Cells are stored row by row, so column 3 of row 2 is byte 67 of the map.
uint8_t read_cell(const SnapshotImage& image, int level, int column, int row) {
    return image.peek_byte(static_cast<uint16_t>(
        level_map_address(image, level) + static_cast<uint32_t>(row * MAP_COLUMNS + column)));
}

int flood_fill_cells(SnapshotImage& image, int level, int column, int row, int cell_type) {
    if (!on_map(column, row)) return 0;
    // Narrowed once, so that it compares equal to the bytes in the map: 256 counts as type 0.
    const uint8_t replacement = static_cast<uint8_t>(cell_type);

    // Work on a copy of the map: a cell is visited once it holds the new
    // type, so the region is found without a separate visited set, and the
    // image is written afterwards, each changed cell once, in map order.
    uint8_t map[CELLS];
    // The untouched copy tells changed cells from those that had the new type all along.
    uint8_t original[CELLS];
    for (int i = 0; i < CELLS; ++i) {
        map[i] = read_cell(image, level, i % MAP_COLUMNS, i / MAP_COLUMNS);
        original[i] = map[i];
    }
    const int start = row * MAP_COLUMNS + column;
    const uint8_t target = map[start];
    // With equal types recolouring would not mark a cell as visited, and the loop below would push
    // the same cells again and again.
    if (target == replacement) return 0;

    // Each cell is pushed at most once (it is recoloured as it is pushed),
    // so the stack never holds more than the whole map.
    uint16_t stack[CELLS];
    int depth = 0;
    map[start] = replacement;
    stack[depth++] = static_cast<uint16_t>(start);
    while (depth > 0) {
        // The last cell pushed is taken first; the order does not affect which cells are reached.
        const int at = stack[--depth];
        const int c = at % MAP_COLUMNS;
        const int r = at / MAP_COLUMNS;
        const int neighbours[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
        for (const auto& n : neighbours) {
            // Tested as column and row, not as an index: the cell right of column 31 would
            // otherwise be column 0 of the next row.
            if (!on_map(n[0], n[1])) continue;
            const int next = n[1] * MAP_COLUMNS + n[0];
            if (map[next] != target) continue;
            map[next] = replacement;
            stack[depth++] = static_cast<uint16_t>(next);
        }
    }

    int written = 0;
    for (int i = 0; i < CELLS; ++i) {
        if (map[i] == original[i]) continue;
        write_cell(image, level, i % MAP_COLUMNS, i / MAP_COLUMNS, replacement);
        ++written;
    }
    return written;
}

// Both edges are included, so an area with equal corners is one cell; one with left beyond right
// writes nothing.
void fill_cell_area(SnapshotImage& image, int level, const CellArea& area, int cell_type) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) write_cell(image, level, c, r, cell_type);
    }
}

void outline_cell_area(SnapshotImage& image, int level, const CellArea& area, int cell_type) {
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c) {
            // In an area one or two cells wide or high every cell is border, so it is filled
            // completely.
            const bool border =
                r == area.top || r == area.bottom || c == area.left || c == area.right;
            if (border) write_cell(image, level, c, r, cell_type);
        }
    }
}

// The area must lie inside the map: then it has at most 768 cells, which is all the block can
// hold. Cells of the block past width * height keep their earlier values.
void copy_cell_area(const SnapshotImage& image, int level, const CellArea& area, CellBlock& block) {
    block.width = static_cast<int16_t>(area.right - area.left + 1);
    block.height = static_cast<int16_t>(area.bottom - area.top + 1);
    int k = 0;
    for (int r = area.top; r <= area.bottom; ++r) {
        for (int c = area.left; c <= area.right; ++c)
            block.cells[k++] = read_cell(image, level, c, r);
    }
}

int paste_cell_block(SnapshotImage& image, int level, int column, int row, const CellBlock& block) {
    // These limits also keep the index into block.cells below 768.
    if (block.width <= 0 || block.height <= 0 || block.width > MAP_COLUMNS ||
        block.height > MAP_ROWS) {
        return 0;
    }
    int written = 0;
    for (int r = 0; r < block.height; ++r) {
        for (int c = 0; c < block.width; ++c) {
            // Cells left of or above the map are dropped as well when column or row is negative. A
            // block 4 wide pasted at column 30 writes 2 cells in each row on the map.
            if (!on_map(column + c, row + r)) continue;
            write_cell(image, level, column + c, row + r, block.cells[r * block.width + c]);
            ++written;
        }
    }
    return written;
}
