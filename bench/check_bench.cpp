// Speed of --check's work on a 48K game of 42 played levels, each with
// walls, teleports, a displacement and its sprites (the load and the
// printing are the command line's, not measured here). Target: 5 ms.
//
// Run from a Release build: build-rel/check_bench
#include <benchmark/benchmark.h>

#include <memory>

#include "exchange/level_check.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"

namespace {

void BM_CheckWholeGame(benchmark::State& state) {
    SnapshotBuilder game = varied_48k_game();
    for (int level = 0; level < 42; ++level)
        game.displacement(level, static_cast<int16_t>(level * 33 + 7));
    const auto image = std::make_unique<SnapshotImage>();
    game.poke_into_image(*image);
    size_t findings = 0;
    for (auto _ : state) {
        const auto found = check_game(*image);
        findings = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckWholeGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
