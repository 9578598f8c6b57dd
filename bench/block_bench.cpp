// Cost of the block commands as the user sees them, in each display mode: a
// flood fill over the whole map and a paste of a whole-map block, each with
// the redraw that follows (the whole map and the cursor), beside draw_map on
// its own and the map operations without any drawing.
//
// Run from a Release build: build-rel/block_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/game_memory.h"
#include "image/map_blocks.h"
#include "mapview/map_screen.h"
#include "shell/block_commands.h"
#include "support/test_editor.h"

namespace {

const char* mode_name(uint8_t mode) {
    return mode == MODE_VGA ? "vga" : mode == MODE_CGA ? "cga" : "mda";
}

// The demo image with level 0 cleared to one type, so that every fill
// reaches the whole map; a whole-map block on the clipboard.
void prepare(EditSession& s, uint8_t mode) {
    demo_snapshot().poke_into_image(s.image);
    s.state.display_mode = mode;
    reset_block_commands(s);
    s.state.level = 0;
    s.state.cell_type = 0;
    s.state.cell_type_count = 10;
    s.state.changed = 0;
    fill_cell_area(s.image, s.state.level, area_between(0, 0, MAP_COLUMNS - 1, MAP_ROWS - 1), 0);
    for (int r = 0; r < MAP_ROWS; r += 3)
        write_cell(s.image, s.state.level, 5, r, 1);  // something to copy
    s.state.cursor_row = 0;
    s.state.cursor_col = 0;
    command_mark(s);
    s.state.cursor_row = MAP_ROWS - 1;
    s.state.cursor_col = MAP_COLUMNS - 1;
    command_copy(s);
    s.state.cursor_row = 12;
    s.state.cursor_col = 10;
}

// Every fill turns the whole map from one type to the other.
void next_fill_type(EditSession& s) {
    s.state.cell_type = s.state.cell_type == 2 ? static_cast<int16_t>(3) : static_cast<int16_t>(2);
}

void whole_map_fill_with_redraw(benchmark::State& state, uint8_t mode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, mode);
    fill_cell_area(s.image, s.state.level, area_between(0, 0, MAP_COLUMNS - 1, MAP_ROWS - 1), 3);
    for (auto _ : state) {
        next_fill_type(s);
        command_flood_fill(s);
        benchmark::ClobberMemory();
    }
}

void whole_map_paste_with_redraw(benchmark::State& state, uint8_t mode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, mode);
    s.state.cursor_row = 0;
    s.state.cursor_col = 0;
    for (auto _ : state) {
        command_paste(s);
        benchmark::ClobberMemory();
    }
}

void draw_map_alone(benchmark::State& state, uint8_t mode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, mode);
    for (auto _ : state) {
        draw_map(s);
        benchmark::ClobberMemory();
    }
}

void whole_map_fill_no_drawing(benchmark::State& state) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, MODE_VGA);
    fill_cell_area(s.image, s.state.level, area_between(0, 0, MAP_COLUMNS - 1, MAP_ROWS - 1), 3);
    for (auto _ : state) {
        next_fill_type(s);
        benchmark::DoNotOptimize(flood_fill_cells(s.image, s.state.level, s.state.cursor_col,
                                                  s.state.cursor_row, s.state.cell_type));
    }
}

void whole_map_paste_no_drawing(benchmark::State& state) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, MODE_VGA);
    CellBlock block;
    copy_cell_area(s.image, s.state.level, area_between(0, 0, MAP_COLUMNS - 1, MAP_ROWS - 1),
                   block);
    for (auto _ : state) {
        benchmark::DoNotOptimize(paste_cell_block(s.image, s.state.level, 0, 0, block));
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (uint8_t mode : {uint8_t(MODE_VGA), uint8_t(MODE_CGA), uint8_t(MODE_MDA)}) {
        const std::string name = mode_name(mode);
        benchmark::RegisterBenchmark(("fill_whole_map_and_redraw/" + name).c_str(),
                                     whole_map_fill_with_redraw, mode)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("paste_whole_map_and_redraw/" + name).c_str(),
                                     whole_map_paste_with_redraw, mode)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("draw_map/" + name).c_str(), draw_map_alone, mode)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("fill_whole_map_cells_only", whole_map_fill_no_drawing)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("paste_whole_map_cells_only", whole_map_paste_no_drawing)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
