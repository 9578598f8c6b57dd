/*
 * Recounts the offered cell types, then lowers the level and cell type to the last one available;
 * values already below the limits stay.
 */
#include "session/engine_facts.h"

void clamp_to_image(EditorState& state, const SnapshotImage& image) {
    state.cell_type_count = static_cast<int16_t>(offered_cell_types(image));
    const int16_t levels = static_cast<int16_t>(max_level_count(image));
    if (state.level >= levels) state.level = static_cast<int16_t>(levels - 1);
    if (state.cell_type >= state.cell_type_count)
        state.cell_type = static_cast<int16_t>(state.cell_type_count - 1);
}
