// The history's costs: recording one step (a one-cell paint, a stroke of 32
// cells, the engine upgrade), one undo and redo of a paint at the image and
// through the map screen with its redraw, the history's bytes per step, and
// the crash file prepared after a changing command.
#include <benchmark/benchmark.h>

#include <memory>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/edit_history.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "mapview/map_screen.h"
#include "shell/command_loop.h"
#include "shell/crash_recovery.h"
#include "shell/undo_commands.h"
#include "support/test_editor.h"

namespace {

void report_bytes_per_step(benchmark::State& state, const EditHistory& history) {
    if (history.steps() == 0) return;
    state.counters["history_bytes_per_step"] =
        static_cast<double>(history.bytes()) / static_cast<double>(history.steps());
}

void BM_record_paint(benchmark::State& state) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    demo_snapshot().poke_into_image(*image);
    history.clear();
    int k = 0;
    for (auto _ : state) {
        write_cell(*image, 0, k % MAP_COLUMNS, (k / MAP_COLUMNS) % MAP_ROWS, k % 9 + 1);
        benchmark::DoNotOptimize(history.close_step());
        ++k;
    }
    report_bytes_per_step(state, history);
}
BENCHMARK(BM_record_paint);

void BM_record_stroke_32_cells(benchmark::State& state) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    demo_snapshot().poke_into_image(*image);
    history.clear();
    int k = 0;
    for (auto _ : state) {
        // A stroke along a row and back, as a drag paints it.
        for (int i = 0; i < 32; ++i)
            write_cell(*image, 0, i < 16 ? i : 31 - i, k % MAP_ROWS, k % 9 + 1);
        benchmark::DoNotOptimize(history.close_step());
        ++k;
    }
    report_bytes_per_step(state, history);
}
BENCHMARK(BM_record_stroke_32_cells);

void BM_record_upgrade(benchmark::State& state) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    demo_snapshot().poke_into_image(*image);
    history.clear();
    for (auto _ : state) {
        upgrade_engine(*image);
        benchmark::DoNotOptimize(history.close_step());
        state.PauseTiming();
        report_bytes_per_step(state, history);
        history.undo();  // back to the 16K engine for the next round
        history.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_record_upgrade);

void BM_undo_redo_paint(benchmark::State& state) {
    const auto image = std::make_unique<SnapshotImage>();
    EditHistory& history = image->history();
    demo_snapshot().poke_into_image(*image);
    history.clear();
    write_cell(*image, 0, 5, 5, 3);
    history.close_step();
    for (auto _ : state) {
        history.undo();
        history.redo();
    }
    state.SetLabel("one undo and one redo");
}
BENCHMARK(BM_undo_redo_paint);

// Through the map screen: the undo or redo and the redraw a fresh start
// would make, in each display mode.
void BM_undo_redo_paint_with_redraw(benchmark::State& state) {
    const auto mode = static_cast<uint8_t>(state.range(0));
    const auto editor = make_test_editor();
    EditSession& s = editor->session;
    demo_snapshot().poke_into_image(s.image);
    enter_mode_for_test(s, mode);
    start_edit_steps(s);
    write_cell(s.image, 0, 5, 5, 3);
    s.image.history().close_step();
    for (auto _ : state) {
        command_undo(s);
        command_redo(s);
    }
    state.SetLabel(mode == MODE_VGA   ? "vga, undo + redo"
                   : mode == MODE_CGA ? "cga, undo + redo"
                                      : "mda, undo + redo");
}
BENCHMARK(BM_undo_redo_paint_with_redraw)->Arg(MODE_VGA)->Arg(MODE_CGA)->Arg(MODE_MDA);

// What a command that leaves unsaved changes costs on top: the whole file
// encoded in advance for the crash handler.
void BM_prepare_crash_recovery(benchmark::State& state) {
    const auto editor = make_test_editor();
    EditSession& s = editor->session;
    demo_snapshot().poke_into_image(s.image);
    s.state.changed = 1;
    for (auto _ : state) prepare_crash_recovery(s);
    s.state.changed = 0;
}
BENCHMARK(BM_prepare_crash_recovery);

// The redraw alone, as the undo makes it: the reference to subtract.
void BM_fresh_redraw(benchmark::State& state) {
    const auto mode = static_cast<uint8_t>(state.range(0));
    const auto editor = make_test_editor();
    EditSession& s = editor->session;
    demo_snapshot().poke_into_image(s.image);
    enter_mode_for_test(s, mode);
    for (auto _ : state) {
        draw_background(s);
        draw_map(s);
        draw_cell_panel(s);
        show_cursor(s);
    }
    state.SetLabel(mode == MODE_VGA ? "vga" : mode == MODE_CGA ? "cga" : "mda");
}
BENCHMARK(BM_fresh_redraw)->Arg(MODE_VGA)->Arg(MODE_CGA)->Arg(MODE_MDA);

}  // namespace

BENCHMARK_MAIN();
