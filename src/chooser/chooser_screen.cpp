/*
 * Paints the chooser as one full-screen box from a ChooserPage, which it reads and never changes.
 * draw_chooser() fills the background first, then sends the title, folder, list, status and key
 * lines through draw_row(), which picks the text routine for the display mode. The width in
 * characters comes from chooser_columns(), so padding and centring follow the mode too.
 */
#include "chooser/chooser_screen.h"

#include <cstdint>

#include "display/code_page_text.h"
#include "display/rectangles.h"
#include "display/text.h"

namespace {

constexpr uint16_t SCREEN_WIDTH = 320;
constexpr uint16_t SCREEN_HEIGHT = 200;
constexpr int FIRST_COLUMN = 1;  // inside the frame

// One row inside the frame, `text` from its first column and padded with
// blanks to its last: black on white, or white on black when `reverse`
// (the attribute 0x70 on the monochrome screen).
void draw_row(EditSession& s, int row, const std::string& text, bool reverse) {
    std::string line = text;
    // resize() cuts as well as pads, so a text longer than the box cannot run over the frame.
    line.resize(chooser_columns(s), ' ');
    const auto length = static_cast<int16_t>(line.size());
    switch (s.state.display_mode) {
    case MODE_VGA:
        draw_text_vga(s, row, FIRST_COLUMN, line.c_str(), length, reverse ? 15 : 0,
                      reverse ? 0 : 15, 8);
        break;
    case MODE_CGA:
        draw_text_cga(s, row, FIRST_COLUMN, line.c_str(), length, reverse ? 0x00 : 0xFF, 8);
        break;
    case MODE_MDA:
        draw_text_mda(s, row, FIRST_COLUMN, line.c_str(), length, reverse ? 0x70 : 0x0F);
        break;
    default:
        break;
    }
}

void draw_centred(EditSession& s, int row, const std::string& text) {
    const size_t columns = chooser_columns(s);
    // The 15 characters of the title in 38 columns get an indent of (38 - 15) / 2 = 11. The size
    // test keeps the unsigned subtraction from wrapping on a longer text.
    const size_t indent = text.size() < columns ? (columns - text.size()) / 2 : 0;
    draw_row(s, row, std::string(indent, ' ') + text, false);
}

std::string entry_text(const FolderEntry& entry, size_t columns) {
    const bool named_folder = entry.folder && entry.name != "..";
    return " " + code_page_text(entry.name + (named_folder ? "/" : ""), columns - 2);
}

}  // namespace

size_t chooser_columns(const EditSession& s) {
    return s.state.display_mode == MODE_MDA ? 78 : 38;
}

void draw_chooser(EditSession& s, const ChooserPage& page) {
    fill_rect(s, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    fill_rect(s, 1, 1, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2, 1);
    const size_t columns = chooser_columns(s);
    draw_centred(s, CHOOSER_TITLE_ROW, CHOOSER_TITLE);
    draw_centred(s, CHOOSER_FOLDER_ROW, code_page_text(page.folder, columns));
    draw_centred(s, CHOOSER_ABOVE_ROW, page.top > 0 ? "more above" : "");
    for (int i = 0; i < CHOOSER_LIST_ROWS; ++i) {
        const size_t index = page.top + static_cast<size_t>(i);
        const bool present = index < page.rows.size();
        draw_row(s, CHOOSER_FIRST_LIST_ROW + i,
                 present ? entry_text(page.rows[index], columns) : "",
                 present && index == page.selected);
    }
    // With 20 rows and top at 3, 3 + 17 is not below 20: the last row is already in view.
    const bool more_below = page.top + CHOOSER_LIST_ROWS < page.rows.size();
    draw_centred(s, CHOOSER_BELOW_ROW, more_below ? "more below" : "");
    draw_centred(s, CHOOSER_STATUS_ROW, code_page_text(page.status, columns));
    draw_centred(s, CHOOSER_KEYS_ROW, CHOOSER_KEYS);
}
