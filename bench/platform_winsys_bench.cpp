// The window system's hot paths on the headless backend: hover feedback drawn straight on
// the main window each idle pass, the paint of an 800 x 600 back buffer under three
// pop-ups, and an idle peek of the message queue.
#include "platform/platform.h"

#include <benchmark/benchmark.h>

namespace {

intptr_t plainProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// An 800 x 600 desktop with a full-screen main window and three owned pop-ups over it.
struct Desktop {
    pf::Window* main = nullptr;
    pf::Surface* buffer = nullptr;
    pf::DC* bufferDC = nullptr;

    Desktop() {
        pf::Options options;
        options.desktopWidth = 800;
        options.desktopHeight = 600;
        pf::init(options);
        pf::WindowClass wc;
        wc.name = "BENCH";
        wc.proc = plainProc;
        pf::registerClass(wc);
        main = pf::createWindow("BENCH", "main", pf::WS_POPUP | pf::WS_VISIBLE, pf::WS_EX_TOPMOST,
                                pf::desktopRect(), nullptr);
        const pf::Rect popups[] = {{20, 500, 780, 560}, {600, 40, 780, 300}, {40, 40, 300, 120}};
        for (const pf::Rect& r : popups) {
            pf::createWindow("BENCH", "popup", pf::WS_POPUP | pf::WS_BORDER | pf::WS_VISIBLE, 0, r, main);
        }
        buffer = pf::createSurface(800, 600);
        bufferDC = pf::createMemoryDC();
        pf::selectSurface(bufferDC, buffer);
        pf::fillRect(bufferDC, pf::Rect{0, 0, 800, 600}, pf::rgb(10, 20, 30));
        pump();
    }
    ~Desktop() {
        pf::deleteDC(bufferDC);
        pf::deleteSurface(buffer);
        pf::shutdown();
    }
    static void pump() {
        pf::Msg m;
        while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    }
};

void BM_HoverFeedback64x32(benchmark::State& state) {
    Desktop d;
    for (auto _ : state) {
        pf::DC* dc = pf::getWindowDC(d.main);
        pf::bitBlt(dc, 330, 200, 64, 32, d.bufferDC, 0, 0);
        pf::releaseDC(d.main, dc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 64 * 32 * 4);
}

void BM_PaintBackBuffer800x600(benchmark::State& state) {
    Desktop d;
    for (auto _ : state) {
        pf::invalidateRect(d.main, nullptr, true);
        pf::PaintStruct ps;
        pf::DC* dc = pf::beginPaint(d.main, &ps);
        pf::bitBlt(dc, 0, 0, 800, 600, d.bufferDC, 0, 0);
        pf::endPaint(d.main, &ps);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 4);
}

void BM_IdlePeek(benchmark::State& state) {
    Desktop d;
    pf::Msg m;
    for (auto _ : state) benchmark::DoNotOptimize(pf::peekMessage(&m, nullptr, 0, 0, true));
}

}  // namespace

BENCHMARK(BM_HoverFeedback64x32);
BENCHMARK(BM_PaintBackBuffer800x600);
BENCHMARK(BM_IdlePeek);
BENCHMARK_MAIN();
