#include "image/level_operations.h"

#include <cstddef>

#include "image/snapshot_image.h"

namespace {

uint16_t record_address(int level) {
    return static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * level);
}

void put_word(std::array<uint8_t, LEVEL_RECORD_SIZE>& record, int slot, uint16_t word) {
    record[static_cast<std::size_t>(2 * slot)] = static_cast<uint8_t>(word & 0xFF);
    record[static_cast<std::size_t>(2 * slot + 1)] = static_cast<uint8_t>(word >> 8);
}

}  // namespace

bool level_in_range(int level) {
    return level >= 0 && level < max_level_count();
}

LevelContent read_level(int level) {
    LevelContent content;
    const uint16_t map = level_map_address(level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        content.map[i] = peek_byte(static_cast<uint16_t>(map + i));
    const uint16_t record = record_address(level);
    for (uint16_t i = 0; i < LEVEL_RECORD_SIZE; ++i)
        content.record[i] = peek_byte(static_cast<uint16_t>(record + i));
    return content;
}

void write_level(int level, const LevelContent& content) {
    const uint16_t map = level_map_address(level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        poke_byte(static_cast<uint16_t>(map + i), content.map[i]);
    const uint16_t record = record_address(level);
    for (uint16_t i = 0; i < LEVEL_RECORD_SIZE; ++i)
        poke_byte(static_cast<uint16_t>(record + i), content.record[i]);
}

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

bool level_is_empty(int level) {
    const uint16_t map = level_map_address(level);
    for (uint16_t i = 0; i < MAP_SIZE; ++i)
        if (peek_byte(static_cast<uint16_t>(map + i)) != 0) return false;
    return true;
}

bool swap_levels(int a, int b) {
    if (!level_in_range(a) || !level_in_range(b)) return false;
    const LevelContent first = read_level(a);
    write_level(a, read_level(b));
    write_level(b, first);
    return true;
}

bool move_level(int from, int to) {
    if (!level_in_range(from) || !level_in_range(to)) return false;
    if (from == to) return true;
    const int step = from < to ? 1 : -1;
    const LevelContent moving = read_level(from);
    for (int level = from; level != to; level += step) write_level(level, read_level(level + step));
    write_level(to, moving);
    return true;
}

bool copy_level(int from, int to) {
    if (!level_in_range(from) || !level_in_range(to)) return false;
    if (from != to) write_level(to, read_level(from));
    return true;
}

bool clear_level(int level) {
    if (!level_in_range(level)) return false;
    write_level(level, empty_level());
    return true;
}

bool make_last_played(int level) {
    if (!level_in_range(level)) return false;
    set_last_level(level + 1);
    return true;
}
