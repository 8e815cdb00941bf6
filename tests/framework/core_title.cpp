// Test titles for the framework core (see core_title.h).
#include "core_title.h"

#include <cstring>

namespace coretest {

std::vector<Call> gCalls;
int gIdleHookCalls = 0;

// Null when a test drives the program without startTitle; the init and exit hooks check for that.
static const Title* gTitle = nullptr;
static bool gStarted = false;
// The result of QVfinish, or -1 while it has not run. finishedResult and endTitle both test it, so
// QVfinish runs once for a title.
static int gFinished = -1;

struct TestBitmap {
    u16 id;
    int width, height;
    pf::Rgb colour;
};

// kMissing has no entry here, so it is not registered and colourOf gives 0 for it.
static const TestBitmap kBitmaps[] = {
    {kRed, 20, 10, 0xFF0000},   {kGreen, 20, 10, 0x00FF00}, {kBlue, 20, 10, 0x0000FF},
    {kYellow, 20, 10, 0xFFFF00}, {kWhite, 20, 10, 0xFFFFFF}, {kBig, 40, 30, 0xFF00FF},
};

pf::Rgb colourOf(u16 id) {
    for (const TestBitmap& b : kBitmaps)
        if (b.id == id) return b.colour;
    return 0;
}

std::vector<uint8_t> solidDib(int width, int height, pf::Rgb colour) {
    // Rows are padded to a multiple of 4 bytes: a width of 20 takes 60 bytes, a width of 1 takes 4
    // and not 3.
    size_t stride = (size_t(width) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> dib(40 + stride * size_t(height), 0);
    // Writes little-endian whatever the host's byte order. Header fields not set below stay zero
    // from the vector's fill.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) dib[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, uint32_t(width));
    put32(8, uint32_t(height));
    dib[12] = 1;
    dib[14] = 24;
    put32(20, uint32_t(stride * size_t(height)));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            size_t at = 40 + size_t(y) * stride + size_t(x) * 3;
            // Pixels are stored blue, green, red. With one colour the bottom-up row order makes no
            // difference.
            dib[at] = uint8_t(colour);
            dib[at + 1] = uint8_t(colour >> 8);
            dib[at + 2] = uint8_t(colour >> 16);
        }
    return dib;
}

void registerTestBitmaps() {
    // The pack points into resources, and those point into blocks, so all three are static to
    // outlive the call. A later call finds blocks filled and returns, which keeps the pack from
    // being added twice.
    static std::vector<std::vector<uint8_t>> blocks;
    static std::vector<pf::BitmapResource> resources;
    static pf::ResourcePack pack;
    if (!blocks.empty()) return;
    for (const TestBitmap& b : kBitmaps) blocks.push_back(solidDib(b.width, b.height, b.colour));
    for (size_t k = 0; k < blocks.size(); k++)
        resources.push_back({kBitmaps[k].id, blocks[k].data(), blocks[k].size()});
    pack.bitmaps = resources.data();
    pack.bitmapCount = int(resources.size());
    pf::addResourcePack(&pack);
}

void record(const std::string& what, const QVEvent* event) {
    u32 dirty = 0;
    // Before a scene has objects gObjects may be null, and both counts are then 0.
    for (u32 i = 0; gObjects && i < gObjects->count; i++) dirty += gObjects->objects[i].dirty ? 1 : 0;
    Call call{what, {}, gCurrentScene, gObjects ? gObjects->count : 0, dirty};
    if (event) call.event = *event;
    gCalls.push_back(call);
}

std::vector<std::string> callNames() {
    std::vector<std::string> names;
    for (const Call& c : gCalls) names.push_back(c.what);
    return names;
}

// recordA, recordB and quitHandler return 7, 9 and 5, so a result tells which of them ran.
u8 recordA(QVEvent* e) {
    record("A", e);
    return 7;
}

u8 recordB(QVEvent* e) {
    record("B", e);
    return 9;
}

u8 quitHandler(QVEvent* e) {
    record("quit", e);
    gQuitRequested = 1;
    return 5;
}

static bool createTitleWindows() {
    for (const WindowSpec& w : gTitle->windows)
        if (!QVcreateWindow(w.number, &w.def)) return false;
    return true;
}

// A window that cannot be created makes the hook return false, whatever initHookResult says.
static u8 initHook(void*) {
    record("hook1", nullptr);
    if (!gTitle) return true;  // a program driven without a title
    if (gTitle->onInit) gTitle->onInit();
    if (!createTitleWindows()) return false;
    return gTitle->initHookResult;
}

static u8 exitHook(void*) {
    record("hook2", nullptr);
    return gTitle ? gTitle->exitHookResult : true;
}

// Hooks are plain function pointers, so the slot number is a template argument: each instance
// records its own name without needing state.
template <int Slot>
static u8 eventHook(void* arg) {
    if (Slot == QV_HOOK_IDLE) {
        gIdleHookCalls++;
        return true;
    }
    record("hook" + std::to_string(Slot), static_cast<QVEvent*>(arg));
    return true;
}

void installRecordingHooks() {
    QVsetHook(QV_HOOK_INIT, initHook);
    QVsetHook(QV_HOOK_EXIT, exitHook);
    QVsetHook(QV_HOOK_BEFORE_EVENT, eventHook<3>);
    QVsetHook(QV_HOOK_AFTER_EVENT, eventHook<4>);
    QVsetHook(QV_HOOK_OVER_OBJECT, eventHook<5>);
    QVsetHook(QV_HOOK_OVER_NOTHING, eventHook<6>);
    QVsetHook(QV_HOOK_IDLE, eventHook<7>);
}

// Reads gTitle without a null check, so it may only be installed once startTitle has set the
// title.
static u8 preInit() {
    QVcopyText(gClassName, sizeof gClassName, "HANAMO");
    gDisplayMode = gTitle->displayMode;
    if (gTitle->recordHooks) {
        installRecordingHooks();
    } else {
        // Both hooks are still needed without recording, since initHook creates the windows. They
        // record "hook1" and "hook2" all the same.
        QVsetHook(QV_HOOK_INIT, initHook);
        QVsetHook(QV_HOOK_EXIT, exitHook);
    }
    return true;
}

void startWindowSystem() {
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    // ASSERT_TRUE returns from this helper only; the calling test goes on, marked as failed.
    ASSERT_TRUE(pf::init(options));
}

bool startTitle(const Title& title) {
    // gTitle and gScenes point into this copy, so callers may pass a temporary.
    static Title kept;
    kept = title;
    gTitle = &kept;
    gCalls.clear();
    gIdleHookCalls = 0;
    gFinished = -1;
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    options.desktopWidth = title.desktopWidth;
    options.desktopHeight = title.desktopHeight;
    if (!pf::init(options)) return false;
    registerTestBitmaps();
    // The scene table and gPreInitProc must be in place before QVstart, which runs the title from
    // them.
    gScenes = kept.scenes.data();
    gSceneCount = u32(kept.scenes.size());
    gPreInitProc = preInit;
    static char commandLine[512];
    QVcopyText(commandLine, sizeof commandLine, kept.commandLine.c_str());
    QVenableTrace(true);
    gStarted = QVstart(nullptr, nullptr, commandLine, 1);
    return gStarted;
}

int finishedResult() {
    // Calls QVfinish at the first query after the loop ended and then keeps returning the stored
    // result.
    if (gStarted && QVloopEnded() && gFinished < 0) gFinished = QVfinish();
    return gFinished;
}

void endTitle() {
    // Skipped when finishedResult has already finished the title. The clean-up below also runs
    // after a start that failed part way.
    if (gStarted && gFinished < 0) gFinished = QVfinish();
    // Window 1, the main window, goes last.
    for (i16 n = QV_WINDOW_COUNT; n >= 1; n--) QVdestroyWindow(n);
    while (gOffscreenCount > 0) QVdeleteOffscreen(gOffscreenPool[gOffscreenCount - 1].dc);
    if (gObjects) {
        QVfree(gObjects);
        // Nulled so that record and the next title don't see the freed table.
        gObjects = nullptr;
    }
    for (HCURSOR& c : gCursors) {
        // Cursors are platform objects, so they go before pf::shutdown.
        if (c) pf::destroyCursor(c);
        c = nullptr;
    }
    gStarted = false;
    gTitle = nullptr;
    QVenableTrace(false);
    pf::shutdown();
}

void settle() {
    QVrunUntilIdle();
    QVrunUntilIdle();
}

void moveTo(int x, int y) {
    pf::headless::mouseMove(x, y);
    settle();
}

void press() {
    pf::headless::mouseButton(0, true);
    settle();
}

void release() {
    pf::headless::mouseButton(0, false);
    settle();
}

void click(int x, int y) {
    moveTo(x, y);
    press();
    release();
}

void keyPress(int vk) {
    // Both events are queued before any pass runs.
    pf::headless::key(vk, true);
    pf::headless::key(vk, false);
    settle();
}

pf::Rgb desktopPixel(int x, int y) {
    const pf::Surface* s = pf::desktopSurface();
    // Real pixels are masked to 24 bits, so the value returned for a point off the desktop can't
    // equal a colour.
    if (!s || x < 0 || y < 0 || x >= pf::surfaceWidth(s) || y >= pf::surfaceHeight(s))
        return 0xFFFFFFFF;
    return pf::surfacePixels(s)[size_t(y) * size_t(pf::surfaceWidth(s)) + size_t(x)] & 0xFFFFFF;
}

pf::Rgb backPixel(int window, int x, int y) {
    // Windows are numbered from 1; the number is not checked.
    return pf::getPixel(gWindows[window - 1].backDC, x, y) & 0xFFFFFF;
}

std::vector<u8> counted(const std::string& text) {
    std::vector<u8> s(256, 0);
    // The first byte holds the length, so longer text is cut to 255 bytes: "QVLib" becomes 5
    // followed by its letters.
    size_t n = std::min<size_t>(text.size(), 255);
    s[0] = u8(n);
    std::memcpy(s.data() + 1, text.data(), n);
    return s;
}

}  // namespace coretest
