// INT 10h, the BIOS video service: set and read the mode, the CGA colour
// select, and loading a block of VGA DAC registers.
#include <algorithm>

#include "pc/bios_video.h"
#include "pc/host.h"
#include "pc/interrupts.h"
#include "pc/pc.h"
#include "pc/unhandled_calls.h"
#include "pc/video_memory.h"

namespace {

constexpr uint8_t FN_SET_MODE = 0x00;
constexpr uint8_t FN_CGA_PALETTE = 0x0B;
constexpr uint8_t FN_READ_MODE = 0x0F;
constexpr uint8_t FN_DAC = 0x10;
constexpr uint8_t SUB_LOAD_DAC_BLOCK = 0x12;
constexpr uint8_t MODE_NO_CLEAR = 0x80;
constexpr uint16_t BLANK_TEXT_CELL = 0x0720;  // space, light grey on black

void fill_text(SegmentMemory& memory, uint32_t bytes) {
    for (uint32_t i = 0; i + 1 < bytes; i += 2) {
        memory[i] = static_cast<uint8_t>(BLANK_TEXT_CELL & 0xFF);
        memory[i + 1] = static_cast<uint8_t>(BLANK_TEXT_CELL >> 8);
    }
}

// The sixteen colours of the text modes, then a grey ramp, then three rings
// of 24 hues at falling brightness and saturation: what a VGA BIOS loads on
// a 256-colour mode set.
void load_default_dac(Pc& pc) {
    static const uint8_t EGA[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Per ring: five steps from the low to the high component.
    static const uint8_t RAMPS[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    DacRegister* dac = pc.video.dac;
    for (int i = 0; i < 16; ++i) dac[i] = {EGA[i][0], EGA[i][1], EGA[i][2]};
    for (int i = 0; i < 16; ++i) dac[16 + i] = {GREYS[i], GREYS[i], GREYS[i]};
    int at = 32;
    for (const auto& ramp : RAMPS) {
        const uint8_t lo = ramp[0], hi = ramp[4];
        // Blue to magenta to red to yellow to green to cyan and back to blue.
        dac[at++] = {lo, lo, hi};
        for (int s = 1; s <= 4; ++s) dac[at++] = {ramp[s], lo, hi};
        for (int s = 4; s >= 1; --s) dac[at++] = {hi, lo, ramp[s - 1]};
        for (int s = 1; s <= 4; ++s) dac[at++] = {hi, ramp[s], lo};
        for (int s = 4; s >= 1; --s) dac[at++] = {ramp[s - 1], hi, lo};
        for (int s = 1; s <= 4; ++s) dac[at++] = {lo, hi, ramp[s]};
        for (int s = 4; s >= 2; --s) dac[at++] = {lo, ramp[s - 1], hi};
    }
    for (; at < 256; ++at) dac[at] = {0, 0, 0};
}

void set_mode(Pc& pc, Registers& regs) {
    const uint8_t requested = static_cast<uint8_t>(regs.ax.l() & ~MODE_NO_CLEAR);
    Host* host = pc.host;
    if (!host || !host->accepts_mode(requested)) return;  // the adapter keeps its mode
    pc.video.mode = requested;
    if (!(regs.ax.l() & MODE_NO_CLEAR)) reset_adapter_for_mode(pc, requested);
    host->mode_changed(requested);
}

void read_mode(const Pc& pc, Registers& regs) {
    const uint8_t mode = pc.video.mode;
    regs.ax.set_l(mode);
    const BiosModeInfo* info = bios_mode_info(mode);
    regs.ax.set_h(info ? info->text_columns : 80);
    regs.bx.set_h(0);  // active page
}

void cga_palette(Pc& pc, Registers& regs) {
    if (regs.bx.h() == 1)
        pc.video.cga_colour_set = regs.bx.l() & 1;
    else if (regs.bx.h() == 0)
        pc.video.cga_background = regs.bx.l() & 0x1F;
}

void load_dac_block(Pc& pc, Registers& regs) {
    const uint32_t first = regs.bx.x;
    const uint32_t count = regs.cx.x;
    if (!regs.es_dx) return;
    const uint32_t available = regs.es_dx_size / 3;
    for (uint32_t i = 0; i < count && i < available && first + i < 256; ++i) {
        const uint8_t* rgb = regs.es_dx + 3 * i;
        pc.video.dac[first + i] = {static_cast<uint8_t>(rgb[0] & 0x3F),
                                   static_cast<uint8_t>(rgb[1] & 0x3F),
                                   static_cast<uint8_t>(rgb[2] & 0x3F)};
    }
}

}  // namespace

void reset_adapter_for_mode(Pc& pc, uint8_t bios_mode) {
    switch (bios_mode) {
    case BIOS_MODE_VGA_256:
        pc.vga_memory.fill(0);
        load_default_dac(pc);
        break;
    case BIOS_MODE_CGA_320:
        std::fill(pc.cga_memory.begin(), pc.cga_memory.begin() + 0x4000, 0);
        pc.video.cga_colour_set = 1;  // cyan, magenta, white in high intensity
        pc.video.cga_background = 0;
        break;
    case BIOS_MODE_MDA_TEXT:
        fill_text(pc.mda_memory, 0x1000);
        break;
    default:  // the colour text modes
        fill_text(pc.cga_memory, 0x4000);
        break;
    }
}

void bios_video_service(Pc& pc, Registers& regs) {
    switch (regs.ax.h()) {
    case FN_SET_MODE:
        set_mode(pc, regs);
        break;
    case FN_READ_MODE:
        read_mode(pc, regs);
        break;
    case FN_CGA_PALETTE:
        cga_palette(pc, regs);
        break;
    case FN_DAC:
        if (regs.ax.l() == SUB_LOAD_DAC_BLOCK)
            load_dac_block(pc, regs);
        else
            record_unhandled_call(INT_VIDEO, regs.ax.x);
        break;
    default:
        record_unhandled_call(INT_VIDEO, regs.ax.h());
        break;
    }
}
