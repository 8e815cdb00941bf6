// Record-file speed: opening a 212-record works file whole and reading every record, and a
// selection over it, each also given as a multiple of reading the same file with one read.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "records/mok.h"
#include "records/mok_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kRecords = 212;
// The last field ends exactly here, at 992 + 128, so a change to the layout in worksTable has to
// change this too.
constexpr int32_t kRecordLength = 1120;

// The works layout: seven texts; field 2 is the title.
MokTable worksTable() {
    MokTable t;
    t.recordLength = kRecordLength;
    // Each offset is the sum of the lengths before it (512, then 512 + 128 = 640), so the fields
    // leave no gaps. Lengthening one moves all that follow.
    const int16_t offsets[7] = {0, 512, 640, 768, 896, 928, 992};
    const int16_t lengths[7] = {512, 128, 128, 128, 32, 64, 128};
    for (int k = 0; k < 7; k++) mokAddField(&t, MOK_FIELD_TEXT, offsets[k], lengths[k]);
    for (int32_t r = 1; r <= kRecords; r++) {
        mokAddRecord(&t);
        std::string n = std::to_string(r);
        // The longest of these texts is 328 characters (19 + 3 + 300 + 6), which fits the field's
        // 512 bytes.
        mokPutText(&t, r, 1, "commentary of work " + n + std::string(300, 'c') + "rtnend");
        mokPutText(&t, r, 2, "title " + n);
        // Every third record, 70 of the 212, gets "ink,paper"; BM_SelectGenreAndYear looks for
        // "paper" in this field.
        mokPutText(&t, r, 3, r % 3 ? "oil,canvas" : "ink,paper");
        mokPutText(&t, r, 4, "owner " + n);
        mokPutText(&t, r, 5, "45.5x38.0");
        mokPutText(&t, r, 6, std::to_string(1950 + r % 40));
        mokPutText(&t, r, 7, "framed");
    }
    return t;
}

struct WorksFile {
    std::string path;
    long size = 0;
    // The path again, in the fixed-size form that mokOpen takes.
    char entry[1][MOK_PATH_SIZE] = {};
};

const WorksFile& worksFile() {
    // The file is built on the first call and shared by all benchmarks; an empty path marks it as
    // not yet built.
    static WorksFile file;
    if (file.path.empty()) {
        char pattern[] = "/tmp/records-mok-bench-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        file.path = pattern;
        // The handler calls worksFile again, which returns at once because path is already set.
        // The static was constructed before this registration, so it is destroyed only after the
        // handler has run.
        std::atexit([] { unlink(worksFile().path.c_str()); });
        std::vector<uint8_t> bytes = mokEncode(worksTable(), MOK_LITTLE_ENDIAN);
        if (!mokWriteBytes(file.path, bytes)) std::abort();
        file.size = long(bytes.size());
        // The array starts zeroed and at most MOK_PATH_SIZE - 1 characters are copied, so a
        // terminator always remains.
        file.path.copy(file.entry[0], MOK_PATH_SIZE - 1);
    }
    return file;
}

// The unit of comparison is opening, reading and closing together. The memory must already hold
// file.size bytes, and a short read aborts the run.
void readWithOneRead(std::vector<uint8_t>* memory) {
    const WorksFile& file = worksFile();
    int fd = pf::openFile(file.path.c_str());
    if (pf::readFile(fd, memory->data(), file.size) != file.size) std::abort();
    pf::closeFile(fd);
    pf::clearOpenedFiles();
}

double nanosecondsSince(std::chrono::steady_clock::time_point start) {
    auto took = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(took).count();
}

// Nanoseconds of one whole-file read: the mean of a few hundred after a warm-up, measured
// just before each benchmark so that both see the same machine load.
double oneReadNs() {
    // Asking for the size creates the file if needed, before any timing starts.
    std::vector<uint8_t> memory(size_t(worksFile().size));
    for (int i = 0; i < 50; i++) readWithOneRead(&memory);
    const int reads = 500;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reads; i++) readWithOneRead(&memory);
    return nanosecondsSince(start) / reads;
}

// Runs step for every iteration and reports its time as a multiple of one whole-file read.
template <typename Step>
void runAgainstOneRead(benchmark::State& state, Step step) {
    // The baseline is taken before the clock starts, so its 550 reads stay out of the step's time.
    double baseline = oneReadNs();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) step();
    // With a baseline of 10,000 ns, a step that averages 30,000 ns is reported as 3.
    state.counters["x_one_read"] = nanosecondsSince(start) / double(state.iterations()) / baseline;
}

MokHandle openWorks(int16_t loadFlag) {
    mokInit();
    MokHandle handle = 0;
    // The entry, handle and flag are passed as arrays of one element, matching the count of 1.
    if (mokOpen(worksFile().entry, 1, &handle, &loadFlag) != MOK_OK) std::abort();
    pf::clearOpenedFiles();
    return handle;
}

void BM_OneReadOfTheFile(benchmark::State& state) {
    std::vector<uint8_t> memory(size_t(worksFile().size));
    runAgainstOneRead(state, [&] {
        readWithOneRead(&memory);
        benchmark::DoNotOptimize(memory.data());
    });
}

void BM_OpenWholeAndReadEveryRecord(benchmark::State& state) {
    uint8_t record[kRecordLength];
    runAgainstOneRead(state, [&] {
        // Opening and closing belong to the timed step, so each iteration starts from a new handle
        // and none pile up.
        MokHandle handle = openWorks(1);
        for (int32_t r = 1; r <= kRecords; r++) mokReadRecords(handle, r, r, record, sizeof record);
        benchmark::DoNotOptimize(record);
        mokClose(&handle, 1);
    });
}

void BM_SelectTitleContains(benchmark::State& state) {
    // The file is opened once outside the timed step, so only the selection is measured. The
    // argument becomes the load flag.
    MokHandle handle = openWorks(state.range(0));
    int16_t field = 2, op = MOK_OP_CONTAINS, connective = MOK_END;
    uint8_t value[1][MOK_VALUE_SIZE] = {};
    // The first byte is the text's length and the text follows without a terminator. The titles
    // containing "title 1" are those of works 1, 10 to 19 and 100 to 199, 111 records in all.
    value[0][0] = 7;
    std::memcpy(&value[0][1], "title 1", 7);
    runAgainstOneRead(state, [&] {
        int32_t selected = mokSelect(handle, &field, value, &op, &connective, 1, 0);
        benchmark::DoNotOptimize(selected);
    });
    mokClose(&handle, 1);
}

void BM_SelectGenreAndYear(benchmark::State& state) {
    MokHandle handle = openWorks(1);
    // The arrays run in parallel: entry 0 describes the condition on field 3 and entry 1 the one
    // on field 6. MOK_AND joins the first to the second and MOK_END closes the list.
    const int16_t fields[2] = {3, 6}, ops[2] = {MOK_OP_EQUAL, MOK_OP_LESS_EQUAL};
    const int16_t connectives[2] = {MOK_AND, MOK_END};
    uint8_t values[2][MOK_VALUE_SIZE] = {};
    values[0][0] = 5;
    std::memcpy(&values[0][1], "paper", 5);
    values[1][0] = 4;
    // The years run from 1950 to 1989, so this bound admits the records where r % 40 is 0 to 20.
    std::memcpy(&values[1][1], "1970", 4);
    runAgainstOneRead(state, [&] {
        int32_t selected = mokSelect(handle, fields, values, ops, connectives, 2, 0);
        benchmark::DoNotOptimize(selected);
    });
    mokClose(&handle, 1);
}

// This one measures the baseline against itself, so its x_one_read should be close to 1; a value
// far from that shows a noisy run.
BENCHMARK(BM_OneReadOfTheFile);
BENCHMARK(BM_OpenWholeAndReadEveryRecord);
BENCHMARK(BM_SelectTitleContains)->Arg(1)->ArgName("loaded");
BENCHMARK(BM_SelectTitleContains)->Arg(0)->ArgName("loaded");
BENCHMARK(BM_SelectGenreAndYear);

}  // namespace

BENCHMARK_MAIN();
