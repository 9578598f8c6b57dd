// The command rows that open a sub-mode: the engine upgrade (U), the
// teleport displacement mode (D), the tile editor (Ctrl+T) and the title
// screen editor (*) and the level overview (G), each with its redraws and
// its effect on `changed`.
#pragma once

#include "session/edit_session.h"

void command_upgrade_engine(EditSession& s);
void command_edit_displacement(EditSession& s);
void command_edit_tile(EditSession& s);
void command_edit_title(EditSession& s);
// Opens the chosen level, or keeps the current one after ESC.
void command_overview(EditSession& s);
