// The viewer's step on the 1024 x 768 canvas with the sample content: from a click on the
// palette's next button to the next work's picture on the screen, as a multiple of the bare
// library's decode of that picture's JPEG file. The viewer decodes the next picture while one
// is shown; the second figure takes that away before each click, for the steps that find
// nothing ready (random picks, steps back). Headless by default (real clock); with
// HANAMO_BENCH_BACKEND=sdl on the SDL backend (under a display, e.g. tools/xvfb-run.sh), where
// the step starts from the button's event, since the host takes the real clicks.
// Run from the build folder (the sample content is <build>/sample) or set HANAMO_SAMPLE.
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/screens/viewer.h"
#include "artbook/startup.h"
#include "bench/bench_host.h"
#include "framework/qvlib.h"
#include "platform/headless/headless.h"
#include "tests/framework/jpeg_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string sampleFolder() {
    const char* folder = std::getenv("HANAMO_SAMPLE");
    return std::string(folder ? folder : "sample") + "/";
}

bool onSdl() {
    return benchBackend() == pf::BackendKind::Sdl;
}

bool startProgram() {
    pf::Options options;
    options.backend = benchBackend();
    options.desktopWidth = 1024;
    options.desktopHeight = 768;
    options.args = {"-d", sampleFolder()};
    if (!pf::init(options)) return false;
    // Named here, so that the title's start-up and its tables are in the link.
    gPreInitProc = preInitApplication;
    if (!gScenes) return false;
    return QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), pf::SW_SHOWNORMAL);
}

void post(u32 code, i32 p1) {
    QVEvent event = {code, 0, 0, p1, 0, 0};
    QVpostEvent(&event, 0);
}

// The centre of the palette's next button on the desktop.
POINT nextButtonPoint() {
    const QVObject* next = QVgetObject(PALETTE_NEXT);
    POINT centre = {(next->hitRect.left + next->hitRect.right) / 2, (next->hitRect.top + next->hitRect.bottom) / 2};
    return pf::clientToScreen(QVgetWindowHandle(WINDOW_TOOL_PALETTE), centre);
}

void clickNext() {
    if (onSdl()) {
        post(EV_VIEWER_NEXT, PALETTE_NEXT);
        return;
    }
    POINT at = nextButtonPoint();
    pf::headless::mouseMove(at.x, at.y);
    pf::headless::mouseButton(0, true);
    pf::headless::mouseButton(0, false);
}

// A chapter show of chapter 3 (70 works), paused, on work 1 with the palette up.
bool openPausedShow() {
    QVrunUntilIdle();
    post(EV_MENU_CHAPTER, 4);
    QVrunUntilIdle();
    post(EV_VIEWER_NEXT, PALETTE_NEXT);
    QVrunUntilIdle();
    post(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);
    QVrunUntilIdle();
    gAppState.flags |= VIEWER_PAUSED;
    QVsetTimerSeconds(1, 0);
    return gCurrentScene == SCENE_VIEWER && gAppState.index == 1;
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The JPEG file of the chapter show's next work, as the viewer names it.
std::string nextPictureFile() {
    u8 counted[CONTENT_PATH_SIZE] = {};
    buildContentPath(PATH_ARTWORK, gAppState.chapter, i32(gAppState.index + 1), counted);
    std::string path(reinterpret_cast<const char*>(counted + 1), counted[0]);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

double bareDecodeSeconds(const std::vector<uint8_t>& bytes) {
    int width = 0, height = 0;
    jpegtest::libraryDecode(bytes, &width, &height);
    Clock::time_point start = Clock::now();
    std::vector<uint8_t> rgb = jpegtest::libraryDecode(bytes, &width, &height);
    benchmark::DoNotOptimize(rgb.data());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The measured step, a function of its own so that a profiler can single it out.
[[gnu::noinline]] double stepToNextPicture() {
    Clock::time_point start = Clock::now();
    clickNext();
    QVrunUntilIdle();
    pf::present();  // what waits for the next frame goes to the screen now
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void runSteps(benchmark::State& state, bool decodedAhead) {
    if (!startProgram() || !openPausedShow()) {
        state.SkipWithError("the viewer did not open (no sample content, or no display for SDL?)");
        pf::shutdown();
        return;
    }
    double steps = 0, bare = 0;
    for (auto _ : state) {
        if (gAppState.index >= 70) gAppState.index = 1;
        // A look at the work on show, in which the picture ahead is decoded: it does not
        // run beside the bare decode, which then warms the processor for the step as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!decodedAhead) QVdropPrefetchedJPEG();
        bare += bareDecodeSeconds(fileBytes(nextPictureFile()));
        double took = stepToNextPicture();
        state.SetIterationTime(took);
        steps += took;
    }
    state.counters["x_bare_decode"] = steps / bare;
    state.counters["work"] = double(gAppState.index);
    QVfinish();
    pf::shutdown();
}

void BM_NextClickToPicture(benchmark::State& state) {
    runSteps(state, true);
}

void BM_NextClickToPictureNothingAhead(benchmark::State& state) {
    runSteps(state, false);
}

BENCHMARK(BM_NextClickToPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_NextClickToPictureNothingAhead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
