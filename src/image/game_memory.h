// The game's memory map inside the snapshot: the engine kind, the level
// records, the maps, the tile bitmaps and the level count. Every answer is
// read afresh from the image.
#pragma once
#include <cstdint>

#include "image/snapshot_image.h"

inline constexpr uint16_t ENGINE_MARK_ADDRESS = 0x6100;
inline constexpr uint8_t ENGINE_16K_MARK = 0xE6;
inline constexpr uint16_t LEVEL_COUNT_ADDRESS = 0x6101;
inline constexpr uint16_t LEVEL_COUNT_COPY_ADDRESS = 0x60EE;
inline constexpr uint16_t TILE_POINTER_ADDRESS = 0x6BB5;
inline constexpr uint16_t TITLE_BITMAP_ADDRESS = 0x6E8F;
inline constexpr uint16_t TITLE_BITMAP_SIZE = 320;
inline constexpr uint16_t LEVEL_RECORDS = 0x6FD7;
inline constexpr uint16_t LEVEL_RECORD_SIZE = 8;
inline constexpr uint16_t MAP_SIZE = 768;
inline constexpr int MAP_ROWS = 24;
inline constexpr int MAP_COLUMNS = 32;
inline constexpr uint16_t MAPS_48K = 0x8000;
inline constexpr uint16_t MORRIS_BITMAP = 0x7CE7;
inline constexpr uint16_t KEEPER_BITMAP = 0x7DE7;
inline constexpr uint16_t BELL_BITMAP = 0x7F07;
inline constexpr int LEVELS_16K = 4;
inline constexpr int LEVELS_48K = 42;

enum EngineKind { ENGINE_16K, ENGINE_48K };

// The cell types each engine has tiles for.
inline constexpr int CELL_TYPES_16K = 10;
inline constexpr int CELL_TYPES_48K = 256;

enum LevelSlot {
    SLOT_DISPLACEMENT = 0,
    SLOT_BELL = 1,
    SLOT_KEEPER = 2,
    SLOT_MORRIS = 3,
};

bool is_16k_engine(const SnapshotImage& image);
int max_level_count(const SnapshotImage& image);
// The cell types the editor offers on the image's engine.
int offered_cell_types(const SnapshotImage& image);
int level_count(const SnapshotImage& image);
void set_last_level(SnapshotImage& image, int count);

int16_t to_screen_offset(int16_t column, int16_t row);
void from_screen_offset(int16_t offset, int16_t* row, int16_t* column);

uint16_t get_level_word(const SnapshotImage& image, int slot, int level);
void set_level_word(SnapshotImage& image, int slot, int level, uint16_t value);
void get_level_position(const SnapshotImage& image, int slot, int level, int16_t* row,
                        int16_t* column);
void set_level_position(SnapshotImage& image, int slot, int level, int16_t row, int16_t column);

uint16_t level_map_address(const SnapshotImage& image, int level);
uint16_t tile_graphics_address(const SnapshotImage& image);
void write_cell(SnapshotImage& image, int level, int column, int row, int cell_type);
