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
    SnapshotBuilder game(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level) {
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column)
                game.cell(level, row, column,
                          static_cast<uint8_t>((row * 7 + column * 3 + level * 11) % 19));
        game.sprite_position(3, level, level % 23, (level * 5) % 31);
        game.sprite_position(1, level, (level + 3) % 23, 29);
        game.sprite_position(2, level, 12, (level * 3) % 31);
        game.displacement(level, static_cast<int16_t>(level * 33 + 7));
    }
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
