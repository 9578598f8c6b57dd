/*
 * Decodes a level's map, sprite words and displacement into rows and columns, and turns steps back
 * into a word. Words are 16-bit screen offsets, and a decoded position is accepted only when
 * encoding it gives the same offset back.
 */
#include "exchange/level_facts.h"

#include <cstddef>

LevelMap read_level_map(const SnapshotImage& image, int level) {
    LevelMap map{};
    const uint16_t base = level_map_address(image, level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        map[i] = image.peek_byte(static_cast<uint16_t>(base + i));
    return map;
}

bool word_on_map(uint16_t word, int16_t* row, int16_t* column) {
    const auto offset = static_cast<int16_t>(word);
    from_screen_offset(offset, row, column);
    // The round trip rejects words that decode to a cell on the map but are not that cell's exact
    // offset.
    return *row >= 0 && *row < MAP_ROWS && *column >= 0 && *column < MAP_COLUMNS &&
           to_screen_offset(*column, *row) == offset;
}

bool reference_teleport(const LevelMap& map, int16_t* row, int16_t* column) {
    for (int r = 0; r < MAP_ROWS; ++r) {
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            const size_t at = static_cast<size_t>(r * MAP_COLUMNS + c);
            if (map[at] != TELEPORT_CELL) continue;
            // Counts a run of teleport cells once, at its left end. The c > 0 test keeps the last
            // cell of the row above from passing as a left neighbour of column 0.
            if (c > 0 && map[at - 1] == TELEPORT_CELL) continue;
            *row = static_cast<int16_t>(r);
            *column = static_cast<int16_t>(c);
            return true;
        }
    }
    return false;
}

bool displacement_steps(const LevelMap& map, uint16_t word, int* dy, int* dx) {
    int16_t row = 0, column = 0;
    if (!reference_teleport(map, &row, &column)) return false;
    const int16_t ref = to_screen_offset(column, row);
    // Adds modulo 65536, so a word of 0xFFFF steps back by one: offset 5 gives 4.
    const auto target = static_cast<int16_t>(static_cast<uint16_t>(ref) + word);
    int16_t target_row = 0, target_column = 0;
    from_screen_offset(target, &target_row, &target_column);
    if (to_screen_offset(target_column, target_row) != target) return false;
    *dy = target_row - row;
    *dx = target_column - column;
    return true;
}

uint16_t displacement_from_steps(int16_t row, int16_t column, int dy, int dx) {
    const int16_t ref = to_screen_offset(column, row);
    const int16_t target =
        to_screen_offset(static_cast<int16_t>(column + dx), static_cast<int16_t>(row + dy));
    // Wraps the same way: from offset 5 to 4 is 0xFFFF.
    return static_cast<uint16_t>(static_cast<uint16_t>(target) - static_cast<uint16_t>(ref));
}
