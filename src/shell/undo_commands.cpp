// Undo and redo bring back the image a step before or after, then draw the
// screen as a fresh start would from that image, keeping the level and the
// cell type inside what the image holds, as a revert does. The level and the
// cursor follow the step: to the level it changed, and to the cell it wrote
// last when it changed nothing but that level's map.
#include "shell/undo_commands.h"

#include <cstdint>

#include "image/edit_history.h"
#include "image/game_memory.h"
#include "input/mouse.h"
#include "mapview/map_screen.h"
#include "shell/command_loop.h"
#include "shell/crash_recovery.h"
#include "shell/editor_state.h"

namespace {

constexpr int16_t CELL_TYPES_16K = 10;
constexpr int16_t CELL_TYPES_48K = 256;

// Whether `changed` was set when the command began. A command that clears
// it, or that changes the image and leaves it clear, has saved or reloaded
// the file, whose image is then the saved one.
int16_t changed_before = 0;
// Whether the command has undone or redone a step.
bool replayed_in_command = false;

bool run_within(const AddressRun& run, uint16_t first, uint16_t count) {
    return run.first >= first && run.first + run.length <= first + count;
}

// The level whose map and record hold every byte the replayed step changed,
// or -1 when the step changed anything else.
int level_of_replayed_step(const std::vector<AddressRun>& runs) {
    if (runs.empty()) return -1;
    for (int l = 0; l < max_level_count(); ++l) {
        const uint16_t map = level_map_address(l);
        const uint16_t record = static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * l);
        bool all = true;
        for (const AddressRun& run : runs)
            all = all &&
                  (run_within(run, map, MAP_SIZE) || run_within(run, record, LEVEL_RECORD_SIZE));
        if (all) return l;
    }
    return -1;
}

void show_replayed_step() {
    changed = image_matches_saved() ? 0 : 1;
    cell_type_count = is_16k_engine() ? CELL_TYPES_16K : CELL_TYPES_48K;
    const std::vector<AddressRun> runs = replayed_step_runs();
    const int step_level = level_of_replayed_step(runs);
    if (step_level >= 0) level = static_cast<int16_t>(step_level);
    const int16_t levels = static_cast<int16_t>(max_level_count());
    if (level >= levels) level = static_cast<int16_t>(levels - 1);
    if (cell_type >= cell_type_count) cell_type = static_cast<int16_t>(cell_type_count - 1);

    const uint16_t map = level_map_address(level);
    const uint16_t focus = replayed_step_focus();
    bool map_only = step_level >= 0;
    for (const AddressRun& run : runs) map_only = map_only && run_within(run, map, MAP_SIZE);
    if (map_only && focus >= map && focus - map < MAP_SIZE) {
        const int offset = focus - map;
        cursor_row = static_cast<int16_t>(offset / MAP_COLUMNS);
        cursor_col = static_cast<int16_t>(offset % MAP_COLUMNS);
    }
    draw_background();
    draw_map();
    draw_cell_panel();
    show_cursor();
}

}  // namespace

void start_edit_steps() {
    clear_edit_history();
    note_image_saved();
    pointer_released = 1;
}

void begin_edit_command(KeyCode key) {
    changed_before = changed;
    replayed_in_command = false;
    // A held button reports again and again; only a press after a release
    // begins a new stroke.
    if (key != KEY_MOUSE || pointer_released) close_edit_step();
    if (key == KEY_MOUSE) pointer_released = 0;
}

void end_edit_command(KeyCode key) {
    // A stroke's step stays open while the button is held.
    const bool recorded = key == KEY_MOUSE || close_edit_step();
    if (!changed && (changed_before || recorded)) note_image_saved();
    // Whatever the command meant to do, the flag says whether the image now
    // differs from the file as last loaded or saved: a command that changed
    // no byte (L on the 16K engine, a cell painted with its own type) or
    // that put back what an earlier one changed leaves nothing to lose.
    changed = image_matches_saved() ? 0 : 1;
    if (recorded || replayed_in_command || changed != changed_before) prepare_crash_recovery();
}

void command_undo() {
    if (!undo_edit_step()) return;
    replayed_in_command = true;
    show_replayed_step();
}

void command_redo() {
    if (!redo_edit_step()) return;
    replayed_in_command = true;
    show_replayed_step();
}
