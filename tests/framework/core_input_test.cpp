// The window procedure and input: hit testing, presses and releases, background clicks, keys,
// hovering and the pointer hooks, activation, painting and the idle pass.
#include "core_title.h"

#include <algorithm>

namespace {

using namespace coretest;

LPARAM at(int x, int y) {
    return LPARAM((u32(y) << 16) | (u32(x) & 0xFFFF));
}

u8 refusingType(u32 msg, u32, i32, i32, u32*, QVObject*) {
    if (msg == QV_MSG_BUTTON_DOWN) record("refused", nullptr);
    return msg != QV_MSG_BUTTON_DOWN;
}

u8 hoverType(u32 msg, u32, i32 x, i32 y, u32*, QVObject* obj) {
    QVEvent e = {msg, 0, 0, x, y, obj ? i32(obj->params[0]) : 0};
    record("hover", &e);
    return true;
}

void registerTypes() {
    QVregisterObjectType(19, QV_MSG_BUTTON_DOWN, refusingType);
    QVregisterObjectType(20, QV_MSG_HOVER, hoverType);
}

QVObjectDef gList[] = {
    // window, group, type, images, event, x, y, w, h, params
    {1, 1, 5, {kRed, 0, 0, 0}, 0x2001, 100, 100, 50, 50, {}},  // 1
    {1, 1, 5, {kBlue, 0, 0, 0}, 0x2002, 120, 120, 50, 50, {}},  // 2 over 1
    {1, 1, 8, {0, 0, 0, 0}, 0, 300, 100, 20, 20, {}},           // 3 mover without code
    {1, 1, 5, {kGreen, 0, 0, 0}, 0, 400, 100, 20, 20, {}},      // 4 no code: never hit
    {1, 1, 19, {0, 0, 0, 0}, 0x2005, 500, 100, 20, 20, {}},     // 5 refuses presses
    {1, 1, 20, {0, 0, 0, 0}, 0x2006, 600, 100, 20, 20, {6}},    // 6 hovers
    {2, 1, 5, {kYellow, 0, 0, 0}, 0x2007, 0, 0, 20, 10, {}},    // 7 on window 2
    {1, 1, 0, {kRed, 0, 0, 0}, 0x2008, 700, 100, 20, 20, {}},   // 8 type 0: never hit
};
const i32 gStates[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0,
                       1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
const QVEventDef gEvents[] = {
    {0x2001, recordA, 1},     {0x2002, recordA, 1},
    {0x2007, recordA, 1},     {QV_EVENT_BACKGROUND_CLICK, recordB, 1},
    {QV_EVENT_KEY, recordA, 1}, {QV_EVENT_ACTIVATE, recordA, 1},
    {QV_EVENT_DEACTIVATE, recordB, 1}, {QV_EVENT_TIMER + 2, recordA, 1},
    {QV_EVENT_COMMAND + 5, recordB, 1}, {QV_EVENT_MEDIA_DONE + 2, recordB, 1},
    {0x2009, recordA, 1},
};

Title inputTitle() {
    Title t;
    t.scenes = {{8, gList, gStates, sizeof gEvents / sizeof gEvents[0], gEvents}};
    t.windows.push_back({2, {QV_WINDOW_BORDERED, 1, 0, 0, {10, 700, 60, 740}}});
    t.onInit = registerTypes;
    return t;
}

std::vector<u32> dispatchedCodes() {
    std::vector<u32> codes;
    for (const QVTraceRecord& r : QVgetTrace())
        if (r.kind == QV_TRACE_EVENT) codes.push_back(r.code);
    return codes;
}

using CoreInputTest = CoreTest;

struct HitCase {
    int window;
    int x, y;  // client coordinates
    i32 hit;
};

TEST_F(CoreInputTest, HitTestTakesTheTopmostQualifyingObject) {
    ASSERT_TRUE(startTitle(inputTitle()));
    const int ox = gOriginX, oy = gOriginY;
    const HitCase cases[] = {
        {1, ox + 110, oy + 110, 1},
        {1, ox + 130, oy + 130, 2},   // overlap: the later object
        {1, ox + 149, oy + 149, 2},
        {1, ox + 100, oy + 100, 1},   // left and top edges included
        {1, ox + 170, oy + 130, 0},   // right edge excluded
        {1, ox + 130, oy + 170, 0},   // bottom edge excluded
        {1, 110, 110, 0},             // the origin is subtracted on window 1
        {1, ox + 305, oy + 105, 3},   // a mover without an event code
        {1, ox + 405, oy + 105, 0},   // no event code
        {1, ox + 705, oy + 105, 0},   // type 0
        {2, 5, 5, 7},                 // window 2: its own client coordinates
        {2, 5 + ox, 5 + oy, 0},
    };
    for (const HitCase& c : cases) {
        HWND wnd = gWindows[c.window - 1].hwnd;
        EXPECT_EQ(QVhitTest(wnd, pf::WM_LBUTTONDOWN, 0, at(c.x, c.y)), c.hit)
            << c.window << " (" << c.x << ", " << c.y << ")";
    }
    // Hidden or disabled objects are not hit; an object's region replaces its rectangles.
    QVsetObjectState(2, QV_STATE_ENABLED, 0);
    EXPECT_EQ(QVhitTest(gWindows[0].hwnd, 0, 0, at(ox + 130, oy + 130)), 1);
    QVsetObjectState(1, QV_STATE_VISIBLE, 0);
    EXPECT_EQ(QVhitTest(gWindows[0].hwnd, 0, 0, at(ox + 130, oy + 130)), 0);
    gObjects->objects[0].states[0] = 1;
    gObjects->objects[0].region = pf::createRectRegion({0, 0, 10, 10});
    EXPECT_EQ(QVhitTest(gWindows[0].hwnd, 0, 0, at(ox + 5, oy + 5)), 1);
    EXPECT_EQ(QVhitTest(gWindows[0].hwnd, 0, 0, at(ox + 110, oy + 110)), 0);
}

TEST_F(CoreInputTest, AReleaseInsideAPlainObjectPostsItsCodeAndIndex) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    click(gOriginX + 130, gOriginY + 130);
    ASSERT_EQ(dispatchedCodes(), std::vector<u32>{0x2002});
    const QVTraceRecord& r = QVgetTrace().back();
    EXPECT_EQ(r.p1, 2);
    EXPECT_EQ(r.source, 0u);
    EXPECT_EQ(gPressedObject, 0);
    // Released outside: nothing, and the press still ends.
    QVclearTrace();
    moveTo(gOriginX + 130, gOriginY + 130);
    press();
    EXPECT_EQ(gPressedObject, 2);
    moveTo(gOriginX + 250, gOriginY + 250);
    release();
    EXPECT_TRUE(dispatchedCodes().empty());
    EXPECT_EQ(gPressedObject, 0);
    EXPECT_EQ(pf::getCapture(), nullptr);
}

TEST_F(CoreInputTest, BackgroundClicksOnlyOnTheMainWindow) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    click(gOriginX + 50, gOriginY + 50);
    EXPECT_EQ(dispatchedCodes(), std::vector<u32>{QV_EVENT_BACKGROUND_CLICK});
    QVclearTrace();
    QVshowWindow(2, 1);
    settle();
    QVclearTrace();
    click(10 + 45, 700 + 25);  // window 2, no object there
    EXPECT_TRUE(dispatchedCodes().empty());
}

TEST_F(CoreInputTest, ARefusedPressLeavesNothingPressedAndNoCapture) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    moveTo(gOriginX + 505, gOriginY + 105);
    press();
    EXPECT_EQ(callNames().back(), "refused");
    EXPECT_EQ(gPressedObject, 0);
    EXPECT_EQ(pf::getCapture(), nullptr);
    release();
    EXPECT_EQ(dispatchedCodes(), std::vector<u32>{QV_EVENT_BACKGROUND_CLICK});
}

TEST_F(CoreInputTest, AnAcceptedPressCapturesTheMouse) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    moveTo(gOriginX + 110, gOriginY + 110);
    press();
    EXPECT_EQ(gPressedObject, 1);
    EXPECT_EQ(pf::getCapture(), gWindows[0].hwnd);
    release();
    EXPECT_EQ(pf::getCapture(), nullptr);
}

TEST_F(CoreInputTest, AReleaseWhosePressWasDiscardedPostsNoBackgroundClick) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    moveTo(gOriginX + 50, gOriginY + 50);
    pf::headless::mouseButton(0, true);
    // A transition takes the press off the queue.
    pf::Msg msg;
    int discarded = 0;
    for (int k = 0; k < 5 && discarded == 0; k++)
        if (pf::peekMessage(&msg, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true))
            discarded++;
    ASSERT_EQ(discarded, 1);
    release();
    EXPECT_TRUE(dispatchedCodes().empty());
}

TEST_F(CoreInputTest, KeysPostTheKeyEventWithModifiersAndF4Quits) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    keyPress('A');
    pf::headless::key(pf::VK_SHIFT, true);
    pf::headless::key(pf::VK_CONTROL, true);
    keyPress('B');
    pf::headless::key(pf::VK_CONTROL, false);
    pf::headless::key(pf::VK_SHIFT, false);
    settle();
    std::vector<i32> keys;
    for (const QVTraceRecord& r : QVgetTrace())
        if (r.kind == QV_TRACE_EVENT && r.code == QV_EVENT_KEY) keys.push_back(r.p1);
    EXPECT_EQ(keys, (std::vector<i32>{'A', pf::VK_SHIFT | 0x400, pf::VK_CONTROL | 0x600,
                                      'B' | 0x600}));
    // Alt+F4: the quit flag, and the key event still goes out with the Alt bit.
    EXPECT_EQ(gQuitRequested, 0);
    QVmain(gWindows[0].hwnd, pf::WM_SYSKEYDOWN, pf::VK_F4, 0);
    EXPECT_EQ(gQuitRequested, 1);
    ASSERT_EQ(gEventQueue.count, 1u);  // not dispatched once quit is requested
    EXPECT_EQ(gEventQueue.entries[gEventQueue.readIndex].event.p1, i32(pf::VK_F4) | i32(QV_KEY_ALT));
}

TEST_F(CoreInputTest, MovingFromAHoveringObjectOntoAnotherCallsTheHooks) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    moveTo(gOriginX + 605, gOriginY + 105);
    EXPECT_EQ(gHoveredObject, 6);
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls.back().what, "hover");
    EXPECT_EQ(gCalls.back().event.p1, 605);  // pointer less the origin
    EXPECT_EQ(gCalls.back().event.p2, 105);
    gCalls.clear();
    moveTo(gOriginX + 110, gOriginY + 110);
    std::vector<std::string> names = callNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "hover");
    EXPECT_EQ(gCalls[0].event.p1, -1);  // the leaving message
    EXPECT_EQ(gCalls[0].event.p2, -1);
    EXPECT_EQ(names[1], "hook5");
    EXPECT_EQ(gCalls[1].event.p1, 1);
    EXPECT_EQ(gHoveredObject, 0);
    gCalls.clear();
    moveTo(gOriginX + 50, gOriginY + 50);
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(gCalls[0].what, "hook6");
    EXPECT_EQ(gCalls[0].event.p1, 0);
}

TEST_F(CoreInputTest, AHoveredObjectHearsEveryIdlePass) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    moveTo(gOriginX + 605, gOriginY + 105);
    gCalls.clear();
    for (int k = 0; k < 5; k++) QVrunOnce();
    std::vector<std::string> names = callNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("hover")), 5);
}

struct ActivateCase {
    u32 message;
    WPARAM wParam;
    u32 code;
    LPARAM lParam = 0;
};

TEST_F(CoreInputTest, ActivationCommandsAndTimersBecomeEvents) {
    const ActivateCase cases[] = {
        {pf::WM_ACTIVATE, pf::WA_ACTIVE, QV_EVENT_ACTIVATE},
        {pf::WM_ACTIVATE, pf::WA_CLICKACTIVE, QV_EVENT_ACTIVATE},
        {pf::WM_ACTIVATE, pf::WA_INACTIVE, QV_EVENT_DEACTIVATE},
        {pf::WM_ACTIVATE, 0x10000 | pf::WA_INACTIVE, QV_EVENT_DEACTIVATE},
        {pf::WM_SETFOCUS, 0, QV_EVENT_ACTIVATE},
        {pf::WM_COMMAND, 5, QV_EVENT_COMMAND + 5},
        {pf::WM_COMMAND, 0x10005, 0},  // a combo-box selection, and no combo box
        {pf::WM_TIMER, 2, QV_EVENT_TIMER + 2},
        {pf::WM_TIMER, 9, 0},  // outside 1..8
        {pf::MM_MCINOTIFY, pf::MCI_NOTIFY_SUCCESSFUL, QV_EVENT_MEDIA_DONE + 2, 77},
        {pf::MM_MCINOTIFY, pf::MCI_NOTIFY_ABORTED, 0, 77},
        {pf::MM_MCINOTIFY, pf::MCI_NOTIFY_SUCCESSFUL, 0, 78},  // no channel has that device
    };
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();  // the activation that showing the main window caused
    gMediaChannels.channels[1].device = 77;
    for (const ActivateCase& c : cases) {
        QVclearTrace();
        QVmain(gWindows[0].hwnd, c.message, c.wParam, c.lParam);
        std::vector<u32> expected;
        if (c.code) expected.push_back(c.code);
        EXPECT_EQ(dispatchedCodes(), expected) << std::hex << c.message << " " << c.wParam;
        if (c.code) {
            EXPECT_EQ(QVgetTrace().back().from, 1u);  // set by the matching binding
        }
    }
}

// A stand-in for a combo-box control: its current selection is 3.
intptr_t comboProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == 0x0147) return 3;
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

TEST_F(CoreInputTest, AComboSelectionPostsTheComboObjectsEvent) {
    static QVObjectDef list[] = {
        {1, 1, 5, {}, 0x2001, 0, 0, 10, 10, {}},
        {1, 1, 24, {}, 0x2009, 0, 20, 10, 10, {}},  // the combo-box type
    };
    Title t = inputTitle();
    t.scenes[0] = {2, list, nullptr, t.scenes[0].eventCount, t.scenes[0].events};
    ASSERT_TRUE(startTitle(t));
    settle();
    pf::WindowClass wc;
    wc.name = "TESTCOMBO";
    wc.proc = comboProc;
    pf::registerClass(wc);
    HWND combo = pf::createWindow("TESTCOMBO", "", pf::WS_POPUP, 0, {0, 0, 10, 10}, nullptr);
    ASSERT_NE(combo, nullptr);
    gObjects->objects[1].images[0] = reinterpret_cast<QVDIB*>(combo);  // the type keeps it there
    QVclearTrace();
    QVmain(gWindows[0].hwnd, pf::WM_COMMAND, (1u << 16) | 7u, reinterpret_cast<LPARAM>(combo));
    ASSERT_EQ(dispatchedCodes(), std::vector<u32>{0x2009});
    EXPECT_EQ(QVgetTrace().back().p1, 2);
    EXPECT_EQ(QVgetTrace().back().p2, 3);
    gObjects->objects[1].images[0] = nullptr;
    pf::destroyWindow(combo);
}

TEST_F(CoreInputTest, TheCloseCommandRequestsQuitAndTheWindowStays) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    QVmain(gWindows[0].hwnd, pf::WM_CLOSE, 0, 0);
    EXPECT_TRUE(pf::isWindow(gWindows[0].hwnd));
    EXPECT_EQ(gQuitRequested, 0);
    pf::headless::closeRequest();
    QVrunUntilIdle();
    EXPECT_EQ(gQuitRequested, 1);
    EXPECT_TRUE(QVloopEnded());
    EXPECT_TRUE(pf::isWindow(gWindows[0].hwnd));
}

TEST_F(CoreInputTest, PaintCopiesTheBackBufferAtTheOriginAndLeavesTheMargins) {
    Title t = inputTitle();
    t.windows[0].def.background = 1;  // white canvas
    ASSERT_TRUE(startTitle(t));
    settle();
    // A repaint of the whole window: the margins are erased with the class background and
    // only the canvas is copied from the back buffer.
    pf::invalidateRect(gWindows[0].hwnd, nullptr, true);
    settle();
    EXPECT_EQ(desktopPixel(gOriginX + 1, gOriginY + 1), 0xFFFFFFu);
    EXPECT_EQ(desktopPixel(gOriginX + 799, gOriginY + 599), 0xFFFFFFu);
    EXPECT_EQ(desktopPixel(gOriginX - 1, gOriginY - 1), 0x000000u);
    EXPECT_EQ(desktopPixel(gOriginX + 800, gOriginY + 600), 0x000000u);
    EXPECT_EQ(desktopPixel(gOriginX + 110, gOriginY + 110), 0xFF0000u);
}

TEST_F(CoreInputTest, PaintFillsTheClientWhenTheCanvasOverhangsTheDesktop) {
    Title t = inputTitle();
    t.desktopWidth = 900;  // the 800 x 600 canvas sits at (50, -5)
    t.desktopHeight = 590;
    t.windows[0].def.background = 1;  // white canvas
    ASSERT_TRUE(startTitle(t));
    ASSERT_EQ(gOriginY, -5);
    RECT bottom = {0, 580, 800, 600};
    QVColor green = {0, 255, 0};
    QVfillRect(gWindows[0].backDC, &bottom, &green);
    pf::invalidateRect(gWindows[0].hwnd, nullptr, true);
    settle();
    // The last client row shows canvas row 594, not the class background.
    EXPECT_EQ(desktopPixel(gOriginX + 10, 589), 0x00FF00u);
    EXPECT_EQ(desktopPixel(gOriginX + 10, 570), 0xFFFFFFu);
    EXPECT_EQ(desktopPixel(gOriginX - 1, 300), 0x000000u);
    EXPECT_EQ(desktopPixel(gOriginX + 800, 300), 0x000000u);
}

TEST_F(CoreInputTest, APaintOfWindow8CopiesItsBackBuffer) {
    Title t = inputTitle();
    t.windows.push_back({8, {QV_WINDOW_BORDERED, 1, 0, 0, {900, 10, 950, 40}}});
    ASSERT_TRUE(startTitle(t));
    QVshowWindow(8, 1);
    settle();
    HWND w8 = gWindows[7].hwnd;
    EXPECT_EQ(pf::clientRect(w8).right, 48);  // inset by the frame
    RECT square = {10, 10, 20, 20};
    QVColor green = {0, 255, 0};
    QVfillRect(gWindows[7].backDC, &square, &green);  // also invalidates it
    settle();
    POINT origin = pf::clientToScreen(w8, {0, 0});
    EXPECT_EQ(desktopPixel(origin.x + 15, origin.y + 15), 0x00FF00u);
    EXPECT_EQ(desktopPixel(origin.x + 5, origin.y + 5), 0xFFFFFFu);
}

TEST_F(CoreInputTest, APendingPaintHoldsTheIdlePassOnlyWhileAPaintIsOutstanding) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    QVsetTimerTenths(2, 1);
    pf::headless::advance(10 * 17);
    // A paint outstanding: the timer is not turned into an event.
    RECT r = {0, 0, 10, 10};
    QVinvalidateWindowRect(1, &r);
    gPaintPending = 1;
    bool active = true;
    QVidle(nullptr, &active);
    EXPECT_FALSE(active);
    EXPECT_EQ(gEventQueue.count, 0u);
    settle();  // the paint happens
    // Nothing outstanding: a stale flag is cleared and the pass goes on.
    QVclearTrace();
    pf::headless::advance(10 * 17);
    gPaintPending = 1;
    QVidle(nullptr, &active);
    EXPECT_TRUE(active);
    EXPECT_EQ(gPaintPending, 0);
    EXPECT_EQ(gEventQueue.count, 1u);
}

TEST_F(CoreInputTest, PressesBeepAndMovesAreIgnoredWhileADialogRuns) {
    ASSERT_TRUE(startTitle(inputTitle()));
    settle();
    QVclearTrace();  // the activation that showing the main window caused
    int beeps = pf::beepCount();
    gDialogActive = 1;
    QVmain(gWindows[0].hwnd, pf::WM_LBUTTONDOWN, 0, at(gOriginX + 110, gOriginY + 110));
    QVmain(gWindows[0].hwnd, pf::WM_MOUSEMOVE, 0, at(gOriginX + 605, gOriginY + 105));
    QVmain(gWindows[0].hwnd, pf::WM_LBUTTONUP, 0, at(gOriginX + 50, gOriginY + 50));
    gDialogActive = 0;
    EXPECT_EQ(pf::beepCount(), beeps + 1);
    EXPECT_EQ(gPressedObject, 0);
    EXPECT_EQ(gHoveredObject, 0);
    EXPECT_EQ(gEventQueue.count, 0u);  // no background click either
}

// Window 1 full-screen has no frame: its client area is the desktop, the canvas sits at the
// origin to the pixel, and the real input path hits an object from its left and top edges
// up to, not including, its right and bottom edges.
struct DesktopCase {
    int width, height;
};
const DesktopCase kDesktops[] = {{800, 600}, {1024, 768}, {1280, 1024}};

// The input title on that desktop, with a bordered main window as the art book's.
bool startOnDesktop(const DesktopCase& d) {
    Title t = inputTitle();
    t.windows[0].def.kind = QV_WINDOW_BORDERED;
    t.desktopWidth = d.width;
    t.desktopHeight = d.height;
    return startTitle(t);
}

TEST_F(CoreInputTest, FullScreenWindowShowsTheCanvasAtTheOriginWithoutAFrame) {
    for (const DesktopCase& d : kDesktops) {
        ASSERT_TRUE(startOnDesktop(d));
        settle();
        RECT client = pf::clientRect(gWindows[0].hwnd);
        EXPECT_EQ(client.right, d.width);
        EXPECT_EQ(client.bottom, d.height);
        RECT first = {0, 0, 1, 1}, last = {799, 599, 800, 600};
        QVColor green = {0, 255, 0}, blue = {0, 0, 255};
        QVfillRect(gWindows[0].backDC, &first, &green);
        QVfillRect(gWindows[0].backDC, &last, &blue);
        pf::invalidateRect(gWindows[0].hwnd, nullptr, true);
        settle();
        const std::string desktop = std::to_string(d.width) + "x" + std::to_string(d.height);
        EXPECT_EQ(desktopPixel(gOriginX, gOriginY), 0x00FF00u) << desktop;
        EXPECT_EQ(desktopPixel(gOriginX + 799, gOriginY + 599), 0x0000FFu) << desktop;
        // The desktop's corners show the canvas or the black margin, never a frame.
        EXPECT_EQ(desktopPixel(0, 0), gOriginX == 0 ? 0x00FF00u : 0x000000u) << desktop;
        EXPECT_EQ(desktopPixel(d.width - 1, d.height - 1), gOriginX == 0 ? 0x0000FFu : 0x000000u) << desktop;
        endTitle();
    }
}

struct EdgeCase {
    int x, y;  // canvas coordinates of the click
    u32 code;
};

TEST_F(CoreInputTest, ClicksHitObjectsFromTheirLeftTopEdgesUpToTheirRightBottomEdges) {
    const EdgeCase cases[] = {
        {100, 100, 0x2001},                      // object 1's top-left pixel
        {99, 100, QV_EVENT_BACKGROUND_CLICK},    // just left of it
        {100, 99, QV_EVENT_BACKGROUND_CLICK},    // just above it
        {169, 169, 0x2002},                      // object 2's bottom-right pixel
        {170, 169, QV_EVENT_BACKGROUND_CLICK},   // its right edge
        {169, 170, QV_EVENT_BACKGROUND_CLICK},   // its bottom edge
    };
    for (const DesktopCase& d : kDesktops) {
        ASSERT_TRUE(startOnDesktop(d));
        settle();
        for (const EdgeCase& c : cases) {
            QVclearTrace();
            click(gOriginX + c.x, gOriginY + c.y);
            EXPECT_EQ(dispatchedCodes(), std::vector<u32>{c.code})
                << d.width << "x" << d.height << " at (" << c.x << ", " << c.y << ")";
        }
        endTitle();
    }
}

}  // namespace
