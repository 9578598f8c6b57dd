// Entering the display modes through the BIOS, and copying the whole
// framebuffer of the mode in force to the screen-save buffer and back.
#include "display/display_mode.h"

#include <cstdlib>
#include <cstring>

#include "pc/interrupts.h"
#include "pc/pc.h"

const uint8_t vga_palette[48] = {
    0,  0,  0,   // black
    0,  0,  42,  // blue
    0,  42, 0,   // green
    0,  42, 42,  // cyan
    42, 0,  0,   // red
    42, 0,  42,  // magenta
    42, 42, 0,   // yellow
    42, 42, 42,  // grey
    21, 21, 21,  // dark grey
    0,  0,  63,  // bright blue
    0,  63, 0,   // bright green
    0,  63, 63,  // bright cyan
    63, 0,  0,   // bright red
    63, 0,  63,  // bright magenta
    63, 63, 0,   // bright yellow
    63, 63, 63,  // white
};

namespace {

constexpr uint8_t CGA_PALETTE_COLOUR_SET = 1;
constexpr uint8_t CGA_CYAN_MAGENTA_WHITE = 1;

struct SaveArea {
    SegmentMemory* segment;
    uint32_t words;
};

SaveArea save_area(EditSession& s) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        return {&s.pc.vga_memory, VGA_SAVE_BYTES / 2};
    case MODE_CGA:
        return {&s.pc.cga_memory, CGA_SAVE_BYTES / 2};
    case MODE_MDA:
        return {&s.pc.mda_memory, MDA_SAVE_BYTES / 2};
    default:
        return {nullptr, 0};
    }
}

// The buffer for the screen copies of the mode being entered.
int allocate_save_buffer(EditSession& s, uint32_t bytes) {
    s.screen.save_buffer.reset(static_cast<uint8_t*>(s.screen.allocate(bytes)));
    s.screen.save_buffer_size = s.screen.save_buffer ? bytes : 0;
    return s.screen.save_buffer != nullptr;
}

}  // namespace

uint8_t get_video_mode(EditSession& s) {
    Registers regs;
    regs.ax.set_h(0x0F);
    raise_interrupt(s.pc, INT_VIDEO, regs);
    return regs.ax.l();
}

int set_video_mode(EditSession& s, uint8_t mode) {
    Registers regs;
    regs.ax.set_h(0x00);
    regs.ax.set_l(mode);
    raise_interrupt(s.pc, INT_VIDEO, regs);
    return get_video_mode(s) == mode ? 1 : 0;
}

void set_cga_palette(EditSession& s, uint8_t palette_id, uint8_t value) {
    Registers regs;
    regs.ax.set_h(0x0B);
    regs.bx.set_h(palette_id);
    regs.bx.set_l(value);
    raise_interrupt(s.pc, INT_VIDEO, regs);
}

int enter_vga_mode(EditSession& s) {
    if (!set_video_mode(s, BIOS_MODE_VGA_256)) return 0;
    if (!allocate_save_buffer(s, VGA_SAVE_BYTES)) return 0;
    Registers regs;
    regs.ax.x = 0x1012;  // set a block of DAC registers
    regs.bx.x = 0;
    regs.cx.x = 16;
    regs.es_dx = vga_palette;
    regs.es_dx_size = sizeof vga_palette;
    raise_interrupt(s.pc, INT_VIDEO, regs);
    s.screen.pointer_scale_x = -2;
    return 1;
}

int enter_cga_mode(EditSession& s) {
    if (!set_video_mode(s, BIOS_MODE_CGA_320)) return 0;
    if (!allocate_save_buffer(s, CGA_SAVE_BYTES)) return 0;
    set_cga_palette(s, CGA_PALETTE_COLOUR_SET, CGA_CYAN_MAGENTA_WHITE);
    s.screen.pointer_scale_x = -2;
    return 1;
}

int enter_mda_mode(EditSession& s) {
    if (!set_video_mode(s, BIOS_MODE_MDA_TEXT)) return 0;
    if (!allocate_save_buffer(s, MDA_SAVE_BYTES)) return 0;
    s.screen.pointer_scale_x = 4;
    s.screen.pointer_scale_y = 8;
    return 1;
}

int enter_display_mode(EditSession& s, uint8_t display_mode) {
    int entered = 0;
    switch (display_mode) {
    case MODE_VGA:
        entered = enter_vga_mode(s);
        break;
    case MODE_CGA:
        entered = enter_cga_mode(s);
        break;
    case MODE_MDA:
        entered = enter_mda_mode(s);
        break;
    default:
        break;
    }
    s.state.display_mode = entered ? display_mode : static_cast<uint8_t>(MODE_AUTO);
    return entered;
}

uint32_t screen_save_size(EditSession& s) {
    return save_area(s).words * 2;
}

// The copies never run past the buffer, whatever mode it was made for.

void save_screen(EditSession& s) {
    const SaveArea area = save_area(s);
    if (!area.segment || !s.screen.save_buffer || area.words * 2 > s.screen.save_buffer_size)
        return;
    std::memcpy(s.screen.save_buffer.get(), area.segment->data(), area.words * 2);
}

void restore_screen(EditSession& s) {
    const SaveArea area = save_area(s);
    if (!area.segment || !s.screen.save_buffer || area.words * 2 > s.screen.save_buffer_size)
        return;
    std::memcpy(area.segment->data(), s.screen.save_buffer.get(), area.words * 2);
}
