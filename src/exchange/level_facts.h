// What the exchange formats say about a level beyond the raw bytes: whether a
// stored sprite word is a position on the map, where the level's reference
// teleport is, and the displacement as row and column steps from it. The
// same rules as the map screen and the teleport mode, read from a map given
// as 768 bytes so that an import can ask them of the map it is about to write.
#pragma once
#include <array>
#include <cstdint>

#include "image/game_memory.h"

using LevelMap = std::array<uint8_t, MAP_SIZE>;

inline constexpr uint8_t TELEPORT_CELL = 9;

// The map of a level as it is in the image now.
LevelMap read_level_map(const SnapshotImage& image, int level);

// True when `word` is the screen offset of a map cell (row 0-23, column
// 0-31); the row and column are set either way, as the game decodes them.
bool word_on_map(uint16_t word, int16_t* row, int16_t* column);

// The first teleport cell in scan order (a type 9 cell whose left neighbour
// is not 9); false when the map has none.
bool reference_teleport(const LevelMap& map, int16_t* row, int16_t* column);

// The displacement as the row and column steps from the reference teleport
// to where it leads forward. False when the map has no teleport or when the
// target is not the top line of a cell, so that the steps would not give
// the same word back.
bool displacement_steps(const LevelMap& map, uint16_t word, int* dy, int* dx);

// The word that moves the reference teleport at (row, column) by dy, dx.
uint16_t displacement_from_steps(int16_t row, int16_t column, int dy, int dx);
