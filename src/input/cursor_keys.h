// The keys that move a cursor, the same in every key loop (the map, the
// teleport displacement, the tile and the title editors): the arrows, and
// the letters beside them on a Spectrum's keyboard, Q up, A or Z down, O or
// I left, P right.
#pragma once
#include "input/key_codes.h"

// KEY_UP, KEY_DOWN, KEY_LEFT or KEY_RIGHT for a key that moves the cursor,
// any other key as it is.
KeyCode cursor_key(KeyCode key);
