/*
 * Judges an image by a few bytes fetched through a reader function and returns at the first one
 * that does not fit, with a sentence naming the address and what was found there. The byte at
 * 0x6100 decides which engine's rules apply; the 48K branch then tests its compares, and both
 * engines end at the tile pointer. The overloads for a decoded snapshot and for the edited image
 * only wrap their source in a reader and call the first one.
 */
#include "image/game_check.h"

#include <cstdio>

#include "image/game_memory.h"
#include "image/snapshot_image.h"

namespace {

constexpr uint8_t CP_N = 0xFE;
constexpr uint8_t JR_C = 0x38;
constexpr uint16_t LEVEL_COMPARE_ADDRESS = 0x60ED;
// The 16K engine keeps its ten tiles where the engine upgrade takes them
// from; the 48K engine's may lie anywhere in the game's memory, from above
// the screen and its attributes, with room for all 256.
constexpr uint16_t TILES_16K = 0x7BF7;
constexpr uint32_t GAME_MEMORY_START = 0x5B00;
// One past the last address, which does not fit in 16 bits, so the sums compared with it are
// uint32_t and cannot wrap.
constexpr uint32_t GAME_MEMORY_END = 0x10000;
constexpr uint32_t TILE_TYPES_48K = 256;

// Unused arguments are ignored by snprintf, and a text longer than 199 characters would be cut.
std::string text(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

GameCheck unlike(std::string why) {
    return GameCheck{false, std::move(why)};
}

}  // namespace

GameCheck check_looks_like_the_game(const std::function<uint8_t(uint16_t)>& peek) {
    const uint8_t mark = peek(ENGINE_MARK_ADDRESS);
    const bool is_16k = mark == ENGINE_16K_MARK;
    if (!is_16k) {
        if (mark != CP_N)
            return unlike(
                text("the byte at 0x6100 (%02x) is neither the 16K engine's mark (e6) "
                     "nor the 48K engine's level compare (fe)",
                     mark));
        const uint8_t compare = peek(LEVEL_COMPARE_ADDRESS);
        // The byte between, at 0x60EE, is the compare's operand and is tested separately below.
        const uint8_t jump = peek(static_cast<uint16_t>(LEVEL_COMPARE_ADDRESS + 2));
        if (compare != CP_N || jump != JR_C)
            return unlike(
                text("the bytes at 0x60ed (%02x .. %02x) are not the 48K engine's "
                     "level compare and jump (fe nn 38)",
                     compare, jump));
        const uint8_t count = peek(LEVEL_COUNT_ADDRESS);
        const uint8_t copy = peek(LEVEL_COUNT_COPY_ADDRESS);
        // set_last_level writes both operands together, so changing the level count keeps this
        // test satisfied.
        if (count != copy)
            return unlike(
                text("the two level compares disagree (%u at 0x6101, %u at 0x60ee)", count, copy));
    }
    // Low byte first: F7 at 0x6BB5 and 7B at 0x6BB6 give 0x7BF7.
    const uint32_t tiles = static_cast<uint32_t>(peek(TILE_POINTER_ADDRESS)) |
                           static_cast<uint32_t>(peek(TILE_POINTER_ADDRESS + 1)) << 8;
    if (is_16k && tiles != TILES_16K)
        return unlike(
            text("the tile pointer at 0x6bb5 (0x%04x) is not the 16K engine's (0x7bf7)", tiles));
    // 256 tiles of 8 bytes take 0x800, so 0xF800 is the last pointer accepted: it ends exactly at
    // 0x10000.
    if (tiles < GAME_MEMORY_START || tiles + 8 * TILE_TYPES_48K > GAME_MEMORY_END)
        return unlike(
            text("the tile pointer at 0x6bb5 (0x%04x) leads outside the game's memory "
                 "(0x5b00-0xf800 for the 48K engine's tiles)",
                 tiles));
    return GameCheck{};
}

GameCheck check_looks_like_the_game(const DecodedSnapshot& snapshot) {
    return check_looks_like_the_game([&snapshot](uint16_t address) -> uint8_t {
        if (address < 0x4000) return 0xFF;  // the ROM
        // The top two address bits are 1 to 3 here, giving view entries 0 to 2: 0x6100 is offset
        // 0x2100 in the bank of entry 0.
        const uint8_t bank = snapshot.view_banks[static_cast<size_t>((address >> 14) - 1)];
        return (*snapshot.banks)[bank][address & 0x3FFF];
    });
}

GameCheck check_looks_like_the_game(const SnapshotImage& image) {
    return check_looks_like_the_game(
        [&image](uint16_t address) { return image.peek_byte(address); });
}
