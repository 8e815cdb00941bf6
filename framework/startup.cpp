// Start-up and exit, the hook table, the display-mode arithmetic, the "-d" option, the main
// loop and the dispatcher that drains the event queue through the current scene's bindings.
#include "qv_core.h"
#include "qv_dialog.h"
#include "qv_effect.h"
#include "qv_image.h"
#include "qv_movie.h"
#include "qv_sound.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

// Starts an application, runs its message loop and shuts it down. QVstart prepares the shared
// state, calls the application's pre-init procedure and QVinitApplication, enters scene 1 and runs
// its start handler. A loopPass then takes one waiting window message or, with none waiting, does
// idle work and lets QVdispatchEvents pop queued events and match them against the current scene's
// bindings. A matched binding may change the scene, run a handler and redraw. gQuitRequested or a
// quit message ends the loop, after which QVfinish asks the exit hook and cleans up.
void* gInstance = nullptr;
void* gPrevInstance = nullptr;
char* gCommandLine = nullptr;
int gShowCommand = 0;
char gClassName[16];
char gWindowTitle[64];
// Once storeBaseDir has filled it, the folder ends with a separator, so a file name can be
// appended directly.
char gBaseDir[260];
u8 gQuitRequested = 0;
// 0 means that no object is held. While one is held, the dispatcher leaves events queued unless
// gRepeatActive is set.
i32 gPressedObject = 0;
// Read by QVsetDisplayGeometry, so a new mode counts only from the next geometry update.
// QVinitApplication makes one after the pre-init procedure has run.
i32 gDisplayMode = QV_DISPLAY_640X480;
i32 gScreenWidth = 0;
i32 gScreenHeight = 0;
i32 gScreenClass = 0;
// 0 stands for unscaled; QVscale then returns its input unchanged.
float gScale = 0;
i32 gOriginX = 0;
i32 gOriginY = 0;
QVHookProc gHooks[QV_HOOK_COUNT];
// Result byte of the last handler run from the main loop, returned by QVfinish. Handlers run from
// inside the window procedure leave it alone.
u8 gLoopResult = 0;

// The application defines these; the weak defaults let programs without a title (tests,
// benchmarks) link, and they set them before QVstart.
__attribute__((weak)) QVAppInitProc gPreInitProc = nullptr;
__attribute__((weak)) QVSceneDef* gScenes = nullptr;
__attribute__((weak)) u32 gSceneCount = 0;

static bool gLoopEnded = false;
// loopPass compares this count before and after dispatching to learn whether the pass did any
// work.
static uint64_t gEventsPopped = 0;

static const char kBanner[] = "QVLib for Windows Ver 1.00";

// ---- Hooks -------------------------------------------------------------------------------

bool QVsetHook(i16 slot, QVHookProc fn) {
    if (slot < 1 || slot > QV_HOOK_COUNT) return false;
    // Slots count from 1, so slot n lives at index n - 1. Storing null removes the hook.
    gHooks[slot - 1] = fn;
    return true;
}

// An empty or out-of-range slot answers true, so start and finish go on as if an absent hook had
// agreed.
u8 QVcallHook(i16 slot, void* arg) {
    if (slot < 1 || slot > QV_HOOK_COUNT || !gHooks[slot - 1]) return true;
    return gHooks[slot - 1](arg);
}

// ---- Display mode ------------------------------------------------------------------------

static i32 screenClassOf(i32 w, i32 h) {
    // Both sides must be below the limits for a class to apply. An 800x480 screen fails the first
    // two tests and lands in the under-1024x768 class.
    if (h < 480 && w < 640) return QV_SCREEN_UNDER_640X480;
    if (h < 600 && w < 800) return QV_SCREEN_UNDER_800X600;
    if (h < 768 && w < 1024) return QV_SCREEN_UNDER_1024X768;
    return QV_SCREEN_LARGE;
}

// One row per display mode: the size the application draws for, and how that canvas is fitted to
// each screen class, by scaling or by centring.
struct DisplayRow {
    i32 canvasWidth;
    i32 canvasHeight;
    float scale[4];  // per screen class 1..4; 0 = unscaled
    bool centred[4];
};

static const DisplayRow kDisplay800 = {800, 600, {0.62f, 0.77f, 0, 0}, {false, false, true, true}};
// On a 640x480 screen, the second class, 0.625 turns 1024x768 into exactly 640x480; on 800x600,
// the third class, 0.78125 gives exactly 800x600.
static const DisplayRow kDisplay1024 = {1024, 768, {0.5f, 0.625f, 0.78125f, 0},
                                        {false, false, false, true}};
static const DisplayRow kDisplay640 = {640, 480, {0.8f, 0, 0, 0}, {false, false, true, true}};

// The display mode picks the row and the screen class the column. Classes count from 1, hence the
// - 1 in the lookups. gDisplayMode must be set before this runs.
void QVsetDisplayGeometry(i32 width, i32 height) {
    gScreenWidth = width;
    gScreenHeight = height;
    gScreenClass = screenClassOf(width, height);
    const DisplayRow& row = gDisplayMode == QV_DISPLAY_800X600     ? kDisplay800
                            : gDisplayMode == QV_DISPLAY_1024X768 ? kDisplay1024
                                                                  : kDisplay640;
    gScale = row.scale[gScreenClass - 1];
    bool centred = row.centred[gScreenClass - 1];
    // An 800x600 canvas on a 1024x768 screen gets the origin (112, 84). Without centring the
    // canvas starts at the top left corner.
    gOriginX = centred ? (width - row.canvasWidth) / 2 : 0;
    gOriginY = centred ? (height - row.canvasHeight) / 2 : 0;
}

i32 QVscale(i32 v) {
    if (gScale == 0) return v;
    // Adding one half before truncating rounds positive values to the nearest pixel: 101 at scale
    // 0.5 gives 50.5, then 51.
    return i32(std::trunc(double(v) * double(gScale) + 0.5));
}

// ---- Content folder ----------------------------------------------------------------------

static bool endsWithSeparator(const char* text) {
    size_t n = std::strlen(text);
    return n > 0 && (text[n - 1] == '\\' || text[n - 1] == '/');
}

// A folder with its separator into gBaseDir; false (nothing stored) when it does not fit.
static bool storeBaseDir(const char* folder) {
    size_t n = std::strlen(folder);
    // Room is needed for the folder, a separator if it lacks one, and the terminator. With 260
    // bytes, a 258-byte folder without separator just fits and a 259-byte one is refused.
    size_t needed = n + (endsWithSeparator(folder) ? 0 : 1);
    if (n == 0 || needed >= sizeof gBaseDir) return false;
    std::memcpy(gBaseDir, folder, n);
    if (needed > n) gBaseDir[n] = '\\';
    gBaseDir[needed] = 0;
    return true;
}

static void takeCurrentDirectory() {
    std::string cwd = pf::currentDirectory();
    // An empty or overlong current directory falls back to the root, so gBaseDir is never left
    // without a folder.
    if (!storeBaseDir(cwd.c_str())) QVcopyText(gBaseDir, sizeof gBaseDir, "\\");
}

// The system has split the command line into words already, so a folder may hold spaces.
void QVapplyFolderOption(const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); i++) {
        // Only the first "-d" counts, since the loop returns after handling it. A "-d" as the last
        // word, or one followed by an empty word, leaves gBaseDir as it was.
        if (words[i] != "-d") continue;
        if (i + 1 == words.size()) return;
        const std::string& folder = words[i + 1];
        if (!folder.empty() && !storeBaseDir(folder.c_str())) {
            pf::reportProblem("content folder \"" + folder + "\" is " + std::to_string(folder.size()) +
                              " bytes long, more than the " + std::to_string(sizeof gBaseDir - 1) +
                              " a content folder may have with its separator; it is not used");
        }
        return;
    }
}

// ---- Initialisation and clean-up ---------------------------------------------------------

static bool allocateObjectTable() {
    // A table left from an earlier start is used again; in both cases its entries are reset below.
    if (!gObjects) gObjects = static_cast<QVObjectTable*>(QValloc(sizeof(QVObjectTable)));
    if (!gObjects) return false;
    gObjects->count = 0;
    for (QVObject& obj : gObjects->objects) obj = QVObject{};
    return true;
}

static void resetRunState() {
    gQuitRequested = 0;
    gCurrentScene = 0;
    gPressedObject = 0;
    gHoveredObject = 0;
    gRepeatActive = 0;
    gButtonPressed = 0;
    gLayoutChanged = 0;
    gPaintPending = 0;
    gMainHidden = 0;
    // The palette must be deleted before the pointer is cleared, or its handle would be lost.
    if (gPalette) QVdeletePalette(gPalette);
    gPalette = nullptr;
    gAutoDither = 1;
    gDialogActive = 0;
    gLoopEnded = false;
    gLoopResult = 0;
    std::memset(gWindows, 0, sizeof gWindows);
}

static bool registerFrameworkClass() {
    pf::WindowClass wc;
    wc.name = gClassName;
    wc.proc = QVmain;
    wc.extraWords = 1;
    wc.background = 0;
    wc.iconId = 128;
    gClassBackground = {0, 0, 0};
    return pf::registerClass(wc);
}

bool QVinitApplication() {
    if ((pf::version() & 0xFF) < 4) {
        pf::beep(10);
        return false;
    }
    // Done before anything is allocated or registered, so a rejected scene table leaves nothing
    // behind from this call.
    if (!QVvalidateScenes(gScenes, gSceneCount)) return false;
    if (!allocateObjectTable()) return false;
    resetRunState();
    RECT desktop = pf::desktopRect();
    QVsetDisplayGeometry(desktop.right - desktop.left, desktop.bottom - desktop.top);
    // This empties the type table, so types registered in the pre-init procedure would be lost.
    // The init hook runs late enough to register them.
    QVinitObjectTypes();
    QVclearEventQueue();
    QVresetTimers();
    QVinitMediaChannels();
    QVinitTransitions();
    QVresetOffscreenPool();
    if (!registerFrameworkClass()) return false;
    if (QVgetScreenDepth() == 8) {
        QVclearSystemPalette();
        QVuseDefaultPalette();
    }
    // Runs after QVstart has stored the current directory, so a usable "-d" folder replaces it.
    QVapplyFolderOption(pf::commandWords());
    return true;
}

// Movies are closed first, then the objects are released while their table still exists, and only
// then is the table freed.
void QVcleanup() {
    QVdropPrefetchedJPEG();
    i16 ch = gMediaChannels.current;
    if (ch >= 1 && ch <= QV_MEDIA_CHANNEL_COUNT && gMediaChannels.channels[ch - 1].movie)
        QVcloseChannelMovie(0);
    if (gMovie.loaded) QVcloseMovie();
    if (gObjects) {
        // Objects still alive at exit are released so that nothing they own outlives the table.
        QVreleaseObjects();
        gObjects->count = 0;
        QVfree(gObjects);
        gObjects = nullptr;
    }
    QVhideCursor();
    QVshowCursor();
    pf::setCursor(pf::arrowCursor());
    QVshowCursor();
}

// ---- Dispatcher --------------------------------------------------------------------------

// The first binding of the current scene with the event's code and a next scene; every
// binding with that code on the way sets from and to.
static const QVEventDef* matchBinding(QVEvent* event) {
    const QVSceneDef* scene = QVgetSceneDef(gCurrentScene);
    if (!scene) return nullptr;
    for (u32 k = 0; k < scene->eventCount; k++) {
        const QVEventDef& binding = scene->events[k];
        if (binding.code != event->code) continue;
        // A binding without a next scene still marks the event but does not end the search, so an
        // event can come back marked and unmatched.
        event->from = gCurrentScene;
        event->to = binding.nextScene;
        if (binding.nextScene != 0) return &binding;
    }
    return nullptr;
}

// Applies only on a 256-colour screen with automatic dithering off; in other cases nothing is
// painted.
static void fillMainWindowForPalette() {
    HWND mainWnd = QVgetWindowHandle(1);
    if (gQuitRequested || gAutoDither != 0 || QVgetScreenDepth() != 8 || !mainWnd) return;
    RECT r = pf::windowRect(mainWnd);
    QVfillWindowRect(mainWnd, &r, &gWindows[0].background, 0);
}

// Tells the object that posted an event that it has been handled, so a push button can show its
// released image again. Skipped when the event leads to another scene or was posted in a scene
// that is no longer current, because the index might then mean another object.
static void notifySource(const QVEvent& event, u32 source, u32 postedScene) {
    if (source == 0 || event.from != event.to || postedScene != gCurrentScene) return;
    QVObject* obj = QVgetObject(i32(source));
    if (QVtypeTakes(obj, QV_MSG_BUTTON_UP)) QVsendObjectMessage(obj, QV_MSG_NOTIFY, 0, 0, 0);
}

// Runs one matched binding; the handler's result byte, or keeps *result when it has none.
static void runBinding(const QVEventDef& binding, QVEvent* event, u32 source, bool inWindowProc,
                       u8* result, bool* ran) {
    QVtraceEvent(event, source);
    QVcallHook(QV_HOOK_BEFORE_EVENT, event);
    // Worked out before the scene changes, because the palette fill after the handler needs the
    // same answer.
    bool changed = binding.nextScene != gCurrentScene;
    if (changed) QVchangeScene(binding.nextScene);
    if (binding.handler) {
        *result = binding.handler(event);
        *ran = true;
    }
    if (changed && inWindowProc) fillMainWindowForPalette();
    // The handler may have asked to quit, and then the scene is not drawn again.
    if (!gQuitRequested) QVredrawScene();
    QVcallHook(QV_HOOK_AFTER_EVENT, event);
}

// Drains the queue until it is empty, an object is held without repeating, no scene is current or
// quitting is requested. Returns the result of the last handler run in this call, or 0.
u8 QVdispatchEvents(bool inWindowProc) {
    u8 result = 0;
    while ((gPressedObject == 0 || gRepeatActive) && gCurrentScene != 0 && !gQuitRequested) {
        // Read before the pop, while the event is still at the head of the queue.
        u32 postedScene = QVpeekEventScene();
        QVEvent event;
        u32 source = 0;
        if (!QVpopEvent(&event, &source)) break;
        gEventsPopped++;
        QVTick t0 = QVgetTick();
        const QVEventDef* binding = matchBinding(&event);
        bool ran = false;
        if (binding) runBinding(*binding, &event, source, inWindowProc, &result, &ran);
        if (ran && !inWindowProc) gLoopResult = result;
        if (inWindowProc && gQuitRequested) break;
        // Timers 1 to 4 do not run while an event is handled: if handling took 30 ticks, a timer
        // due at tick 100 becomes due at 130. Higher channels keep their time.
        for (i16 n = 1; n <= 4; n++) QVpostponeTimer(n, t0);
        if (inWindowProc) notifySource(event, source, postedScene);
    }
    return result;
}

// ---- Start, loop, finish -----------------------------------------------------------------

static void runStartEvent() {
    const QVSceneDef* scene = QVgetSceneDef(1);
    if (!scene) return;
    for (u32 k = 0; k < scene->eventCount; k++) {
        const QVEventDef& binding = scene->events[k];
        if (binding.code != QV_EVENT_START) continue;
        // The handler is called directly, not through the queue. Its result is ignored and the
        // binding's next scene is only passed along, not entered.
        if (binding.handler) {
            QVEvent event = {QV_EVENT_START, 0, binding.nextScene, 0, 0, 0};
            binding.handler(&event);
        }
        return;
    }
}

bool QVstart(void* instance, void* prevInstance, char* commandLine, int showCommand) {
    gLoopEnded = true;
    if (prevInstance) {
        pf::messageBox(nullptr, "This Program is Done", "StartUp Error", pf::MB_OK);
        return false;
    }
    takeCurrentDirectory();
    gInstance = instance;
    gPrevInstance = prevInstance;
    gCommandLine = commandLine;
    gShowCommand = showCommand;
    QVcopyText(gWindowTitle, sizeof gWindowTitle, kBanner);
    // Hooks are cleared before the pre-init procedure, so the ones it installs survive.
    std::memset(gHooks, 0, sizeof gHooks);
    if (gPreInitProc && !gPreInitProc()) return false;
    if (!QVinitApplication()) return false;
    if (!QVcallHook(QV_HOOK_INIT, nullptr)) return false;
    QVchangeScene(1);
    runStartEvent();
    QVredrawScene();
    gLoopEnded = false;
    return true;
}

static void endLoop() {
    gLoopEnded = true;
    QVclearEventQueue();
}

bool QVloopEnded() {
    return gLoopEnded;
}

enum PassOutcome { kPassEnded, kPassBusy, kPassIdle };

// allowWait: after an idle pass with nothing done, sleep until something is due, but not
// past latestMs.
static PassOutcome loopPass(bool allowWait, uint64_t latestMs = UINT64_MAX) {
    if (gLoopEnded) return kPassEnded;
    pf::Msg msg;
    // Takes one message per pass; idle work and dispatching wait until no message is left.
    if (pf::peekMessage(&msg, nullptr, 0, 0, true)) {
        if (msg.message == pf::WM_QUIT) {
            endLoop();
            return kPassEnded;
        }
        // While a dialog is active the message has already been removed from the queue but is not
        // passed on.
        if (!gDialogActive) {
            pf::translateMessage(&msg);
            pf::dispatchMessage(&msg);
        }
        if (gQuitRequested) {
            endLoop();
            return kPassEnded;
        }
        return kPassBusy;
    }
    bool active = false;
    QVidle(&msg, &active);
    uint64_t popped = gEventsPopped;
    QVdispatchEvents(false);
    if (gQuitRequested) {
        endLoop();
        return kPassEnded;
    }
    if (active || gEventsPopped != popped) return kPassBusy;
    // Messages posted or paints asked for during the pass end the wait at once.
    if (allowWait) pf::waitUntil(std::min(QVnextIdleMs(), latestMs), true);
    return kPassIdle;
}

bool QVrunOnce() {
    return loopPass(true) != kPassEnded;
}

bool QVrunUntilIdle() {
    // The limit keeps endless activity from hanging the caller. Reaching it still returns true if
    // the loop has not ended.
    for (int pass = 0; pass < 100000; pass++) {
        PassOutcome outcome = loopPass(false);
        if (outcome == kPassEnded) return false;
        if (outcome == kPassIdle) return true;
    }
    return !gLoopEnded;
}

bool QVrunUntil(bool (*condition)(), u32 maxMs) {
    uint64_t start = pf::clockMs();
    // The condition is tested before the time, so one that already holds succeeds even with maxMs
    // 0. Without a condition this runs for maxMs and returns false.
    while (!condition || !condition()) {
        if (pf::clockMs() - start >= maxMs) return false;
        // The deadline is passed on so that an idle wait does not sleep past it.
        if (loopPass(true, start + maxMs) == kPassEnded) return condition && condition();
    }
    return true;
}

int QVfinish() {
    endLoop();
    // An exit hook that returns 0 skips the clean-up; the loop result is returned either way.
    if (!QVcallHook(QV_HOOK_EXIT, nullptr)) return gLoopResult;
    QVcleanup();
    return gLoopResult;
}

int WinMain(void* instance, void* prevInstance, char* commandLine, int showCommand) {
    if (!QVstart(instance, prevInstance, commandLine, showCommand)) return 0;
    while (QVrunOnce()) {
    }
    return QVfinish();
}
