// Characters drawn straight into the framebuffer of the mode in force: 8x8
// glyphs of the font in VGA (one byte a pixel) and CGA (two bytes a glyph
// row, through the nibble table), character and attribute cells in MDA.
//
// Offsets are computed in unsigned arithmetic and cut to 16 bits, so a text
// placed past the end of the screen wraps inside its own 64 KiB segment.
//
// A positive length may be larger than the text: the text is read up to its
// NUL and never beyond it; the remaining positions are drawn as the blank
// glyph 0 in VGA and CGA and as spaces in MDA.
#include "display/text.h"

#include <cstring>

#include "display/display_mode.h"
#include "display/framebuffer_geometry.h"
#include "pc/font8x8.h"
#include "pc/video_memory.h"

const uint8_t cga_nibble_table[16] = {
    0x00, 0x03, 0x0C, 0x0F, 0x30, 0x33, 0x3C, 0x3F, 0xC0, 0xC3, 0xCC, 0xCF, 0xF0, 0xF3, 0xFC, 0xFF,
};

namespace {

constexpr uint32_t VGA_TEXT_ROW_BYTES = 8 * VGA_LINE_BYTES;  // 2560
constexpr uint32_t CGA_TEXT_ROW_BYTES = 4 * CGA_LINE_BYTES;  // 320: 8 lines over two banks

const char EMPTY_TEXT[] = "";

// The number of characters to draw: the text's own length for a negative
// count, else the count itself.
int16_t resolve_length(const char* text, int16_t length) {
    if (length >= 0) return length;
    size_t n = std::strlen(text);
    return n > 0x7FFF ? static_cast<int16_t>(0x7FFF) : static_cast<int16_t>(n);
}

// Glyph rows outside 0-8 would read into the next glyph (or past the font).
int clamp_glyph_rows(int glyph_rows) {
    if (glyph_rows < 0) return 0;
    if (glyph_rows > 8) return 8;
    return glyph_rows;
}

// The character drawn at position i of a text: the text's own code up to
// its NUL, then `past_end` for every position after it, so that a count
// longer than the text never reads beyond its terminator.
uint8_t code_at(const char* text, int16_t i, bool& ended, uint8_t past_end) {
    if (!ended) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c != 0) return c;
        ended = true;
    }
    return past_end;
}

}  // namespace

void draw_text_vga(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t foreground, uint8_t background, int glyph_rows) {
    if (text == nullptr) text = EMPTY_TEXT;
    const int16_t count = resolve_length(text, length);
    const int rows = clamp_glyph_rows(glyph_rows);
    const uint32_t start =
        static_cast<uint32_t>(row) * VGA_TEXT_ROW_BYTES + static_cast<uint32_t>(column) * 8u;
    bool ended = false;
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t code = code_at(text, i, ended, 0);
        const uint8_t* glyph = &font8x8[static_cast<uint32_t>(code) * 8u];
        const uint32_t char_start = start + static_cast<uint32_t>(i) * 8u;
        for (int j = 0; j < rows; ++j) {
            const uint8_t bits = glyph[j];
            const uint32_t line = char_start + static_cast<uint32_t>(j) * VGA_LINE_BYTES;
            for (int k = 0; k < 8; ++k) {
                const bool ink = (bits & (0x80u >> k)) != 0;
                s.pc.vga_memory[static_cast<uint16_t>(line + static_cast<uint32_t>(k))] =
                    ink ? foreground : background;
            }
        }
    }
}

void draw_text_cga(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t xor_mask, int glyph_rows) {
    if (text == nullptr) text = EMPTY_TEXT;
    const int16_t count = resolve_length(text, length);
    const int rows = clamp_glyph_rows(glyph_rows);
    const uint32_t start =
        static_cast<uint32_t>(row) * CGA_TEXT_ROW_BYTES + static_cast<uint32_t>(column) * 2u;
    bool ended = false;
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t code = code_at(text, i, ended, 0);
        const uint8_t* glyph = &font8x8[static_cast<uint32_t>(code) * 8u];
        const uint32_t first = start + static_cast<uint32_t>(i) * 2u;
        uint16_t d = 0;  // line offset from glyph row 0: bank bit and 80-byte steps
        for (int j = 0; j < rows; ++j) {
            const uint8_t g = glyph[j];
            const uint32_t at = first + d;
            s.pc.cga_memory[static_cast<uint16_t>(at)] =
                static_cast<uint8_t>(cga_nibble_table[g >> 4] ^ xor_mask);
            s.pc.cga_memory[static_cast<uint16_t>(at + 1u)] =
                static_cast<uint8_t>(cga_nibble_table[g & 0x0F] ^ xor_mask);
            if (j & 1) d = static_cast<uint16_t>(d + CGA_LINE_BYTES);
            d = static_cast<uint16_t>(d ^ CGA_BANK_OFFSET);
        }
    }
}

void draw_text_mda(EditSession& s, int row, int column, const char* text, int16_t length,
                   uint8_t attribute) {
    if (text == nullptr) text = EMPTY_TEXT;
    const int16_t count = resolve_length(text, length);
    const uint32_t start =
        static_cast<uint32_t>(row) * TEXT_ROW_BYTES + static_cast<uint32_t>(column) * 2u;
    bool ended = false;
    for (int16_t i = 0; i < count; ++i) {
        const uint8_t code = code_at(text, i, ended, 0x20);
        const uint32_t at = start + static_cast<uint32_t>(i) * 2u;
        s.pc.mda_memory[static_cast<uint16_t>(at)] = code;
        s.pc.mda_memory[static_cast<uint16_t>(at + 1u)] = attribute;
    }
}

void draw_text(EditSession& s, int row, int column, const char* text, int highlight) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        if (highlight) {
            draw_text_vga(s, row, column, text, -1, 0, 15, 8);
        } else {
            draw_text_vga(s, row, column, text, -1, 15, 0, 8);
        }
        break;
    case MODE_CGA:
        draw_text_cga(s, row, column, text, -1, highlight ? 0xFF : 0x00, 8);
        break;
    case MODE_MDA:
        // Doubled in unsigned arithmetic: the offset wraps, the int never overflows.
        draw_text_mda(s, row, static_cast<int>(static_cast<uint32_t>(column) * 2u), text, -1,
                      highlight ? 0x70 : 0x0F);
        break;
    default:
        break;
    }
}

void draw_box_text(EditSession& s, int row, int column, const char* text) {
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_text_vga(s, row, column, text, -1, 0, 15, 8);
        break;
    case MODE_CGA:
        draw_text_cga(s, row, column, text, -1, 0xFF, 8);
        break;
    case MODE_MDA:
        draw_text_mda(s, row, column, text, -1, 0x0F);
        break;
    default:
        break;
    }
}
