// Undo and redo bring back the image a step before or after, then draw the
// screen as a fresh start would from that image, keeping the level and the
// cell type inside what the image holds, as a revert does. The level and the
// cursor follow the step: to the level it changed, and to the cell it wrote
// last when it changed nothing but that level's map.
#include "shell/undo_commands.h"

#include <cstdint>

#include "image/edit_history.h"
#include "image/game_memory.h"
#include "mapview/map_screen.h"
#include "session/engine_facts.h"
#include "shell/crash_recovery.h"

namespace {

bool run_within(const AddressRun& run, uint16_t first, uint16_t count) {
    return run.first >= first && run.first + run.length <= first + count;
}

// The level whose map and record hold every byte the replayed step changed,
// or -1 when the step changed anything else.
int level_of_replayed_step(const SnapshotImage& image, const std::vector<AddressRun>& runs) {
    if (runs.empty()) return -1;
    for (int l = 0; l < max_level_count(image); ++l) {
        const uint16_t map = level_map_address(image, l);
        const uint16_t record = static_cast<uint16_t>(LEVEL_RECORDS + LEVEL_RECORD_SIZE * l);
        bool all = true;
        for (const AddressRun& run : runs)
            all = all &&
                  (run_within(run, map, MAP_SIZE) || run_within(run, record, LEVEL_RECORD_SIZE));
        if (all) return l;
    }
    return -1;
}

void show_replayed_step(EditSession& s) {
    EditorState& state = s.state;
    const EditHistory& history = s.image.history();
    state.changed = history.matches_saved() ? 0 : 1;
    const std::vector<AddressRun> runs = history.replayed_runs();
    const int step_level = level_of_replayed_step(s.image, runs);
    if (step_level >= 0) state.level = static_cast<int16_t>(step_level);
    clamp_to_image(state, s.image);

    const uint16_t map = level_map_address(s.image, state.level);
    const uint16_t focus = history.replayed_focus();
    bool map_only = step_level >= 0;
    for (const AddressRun& run : runs) map_only = map_only && run_within(run, map, MAP_SIZE);
    if (map_only && focus >= map && focus - map < MAP_SIZE) {
        const int offset = focus - map;
        state.cursor_row = static_cast<int16_t>(offset / MAP_COLUMNS);
        state.cursor_col = static_cast<int16_t>(offset % MAP_COLUMNS);
    }
    draw_background(s);
    draw_map(s);
    draw_cell_panel(s);
    show_cursor(s);
}

}  // namespace

void start_edit_steps(EditSession& s) {
    s.image.history().clear();
    s.image.history().note_saved();
    s.input.pointer_released = 1;
}

// `changed_before` is whether `changed` was set when the command began. A
// command that clears it, or that changes the image and leaves it clear,
// has saved or reloaded the file, whose image is then the saved one.
void begin_edit_command(EditSession& s, KeyCode key) {
    s.undo.changed_before = s.state.changed;
    s.undo.replayed_in_command = false;
    // A held button reports again and again; only a press after a release
    // begins a new stroke.
    if (key != KEY_MOUSE || s.input.pointer_released) s.image.history().close_step();
    if (key == KEY_MOUSE) s.input.pointer_released = 0;
}

void end_edit_command(EditSession& s, KeyCode key) {
    EditHistory& history = s.image.history();
    const int16_t changed = s.state.changed;
    const int16_t changed_before = s.undo.changed_before;
    // A stroke's step stays open while the button is held.
    const bool recorded = key == KEY_MOUSE || history.close_step();
    if (!changed && (changed_before || recorded)) history.note_saved();
    // Whatever the command meant to do, the flag says whether the image now
    // differs from the file as last loaded or saved: a command that changed
    // no byte (L on the 16K engine, a cell painted with its own type) or
    // that put back what an earlier one changed leaves nothing to lose.
    s.state.changed = history.matches_saved() ? 0 : 1;
    if (recorded || s.undo.replayed_in_command || s.state.changed != changed_before)
        prepare_crash_recovery(s);
}

void command_undo(EditSession& s) {
    if (!s.image.history().undo()) return;
    s.undo.replayed_in_command = true;
    show_replayed_step(s);
}

void command_redo(EditSession& s) {
    if (!s.image.history().redo()) return;
    s.undo.replayed_in_command = true;
    show_replayed_step(s);
}
