// Reading the chooser's screen back from the framebuffer in any display
// mode: the characters of a row inside the frame, recognised glyph by glyph
// from the PC's font (cell by cell on the monochrome screen), and whether
// the row is drawn in reverse.
#pragma once
#include <string>
#include <vector>

#include "session/edit_session.h"

struct ShownRow {
    std::string text;  // blanks at either end dropped
    bool reverse = false;
};

ShownRow shown_row(EditSession& s, int row);
// Every row's text, for messages.
std::string shown_screen(EditSession& s);
// Whether some row holds `text`.
bool screen_holds(EditSession& s, const std::string& text);
