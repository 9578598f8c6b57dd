// Loading and saving the demo game as a tape: a .tap of a loader and two
// CODE blocks (0x6000-0x7FFF, 0x8000-0xFDFF), and the .tzx of it with text,
// archive info, a group and pauses. Saves follow an edit in each 16K page,
// so both data blocks are written anew with their checksums. Both stay well
// under 1 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "support/editor_reset.h"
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

class Scratch {
public:
    explicit Scratch(const Sample& sample)
        : dir_(make_temp_dir()), path_(dir_ + "/" + sample.name) {
        write_file(path_, sample.bytes);
        reset_editor();
        snapshot_path = path_.c_str();
    }
    ~Scratch() {
        snapshot_path = DEFAULT_SNAPSHOT_PATH;
        std::filesystem::remove_all(dir_);
    }

private:
    std::string dir_, path_;
};

void edit_every_page() {
    for (const uint16_t a : {0x7000, 0x9000, 0xD000})
        poke_byte(a, static_cast<uint8_t>(~peek_byte(a)));
}

void BM_tape_load(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    for (auto _ : state)
        if (!load_snapshot()) state.SkipWithError("load failed");
    state.SetLabel(sample.label);
}

void BM_tape_encode(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!load_snapshot()) state.SkipWithError("load failed");
    edit_every_page();
    for (auto _ : state) benchmark::DoNotOptimize(encode_snapshot());
    state.SetLabel(sample.label);
}

void BM_tape_save(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!load_snapshot()) state.SkipWithError("load failed");
    edit_every_page();
    for (auto _ : state)
        if (!save_snapshot()) state.SkipWithError("save failed");
    state.SetLabel(sample.label);
}

BENCHMARK(BM_tape_load)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tape_encode)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_tape_save)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
