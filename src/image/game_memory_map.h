// Where the game keeps its data in the Spectrum's memory: the addresses and
// sizes of the engine mark, the level count, the tile pointer, the title,
// the level records and the maps, named once for every part that reads or
// writes them (the image's accessors, the tape's placement, the merge).
#pragma once
#include <cstdint>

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
