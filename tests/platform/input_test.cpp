// Input: routing to the window under the pointer or the capture window, unsigned client
// coordinates, key state as of the current message, the Alt rule, disabled windows, the
// clip rectangle and the host's close request.
#include "winsys_fixture.h"

namespace winsys_test {
namespace {

using InputTest = WinsysTest;

// One mouse message as it came off the queue. The words of lParam are kept unsigned, so a point
// left of or above the client area shows up as a large number such as 0xFFF6, not as a negative
// one.
struct Taken {
    pf::Window* wnd;
    uint32_t message;
    int x, y;  // the two words of lParam
};

// Takes every waiting message and dispatches it, noting the mouse messages.
std::vector<Taken> takeMouse() {
    std::vector<Taken> out;
    pf::Msg m;
    // Null window and a zero range mean no filter, so keys, posts and paints are taken as well.
    // They are dispatched but not noted.
    while (out.size() < 100 && pf::peekMessage(&m, nullptr, 0, 0, true)) {
        if (m.message >= pf::WM_MOUSEFIRST && m.message <= pf::WM_MOUSELAST)
            out.push_back(Taken{m.wnd, m.message, lowWord(m.lParam), highWord(m.lParam)});
        // Removal alone does not clear a paint message, which is offered again until its region is
        // validated. The dispatch lets the window do that, so that the queue can run dry.
        pf::dispatchMessage(&m);
    }
    return out;
}

// A button event has no position of its own: press and release land where the last move left the
// pointer, so the move has to come first. On an enabled window's client area this gives three
// messages: move, press, release.
void click(int x, int y) {
    hl::mouseMove(x, y);
    hl::mouseButton(0, true);
    hl::mouseButton(0, false);
}

TEST_F(InputTest, MouseGoesToTheTopmostWindowUnderThePointerInClientCoordinates) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::Window* child = pf::createWindow("PLAIN", "c", pf::WS_CHILD | pf::WS_VISIBLE, 0,
                                         pf::Rect{10, 10, 30, 30}, popup);
    pump();
    struct Case {
        int x, y;
        pf::Window* wnd;
        int cx, cy;
    };
    // The popup's frame is one pixel wide, so its client starts at (101, 51) and screen (150, 80)
    // becomes 150 - 101 = 49 and 80 - 51 = 29. The x of 100 in the last case falls on the left
    // frame column.
    const Case cases[] = {
        {5, 6, main, 5, 6},
        {150, 80, popup, 49, 29},    // client at (101, 51)
        {115, 65, child, 4, 4},      // child before parent; child client at (111, 61)
        {100, 80, nullptr, 0, 0},    // the popup's frame: no client message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        click(c.x, c.y);
        std::vector<Taken> got = takeMouse();
        // takeMouse notes only the client mouse range, so whatever else a click on the frame
        // causes does not count here.
        if (!c.wnd) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].message, pf::WM_MOUSEMOVE);
        EXPECT_EQ(got[1].message, pf::WM_LBUTTONDOWN);
        EXPECT_EQ(got[2].message, pf::WM_LBUTTONUP);
        // The press and the release repeat the position of the move before them, so one expected
        // point serves for all three.
        for (const Taken& t : got) {
            EXPECT_EQ(t.wnd, c.wnd);
            EXPECT_EQ(t.x, c.cx);
            EXPECT_EQ(t.y, c.cy);
        }
    }
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageWithUnsignedCoordinates) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    // The return value is the previous holder of the capture, null here because nothing had it.
    EXPECT_EQ(pf::setCapture(popup), nullptr);
    EXPECT_EQ(pf::getCapture(), popup);
    // The pointer is over the main window here, which would get these messages without the
    // capture. The popup's client starts at x = 101, so 91 - 101 = -10, stored in a 16-bit word as
    // 65536 - 10 = 0xFFF6.
    hl::mouseMove(91, 60);  // ten pixels left of the popup's client
    hl::mouseButton(0, true);
    std::vector<Taken> got = takeMouse();
    ASSERT_EQ(got.size(), 2u);
    for (const Taken& t : got) {
        EXPECT_EQ(t.wnd, popup);
        EXPECT_EQ(t.x, 0xFFF6);  // -10 as an unsigned word
        EXPECT_EQ(t.y, 9);
        // Read as unsigned, a point left of the client compares as far beyond its right edge.
        // Sign-extending the word would turn this around.
        EXPECT_GT(t.x, pf::clientRect(popup).right);
    }
    pf::releaseCapture();
    // With the capture gone the release goes by position again, although its press went to the
    // popup. The main window's client starts at the desktop's origin, so x stays 91.
    hl::mouseButton(0, false);
    got = takeMouse();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wnd, main);
    EXPECT_EQ(got[0].x, 91);
    // Destroying the capture window ends the capture.
    pf::setCapture(popup);
    pf::destroyWindow(popup);
    EXPECT_EQ(pf::getCapture(), nullptr);
}

TEST_F(InputTest, MouseFlagsCarryTheButtonsAndModifiers) {
    makeMain("PLAIN");
    hl::key(pf::VK_SHIFT, true);
    hl::mouseMove(10, 10);
    hl::mouseButton(0, true);
    hl::mouseMove(12, 10);
    pf::Msg m;
    // The range leaves the Shift key message in the queue, yet every entry carries MK_SHIFT: the
    // flags do not wait for that key message to be taken. The first move precedes the press and so
    // lacks MK_LBUTTON.
    std::vector<uintptr_t> flags;
    while (pf::peekMessage(&m, nullptr, pf::WM_MOUSEFIRST, pf::WM_MOUSELAST, true)) flags.push_back(m.wParam);
    ASSERT_EQ(flags.size(), 3u);
    EXPECT_EQ(flags[0], uintptr_t(pf::MK_SHIFT));
    EXPECT_EQ(flags[1], uintptr_t(pf::MK_SHIFT | pf::MK_LBUTTON));
    EXPECT_EQ(flags[2], uintptr_t(pf::MK_SHIFT | pf::MK_LBUTTON));
}

// All six events happen before the first peek, so by then both keys are really up and the left
// button is down. Each step must still report the state that held when its own message arose.
TEST_F(InputTest, KeyStateIsThatOfTheMessageBeingHandled) {
    makeMain("PLAIN");
    hl::key(pf::VK_SHIFT, true);
    hl::key('A', true);
    hl::key(pf::VK_SHIFT, false);
    hl::key('A', false);
    hl::mouseMove(3, 3);
    hl::mouseButton(0, true);
    struct Step {
        uint32_t message;
        bool shift, a, left;
    };
    // In the second row both keys read as down although their releases are already queued, and the
    // left button reads as up until its own press is taken.
    const Step steps[] = {
        {pf::WM_KEYDOWN, true, false, false},
        {pf::WM_KEYDOWN, true, true, false},
        {pf::WM_KEYUP, false, true, false},
        {pf::WM_KEYUP, false, false, false},
        {pf::WM_MOUSEMOVE, false, false, false},
        {pf::WM_LBUTTONDOWN, false, false, true},
    };
    pf::Msg m;
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, false));
    EXPECT_EQ(pf::getKeyState(pf::VK_SHIFT) & 0x8000, 0x8000);  // a peek makes it current too
    for (const Step& s : steps) {
        ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
        EXPECT_EQ(m.message, s.message);
        // The 0x8000 bit says that the key is down. Only that bit is compared, so other bits of
        // the state may vary.
        EXPECT_EQ((pf::getKeyState(pf::VK_SHIFT) & 0x8000) != 0, s.shift) << m.message;
        EXPECT_EQ((pf::getKeyState('A') & 0x8000) != 0, s.a) << m.message;
        EXPECT_EQ((pf::getKeyState(pf::VK_LBUTTON) & 0x8000) != 0, s.left) << m.message;
    }
    // Codes below and above the range of keys read as up.
    EXPECT_EQ(pf::getKeyState(-1), 0);
    EXPECT_EQ(pf::getKeyState(100000), 0);
}

TEST_F(InputTest, KeysWhileAltIsHeldBecomeSystemKeys) {
    pf::Window* main = makeMain("PLAIN");
    hl::key(pf::VK_MENU, true);
    hl::key('S', true);
    hl::key('S', false);
    hl::key(pf::VK_MENU, false);
    hl::key(pf::VK_F4, true);
    hl::key(pf::VK_F4, false);
    struct Expect {
        uint32_t message;
        int vk;
        bool altBit;
    };
    // The press of Alt already counts as a system key, but its release does not, since Alt is no
    // longer held at that point. F4 after it is therefore an ordinary key.
    const Expect expected[] = {
        {pf::WM_SYSKEYDOWN, pf::VK_MENU, true}, {pf::WM_SYSKEYDOWN, 'S', true},
        {pf::WM_SYSKEYUP, 'S', true},           {pf::WM_KEYUP, pf::VK_MENU, false},
        {pf::WM_KEYDOWN, pf::VK_F4, false},     {pf::WM_KEYUP, pf::VK_F4, false},
    };
    pf::Msg m;
    for (const Expect& e : expected) {
        ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
        EXPECT_EQ(m.wnd, main);
        EXPECT_EQ(m.message, e.message);
        EXPECT_EQ(int(m.wParam), e.vk);
        // Bit 29 of lParam says whether Alt was down at the time of the key message.
        EXPECT_EQ((uint32_t(m.lParam) >> 29) & 1, e.altBit ? 1u : 0u);
    }
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::setFocus(main);
    pump();
    hl::key('K', true);
    pf::Msg m;
    // The one-message range passes over anything else the focus change may have queued.
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, pf::WM_KEYDOWN, pf::WM_KEYDOWN, true));
    EXPECT_EQ(m.wnd, main);
    pf::setFocus(popup);
    hl::key('K', false);
    ASSERT_TRUE(pf::peekMessage(&m, nullptr, pf::WM_KEYUP, pf::WM_KEYUP, true));
    // The release goes to the new focus window although the press went to the old one: a key's two
    // messages are not tied to one window.
    EXPECT_EQ(m.wnd, popup);
    EXPECT_EQ((uint32_t(m.lParam) >> 30) & 3, 3u);  // was down, going up
}

TEST_F(InputTest, DisabledWindowsGetNoInputAndAClickBeeps) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    pf::Window* child = pf::createWindow("PLAIN", "c", pf::WS_CHILD | pf::WS_VISIBLE | pf::WS_DISABLED, 0,
                                         pf::Rect{10, 10, 30, 30}, popup);
    pump();
    EXPECT_FALSE(pf::isWindowEnabled(child));
    // The child's client starts at (111, 61), so the point lies inside it. The popup gets it in
    // its own coordinates, 115 - 101 = 14.
    click(115, 65);  // the disabled child leaves the click to its parent
    std::vector<Taken> got = takeMouse();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].wnd, popup);
    EXPECT_EQ(got[1].x, 14);

    pf::enableWindow(popup, false);
    // The count is taken before the click, so that the checks below measure only what follows.
    int beeps = pf::beepCount();
    click(150, 80);
    hl::key('Z', true);
    pf::setFocus(popup);
    hl::key('Z', false);
    EXPECT_TRUE(takeMouse().empty());
    // One beep for the whole sequence: the press beeps, while the move, the release and the two
    // key events add none.
    EXPECT_EQ(pf::beepCount(), beeps + 1);
    EXPECT_EQ(hl::beeps(), beeps + 1);
    pf::enableWindow(popup, true);
    click(150, 80);
    EXPECT_EQ(takeMouse().size(), 3u);
    // One message for disabling and one for enabling the popup.
    EXPECT_EQ(countSeen(popup, pf::WM_ENABLE), 2);
}

TEST_F(InputTest, ClickActivatesTheWindowAsItsPressIsTakenAndBeforeItIsDelivered) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    EXPECT_EQ(pf::activeWindow(), popup);
    // Drops what was noted while the windows were made, so that the only activation found below is
    // the one caused by the click.
    seen().clear();
    click(10, 10);
    // Queued, the press has activated nothing yet.
    EXPECT_EQ(pf::activeWindow(), popup);
    pump();
    std::vector<uint32_t> got = messagesOf(main);
    auto activation = std::find(got.begin(), got.end(), uint32_t(pf::WM_ACTIVATE));
    auto press = std::find(got.begin(), got.end(), uint32_t(pf::WM_LBUTTONDOWN));
    ASSERT_NE(activation, got.end());
    ASSERT_NE(press, got.end());
    // Both iterators point into the same list, so the smaller one is the message that came first.
    // The asserts above make sure that neither is the end.
    EXPECT_LT(activation, press);
    for (const Seen& s : seen()) {
        if (s.wnd == main && s.message == pf::WM_ACTIVATE) EXPECT_EQ(s.wParam, uintptr_t(pf::WA_CLICKACTIVE));
    }
    EXPECT_EQ(pf::activeWindow(), main);
    EXPECT_EQ(pf::windowsInZOrder().front(), popup);  // owned popups stay above
}

TEST_F(InputTest, ClipRectangleHoldsThePointer) {
    makeMain("PLAIN");
    pf::Rect clip{50, 40, 100, 80};
    pf::clipCursor(&clip);
    struct Case {
        int x, y, wantX, wantY;
    };
    // The right and bottom edges are exclusive: 200 is held at 100 - 1 = 99 and 80 - 1 = 79. Each
    // axis is clamped on its own, so (-5, 60) changes only in x.
    const Case cases[] = {{10, 10, 50, 40}, {200, 200, 99, 79}, {70, 60, 70, 60}, {-5, 60, 50, 60}};
    for (const Case& c : cases) {
        hl::mouseMove(c.x, c.y);
        pump();
        EXPECT_EQ(pf::cursorPos().x, c.wantX);
        EXPECT_EQ(pf::cursorPos().y, c.wantY);
        EXPECT_EQ(hl::pointerPos().x, c.wantX);  // the host pointer follows
    }
    pf::clipCursor(nullptr);
    hl::mouseMove(10, 10);
    pump();
    EXPECT_EQ(pf::cursorPos().x, 10);
    // Lifting the clip leaves the desktop as the limit, again with an exclusive right edge.
    hl::mouseMove(kDesktopW + 50, -3);  // never off the desktop
    pump();
    EXPECT_EQ(pf::cursorPos().x, kDesktopW - 1);
    EXPECT_EQ(pf::cursorPos().y, 0);
}

TEST_F(InputTest, HostCloseRequestIsACloseCommandToTheActiveWindow) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* popup = makePopup(main, pf::Rect{100, 50, 200, 120});
    for (pf::Window* active : {popup, main}) {
        pf::setActiveWindow(active);
        // Clears whatever the activation queued, because the unfiltered peek below has to find the
        // close command first.
        pump();
        hl::closeRequest();
        pf::Msg m;
        // The command is taken but not dispatched. Its default handling would destroy the window.
        ASSERT_TRUE(pf::peekMessage(&m, nullptr, 0, 0, true));
        EXPECT_EQ(m.wnd, active);
        EXPECT_EQ(m.message, pf::WM_SYSCOMMAND);
        EXPECT_EQ(m.wParam, uintptr_t(pf::SC_CLOSE));
    }
}

TEST_F(InputTest, CloseBoxClickSendsTheCloseCommand) {
    pf::Window* main = makeMain("PLAIN");
    pf::Window* box = makePopup(main, pf::Rect{50, 50, 250, 150}, pf::WS_CAPTION | pf::WS_SYSMENU);
    // The close box sits at the right end of the caption bar.
    click(240, 60);
    pf::Msg m;
    // Only the box's messages are taken and none is dispatched, so the box survives for the second
    // half. The single expected entry also shows that a click on the close box yields no client
    // mouse messages.
    std::vector<uint32_t> got;
    while (pf::peekMessage(&m, box, 0, 0, true)) got.push_back(m.message);
    std::vector<uint32_t> expected = {pf::WM_SYSCOMMAND};
    EXPECT_EQ(got, expected);
    // Pressing on the caption and releasing on the box does nothing.
    hl::mouseMove(120, 60);
    // The press starts on the caption, so the release over the close box completes no click there.
    hl::mouseButton(0, true);
    hl::mouseMove(240, 60);
    hl::mouseButton(0, false);
    got.clear();
    while (pf::peekMessage(&m, box, 0, 0, true)) got.push_back(m.message);
    EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace winsys_test
