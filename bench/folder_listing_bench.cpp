// Speed of the snapshot chooser's folder listing on large folders: 1,000,
// 10,000 and 100,000 snapshot files (the list keeps the first 1,000 by
// name), and the same number of foreign files that it leaves out.
//
// Run from a Release build: build-rel/folder_listing_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "chooser/folder_listing.h"
#include "support/editor_run.h"

namespace {

std::string make_folder(int files, const char* extension) {
    const std::string dir = make_temp_dir();
    for (int i = files - 1; i >= 0; --i) {
        char name[64];
        std::snprintf(name, sizeof name, "/n%07d%s", i, extension);
        const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd >= 0) ::close(fd);
    }
    return dir;
}

void list(benchmark::State& state, const char* extension) {
    const std::string dir = make_folder(static_cast<int>(state.range(0)), extension);
    for (auto _ : state) {
        const FolderListing listing = list_folder(dir);
        benchmark::DoNotOptimize(listing.entries.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(dir);
}

void BM_list_snapshots(benchmark::State& state) {
    list(state, ".sna");
}
void BM_list_foreign_files(benchmark::State& state) {
    list(state, ".txt");
}

BENCHMARK(BM_list_snapshots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_list_foreign_files)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
