// A notice: the message in a box until any key is typed, then the screen as
// it was.
#include "dialogs/dialogs.h"
#include "display/display_mode.h"

void notify(const char* message) {
    save_screen();
    message_box(message);
    read_dismiss_key();
    restore_screen();
}
