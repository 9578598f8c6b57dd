// The key summary, shown over the map screen a page at a time. A key on any
// page but the last turns to the next one (ESC closes at once); a key on the
// last page closes the summary.
#include "dialogs/dialogs.h"
#include "display/display_mode.h"

// The key lines are padded to 34 characters, so that centring each line by
// its own length puts all of them in the same column.
const char HELP_TEXT[] =
    "Mighty Morris Editor 0.3\n"
    "Keys (1/2), any key: more\n"
    "\n"
    "Cursor keys move, SPACE draws cell\n"
    "T/Y: Next/previous cell type      \n"
    "0-9: Select that cell type        \n"
    "-/+: Previous/next level          \n"
    "H: Position Morris                \n"
    "B: Position Bell                  \n"
    "K: Position Keeper                \n"
    "D: Set displacement for teleports \n"
    "U: Upgrade 16k game engine to 48k \n"
    "L: Make this the last level       \n"
    "Ctrl+T: Edit current tile         \n"
    "*: Edit title screen              \n"
    "Ctrl+U/Ctrl+R: Undo/redo          \n"
    "F1 = Help                         \n"
    "F2 = Save changes                 \n"
    "F4 = Revert to last saved file    \n"
    "ESC= Quit                         ";

const char HELP_TEXT_MORE[] =
    "Mighty Morris Editor 0.3\n"
    "Keys (2/2)\n"
    "\n"
    "F: Flood fill with the cell type  \n"
    "R: Filled rectangle (R, move, R)  \n"
    "E: Outlined rectangle (E, move, E)\n"
    "M: Mark a corner of a block       \n"
    "C: Copy the marked block          \n"
    "V: Paste the block at the cursor  \n"
    "ESC with a mark set: cancel it    \n"
    "F5: Play-test in an emulator      \n"
    "G: Overview of all the levels     ";

namespace {

constexpr uint8_t ESC_CHAR = 27;

const char* const HELP_PAGES[] = {HELP_TEXT, HELP_TEXT_MORE};
constexpr int HELP_PAGE_COUNT = static_cast<int>(sizeof HELP_PAGES / sizeof HELP_PAGES[0]);

}  // namespace

void show_help() {
    save_screen();
    for (int page = 0; page < HELP_PAGE_COUNT; ++page) {
        // Each page is drawn over the map screen, not over the page before,
        // which may be larger.
        if (page > 0) restore_screen();
        message_box(HELP_PAGES[page]);
        const uint8_t c = read_dismiss_key();
        if (c == ESC_CHAR) break;
    }
    restore_screen();
}
