// A copy of the 48K of memory a snapshot shows at 0x4000-0xFFFF, taken out
// of its banks so that several snapshots can be read side by side by
// Spectrum address, and put back into a set of banks for a save. The engine
// upgrade can be done on such a copy too, the same steps as on the image.
#pragma once
#include <array>
#include <cstdint>

#include "image/snapshot_layout.h"

inline constexpr uint32_t MEMORY_COPY_SIZE = 3 * BANK_SIZE;

struct MemoryCopy {
    std::array<uint8_t, MEMORY_COPY_SIZE> bytes{};

    uint8_t at(uint16_t address) const {
        return address < 0x4000 ? uint8_t{0xFF} : bytes[static_cast<size_t>(address - 0x4000)];
    }
    void set(uint16_t address, uint8_t value) {
        if (address >= 0x4000) bytes[static_cast<size_t>(address - 0x4000)] = value;
    }
    uint16_t word_at(uint16_t address) const {
        return static_cast<uint16_t>(at(address) | at(static_cast<uint16_t>(address + 1)) << 8);
    }
};

// Whether each page of the snapshot shows a bank of its own; a 128K file
// that pages bank 5 or 2 in at 0xC000 shows one bank twice.
bool view_banks_distinct(const DecodedSnapshot& snapshot);

MemoryCopy copy_view_memory(const DecodedSnapshot& snapshot);
// The snapshot's banks with the view's pages replaced by the copy; the
// view's banks must be distinct.
MemoryBanks banks_with_view(const DecodedSnapshot& snapshot, const MemoryCopy& memory);

bool copy_is_16k_engine(const MemoryCopy& memory);
// The 16K-to-48K engine upgrade on the copy; the copy must hold the 16K
// engine.
void upgrade_memory_copy(MemoryCopy& memory);
// The bytes of the 16K engine's maps and tiles that the upgrade neither
// moves anything into nor clears (levels 4-41's records, the bitmaps of
// cell types 19 and up, and what lies beyond them), copied from one
// upgraded copy to another.
void copy_upgrade_leftovers(const MemoryCopy& from, MemoryCopy& to);
