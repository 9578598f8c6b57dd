// Enlarged pixels for the title screen editor: a 4x4 block of screen pixels
// in VGA and CGA, one reverse-video text cell in MDA, in one of five shades.
// In the graphics modes the grid sits 14 block rows (56 pixel lines) down the
// screen; in MDA the row and column are the text cell itself.
#include "display/big_pixels.h"

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "display/text.h"
#include "pc/video_memory.h"

const uint8_t big_pixel_chars[5] = {0x20, 0xFA, 0xB0, 0xB2, 0xFE};

// One byte a pixel line, top to bottom; each byte is the block's 4 pixels.
const uint8_t cga_big_pixel_patterns[5][4] = {
    {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xCF, 0xFF, 0xFF}, {0x57, 0x47, 0x57, 0xFF},
    {0xAB, 0xAB, 0xAB, 0xFF}, {0x03, 0x03, 0x03, 0xFF},
};

// Colour indices, 4 rows of 4 from the top, each row left to right.
const uint8_t vga_big_pixel_patterns[5][16] = {
    {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
     0x0F},
    {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x00, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F,
     0x0F},
    {0x0B, 0x0B, 0x0B, 0x0F, 0x0B, 0x00, 0x0B, 0x0F, 0x0B, 0x0B, 0x0B, 0x0F, 0x0F, 0x0F, 0x0F,
     0x0F},
    {0x0C, 0x0C, 0x0C, 0x0F, 0x0C, 0x0C, 0x0C, 0x0F, 0x0C, 0x0C, 0x0C, 0x0F, 0x0F, 0x0F, 0x0F,
     0x0F},
    {0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x0F, 0x0F, 0x0F, 0x0F,
     0x0F},
};

namespace {

constexpr int SHADE_COUNT = 5;
constexpr int GRID_ROW_SHIFT = 14;

}  // namespace

void draw_big_pixel(EditSession& s, int row, int column, int shade) {
    // A shade outside the tables has nothing to draw.
    if (shade < 0 || shade >= SHADE_COUNT) return;
    const uint32_t r = static_cast<uint32_t>(row) + static_cast<uint32_t>(GRID_ROW_SHIFT);
    switch (s.state.display_mode) {
    case MODE_VGA: {
        const uint32_t base = r * 1280u + static_cast<uint32_t>(column) * 4u;
        const uint8_t* pattern = vga_big_pixel_patterns[shade];
        for (uint32_t i = 0; i < 4; ++i) {
            for (uint32_t j = 0; j < 4; ++j) {
                s.pc.vga_memory[static_cast<uint16_t>(base + i * VGA_LINE_BYTES + j)] =
                    pattern[4 * i + j];
            }
        }
        break;
    }
    case MODE_CGA: {
        const uint32_t base = r * 160u + static_cast<uint32_t>(column);
        const uint8_t* pattern = cga_big_pixel_patterns[shade];
        s.pc.cga_memory[static_cast<uint16_t>(base)] = pattern[0];
        s.pc.cga_memory[static_cast<uint16_t>(base + CGA_BANK_OFFSET)] = pattern[1];
        s.pc.cga_memory[static_cast<uint16_t>(base + CGA_LINE_BYTES)] = pattern[2];
        s.pc.cga_memory[static_cast<uint16_t>(base + CGA_BANK_OFFSET + CGA_LINE_BYTES)] =
            pattern[3];
        break;
    }
    case MODE_MDA: {
        const char text[2] = {static_cast<char>(big_pixel_chars[shade]), 0};
        draw_text_mda(s, row, column, text, -1, 0x70);
        break;
    }
    default:
        break;
    }
}
