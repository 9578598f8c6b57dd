// The three-way merge of a level pack: three 128K .szx files of a 48K-engine
// game (all 42 levels), ours and theirs each with edits on every level (a
// cell painted, a sprite moved, a displacement changed) and none of them in
// conflict. "in memory" decodes the three files, merges them and codes the
// result; "command" is the whole --merge job on files, with the reads and
// the atomic write over OURS, whose flush to disk makes its wall time
// follow the disk's (its CPU time does not).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "exchange/memory_copy.h"
#include "exchange/merge_command.h"
#include "exchange/three_way_merge.h"
#include "fixtures/converted_snapshots.h"
#include "fixtures/snapshot_builder.h"
#include "image/snapshot_formats.h"
#include "support/editor_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 48K-engine game with something in every map, as a 128K .szx: bank 0
// paged at 0xC000, the other banks filled with a pattern.
Bytes base_szx() {
    SnapshotBuilder game(FixtureEngine::K48);
    for (int level = 0; level < 42; ++level)
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < 32; ++column)
                game.cell(level, row, column,
                          static_cast<uint8_t>((row + column == level % 32) ? 1 : 0));
    Bytes sna = game.bytes();
    sna.insert(sna.end(), {0x00, 0x80, 0x10, 0x00});
    for (int bank = 0; bank < 5; ++bank)
        for (uint32_t i = 0; i < BANK_SIZE; ++i)
            sna.push_back(
                static_cast<uint8_t>((i % 64 < 40) ? 0 : i * static_cast<uint32_t>(bank + 3)));
    return szx_from_sna(sna, true);
}

DecodedSnapshot decoded(Bytes bytes) {
    DecodedSnapshot snapshot;
    std::string why;
    decode_snapshot_file(SnapshotFormat::SZX, std::move(bytes), snapshot, why);
    return snapshot;
}

// The file after edits on every level, saved as the editor saves it.
Bytes edited(const Bytes& file, int side) {
    const DecodedSnapshot snapshot = decoded(file);
    MemoryCopy memory = copy_view_memory(snapshot);
    for (int level = 0; level < 42; ++level) {
        const auto map = static_cast<uint16_t>(0x8000 + 768 * level);
        memory.set(static_cast<uint16_t>(map + 32 * (2 + side) + level % 32), 0x05);
        const auto record = static_cast<uint16_t>(0x6FD7 + 8 * level + (side ? 6 : 0));
        memory.set(record, static_cast<uint8_t>(0x40 + level));
    }
    return encode_snapshot_file(snapshot, banks_with_view(snapshot, memory));
}

struct Pack {
    Bytes base = base_szx();
    Bytes ours = edited(base, 0);
    Bytes theirs = edited(base, 1);
};

const Pack& pack() {
    static const Pack files;
    return files;
}

void BM_merge_in_memory(benchmark::State& state) {
    const Pack& files = pack();
    for (auto _ : state) {
        const MergeResult result =
            merge_snapshots(decoded(files.base), decoded(files.ours), decoded(files.theirs));
        if (result.status != MergeStatus::CLEAN) state.SkipWithError("the merge did not go clean");
        benchmark::DoNotOptimize(result.file.data());
    }
}

void BM_merge_command(benchmark::State& state) {
    const Pack& files = pack();
    const std::string dir = make_temp_dir();
    write_file(dir + "/base.szx", files.base);
    write_file(dir + "/theirs.szx", files.theirs);
    const std::string base = dir + "/base.szx", ours = dir + "/ours.szx",
                      theirs = dir + "/theirs.szx";
    std::vector<char*> argv = {const_cast<char*>("mmedit"), const_cast<char*>("--merge"),
                               const_cast<char*>(base.c_str()), const_cast<char*>(ours.c_str()),
                               const_cast<char*>(theirs.c_str())};
    CommandLine line;
    std::string error;
    if (!scan_command_line(static_cast<int>(argv.size()), argv.data(), line, error))
        state.SkipWithError(error.c_str());
    for (auto _ : state) {
        state.PauseTiming();
        write_file(ours, files.ours);
        state.ResumeTiming();
        if (run_merge_command(line) != 0) state.SkipWithError("the merge did not go clean");
    }
    std::filesystem::remove_all(dir);
}

BENCHMARK(BM_merge_in_memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_merge_command)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
