// The command rows that open a sub-mode: the engine upgrade (U), the
// teleport displacement mode (D), the tile editor (Ctrl+T) and the title
// screen editor (*) and the level overview (G), each with its redraws and
// its effect on `changed`.
#pragma once

void command_upgrade_engine();
void command_edit_displacement();
void command_edit_tile();
void command_edit_title();
// Opens the chosen level, or keeps the current one after ESC.
void command_overview();
