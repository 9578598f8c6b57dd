// A notice: the message in a box until any key is typed, then the screen as
// it was.
#include "dialogs/dialogs.h"
#include "display/display_mode.h"

void notify(EditSession& s, const char* message) {
    save_screen(s);
    message_box(s, message);
    read_dismiss_key(s);
    restore_screen(s);
}
