// INI profiles: what saving and reading the 202 bookmark keys costs, each write being a
// whole atomic file replacement.
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kSlots = 202;

struct BenchFolder {
    std::string path;
    BenchFolder() {
        char pattern[] = "/tmp/hanamo-bench-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
        pf::setProfileFolder(path);
    }
    ~BenchFolder() {
        pf::setProfileFolder("");
        std::filesystem::remove_all(path);
    }
};

void saveBookmarks() {
    char key[32], value[32];
    for (int n = 1; n <= kSlots; ++n) {
        snprintf(key, sizeof key, "Siori%d", n);
        snprintf(value, sizeof value, "%d", n);
        pf::writeProfileString("Config", key, value, "HANAMO.INI");
    }
}

void BM_SaveAllBookmarks(benchmark::State& state) {
    BenchFolder folder;
    for (auto _ : state) saveBookmarks();
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_SaveAllBookmarks)->Unit(benchmark::kMillisecond);

void BM_ReadAllBookmarks(benchmark::State& state) {
    BenchFolder folder;
    saveBookmarks();
    char key[32];
    for (auto _ : state) {
        int sum = 0;
        for (int n = 1; n <= kSlots; ++n) {
            snprintf(key, sizeof key, "Siori%d", n);
            sum += pf::getProfileInt("Config", key, 0, "HANAMO.INI");
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_ReadAllBookmarks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
