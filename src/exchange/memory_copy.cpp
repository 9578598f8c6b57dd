/*
 * Moves the memory a snapshot shows between its banks and a flat copy addressed as the Spectrum
 * sees it, and performs the engine upgrade on such a copy. copy_view_memory and banks_with_view
 * are the two directions, and view_banks_distinct tells whether the way back keeps every page. The
 * upgrade overwrites the old maps and tiles only in part; copy_upgrade_leftovers carries the
 * remaining bytes from one upgraded copy to another.
 */
#include "exchange/memory_copy.h"

#include <algorithm>

#include "image/engine_upgrade.h"
#include "image/game_memory.h"

namespace {

// The 16K engine's maps in level order, and its tiles, as the upgrade
// finds them; the 48K engine's tiles behind its 42 level records.
constexpr uint16_t MAPS_16K_BY_LEVEL[LEVELS_16K] = {0x72F7, 0x6FF7, 0x75F7, 0x78F7};
constexpr uint16_t TILES_16K = 0x7BF7;
// Ten bitmaps of 8 bytes. They end at 0x7BF7 + 80 = 0x7C47, where the second LEFTOVERS range ends,
// and in their new place at 0x7127 + 80 = 0x7177, where the extra tiles begin.
constexpr uint16_t TILES_16K_SIZE = 80;
constexpr uint16_t TILES_48K = 0x7127;
constexpr uint16_t EXTRA_TILES_48K = 0x7177;
constexpr uint16_t LEVEL_COMPARE_COPY = 0x60ED;
// The 16K engine's data, 0x6FF7-0x7C46, less the 48K engine's tiles 0-18.
constexpr uint16_t LEFTOVERS[2][2] = {{0x6FF7, TILES_48K}, {0x71BF, 0x7C47}};

// Copies upwards one byte at a time, so overlapping ranges come out right only when the
// destination lies below the source.
void move(MemoryCopy& memory, uint16_t destination, uint16_t source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        memory.set(static_cast<uint16_t>(destination + i),
                   memory.at(static_cast<uint16_t>(source + i)));
}

void copy_in(MemoryCopy& memory, uint16_t destination, const uint8_t* source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        memory.set(static_cast<uint16_t>(destination + i), source[i]);
}

}  // namespace

// With one bank on two pages, banks_with_view would write it twice and keep only the later page.
bool view_banks_distinct(const DecodedSnapshot& snapshot) {
    const auto& banks = snapshot.view_banks;
    return banks[0] != banks[1] && banks[0] != banks[2] && banks[1] != banks[2];
}

MemoryCopy copy_view_memory(const DecodedSnapshot& snapshot) {
    MemoryCopy memory;
    for (size_t page = 0; page < 3; ++page) {
        const MemoryBank& bank = (*snapshot.banks)[snapshot.view_banks[page]];
        std::copy(bank.begin(), bank.end(), memory.bytes.begin() + page * BANK_SIZE);
    }
    return memory;
}

MemoryBanks banks_with_view(const DecodedSnapshot& snapshot, const MemoryCopy& memory) {
    // Starts from all the banks, so those outside the view keep their contents.
    MemoryBanks banks = *snapshot.banks;
    for (size_t page = 0; page < 3; ++page) {
        const auto from = memory.bytes.begin() + static_cast<std::ptrdiff_t>(page * BANK_SIZE);
        std::copy(from, from + BANK_SIZE, banks[snapshot.view_banks[page]].begin());
    }
    return banks;
}

bool copy_is_16k_engine(const MemoryCopy& memory) {
    return memory.at(ENGINE_MARK_ADDRESS) == ENGINE_16K_MARK;
}

void upgrade_memory_copy(MemoryCopy& memory) {
    // Level 1's map leaves its place before the tiles are moved into it.
    for (int level = 0; level < LEVELS_16K; ++level)
        move(memory, static_cast<uint16_t>(MAPS_48K + MAP_SIZE * level), MAPS_16K_BY_LEVEL[level],
             MAP_SIZE);
    move(memory, TILES_48K, TILES_16K, TILES_16K_SIZE);
    copy_in(memory, EXTRA_TILES_48K, extra_tile_bitmaps, sizeof extra_tile_bitmaps);
    copy_in(memory, ENGINE_MARK_ADDRESS, level_select_patch, sizeof level_select_patch);
    // The Z80 reads words low byte first: 0x27, then 0x71.
    memory.set(TILE_POINTER_ADDRESS, static_cast<uint8_t>(TILES_48K & 0xFF));
    memory.set(static_cast<uint16_t>(TILE_POINTER_ADDRESS + 1),
               static_cast<uint8_t>(TILES_48K >> 8));
    memory.set(LEVEL_COMPARE_COPY, 0xFE);  // CP n
    memory.set(LEVEL_COUNT_COPY_ADDRESS, static_cast<uint8_t>(LEVELS_48K));
    memory.set(static_cast<uint16_t>(LEVEL_COMPARE_COPY + 2), 0x38);  // JR C
}

void copy_upgrade_leftovers(const MemoryCopy& from, MemoryCopy& to) {
    // End addresses are exclusive. The gap between the ranges, 0x7127-0x71BE, holds the upgraded
    // tiles and is left alone.
    for (const auto& range : LEFTOVERS)
        for (uint16_t address = range[0]; address < range[1]; ++address)
            to.set(address, from.at(address));
}
