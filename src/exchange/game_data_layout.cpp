/*
 * Divides the memory above the ROM into places and gives each place a name and a value as text.
 * layout_game_data drives one builder through begin, add and end for each place, and a byte
 * belongs to the first place that asks for it, so the order of these calls settles overlaps.
 * place_name works from the place alone, while place_value reads the place's addresses in
 * whichever memory copy it is handed, so one layout can describe the values of two memories.
 */
#include "exchange/game_data_layout.h"

#include <cstdio>

#include "exchange/level_facts.h"
#include "image/game_memory.h"

namespace {

// Indexed by level. The maps lie 0x300 bytes (24 x 32 cells) apart but not in level order: level 1
// at 0x6FF7 comes before level 0 at 0x72F7, so a base plus a stride would not do.
constexpr uint16_t MAPS_16K[LEVELS_16K] = {0x72F7, 0x6FF7, 0x75F7, 0x78F7};
// The 48K engine's second compare of the level number, CP n; JR C, whose
// operand is the second copy of the level count.
constexpr uint16_t LEVEL_COMPARE_COPY = 0x60ED;
// Bytes counted from ENGINE_MARK_ADDRESS; the level count, where it falls among them, is left to
// its own place.
constexpr uint16_t LEVEL_SELECTION_SIZE = 33;
// One title byte stands for 2 x 2 pixels, so 10 bands of 32 bytes make 20 rows of 64.
constexpr int TITLE_BANDS = 10;
constexpr int TITLE_BAND_BYTES = 32;

// The 48K engine's: its maps, tiles and title, with room for the rest.
constexpr size_t PLACES_AT_MOST = LEVELS_48K * MAP_SIZE + 256 * 8 + TITLE_BITMAP_SIZE + 512;

// Indexed by slot number, so the order must follow the SLOT_ constants.
const char* const SLOT_NAMES[4] = {"displacement", "bell", "keeper", "morris"};

// Keeps places, addresses and place_of in step. One place is open at a time, because its addresses
// must form one unbroken run from address_start.
class LayoutBuilder {
public:
    explicit LayoutBuilder(GameDataLayout& layout) : layout_(layout) {
        // -1 marks a free byte. add() indexes up to 0xFFFF - 0x4000 = 0xBFFF, so the table needs
        // at least 0xC000 entries.
        layout_.place_of.assign(MEMORY_COPY_SIZE, -1);
        layout_.places.reserve(PLACES_AT_MOST);
        layout_.addresses.reserve(PLACES_AT_MOST);
    }

    // Starts a place; its bytes follow with add().
    void begin(PlaceKind kind, int level = 0, int first = 0, int second = 0) {
        Place place;
        place.kind = kind;
        // Level, first and second are cut to one byte each, so callers must stay within 0-255.
        place.level = static_cast<uint8_t>(level);
        place.first = static_cast<uint8_t>(first);
        place.second = static_cast<uint8_t>(second);
        place.address_start = static_cast<uint32_t>(layout_.addresses.size());
        layout_.places.push_back(place);
    }

    // A byte already in a place, or in the ROM, stays out of this one.
    void add(uint32_t address) {
        // The address comes in as 32 bits so that a sum past 0xFFFF is refused here instead of
        // wrapping to a low address.
        if (address < 0x4000 || address > 0xFFFF) return;
        int32_t& owner = layout_.place_of[address - 0x4000];
        if (owner >= 0) return;
        Place& place = layout_.places.back();
        owner = static_cast<int32_t>(layout_.places.size() - 1);
        layout_.addresses.push_back(static_cast<uint16_t>(address));
        // The count is one byte wide. The largest place here is the 48K engine's, with at most 2 +
        // 33 = 35 bytes.
        ++place.address_count;
    }

    // Drops the place just begun when none of its bytes were free.
    void end() {
        // An empty place owns no entry in place_of, so removing it leaves no stale index, and the
        // next place takes over its number.
        if (layout_.places.back().address_count == 0) layout_.places.pop_back();
    }

private:
    GameDataLayout& layout_;
};

std::string hex_byte(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

std::string hex_word(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

}  // namespace

// Engine, records and cells are laid before the tiles, so tiles that overlap them get just the
// bytes still free.
GameDataLayout layout_game_data(const MemoryCopy& memory) {
    GameDataLayout layout;
    layout.engine_16k = copy_is_16k_engine(memory);
    LayoutBuilder build(layout);
    const int levels = layout.engine_16k ? LEVELS_16K : LEVELS_48K;

    build.begin(PlaceKind::ENGINE);
    if (layout.engine_16k) {
        build.add(ENGINE_MARK_ADDRESS);
    } else {
        // Takes the bytes at 0x60ED and 0x60EF and steps over the operand between them, which
        // changes with the level count and not with the engine.
        build.add(LEVEL_COMPARE_COPY);
        build.add(LEVEL_COMPARE_COPY + 2u);
        for (uint32_t i = 0; i < LEVEL_SELECTION_SIZE; ++i)
            if (ENGINE_MARK_ADDRESS + i != LEVEL_COUNT_ADDRESS) build.add(ENGINE_MARK_ADDRESS + i);
    }
    build.end();
    if (!layout.engine_16k) {
        build.begin(PlaceKind::LEVEL_COUNT);
        // This address goes first because place_value shows the byte at a place's first address.
        build.add(LEVEL_COUNT_ADDRESS);
        build.add(LEVEL_COUNT_COPY_ADDRESS);
        build.end();
    }

    for (int level = 0; level < levels; ++level) {
        // The order of the text form, not of the slot numbers.
        for (const int slot : {SLOT_MORRIS, SLOT_BELL, SLOT_KEEPER, SLOT_DISPLACEMENT}) {
            // Each slot is a two-byte word: morris, slot 3, starts 6 bytes into its level's
            // record.
            const auto word =
                static_cast<uint32_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * level + 2 * slot);
            build.begin(PlaceKind::RECORD, level, slot);
            build.add(word);
            build.add(word + 1);
            build.end();
        }
        const auto map = static_cast<uint32_t>(layout.engine_16k ? MAPS_16K[level]
                                                                 : MAPS_48K + MAP_SIZE * level);
        for (int row = 0; row < MAP_ROWS; ++row) {
            for (int column = 0; column < MAP_COLUMNS; ++column) {
                build.begin(PlaceKind::CELL, level, row, column);
                build.add(map + static_cast<uint32_t>(row * MAP_COLUMNS + column));
                build.end();
            }
        }
    }

    const uint16_t tiles = memory.word_at(TILE_POINTER_ADDRESS);
    const int types = layout.engine_16k ? CELL_TYPES_16K : CELL_TYPES_48K;
    // Type 2 row 3 lies 2 * 8 + 3 = 19 bytes past the pointer. With a pointer of 0xFFF8, type 1
    // row 0 comes to address 0, which add() refuses, and end() then drops the place.
    for (int type = 0; type < types; ++type) {
        for (int row = 0; row < 8; ++row) {
            build.begin(PlaceKind::TILE, 0, type, row);
            // The game adds in 16 bits: a pointer near 0xFFFF wraps to the ROM.
            build.add(static_cast<uint16_t>(tiles + 8 * type + row));
            build.end();
        }
    }

    for (int band = 0; band < TITLE_BANDS; ++band) {
        for (int byte = 0; byte < TITLE_BAND_BYTES; ++byte) {
            build.begin(PlaceKind::TITLE, 0, band, byte);
            build.add(TITLE_BITMAP_ADDRESS + static_cast<uint32_t>(band * TITLE_BAND_BYTES + byte));
            build.end();
        }
    }

    // The pointer last of all: a merge that moves it then still names the
    // tiles by where they were.
    build.begin(PlaceKind::TILE_POINTER);
    build.add(TILE_POINTER_ADDRESS);
    build.add(TILE_POINTER_ADDRESS + 1u);
    build.end();
    return layout;
}

std::string place_name(const Place& place) {
    const std::string level = "level " + std::to_string(place.level);
    switch (place.kind) {
    case PlaceKind::ENGINE:
        return "engine code";
    case PlaceKind::LEVEL_COUNT:
        return "levels";
    case PlaceKind::RECORD:
        // The mask keeps the index inside the four names whatever the place holds.
        return level + " " + SLOT_NAMES[place.first & 3];
    case PlaceKind::CELL:
        return level + " row " + std::to_string(place.first) + " column " +
               std::to_string(place.second);
    case PlaceKind::TILE_POINTER:
        return "tile pointer";
    case PlaceKind::TILE:
        return "tile " + hex_byte(place.first) + " row " + std::to_string(place.second);
    case PlaceKind::TITLE:
        break;
    }
    // Band 3, byte 5 gives "title rows 6-7 columns 10-11".
    const int row = 2 * place.first, column = 2 * place.second;
    return "title rows " + std::to_string(row) + "-" + std::to_string(row + 1) + " columns " +
           std::to_string(column) + "-" + std::to_string(column + 1);
}

std::string place_value(const GameDataLayout& layout, const Place& place,
                        const MemoryCopy& memory) {
    // Needs a place with at least one address, which end() ensures for those in the layout.
    const uint16_t first = layout.addresses[place.address_start];
    switch (place.kind) {
    case PlaceKind::LEVEL_COUNT:
        return std::to_string(memory.at(first));
    case PlaceKind::RECORD:
    case PlaceKind::TILE_POINTER: {
        const uint16_t word = memory.word_at(first);
        int16_t row = 0, column = 0;
        // A displacement is a distance, so it stays in hex even when its word would also pass as a
        // map position.
        if (place.kind == PlaceKind::RECORD && place.first != SLOT_DISPLACEMENT &&
            word_on_map(word, &row, &column))
            return "row " + std::to_string(row) + " column " + std::to_string(column);
        return hex_word(word);
    }
    case PlaceKind::ENGINE: {
        std::string bytes;
        for (uint32_t i = 0; i < place.address_count; ++i)
            bytes += hex_byte(memory.at(layout.addresses[place.address_start + i]));
        // The kind is read from the memory at hand and not from layout.engine_16k, since the two
        // may differ when another memory is shown.
        return (memory.at(ENGINE_MARK_ADDRESS) == ENGINE_16K_MARK ? "16k (" : "48k (") + bytes +
               ")";
    }
    case PlaceKind::CELL:
    case PlaceKind::TILE:
    case PlaceKind::TITLE:
        break;
    }
    return hex_byte(memory.at(first));
}
