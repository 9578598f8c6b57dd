// Speed of the level overview on a 48K game of 42 filled levels, in each
// display mode: the whole screen drawn, and one operation (a swap of two
// levels) with all that follows it in the overview: the edit step closed,
// the check run again for the finding marks, the screen redrawn. Targets:
// 2 ms for the draw, 1 ms for the operation with its redraw.
//
// Run from a Release build: build-rel/overview_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "fixtures/snapshot_builder.h"
#include "image/level_operations.h"
#include "overview/overview_draw.h"
#include "overview/overview_screen.h"
#include "support/test_editor.h"

namespace {

// The game in the session, in `mode`, and the overview's view of it with
// level 12 chosen.
OverviewView prepare(EditSession& s, uint8_t mode) {
    enter_mode_for_test(s, mode);
    SnapshotBuilder game = varied_48k_game();
    game.level_count(30);
    game.poke_into_image(s.image);
    s.image.history().clear();
    s.image.history().note_saved();
    OverviewView view;
    view.chosen = 12;
    refresh_overview_findings(s.image, view);
    return view;
}

const char* mode_name(uint8_t mode) {
    return mode == MODE_VGA ? "vga" : mode == MODE_CGA ? "cga" : "mda";
}

void BM_DrawOverview(benchmark::State& state, uint8_t mode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    OverviewView view = prepare(s, mode);
    for (auto _ : state) draw_overview(s, view);
}

void BM_SwapAndRedraw(benchmark::State& state, uint8_t mode) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    OverviewView view = prepare(s, mode);
    for (auto _ : state) {
        s.image.history().close_step();
        swap_levels(s.image, 3, 12);
        refresh_overview_findings(s.image, view);
        draw_overview(s, view);
    }
    // The history kept one step per swap: its memory is part of the cost.
    state.counters["history_steps"] = static_cast<double>(s.image.history().steps());
}

const bool registered = [] {
    for (uint8_t mode : {MODE_VGA, MODE_CGA, MODE_MDA}) {
        const std::string name = mode_name(mode);
        benchmark::RegisterBenchmark(("draw_overview/" + name).c_str(), BM_DrawOverview, mode)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("swap_and_redraw/" + name).c_str(), BM_SwapAndRedraw, mode)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
