// The real window, beside bare SDL programs doing the same job in the same run: opening the
// host window, presenting a one-pixel column of damage (also with a desktop twice the
// display's size, scaled down), and the CPU share of a program that waits with nothing to do.
// Run it under tools/xvfb-run.sh (an X server of its own).
#include "bench/bench_host.h"
#include "platform/platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024, kHeight = 768;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// ---- The window system -------------------------------------------------------------------

pf::Window* gWindow = nullptr;

// scale 2: a desktop twice the display's size, which the window shows scaled down.
bool openWindowSystem(int scale = 1) {
    pf::Options options;
    options.backend = pf::BackendKind::Sdl;
    options.desktopWidth = scale * kWidth;
    options.desktopHeight = scale * kHeight;
    if (!pf::init(options)) return false;
    pf::WindowClass wc;
    wc.name = "WindowBench";
    wc.proc = pf::defWindowProc;
    wc.background = pf::rgb(40, 60, 80);
    pf::registerClass(wc);
    gWindow = pf::createWindow("WindowBench", "", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::desktopRect(), nullptr);
    pf::updateWindow(gWindow);
    pf::present();
    return gWindow != nullptr;
}

// Draws one column straight on the window and presents it.
void presentColumn(int x) {
    pf::DC* dc = pf::getWindowDC(gWindow);
    pf::fillRect(dc, pf::Rect{x, 0, x + 1, pf::desktopRect().bottom}, pf::rgb(uint8_t(x), 0, 0));
    pf::releaseDC(gWindow, dc);
    pf::present();
}

// ---- Bare SDL ----------------------------------------------------------------------------

struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

// A window presented through its surface, or (withRenderer) through SDL's default renderer
// from a texture of scale times the window's size.
bool openBare(bool withRenderer, BareWindow* bare, int scale = 1) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    bare->window = SDL_CreateWindow("", 0, 0, kWidth, kHeight, SDL_WINDOW_BORDERLESS);
    if (!bare->window) return false;
    if (!withRenderer) {
        SDL_Surface* s = SDL_GetWindowSurface(bare->window);
        if (!s) return false;
        SDL_FillRect(s, nullptr, 0);
        return SDL_UpdateWindowSurface(bare->window) == 0;
    }
    bare->renderer = SDL_CreateRenderer(bare->window, -1, 0);
    if (!bare->renderer) return false;
    bare->texture = SDL_CreateTexture(bare->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      scale * kWidth, scale * kHeight);
    SDL_RenderClear(bare->renderer);
    SDL_RenderPresent(bare->renderer);
    return bare->texture != nullptr;
}

void closeBare(BareWindow* bare) {
    if (bare->texture) SDL_DestroyTexture(bare->texture);
    if (bare->renderer) SDL_DestroyRenderer(bare->renderer);
    if (bare->window) SDL_DestroyWindow(bare->window);
    SDL_Quit();
    *bare = BareWindow{};
}

void presentBareColumn(const BareWindow& bare, int x) {
    SDL_Rect column = {x, 0, 1, kHeight};
    static uint32_t pixels[2 * kHeight];
    for (uint32_t& p : pixels) p = uint32_t(x & 255) << 16;
    if (bare.renderer) {
        int textureHeight = 0;
        SDL_QueryTexture(bare.texture, nullptr, nullptr, nullptr, &textureHeight);
        column.h = textureHeight;
        SDL_UpdateTexture(bare.texture, &column, pixels, 4);
        SDL_RenderClear(bare.renderer);
        SDL_RenderCopy(bare.renderer, bare.texture, nullptr, nullptr);
        SDL_RenderPresent(bare.renderer);
        return;
    }
    SDL_Surface* s = SDL_GetWindowSurface(bare.window);
    SDL_FillRect(s, &column, pixels[0]);
    SDL_UpdateWindowSurfaceRects(bare.window, &column, 1);
}

// ---- Benchmarks --------------------------------------------------------------------------

// Opening the host window up to its first present; the threads it leaves running.
void BM_OpenWindow(benchmark::State& state) {
    int kind = int(state.range(0));  // 0 the window system, 1 bare surface, 2 bare renderer
    int threads = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        BareWindow bare;
        bool opened = kind == 0 ? openWindowSystem() : openBare(kind == 2, &bare);
        state.SetIterationTime(secondsSince(start));
        threads = threadCount();
        if (kind == 0)
            pf::shutdown();
        else
            closeBare(&bare);
        if (!opened) {
            state.SkipWithError(SDL_GetError());
            return;
        }
    }
    state.counters["threads"] = threads;
}

// One present of a one-pixel column of damage, a different column each time; the desktop of
// scale times the display's size.
void BM_PresentColumn(benchmark::State& state) {
    int kind = int(state.range(0));  // 0 the window system, 1 bare surface, 2 bare renderer
    int scale = int(state.range(1));
    BareWindow bare;
    if (kind == 0 ? !openWindowSystem(scale) : !openBare(kind == 2, &bare, scale)) {
        state.SkipWithError("no window (no display?)");
        return;
    }
    int x = 0;
    double cpuStart = cpuSeconds();
    Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (kind == 0)
            presentColumn(x);
        else
            presentBareColumn(bare, x);
        x = (x + 1) % (scale * kWidth);
    }
    state.counters["cpu_ms_per_present"] = (cpuSeconds() - cpuStart) * 1000 / double(state.iterations());
    state.counters["wall_ms_per_present"] = secondsSince(start) * 1000 / double(state.iterations());
    if (kind == 0)
        pf::shutdown();
    else
        closeBare(&bare);
}

double idleSeconds() {
    const char* text = std::getenv("HANAMO_IDLE_SECONDS");
    return text ? std::atof(text) : 10.0;
}

// A program with nothing to do, waiting for messages: the window system's wait against a
// bare SDL program blocked in its event wait.
void BM_WaitingCpuShare(benchmark::State& state) {
    int kind = int(state.range(0));
    BareWindow bare;
    if (kind == 0 ? !openWindowSystem() : !openBare(false, &bare)) {
        state.SkipWithError("no window (no display?)");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        double seconds = idleSeconds();
        Clock::time_point start = Clock::now();
        double cpuStart = cpuSeconds();
        while (secondsSince(start) < seconds) {
            if (kind == 0) {
                pf::waitUntil(pf::clockMs() + 1000, true);
                pf::Msg m;
                while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
            } else {
                SDL_Event e;
                SDL_WaitEventTimeout(&e, 1000);
            }
        }
        share = (cpuSeconds() - cpuStart) / secondsSince(start);
    }
    state.counters["cpu_per_wall_percent"] = share * 100;
    if (kind == 0)
        pf::shutdown();
    else
        closeBare(&bare);
}

}  // namespace

BENCHMARK(BM_OpenWindow)->ArgName("bare")->DenseRange(0, 2)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentColumn)
    ->ArgNames({"bare", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Args({0, 2})
    ->Args({2, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaitingCpuShare)->ArgName("bare")->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
