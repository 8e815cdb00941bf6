// INI profiles: what saving and reading the 202 bookmark keys costs, each write being a
// whole atomic file replacement.
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A profile of about 2.7 MB: the bookmarks among many sections of other keys, saved in an
// earlier session (its time an hour back).
std::string writeLargeProfile(const std::string& folder) {
    std::string text = "[Config]\n";
    for (int n = 1; n <= kSlots; ++n) text += "Siori" + std::to_string(n) + "=" + std::to_string(n) + "\n";
    for (int section = 0; text.size() < 2700000; ++section) {
        text += "[Other" + std::to_string(section) + "]\n";
        for (int key = 0; key < 50; ++key) text += "Key" + std::to_string(key) + "=some value of a few words\n";
    }
    std::string path = folder + "/HANAMO.INI";
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return path;
    fwrite(text.data(), 1, text.size(), out);
    fclose(out);
    struct stat st;
    stat(path.c_str(), &st);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 3600;
    times[1].tv_sec -= 3600;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    return path;
}

// Drops the file's pages from the page cache, so that its next read comes from the disk.
void evict(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
}

// The start-up's 202 reads of the large file, each time as in a new process: two folders
// hold the same file and every pass reads the other one. Argument 1: the file comes from
// the disk, 0: from the page cache.
void BM_ReadAllBookmarksOfALargeFile(benchmark::State& state) {
    BenchFolder first, second;
    std::string paths[2] = {writeLargeProfile(first.path), writeLargeProfile(second.path)};
    char key[32];
    int which = 0;
    for (auto _ : state) {
        which = 1 - which;
        if (state.range(0)) {
            state.PauseTiming();
            evict(paths[which]);
            state.ResumeTiming();
        }
        pf::setProfileFolder(which ? second.path : first.path);
        int sum = 0;
        for (int n = 1; n <= kSlots; ++n) {
            snprintf(key, sizeof key, "Siori%d", n);
            sum += pf::getProfileInt("Config", key, 0, "HANAMO.INI");
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAllBookmarksOfALargeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bare alternative: one read of the large file into memory (argument as above).
void BM_ReadTheLargeFileOnce(benchmark::State& state) {
    BenchFolder folder;
    std::string path = writeLargeProfile(folder.path);
    std::vector<char> chunk(65536);
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            evict(path);
            state.ResumeTiming();
        }
        std::string text;
        int fd = open(path.c_str(), O_RDONLY);
        for (ssize_t got; (got = read(fd, chunk.data(), chunk.size())) > 0;) text.append(chunk.data(), size_t(got));
        close(fd);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ReadTheLargeFileOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
