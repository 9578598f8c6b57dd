// What the image's engine offers the editor, named once: the cell types and
// levels, and keeping the editor's level and cell type inside them after
// the image changed underneath (a revert, an undo, an upgrade).
#pragma once
#include "image/game_memory.h"
#include "session/editor_state.h"

// Offered cell types follow the engine kind; the level stays below the
// levels the image holds and the cell type below the offered count.
void clamp_to_image(EditorState& state, const SnapshotImage& image);
