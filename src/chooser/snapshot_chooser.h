// The snapshot chooser: a screen of the editor's own that lists the
// snapshots and sub-folders of a folder, for a start with nothing loaded.
//
// Keys: Up and Down move, PgUp and PgDn a page, Home and End to the ends, a
// typed character to the next name that begins with it; Enter opens the
// chosen row (a folder: its listing; a snapshot: the editor's image);
// Backspace or the ".." row goes up a folder; ESC, F10 or Ctrl+Q leaves. A
// click chooses a row and a click on the chosen row opens it, so a double
// click opens too; a click on "more above" or "more below" turns a page. A
// snapshot that cannot be opened is named in a notice with the reason, and
// the chooser stays.
#pragma once
#include <string>

#include "session/edit_session.h"

// Runs the chooser from `folder` in the display mode in force, with the row
// named `select` chosen (the first row when there is none). True when a
// snapshot was opened: the image holds it and its path names it (relative to
// the working folder when it lies inside it). False when the user left.
bool choose_snapshot(EditSession& s, const std::string& folder, const std::string& select = "");
