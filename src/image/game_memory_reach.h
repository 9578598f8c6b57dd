// The stretches of game memory the editor reads or writes for an engine
// kind: the code bytes it patches, the tile pointer, the title, the level
// records, the maps, the sprite bitmaps and the tile bitmaps the pointer
// leads to. An image that does not hold all of them cannot be edited; a
// tape, which loads only parts of memory, is checked against them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Addresses first to last, both included.
struct AddressSpan {
    uint16_t first = 0;
    uint16_t last = 0;
};

// What the editor touches with the engine told by the mark byte (none when
// the mark itself is not held: then what either engine needs) and with the
// tile pointer (none when it is not held: then no tile bitmaps). Sorted,
// merged, and inside 0x4000-0xFFFF: tile bitmaps that wrap past 0xFFFF into
// the ROM are outside every image.
std::vector<AddressSpan> game_memory_reach(std::optional<uint8_t> engine_mark,
                                           std::optional<uint16_t> tile_pointer);

// What the 16K-to-48K upgrade reads and writes, and what the 48K engine it
// makes then needs.
std::vector<AddressSpan> engine_upgrade_reach();

// Sorts and joins spans that overlap or touch.
std::vector<AddressSpan> merge_spans(std::vector<AddressSpan> spans);

// "0x6100" for one address, "0x6e8f-0x6fce" for more.
std::string span_text(const AddressSpan& span);
