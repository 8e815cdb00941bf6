// The art book's start with the sample content, against a bare program in the same run: the
// time to the first opening still on the screen, and the peak memory and threads after every
// scene the top menu reaches has been entered on the 1024 x 768 canvas.
// Headless: the window system's start to the first still, in this process, against the bare
// library's decode of that still and one copy of it into a desktop-sized framebuffer.
// HANAMO_BENCH_BACKEND=sdl (under a display, e.g. tools/xvfb-run.sh): the hanamo program
// itself, from its fork and exec to the present that shows the still, against bare_still (an
// SDL window that decodes the same JPEG into its surface and presents it once), in
// interleaved pairs; a probe preloaded into both sees their presents.
// Run from the build folder (the sample content is <build>/sample) or set HANAMO_SAMPLE.
#include "artbook/app_state.h"
#include "bench/bench_host.h"
#include "bench/quick_opening.h"
#include "artbook/codes.h"
#include "artbook/startup.h"
#include "framework/qvlib.h"
#include "tests/framework/jpeg_fixture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

u8 timedDissolve(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
                 i16 speed) {
    u8 result = gDissolve(variant, source, target, srcRect, dstRect, speed);
    pf::present();
    if (!gFirstStillSeen) gFirstStillShown = Clock::now();
    gFirstStillSeen = true;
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

bool startProgram(QVAppInitProc preInit = timedPreInit) {
    if (!gScenes) return false;  // also keeps the title's tables in the link
    gPreInitProc = preInit;
    gFirstStillSeen = false;
    return QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), pf::SW_SHOWNORMAL);
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first still for a desktop of that size, as the program names it.
std::string firstStillFile(int desktopWidth, int desktopHeight) {
    bool large = desktopWidth > 832 && desktopHeight > 624;
    return sampleFolder() + "RES/OPEN/" + (large ? "LLO" : "LO") + "/001.JPG";
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void reportPairs(benchmark::State& state, const std::vector<double>& program, const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < bare.size(); i++) ratios.push_back(program[i] / bare[i]);
    state.counters["program_ms"] = median(program) * 1000;
    state.counters["bare_ms"] = median(bare) * 1000;
    state.counters["x_bare"] = median(ratios);
}

// ---- Headless: in this process --------------------------------------------------------------

// The bare alternative: the library's decode of the still and one copy of it into a
// desktop-sized framebuffer.
double bareStillSeconds(const std::vector<uint8_t>& still) {
    Clock::time_point begin = Clock::now();
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = jpegtest::libraryDecode(still, &width, &height);
    std::vector<uint32_t> framebuffer(size_t(1024) * 768);
    for (int y = 0; y < height && y < 768; y++)
        for (int x = 0; x < width && x < 1024; x++) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            framebuffer[size_t(y) * 1024 + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    benchmark::DoNotOptimize(framebuffer.data());
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void startToFirstStillHeadless(benchmark::State& state) {
    std::vector<uint8_t> still = fileBytes(firstStillFile(1024, 768));
    std::vector<double> program, bare;
    for (auto _ : state) {
        Clock::time_point begin = Clock::now();
        if (!startWindowSystem() || !startProgram() || !gFirstStillSeen || still.empty()) {
            state.SkipWithError("the program did not show its first still (no sample content?)");
            pf::shutdown();
            return;
        }
        double took = std::chrono::duration<double>(gFirstStillShown - begin).count();
        state.SetIterationTime(took);
        program.push_back(took);
        QVfinish();
        pf::shutdown();
        bare.push_back(bareStillSeconds(still));
    }
    reportPairs(state, program, bare);
}

// ---- SDL: the programs themselves -----------------------------------------------------------

// Where the probe looks: a grid over the still, centred on the display, without black
// points (the window shows black before the still).
std::string probePoints(const std::string& stillPath, int displayWidth, int displayHeight) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb = jpegtest::libraryDecode(fileBytes(stillPath), &width, &height);
    if (rgb.empty() || width > displayWidth || height > displayHeight) return "";
    int left = (displayWidth - width) / 2, top = (displayHeight - height) / 2;
    std::string points;
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            int x = width * (2 * i + 1) / 8, y = height * (2 * j + 1) / 8;
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            uint32_t colour = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
            if (colour == 0) continue;
            char point[40];
            std::snprintf(point, sizeof point, "%d,%d,%06x;", left + x, top + y, colour);
            points += point;
        }
    return points;
}

struct ProbedStart {
    double seconds = 0;  // fork to the present that showed the still
    int presentsBefore = 0;
    bool shown = false;
};

// Forks and execs argv with the probe preloaded; the child ends at its still's present, or is
// ended after ten seconds.
ProbedStart probedStart(const std::vector<std::string>& argv, const std::string& points,
                        const std::string& configFolder) {
    ProbedStart result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    timespec begin;
    clock_gettime(CLOCK_MONOTONIC, &begin);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("LD_PRELOAD", HANAMO_PRESENT_PROBE, 1);
        setenv("HANAMO_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("HANAMO_PROBE_POINTS", points.c_str(), 1);
        setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    int64_t report[2] = {0, 0};
    pollfd wait = {fds[0], POLLIN, 0};
    if (poll(&wait, 1, 10000) == 1 && read(fds[0], report, sizeof report) == ssize_t(sizeof report)) {
        int64_t beginNs = int64_t(begin.tv_sec) * 1000000000 + begin.tv_nsec;
        result.seconds = double(report[0] - beginNs) / 1e9;
        result.presentsBefore = int(report[1]);
        result.shown = report[0] > beginNs;
    }
    close(fds[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return result;
}

bool displaySize(int* width, int* height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode mode;
    bool known = SDL_GetDesktopDisplayMode(0, &mode) == 0;
    SDL_Quit();
    *width = mode.w;
    *height = mode.h;
    return known;
}

constexpr int kPairs = 12;

void startToFirstStillInAWindow(benchmark::State& state) {
    int width = 0, height = 0;
    if (!displaySize(&width, &height)) {
        state.SkipWithError("no display (run it under tools/xvfb-run.sh)");
        return;
    }
    std::string still = firstStillFile(width, height);
    std::string points = probePoints(still, width, height);
    char folder[] = "/tmp/artbook-startup-bench-XXXXXX";
    if (points.empty() || !mkdtemp(folder)) {
        state.SkipWithError("no first still in the sample content, or one larger than the display");
        return;
    }
    const std::vector<std::string> program = {HANAMO_PROGRAM, "-d", sampleFolder()};
    const std::vector<std::string> bare = {HANAMO_BARE_STILL, still};
    std::vector<double> programSeconds, bareSeconds, presentsBefore;
    for (auto _ : state) {
        probedStart(program, points, folder);  // warms the caches for both
        for (int pair = 0; pair < kPairs; pair++) {
            ProbedStart a = probedStart(program, points, folder);
            ProbedStart b = probedStart(bare, points, folder);
            if (!a.shown || !b.shown) {
                state.SkipWithError("a program did not show the still within ten seconds");
                break;
            }
            programSeconds.push_back(a.seconds);
            bareSeconds.push_back(b.seconds);
            presentsBefore.push_back(a.presentsBefore);
        }
        state.SetIterationTime(median(programSeconds));
    }
    std::filesystem::remove_all(folder);
    reportPairs(state, programSeconds, bareSeconds);
    state.counters["presents_before_still"] = median(presentsBefore);
    state.counters["display_width"] = width;
}

void BM_StartToFirstStill(benchmark::State& state) {
    if (benchBackend() == pf::BackendKind::Sdl)
        startToFirstStillInAWindow(state);
    else
        startToFirstStillHeadless(state);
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
        // In a window the opening is clicked through and the screens change without their
        // music fades, which would take minutes there.
        if (!startWindowSystem() || !startProgram(preInitWithQuickOpening)) {
            state.SkipWithError("the program did not start (no sample content?)");
            pf::shutdown();
            return;
        }
        gAppState.sceneMusic = 0;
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

// The peak with the zoom view open, from the menu through the detail gallery, on a desktop of
// the argument's size (width x 10000 + height), in a child process so that the peak is that
// desktop's alone. In a window the X server must be as large as the largest desktop
// (XVFB_SCREEN=2560x1440x24): on a smaller one the window is scaled down, and so is its image.
void BM_PeakMemoryWithTheZoomOpen(benchmark::State& state) {
    int width = int(state.range(0) / 10000), height = int(state.range(0) % 10000);
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            pf::Options options;
            options.backend = benchBackend();
            options.desktopWidth = width;
            options.desktopHeight = height;
            options.args = {"-d", sampleFolder()};
            int64_t report[2] = {0, 0};
            if (pf::init(options) && startProgram(preInitWithQuickOpening)) {
                gAppState.sceneMusic = 0;
                QVrunUntilIdle();
                postAndSettle(EV_MENU_DETAIL_GALLERY, 12);
                postAndSettle(EV_DETAIL_CELL, 2);
                rusage usage = {};
                getrusage(RUSAGE_SELF, &usage);
                report[0] = usage.ru_maxrss;
                report[1] = gCurrentScene;
            }
            if (write(fds[1], report, sizeof report) != ssize_t(sizeof report)) _exit(1);
            _exit(0);
        }
        close(fds[1]);
        int64_t report[2] = {0, 0};
        bool read_ = read(fds[0], report, sizeof report) == ssize_t(sizeof report);
        close(fds[0]);
        waitpid(child, nullptr, 0);
        if (!read_ || report[1] != SCENE_DETAIL_ZOOM) {
            state.SkipWithError("the zoom view did not open (no sample content?)");
            return;
        }
        state.counters["peak_rss_kb"] = double(report[0]);
        state.counters["desktop_width"] = width;
    }
}

// The memory figure first, so that it is this run's peak and not the timing runs'.
BENCHMARK(BM_PeakMemoryAfterEveryScene)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryWithTheZoomOpen)
    ->Arg(800 * 10000 + 600)
    ->Arg(1024 * 10000 + 768)
    ->Arg(1280 * 10000 + 1024)
    ->Arg(1920 * 10000 + 1080)
    ->Arg(2560 * 10000 + 1440)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// In a window one run holds its interleaved pairs; headless each run is a pair.
BENCHMARK(BM_StartToFirstStill)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchBackend() == pf::BackendKind::Sdl ? 1 : kPairs);

}  // namespace

BENCHMARK_MAIN();
