/*
 * Holds the framebuffers and the vector table as zeroed globals, and maps a segment number to its
 * array. Other segments give nullptr, which callers must expect.
 */
#include "pc/video_memory.h"

SegmentMemory vga_memory{};
SegmentMemory cga_memory{};
SegmentMemory mda_memory{};
std::array<uint8_t, VECTOR_TABLE_BYTES> vector_table{};

SegmentMemory* segment_memory(uint16_t segment) {
    switch (segment) {
    case VGA_SEGMENT:
        return &vga_memory;
    case CGA_SEGMENT:
        return &cga_memory;
    case MDA_SEGMENT:
        return &mda_memory;
    default:
        return nullptr;
    }
}

uint16_t read_low_memory_word(uint16_t offset) {
    // A word needs two bytes, so 1022 is the last offset read; 1023 gives 0.
    if (offset >= VECTOR_TABLE_BYTES - 1) return 0;
    return static_cast<uint16_t>(vector_table[offset] | (vector_table[offset + 1] << 8));
}

void set_interrupt_vector(uint8_t number, uint16_t segment, uint16_t offset) {
    // Vector 255 starts at 1020 and fills the table's last four bytes.
    const uint32_t at = number * 4u;
    vector_table[at] = static_cast<uint8_t>(offset & 0xFF);
    vector_table[at + 1] = static_cast<uint8_t>(offset >> 8);
    vector_table[at + 2] = static_cast<uint8_t>(segment & 0xFF);
    vector_table[at + 3] = static_cast<uint8_t>(segment >> 8);
}
