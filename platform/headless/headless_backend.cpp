// The headless backend: a virtual desktop and clock, input from a timeline, silent audio.
#include "platform/headless/dialog_driver.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"
#include "platform/sound.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

namespace pf::headless {

// Chunk of frames handed to the mix procedure per call.
constexpr int kMixChunkFrames = 1024;

static uint64_t gClock = 0;
static std::deque<TimedAction> gTimeline;    // by time, then queue order
static std::vector<InputEvent> gArrived;     // fired, not yet handed to the window system
static Point gPointer;
static int gSnapshotFailures = 0;

static int gPresentCount = 0;
static Region* gPresented = nullptr;

static const CursorResource* gCursor = nullptr;
static bool gCursorVisible = true;
static std::string gTitle;
static int gBeeps = 0;

static AudioMixProc gMix = nullptr;
static void* gMixUser = nullptr;
static int gAudioRate = 0;
static int gAudioChannels = 0;
static uint64_t gAudioStartMs = 0;
static uint64_t gMixedFrames = 0;
static std::vector<int16_t> gMixBuffer;
static std::vector<GainChange> gGainHistory;

// ---- Timeline ----------------------------------------------------------------------------

void queueAction(const TimedAction& action) {
    auto at = std::upper_bound(gTimeline.begin(), gTimeline.end(), action.timeMs,
                               [](uint64_t t, const TimedAction& a) { return t < a.timeMs; });
    gTimeline.insert(at, action);
}

static void queueInputNow(InputEvent event, bool atPointer) {
    TimedAction action;
    action.kind = TimedAction::Input;
    action.timeMs = gClock;
    action.event = event;
    action.atPointer = atPointer;
    queueAction(action);
}

static void fire(const TimedAction& action) {
    if (action.kind == TimedAction::Call) {
        action.call();
        return;
    }
    if (action.kind == TimedAction::Snapshot) {
        if (!snapshotDesktop(action.path)) {
            std::fprintf(stderr, "headless: cannot write snapshot %s\n", action.path.c_str());
            gSnapshotFailures++;
        }
        return;
    }
    InputEvent event = action.event;
    event.timeMs = gClock;
    if (action.atPointer) {
        event.x = gPointer.x;
        event.y = gPointer.y;
    }
    if (event.kind == InputEvent::MouseMove) gPointer = {event.x, event.y};
    gArrived.push_back(event);
}

static bool somethingDue() { return !gTimeline.empty() && gTimeline.front().timeMs <= gClock; }

// Fires what is due. A snapshot or call behind input that has fired but not been handed over
// waits for the next poll or wait, so that it sees what the window system made of that input.
// True when a call ran: it may have posted a message that a waiter wakes for.
static bool fireDue(bool snapshotsWaitForInput) {
    bool called = false;
    while (somethingDue()) {
        if (snapshotsWaitForInput && gTimeline.front().kind != TimedAction::Input && !gArrived.empty())
            break;
        TimedAction action = std::move(gTimeline.front());
        gTimeline.pop_front();
        called = called || action.kind == TimedAction::Call;
        fire(action);
    }
    return called;
}

static void handOver(std::vector<InputEvent>* out) {
    if (out) out->insert(out->end(), gArrived.begin(), gArrived.end());
    gArrived.clear();
}

// ---- Audio -------------------------------------------------------------------------------

// Calls the mix procedure for the frames the clock has passed since the last call.
static void mixElapsed() {
    if (!gMix) return;
    uint64_t due = (gClock - gAudioStartMs) * uint64_t(gAudioRate) / 1000;
    gMixBuffer.resize(size_t(kMixChunkFrames) * size_t(gAudioChannels));
    while (gMixedFrames < due) {
        int frames = int(std::min<uint64_t>(due - gMixedFrames, kMixChunkFrames));
        gMix(gMixBuffer.data(), frames, gMixUser);
        gMixedFrames += uint64_t(frames);
    }
}

// While a sound plays the clock moves in slices, so that its end stops a wait soon after,
// as the audio thread's wake does on the real backend.
constexpr uint64_t kMixSliceMs = 20;
static bool gWaiting = false;
static bool gWoken = false;  // only ever set while waiting

// The program changes the gain only between waits and polls, so each one sees every change.
static void noteGain() {
    uint16_t gain = waveGain();
    if (gGainHistory.empty() || gGainHistory.back().gain != gain) gGainHistory.push_back({gClock, gain});
}

// Moves the clock towards t (never back), firing what falls due at each step on the way;
// with stopOnInput it stops at the first input or call that fires. Waits and polls stop, too,
// at a snapshot that waits for input to be handed over, and at a wake.
static void runClock(uint64_t t, bool stopOnInput, bool fromWait) {
    noteGain();
    bool called = fireDue(fromWait);
    while (gClock < t && !gWoken && !(stopOnInput && (called || !gArrived.empty())) && !somethingDue()) {
        uint64_t step = gMix ? std::min(t, gClock + kMixSliceMs) : t;
        if (!gTimeline.empty() && gTimeline.front().timeMs < step) step = gTimeline.front().timeMs;
        gClock = step;
        called = fireDue(fromWait);
        mixElapsed();
    }
    mixElapsed();
}

// ---- Backend functions -------------------------------------------------------------------

static void stop() {
    gMix = nullptr;
    gWaiting = false;
    gWoken = false;
    gTimeline.clear();
    gArrived.clear();
    gGainHistory.clear();
    if (gPresented) deleteRegion(gPresented);
    gPresented = nullptr;
}

// Every start begins a fresh run: clock at 0, nothing queued, nothing seen.
static bool start(const Options& options, int* desktopWidth, int* desktopHeight, int* depth) {
    stop();
    *desktopWidth = options.desktopWidth > 0 ? options.desktopWidth : 1024;
    *desktopHeight = options.desktopHeight > 0 ? options.desktopHeight : 768;
    *depth = options.colorDepth > 0 ? options.colorDepth : 32;
    gClock = 0;
    gPointer = {};
    gSnapshotFailures = 0;
    gPresentCount = 0;
    gCursor = nullptr;
    gCursorVisible = true;
    gTitle.clear();
    gBeeps = 0;
    return true;
}

static uint64_t clockNow() { return gClock; }

static void waitEvents(uint64_t untilMs, bool wakeOnInput, std::vector<InputEvent>* out) {
    gWaiting = true;
    gWoken = false;
    runClock(untilMs, wakeOnInput, true);
    gWaiting = false;
    gWoken = false;
    handOver(out);
}

// Called by the mix, which runs inside the clock's steps; outside a wait the notification is
// posted before anyone waits.
static void wake() { gWoken = gWaiting; }

static void pollEvents(std::vector<InputEvent>* out) {
    noteGain();
    fireDue(true);
    if (gArrived.empty()) {
        runClock(gClock + 1, false, true);
        return;
    }
    handOver(out);
}

static void present(const Surface* desktop, const std::vector<Rect>& damage) {
    (void)desktop;
    gPresentCount++;
    if (!gPresented) gPresented = createEmptyRegion();
    for (const Rect& r : damage) {
        if (rectEmpty(r)) continue;
        Region* piece = createRectRegion(r);
        combineRegion(gPresented, gPresented, piece, RGN_OR);
        deleteRegion(piece);
    }
}

static void setCursor(const CursorResource* cursor, bool visible) {
    gCursor = cursor;
    gCursorVisible = visible;
}

static void warpCursor(int x, int y) { gPointer = {x, y}; }

static void setTitle(const char* utf8) { gTitle = utf8 ? utf8 : ""; }

static void beep() { gBeeps++; }

static bool startAudio(int rate, int channels, AudioMixProc mix, void* user) {
    if (!mix || rate <= 0 || channels <= 0) return false;
    gMix = mix;
    gMixUser = user;
    gAudioRate = rate;
    gAudioChannels = channels;
    gAudioStartMs = gClock;
    gMixedFrames = 0;
    return true;
}

static void stopAudio() { gMix = nullptr; }

// The mix runs on the waiting thread, so there is nothing to lock.
static void lockAudio(bool) {}

// ---- Test API ----------------------------------------------------------------------------

void mouseMove(int x, int y) {
    InputEvent e;
    e.kind = InputEvent::MouseMove;
    e.x = x;
    e.y = y;
    queueInputNow(e, false);
}

void mouseButton(int button, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::ButtonDown : InputEvent::ButtonUp;
    e.button = button;
    queueInputNow(e, true);
}

void key(int vk, bool down) {
    InputEvent e;
    e.kind = down ? InputEvent::KeyDown : InputEvent::KeyUp;
    e.vk = vk;
    queueInputNow(e, false);
}

void closeRequest() {
    InputEvent e;
    e.kind = InputEvent::Close;
    queueInputNow(e, false);
}

void schedule(uint64_t delayMs, const InputEvent& event) {
    TimedAction action;
    action.kind = TimedAction::Input;
    action.timeMs = gClock + delayMs;
    action.event = event;
    action.atPointer = event.kind == InputEvent::ButtonDown || event.kind == InputEvent::ButtonUp;
    queueAction(action);
}

void advance(uint64_t ms) { runClock(gClock + ms, false, false); }

uint64_t now() { return gClock; }

bool loadScript(const std::string& text, std::string* error) {
    std::vector<TimedAction> actions;
    if (!parseScript(text, &actions, error)) return false;
    for (TimedAction& a : actions) {
        a.timeMs += gClock;
        queueAction(a);
    }
    return true;
}

bool loadScriptFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadScript(text.str(), error);
}

void scheduleCall(uint64_t delayMs, std::function<void()> call) {
    TimedAction action;
    action.kind = TimedAction::Call;
    action.timeMs = gClock + delayMs;
    action.call = std::move(call);
    queueAction(action);
}

bool scriptDone() { return gTimeline.empty(); }

int snapshotFailures() { return gSnapshotFailures; }

bool snapshotDesktop(const std::string& path) { return snapshotSurface(desktopSurface(), path); }

bool snapshotSurface(const Surface* surface, const std::string& path) {
    if (!surface || surface->width <= 0 || surface->height <= 0) return false;
    return writePng(path, surface->width, surface->height, surface->pixels);
}

bool snapshotDesktopPart(const Rect& r, const std::string& path) {
    const Surface* desktop = desktopSurface();
    if (!desktop || rectEmpty(r) || r.left < 0 || r.top < 0 || r.right > desktop->width ||
        r.bottom > desktop->height)
        return false;
    int width = r.right - r.left;
    std::vector<uint32_t> pixels;
    pixels.reserve(size_t(width) * size_t(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; y++) {
        const uint32_t* row = desktop->pixels + size_t(y) * size_t(desktop->width);
        pixels.insert(pixels.end(), row + r.left, row + r.right);
    }
    return writePng(path, width, r.bottom - r.top, pixels.data());
}

int presentCount() { return gPresentCount; }

const Region* presentedDamage() {
    if (!gPresented) gPresented = createEmptyRegion();
    return gPresented;
}

void clearPresented() {
    gPresentCount = 0;
    if (gPresented) deleteRegion(gPresented);
    gPresented = nullptr;
}

bool cursorVisible() { return gCursorVisible; }

int cursorId() { return gCursor ? gCursor->id : 0; }

Point pointerPos() { return gPointer; }

std::string title() { return gTitle; }

int beeps() { return gBeeps; }

uint64_t mixedFrames() { return gMixedFrames; }

const std::vector<GainChange>& gainHistory() { return gGainHistory; }

void clearGainHistory() {
    gGainHistory.clear();
    noteGain();
}

}  // namespace pf::headless

namespace pf {

const Backend* headlessBackend() {
    static const Backend table = {
        "headless",
        headless::start,
        headless::stop,
        headless::clockNow,
        headless::waitEvents,
        headless::wake,
        headless::pollEvents,
        headless::present,
        nullptr,  // the desktop keeps its own pixels, which the snapshots read
        headless::setCursor,
        headless::warpCursor,
        headless::setTitle,
        headless::beep,
        headless::startAudio,
        headless::stopAudio,
        headless::lockAudio,
        headless::driveDialog,
        headless::forgetDialog,
    };
    return &table;
}

}  // namespace pf
