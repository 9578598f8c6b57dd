/*
 * Works out on its own what a dialog should leave in the framebuffer, so a test can compare that
 * with what was really drawn. A test fills the mode's memory with a pattern, copies it, lets the
 * dialog draw, then has the box painted over the copy and asks for the first difference. The
 * expected image is drawn in a plain byte vector and session memory is only read for it; the
 * display mode in the session picks the layout at each step, so it must not change in between.
 */
#include "dialogs/box_screen.h"

#include <cstdio>

#include "display/display_mode.h"
#include "pc/font8x8.h"
#include "pc/video_memory.h"

namespace {

SegmentMemory& mode_memory(EditSession& s) {
    if (s.state.display_mode == MODE_CGA) return s.pc.cga_memory;
    if (s.state.display_mode == MODE_MDA) return s.pc.mda_memory;
    return s.pc.vga_memory;
}

// Pixel values: black and white in the mode in force.
void set_pixel(EditSession& s, std::vector<uint8_t>& screen, int x, int y, bool white) {
    if (s.state.display_mode == MODE_VGA) {
        screen[static_cast<size_t>(y * 320 + x)] = white ? 15 : 0;
        return;
    }
    // Even lines lie in the first 0x2000 bytes and odd lines in the next, 80 bytes a line and four
    // pixels a byte. Pixel x=5, y=3 is at 0x2000 + 80 + 1 = 8273, with shift 4 and mask 0x30.
    const size_t offset = static_cast<size_t>((y % 2) * 0x2000 + (y / 2) * 80 + x / 4);
    const int shift = 6 - 2 * (x % 4);
    const uint8_t mask = static_cast<uint8_t>(3 << shift);
    // The other three pixels of the byte keep their pattern, so a stray change beside the box
    // still shows.
    screen[offset] = static_cast<uint8_t>((screen[offset] & ~mask) | (white ? mask : 0));
}

// A cell is a character byte followed by its attribute: row 1, column 2 starts at offset 164.
void set_cell(std::vector<uint8_t>& screen, int row, int column, uint8_t character) {
    const size_t offset = static_cast<size_t>((row * 80 + column) * 2);
    screen[offset] = character;
    screen[offset + 1] = 0x0F;
}

void draw_graphics_box(EditSession& s, std::vector<uint8_t>& screen, const BoxGeometry& box,
                       const std::vector<BoxLine>& lines) {
    const int x0 = box.left * 8, y0 = box.top * 8;
    const int x1 = x0 + box.columns * 8, y1 = y0 + box.rows * 8;  // exclusive
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const bool border = x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1;
            set_pixel(s, screen, x, y, !border);
        }
    }
    // Text comes after the fill, which would otherwise wipe it out.
    for (const BoxLine& line : lines) {
        for (size_t i = 0; i < line.text.size(); ++i) {
            // Without the cast, a character above 127 could be negative where char is signed and
            // index before the font.
            const uint8_t c = static_cast<uint8_t>(line.text[i]);
            for (int j = 0; j < 8; ++j) {
                const uint8_t bits = font8x8[c * 8 + j];
                for (int k = 0; k < 8; ++k) {
                    // The top bit of a font byte is its leftmost pixel.
                    const bool ink = (bits >> (7 - k)) & 1;
                    set_pixel(s, screen, (line.column + static_cast<int>(i)) * 8 + k,
                              line.row * 8 + j, !ink);
                }
            }
        }
    }
}

void draw_text_box(std::vector<uint8_t>& screen, const BoxGeometry& box,
                   const std::vector<BoxLine>& lines) {
    // Each of the 40 grid columns is two text columns wide: left 5 and columns 10 give 10 to 29,
    // both inclusive.
    const int c0 = box.left * 2, c1 = c0 + box.columns * 2 - 1;
    const int r0 = box.top, r1 = box.top + box.rows - 1;
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            uint8_t ch = ' ';
            if (r == r0)
                ch = c == c0 ? 0xC9 : c == c1 ? 0xBB : 0xCD;
            else if (r == r1)
                ch = c == c0 ? 0xC8 : c == c1 ? 0xBC : 0xCD;
            else if (c == c0 || c == c1)
                ch = 0xBA;
            set_cell(screen, r, c, ch);
        }
    }
    for (const BoxLine& line : lines) {
        for (size_t i = 0; i < line.text.size(); ++i) {
            // The text column is already in 80-column units, so it is not doubled like the box's
            // edges.
            set_cell(screen, line.row, line.mda_column + static_cast<int>(i),
                     static_cast<uint8_t>(line.text[i]));
        }
    }
}

}  // namespace

std::vector<uint8_t> current_screen(EditSession& s) {
    const SegmentMemory& memory = mode_memory(s);
    return std::vector<uint8_t>(memory.begin(), memory.begin() + screen_save_size(s));
}

void fill_screen_with_pattern(EditSession& s, uint32_t seed) {
    SegmentMemory& memory = mode_memory(s);
    // Setting the low bit makes seeds 2 and 3 give the same pattern.
    uint32_t state = seed | 1u;
    for (uint32_t i = 0; i < screen_save_size(s); ++i) {
        state = state * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after a short
        // cycle.
        memory[i] = static_cast<uint8_t>(state >> 16);
    }
}

std::vector<uint8_t> expected_box_screen(EditSession& s, const std::vector<uint8_t>& before,
                                         const BoxGeometry& box,
                                         const std::vector<BoxLine>& lines) {
    std::vector<uint8_t> screen = before;
    if (s.state.display_mode == MODE_MDA)
        draw_text_box(screen, box, lines);
    else
        draw_graphics_box(s, screen, box, lines);
    return screen;
}

std::string first_difference(EditSession& s, const std::vector<uint8_t>& expected,
                             const std::vector<uint8_t>& actual) {
    // Checked first, since the loop indexes both vectors by the expected size.
    if (expected.size() != actual.size()) {
        return "sizes differ: " + std::to_string(expected.size()) + " expected, " +
               std::to_string(actual.size()) + " found";
    }
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        char where[96];
        if (s.state.display_mode == MODE_VGA) {
            std::snprintf(where, sizeof where, "pixel x=%zu y=%zu", i % 320, i / 320);
        } else if (s.state.display_mode == MODE_CGA) {
            const size_t bank = i / 0x2000, within = i % 0x2000;
            std::snprintf(where, sizeof where, "line %zu, pixels x=%zu-%zu", within / 80 * 2 + bank,
                          within % 80 * 4, within % 80 * 4 + 3);
        } else {
            std::snprintf(where, sizeof where, "text row %zu column %zu (%s byte)", i / 160,
                          i % 160 / 2, i % 2 ? "attribute" : "character");
        }
        char text[200];
        std::snprintf(text, sizeof text, "offset %zu (%s): expected 0x%02X, found 0x%02X", i, where,
                      expected[i], actual[i]);
        return text;
    }
    return "";
}
