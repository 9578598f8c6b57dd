// A notice: the message in a box until any key is typed, then the screen as
// it was.
#include "dialogs/dialogs.h"
#include "display/display_mode.h"
#include "input/keyboard.h"

void notify(const char* message) {
    save_screen();
    message_box(message);
    // One character closes it; the second byte of an extended key stays
    // pending for whoever reads next.
    read_console_char();
    restore_screen();
}
