// The one kind of box the editor talks through: a framed rectangle centred on
// the 40 x 25 character grid, one line of text per row, each line centred on
// the whole screen width by its own length.
#include <cstdint>

#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "display/rectangles.h"
#include "display/text.h"

namespace {

// Within these limits the box lies inside the 40 x 25 grid. Longer lines are
// cut at MAX_LINE_CHARS and lines past MAX_LINES are left out, so that no
// message can put the box or its text outside the screen.
constexpr int16_t MAX_LINE_CHARS = 38;
constexpr int16_t MAX_LINES = 23;
constexpr int16_t GRID_COLUMNS = 40;
constexpr int16_t GRID_ROWS = 25;
constexpr uint16_t CHAR_PIXELS = 8;

// A line of at most 40 characters and its terminator.
constexpr int LINE_BUFFER_SIZE = 40 + 1;

// Length of the line starting at text, up to its line feed or NUL.
int16_t line_length(const char* text) {
    int16_t n = 0;
    while (text[n] != '\0' && text[n] != '\n' && n < INT16_MAX) {
        n = static_cast<int16_t>(n + 1);
    }
    return n;
}

}  // namespace

void message_box(EditSession& s, const char* message) {
    const uint16_t screen_columns = s.state.display_mode == MODE_MDA ? 80 : 40;

    // One pass over the message: line count and longest line, both held to
    // the limits of the grid.
    int16_t lines = 1;
    int16_t widest = 0;
    const char* p = message;
    for (;;) {
        int16_t n = line_length(p);
        if (n > MAX_LINE_CHARS) n = MAX_LINE_CHARS;
        if (n > widest) widest = n;
        p += line_length(p);
        if (*p == '\0') break;
        ++p;  // the line feed
        if (lines < MAX_LINES)
            lines = static_cast<int16_t>(lines + 1);
        else
            break;
    }

    const int16_t box_columns = static_cast<int16_t>(widest + 2);
    const int16_t box_rows = static_cast<int16_t>(lines + 2);
    const int16_t left = static_cast<int16_t>((GRID_COLUMNS - box_columns) / 2);
    const int16_t top = static_cast<int16_t>((GRID_ROWS - box_rows) / 2);

    const uint16_t x = static_cast<uint16_t>(left * CHAR_PIXELS);
    const uint16_t y = static_cast<uint16_t>(top * CHAR_PIXELS);
    const uint16_t width = static_cast<uint16_t>(box_columns * CHAR_PIXELS);
    const uint16_t height = static_cast<uint16_t>(box_rows * CHAR_PIXELS);
    fill_rect(s, x, y, width, height, 0);
    fill_rect(s, static_cast<uint16_t>(x + 1), static_cast<uint16_t>(y + 1),
              static_cast<uint16_t>(width - 2), static_cast<uint16_t>(height - 2), 1);

    char line[LINE_BUFFER_SIZE];
    p = message;
    for (int16_t k = 0; k < lines; k = static_cast<int16_t>(k + 1)) {
        const int16_t full = line_length(p);
        const int16_t n = full > MAX_LINE_CHARS ? MAX_LINE_CHARS : full;
        for (int16_t i = 0; i < n; i = static_cast<int16_t>(i + 1)) line[i] = p[i];
        line[n] = '\0';
        if (n > 0) {
            const uint16_t column =
                static_cast<uint16_t>(static_cast<uint16_t>(screen_columns - n) >> 1);
            draw_box_text(s, top + 1 + k, column, line);
        }
        p += full;
        if (*p == '\n') ++p;
    }
}
