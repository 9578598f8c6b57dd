// What each byte of the 48K memory is to the game: the places of the game's
// data (engine code, level count, level records, map cells, tile pointer,
// tile rows, title bytes), each one or more bytes that change together, and
// the rest, which is the game's program, its variables, the screen and
// whatever else the machine holds. Laid out from one snapshot's memory: its
// engine kind says where the maps and records are, its tile pointer where
// the tiles are. The places come in the order of the text form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "exchange/memory_copy.h"

enum class PlaceKind : uint8_t { ENGINE, LEVEL_COUNT, RECORD, CELL, TILE_POINTER, TILE, TITLE };

struct Place {
    PlaceKind kind = PlaceKind::CELL;
    uint8_t level = 0;  // RECORD, CELL
    // RECORD: the slot; CELL: row and column; TILE: cell type and pixel
    // row; TITLE: band and byte of the band.
    uint8_t first = 0;
    uint8_t second = 0;
    uint32_t address_start = 0;  // into GameDataLayout::addresses
    uint8_t address_count = 0;
};

struct GameDataLayout {
    bool engine_16k = false;
    std::vector<Place> places;
    std::vector<uint16_t> addresses;  // each place's bytes, place after place
    // Per byte of the memory (address - 0x4000): the index of its place, or
    // -1 for a byte outside the game's data.
    std::vector<int32_t> place_of;

    bool in_game_data(uint16_t address) const {
        return address >= 0x4000 && place_of[static_cast<size_t>(address - 0x4000)] >= 0;
    }
};

// A byte lies in one place only: where a corrupt tile pointer lays the
// tiles over other data, the tiles give way.
GameDataLayout layout_game_data(const MemoryCopy& memory);

// "level 3 row 4 column 5", "level 3 morris", "tile 0a row 2", "levels", ...
std::string place_name(const Place& place);
// The place's value in a memory: "05" for a cell, "row 4 column 5" for a
// sprite on the map, "0x0845" for a displacement, "42" for the level count.
std::string place_value(const GameDataLayout& layout, const Place& place, const MemoryCopy& memory);
