// Loading and saving the demo game in each container, 48K and 128K, and as
// a tape: a .tap of a loader and two CODE blocks (0x6000-0x7FFF,
// 0x8000-0xFDFF), and the .tzx of it with text, archive info, a group and
// pauses. Saves follow an edit in each 16K page, so every bank of the view
// (every data block of a tape, with its checksum) is coded anew; "encode" is
// the coding alone, "save" adds the atomic replace of the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "fixtures/converted_snapshots.h"
#include "fixtures/game_tapes.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

// The demo game as a 128K .sna: bank 0 paged at 0xC000, the other banks
// filled with a pattern that codes to something.
std::vector<uint8_t> demo_128k() {
    std::vector<uint8_t> file = demo_snapshot().bytes();
    file.insert(file.end(), {0x00, 0x80, 0x10, 0x00});
    for (int bank = 0; bank < 5; ++bank)
        for (uint32_t i = 0; i < 16384; ++i)
            file.push_back(static_cast<uint8_t>((i % 64 < 40) ? 0 : i * (bank + 3)));
    return file;
}

struct Sample {
    const char* label;
    const char* name;
    std::vector<uint8_t> bytes;
};

const std::vector<Sample>& samples() {
    static const std::vector<Sample> all = [] {
        const auto k48 = demo_snapshot().bytes();
        const auto k128 = demo_128k();
        const auto tap =
            game_tap(k48, {{"engine", 0x6000, 0x2000}, {"levels", 0x8000, 0x7E00}});
        return std::vector<Sample>{
            {"sna 48K", "game.sna", k48},
            {"sna 128K", "game.sna", k128},
            {"z80 v1 48K", "game.z80", z80_from_sna(k48, 1, true)},
            {"z80 v2 48K", "game.z80", z80_from_sna(k48, 2, true)},
            {"z80 v2 128K", "game.z80", z80_from_sna(k128, 2, true)},
            {"szx 48K", "game.szx", szx_from_sna(k48, true)},
            {"szx 128K", "game.szx", szx_from_sna(k128, true)},
            {"tap 48K", "game.tap", tap},
            {"tzx 48K", "game.tzx", tzx_with_extras(tap)},
        };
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

void BM_load(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    for (auto _ : state)
        if (!scratch.image->load()) state.SkipWithError("load failed");
    state.SetLabel(sample.label);
}

// 0x7000 rather than lower in the first page: a tape loads only from 0x6000.
void edit_every_page(SnapshotImage& image) {
    for (const uint16_t a : {0x7000, 0x9000, 0xD000})
        image.poke_byte(static_cast<uint16_t>(a), static_cast<uint8_t>(~image.peek_byte(a)));
}

void BM_encode(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!scratch.image->load()) state.SkipWithError("load failed");
    edit_every_page(*scratch.image);
    for (auto _ : state) benchmark::DoNotOptimize(scratch.image->encode());
    state.SetLabel(sample.label);
}

void BM_save(benchmark::State& state) {
    const Sample& sample = samples()[static_cast<size_t>(state.range(0))];
    Scratch scratch(sample);
    if (!scratch.image->load()) state.SkipWithError("load failed");
    edit_every_page(*scratch.image);
    for (auto _ : state)
        if (!scratch.image->save()) state.SkipWithError("save failed");
    state.SetLabel(sample.label);
}

BENCHMARK(BM_load)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_encode)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_save)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
