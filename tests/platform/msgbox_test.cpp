// The modal message box: its loop delivers posted messages to other windows but not their
// input, it is drawn centred with caption, text and OK, and Enter, Escape, a click on OK
// or a close request end it.
#include "winsys_fixture.h"

namespace winsys_test {
namespace {

// messageBox does not return until the box is closed, so a test acts on the open box by posting
// one of these beforehand. The box's own loop delivers it to probeProc.
constexpr uint32_t kProbe = pf::WM_USER + 1;
constexpr uint32_t kQuitProbe = pf::WM_USER + 2;
constexpr uint32_t kPaintProbe = pf::WM_USER + 3;
constexpr uint32_t kClickOkProbe = pf::WM_USER + 4;
constexpr uint32_t kOkMissProbe = pf::WM_USER + 5;

constexpr pf::Rgb kBoxBackground = pf::rgb(192, 192, 192);

// What a probe saw while the box was up. The test reads it after messageBox has returned, when the
// window no longer exists and can't be asked.
struct BoxSeen {
    bool up = false;
    std::string text, caption;
    pf::Window* box = nullptr;
    pf::Rect rect, client;
    int darkTextPixels = 0;
    uint32_t captionPixel = 0;
};

// Shared by the window procedure, which fills it, and the tests. SetUp resets it.
BoxSeen gBoxSeen;

// messageBox hands out no window pointer, so the box is found as the topmost window. Null if there
// are no windows.
pf::Window* frontWindow() {
    std::vector<pf::Window*> order = pf::windowsInZOrder();
    return order.empty() ? nullptr : order.front();
}

// Has to run while the box is up and in front, since it takes the topmost window to be the box.
// Both rectangles are copied because the pointer goes stale once the box closes.
void noteBox() {
    gBoxSeen.up = pf::currentMessageBox(&gBoxSeen.text, &gBoxSeen.caption);
    gBoxSeen.box = frontWindow();
    gBoxSeen.rect = pf::windowRect(gBoxSeen.box);
    gBoxSeen.client = pf::clientRect(gBoxSeen.box);
}

// Counts the pixels of the first text line of the box that are not its background, after
// painting it.
void lookAtBox() {
    noteBox();
    // Paints at once. Otherwise the pixels read below could still be those from before the box was
    // drawn.
    pf::updateWindow(gBoxSeen.box);
    const pf::Surface* desk = pf::desktopSurface();
    pf::Point origin = pf::clientToScreen(gBoxSeen.box, pf::Point{0, 0});
    // Sixteen rows, 10 to 25 below the top of the client area, over its whole width. Every pixel
    // that differs from the background counts, whatever its colour.
    for (int y = origin.y + 10; y < origin.y + 26; ++y) {
        for (int x = origin.x; x < origin.x + gBoxSeen.client.right; ++x) {
            if (pf::surfacePixels(desk)[size_t(y) * kDesktopW + size_t(x)] != kBoxBackground) gBoxSeen.darkTextPixels++;
        }
    }
    // Two rows below the box's top edge, halfway across, which falls in the caption bar.
    gBoxSeen.captionPixel = pf::surfacePixels(desk)[size_t(gBoxSeen.rect.top + 2) * kDesktopW +
                                                     size_t((gBoxSeen.rect.left + gBoxSeen.rect.right) / 2)];
}

pf::InputEvent keyEvent(int vk, bool down) {
    pf::InputEvent e;
    e.kind = down ? pf::InputEvent::KeyDown : pf::InputEvent::KeyUp;
    e.vk = vk;
    return e;
}

pf::InputEvent mouseEvent(pf::InputEvent::Kind kind, int x, int y) {
    pf::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

// The time is a delay from now in milliseconds. All three events share it, so the click relies on
// events of equal time arriving in the order they were scheduled.
void scheduleClick(uint64_t at, int x, int y) {
    hl::schedule(at, mouseEvent(pf::InputEvent::MouseMove, x, y));
    hl::schedule(at, mouseEvent(pf::InputEvent::ButtonDown, x, y));
    hl::schedule(at, mouseEvent(pf::InputEvent::ButtonUp, x, y));
}

// Where the OK button is: centred at the bottom of the box's client area.
pf::Point okButtonCentre() {
    // Works from the last noteBox, which must have been made for the box now open. The button's
    // centre is taken as 23 pixels above the client's bottom edge, so a change to the box's layout
    // must be matched here.
    pf::Point origin = pf::clientToScreen(gBoxSeen.box, pf::Point{0, 0});
    return pf::Point{origin.x + gBoxSeen.client.right / 2, origin.y + gBoxSeen.client.bottom - 23};
}

// Whether the box still waited for its paint when a message posted before it was handled.
constexpr uint32_t kUnpaintedProbe = pf::WM_USER + 9;
bool gBoxUnpainted = false;

intptr_t probeProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == kProbe) noteBox();
    if (msg == kUnpaintedProbe) gBoxUnpainted = pf::getUpdateRect(frontWindow(), nullptr);
    if (msg == kClickOkProbe || msg == kOkMissProbe) {
        noteBox();
        pf::Point ok = okButtonCentre();
        // A press on OK released beside it does not end the box.
        hl::schedule(30, mouseEvent(pf::InputEvent::MouseMove, ok.x, ok.y));
        hl::schedule(30, mouseEvent(pf::InputEvent::ButtonDown, ok.x, ok.y));
        hl::schedule(30, mouseEvent(pf::InputEvent::MouseMove, ok.x - 60, ok.y));
        hl::schedule(30, mouseEvent(pf::InputEvent::ButtonUp, ok.x - 60, ok.y));
        if (msg == kClickOkProbe) scheduleClick(100, ok.x, ok.y);
    }
    if (msg == kPaintProbe) lookAtBox();
    if (msg == kQuitProbe) pf::postQuitMessage(5);
    return painterProc(wnd, msg, wParam, lParam);
}

class MessageBoxTest : public WinsysTest {
protected:
    void SetUp() override {
        WinsysTest::SetUp();
        // Without this, an earlier test's snapshot could satisfy the check that the box was up.
        gBoxSeen = BoxSeen{};
        registerClass("PROBE", probeProc, kMainColour);
        main = makeMain("PROBE");
    }
    pf::Window* main = nullptr;
};

TEST_F(MessageBoxTest, LoopDeliversPostedMessagesButWithholdsOtherWindowsInput) {
    hl::key('P', true);
    pf::waitUntil(pf::clockMs() + 1, false);  // queued for the main window before the box
    pf::postMessage(main, kProbe, 0, 0);
    scheduleClick(50, 5, 5);  // on the main window, far from the box
    hl::schedule(60, keyEvent('M', true));
    hl::schedule(100, keyEvent(pf::VK_RETURN, true));
    int beeps = pf::beepCount();
    uint64_t start = pf::clockMs();
    seen().clear();
    EXPECT_EQ(pf::messageBox(main, "Line one\r\nline two", "Caption", pf::MB_OK), pf::IDOK);
    // The click at 50 and the key at 60 did not end the box, nor did the 'P' that was queued
    // before it opened.
    EXPECT_GE(pf::clockMs(), start + 100);  // up until Enter
    EXPECT_TRUE(gBoxSeen.up);
    EXPECT_EQ(gBoxSeen.text, "Line one\r\nline two");
    EXPECT_EQ(gBoxSeen.caption, "Caption");
    EXPECT_EQ(countSeen(main, kProbe), 1);
    EXPECT_EQ(countSeen(main, pf::WM_LBUTTONDOWN), 0);
    // Covers both 'P', queued before the box opened, and 'M', pressed while it was up.
    EXPECT_EQ(countSeen(main, pf::WM_KEYDOWN), 0);
    EXPECT_EQ(pf::beepCount(), beeps + 1);  // the click on the main window
    EXPECT_FALSE(pf::currentMessageBox(nullptr, nullptr));
    EXPECT_TRUE(pf::isWindowEnabled(main));
    EXPECT_EQ(pf::activeWindow(), main);
    EXPECT_FALSE(pf::isWindow(gBoxSeen.box));
    // Afterwards the main window takes input again.
    scheduleClick(0, 5, 5);
    pump();
    // One and not two: the earlier click was dropped, not held back until the box closed.
    EXPECT_EQ(countSeen(main, pf::WM_LBUTTONDOWN), 1);
}

// Posted messages come before paints in the box's loop: the box is painted as it is shown,
// so that no present between shows its frame around what was beneath.
TEST_F(MessageBoxTest, ABoxIsPaintedWholeBeforeItsLoopDeliversAnything) {
    pf::postMessage(main, kUnpaintedProbe, 0, 0);
    hl::schedule(10, keyEvent(pf::VK_RETURN, true));
    gBoxUnpainted = true;
    EXPECT_EQ(pf::messageBox(main, "text", "caption", pf::MB_OK), pf::IDOK);
    EXPECT_FALSE(gBoxUnpainted);
}

TEST_F(MessageBoxTest, BoxIsDrawnCentredWithCaptionAndText) {
    pf::postMessage(main, kPaintProbe, 0, 0);
    hl::schedule(10, keyEvent(pf::VK_ESCAPE, true));
    pf::messageBox(main, "Some words", "Title", pf::MB_ICONERROR);
    ASSERT_TRUE(gBoxSeen.up);
    int centreX = (gBoxSeen.rect.left + gBoxSeen.rect.right) / 2;
    int centreY = (gBoxSeen.rect.top + gBoxSeen.rect.bottom) / 2;
    // Halving an odd width or height loses half a pixel, hence the tolerance of one.
    EXPECT_NEAR(centreX, kDesktopW / 2, 1);
    EXPECT_NEAR(centreY, kDesktopH / 2, 1);
    EXPECT_EQ(gBoxSeen.captionPixel, pf::rgb(0, 0, 128));
    EXPECT_GT(gBoxSeen.darkTextPixels, 10);  // the text is there
    pump();
    // The centre of the desktop was under the box, so finding the window's own colour there shows
    // that the covered part was painted again.
    EXPECT_EQ(pixel(kDesktopW / 2, kDesktopH / 2), kPaintColour);  // gone without a trace
}

TEST_F(MessageBoxTest, BoxWiderThanTheDesktopKeepsItsLeftEdgeOnIt) {
    pf::postMessage(main, kProbe, 0, 0);
    hl::schedule(10, keyEvent(pf::VK_RETURN, true));
    std::string wide(100, 'W');  // 100 half-width characters: far wider than the desktop
    pf::messageBox(main, wide.c_str(), "wide", pf::MB_OK);
    ASSERT_TRUE(gBoxSeen.up);
    // Centring alone would give (desktop width - box width) / 2, which is negative for a box this
    // wide. The left edge is held at 0 and the excess runs off to the right.
    EXPECT_EQ(gBoxSeen.rect.left, 0);
    EXPECT_GT(gBoxSeen.rect.right, kDesktopW);
    EXPECT_GE(gBoxSeen.rect.top, 0);
}

enum class Ending { Enter, Escape, ClickOk, CloseRequest };

const Ending kEndings[] = {Ending::Enter, Ending::Escape, Ending::ClickOk, Ending::CloseRequest};

TEST_F(MessageBoxTest, EnterEscapeOkAndCloseEndTheBoxAndNothingElseDoes) {
    // The endings share one main window, so each pass has to leave it enabled and the queue empty
    // for the next. The pump at the end of the pass takes what is left.
    for (Ending ending : kEndings) {
        SCOPED_TRACE(int(ending));
        uint64_t start = pf::clockMs();
        hl::schedule(5, keyEvent('X', true));                    // any other key
        scheduleClick(10, 2, 2);                                  // outside the box
        // Enter, Escape and the close request get the missed click as well, so every pass includes
        // three things that must not end the box: a key at 5, a click outside at 10 and the miss
        // at 30.
        if (ending == Ending::ClickOk) pf::postMessage(main, kClickOkProbe, 0, 0);
        else pf::postMessage(main, kOkMissProbe, 0, 0);
        if (ending == Ending::Enter) hl::schedule(100, keyEvent(pf::VK_RETURN, true));
        if (ending == Ending::Escape) hl::schedule(100, keyEvent(pf::VK_ESCAPE, true));
        if (ending == Ending::CloseRequest) {
            pf::InputEvent close;
            close.kind = pf::InputEvent::Close;
            hl::schedule(100, close);
        }
        EXPECT_EQ(pf::messageBox(main, "text", "caption", pf::MB_OK), pf::IDOK);
        EXPECT_GE(pf::clockMs(), start + 100);  // not before the ending
        // The upper bound shows that the ending itself closed the box, without any later event.
        EXPECT_LT(pf::clockMs(), start + 110);
        EXPECT_FALSE(pf::currentMessageBox(nullptr, nullptr));
        pump();
    }
}

TEST_F(MessageBoxTest, QuitEndsTheBoxAndStaysForTheMainLoop) {
    pf::postMessage(main, kQuitProbe, 0, 0);
    // No key or click is scheduled, so the quit message alone ends the box. The result is still
    // IDOK, and the caller learns of the quit only from the queue.
    EXPECT_EQ(pf::messageBox(main, "text", "caption", pf::MB_OK), pf::IDOK);
    pf::Msg m;
    bool quit = false;
    for (int i = 0; i < 100 && !quit && pf::peekMessage(&m, nullptr, 0, 0, true); ++i) {
        quit = m.message == pf::WM_QUIT;
        if (!quit) pf::dispatchMessage(&m);
    }
    ASSERT_TRUE(quit);
    // The exit code given to postQuitMessage comes through the box's loop unchanged.
    EXPECT_EQ(m.wParam, 5u);
}

}  // namespace
}  // namespace winsys_test
