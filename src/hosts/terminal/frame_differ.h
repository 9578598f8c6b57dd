// The monochrome text screen (mode 7, 80 x 25 cells of a code page 437
// character and an attribute) drawn on a terminal: each attribute shown as
// the terminal's normal, bold, underlined, reversed or blank text, and each
// frame sent as only the cells that changed since the frame before.
#pragma once
#include <array>
#include <cstdint>
#include <string>

inline constexpr int TEXT_SCREEN_COLUMNS = 80;
inline constexpr int TEXT_SCREEN_ROWS = 25;
inline constexpr int TEXT_SCREEN_CELLS = TEXT_SCREEN_COLUMNS * TEXT_SCREEN_ROWS;
inline constexpr int TEXT_SCREEN_BYTES = TEXT_SCREEN_CELLS * 2;

// How the terminal shows one attribute, by the monochrome display's rule.
struct TerminalLook {
    bool blank = false;  // nothing shows: a space in normal text
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool operator==(const TerminalLook&) const = default;
};
TerminalLook terminal_look(uint8_t attribute);

// The select-graphic-rendition sequence that sets `look` from any state.
void append_look_sequence(std::string& out, const TerminalLook& look);

class FrameDiffer {
public:
    // The terminal's screen holds nothing known (it was just entered, or
    // resized to `rows` x `columns`): the next frame clears it and draws
    // every cell that fits.
    void invalidate(int rows, int columns);

    // Appends to `out` what takes the terminal from the last frame to
    // `screen` (TEXT_SCREEN_BYTES bytes: character, attribute, ...). Cells
    // outside a terminal smaller than the screen are left out.
    void render(const uint8_t* screen, std::string& out);

private:
    // What a cell shows, reduced so that cells which look the same compare
    // equal: the character (a space when blank) and the look's bits.
    static uint16_t appearance(uint8_t character, uint8_t attribute);

    std::array<uint16_t, TEXT_SCREEN_CELLS> shown_{};
    bool valid_ = false;
    int rows_ = TEXT_SCREEN_ROWS;
    int columns_ = TEXT_SCREEN_COLUMNS;
};
