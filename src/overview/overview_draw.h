// Drawing the overview: every level the editor offers as a thumbnail with
// its number, the three sprites' start cells marked, the levels past the
// last one the game plays dimmed and set off by a bar, the level under the
// overview's cursor framed, the level open on the map screen marked with a
// triangle and the levels the check has findings for with "!". VGA and CGA
// show each map cell as one pixel in the colour the map screen gives its
// cell type; the monochrome screen shows pages of shade characters.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "image/game_memory.h"
#include "session/edit_session.h"

// An operation that waits for its second level.
enum class PendingOperation { NONE, SWAP, MOVE, COPY };

struct OverviewView {
    int chosen = 0;   // the level under the overview's cursor
    int current = 0;  // the level open on the map screen
    PendingOperation pending = PendingOperation::NONE;
    int source = 0;                          // the first level of the pending operation
    std::array<bool, LEVELS_48K> flagged{};  // levels the check has findings for
    int game_findings = 0;                   // findings about the game as a whole
};

// How many levels the game plays, as the overview sets them apart: a level
// count of 0 plays level 0, one beyond the engine's levels plays them all.
int played_levels(const SnapshotImage& image);

// The whole screen, and the status line alone.
void draw_overview(EditSession& s, const OverviewView& view);
void draw_overview_status(EditSession& s, const OverviewView& view);
// The status line's text (40 characters in VGA and CGA, 80 in MDA).
std::string overview_status_text(const SnapshotImage& image, const OverviewView& view, int width);

// The colour (VGA) or pixel value (CGA) the thumbnail gives a cell of
// `cell_type` at thumbnail pixel (x, y): its paper where the map screen
// gives the type a paper of its own (the teleport's), else its ink when its
// tile has any ink, else its paper.
uint8_t thumbnail_colour_vga(const SnapshotImage& image, int cell_type);
uint8_t thumbnail_value_cga(const SnapshotImage& image, int cell_type, int x, int y);
// The shade character for a block of text-mode cells of which `filled` of
// `cells` are not empty.
uint8_t thumbnail_shade(int filled, int cells);
