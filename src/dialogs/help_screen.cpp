// The key summary, shown over the map screen until any key is typed.
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"

// Lines 4 to 20 are padded to 34 characters, so that centring each line by
// its own length puts all of them in the same column.
const char HELP_TEXT[] =
    "Mighty Morris Editor 0.3\n"
    "Keys\n"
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

void show_help() {
    save_screen();
    message_box(HELP_TEXT);
    read_console_char();
    restore_screen();
}
