// The art book's start on the headless backend with the sample content: the time from the
// window system's start to the first opening still on the screen, and the peak memory and
// threads after every scene the top menu reaches has been entered on the 1024 x 768 canvas.
// Run from the build folder (the sample content is <build>/sample) or set HANAMO_SAMPLE.
// HANAMO_BENCH_BACKEND=sdl runs it in a real window, where the opening takes its real time:
// each start then runs in a child process that ends at the first still.
#include "artbook/app_state.h"
#include "bench/bench_host.h"
#include "artbook/codes.h"
#include "artbook/startup.h"
#include "framework/qvlib.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

std::string sampleFolder() {
    const char* folder = std::getenv("HANAMO_SAMPLE");
    return std::string(folder ? folder : "sample") + "/";
}

bool startWindowSystem() {
    pf::Options options;
    options.backend = benchBackend();
    options.desktopWidth = 1024;
    options.desktopHeight = 768;
    options.args = {"-d", sampleFolder()};
    return pf::init(options);
}

// The first still's transition, timed: the effect table entry is wrapped once the
// framework has filled it, that is in the initialisation hook.
Clock::time_point gFirstStillShown;
bool gFirstStillSeen = false;
QVEffectProc gDissolve = nullptr;
QVHookProc gProgramInitHook = nullptr;

int gFirstStillPipe = -1;  // the child's report of when the first still was shown

u8 timedDissolve(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
                 i16 speed) {
    u8 result = gDissolve(variant, source, target, srcRect, dstRect, speed);
    pf::present();
    if (!gFirstStillSeen) gFirstStillShown = Clock::now();
    gFirstStillSeen = true;
    if (gFirstStillPipe >= 0) {
        int64_t at = gFirstStillShown.time_since_epoch().count();
        if (write(gFirstStillPipe, &at, sizeof at) != ssize_t(sizeof at)) _exit(1);
        _exit(0);
    }
    return result;
}

u8 timedInitHook(void* arg) {
    gDissolve = gEffects[QV_EFFECT_BLOCK_DISSOLVE - 1].fn;
    gEffects[QV_EFFECT_BLOCK_DISSOLVE - 1].fn = timedDissolve;
    return gProgramInitHook(arg);
}

u8 timedPreInit() {
    u8 result = preInitApplication();
    gProgramInitHook = gHooks[QV_HOOK_INIT - 1];
    QVsetHook(QV_HOOK_INIT, timedInitHook);
    return result;
}

bool startProgram() {
    if (!gScenes) return false;  // also keeps the title's tables in the link
    gPreInitProc = timedPreInit;
    gFirstStillSeen = false;
    return QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), pf::SW_SHOWNORMAL);
}

// One start in a child process, which reports the moment of its first still and ends there;
// false when it did not get that far.
bool startInChild(Clock::time_point begin, Clock::time_point* shown) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        gFirstStillPipe = fds[1];
        if (startWindowSystem()) startProgram();
        _exit(1);
    }
    close(fds[1]);
    int64_t at = 0;
    bool reported = read(fds[0], &at, sizeof at) == ssize_t(sizeof at);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    *shown = Clock::time_point(Clock::duration(at));
    return reported && *shown > begin;
}

void BM_StartToFirstStill(benchmark::State& state) {
    for (auto _ : state) {
        if (benchBackend() == pf::BackendKind::Sdl) {
            Clock::time_point begin = Clock::now(), shown;
            if (!startInChild(begin, &shown)) {
                state.SkipWithError("the program did not show its first still (no display?)");
                return;
            }
            state.SetIterationTime(std::chrono::duration<double>(shown - begin).count());
            continue;
        }
        Clock::time_point begin = Clock::now();
        if (!startWindowSystem() || !startProgram() || !gFirstStillSeen) {
            state.SkipWithError("the program did not show its first still (no sample content?)");
            pf::shutdown();
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(gFirstStillShown - begin).count());
        QVfinish();
        pf::shutdown();
    }
}

// Each menu code with the code that brings the menu back from its scene.
struct MenuRoute {
    u32 code;
    i32 object;
    u32 back;
};
const MenuRoute kRoutes[] = {
    {EV_MENU_CHAPTER, 2, EV_RETURN_TO_MENU},   {EV_MENU_PLAY_ALL, 6, EV_RETURN_TO_MENU},
    {EV_MENU_RANDOM, 7, EV_RETURN_TO_MENU},    {EV_MENU_DIGEST, 8, EV_RETURN_TO_MENU},
    {EV_MENU_CHRONOLOGY, 9, EV_CHRONOLOGY_MENU}, {EV_MENU_COLLECTION, 10, EV_COLLECTION_MENU},
    {EV_MENU_POEMS, 11, EV_POEMS_MENU},        {EV_MENU_DETAIL_GALLERY, 12, EV_DETAIL_MENU},
    {EV_MENU_ART_BOOK, 13, EV_ART_BOOK_MENU},  {EV_MENU_WORK_SEARCH, 14, EV_SEARCH_MENU},
    {EV_MENU_VISUAL_INDEX, 15, EV_INDEX_MENU}, {EV_MENU_PROLOGUE, 16, EV_PROLOGUE_BACK},
    {EV_MENU_PROFILE, 17, EV_PROFILE_MENU},
};

void postAndSettle(u32 code, i32 object) {
    QVEvent event = {code, 0, 0, object, 0, 0};
    QVpostEvent(&event, 0);
    QVrunUntilIdle();
}

void BM_PeakMemoryAfterEveryScene(benchmark::State& state) {
    for (auto _ : state) {
        if (!startWindowSystem() || !startProgram()) {
            state.SkipWithError("the program did not start (no sample content?)");
            pf::shutdown();
            return;
        }
        QVrunUntilIdle();
        for (const MenuRoute& route : kRoutes) {
            postAndSettle(route.code, route.object);
            postAndSettle(route.back, 0);
        }
        rusage usage = {};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_kb"] = double(usage.ru_maxrss);
        state.counters["threads"] = double(threadCount());
        state.counters["scene"] = double(gCurrentScene);
        QVfinish();
        pf::shutdown();
    }
}

// The memory figure first, so that it is this run's peak and not the timing runs'.
BENCHMARK(BM_PeakMemoryAfterEveryScene)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstStill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
