// The game's memory map. Nothing is cached: every answer comes from the
// image as it is now, so a revert or an engine upgrade changes all of them.
#include "image/game_memory.h"

namespace {

// Where the 16K engine keeps its four maps: not in level order.
constexpr uint16_t MAPS_16K[LEVELS_16K] = {0x72F7, 0x6FF7, 0x75F7, 0x78F7};
constexpr int16_t DISPLAY_THIRD = 2048;  // bytes of one third of the display file
constexpr int16_t CHARACTER_ROW = 32;    // bytes between character rows inside a third

// Records follow each other in level order on both engines, four words in each: slot 3 of level 1
// is at 0x6FD7 + 8 + 6 = 0x6FE5. Neither argument is checked.
uint16_t level_word_address(int slot, int level) {
    return static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * level + 2 * slot);
}

}  // namespace

bool is_16k_engine(const SnapshotImage& image) {
    return image.peek_byte(ENGINE_MARK_ADDRESS) == ENGINE_16K_MARK;
}

// The number of levels there is room for, as opposed to level_count, which is how many the game is
// set to play.
int max_level_count(const SnapshotImage& image) {
    return is_16k_engine(image) ? LEVELS_16K : LEVELS_48K;
}

int offered_cell_types(const SnapshotImage& image) {
    return is_16k_engine(image) ? CELL_TYPES_16K : CELL_TYPES_48K;
}

// On the 48K engine this is the raw byte, so it can be 0 or exceed max_level_count.
int level_count(const SnapshotImage& image) {
    return is_16k_engine(image) ? LEVELS_16K : image.peek_byte(LEVEL_COUNT_ADDRESS);
}

// Both compare operands must change together, or check_looks_like_the_game rejects the image. Only
// the low 8 bits of the count are kept.
void set_last_level(SnapshotImage& image, int count) {
    if (is_16k_engine(image)) return;
    image.poke_byte(LEVEL_COUNT_ADDRESS, static_cast<uint8_t>(count));
    image.poke_byte(LEVEL_COUNT_COPY_ADDRESS, static_cast<uint8_t>(count));
}
// Row 22, column 30 lies in third 2, character row 6: 2 * 2048 + 6 * 32 + 30 = 4318.
int16_t to_screen_offset(int16_t column, int16_t row) {
    return static_cast<int16_t>(static_cast<int16_t>(row / 8) * DISPLAY_THIRD +
                                static_cast<int16_t>(row % 8) * CHARACTER_ROW + column);
}

// Undoes to_screen_offset: 4318 leaves 222 within third 2, so row 2 * 8 + 6 = 22 and column 30.
// Other offsets need not survive the round trip: 256 gives row 8, column 0, whose own offset is
// 2048.
void from_screen_offset(int16_t offset, int16_t* row, int16_t* column) {
    const int16_t within_third = static_cast<int16_t>(offset % DISPLAY_THIRD);
    *row = static_cast<int16_t>(static_cast<int16_t>(offset / DISPLAY_THIRD) * 8 +
                                within_third / CHARACTER_ROW);
    *column = static_cast<int16_t>(within_third % CHARACTER_ROW);
}

uint16_t get_level_word(const SnapshotImage& image, int slot, int level) {
    return image.peek_word(level_word_address(slot, level));
}

void set_level_word(SnapshotImage& image, int slot, int level, uint16_t value) {
    image.poke_word(level_word_address(slot, level), value);
}

void get_level_position(const SnapshotImage& image, int slot, int level, int16_t* row,
                        int16_t* column) {
    // A word above 0x7FFF turns negative here, so a position read from an image can lie off the
    // map: 0xFFFF gives row 0, column -1.
    from_screen_offset(static_cast<int16_t>(get_level_word(image, slot, level)), row, column);
}

void set_level_position(SnapshotImage& image, int slot, int level, int16_t row, int16_t column) {
    set_level_word(image, slot, level, static_cast<uint16_t>(to_screen_offset(column, row)));
}

// A 16K level outside the table falls back to MAPS_48K instead of indexing past it. The 48K maps
// are consecutive, so level 41 starts at 0xFB00; there the level is not checked.
uint16_t level_map_address(const SnapshotImage& image, int level) {
    if (is_16k_engine(image)) return level >= 0 && level < LEVELS_16K ? MAPS_16K[level] : MAPS_48K;
    return static_cast<uint16_t>(MAPS_48K + MAP_SIZE * level);
}

uint16_t tile_graphics_address(const SnapshotImage& image) {
    return image.peek_word(TILE_POINTER_ADDRESS);
}

// Column and row must already be on the map: column 32 would land in column 0 of the next row.
void write_cell(SnapshotImage& image, int level, int column, int row, int cell_type) {
    image.poke_byte(
        static_cast<uint16_t>(level_map_address(image, level) + MAP_COLUMNS * row + column),
        static_cast<uint8_t>(cell_type));
}
