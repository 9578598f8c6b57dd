// Loading and saving the demo game as a tape: a .tap of a loader and two
// CODE blocks (0x6000-0x7FFF, 0x8000-0xFDFF), and the .tzx of it with text,
// archive info, a group and pauses. Saves follow an edit in each 16K page,
// so both data blocks are written anew with their checksums. Both stay well
// under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

struct Sample {
    const char* label;
    const char* name;
    std::vector<uint8_t> bytes;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        const std::vector<uint8_t> tap = game_tap(
            demo_snapshot().bytes(), {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}});
        return std::vector<Sample>{{"tap 48K", "game.tap", tap},
                                   {"tzx 48K", "game.tzx", tzx_with_extras(tap)}};
    }();
    return all;
}

// The sample written to a folder of its own, and an image on it.
struct Scratch {
    explicit Scratch(const Sample& sample) : dir(make_temp_dir()), path(dir + "/" + sample.name) {
        write_file(path, sample.bytes);
        image->set_path(path);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }

    std::string dir, path;
    const std::unique_ptr<SnapshotImage> image = std::make_unique<SnapshotImage>();
};

void edit_every_page(SnapshotImage& image) {
    for (const uint16_t a : {0x7000, 0x9000, 0xD000})
        image.poke_byte(a, static_cast<uint8_t>(~image.peek_byte(a)));
}

void BM_tape_load(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    for (auto _ : state)
        if (!scratch.image->load()) state.SkipWithError("load failed");
    state.SetLabel(sample.label);
}

void BM_tape_encode(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!scratch.image->load()) state.SkipWithError("load failed");
    edit_every_page(*scratch.image);
    for (auto _ : state) benchmark::DoNotOptimize(scratch.image->encode());
    state.SetLabel(sample.label);
}

void BM_tape_save(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!scratch.image->load()) state.SkipWithError("load failed");
    edit_every_page(*scratch.image);
    for (auto _ : state)
        if (!scratch.image->save()) state.SkipWithError("save failed");
    state.SetLabel(sample.label);
}

BENCHMARK(BM_tape_load)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tape_encode)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tape_save)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
