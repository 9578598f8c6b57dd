// Speed of the exchange jobs on a 48K game with every level filled: the
// pictures of all 42 levels (drawn, indexed and PNG-encoded in memory, and
// also written to files the way --export-png writes them, atomically), and
// the text form's export and import, and the title import of a PNG whose
// compressed data goes on far past the picture (refused without inflating
// it) beside that of the plain picture.
//
// Run from a Release build: build-rel/exchange_bench
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/display_mode.h"
#include "exchange/game_text.h"
#include "exchange/level_picture.h"
#include "exchange/png_file.h"
#include "fixtures/snapshot_builder.h"
#include "image/file_replace.h"
#include "image/snapshot_image.h"

namespace {

std::unique_ptr<SnapshotImage> load_full_game() {
    const SnapshotBuilder game = varied_48k_game();
    auto image = std::make_unique<SnapshotImage>();
    game.poke_into_image(*image);
    return image;
}

uint8_t mode_of(int64_t arg) {
    return arg == 0 ? MODE_VGA : arg == 1 ? MODE_CGA : MODE_MDA;
}

void BM_AllLevelPicturesInMemory(benchmark::State& state) {
    const auto image = load_full_game();
    PictureScreen screen(*image);
    if (!screen.start(mode_of(state.range(0)))) state.SkipWithError("no display mode");
    size_t bytes = 0;
    for (auto _ : state) {
        for (int level = 0; level < 42; ++level) {
            std::vector<uint8_t> png;
            std::string error;
            encode_png(screen.level_picture(level, 1, PictureAspect::SQUARE), png, error);
            bytes += png.size();
            benchmark::DoNotOptimize(png.data());
        }
    }
    state.counters["png_bytes_per_run"] =
        static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllLevelPicturesInMemory)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_AllLevelPicturesToFiles(benchmark::State& state) {
    const auto image = load_full_game();
    PictureScreen screen(*image);
    if (!screen.start(MODE_VGA)) state.SkipWithError("no display mode");
    char folder[] = "/tmp/mmedit-bench-XXXXXX";
    if (!::mkdtemp(folder)) state.SkipWithError("no temporary folder");
    for (auto _ : state) {
        for (int level = 0; level < 42; ++level) {
            std::vector<uint8_t> png;
            std::string error;
            encode_png(screen.level_picture(level, 1, PictureAspect::SQUARE), png, error);
            const std::string path =
                std::string(folder) + "/level-" + std::to_string(level) + ".png";
            replace_file_contents(path.c_str(), png.data(), png.size(), nullptr, 0);
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AllLevelPicturesToFiles)->Unit(benchmark::kMillisecond);

void BM_TextExport(benchmark::State& state) {
    const auto image = load_full_game();
    size_t size = 0;
    for (auto _ : state) {
        const std::string text = export_game_text(*image);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["text_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond);

void BM_TextImport(benchmark::State& state) {
    const auto image = load_full_game();
    const std::string text = export_game_text(*image);
    for (auto _ : state) {
        std::string error;
        if (!import_game_text(*image, text, "game.txt", error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond);

void put_be32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out,
             static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// A 64 x 20 grey title picture whose zlib stream holds `extra` zero bytes
// more than the picture.
std::vector<uint8_t> title_png(size_t extra) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < 20; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), 64, 0xFF);
    }
    raw.resize(raw.size() + extra, 0);
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> data(packed);
    compress2(data.data(), &packed, raw.data(), static_cast<uLong>(raw.size()), 9);
    data.resize(packed);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_be32(header, 64);
    put_be32(header, 20);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", data);
    put_chunk(file, "IEND", {});
    return file;
}

// Arg: MiB of compressed zeros after the picture (0: the plain picture).
void BM_TitlePngRead(benchmark::State& state) {
    const std::vector<uint8_t> file = title_png(static_cast<size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        GreyPicture picture;
        std::string error;
        benchmark::DoNotOptimize(decode_png_grey(file, 64, 20, picture, error));
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_TitlePngRead)->Arg(0)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
