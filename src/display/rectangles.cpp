// Filled rectangles in logical pixels. VGA and CGA fill the pixels; on the
// monochrome screen a rectangle becomes a double-line box of the text cells it
// touches, its inside blanked. Coordinates and sizes are unsigned 16-bit and
// so is their arithmetic; framebuffer offsets wrap inside their segment.
#include "display/rectangles.h"

#include <cstring>

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "pc/video_memory.h"

namespace {

// Where a CGA pixel line starts: even lines in the first bank, odd lines in
// the second.
uint32_t cga_line_start(uint16_t y) {
    return static_cast<uint32_t>(y / 2u) * CGA_LINE_BYTES +
           static_cast<uint32_t>(y % 2u) * CGA_BANK_OFFSET;
}

}  // namespace

// Nothing is clipped at the right edge: with x 316 and width 8, the last four pixels land at the
// start of the next line.
void fill_rect_vga(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint8_t colour) {
    for (uint16_t i = 0; i < height; ++i) {
        const uint16_t line_y = static_cast<uint16_t>(y + i);
        const uint16_t start =
            static_cast<uint16_t>(static_cast<uint32_t>(line_y) * VGA_LINE_BYTES + x);
        // The sum is taken in 32 bits so that it can pass the segment's end; only a run that does
        // so needs the slower loop, which wraps each offset.
        if (static_cast<uint32_t>(start) + width <= SEGMENT_BYTES) {
            std::memset(&s.pc.vga_memory[start], colour, width);
        } else {
            for (uint16_t j = 0; j < width; ++j) {
                s.pc.vga_memory[static_cast<uint16_t>(start + j)] = colour;
            }
        }
    }
}

// colour_byte holds four 2-bit pixels. A partly covered byte takes just the bits at the covered
// positions, so its other pixels keep their colour.
void fill_rect_cga(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
                   uint8_t colour_byte) {
    const uint16_t end = static_cast<uint16_t>(x + width);
    for (uint16_t i = 0; i < height; ++i) {
        const uint32_t line = cga_line_start(static_cast<uint16_t>(y + i));
        uint16_t p = x;
        while (p < end) {
            const uint16_t at = static_cast<uint16_t>(line + p / 4u);
            // With x 2 and width 7, pixels 2 and 3 are set singly, 4 to 7 as one byte, and 8
            // singly again.
            if (p % 4u == 0 && end - p >= 4) {
                s.pc.cga_memory[at] = colour_byte;
                p = static_cast<uint16_t>(p + 4);
            } else {
                const uint8_t mask = static_cast<uint8_t>(0xC0u >> (2u * (p % 4u)));
                s.pc.cga_memory[at] = static_cast<uint8_t>(
                    (s.pc.cga_memory[at] & static_cast<uint8_t>(~mask)) | (colour_byte & mask));
                p = static_cast<uint16_t>(p + 1);
            }
        }
    }
}

// Here 8 units of x make one text cell, so callers with 320-wide coordinates must double x and
// width first, as fill_rect does.
void frame_rect_mda(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    const uint16_t c0 = static_cast<uint16_t>(x / 8u);
    // The start rounds down and the end rounds up, so partly touched cells count: x 4 and width 8
    // give cells 0 and 1.
    const uint16_t ce = static_cast<uint16_t>(static_cast<uint16_t>(x + width + 7u) / 8u);
    const uint16_t r0 = static_cast<uint16_t>(y / 8u);
    const uint16_t re = static_cast<uint16_t>(static_cast<uint16_t>(y + height + 7u) / 8u);
    for (uint16_t r = r0; r < re; ++r) {
        uint8_t first = 0xBA, middle = 0x20, last = 0xBA;  // sides, blank inside
        // The top row is tested first, so a box one row high shows only its top edge.
        if (r == r0) {
            first = 0xC9;
            middle = 0xCD;
            last = 0xBB;
        } else if (r == static_cast<uint16_t>(re - 1u)) {
            first = 0xC8;
            middle = 0xCD;
            last = 0xBC;
        }
        for (uint16_t c = c0; c < ce; ++c) {
            uint8_t code = middle;
            if (c == c0) {
                code = first;
            } else if (c == static_cast<uint16_t>(ce - 1u)) {
                code = last;
            }
            const uint16_t at =
                static_cast<uint16_t>(static_cast<uint32_t>(r) * TEXT_ROW_BYTES + c * 2u);
            s.pc.mda_memory[at] = code;
            s.pc.mda_memory[static_cast<uint16_t>(at + 1u)] = 0x0F;
        }
    }
}

// colour is only a flag: any non-zero value gives colour 15 in VGA and all bits set in CGA, and
// MDA ignores it.
void fill_rect(EditSession& s, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
               int colour) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        fill_rect_vga(s, x, y, width, height, colour ? 15 : 0);
        break;
    case MODE_CGA:
        fill_rect_cga(s, x, y, width, height, colour ? 0xFF : 0x00);
        break;
    case MODE_MDA:
        // Doubling maps 320 pixels to 80 cells. A second call inset by one pixel, as message_box
        // makes, touches the same cells and so redraws the same frame.
        frame_rect_mda(s, static_cast<uint16_t>(x * 2u), y, static_cast<uint16_t>(width * 2u),
                       height);
        break;
    default:
        break;
    }
}
