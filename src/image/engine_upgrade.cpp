// The 16K-to-48K engine upgrade: the four maps move up to 0x8000, the ten
// tile bitmaps move behind a level table of 42 records, nine wall pieces are
// added, and the level selection code is replaced by one that knows 42 levels
// and 768-byte maps from 0x8000 on.
#include "image/engine_upgrade.h"

#include "image/game_memory.h"

// Cell types 10 to 18: double-line wall pieces, top row first, bit 7 leftmost.
const uint8_t extra_tile_bitmaps[72] = {
    0x66, 0xE7, 0xE7, 0x00, 0x00, 0xFF, 0xFF, 0x00,  // 10: wall from above meets a horizontal wall
    0x00, 0xFF, 0xFF, 0x00, 0x00, 0xE7, 0xE7, 0x66,  // 11: horizontal wall, branch downward
    0x66, 0xE6, 0xE6, 0x06, 0x06, 0xE6, 0xE6, 0x66,  // 12: vertical wall, branch to the left
    0x66, 0x67, 0x67, 0x60, 0x60, 0x67, 0x67, 0x66,  // 13: vertical wall, branch to the right
    0x66, 0xE7, 0xE7, 0x00, 0x00, 0xE7, 0xE7, 0x66,  // 14: crossing
    0x66, 0x66, 0x66, 0x66, 0x66, 0x7E, 0x7E, 0x00,  // 15: end of a wall coming from above
    0x00, 0x7E, 0x7E, 0x66, 0x66, 0x66, 0x66, 0x66,  // 16: end of a wall going downward
    0x00, 0xFE, 0xFE, 0x06, 0x06, 0xFE, 0xFE, 0x00,  // 17: end of a wall coming from the left
    0x00, 0x7F, 0x7F, 0x60, 0x60, 0x7F, 0x7F, 0x00,  // 18: end of a wall going to the right
};

// Z80 code written at 0x6100: clamp the level number against the level count
// (the operand at 0x6101), store it, point HL at its level record, then at
// its map, 0x8000 + 768 * A, and continue in the game's code at 0x6140.
const uint8_t level_select_patch[33] = {
    0xFE, 0x2A,        // CP 42
    0x38, 0x01,        // JR C, 0x6105
    0xAF,              // XOR A
    0x32, 0x63, 0x7C,  // LD (0x7C63), A
    0x6F,              // LD L, A
    0x26, 0x00,        // LD H, 0
    0x29, 0x29, 0x29,  // ADD HL, HL (three times)
    0x11, 0xD7, 0x6F,  // LD DE, 0x6FD7
    0x19,              // ADD HL, DE
    0xCD, 0x9E, 0x6A,  // CALL 0x6A9E
    0x57,              // LD D, A
    0x1E, 0x00,        // LD E, 0
    0x21, 0x00, 0x80,  // LD HL, 0x8000
    0x19, 0x19, 0x19,  // ADD HL, DE (three times)
    0xC3, 0x40, 0x61,  // JP 0x6140
};

namespace {

// Where the 16K engine keeps its maps, in level order, and its tiles.
constexpr uint16_t MAP_16K_LEVEL_0 = 0x72F7;
constexpr uint16_t MAP_16K_LEVEL_1 = 0x6FF7;
constexpr uint16_t MAP_16K_LEVEL_2 = 0x75F7;
constexpr uint16_t MAP_16K_LEVEL_3 = 0x78F7;
constexpr uint16_t TILES_16K = 0x7BF7;
constexpr uint16_t TILES_16K_SIZE = 80;

// Where the 48K engine keeps its tiles: right behind 42 level records.
constexpr uint16_t TILES_48K = 0x7127;
constexpr uint16_t EXTRA_TILES_48K = 0x7177;

// The second copy of the level comparison: CP n; JR C at 0x60ED.
constexpr uint16_t LEVEL_COMPARE_COPY = 0x60ED;
constexpr uint8_t Z80_CP_N = 0xFE;
constexpr uint8_t Z80_JR_C = 0x38;

}  // namespace

void move_within_image(SnapshotImage& image, uint16_t destination, uint16_t source,
                       uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        image.poke_byte(uint16_t(destination + i), image.peek_byte(uint16_t(source + i)));
    }
}

void copy_into_image(SnapshotImage& image, uint16_t destination, const uint8_t* source,
                     uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        image.poke_byte(uint16_t(destination + i), source[i]);
    }
}

void upgrade_engine(SnapshotImage& image) {
    // Level 1's map is moved before the tiles land in its old place.
    move_within_image(image, MAPS_48K, MAP_16K_LEVEL_0, MAP_SIZE);
    move_within_image(image, uint16_t(MAPS_48K + 1 * MAP_SIZE), MAP_16K_LEVEL_1, MAP_SIZE);
    move_within_image(image, uint16_t(MAPS_48K + 2 * MAP_SIZE), MAP_16K_LEVEL_2, MAP_SIZE);
    move_within_image(image, uint16_t(MAPS_48K + 3 * MAP_SIZE), MAP_16K_LEVEL_3, MAP_SIZE);
    move_within_image(image, TILES_48K, TILES_16K, TILES_16K_SIZE);
    copy_into_image(image, EXTRA_TILES_48K, extra_tile_bitmaps,
                    uint16_t(sizeof extra_tile_bitmaps));
    copy_into_image(image, ENGINE_MARK_ADDRESS, level_select_patch,
                    uint16_t(sizeof level_select_patch));
    image.poke_byte(TILE_POINTER_ADDRESS, uint8_t(TILES_48K & 0xFF));
    image.poke_byte(uint16_t(TILE_POINTER_ADDRESS + 1), uint8_t(TILES_48K >> 8));
    image.poke_byte(LEVEL_COMPARE_COPY, Z80_CP_N);
    image.poke_byte(LEVEL_COUNT_COPY_ADDRESS, uint8_t(LEVELS_48K));
    image.poke_byte(uint16_t(LEVEL_COMPARE_COPY + 2), Z80_JR_C);
}
