/*
 * Works on the PC it is handed and keeps no state of its own. Hosts append to the console and
 * pointer queues or raise the break flag, and input_pending joins the three so that a service can
 * tell whether to wait. The vector table is held as bytes, low byte first, an order the setter and
 * the word reader must share.
 */
#include "pc/pc.h"

#include "pc/host.h"
#include "pc/video_memory.h"

SegmentMemory* Pc::segment_memory(uint16_t segment) {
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

uint16_t Pc::read_low_memory_word(uint16_t offset) const {
    // A word needs two bytes, so the table's last byte is refused too.
    if (offset >= VECTOR_TABLE_BYTES - 1) return 0;
    return static_cast<uint16_t>(vector_table[offset] | (vector_table[offset + 1] << 8));
}

void Pc::set_interrupt_vector(uint8_t number, uint16_t segment, uint16_t offset) {
    // Vector 0x33 starts at 51 * 4 = 204: its offset fills bytes 204 and 205, its segment 206 and
    // 207.
    const uint32_t at = number * 4u;
    vector_table[at] = static_cast<uint8_t>(offset & 0xFF);
    vector_table[at + 1] = static_cast<uint8_t>(offset >> 8);
    vector_table[at + 2] = static_cast<uint8_t>(segment & 0xFF);
    vector_table[at + 3] = static_cast<uint8_t>(segment >> 8);
}

void set_program_title(Pc& pc, const char* title) {
    pc.title = title ? title : "";
    if (pc.host) pc.host->title_changed(pc.title.c_str());
}

bool host_is_interactive(const Pc& pc) {
    return pc.host && pc.host->interactive();
}

bool host_shows_start_up_failures(const Pc& pc) {
    return pc.host && pc.host->shows_start_up_failures();
}

void push_console_byte(Pc& pc, uint8_t byte) {
    pc.console.push_back(byte);
}

void push_console_bytes(Pc& pc, const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) pc.console.push_back(bytes[i]);
}

void signal_break(Pc& pc) {
    pc.break_pending = true;
}

bool input_pending(const Pc& pc) {
    return !pc.console.empty() || pc.break_pending || !pc.mouse.pending.empty();
}

// A mode outside the table has the graphics modes' limits.
uint16_t pointer_limit_x(const Pc& pc) {
    const BiosModeInfo* info = bios_mode_info(pc.video.mode);
    return info ? info->pointer_limit_x : 639;
}

uint16_t pointer_limit_y(const Pc& pc) {
    const BiosModeInfo* info = bios_mode_info(pc.video.mode);
    return info ? info->pointer_limit_y : 199;
}
