// The commands that work on more than one map cell at once: flood fill (F),
// filled and outlined rectangles (R, E), and mark, copy and paste (M, C, V),
// with the mark they share and the clipboard that outlives level switches
// and reverts.
#pragma once

#include "input/key_codes.h"
#include "session/edit_session.h"

// Whether a corner is marked (the mark is the session's state, its drawing
// the map screen's, in mapview/marked_area.h).
bool mark_is_set(EditSession& s);
// Whether the command of this key leaves the mark in place: the cursor
// moves, a click on the map, the block keys themselves and ESC. Every other
// command clears the mark before it runs.
bool keeps_mark(EditSession& s, KeyCode key);
// Drops the mark and draws its rectangle plain again (the cursor stays
// highlighted). Does nothing when no mark is set.
void clear_mark(EditSession& s);
// ESC: drops the mark and returns true, or returns false when there was
// none, so that ESC goes on to quit.
bool cancel_mark(EditSession& s);

void command_flood_fill(EditSession& s);
void command_filled_rectangle(EditSession& s);
void command_outlined_rectangle(EditSession& s);
void command_mark(EditSession& s);
void command_copy(EditSession& s);
void command_paste(EditSession& s);

// Forgets the mark and empties the clipboard, as at the start of a run.
void reset_block_commands(EditSession& s);
