// The three display modes: entering them through the BIOS, the VGA palette,
// the pointer scales, and saving and restoring the whole framebuffer.
#pragma once
#include <cstdint>
#include "pc/video_memory.h"

enum DisplayModeValue : uint8_t {
    MODE_VGA = 0,
    MODE_CGA = 1,
    MODE_MDA = 2,
    MODE_AUTO = 3,
};

extern uint8_t DisplayMode;

extern uint8_t* screen_save_buffer;
extern uint32_t screen_save_buffer_size;  // bytes behind screen_save_buffer
extern int16_t pointer_scale_x;
extern int16_t pointer_scale_y;

// 16 colours, red, green, blue, each a 6-bit DAC intensity.
extern const uint8_t vga_palette[48];

inline constexpr uint32_t VGA_SAVE_BYTES = 64000;
inline constexpr uint32_t CGA_SAVE_BYTES = 16384;
inline constexpr uint32_t MDA_SAVE_BYTES = 4096;

// The heap allocation behind the screen-save buffer; a test may replace it.
extern void* (*allocate_screen_buffer)(uint32_t bytes);

uint8_t get_video_mode();
int set_video_mode(uint8_t mode);
void set_cga_palette(uint8_t palette_id, uint8_t value);

int enter_vga_mode();
int enter_cga_mode();
int enter_mda_mode();
// Enters MODE_VGA, MODE_CGA or MODE_MDA and makes it DisplayMode; on failure
// (or for any other value) DisplayMode becomes MODE_AUTO. Non-zero on success.
int enter_display_mode(uint8_t display_mode);

void save_screen();
void restore_screen();

// Bytes save_screen copies for the current DisplayMode (0 for MODE_AUTO).
uint32_t screen_save_size();
