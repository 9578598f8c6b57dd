/*
 * Renders a video state as RGB bytes. render_screen picks a renderer by BIOS mode; that renderer
 * walks its own framebuffer, works out a colour for each pixel or character cell and writes it
 * through put_pixel. The four renderers paint the whole picture, so nothing of an earlier frame
 * stays behind. The overloads that take a Pc first build a ScreenSource, which only points into
 * the Pc and so must not outlive it.
 */
#include "pc/screen_picture.h"

#include <cstring>
#include "pc/font8x8.h"

namespace {

constexpr uint32_t TEXT_COLUMNS = 80;
constexpr uint32_t TEXT_ROWS = 25;
constexpr uint32_t GLYPH_ROWS = 8;

void put_pixel(ScreenPicture& picture, uint32_t x, uint32_t y, Rgb colour) {
    // Callers keep x below 640 and y below 200; the last pixel then starts at (199 * 640 + 639) *
    // 3 = 383997 and ends on the last byte.
    uint32_t at = (y * SCREEN_PICTURE_WIDTH + x) * 3;
    picture[at] = colour.red;
    picture[at + 1] = colour.green;
    picture[at + 2] = colour.blue;
}

// Each logical pixel of the 320-wide graphics modes is two pixels across.
void put_double(ScreenPicture& picture, uint32_t x, uint32_t y, Rgb colour) {
    put_pixel(picture, 2 * x, y, colour);
    put_pixel(picture, 2 * x + 1, y, colour);
}

void render_vga(const ScreenSource& source, ScreenPicture& picture) {
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            // The largest offset is 199 * 320 + 319 = 63999, so the cast loses nothing.
            uint16_t offset = static_cast<uint16_t>(y * 320 + x);
            // The byte in memory is a register number, not a colour: changing one DAC register
            // recolours every pixel that refers to it.
            const DacRegister& dac = source.video->dac[(*source.vga)[offset]];
            put_double(picture, x, y,
                       {dac_to_8bit(dac.red), dac_to_8bit(dac.green), dac_to_8bit(dac.blue)});
        }
    }
}

void render_cga(const ScreenSource& source, ScreenPicture& picture) {
    for (uint32_t y = 0; y < 200; ++y) {
        uint32_t line = (y % 2) * 0x2000 + (y / 2) * 80;
        for (uint32_t x = 0; x < 320; ++x) {
            uint16_t offset = static_cast<uint16_t>(line + x / 4);
            // Four pixels share a byte, the leftmost in the top two bits: x = 5 reads byte 1 with
            // a shift of 4.
            uint8_t shift = static_cast<uint8_t>(6 - 2 * (x % 4));
            uint8_t pixel = static_cast<uint8_t>(((*source.cga)[offset] >> shift) & 3);
            put_double(picture, x, y,
                       cga_pixel_colour(source.video->cga_colour_set, source.video->cga_background,
                                        pixel));
        }
    }
}

// One 8x8 character cell: glyph pixels in `ink`, the rest in `paper`, and
// the bottom pixel row all `ink` when underlined.
void draw_cell(const ScreenSource& source, ScreenPicture& picture, uint32_t row, uint32_t column,
               uint8_t code, Rgb ink, Rgb paper, bool underline) {
    for (uint32_t glyph_row = 0; glyph_row < GLYPH_ROWS; ++glyph_row) {
        uint8_t bits = source.font[code * GLYPH_ROWS + glyph_row];
        // The underline replaces the glyph's last row, so it runs unbroken across neighbouring
        // cells.
        if (underline && glyph_row == GLYPH_ROWS - 1) bits = 0xFF;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            bool lit = (bits & (0x80 >> bit)) != 0;
            put_pixel(picture, column * 8 + bit, row * GLYPH_ROWS + glyph_row, lit ? ink : paper);
        }
    }
}

void render_monochrome_text(const ScreenSource& source, ScreenPicture& picture) {
    for (uint32_t row = 0; row < TEXT_ROWS; ++row) {
        for (uint32_t column = 0; column < TEXT_COLUMNS; ++column) {
            // A cell is two bytes, the character and then its attribute: row 1, column 2 is at (80
            // + 2) * 2 = 164, its attribute at 165.
            uint16_t offset = static_cast<uint16_t>((row * TEXT_COLUMNS + column) * 2);
            uint8_t code = (*source.mda)[offset];
            MonochromeLook look = monochrome_look((*source.mda)[static_cast<uint16_t>(offset + 1)]);
            if (look.blank) {
                // A blank cell is still painted, since the picture may hold an earlier frame.
                draw_cell(source, picture, row, column, 0x20, MONO_DARK, MONO_DARK, false);
            } else if (look.reverse) {
                // Brightness is ignored in reverse, so 0x78 looks the same as 0x70.
                draw_cell(source, picture, row, column, code, MONO_DARK, MONO_NORMAL, false);
            } else {
                draw_cell(source, picture, row, column, code,
                          look.bright ? MONO_BRIGHT : MONO_NORMAL, MONO_DARK, look.underline);
            }
        }
    }
}

// The power-on colour text mode: foreground in the low nibble, background
// in bits 4-6 (bit 7, blink, ignored as on the monochrome screen).
void render_colour_text(const ScreenSource& source, ScreenPicture& picture) {
    for (uint32_t row = 0; row < TEXT_ROWS; ++row) {
        for (uint32_t column = 0; column < TEXT_COLUMNS; ++column) {
            uint16_t offset = static_cast<uint16_t>((row * TEXT_COLUMNS + column) * 2);
            uint8_t code = (*source.cga)[offset];
            uint8_t attribute = (*source.cga)[static_cast<uint16_t>(offset + 1)];
            // Attribute 0x1E gives yellow (14) on blue (1). The three-bit mask limits backgrounds
            // to the first eight colours.
            draw_cell(source, picture, row, column, code, CGA_COLOURS[attribute & 0x0F],
                      CGA_COLOURS[(attribute >> 4) & 0x07], false);
        }
    }
}

}  // namespace

// The index is a bit set: 1 blue, 2 green, 4 red, 8 adds 0x55 to each part. Entry 6 departs from
// this with its green halved, which makes brown rather than dark yellow.
const Rgb CGA_COLOURS[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

MonochromeLook monochrome_look(uint8_t attribute) {
    MonochromeLook look{};
    // The mask drops blink and brightness, so 0x08 is still blank and 0xF8 still reverse.
    uint8_t colours = attribute & 0x77;
    look.blank = colours == 0x00;
    look.reverse = colours == 0x70;
    look.underline = !look.blank && !look.reverse && (attribute & 0x07) == 0x01;
    look.bright = (attribute & 0x08) != 0;
    return look;
}

uint8_t dac_to_8bit(uint8_t value) {
    uint8_t v = value & 0x3F;
    // Repeating the top two bits at the bottom stretches the range to its full width: 63 becomes
    // 252 | 3 = 255, where a plain shift would stop at 252.
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

Rgb cga_pixel_colour(uint8_t colour_set, uint8_t background, uint8_t pixel) {
    // High-intensity colour sets: set 1 cyan, magenta, white; set 0 green,
    // red, yellow.
    static constexpr Rgb SET_0[3] = {{0x55, 0xFF, 0x55}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0x55}};
    static constexpr Rgb SET_1[3] = {{0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}};
    uint8_t value = pixel & 3;
    // Zero must be dealt with first, because the set tables start at pixel value 1 and are indexed
    // by value - 1.
    if (value == 0) return CGA_COLOURS[background & 0x0F];
    return (colour_set & 1) ? SET_1[value - 1] : SET_0[value - 1];
}

ScreenSource current_screen_source(const Pc& pc) {
    return {pc.video.mode, &pc.video, &pc.vga_memory, &pc.cga_memory, &pc.mda_memory, font8x8};
}

void render_screen(const ScreenSource& source, ScreenPicture& picture) {
    switch (source.mode) {
    case BIOS_MODE_VGA_256:
        render_vga(source, picture);
        break;
    case BIOS_MODE_CGA_320:
        render_cga(source, picture);
        break;
    case BIOS_MODE_MDA_TEXT:
        render_monochrome_text(source, picture);
        break;
    case BIOS_MODE_TEXT_COLOUR:
        render_colour_text(source, picture);
        break;
    default:
        picture.fill(0);
        break;
    }
}

void render_screen_rgb(const Pc& pc, ScreenPicture& picture) {
    render_screen(current_screen_source(pc), picture);
}

void render_screen_rgb(const Pc& pc, uint8_t* rgb) {
    // Static storage keeps the 384000 bytes off the stack.
    static ScreenPicture picture;
    render_screen_rgb(pc, picture);
    std::memcpy(rgb, picture.data(), picture.size());
}
