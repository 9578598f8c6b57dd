// The commands that open a sub-mode, each followed by the redraws of
// whatever the sub-mode may have changed or drawn over.
#include "shell/submode_commands.h"

#include "dialogs/dialogs.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "mapview/map_screen.h"
#include "mapview/teleport_mode.h"
#include "overview/overview_screen.h"
#include "session/engine_facts.h"
#include "tileedit/tile_editor.h"
#include "titleedit/title_editor.h"

void command_upgrade_engine(EditSession& s) {
    if (!is_16k_engine(s.image)) {
        notify(s, "Already 48k");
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
    if (edit_tile(s) == 1) s.state.changed = 1;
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

void command_overview(EditSession& s) {
    const int chosen = run_overview(s);
    if (chosen >= 0) s.state.level = static_cast<int16_t>(chosen);
    // An undo in the overview may have reached back past an engine upgrade.
    clamp_to_image(s.state, s.image);
    draw_background(s);
    draw_map(s);
    draw_cell_panel(s);
    show_cursor(s);
}
