// Waiting for the next key or mouse button. A waiting key always wins over a
// held button because the keyboard is asked first on every pass.
#include "input/command_key.h"

#include "input/idle.h"
#include "input/keyboard.h"
#include "input/mouse.h"

KeyCode read_command_key() {
    show_pointer();
    for (;;) {
        if (console_char_ready()) {
            hide_pointer();
            return translate_key();
        }
        read_pointer();
        if (last_click.buttons != 0) {
            hide_pointer();
            return KEY_MOUSE;
        }
        release_time_slice();
    }
}
