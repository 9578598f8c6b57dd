// The map editor proper: builds the map screen, then reads one command code
// at a time and carries it out on the game image through the command table
// (shell/map_commands.h), each command redrawing exactly the parts of the
// screen that it changed.
#include "shell/command_loop.h"

#include <cstdint>

#include "image/game_memory.h"
#include "input/command_key.h"
#include "input/cursor_keys.h"
#include "input/key_codes.h"
#include "mapview/map_screen.h"
#include "shell/block_commands.h"
#include "shell/map_commands.h"
#include "shell/undo_commands.h"

void run_command_loop(EditSession& s) {
    EditorState& state = s.state;
    state.changed = 0;
    state.cell_type_count = static_cast<int16_t>(offered_cell_types(s.image));
    state.cursor_col = 0;
    state.cursor_row = 0;
    start_edit_steps(s);

    draw_background(s);
    draw_map(s);
    draw_cell_panel(s);
    show_cursor(s);

    for (;;) {
        const KeyCode key = read_command_key(s);
        begin_edit_command(s, key);
        if (!keeps_mark(s, key)) clear_mark(s);
        const KeyCode code = cursor_key(key);
        const MapCommand* command = find_map_command(code);
        // A command that ends the editor leaves its step as it is.
        if (command != nullptr && command->run != nullptr && command->run(s, code)) return;
        end_edit_command(s, key);
    }
}
