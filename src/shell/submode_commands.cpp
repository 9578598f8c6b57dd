// The four commands that open a sub-mode, each followed by the redraws of
// whatever the sub-mode may have changed or drawn over.
#include "shell/submode_commands.h"

#include "dialogs/dialogs.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "mapview/map_screen.h"
#include "mapview/teleport_mode.h"
#include "overview/overview_screen.h"
#include "shell/editor_state.h"
#include "tileedit/tile_editor.h"
#include "titleedit/title_editor.h"

void command_upgrade_engine() {
    if (!is_16k_engine()) {
        notify("Already 48k");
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
    if (edit_tile() == 1) changed = 1;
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

void command_overview() {
    const int chosen = run_overview();
    if (chosen >= 0) level = static_cast<int16_t>(chosen);
    // An undo in the overview may have reached back past an engine upgrade.
    cell_type_count = is_16k_engine() ? 10 : 256;
    if (level >= max_level_count()) level = static_cast<int16_t>(max_level_count() - 1);
    if (cell_type >= cell_type_count) cell_type = static_cast<int16_t>(cell_type_count - 1);
    draw_background();
    draw_map();
    draw_cell_panel();
    show_cursor();
}
