// Undo and redo on the map screen, and where one step of the history ends:
// one command as the user thinks of it, a whole drag stroke (button down to
// button up) counting as one.
#pragma once

#include "input/key_codes.h"
#include "session/edit_session.h"

// A fresh start: no history, the image as loaded counts as saved.
void start_edit_steps(EditSession& s);
// Around each command of the command loop.
void begin_edit_command(EditSession& s, KeyCode key);
void end_edit_command(EditSession& s, KeyCode key);

void command_undo(EditSession& s);
void command_redo(EditSession& s);
