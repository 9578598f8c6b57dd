/*
 * Turns an 80 x 25 text screen into terminal escape sequences, sending just the cells whose
 * visible result differs from the last frame. Each cell is reduced to a 16-bit value, the
 * character above the look bits, and compared with the value kept from the frame before.
 * invalidate() has to be called when the terminal's contents are lost, because render() otherwise
 * trusts that record. Within a frame, render() tracks the cursor and the current look to leave out
 * redundant sequences.
 */
#include "hosts/terminal/frame_differ.h"

#include <algorithm>
#include <cstdio>

#include "pc/codepage437.h"
#include "pc/screen_picture.h"

namespace {

constexpr uint8_t SPACE = 0x20;
constexpr uint16_t LOOK_BOLD = 1;
constexpr uint16_t LOOK_UNDERLINE = 2;
constexpr uint16_t LOOK_REVERSE = 4;

TerminalLook look_of_bits(uint16_t bits) {
    TerminalLook look;
    look.bold = bits & LOOK_BOLD;
    look.underline = bits & LOOK_UNDERLINE;
    look.reverse = bits & LOOK_REVERSE;
    return look;
}

void append_cursor_position(std::string& out, int row, int column) {
    char sequence[24];
    const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row + 1, column + 1);
    if (length > 0)
        out.append(sequence, static_cast<size_t>(std::min<int>(length, sizeof sequence - 1)));
}

}  // namespace

TerminalLook terminal_look(uint8_t attribute) {
    const MonochromeLook mono = monochrome_look(attribute);
    TerminalLook look;
    look.blank = mono.blank;
    if (mono.blank) return look;
    look.reverse = mono.reverse;
    look.underline = mono.underline;
    look.bold = mono.bright && !mono.reverse;  // a reversed cell shows a dark character
    return look;
}

void append_look_sequence(std::string& out, const TerminalLook& look) {
    out += "\x1b[0";
    if (!look.blank) {
        if (look.bold) out += ";1";
        if (look.underline) out += ";4";
        if (look.reverse) out += ";7";
    }
    out += 'm';
}

uint16_t FrameDiffer::appearance(uint8_t character, uint8_t attribute) {
    const TerminalLook look = terminal_look(attribute);
    // Whatever character a blank cell hides, it gives 0x2000, so a change to hidden text sends
    // nothing.
    if (look.blank) return static_cast<uint16_t>(SPACE << 8);
    const uint16_t bits =
        static_cast<uint16_t>((look.bold ? LOOK_BOLD : 0) | (look.underline ? LOOK_UNDERLINE : 0) |
                              (look.reverse ? LOOK_REVERSE : 0));
    if (character == 0) character = SPACE;  // both show as an empty cell
    // A bold 'A' gives 0x4101; a reversed zero character gives 0x2004, the same as a reversed
    // space.
    return static_cast<uint16_t>(character << 8 | bits);
}

void FrameDiffer::invalidate(int rows, int columns) {
    valid_ = false;
    // The clamp keeps the cell index in render() inside shown_ and the screen buffer, even on a
    // larger terminal.
    rows_ = std::clamp(rows, 0, TEXT_SCREEN_ROWS);
    columns_ = std::clamp(columns, 0, TEXT_SCREEN_COLUMNS);
}

void FrameDiffer::render(const uint8_t* screen, std::string& out) {
    const bool full = !valid_;
    constexpr uint16_t BLANK = static_cast<uint16_t>(SPACE << 8);
    // The look the terminal is in: after a clear it is normal; between
    // frames it is taken as unknown, which costs one sequence a frame.
    int current_bits = -1;
    // No cell has column -1, so the first cell drawn in a frame gets an explicit position.
    int cursor_row = -1, cursor_column = -1;
    if (full) {
        out += "\x1b[0m\x1b[2J";
        current_bits = 0;
    }
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            // The stride is the full 80 columns even on a narrower terminal, because the screen
            // buffer keeps its own layout.
            const size_t cell = static_cast<size_t>(row * TEXT_SCREEN_COLUMNS + column);
            const uint16_t now = appearance(screen[cell * 2], screen[cell * 2 + 1]);
            // On a full frame shown_ may be stale, so the comparison is with the blank that the
            // clear left behind.
            if (full ? now == BLANK : now == shown_[cell]) {
                shown_[cell] = now;  // the clear already shows a blank cell
                continue;
            }
            shown_[cell] = now;
            // A run of changed neighbours needs one positioning sequence, since printing each
            // character moves the cursor on by one.
            if (row != cursor_row || column != cursor_column)
                append_cursor_position(out, row, column);
            const int bits = now & 0xFF;
            if (bits != current_bits) {
                append_look_sequence(out, look_of_bits(static_cast<uint16_t>(bits)));
                current_bits = bits;
            }
            append_utf8(out, cp437_to_unicode(static_cast<uint8_t>(now >> 8)));
            // With wrapping off the cursor stays put in the last column.
            cursor_row = column + 1 < columns_ ? row : -1;
            cursor_column = column + 1;
        }
    }
    valid_ = true;
}
