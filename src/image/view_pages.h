// The 48K the editor sees at 0x4000-0xFFFF as four 16K pages, each a pointer
// to the RAM bank shown there (none for the ROM page at 0x0000). The image
// owns the table and the banks; the history reads and replays through it.
#pragma once
#include <array>
#include <cstdint>

inline constexpr uint16_t RAM_START = 0x4000;
inline constexpr uint32_t VIEW_SIZE = 0x10000u - RAM_START;

using ViewPages = std::array<uint8_t*, 4>;

inline uint8_t view_byte(const ViewPages& pages, uint16_t address) {
    const uint8_t* page = pages[address >> 14];
    return page ? page[address & 0x3FFF] : 0xFF;
}
