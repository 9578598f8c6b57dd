/*
 * Treats a level as a value: read_level copies its map and record out of the image, write_level
 * puts them back, and the swap, move, copy and clear operations are built from these. Reading and
 * writing do not check the level number, so those operations test level_in_range first, before
 * anything is changed.
 */
#include "image/level_operations.h"

#include <cstddef>

namespace {

// Unlike the maps, the records are in level order on both engines, so one formula serves: level 2
// is at 0x6FE7.
uint16_t record_address(int level) {
    return static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * level);
}

// Low byte first: 4318 (0x10DE) is stored as DE, 10.
void put_word(std::array<uint8_t, LEVEL_RECORD_SIZE>& record, int slot, uint16_t word) {
    record[static_cast<std::size_t>(2 * slot)] = static_cast<uint8_t>(word & 0xFF);
    record[static_cast<std::size_t>(2 * slot + 1)] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

// The limit is the engine's capacity, not level_count, so levels after the last one played can be
// edited too.
bool level_in_range(const SnapshotImage& image, int level) {
    return level >= 0 && level < max_level_count(image);
}

LevelContent read_level(const SnapshotImage& image, int level) {
    LevelContent content;
    const uint16_t map = level_map_address(image, level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        content.map[i] = image.peek_byte(static_cast<uint16_t>(map + i));
    const uint16_t record = record_address(level);
    for (uint16_t i = 0; i < LEVEL_RECORD_SIZE; ++i)
        content.record[i] = image.peek_byte(static_cast<uint16_t>(record + i));
    return content;
}

void write_level(SnapshotImage& image, int level, const LevelContent& content) {
    const uint16_t map = level_map_address(image, level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        image.poke_byte(static_cast<uint16_t>(map + i), content.map[i]);
    const uint16_t record = record_address(level);
    for (uint16_t i = 0; i < LEVEL_RECORD_SIZE; ++i)
        image.poke_byte(static_cast<uint16_t>(record + i), content.record[i]);
}

// The map is already zero from LevelContent's initialiser, and the four slots cover all 8 bytes of
// the record.
LevelContent empty_level() {
    LevelContent content;
    put_word(content.record, SLOT_DISPLACEMENT, 0);
    put_word(content.record, SLOT_MORRIS,
             static_cast<uint16_t>(to_screen_offset(CLEAR_MORRIS_COLUMN, CLEAR_MORRIS_ROW)));
    put_word(content.record, SLOT_KEEPER,
             static_cast<uint16_t>(to_screen_offset(CLEAR_KEEPER_COLUMN, CLEAR_KEEPER_ROW)));
    put_word(content.record, SLOT_BELL,
             static_cast<uint16_t>(to_screen_offset(CLEAR_BELL_COLUMN, CLEAR_BELL_ROW)));
    return content;
}

// Only the map counts; the record may hold anything. The level must be in range.
bool level_is_empty(const SnapshotImage& image, int level) {
    const uint16_t map = level_map_address(image, level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        if (image.peek_byte(static_cast<uint16_t>(map + i)) != 0) return false;
    return true;
}

bool swap_levels(SnapshotImage& image, int a, int b) {
    if (!level_in_range(image, a) || !level_in_range(image, b)) return false;
    // Level a is copied out before it is overwritten; swapping a level with itself writes back
    // what was there.
    const LevelContent first = read_level(image, a);
    write_level(image, a, read_level(image, b));
    write_level(image, b, first);
    return true;
}

bool move_level(SnapshotImage& image, int from, int to) {
    if (!level_in_range(image, from) || !level_in_range(image, to)) return false;
    if (from == to) return true;
    const int step = from < to ? 1 : -1;
    const LevelContent moving = read_level(image, from);
    // Each place takes its neighbour's content before that neighbour is overwritten, so saving one
    // level is enough. Moving 1 to 3 writes 2 into 1 and 3 into 2, then the saved level into 3: A
    // B C D becomes A C D B.
    for (int level = from; level != to; level += step)
        write_level(image, level, read_level(image, level + step));
    write_level(image, to, moving);
    return true;
}

bool copy_level(SnapshotImage& image, int from, int to) {
    if (!level_in_range(image, from) || !level_in_range(image, to)) return false;
    if (from != to) write_level(image, to, read_level(image, from));
    return true;
}

bool clear_level(SnapshotImage& image, int level) {
    if (!level_in_range(image, level)) return false;
    write_level(image, level, empty_level());
    return true;
}

// Levels count from 0, so level 41 gives a count of 42. On the 16K engine set_last_level writes
// nothing, yet an in-range level still returns true.
bool make_last_played(SnapshotImage& image, int level) {
    if (!level_in_range(image, level)) return false;
    set_last_level(image, level + 1);
    return true;
}
