// The key that closes a notice or a page of the help: one key as the user
// typed it. A function or cursor key arrives as a zero and then its scan
// code; both are taken, so the scan code cannot go on to the map screen as
// a letter command (Up is 0x48, 'H', which would move Morris).
#include "dialogs/dialogs.h"
#include "input/keyboard.h"

uint8_t read_dismiss_key(EditSession& s) {
    const uint8_t c = read_console_char(s);
    if (c == 0 && console_char_ready(s)) read_console_char(s);
    return c;
}
