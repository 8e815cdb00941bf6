// Windows on the desktop framebuffer: z-order, clipping, frames, update regions, paints,
// exposure after moves and hides, destruction order, activation and presents.
#include "winsys_fixture.h"

#include <algorithm>

namespace winsys_test {
namespace {

using WindowTest = WinsysTest;

TEST_F(WindowTest, PaintChangesOnlyTheUpdateRegionAndFeedbackOutsideSurvives) {
    pf::Window* main = makeMain();
    ASSERT_EQ(pixel(10, 10), kPaintColour);
    drawOn(main, pf::Rect{10, 10, 20, 20}, kMarkColour);   // feedback
    drawOn(main, pf::Rect{100, 100, 120, 120}, kMarkColour);
    pf::Rect r{95, 95, 110, 110};
    pf::invalidateRect(main, &r, false);
    pump();
    EXPECT_EQ(pixel(15, 15), kMarkColour);     // outside the update region
    EXPECT_EQ(pixel(100, 100), kPaintColour);  // inside it
    EXPECT_EQ(pixel(115, 115), kMarkColour);   // the part of the feedback outside it
    EXPECT_FALSE(pf::getUpdateRect(main, nullptr));
}

TEST_F(WindowTest, UpdateRegionIsAUnionNotABoundingBox) {
    pf::Window* main = makeMain();
    drawOn(main, pf::clientRect(main), kMarkColour);
    pf::Rect a{10, 10, 30, 30}, b{60, 60, 80, 80};
    pf::invalidateRect(main, &a, false);
    pf::invalidateRect(main, &b, false);
    pf::Rect box;
    ASSERT_TRUE(pf::getUpdateRect(main, &box));
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 80);
    EXPECT_EQ(box.bottom, 80);
    pump();
    EXPECT_EQ(pixel(20, 20), kPaintColour);
    EXPECT_EQ(pixel(70, 70), kPaintColour);
    EXPECT_EQ(pixel(45, 45), kMarkColour);  // inside the box, outside both rectangles
    EXPECT_EQ(pixel(20, 70), kMarkColour);
}

TEST_F(WindowTest, EraseUsesTheClassBackgroundAndOnlyWhenAsked) {
    pf::Window* main = makeMain("PLAIN");  // PLAIN paints nothing itself
    drawOn(main, pf::clientRect(main), kMarkColour);
    pf::Rect r{0, 0, 10, 10};
    pf::invalidateRect(main, &r, false);
    pump();
    EXPECT_EQ(pixel(5, 5), kMarkColour);
    pf::invalidateRect(main, &r, true);
    pump();
    EXPECT_EQ(pixel(5, 5), kPopupColour);
    EXPECT_EQ(pixel(15, 5), kMarkColour);
    // A new class background is what the next erase uses.
    ASSERT_TRUE(pf::setClassBackground("PLAIN", pf::rgb(1, 2, 3)));
    pf::invalidateRect(main, &r, true);
    pump();
    EXPECT_EQ(pixel(5, 5), pf::rgb(1, 2, 3));
    EXPECT_FALSE(pf::setClassBackground("NOSUCH", 0));
}

TEST_F(WindowTest, BorderedPopupHasAFrameAndAClientInsetByOne) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::Rect c = pf::clientRect(popup);
    EXPECT_EQ(c.right, 98);
    EXPECT_EQ(c.bottom, 68);
    pf::Point p = pf::clientToScreen(popup, pf::Point{0, 0});
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 51);
    EXPECT_EQ(pixel(100, 50), kFrameColour);
    EXPECT_EQ(pixel(199, 119), kFrameColour);
    EXPECT_EQ(pixel(150, 80), kPopupColour);  // erased with its class colour
    EXPECT_EQ(pixel(99, 50), kPaintColour);   // the main window around it
}

TEST_F(WindowTest, WindowDCIsClippedByWindowsAbove) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    drawOn(main, pf::clientRect(main), kMarkColour);
    EXPECT_EQ(pixel(50, 50), kMarkColour);
    EXPECT_EQ(pixel(150, 80), kPopupColour);  // under the popup: untouched
    EXPECT_EQ(pixel(100, 50), kFrameColour);
    drawOn(popup, pf::Rect{-50, -50, 500, 500}, pf::rgb(9, 9, 9));  // the popup stays in its client
    EXPECT_EQ(pixel(101, 51), pf::rgb(9, 9, 9));
    EXPECT_EQ(pixel(100, 50), kFrameColour);
    EXPECT_EQ(pixel(99, 49), kMarkColour);
}

TEST_F(WindowTest, TopmostMainStaysAboveOtherWindowsButBelowItsOwnPopups) {
    pf::Window* main = makeMain();
    pf::Window* stranger = makePopup(nullptr, pf::Rect{0, 0, 50, 50});  // not topmost, no owner
    pf::Window* owned = makePopup(main, pf::Rect{20, 20, 80, 80});
    std::vector<pf::Window*> order = pf::windowsInZOrder();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], owned);
    EXPECT_EQ(order[1], main);
    EXPECT_EQ(order[2], stranger);
    pf::setActiveWindow(main);
    pf::setActiveWindow(stranger);  // activation raises it only within its own layer
    order = pf::windowsInZOrder();
    EXPECT_EQ(order[0], owned);
    EXPECT_EQ(order[2], stranger);
    pump();
    EXPECT_EQ(pixel(5, 5), kPaintColour);      // the stranger is hidden behind main
    EXPECT_EQ(pixel(50, 50), kPopupColour);    // the owned popup shows above main
}

TEST_F(WindowTest, ActivationRaisesAPopupAndShowsWhatWasCoveredOfIt) {
    pf::Window* main = makeMain();
    pf::Window* back = makePopup(main, pf::Rect{50, 50, 150, 150}, pf::WS_BORDER, "PAINTER");
    makePopup(main, pf::Rect{100, 100, 200, 200});
    EXPECT_EQ(pixel(120, 120), kPopupColour);  // the front popup covers the overlap
    pf::setActiveWindow(back);
    EXPECT_EQ(pf::windowsInZOrder().front(), back);
    pump();
    EXPECT_EQ(pixel(120, 120), kPaintColour);  // the back popup painted its uncovered part
    EXPECT_EQ(pixel(149, 120), kFrameColour);  // and its frame over the other one
    EXPECT_EQ(pixel(170, 170), kPopupColour);
    EXPECT_EQ(pf::windowsInZOrder().back(), main);
}

TEST_F(WindowTest, MovingAPopupErasesAndRepaintsWhatItUncovers) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    drawOn(main, pf::Rect{0, 0, 90, 40}, kMarkColour);  // feedback away from the popup
    seen().clear();
    ASSERT_TRUE(pf::moveWindow(popup, 10, 150, 100, 70, true));
    pump();
    EXPECT_EQ(pixel(150, 80), kPaintColour);
    EXPECT_EQ(pixel(60, 180), kPopupColour);
    EXPECT_EQ(pixel(10, 150), kFrameColour);
    EXPECT_EQ(pixel(20, 20), kMarkColour);  // the main window repainted only what showed anew
    EXPECT_EQ(countSeen(main, pf::WM_PAINT), 1);
    pf::Rect w = pf::windowRect(popup);
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.bottom, 220);
}

TEST_F(WindowTest, HidingOrDestroyingUncoversWindowsBelowAndBareDesktop) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::showWindow(main, pf::SW_HIDE);
    EXPECT_EQ(pixel(10, 10), kBlack);          // bare desktop
    EXPECT_EQ(pixel(150, 80), kPopupColour);   // the popup still shows
    EXPECT_TRUE(pf::showWindow(popup, pf::SW_HIDE));
    EXPECT_EQ(pixel(150, 80), kBlack);
    EXPECT_FALSE(pf::showWindow(popup, pf::SW_HIDE));  // was hidden already
    pf::showWindow(main, pf::SW_SHOW);
    pf::showWindow(popup, pf::SW_SHOW);
    pump();
    EXPECT_EQ(pixel(150, 80), kPopupColour);
    pf::destroyWindow(popup);
    EXPECT_FALSE(pf::isWindow(popup));
    pump();
    EXPECT_EQ(pixel(150, 80), kPaintColour);
}

TEST_F(WindowTest, MovingToTheSameRectangleChangesNothing) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    seen().clear();
    EXPECT_TRUE(pf::moveWindow(popup, 100, 50, 100, 70, true));
    EXPECT_FALSE(pf::getUpdateRect(main, nullptr));
    EXPECT_FALSE(pf::getUpdateRect(popup, nullptr));
    EXPECT_EQ(pump(), 0);
    EXPECT_FALSE(pf::moveWindow(nullptr, 0, 0, 1, 1, true));
}

TEST_F(WindowTest, PaintIsLazyAndClippedToVisibleArea) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    drawOn(popup, pf::clientRect(popup), kMarkColour);
    pf::invalidateRect(main, nullptr, false);
    EXPECT_EQ(countSeen(main, pf::WM_PAINT), 1);  // nothing before a message is taken
    pump();
    EXPECT_EQ(countSeen(main, pf::WM_PAINT), 2);
    EXPECT_EQ(pixel(150, 80), kMarkColour);  // the main window's paint stays out of the popup
}

TEST_F(WindowTest, UpdateWindowPaintsAtOnceAndValidatesThePaintedArea) {
    pf::Window* main = makeMain();
    pf::Rect r{0, 0, 50, 50};
    drawOn(main, r, kMarkColour);
    pf::invalidateRect(main, &r, false);
    pf::updateWindow(main);
    EXPECT_EQ(pixel(10, 10), kPaintColour);
    EXPECT_FALSE(pf::getUpdateRect(main, nullptr));
    pf::invalidateRect(main, &r, false);
    pf::Rect half{0, 0, 25, 50};
    pf::validateRect(main, &half);
    pf::Rect left;
    ASSERT_TRUE(pf::getUpdateRect(main, &left));
    EXPECT_EQ(left.left, 25);
    EXPECT_EQ(left.right, 50);
}

TEST_F(WindowTest, ChildWindowsLiveInTheirParentsClient) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::Window* child = pf::createWindow("PAINTER", "child", pf::WS_CHILD | pf::WS_VISIBLE, 0,
                                         pf::Rect{10, 10, 200, 30}, popup);
    ASSERT_NE(child, nullptr);
    pump();
    pf::Rect w = pf::windowRect(child);
    EXPECT_EQ(w.left, 111);  // parent client at (101, 51)
    EXPECT_EQ(w.top, 61);
    EXPECT_EQ(pixel(150, 70), kPaintColour);
    EXPECT_EQ(pixel(199, 70), kFrameColour);   // clipped to the parent's client
    drawOn(popup, pf::clientRect(popup), kMarkColour);
    EXPECT_EQ(pixel(150, 70), kPaintColour);  // the parent's DC leaves the child alone
    EXPECT_EQ(pixel(150, 90), kMarkColour);
    // The child moves with its parent.
    pf::moveWindow(popup, 0, 0, 100, 70, true);
    EXPECT_EQ(pf::windowRect(child).left, 11);
    pump();
    EXPECT_EQ(pixel(50, 20), kPaintColour);
}

// A child that shrinks, hides or goes leaves its parent to paint what it covered, as a
// drop-down list closing does; what the child still covers stays the child's.
TEST_F(WindowTest, AChildThatStopsCoveringLetsItsParentPaintThere) {
    pf::Window* main = makeMain();
    pf::Window* child = pf::createWindow("PLAIN", "list", pf::WS_CHILD | pf::WS_VISIBLE, 0,
                                         pf::Rect{20, 20, 120, 140}, main);
    ASSERT_NE(child, nullptr);
    pump();
    EXPECT_EQ(pixel(60, 100), kPopupColour);
    ASSERT_TRUE(pf::moveWindow(child, 20, 20, 100, 30, true));
    seen().clear();
    pump();
    EXPECT_EQ(countSeen(main, pf::WM_PAINT), 1);
    EXPECT_EQ(pixel(60, 100), kPaintColour);   // below the shrunk child
    EXPECT_EQ(pixel(60, 30), kPopupColour);    // the child's own area
    drawOn(child, pf::clientRect(child), kMarkColour);
    pf::showWindow(child, pf::SW_HIDE);
    pump();
    EXPECT_EQ(pixel(60, 30), kPaintColour);
    pf::showWindow(child, pf::SW_SHOW);
    pump();
    EXPECT_EQ(pixel(60, 30), kPopupColour);
    drawOn(child, pf::clientRect(child), kMarkColour);
    pf::destroyWindow(child);
    pump();
    EXPECT_EQ(pixel(60, 30), kPaintColour);
}

TEST_F(WindowTest, DestroyTakesOwnedWindowsAndChildrenFirst) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::Window* child = pf::createWindow("PLAIN", "child", pf::WS_CHILD | pf::WS_VISIBLE, 0,
                                         pf::Rect{0, 0, 10, 10}, main);
    seen().clear();
    pf::destroyWindow(main);
    std::vector<pf::Window*> destroyed;
    for (const Seen& s : seen())
        if (s.message == pf::WM_DESTROY) destroyed.push_back(s.wnd);
    ASSERT_EQ(destroyed.size(), 3u);
    EXPECT_EQ(destroyed[0], popup);
    EXPECT_EQ(destroyed[1], child);
    EXPECT_EQ(destroyed[2], main);
    for (pf::Window* w : destroyed) EXPECT_FALSE(pf::isWindow(w));
    EXPECT_TRUE(pf::windowsInZOrder().empty());
    EXPECT_EQ(pixel(150, 80), kBlack);
    // A dead handle stays dead even when new windows are made.
    pf::Window* again = makeMain();
    EXPECT_NE(again, main);
    EXPECT_FALSE(pf::isWindow(main));
}

// "window message wParam" for the activation and focus notifications seen so far.
std::string activationOrder(pf::Window* main, pf::Window* popup) {
    std::string order;
    for (const Seen& s : seen()) {
        const char* name = s.message == pf::WM_ACTIVATE    ? "activate"
                           : s.message == pf::WM_KILLFOCUS ? "killfocus"
                           : s.message == pf::WM_SETFOCUS  ? "setfocus"
                                                           : nullptr;
        if (!name) continue;
        order += std::string(s.wnd == main ? "main " : s.wnd == popup ? "popup " : "other ") + name;
        order += s.message == pf::WM_ACTIVATE ? " " + std::to_string(s.wParam) + "; " : "; ";
    }
    return order;
}

TEST_F(WindowTest, ActivationAndFocusAreSentFromInsideShowInTheDesktopSystemsOrder) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = pf::createWindow("PLAIN", "p", pf::WS_POPUP | pf::WS_BORDER, 0,
                                         pf::Rect{10, 10, 50, 50}, main);
    seen().clear();
    pf::showWindow(popup, pf::SW_SHOW);
    // The old window hears of it first, then the new one; focus follows activation.
    EXPECT_EQ(activationOrder(main, popup), "main activate 0; popup activate 1; main killfocus; popup setfocus; ");
    EXPECT_EQ(pf::activeWindow(), popup);
    EXPECT_EQ(pf::focusWindow(), popup);
    // Nothing of it waits in the queue.
    seen().clear();
    pump();
    EXPECT_EQ(activationOrder(main, popup), "");
    // Hiding the active popup takes its focus and hands activation back to its owner, from
    // inside the hide.
    pf::showWindow(popup, pf::SW_HIDE);
    EXPECT_EQ(activationOrder(main, popup), "popup killfocus; popup activate 0; main activate 1; main setfocus; ");
    EXPECT_EQ(pf::activeWindow(), main);
    EXPECT_EQ(pf::focusWindow(), main);
    // Focus alone moves with its two notifications and no activation.
    pf::Window* child = pf::createWindow("PLAIN", "c", pf::WS_CHILD | pf::WS_VISIBLE, 0, pf::Rect{0, 0, 5, 5}, main);
    seen().clear();
    EXPECT_EQ(pf::setFocus(child), main);
    EXPECT_EQ(activationOrder(main, popup), "main killfocus; other setfocus; ");
}

// A procedure that activates another window while it hears of its own activation: the
// later activation stands, and the first one's focus change does not follow it.
pf::Window* gActivateInstead = nullptr;
intptr_t divertingProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    seen().push_back({wnd, msg, wParam, lParam});
    if (msg == pf::WM_ACTIVATE && wParam != pf::WA_INACTIVE && gActivateInstead) {
        pf::Window* other = gActivateInstead;
        gActivateInstead = nullptr;
        pf::setActiveWindow(other);
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

TEST_F(WindowTest, AnActivationFromInsideAnActivationHasTheLastWord) {
    pf::WindowClass wc;
    wc.name = "DIVERTING";
    wc.proc = divertingProc;
    ASSERT_TRUE(pf::registerClass(wc));
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = pf::createWindow("DIVERTING", "d", pf::WS_POPUP, 0, pf::Rect{10, 10, 50, 50}, main);
    gActivateInstead = main;
    pf::showWindow(popup, pf::SW_SHOW);
    EXPECT_EQ(pf::activeWindow(), main);
    EXPECT_EQ(pf::focusWindow(), main);
}

TEST_F(WindowTest, AMaximizedFramedWindowHasTheWholeDesktopAsItsClientArea) {
    pf::Window* framed = pf::createWindow("PAINTER", "f", pf::WS_POPUP | pf::WS_BORDER, 0, pf::Rect{10, 10, 50, 50},
                                          nullptr);
    pf::showWindow(framed, pf::SW_MAXIMIZE);
    pump();
    pf::Rect desktop = pf::desktopRect();
    pf::Rect r = pf::windowRect(framed);
    EXPECT_EQ(r.left, -1);
    EXPECT_EQ(r.top, -1);
    EXPECT_EQ(r.right, desktop.right + 1);
    EXPECT_EQ(r.bottom, desktop.bottom + 1);
    pf::Rect client = pf::clientRect(framed);
    EXPECT_EQ(client.right, desktop.right);
    EXPECT_EQ(client.bottom, desktop.bottom);
    EXPECT_EQ(pf::clientToScreen(framed, {0, 0}).x, 0);
    // Its corners show the client, not the frame.
    EXPECT_EQ(pixel(0, 0), kPaintColour);
    EXPECT_EQ(pixel(desktop.right - 1, desktop.bottom - 1), kPaintColour);
}

TEST_F(WindowTest, PropertiesAndWordsOfAWindow) {
    pf::Window* main = makeMain();
    EXPECT_EQ(pf::windowClassName(main), "PAINTER");
    EXPECT_EQ(pf::windowTitle(main), "main");
    pf::setWindowTitle(main, "renamed");
    EXPECT_EQ(pf::windowTitle(main), "renamed");
    EXPECT_EQ(hl::title(), "renamed");
    EXPECT_EQ(pf::setWindowWord(main, 1, 77), 0);
    EXPECT_EQ(pf::setWindowWord(main, 1, 78), 77);
    EXPECT_EQ(pf::getWindowWord(main, 1), 78);
    EXPECT_EQ(pf::getWindowWord(main, 2), 0);   // beyond the class's words
    EXPECT_EQ(pf::setWindowWord(main, -1, 5), 0);
    pf::showWindow(main, pf::SW_SHOWMINIMIZED);
    EXPECT_TRUE(pf::isMinimised(main));
    EXPECT_EQ(pixel(10, 10), kBlack);
    pf::showWindow(main, pf::SW_RESTORE);
    EXPECT_FALSE(pf::isMinimised(main));
    pump();
    EXPECT_EQ(pixel(10, 10), kPaintColour);
    EXPECT_EQ(pf::createWindow("NOSUCH", "x", 0, 0, pf::Rect{0, 0, 5, 5}, nullptr), nullptr);
    EXPECT_EQ(pf::createWindow("PLAIN", "x", pf::WS_CHILD, 0, pf::Rect{0, 0, 5, 5}, nullptr), nullptr);
}

TEST_F(WindowTest, CaptionBarShowsAboveTheClient) {
    pf::Window* main = makeMain();
    pf::Window* box = makePopup(main, pf::Rect{50, 50, 250, 150}, pf::WS_CAPTION | pf::WS_SYSMENU);
    pf::Point origin = pf::clientToScreen(box, pf::Point{0, 0});
    EXPECT_EQ(origin.x, 51);
    EXPECT_GT(origin.y, 51 + 10);  // the caption bar lies between frame and client
    EXPECT_EQ(pixel(100, 52), pf::rgb(0, 0, 128));
    EXPECT_EQ(pixel(100, origin.y), kPopupColour);
    EXPECT_EQ(pf::clientRect(box).bottom, 149 - origin.y);
}

TEST_F(WindowTest, DrawingReachesTheBackendWithoutAMessageLoop) {
    pf::Window* main = makeMain();
    pf::present();
    hl::clearPresented();
    drawOn(main, pf::Rect{40, 40, 60, 50}, kMarkColour);
    EXPECT_EQ(hl::presentCount(), 0);  // at most one present a frame
    hl::advance(20);
    drawOn(main, pf::Rect{0, 0, 1, 1}, kMarkColour);  // a frame later: presents
    EXPECT_EQ(hl::presentCount(), 1);
    EXPECT_TRUE(pf::ptInRegion(hl::presentedDamage(), 45, 45));
    EXPECT_FALSE(pf::ptInRegion(hl::presentedDamage(), 100, 100));
    hl::clearPresented();
    drawOn(main, pf::Rect{200, 200, 210, 210}, kMarkColour);
    pf::waitUntil(pf::clockMs() + 5, false);  // every wait presents
    EXPECT_TRUE(pf::ptInRegion(hl::presentedDamage(), 205, 205));
}

}  // namespace
}  // namespace winsys_test
