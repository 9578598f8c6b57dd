// The screen as a person would see it on the stand-in PC's monitor: the
// current mode's framebuffer turned into 640 x 200 RGB pixels. Mode 0x13 goes
// through the DAC registers, mode 4 through its colour set, mode 7 is drawn
// as 80 x 25 text with the 8x8 character generator and the monochrome
// attributes, mode 3 as 80 x 25 colour text. Shared by the headless host's
// screenshots and the window host.
#pragma once
#include <array>
#include <cstdint>
#include "pc/pc.h"
#include "pc/video_memory.h"

inline constexpr uint32_t SCREEN_PICTURE_WIDTH = 640;
inline constexpr uint32_t SCREEN_PICTURE_HEIGHT = 200;
inline constexpr uint32_t SCREEN_PICTURE_BYTES = SCREEN_PICTURE_WIDTH * SCREEN_PICTURE_HEIGHT * 3;

// Row after row from the top, 3 bytes a pixel: red, green, blue.
using ScreenPicture = std::array<uint8_t, SCREEN_PICTURE_BYTES>;

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// How a monochrome display shows one attribute byte. Bit 7 (blink) never
// matters; bit 3 brightens the character.
struct MonochromeLook {
    bool blank;      // (a & 0x77) == 0: nothing shows, not even the underline
    bool reverse;    // (a & 0x77) == 0x70: dark character on a lit cell
    bool underline;  // (a & 7) == 1 and not reverse: bottom pixel row lit
    bool bright;     // bit 3, for a character that is lit
};
MonochromeLook monochrome_look(uint8_t attribute);

inline constexpr Rgb MONO_NORMAL = {0xAA, 0xAA, 0xAA};
inline constexpr Rgb MONO_BRIGHT = {0xFF, 0xFF, 0xFF};
inline constexpr Rgb MONO_DARK = {0x00, 0x00, 0x00};

// A 6-bit DAC intensity as 8 bits: (v << 2) | (v >> 4).
uint8_t dac_to_8bit(uint8_t value);

// Colour of a mode 4 pixel value 0-3 in colour set 0 or 1 (high intensity).
// Pixel value 0 is the background colour, one of the 16 CGA colours.
Rgb cga_pixel_colour(uint8_t colour_set, uint8_t background, uint8_t pixel);

// The 16 colours of the CGA text attributes.
extern const Rgb CGA_COLOURS[16];

// Everything the picture depends on; the PC's own state by default.
struct ScreenSource {
    uint8_t mode;
    const VideoAdapter* video;
    const SegmentMemory* vga;
    const SegmentMemory* cga;
    const SegmentMemory* mda;
    const uint8_t* font;  // 256 glyphs of 8 bytes, bit 7 leftmost
};
ScreenSource current_screen_source(const Pc& pc);

void render_screen(const ScreenSource& source, ScreenPicture& picture);

// The picture of the PC's screen now. The pointer form writes exactly
// SCREEN_PICTURE_BYTES bytes.
void render_screen_rgb(const Pc& pc, ScreenPicture& picture);
void render_screen_rgb(const Pc& pc, uint8_t* rgb);
