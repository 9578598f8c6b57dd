// The level overview, a screen of its own opened from the map screen: every
// level at a glance, chosen with the cursor keys or the mouse and opened
// with Enter or a second click, and the level operations (swap, move, copy
// over, clear, make the last level played), each one undo step and redrawn
// at once, asking first before a level that differs from an empty one is
// overwritten.
#pragma once
#include <string>

#include "session/edit_session.h"

// Runs the overview with the map screen's level as the current one. Returns
// the level to open on the map screen, or -1 when the user went back with
// ESC. Sets the session's `changed` as the image now differs from the file
// or not; the screen is left to the caller to rebuild.
int run_overview(EditSession& s);

struct OverviewView;
// Marks the levels the check has findings for, and counts the game's own.
void refresh_overview_findings(const SnapshotImage& image, OverviewView& view);

// The overview's key summary (F1 there).
extern const char OVERVIEW_HELP_TEXT[];

// The check's findings for `level` (and for the game as a whole), as the
// notice that F shows: lines of at most 38 characters, at most 23 lines.
std::string findings_notice(const SnapshotImage& image, int level);
