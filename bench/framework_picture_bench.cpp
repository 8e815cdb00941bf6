// Picture speed: loading and drawing a 1024 x 768 JPEG as a multiple of the bare library's
// decode of the same file, and one step of each transition on the 1024 x 768 canvas as a
// multiple of a memcpy of the canvas. HANAMO_BENCH_BACKEND=sdl runs it in a real window.
#include "bench/bench_host.h"
#include "framework/qvlib.h"
#include "tests/framework/jpeg_fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

void startWindowSystem() {
    static bool started = [] {
        pf::Options options;
        options.backend = benchBackend();
        options.desktopWidth = kWidth;
        options.desktopHeight = kHeight;
        return pf::init(options);
    }();
    if (!started) std::abort();
}

const std::string& pictureFile() {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/framework-picture-bench-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        std::vector<uint8_t> bytes = jpegtest::encodeJpeg(kWidth, kHeight, jpegtest::Kind::Colour);
        if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        close(fd);
        path = pattern;
        std::atexit([] { unlink(pictureFile().c_str()); });
    }
    return path;
}

// The bare library: stdio source, default parameters, every line into one buffer.
void bareDecode(std::vector<uint8_t>* pixels) {
    FILE* f = std::fopen(pictureFile().c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    pixels->resize(size_t(d.output_width) * d.output_height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = pixels->data() + size_t(d.output_scanline) * d.output_width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
}

double nanosecondsSince(std::chrono::steady_clock::time_point start) {
    auto took = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(took).count();
}

double canvasMemcpyNs() {
    std::vector<uint32_t> a(size_t(kWidth) * kHeight, 1), b(a.size());
    std::memcpy(b.data(), a.data(), a.size() * 4);
    const int runs = 50;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        std::memcpy(b.data(), a.data(), a.size() * 4);
        benchmark::ClobberMemory();
    }
    return nanosecondsSince(start) / runs;
}

// A canvas-sized back buffer for the drawing benchmarks.
struct BackBuffer {
    pf::Surface* surface = pf::createSurface(kWidth, kHeight);
    pf::DC* dc = pf::createMemoryDC();
    BackBuffer() { pf::selectSurface(dc, surface); }
    ~BackBuffer() {
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
};

// Runs step and a bare decode in turn every iteration and reports the median of the pairs'
// ratios: pairing keeps the figure when the machine's speed drifts during the run.
template <typename Step>
void runAgainstBareDecode(benchmark::State& state, Step step) {
    std::vector<uint8_t> pixels;
    bareDecode(&pixels);
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        auto bareStart = std::chrono::steady_clock::now();
        bareDecode(&pixels);
        double bare = nanosecondsSince(bareStart);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        step();
        ratios.push_back(nanosecondsSince(start) / bare);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["x_bare_decode"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

void BM_BareLibraryDecode(benchmark::State& state) {
    std::vector<uint8_t> pixels;
    runAgainstBareDecode(state, [&] {
        bareDecode(&pixels);
        benchmark::DoNotOptimize(pixels.data());
    });
}

// The picture object's path: decode into a DIB, draw it into a canvas-sized back buffer, free it.
void BM_LoadJpegAndDraw(benchmark::State& state) {
    startWindowSystem();
    BackBuffer back;
    RECT r{0, 0, kWidth, kHeight};
    runAgainstBareDecode(state, [&] {
        QVDIB* dib = QVloadJPEG(pictureFile().c_str());
        if (!dib || !QVdrawDIB(dib, back.dc, &r)) std::abort();
        QVfreeDIB(dib);
    });
}

// The two halves of that path on their own: where the time goes.
void BM_LoadJpegOnly(benchmark::State& state) {
    startWindowSystem();
    runAgainstBareDecode(state, [&] { QVfreeDIB(QVloadJPEG(pictureFile().c_str())); });
}

void BM_DrawPictureOnly(benchmark::State& state) {
    startWindowSystem();
    BackBuffer back;
    RECT r{0, 0, kWidth, kHeight};
    QVDIB* dib = QVloadJPEG(pictureFile().c_str());
    if (!dib) std::abort();
    runAgainstBareDecode(state, [&] { QVdrawDIB(dib, back.dc, &r); });
    QVfreeDIB(dib);
}

// One effect over the whole canvas at speed 0, per step: the steps are those the run
// counts, where a waiting speed would wait (effect 2 skips the wait after its last step; the
// dissolve without waits is one step).
void BM_TransitionStep(benchmark::State& state) {
    startWindowSystem();
    i16 effect = i16(state.range(0));
    u16 variant = u16(state.range(1));
    static pf::Window* window = [] {
        pf::WindowClass wc;
        wc.name = "PictureBench";
        wc.proc = pf::defWindowProc;
        pf::registerClass(wc);
        return pf::createWindow("PictureBench", "", pf::WS_POPUP | pf::WS_VISIBLE, 0,
                                pf::Rect{0, 0, kWidth, kHeight}, nullptr);
    }();
    BackBuffer back;
    pf::DC* dc = back.dc;
    QVinitTransitions();
    RECT r{0, 0, kWidth, kHeight};
    QVenableEffectTrace(true);
    QVrunTransition(effect, variant, dc, window, &r, &r, 0);
    int steps = 0;
    for (const auto& rec : QVgetEffectTrace()) steps += rec.kind == QV_EFFECT_TRACE_STEP;
    if (effect == QV_EFFECT_DOOR_WIPE) ++steps;
    if (steps == 0) steps = 1;
    QVenableEffectTrace(false);
    double baseline = canvasMemcpyNs();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) QVrunTransition(effect, variant, dc, window, &r, &r, 0);
    double perRun = nanosecondsSince(start) / double(state.iterations());
    state.counters["steps"] = steps;
    state.counters["x_memcpy_per_step"] = perRun / steps / baseline;
    state.counters["x_memcpy_whole"] = perRun / baseline;
}

}  // namespace

BENCHMARK(BM_BareLibraryDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpegAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpegOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPictureOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransitionStep)
    ->ArgNames({"effect", "variant"})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({4, 2})
    ->Args({5, 1})
    ->Args({6, 1})
    ->Args({7, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
