#include "image/game_check.h"

#include <cstdio>

#include "image/game_memory.h"

namespace {

constexpr uint8_t CP_N = 0xFE;
constexpr uint8_t JR_C = 0x38;
constexpr uint16_t LEVEL_COMPARE_ADDRESS = 0x60ED;
// The game's code and data begin above the screen and its attributes.
constexpr uint32_t GAME_MEMORY_START = 0x5B00;
// The 16K engine's game fits a 16K Spectrum, whose RAM ends at 0x7FFF.
constexpr uint32_t GAME_MEMORY_END_16K = 0x8000;
constexpr uint32_t GAME_MEMORY_END_48K = 0x10000;
constexpr uint32_t TILE_TYPES_16K = 10;
constexpr uint32_t TILE_TYPES_48K = 256;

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
            return unlike(text("the byte at 0x6100 (%02x) is neither the 16K engine's mark (e6) "
                               "nor the 48K engine's level compare (fe)",
                               mark));
        const uint8_t compare = peek(LEVEL_COMPARE_ADDRESS);
        const uint8_t jump = peek(static_cast<uint16_t>(LEVEL_COMPARE_ADDRESS + 2));
        if (compare != CP_N || jump != JR_C)
            return unlike(text("the bytes at 0x60ed (%02x .. %02x) are not the 48K engine's "
                               "level compare and jump (fe nn 38)",
                               compare, jump));
        const uint8_t count = peek(LEVEL_COUNT_ADDRESS);
        const uint8_t copy = peek(LEVEL_COUNT_COPY_ADDRESS);
        if (count != copy)
            return unlike(text("the two level compares disagree (%u at 0x6101, %u at 0x60ee)",
                               count, copy));
    }
    const uint32_t tiles = static_cast<uint32_t>(peek(TILE_POINTER_ADDRESS)) |
                           static_cast<uint32_t>(peek(TILE_POINTER_ADDRESS + 1)) << 8;
    const uint32_t end = is_16k ? GAME_MEMORY_END_16K : GAME_MEMORY_END_48K;
    const uint32_t types = is_16k ? TILE_TYPES_16K : TILE_TYPES_48K;
    if (tiles < GAME_MEMORY_START || tiles + 8 * types > end)
        return unlike(text("the tile pointer at 0x6bb5 (0x%04x) leads outside the game's memory "
                           "(0x5b00-0x%04x for the %uK engine's tiles)",
                           tiles, end - 8 * types, is_16k ? 16u : 48u));
    return GameCheck{};
}

GameCheck check_looks_like_the_game(const DecodedSnapshot& snapshot) {
    return check_looks_like_the_game([&snapshot](uint16_t address) -> uint8_t {
        if (address < 0x4000) return 0xFF;  // the ROM
        const uint8_t bank = snapshot.view_banks[static_cast<size_t>((address >> 14) - 1)];
        return (*snapshot.banks)[bank][address & 0x3FFF];
    });
}
