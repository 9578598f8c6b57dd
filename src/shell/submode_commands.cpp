// The four commands that open a sub-mode, each followed by the redraws of
// whatever the sub-mode may have changed or drawn over.
#include "shell/submode_commands.h"

#include "dialogs/dialogs.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "image/held_memory.h"
#include "mapview/map_screen.h"
#include "mapview/teleport_mode.h"
#include "tileedit/tile_editor.h"
#include "titleedit/title_editor.h"

namespace {

constexpr char TAPE_LACKS_UPGRADE[] =
    "The tape does not load the memory\n"
    "the 48k game needs. Play the tape,\n"
    "save a snapshot and upgrade that.";
constexpr char TAPE_LACKS_TILES[] =
    "That tile moves the tile pointer to\n"
    "memory the tape does not load.\n"
    "The tile is left as it was.";

}  // namespace

void command_upgrade_engine(EditSession& s) {
    if (!is_16k_engine(s.image)) {
        notify(s, "Already 48k");
        return;
    }
    if (!memory_not_held(s.image, engine_upgrade_reach()).empty()) {
        notify(s, TAPE_LACKS_UPGRADE);
        return;
    }
    if (!confirm(s, "Upgrade to 48k game")) return;
    s.state.changed = 1;
    upgrade_engine(s.image);
    draw_map(s);
    s.state.cell_type_count = static_cast<int16_t>(offered_cell_types(s.image));
    draw_cell_panel(s);
    show_cursor(s);
}

void command_edit_displacement(EditSession& s) {
    if (edit_displacement(s) != 0) s.state.changed = 1;
    draw_map(s);
    show_cursor(s);
}

void command_edit_tile(EditSession& s) {
    // Where the editor will write, and what is there now: a tile that holds
    // the tile pointer can move every tile when it changes.
    const uint16_t tile = uint16_t(tile_graphics_address(s.image) + 8 * s.state.cell_type);
    uint8_t entry[8];
    for (uint16_t i = 0; i < 8; ++i) entry[i] = s.image.peek_byte(uint16_t(tile + i));
    if (edit_tile(s) == 1) {
        if (game_memory_not_held(s.image).empty()) {
            s.state.changed = 1;
        } else {
            for (uint16_t i = 0; i < 8; ++i) s.image.poke_byte(uint16_t(tile + i), entry[i]);
            notify(s, TAPE_LACKS_TILES);
        }
    }
    draw_cell_panel(s);
    draw_map(s);
    show_cursor(s);
}

void command_edit_title(EditSession& s) {
    if (edit_title(s) == 1) s.state.changed = 1;
    draw_background(s);
    draw_map(s);
    draw_cell_panel(s);
    show_cursor(s);
}
