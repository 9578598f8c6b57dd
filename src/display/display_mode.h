// The three display modes: entering them through the BIOS, the VGA palette,
// the pointer scales, and saving and restoring the whole framebuffer.
#pragma once
#include <cstdint>

#include "pc/video_memory.h"
#include "session/edit_session.h"

// 16 colours, red, green, blue, each a 6-bit DAC intensity.
extern const uint8_t vga_palette[48];

inline constexpr uint32_t VGA_SAVE_BYTES = 64000;
inline constexpr uint32_t CGA_SAVE_BYTES = 16384;
inline constexpr uint32_t MDA_SAVE_BYTES = 4096;

uint8_t get_video_mode(EditSession& s);
int set_video_mode(EditSession& s, uint8_t mode);
void set_cga_palette(EditSession& s, uint8_t palette_id, uint8_t value);

int enter_vga_mode(EditSession& s);
int enter_cga_mode(EditSession& s);
int enter_mda_mode(EditSession& s);
// Enters MODE_VGA, MODE_CGA or MODE_MDA and makes it the display mode; on failure
// (or for any other value) the display mode becomes MODE_AUTO. Non-zero on success.
int enter_display_mode(EditSession& s, uint8_t display_mode);

void save_screen(EditSession& s);
void restore_screen(EditSession& s);

// Bytes save_screen copies for the current display mode (0 for MODE_AUTO).
uint32_t screen_save_size(EditSession& s);
