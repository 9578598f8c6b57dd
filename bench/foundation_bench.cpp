// The accessors every drawing and editing path goes through, and the screen
// copies every dialog makes, beside a plain memcpy of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "display/display_mode.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "pc/video_memory.h"
#include "support/test_editor.h"

namespace {

void BM_peek_byte_map(benchmark::State& state) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    demo_snapshot().poke_into_image(s.image);
    for (auto _ : state) {
        unsigned sum = 0;
        // The sum exists so that the reads have a result to hand to DoNotOptimize; without it the
        // compiler could drop the loop. The range ends at 0x75F6, which gives 768 single-byte
        // reads per iteration.
        for (uint16_t a = 0x72F7; a < 0x72F7 + 768; ++a) sum += s.image.peek_byte(a);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 768);
}
BENCHMARK(BM_peek_byte_map);

void BM_poke_word(benchmark::State& state) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    for (auto _ : state) {
        // Steps of 2 make 384 word writes cover 768 bytes, the last at 0x82FE, so the byte rate
        // compares with the peek benchmark's. Each address doubles as the value written there.
        for (uint16_t a = 0x8000; a < 0x8000 + 768; a += 2) s.image.poke_word(a, a);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 768);
}
BENCHMARK(BM_poke_word);

void BM_save_restore_screen(benchmark::State& state) {
    const auto mode = static_cast<uint8_t>(state.range(0));
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    // Done ahead of the timed loop, so the mode change does not count towards the copies.
    enter_mode_for_test(s, mode);
    for (auto _ : state) {
        save_screen(s);
        restore_screen(s);
        benchmark::ClobberMemory();
    }
    // The factor 2 counts the save and the restore as one full copy each.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * screen_save_size(s));
    state.SetLabel(mode == MODE_VGA ? "vga" : mode == MODE_CGA ? "cga" : "mda");
}
BENCHMARK(BM_save_restore_screen)->Arg(MODE_VGA)->Arg(MODE_CGA)->Arg(MODE_MDA);

void BM_memcpy_same_size(benchmark::State& state) {
    auto editor = make_test_editor();
    EditSession& s = editor->session;
    const size_t bytes = static_cast<size_t>(state.range(0));
    // Allocated once here, which keeps the allocation out of the timing.
    std::vector<uint8_t> copy(bytes);
    for (auto _ : state) {
        // All three sizes copy from VGA memory, even the CGA and MDA ones, so bytes must not
        // exceed that segment.
        std::memcpy(copy.data(), s.pc.vga_memory.data(), bytes);
        std::memcpy(s.pc.vga_memory.data(), copy.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                            static_cast<int64_t>(bytes));
}
BENCHMARK(BM_memcpy_same_size)->Arg(VGA_SAVE_BYTES)->Arg(CGA_SAVE_BYTES)->Arg(MDA_SAVE_BYTES);

}  // namespace

BENCHMARK_MAIN();
