// The four commands that open a sub-mode, each followed by the redraws of
// whatever the sub-mode may have changed or drawn over.
#include "shell/submode_commands.h"

#include "dialogs/dialogs.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "image/held_memory.h"
#include "image/snapshot_image.h"
#include "mapview/map_screen.h"
#include "mapview/teleport_mode.h"
#include "shell/editor_state.h"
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

void command_upgrade_engine() {
    if (!is_16k_engine()) {
        notify("Already 48k");
        return;
    }
    if (!memory_not_held(engine_upgrade_reach()).empty()) {
        notify(TAPE_LACKS_UPGRADE);
        return;
    }
    if (!confirm("Upgrade to 48k game")) return;
    changed = 1;
    upgrade_engine();
    draw_map();
    cell_type_count = is_16k_engine() ? 10 : 256;
    draw_cell_panel();
    show_cursor();
}

void command_edit_displacement() {
    if (edit_displacement() != 0) changed = 1;
    draw_map();
    show_cursor();
}

void command_edit_tile() {
    // Where the editor will write, and what is there now: a tile that holds
    // the tile pointer can move every tile when it changes.
    const uint16_t tile = uint16_t(tile_graphics_address() + 8 * cell_type);
    uint8_t entry[8];
    for (uint16_t i = 0; i < 8; ++i) entry[i] = peek_byte(uint16_t(tile + i));
    if (edit_tile() == 1) {
        if (game_memory_not_held().empty()) {
            changed = 1;
        } else {
            for (uint16_t i = 0; i < 8; ++i) poke_byte(uint16_t(tile + i), entry[i]);
            notify(TAPE_LACKS_TILES);
        }
    }
    draw_cell_panel();
    draw_map();
    show_cursor();
}

void command_edit_title() {
    if (edit_title() == 1) changed = 1;
    draw_background();
    draw_map();
    draw_cell_panel();
    show_cursor();
}
