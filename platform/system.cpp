// Start-up and shut-down of the window system on a backend, the clock, the one wait call,
// beeps, and what the program asks of its system: command line, version, directory.
#include "platform/backend_internal.h"
#include "platform/sound.h"
#include "platform/winsys_internal.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace pf {

// Keeps the one running backend and routes start-up, time, input and waiting through it. A null
// gBackend means stopped, and the calls that need a backend then do nothing or return zero. init
// sets the pointer before it resets messages, input and cursors and creates the windows; shutdown
// clears it last. The command line and screen depth outlive shutdown until the next successful
// backend start.
static const Backend* gBackend = nullptr;
static std::string gCommandLine;
static std::vector<std::string> gCommandWords;
static int gScreenDepth = 0;
static int gBeepCount = 0;

const Backend* backend() {
    return gBackend;
}

bool started() {
    return gBackend != nullptr;
}

// ---- Start and end -----------------------------------------------------------------------

static std::string joinArguments(const std::vector<std::string>& args) {
    // Joined without quoting: "a b" and "c" give "a b c", so only commandWords keeps the argument
    // boundaries.
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += a;
    }
    return line;
}

bool init(const Options& options) {
    if (started()) shutdown();
    const Backend* chosen = options.backend == BackendKind::Sdl ? sdlBackend() : headlessBackend();
    int width = 0, height = 0, depth = 0;
    if (!chosen->start(options, &width, &height, &depth)) return false;
    gBackend = chosen;
    gScreenDepth = depth;
    gCommandLine = joinArguments(options.args);
    gCommandWords = options.args;
    gBeepCount = 0;
    resetMessages();
    resetInput();
    resetCursors();
    if (!startWindows(width, height)) {  // no memory for the desktop
        chosen->stop();
        gBackend = nullptr;
        return false;
    }
    return true;
}

void shutdown() {
    if (!started()) return;
    // Windows go first, while backend() still answers for whatever their teardown calls.
    stopWindows();
    resetMessages();
    resetInput();
    resetCursors();
    gBackend->stop();
    gBackend = nullptr;
}

const char* commandLine() {
    return gCommandLine.c_str();
}

const std::vector<std::string>& commandWords() {
    return gCommandWords;
}

void reportProblem(const std::string& text) {
    std::fprintf(stderr, "hanamo: %s\n", text.c_str());
}

// Stays set once raised: neither init nor shutdown clears it.
static bool gRanOutOfMemory = false;

void reportNoMemory(const std::string& what) {
    gRanOutOfMemory = true;
    reportProblem("not enough memory for " + what);
}

bool ranOutOfMemory() {
    return gRanOutOfMemory;
}

uint32_t version() {
    return 4;
}

int screenDepth() {
    return gScreenDepth;
}

std::string currentDirectory() {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, which becomes an empty string
    // here.
    std::filesystem::path dir = std::filesystem::current_path(error);
    return error ? std::string() : dir.string();
}

// ---- Clock and waiting -------------------------------------------------------------------

uint64_t clockMs() {
    return gBackend ? gBackend->clockMs() : 0;
}

void pollInput() {
    if (!gBackend) return;
    std::vector<InputEvent> events;
    gBackend->pollEvents(&events);
    routeInput(events);
}

// untilMs is an absolute clockMs time, not a duration. If it has already passed, the call presents
// and posts due notifications but reads no input.
void waitUntil(uint64_t untilMs, bool wakeOnMessage) {
    if (!gBackend) return;
    present();
    std::vector<InputEvent> events;
    for (;;) {
        // A sound that ended wakes the backend's wait; its notification is posted here.
        deliverWaveNotifications();
        // Tested after the delivery above, so a notification just posted counts before the wait
        // blocks again.
        if ((wakeOnMessage && arrivedSinceLastLook()) || gBackend->clockMs() >= untilMs) break;
        events.clear();
        gBackend->waitEvents(untilMs, wakeOnMessage, &events);
        routeInput(events);
    }
}

// ---- Beeps -------------------------------------------------------------------------------

void beep(uint32_t type) {
    (void)type;  // one sound for every type
    // Counted even with no backend running; init starts again from zero.
    gBeepCount++;
    if (gBackend) gBackend->beep();
}

void releaseFreedMemory() {
    // Asks the C library to hand free heap pages back to the system.
    malloc_trim(0);
}

int beepCount() {
    return gBeepCount;
}

}  // namespace pf
