// Adapter memory: one 64 KiB array per framebuffer segment. Indexing with a
// 16-bit offset can never leave the array, so every offset the drawing code
// computes, wrapped at 0x10000, stays inside its own segment.
#pragma once
#include <array>
#include <cstdint>

inline constexpr uint32_t SEGMENT_BYTES = 0x10000;
using SegmentMemory = std::array<uint8_t, SEGMENT_BYTES>;

inline constexpr uint16_t VGA_SEGMENT = 0xA000;
inline constexpr uint16_t CGA_SEGMENT = 0xB800;
inline constexpr uint16_t MDA_SEGMENT = 0xB000;

// Low memory 0000:0000-0000:03FF: the interrupt vector table, 4 bytes a
// vector (offset word, then segment word).
inline constexpr uint32_t VECTOR_TABLE_BYTES = 1024;
