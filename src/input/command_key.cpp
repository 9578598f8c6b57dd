// Waiting for the next key or mouse button. A waiting key always wins over a
// held button because the keyboard is asked first on every pass.
#include "input/command_key.h"

#include "input/idle.h"
#include "input/keyboard.h"
#include "input/mouse.h"

KeyCode read_command_key(EditSession& s) {
    show_pointer(s);
    for (;;) {
        if (console_char_ready(s)) {
            hide_pointer(s);
            return translate_key(s);
        }
        read_pointer(s);
        if (s.input.last_click.buttons != 0) {
            hide_pointer(s);
            return KEY_MOUSE;
        }
        release_time_slice(s);
    }
}
