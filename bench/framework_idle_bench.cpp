// The main loop at rest and under load: CPU time per wall time of a title showing a static
// scene on the real clock (goal: under 1 % of one core), and events dispatched per second
// through a scene of 20 bindings on the virtual clock.
#include "framework/qvlib.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

std::vector<uint8_t> solidDib(int width, int height, uint8_t grey) {
    size_t stride = (size_t(width) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> dib(40 + stride * size_t(height), grey);
    std::fill(dib.begin(), dib.begin() + 40, 0);
    dib[0] = 40;
    dib[4] = uint8_t(width);
    dib[5] = uint8_t(width >> 8);
    dib[8] = uint8_t(height);
    dib[9] = uint8_t(height >> 8);
    dib[12] = 1;
    dib[14] = 24;
    return dib;
}

void registerBitmap() {
    static std::vector<uint8_t> block = solidDib(200, 100, 0x80);
    static pf::BitmapResource resource = {6001, block.data(), block.size()};
    static pf::ResourcePack pack = {&resource, 1, nullptr, 0, nullptr, 0, nullptr, 0};
    static bool added = false;
    if (!added) pf::addResourcePack(&pack);
    added = true;
}

u8 nothing(QVEvent*) {
    return true;
}

QVObjectDef gObjectsOfScene[] = {
    {1, 1, 5, {6001, 0, 0, 0}, 0x2001, 100, 100, 200, 100, {}},
    {1, 1, 12, {6001, 6001, 0, 6001}, 0x2002, 400, 100, 200, 100, {}},
};
const i32 gStatesOfScene[] = {1, 1, 0, 0, 1, 1, 0, 0};

QVEventDef gBindings[20];
QVSceneDef gBenchScenes[1];

u8 createMainWindow(void*) {
    QVWindowDef def = {QV_WINDOW_OVERLAPPED, 0, 0, 1, {0, 0, 800, 600}};
    return QVcreateWindow(1, &def);
}

u8 preInit() {
    QVcopyText(gClassName, sizeof gClassName, "HANAMO");
    gDisplayMode = QV_DISPLAY_800X600;
    QVsetHook(QV_HOOK_INIT, createMainWindow);
    return true;
}

bool startBenchTitle(pf::BackendKind backend) {
    pf::Options options;
    options.backend = backend;
    options.desktopWidth = 1024;
    options.desktopHeight = 768;
    if (!pf::init(options)) return false;
    registerBitmap();
    for (u32 k = 0; k < 20; k++) gBindings[k] = {0x1000 + k, nothing, 1};
    gBenchScenes[0] = {2, gObjectsOfScene, gStatesOfScene, 20, gBindings};
    gScenes = gBenchScenes;
    gSceneCount = 1;
    gPreInitProc = preInit;
    static char commandLine[] = "";
    return QVstart(nullptr, nullptr, commandLine, 1);
}

void endBenchTitle() {
    QVfinish();
    QVdestroyWindow(1);
    pf::shutdown();
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Ten seconds (HANAMO_IDLE_SECONDS overrides) of a static scene on the SDL backend. Without
// a display SDL's dummy driver stands in; it cannot block in its waits, so it costs more.
void BM_IdleLoopCpuShare(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* secondsText = std::getenv("HANAMO_IDLE_SECONDS");
    double seconds = secondsText ? std::atof(secondsText) : 10.0;
    if (!startBenchTitle(pf::BackendKind::Sdl)) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    double cpuShare = 0;
    for (auto _ : state) {
        auto wallStart = std::chrono::steady_clock::now();
        double cpuStart = cpuSeconds();
        auto until = wallStart + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until && QVrunOnce()) {
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        cpuShare = (cpuSeconds() - cpuStart) / wall;
    }
    state.counters["cpu_per_wall_percent"] = cpuShare * 100;
    endBenchTitle();
}
BENCHMARK(BM_IdleLoopCpuShare)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Each event matches the last of the scene's 20 bindings, then the redraw and the hooks.
void BM_DispatchThrough20Bindings(benchmark::State& state) {
    if (!startBenchTitle(pf::BackendKind::Headless)) {
        state.SkipWithError("the headless backend did not start");
        return;
    }
    QVEvent event = {0x1000 + 19, 0, 0, 0, 0, 0};
    for (auto _ : state) {
        QVpostEvent(&event, 0);
        QVdispatchEvents(false);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    endBenchTitle();
}
BENCHMARK(BM_DispatchThrough20Bindings);

// The baseline: the same number of queue round trips without dispatching.
void BM_QueueRoundTrip(benchmark::State& state) {
    QVEvent event = {0x1000, 0, 0, 0, 0, 0};
    QVEvent out;
    u32 source;
    for (auto _ : state) {
        QVpostEvent(&event, 0);
        QVpopEvent(&out, &source);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_QueueRoundTrip);

}  // namespace

BENCHMARK_MAIN();
