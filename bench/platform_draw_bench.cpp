// The drawing hot paths, each timed beside a plain memcpy of the bytes it writes, in the
// same iterations, so the ratio counter says how close to memory speed it runs.
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsOf(const std::function<void()>& work) {
    Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs op once per iteration with a memcpy of bytes before it; reports op's time and the
// ratio of the two totals.
void runAgainstMemcpy(benchmark::State& state, size_t bytes, const std::function<void()>& op) {
    // Both buffers are filled here, so their pages are already touched and the first timed copy
    // doesn't pay for mapping them.
    std::vector<uint8_t> from(bytes, 0x5A), to(bytes, 0);
    double opTotal = 0, copyTotal = 0;
    for (auto _ : state) {
        // The copy is timed next to op in each iteration, so a change in machine load falls on
        // both totals. Nothing reads the destination, and DoNotOptimize with ClobberMemory keeps
        // the compiler from dropping the memcpy.
        copyTotal += secondsOf([&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        });
        double t = secondsOf(op);
        benchmark::ClobberMemory();
        opTotal += t;
        // Only op's time is handed to the library, and it counts only because each registration
        // below asks for UseManualTime.
        state.SetIterationTime(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    // A value of 2 means op took twice as long as copying the same number of bytes. The test
    // avoids dividing by a zero total.
    state.counters["ratio_to_memcpy"] = copyTotal > 0 ? opTotal / copyTotal : 0;
}

struct SurfaceDC {
    pf::Surface* surface;
    pf::DC* dc;
    SurfaceDC(int w, int h) : surface(pf::createSurface(w, h)), dc(pf::createMemoryDC()) {
        uint32_t* p = pf::surfacePixels(surface);
        // The multiplier scatters neighbouring values and the mask clears the top byte: pixel 1
        // becomes 0x3779B1. The loop treats the pixels as w * h contiguous 32-bit values.
        for (size_t i = 0; i < size_t(w) * h; ++i) p[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
        pf::selectSurface(dc, surface);
    }
    ~SurfaceDC() {
        // The surface is still selected in the DC, so the DC goes first.
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
};

std::vector<uint8_t> dib24(int w, int h) {
    // Rows are padded to whole 4-byte units: a width of 5 needs 15 bytes and gets 16, while 1024
    // needs exactly 3072.
    size_t stride = (size_t(w) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> b(40 + stride * h, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(w));
    // A positive height means the rows are stored bottom-up. The header fields not set here stay
    // zero, which includes the compression field, so the pixels are uncompressed.
    put32(8, uint32_t(h));
    b[12] = 1;
    b[14] = 24;
    for (size_t i = 40; i < b.size(); ++i) b[i] = uint8_t(i * 31);
    return b;
}

void BM_Blit800x600(benchmark::State& state) {
    SurfaceDC src(800, 600), dst(800, 600);
    runAgainstMemcpy(state, 800 * 600 * 4, [&] { pf::bitBlt(dst.dc, 0, 0, 800, 600, src.dc, 0, 0); });
}

void BM_Stretch1024x768To800x600(benchmark::State& state) {
    SurfaceDC src(1024, 768), dst(800, 600);
    // The byte count is the destination's, 1,920,000, although the source holds 3,145,728.
    runAgainstMemcpy(state, 800 * 600 * 4, [&] {
        pf::stretchBlt(dst.dc, pf::Rect{0, 0, 800, 600}, src.dc, pf::Rect{0, 0, 1024, 768});
    });
}

void BM_DrawDib24_1024x768(benchmark::State& state) {
    std::vector<uint8_t> dib = dib24(1024, 768);
    SurfaceDC dst(1024, 768);
    // Both rectangles have the same size, so nothing is scaled. The count is 4 bytes for each
    // pixel written, while the source supplies 3.
    runAgainstMemcpy(state, 1024 * 768 * 4, [&] {
        pf::drawDib(dst.dc, pf::Rect{0, 0, 1024, 768}, dib.data(), dib.size(), pf::Rect{0, 0, 1024, 768});
    });
}

void BM_Fill800x600(benchmark::State& state) {
    SurfaceDC dst(800, 600);
    runAgainstMemcpy(state, 800 * 600 * 4, [&] { pf::fillRect(dst.dc, pf::Rect{0, 0, 800, 600}, 0x336699); });
}

}  // namespace

BENCHMARK(BM_Blit800x600)->UseManualTime();
BENCHMARK(BM_Stretch1024x768To800x600)->UseManualTime();
BENCHMARK(BM_DrawDib24_1024x768)->UseManualTime();
BENCHMARK(BM_Fill800x600)->UseManualTime();

BENCHMARK_MAIN();
