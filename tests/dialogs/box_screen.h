// What a message box must leave on the screen, worked out pixel by pixel
// (cell by cell on the monochrome screen) from the box's place and its lines,
// for comparison with the framebuffer the dialogs drew.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "session/edit_session.h"

// The box in characters of the 40 x 25 grid.
struct BoxGeometry {
    int left;
    int top;
    int columns;
    int rows;
};

// One line of text: its character row, its column in the 40-column grid
// (VGA, CGA) and in the 80-column text screen (MDA).
struct BoxLine {
    int row;
    int column;
    int mda_column;
    std::string text;
};

// The framebuffer of the session's mode over its whole save size.
std::vector<uint8_t> current_screen(EditSession& s);
// Fills the framebuffer over its save size with bytes no dialog draws in
// that arrangement, so that any byte a dialog touches shows.
void fill_screen_with_pattern(EditSession& s, uint32_t seed);

// `before` with the box and its lines drawn over it, in the session's mode.
std::vector<uint8_t> expected_box_screen(EditSession& s, const std::vector<uint8_t>& before,
                                         const BoxGeometry& box, const std::vector<BoxLine>& lines);

// Empty when the two are equal; otherwise the first differing offset with its
// place on the session's screen and both values.
std::string first_difference(EditSession& s, const std::vector<uint8_t>& expected,
                             const std::vector<uint8_t>& actual);
