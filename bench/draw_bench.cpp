// Drawing speed of the map screen in each display mode: the full map, the
// pair of refresh_cell calls of a cursor move, the background and the cell
// panel. Each benchmark reports the bytes of framebuffer it writes (distinct
// offsets, measured once before timing) as its bytes per second, and is
// followed by a memset of the same number of bytes for comparison.
//
// Run from a Release build: build-draw-rel/draw_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "mapview/map_screen.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

enum Operation { OP_DRAW_MAP, OP_CURSOR_MOVE, OP_BACKGROUND, OP_CELL_PANEL };

const char* operation_name(Operation op) {
    switch (op) {
    case OP_DRAW_MAP:
        return "draw_map";
    case OP_CURSOR_MOVE:
        return "cursor_move";
    case OP_BACKGROUND:
        return "draw_background";
    case OP_CELL_PANEL:
        return "draw_cell_panel";
    }
    return "?";
}

const char* mode_name(uint8_t mode) {
    return mode == MODE_VGA ? "vga" : mode == MODE_CGA ? "cga" : "mda";
}

SegmentMemory& segment_of(EditSession& s, uint8_t mode) {
    return mode == MODE_VGA   ? s.pc.vga_memory
           : mode == MODE_CGA ? s.pc.cga_memory
                              : s.pc.mda_memory;
}

// One cursor move, back and forth between two cells so that every call
// draws a real change.
int cursor_step = 0;

void run_operation(EditSession& s, Operation op) {
    switch (op) {
    case OP_DRAW_MAP:
        draw_map(s);
        break;
    case OP_CURSOR_MOVE: {
        const int from = 10 + (cursor_step & 1);
        const int to = 11 - (cursor_step & 1);
        ++cursor_step;
        s.state.cursor_col = static_cast<int16_t>(to);
        refresh_cell(s, from, 12, 0);
        refresh_cell(s, to, 12, 1);
        break;
    }
    case OP_BACKGROUND:
        draw_background(s);
        break;
    case OP_CELL_PANEL:
        draw_cell_panel(s);
        break;
    }
}

void prepare(EditSession& s, uint8_t mode) {
    demo_snapshot().poke_into_image(s.image);
    s.state.level = 0;
    s.state.cell_type = 5;
    s.state.cell_type_count = 10;
    s.state.cursor_row = 12;
    s.state.cursor_col = 10;
    s.state.changed = 0;
    s.state.display_mode = mode;
    s.pc.vga_memory.fill(0);
    s.pc.cga_memory.fill(0);
    s.pc.mda_memory.fill(0);
}

// Offsets the operation writes: those changed from either of two different
// starting fills (a written byte cannot equal both).
int64_t bytes_written(EditSession& s, uint8_t mode, Operation op) {
    SegmentMemory& segment = segment_of(s, mode);
    SegmentMemory first{};
    segment.fill(0x00);
    run_operation(s, op);
    first = segment;
    segment.fill(0xFF);
    run_operation(s, op);
    int64_t count = 0;
    for (uint32_t i = 0; i < SEGMENT_BYTES; ++i) {
        if (first[i] != 0x00 || segment[i] != 0xFF) ++count;
    }
    return count;
}

void draw_benchmark(benchmark::State& state, uint8_t mode, Operation op) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, mode);
    const int64_t bytes = bytes_written(s, mode, op);
    for (auto _ : state) {
        run_operation(s, op);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void memset_benchmark(benchmark::State& state, uint8_t mode, Operation op) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    prepare(s, mode);
    const int64_t bytes = bytes_written(s, mode, op);
    SegmentMemory& segment = segment_of(s, mode);
    uint8_t value = 0;
    for (auto _ : state) {
        std::memset(segment.data(), value++, static_cast<size_t>(bytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["bytes"] = static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    for (Operation op : {OP_DRAW_MAP, OP_CURSOR_MOVE, OP_BACKGROUND, OP_CELL_PANEL}) {
        for (uint8_t mode : {uint8_t(MODE_VGA), uint8_t(MODE_CGA), uint8_t(MODE_MDA)}) {
            const std::string suffix = std::string(operation_name(op)) + "/" + mode_name(mode);
            benchmark::RegisterBenchmark(suffix.c_str(), draw_benchmark, mode, op)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("memset_same_bytes/" + suffix).c_str(), memset_benchmark,
                                         mode, op)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
