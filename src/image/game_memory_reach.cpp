#include "image/game_memory_reach.h"

#include <algorithm>
#include <cstdio>

#include "image/game_memory_map.h"
#include "image/view_pages.h"

namespace {

constexpr uint16_t LEVEL_COMPARE_COPY = 0x60ED;  // CP n; JR C: three bytes
constexpr uint16_t LEVEL_SELECT_SIZE = 33;       // the 48K engine's code at 0x6100
constexpr uint16_t MAPS_16K_FIRST = 0x6FF7;      // the four 16K maps lie back to back
constexpr uint16_t TILES_16K = 0x7BF7;
constexpr uint16_t TILES_48K = 0x7127;
constexpr uint16_t SPRITE_SIZE = 32;
constexpr uint32_t TILE_SIZE = 8;

void add(std::vector<AddressSpan>& spans, uint32_t first, uint32_t count) {
    // Only what lies in RAM: below 0x4000 is the ROM, which no image holds.
    const uint32_t end = first + count;
    for (uint32_t from = first; from < end;) {
        const uint32_t address = from & 0xFFFF;
        const uint32_t stop = std::min<uint32_t>(end, from + (0x10000 - address));
        const uint32_t last = address + (stop - from) - 1;
        if (last >= RAM_START) {
            spans.push_back({static_cast<uint16_t>(std::max<uint32_t>(address, RAM_START)),
                             static_cast<uint16_t>(last)});
        }
        from = stop;
    }
}

void add_common(std::vector<AddressSpan>& spans) {
    add(spans, ENGINE_MARK_ADDRESS, 1);
    add(spans, TILE_POINTER_ADDRESS, 2);
    add(spans, TITLE_BITMAP_ADDRESS, TITLE_BITMAP_SIZE);
    add(spans, MORRIS_BITMAP, SPRITE_SIZE);
    add(spans, KEEPER_BITMAP, SPRITE_SIZE);
    add(spans, BELL_BITMAP, SPRITE_SIZE);
}

void add_16k(std::vector<AddressSpan>& spans) {
    add(spans, LEVEL_RECORDS, LEVEL_RECORD_SIZE * LEVELS_16K);
    add(spans, MAPS_16K_FIRST, MAP_SIZE * LEVELS_16K);
}

void add_48k(std::vector<AddressSpan>& spans) {
    add(spans, LEVEL_COMPARE_COPY, 3);
    add(spans, ENGINE_MARK_ADDRESS, LEVEL_SELECT_SIZE);
    add(spans, LEVEL_RECORDS, LEVEL_RECORD_SIZE * LEVELS_48K);
    add(spans, MAPS_48K, MAP_SIZE * LEVELS_48K);
}

}  // namespace

std::vector<AddressSpan> merge_spans(std::vector<AddressSpan> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const AddressSpan& a, const AddressSpan& b) { return a.first < b.first; });
    std::vector<AddressSpan> merged;
    for (const AddressSpan& span : spans) {
        if (!merged.empty() && uint32_t{span.first} <= uint32_t{merged.back().last} + 1) {
            merged.back().last = std::max(merged.back().last, span.last);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

std::vector<AddressSpan> game_memory_reach(std::optional<uint8_t> engine_mark,
                                           std::optional<uint16_t> tile_pointer) {
    std::vector<AddressSpan> spans;
    add_common(spans);
    const bool engine_16k = !engine_mark || *engine_mark == ENGINE_16K_MARK;
    // With the mark unknown only what both engines share is certain, and
    // the 16K engine's records and maps lie inside what the 48K one needs
    // too, so the smaller set is asked for.
    if (engine_16k) {
        add_16k(spans);
    } else {
        add_48k(spans);
    }
    if (tile_pointer)
        add(spans, *tile_pointer,
            TILE_SIZE * static_cast<uint32_t>(engine_16k ? CELL_TYPES_16K : CELL_TYPES_48K));
    return merge_spans(std::move(spans));
}

std::vector<AddressSpan> engine_upgrade_reach() {
    std::vector<AddressSpan> spans;
    add_common(spans);
    add_16k(spans);                                               // the maps and records it moves
    add(spans, TILES_16K, TILE_SIZE * uint32_t{CELL_TYPES_16K});  // the tiles it moves
    add_48k(spans);
    add(spans, TILES_48K, TILE_SIZE * uint32_t{CELL_TYPES_48K});
    return merge_spans(std::move(spans));
}

std::string span_text(const AddressSpan& span) {
    char text[24];
    if (span.first == span.last)
        std::snprintf(text, sizeof text, "0x%04x", span.first);
    else
        std::snprintf(text, sizeof text, "0x%04x-0x%04x", span.first, span.last);
    return text;
}
