// Operations on whole levels: a level is its 768-byte map and its 8-byte
// record (the displacement and the three sprite positions), and these move,
// swap, copy and clear them as units. Levels are numbered as the game plays
// them, so on the 16K engine, whose maps are not in level order in memory,
// every map is found through level_map_address. Each operation only writes
// through the image's poke_byte; the caller closes the edit step, so that
// one operation is one undo step.
#pragma once
#include <array>
#include <cstdint>

#include "image/game_memory.h"
#include "image/snapshot_image.h"

struct LevelContent {
    std::array<uint8_t, MAP_SIZE> map{};
    std::array<uint8_t, LEVEL_RECORD_SIZE> record{};
};

// Where a cleared level puts its sprites (row, column of the top-left cell):
// apart from each other and wholly on the map, so that a cleared level has
// nothing for the check to find beyond its empty map.
inline constexpr int16_t CLEAR_MORRIS_ROW = 22, CLEAR_MORRIS_COLUMN = 0;
inline constexpr int16_t CLEAR_KEEPER_ROW = 22, CLEAR_KEEPER_COLUMN = 30;
inline constexpr int16_t CLEAR_BELL_ROW = 0, CLEAR_BELL_COLUMN = 15;

// Whether `level` is one of the levels the editor offers on this engine.
bool level_in_range(const SnapshotImage& image, int level);

LevelContent read_level(const SnapshotImage& image, int level);
void write_level(SnapshotImage& image, int level, const LevelContent& content);
// The level a clear leaves: every cell type 0, displacement 0, the sprites
// at the CLEAR_ positions.
LevelContent empty_level();
// Whether the level's map holds nothing but cell type 0.
bool level_is_empty(const SnapshotImage& image, int level);

// Each returns false, changing nothing, when a level is out of range.
bool swap_levels(SnapshotImage& image, int a, int b);
// Takes the level out at `from` and puts it in at `to`; the levels between
// shift by one place towards `from`, as cards in a deck.
bool move_level(SnapshotImage& image, int from, int to);
bool copy_level(SnapshotImage& image, int from, int to);
bool clear_level(SnapshotImage& image, int level);
// The level count becomes level + 1 (48K engine; the 16K engine always plays
// its four levels and is left as it is).
bool make_last_played(SnapshotImage& image, int level);
