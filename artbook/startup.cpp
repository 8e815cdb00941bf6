// The art book's side of start and end: pre-initialisation, the hooks, the display checks,
// the four windows, the opening stills and the exit hook.
#include "artbook/startup.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/layout.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/screens/art_book.h"
#include "artbook/screens/viewer.h"
#include "artbook/types/object_types.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <string>

// Brings the art book up and takes it down through hooks that preInitApplication registers with
// the QV layer. Pre-initialisation also picks gDisplayMode, on which the startup checks, window
// places and opening stills depend. The init hook then checks the display, creates the windows,
// plays the stills and prepares the scenes; a refusal sets gStartFailed, and the exit hook reads
// that to skip windows and sound. Between the two, the idle hook starts picture loading ahead and
// then any pending track, returning the latter's result.
static u8 idleHook(void* arg) {
    startPictureAhead();
    return startPendingTrack(static_cast<QVEvent*>(arg));
}

static u8 preInitApplicationProc() {
    return preInitApplication();
}
QVAppInitProc gPreInitProc = preInitApplicationProc;

// ---- Pre-initialisation --------------------------------------------------------------------

i32 chooseDisplayMode(i32 width, i32 height, const std::vector<std::string>& words) {
    // Both dimensions must exceed the limits: 1280 by 1024 gives the 1024 mode, while 1024 by 600
    // and 832 by 624 give 800 by 600. A 640 by 480 desktop keeps the smallest mode, which
    // startApplication later refuses.
    i32 mode = QV_DISPLAY_640X480;
    if (width > 832 && height > 624) mode = QV_DISPLAY_1024X768;
    else if (width > 640 && height > 480) mode = QV_DISPLAY_800X600;
    bool asked800 = std::find(words.begin(), words.end(), "-800") != words.end();
    // The -800 word can only lower the larger mode; it does not lift a desktop that is too small
    // past the later check.
    if (mode != QV_DISPLAY_640X480 && asked800) mode = QV_DISPLAY_800X600;
    return mode;
}

u8 preInitApplication() {
    mokInit();
    QVsetHook(QV_HOOK_INIT, startApplication);
    QVsetHook(QV_HOOK_EXIT, shutDownApplication);
    QVsetHook(QV_HOOK_BEFORE_EVENT, showBusyCursor);
    QVsetHook(QV_HOOK_AFTER_EVENT, showReadyCursor);
    QVsetHook(QV_HOOK_OVER_OBJECT, showHandCursor);
    QVsetHook(QV_HOOK_OVER_NOTHING, showNormalCursor);
    QVsetHook(QV_HOOK_IDLE, idleHook);
    RECT desktop;
    QVgetScreenRect(&desktop);
    // Has to be settled here, since startApplication reads the mode without computing it.
    gDisplayMode = chooseDisplayMode(desktop.right - desktop.left, desktop.bottom - desktop.top,
                                     pf::commandWords());
    QVcopyText(gClassName, sizeof gClassName, "HANAMO");
    QVcopyText(gWindowTitle, sizeof gWindowTitle, "花藻 画集");
    readSavedBookmarks();
    return 1;
}

// ---- Cursors -------------------------------------------------------------------------------

struct CursorSlot {
    // Pairs a cursor resource with the global that holds its handle, so loading and freeing can
    // run over tables.
    u16 id;
    HCURSOR* slot;
};

// Load order; the exit frees the same slots (pan cursors first, then these).
static const CursorSlot kCursorSlots[] = {
    {128, &gCursors[2]}, {129, &gCursors[3]}, {130, &gCursors[0]}, {131, &gCursors[4]},
    {132, &gCursors[5]}, {133, &gCursors[1]}, {136, &gMagnifierCursor}, {137, &gReturnCursor},
};
// Holds the same eight slots as the load table, in a different order. A cursor added to one table
// must be added to the other, or it is never freed or never loaded.
static const CursorSlot kCursorFreeOrder[] = {
    {128, &gCursors[2]}, {129, &gCursors[3]}, {130, &gCursors[0]}, {133, &gCursors[1]},
    {131, &gCursors[4]}, {132, &gCursors[5]}, {136, &gMagnifierCursor}, {137, &gReturnCursor},
};

static void loadCursors() {
    for (const CursorSlot& c : kCursorSlots) *c.slot = QVloadCursor(c.id);
    for (int k = 0; k < PAN_CURSOR_COUNT; k++) gPanCursors[k] = QVloadCursor(u16(201 + k));
}

// Skips cursors that failed to load and clears the slots, so no freed handle is left for
// setCursorOfSlot to use.
static void freeCursors() {
    for (HCURSOR& c : gPanCursors) {
        if (c) QVfreeCursor(c);
        c = nullptr;
    }
    for (const CursorSlot& c : kCursorFreeOrder) {
        if (*c.slot) QVfreeCursor(*c.slot);
        *c.slot = nullptr;
    }
}

// A slot whose cursor did not load leaves the present cursor as it is; the hook still returns 1.
static u8 setCursorOfSlot(int slot) {
    if (gCursors[slot]) pf::setCursor(gCursors[slot]);
    return 1;
}

u8 showBusyCursor(void*) { return setCursorOfSlot(2); }
u8 showReadyCursor(void*) { return setCursorOfSlot(3); }
u8 showHandCursor(void*) { return setCursorOfSlot(0); }
u8 showNormalCursor(void*) { return setCursorOfSlot(1); }

// ---- Warning dialogs -----------------------------------------------------------------------

// Runs before any window exists, so the dialog has no owner.
static void runWarning(u16 dialogId, const char* caption) {
    QVDialogItem ok = {QV_ITEM_OK, 1, 0, 0, nullptr};
    QVrunDialog(dialogId, caption, 1, &ok, nullptr);
}

u8 showResolutionWarning() {
    runWarning(130, "解像度を変更してください。");
    return 1;
}

u8 showColorDepthWarning() {
    runWarning(133, "表示色を変更してください。");
    return 1;
}

// ---- Windows -------------------------------------------------------------------------------

static POINT toolPalettePosition(i32 w, bool large) {
    // The palette is 26 wide, so 774 and 998 place its right edge at 800 and 1024, the right edge
    // of the canvas. A desktop 1280 wide running the 800 mode takes the second case.
    if (w <= 832) return {gOriginX + 774, gOriginY + 22};
    if (w < 1024 || !large) return {gOriginX + 774, gOriginY};
    if (w == 1024) return {gOriginX + 998, gOriginY + 22};
    return {gOriginX + 998, gOriginY};
}

static POINT captionStripPosition(i32 w, bool large) {
    // On the small canvas with an 800 wide desktop the strip runs from 525 to 600, flush with the
    // bottom. From a width of 1024 on, the extra 77 moves it to 602, just below that canvas.
    i32 x = gOriginX + (large ? 112 : 0);
    i32 y = gOriginY + (large ? 693 : 525) + (w >= 1024 ? 77 : 0);
    return {x, y};
}

static POINT dataCardPosition(i32 w, bool large) {
    // Only the small canvas on a desktop narrower than 1024 lowers the card by 20.
    if (!large && w < 1024) return {gOriginX, gOriginY + 20};
    return {gOriginX, gOriginY};
}

static bool createWindowAt(i16 n, POINT at, i32 w, i32 h, u8 fullScreen) {
    // The definition takes edges, not sizes, so width and height are added to the position.
    QVWindowDef def = {QV_WINDOW_BORDERED, 0, 0, fullScreen, {at.x, at.y, at.x + w, at.y + h}};
    return QVcreateWindow(n, &def);
}

// False, with nothing made, when the main window cannot be (no memory for its pixels):
// without it there is nothing to show. The floating windows' results are not needed.
static bool createAppWindows() {
    RECT desktop;
    QVgetScreenRect(&desktop);
    i32 w = desktop.right - desktop.left;
    bool large = gDisplayMode == QV_DISPLAY_1024X768;
    RECT canvas = canvasRect();
    if (!createWindowAt(WINDOW_MAIN, {0, 0}, canvas.right, canvas.bottom, 1)) return false;
    createWindowAt(WINDOW_TOOL_PALETTE, toolPalettePosition(w, large), 26, 299, 0);
    createWindowAt(WINDOW_CAPTION_STRIP, captionStripPosition(w, large), 800, 75, 0);
    createWindowAt(WINDOW_DATA_CARD, dataCardPosition(w, large), 240, 135, 0);
    return true;
}

// ---- Opening stills ------------------------------------------------------------------------

struct OpeningStill {
    bool startsMusic;
    i16 effect;  // 0: drawn into the back buffer only
    u16 variant;
    u16 speed;
    // Ticks to keep the still up, counted from the end of showStill and so after its transition
    // has run.
    QVTick hold;
};

static const OpeningStill kOpeningStills[OPENING_STILL_COUNT] = {
    {false, QV_EFFECT_BLOCK_DISSOLVE, 2, 0, 120},
    {true, QV_EFFECT_INTERLACE_WIPE, 1, 1, 60},
    {false, QV_EFFECT_BLOCK_DISSOLVE, 2, 0, 300},
    {false, QV_EFFECT_BLOCK_DISSOLVE, 2, 0, 300},
    {false, 0, 0, 0, 180},
};

static bool takeMouseMessage() {
    // Removes one message from the queue. The range starts just above WM_MOUSEMOVE, so mere
    // movement does not count, but button releases do.
    pf::Msg msg;
    return pf::peekMessage(&msg, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MOUSELAST, true);
}

// Takes at most count messages and stops early when none is waiting, so it cannot block.
static void takeMouseMessages(int count) {
    for (int k = 0; k < count && takeMouseMessage(); k++) {
    }
}

// Sleeps until the tick after deadline begins or a message arrives: other messages stay
// queued for the main loop and must not keep the hold awake.
static void holdUntilAfter(QVTick deadline) {
    // A deadline at tick 100 waits until 101 * 17 = 1717. Widening to 64 bits before the addition
    // keeps large tick values from wrapping.
    pf::waitUntil((uint64_t(deadline) + 1) * 17, true);
}

static void showStill(int n, const u8* musicPath) {
    u8 path[CONTENT_PATH_SIZE];
    if (!buildOpeningStillPath(i16(n), path)) return;
    QVDIB* dib = QVloadJPEG(reinterpret_cast<const char*>(path + 1));
    if (!dib) return;
    RECT canvas = canvasRect();
    RECT placed;
    QVfitRect(0, &canvas, QVgetDIBRect(dib), &placed);
    QVdrawDIB(dib, gWindows[0].backDC, &placed);
    QVfreeDIB(dib);
    const OpeningStill& still = kOpeningStills[n - 1];
    if (still.startsMusic) QVplaySoundChannel(1, musicPath);
    HWND mainWnd = QVgetWindowHandle(WINDOW_MAIN);
    if (still.effect != 0) {
        QVrunTransition(still.effect, still.variant, gWindows[0].backDC, mainWnd, &placed, &placed,
                        still.speed);
    } else {
        // The last still comes to the screen at once, so that every still is seen.
        QVblitToWindow(gWindows[0].backDC, mainWnd, 0, &placed);
        pf::present();
    }
}

// A click on still 1 is dropped; on still 2 or 3 it jumps to still 4; on still 4 it ends the
// opening (its release ends the final wait).
static void playOpeningStills(const u8* musicPath) {
    takeMouseMessages(3);
    QVTick deadline = 0;
    int shown = 0;
    while (shown < OPENING_STILL_COUNT) {
        if (takeMouseMessage()) {
            if (shown == 4) break;
            if (shown == 2 || shown == 3) {
                takeMouseMessages(3);
                deadline = QVgetTick();
                shown = 3;
            }
        }
        // No hold before still 1: the clock may still be in its first tick.
        if (shown > 0 && QVgetTick() <= deadline) {
            holdUntilAfter(deadline);
            continue;
        }
        showStill(shown + 1, musicPath);
        deadline = QVgetTick() + kOpeningStills[shown].hold;
        shown++;
    }
    while (!takeMouseMessage() && QVgetTick() <= deadline) holdUntilAfter(deadline);
}

// ---- Initialisation hook -------------------------------------------------------------------

static u8 refuseStart() {
    // gQuitRequested asks for the program to end, while gStartFailed tells the exit hook that
    // there are no windows or sound channel to close.
    gStartFailed = 1;
    gQuitRequested = 1;
    return 0;
}

static u8 refuseDisplay(u8 (*warning)()) {
    warning();
    return refuseStart();
}

// The program then ends with a failure status (its main asks).
static u8 refuseForMemory(const char* what) {
    pf::reportNoMemory(what);
    return refuseStart();
}

u8 startApplication(void*) {
    gAutoDither = 0;
    registerObjectTypes();
    loadCursors();
    gStartFailed = 0;
    // The fonts are set up here, where running out of memory can still be told.
    if (!pf::prepareText()) return refuseForMemory("the fonts");
    if (QVgetScreenDepth() <= 8) return refuseDisplay(showColorDepthWarning);
    if (gDisplayMode == QV_DISPLAY_640X480) return refuseDisplay(showResolutionWarning);
    checkContentFolder();
    QVhideCursor();
    copySavedBookmarks();
    if (!createAppWindows()) {
        QVshowCursor();
        return refuseForMemory("the main window");
    }
    resetAppState();
    u8 musicPath[CONTENT_PATH_SIZE];
    buildContentPath(PATH_MUSIC, gAppState.currentTrack, 0, musicPath);
    playOpeningStills(musicPath);
    pf::setCursor(pf::arrowCursor());
    QVshowCursor();
    if (gCursors[2]) pf::setCursor(gCursors[2]);
    gAppState.cursorShown = 1;
    layOutScenesForCanvas(gDisplayMode == QV_DISPLAY_1024X768);
    initChapterCounts();
    return 1;
}

// ---- Exit hook -----------------------------------------------------------------------------

u8 shutDownApplication(void*) {
    // Runs after a refused start too, as does freeing the cursors, since both lie outside the
    // gStartFailed test.
    closeRecordFiles();
    if (!gStartFailed) {
        // Destroys the windows in reverse order of creation, so the main window goes last.
        for (i16 n = 4; n >= 1; n--) QVdestroyWindow(n);
        QVcloseSoundChannel(1);
        QVsetVolume(gSystemWaveLevel);
    }
    freeCursors();
    return 1;
}
