#include "support/chooser_screen_reader.h"

#include <array>
#include <cstdint>

#include "pc/font8x8.h"

namespace {

uint8_t vga_pixel(EditSession& s, int x, int y) {
    return s.pc.vga_memory[static_cast<uint16_t>(y * 320 + x)];
}

// The 2-bit value of a CGA pixel (even lines in the first bank).
uint8_t cga_pixel(EditSession& s, int x, int y) {
    const auto line = static_cast<uint16_t>((y % 2) * 0x2000 + (y / 2) * 80);
    const uint8_t byte = s.pc.cga_memory[static_cast<uint16_t>(line + x / 4)];
    return static_cast<uint8_t>((byte >> (6 - 2 * (x % 4))) & 3);
}

uint8_t mda_char(EditSession& s, int row, int column) {
    return s.pc.mda_memory[static_cast<uint16_t>((row * 80 + column) * 2)];
}

uint8_t mda_attribute(EditSession& s, int row, int column) {
    return s.pc.mda_memory[static_cast<uint16_t>((row * 80 + column) * 2 + 1)];
}

// The 8 x 8 cell at (row, column) of the 40-column grid as glyph rows, a
// bit set where the pixel is dark (black in VGA, colour 0 in CGA).
std::array<uint8_t, 8> dark_bits(EditSession& s, int row, int column) {
    std::array<uint8_t, 8> bits{};
    for (int j = 0; j < 8; ++j) {
        for (int k = 0; k < 8; ++k) {
            const int x = column * 8 + k, y = row * 8 + j;
            const bool dark = s.state.display_mode == MODE_VGA ? vga_pixel(s, x, y) == 0
                                                               : cga_pixel(s, x, y) == 0;
            if (dark) bits[j] = static_cast<uint8_t>(bits[j] | (0x80 >> k));
        }
    }
    return bits;
}

// The code whose glyph is `bits` (printable ASCII first), or '?'.
char glyph_code(const std::array<uint8_t, 8>& bits) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int code = 0x20; code < 0x100; ++code) {
            if ((pass == 0) != (code < 0x7F)) continue;
            bool same = true;
            for (int j = 0; j < 8 && same; ++j) same = font8x8[code * 8 + j] == bits[j];
            if (same) return static_cast<char>(code);
        }
    }
    return '?';
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

namespace {

ShownRow read_row(EditSession& s, int row, bool judge_reverse) {
    ShownRow shown;
    std::string text;
    if (s.state.display_mode == MODE_MDA) {
        shown.reverse = judge_reverse && mda_attribute(s, row, 1) == 0x70;
        for (int column = 1; column <= 78; ++column)
            text += static_cast<char>(mda_char(s, row, column));
    } else {
        // A reversed row is mostly dark where a plain one is mostly light.
        int dark = 0;
        for (int column = 1; column <= 38; ++column)
            for (const uint8_t b : dark_bits(s, row, column)) dark += __builtin_popcount(b);
        shown.reverse = judge_reverse && dark > 38 * 64 / 2;
        // Each cell in the row's colours first, then in the other (a box
        // drawn over part of the row).
        for (int column = 1; column <= 38; ++column) {
            const std::array<uint8_t, 8> bits = dark_bits(s, row, column);
            std::array<uint8_t, 8> inverse{};
            bool blank = true, full = true;
            for (int j = 0; j < 8; ++j) {
                inverse[j] = static_cast<uint8_t>(~bits[j]);
                blank = blank && bits[j] == 0;
                full = full && bits[j] == 0xFF;
            }
            if (blank || full) {
                text += ' ';
                continue;
            }
            char code = glyph_code(shown.reverse ? inverse : bits);
            if (code == '?') code = glyph_code(shown.reverse ? bits : inverse);
            text += code;
        }
    }
    shown.text = trimmed(text);
    return shown;
}

}  // namespace

ShownRow shown_row(EditSession& s, int row) {
    return read_row(s, row, true);
}

std::string shown_screen(EditSession& s) {
    std::string all;
    for (int row = 0; row < 25; ++row) {
        const ShownRow shown = shown_row(s, row);
        all += (shown.reverse ? "> " : "  ") + shown.text + "\n";
    }
    return all;
}

bool screen_holds(EditSession& s, const std::string& text) {
    for (int row = 0; row < 25; ++row)
        if (shown_row(s, row).text.find(text) != std::string::npos ||
            read_row(s, row, false).text.find(text) != std::string::npos)
            return true;
    return false;
}
