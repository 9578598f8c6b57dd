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

extern SegmentMemory vga_memory;  // A000: mode 0x13
extern SegmentMemory cga_memory;  // B800: mode 4 (and colour text)
extern SegmentMemory mda_memory;  // B000: mode 7

// The array of a framebuffer segment, or nullptr for any other segment.
SegmentMemory* segment_memory(uint16_t segment);

// Low memory 0000:0000-0000:03FF: the interrupt vector table, 4 bytes a
// vector (offset word, then segment word).
inline constexpr uint32_t VECTOR_TABLE_BYTES = 1024;
extern std::array<uint8_t, VECTOR_TABLE_BYTES> vector_table;
uint16_t read_low_memory_word(uint16_t offset);
void set_interrupt_vector(uint8_t number, uint16_t segment, uint16_t offset);
