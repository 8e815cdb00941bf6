// Framework windows: creation, back buffers, showing and hiding, blits, fills, invalidation,
// the off-screen pool and fitting rectangles.
#include "core_title.h"
#include "tests/platform/memory_limit.h"

namespace {

using namespace coretest;

// Covers canvas x 10 to 29 and y 10 to 19 in red. The pixel tests sample (15,15), well inside it,
// to see whether the scene has reached the desktop.
QVObjectDef gList[] = {{1, 1, 5, {kRed, 0, 0, 0}, 0, 10, 10, 20, 10, {}}};
const i32 gStates[] = {1, 1, 0, 0};

Title windowTitle() {
    Title t;
    t.scenes = {{1, gList, gStates, 0, nullptr}};
    // Window 2 is 100 by 50 and straddles the lower edge of the centred canvas, which ends at y =
    // 684. The point (150,675) therefore lies in both the pop-up and the canvas, and shows which
    // of them is on top.
    t.windows.push_back({2, {QV_WINDOW_BORDERED, 1, 0, 0, {100, 650, 200, 700}}});
    return t;
}

using CoreWindowTest = CoreTest;

TEST_F(CoreWindowTest, AFullScreenMainWindowHasACanvasSizedBackBuffer) {
    ASSERT_TRUE(startTitle(windowTitle()));
    HWND main = gWindows[0].hwnd;
    RECT r = pf::windowRect(main);
    EXPECT_EQ(r.right - r.left, 1024);
    EXPECT_EQ(r.bottom - r.top, 768);
    EXPECT_EQ(pf::surfaceWidth(gWindows[0].backBitmap), 800);
    EXPECT_EQ(pf::surfaceHeight(gWindows[0].backBitmap), 600);
    // The canvas is centred on the desktop: (1024 - 800) / 2 = 112 across and (768 - 600) / 2 = 84
    // down.
    EXPECT_EQ(gSavedOriginX, 112);
    EXPECT_EQ(gSavedOriginY, 84);
    // Window numbers start at 1 while gWindows starts at 0, so number n lives in gWindows[n - 1].
    EXPECT_EQ(QVwindowNumber(main), 1);
    EXPECT_EQ(QVwindowNumber(gWindows[1].hwnd), 2);
    EXPECT_EQ(pf::windowOwner(gWindows[1].hwnd), main);
    EXPECT_FALSE(pf::isWindowVisible(gWindows[1].hwnd));  // pop-ups wait to be shown
    EXPECT_EQ(backPixel(2, 5, 5), 0xFFFFFFu);             // background 1: white
}

TEST_F(CoreWindowTest, ACentredMainWindowDrawsWithoutAnOrigin) {
    Title t = windowTitle();
    t.windows[0].def.fullScreen = 0;
    ASSERT_TRUE(startTitle(t));
    RECT r = pf::windowRect(gWindows[0].hwnd);
    EXPECT_EQ(r.left, 112);
    EXPECT_EQ(r.top, 84);
    // The window itself already sits at (112,84), so adding an origin while drawing would shift
    // the picture twice. The saved origin keeps the centring offset all the same.
    EXPECT_EQ(gOriginX, 0);
    EXPECT_EQ(gOriginY, 0);
    EXPECT_EQ(gSavedOriginX, 112);
    EXPECT_EQ(gSavedOriginY, 84);
    settle();
    EXPECT_EQ(desktopPixel(112 + 15, 84 + 15), 0xFF0000u);
}

TEST_F(CoreWindowTest, CreationRefusesBadNumbersAndExistingWindows) {
    ASSERT_TRUE(startTitle(windowTitle()));
    QVWindowDef def = {QV_WINDOW_BORDERED, 0, 0, 0, {0, 0, 10, 10}};
    // Number 2 is taken by the title's pop-up, 0 and 9 are out of range, and 3 is free but needs a
    // definition. Only the fourth reason goes away when a definition is passed, so the next call
    // succeeds.
    EXPECT_FALSE(QVcreateWindow(2, &def));
    EXPECT_FALSE(QVcreateWindow(0, &def));
    EXPECT_FALSE(QVcreateWindow(9, &def));
    EXPECT_FALSE(QVcreateWindow(3, nullptr));
    EXPECT_TRUE(QVcreateWindow(3, &def));
    EXPECT_TRUE(QVdestroyWindow(3));
    // Destroying clears both handles, which leaves the slot empty; a second destroy of the same
    // number still reports success.
    EXPECT_EQ(gWindows[2].hwnd, nullptr);
    EXPECT_EQ(gWindows[2].backDC, nullptr);
    EXPECT_TRUE(QVdestroyWindow(3));  // any number in range
    EXPECT_FALSE(QVdestroyWindow(9));
}

TEST_F(CoreWindowTest, ShowingIsARequestAndHidingActsAtOnce) {
    ASSERT_TRUE(startTitle(windowTitle()));
    HWND popup = gWindows[1].hwnd;
    EXPECT_TRUE(QVshowWindow(2, 1));
    // The request is only carried out once settle() has let the framework run, so the pop-up is
    // still hidden here.
    EXPECT_FALSE(pf::isWindowVisible(popup));
    settle();
    EXPECT_TRUE(pf::isWindowVisible(popup));
    EXPECT_EQ(desktopPixel(150, 675), 0xFFFFFFu);
    EXPECT_TRUE(QVshowWindow(2, 0));
    EXPECT_FALSE(pf::isWindowVisible(popup));
    EXPECT_EQ(gWindows[1].shown, 0);
    settle();
    EXPECT_EQ(desktopPixel(150, 675), 0x000000u);  // the main window shows there again
    // Hiding a hidden pop-up only clears its flag; numbers out of range are refused.
    gWindows[1].shown = 1;
    EXPECT_TRUE(QVshowWindow(2, 0));
    EXPECT_EQ(gWindows[1].shown, 0);
    EXPECT_FALSE(QVshowWindow(3, 1));
    EXPECT_FALSE(QVshowWindow(0, 1));
}

TEST_F(CoreWindowTest, HidingTheMainWindowAndShowingItAgain) {
    ASSERT_TRUE(startTitle(windowTitle()));
    settle();
    // Hiding window 1 also raises gMainHidden; showing it must lower the flag again, and unlike a
    // pop-up it does not wait for settle().
    QVshowWindow(1, 0);
    EXPECT_EQ(gMainHidden, 1);
    EXPECT_FALSE(pf::isWindowVisible(gWindows[0].hwnd));
    QVshowWindow(1, 1);
    EXPECT_TRUE(pf::isWindowVisible(gWindows[0].hwnd));  // at once, not at the idle pass
    EXPECT_EQ(gMainHidden, 0);
    settle();
    EXPECT_EQ(desktopPixel(gOriginX + 15, gOriginY + 15), 0xFF0000u);
}

TEST_F(CoreWindowTest, MovingKeepsTheSize) {
    ASSERT_TRUE(startTitle(windowTitle()));
    // Only the top left corner is given. The right and bottom edges follow from the 100 by 50
    // size: 300 + 100 = 400 and 20 + 50 = 70.
    EXPECT_TRUE(QVmoveWindow(2, 300, 20, 1));
    RECT r = pf::windowRect(gWindows[1].hwnd);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 70);
    EXPECT_FALSE(QVmoveWindow(5, 0, 0, 1));
}

TEST_F(CoreWindowTest, BlitsShiftOnTheMainWindowAndOnlyModeZeroCopies) {
    ASSERT_TRUE(startTitle(windowTitle()));
    settle();
    RECT r = {10, 10, 30, 20};
    // Painted straight into the back buffer through the platform, so that nothing but the blits
    // below brings the green to the desktop.
    pf::fillRect(gWindows[0].backDC, r, 0x00FF00);
    // Mode 1 reports success yet copies nothing, so the desktop keeps the red of the object. Mode
    // 0 then copies the same rectangle, shifted by the origin.
    EXPECT_TRUE(QVblitToWindow(gWindows[0].backDC, gWindows[0].hwnd, 1, &r));
    EXPECT_EQ(desktopPixel(gOriginX + 15, gOriginY + 15), 0xFF0000u);
    EXPECT_TRUE(QVblitToWindow(gWindows[0].backDC, gWindows[0].hwnd, 0, &r));
    EXPECT_EQ(desktopPixel(gOriginX + 15, gOriginY + 15), 0x00FF00u);
    HDC off = QVcreateOffscreen(&r);
    ASSERT_NE(off, nullptr);
    // The source rectangle matches the 20 by 10 size of the off-screen surface, and the
    // destination is half of that each way.
    RECT src = {0, 0, 20, 10}, dst = {0, 0, 10, 5};
    EXPECT_TRUE(QVstretchBlt(gWindows[0].backDC, off, 2, &src, &dst));
    EXPECT_FALSE(QVstretchBlt(nullptr, off, 0, &src, &dst));
    QVdeleteOffscreen(off);
}

TEST_F(CoreWindowTest, FillingABackBufferInvalidatesItsWindow) {
    ASSERT_TRUE(startTitle(windowTitle()));
    // Empties the update region first; otherwise the rectangle read back below could include areas
    // left over from start-up.
    settle();
    RECT r = {0, 0, 10, 10}, update;
    // 0x100 is cut to 0 and 0x1FF to 0xFF, which gives pure blue.
    QVColor blue = {0x100, 0, 0x1FF};  // only the low bytes count
    ASSERT_TRUE(QVfillRect(gWindows[0].backDC, &r, &blue));
    EXPECT_EQ(backPixel(1, 5, 5), 0x0000FFu);
    ASSERT_TRUE(pf::getUpdateRect(gWindows[0].hwnd, &update));
    // The fill is in canvas coordinates but the update region is in window coordinates, so the
    // origin is added: with the origin at (112,84), the bottom edge is 84 + 10 = 94.
    EXPECT_EQ(update.left, gOriginX);
    EXPECT_EQ(update.bottom, gOriginY + 10);
    settle();
    EXPECT_EQ(desktopPixel(gOriginX + 5, gOriginY + 5), 0x0000FFu);
    // Window 2 is invalidated unshifted.
    QVshowWindow(2, 1);
    settle();
    ASSERT_TRUE(QVinvalidateWindowRect(2, &r));
    ASSERT_TRUE(pf::getUpdateRect(gWindows[1].hwnd, &update));
    EXPECT_EQ(update.left, 0);
    EXPECT_FALSE(QVinvalidateWindowRect(4, &r));
}

TEST_F(CoreWindowTest, FillWindowRectAsClassBrushChangesTheErase) {
    ASSERT_TRUE(startTitle(windowTitle()));
    settle();
    RECT r = {0, 0, 5, 5};
    QVColor grey = {0x80, 0x80, 0x80};
    // The last argument 1 fills without the origin shift and also keeps the colour in
    // gClassBackground for later erasing. With 0, as at the end of the test, the same rectangle
    // lands on the canvas.
    ASSERT_TRUE(QVfillWindowRect(gWindows[0].hwnd, &r, &grey, 1));
    EXPECT_EQ(desktopPixel(2, 2), 0x808080u);  // unshifted
    EXPECT_EQ(gClassBackground.r, 0x80u);
    // A null rectangle takes in the whole window and true asks for an erase, so the margins
    // outside the canvas are repainted too.
    pf::invalidateRect(gWindows[0].hwnd, nullptr, true);
    settle();
    EXPECT_EQ(desktopPixel(50, 50), 0x808080u);  // the margins take the new background
    ASSERT_TRUE(QVfillWindowRect(gWindows[0].hwnd, &r, &grey, 0));
    EXPECT_EQ(desktopPixel(gOriginX + 2, gOriginY + 2), 0x808080u);  // shifted
}

TEST_F(CoreWindowTest, TheOffscreenPoolHoldsThirtyTwo) {
    ASSERT_TRUE(startTitle(windowTitle()));
    // The rectangle is 15 - 5 = 10 wide and 13 - 5 = 8 high; the surface takes this size and not
    // the position.
    RECT r = {5, 5, 15, 13};
    std::vector<HDC> dcs;
    for (int k = 0; k < 32; k++) {
        HDC dc = QVcreateOffscreen(&r);
        ASSERT_NE(dc, nullptr) << k;
        dcs.push_back(dc);
    }
    EXPECT_EQ(QVcreateOffscreen(&r), nullptr);
    // Filled with the main window's background over (0, 0, w, h).
    EXPECT_EQ(pf::getPixel(dcs[0], 0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(pf::surfaceWidth(pf::dcSurface(dcs[0])), 10);
    // A DC from elsewhere is not the pool's to delete.
    HDC foreign = pf::createMemoryDC();
    EXPECT_FALSE(QVdeleteOffscreen(foreign));
    pf::deleteDC(foreign);
    EXPECT_FALSE(QVdeleteOffscreen(nullptr));
    EXPECT_TRUE(QVdeleteOffscreen(dcs[3]));
    EXPECT_EQ(gOffscreenCount, 31);
    // Removing entry 3 moves the later ones down, so the DC made fifth now sits at index 3. An
    // index into the pool is therefore not stable across a delete; the DC handle is.
    EXPECT_EQ(gOffscreenPool[3].dc, dcs[4]);  // no gaps
    EXPECT_FALSE(QVdeleteOffscreen(dcs[3]));
    HDC again = QVcreateOffscreen(&r);
    EXPECT_NE(again, nullptr);
}

TEST_F(CoreWindowTest, AnOffscreenIsFilledWithTheMainBackground) {
    Title t = windowTitle();
    t.windows[0].def.background = 1;
    ASSERT_TRUE(startTitle(t));
    // The surface is 20 by 10, so (0,0) and (19,9) are its opposite corners. A fill that used the
    // rectangle's own coordinates would miss both.
    RECT r = {100, 100, 120, 110};  // not at the origin: the fill still covers it all
    HDC dc = QVcreateOffscreen(&r);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(pf::getPixel(dc, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(pf::getPixel(dc, 19, 9) & 0xFFFFFF, 0xFFFFFFu);
    QVdeleteOffscreen(dc);
}

// Mode 0 centres the image at its own size but never starts it above the frame; mode 1 scales it
// to fit, keeping its proportions. The result is relative to the frame's corner.
struct FitCase {
    i32 mode;
    RECT frame, image;
    RECT out;
};

// Two rows worked out: in mode 0 a 201 wide image in a 100 wide frame starts at (100 - 201) / 2,
// rounded down to -51, and ends at 150. In mode 1 a 400 by 100 image in 800 by 600 doubles to 800
// by 200 and starts at (600 - 200) / 2 = 200.
TEST(CoreFitRect, PlacesTheImageInTheFrame) {
    const FitCase cases[] = {
        {0, {0, 0, 800, 600}, {0, 0, 300, 700}, {250, 0, 550, 700}},   // taller: top-aligned
        {0, {0, 0, 800, 600}, {0, 0, 300, 200}, {250, 200, 550, 400}},
        {0, {0, 0, 100, 100}, {0, 0, 201, 51}, {-51, 24, 150, 75}},     // halves toward -inf
        {0, {50, 50, 150, 150}, {0, 0, 20, 20}, {40, 40, 60, 60}},      // relative to the frame
        {1, {0, 0, 100, 50}, {0, 0, 100, 50}, {0, 0, 100, 50}},         // same size: the frame
        {1, {0, 0, 800, 600}, {0, 0, 400, 100}, {0, 200, 800, 400}},    // wider: full width
        {1, {0, 0, 800, 600}, {0, 0, 100, 400}, {325, 0, 475, 600}},    // taller: full height
        {1, {0, 0, 0, 600}, {0, 0, 100, 400}, {0, 0, 0, 0}},            // empty frame
        {1, {0, 0, 800, 600}, {0, 0, 100, 0}, {0, 0, 0, 0}},            // empty image
    };
    for (const FitCase& c : cases) {
        // The output starts as nines so that the empty cases prove zeros are written, not merely
        // left alone.
        RECT image = c.image, out = {9, 9, 9, 9};
        QVfitRect(c.mode, &c.frame, &image, &out);
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " image " << c.image.right << "x"
                                          << c.image.bottom);
        EXPECT_EQ(out.left, c.out.left);
        EXPECT_EQ(out.top, c.out.top);
        EXPECT_EQ(out.right, c.out.right);
        EXPECT_EQ(out.bottom, c.out.bottom);
    }
}

// In a child process with 16 MiB to spare: a window too large for the memory left is not
// made, and nothing of it stays.
void createWindowWithLittleMemory() {
    // Counted before the limit is set, so that any window left behind by the failed creation shows
    // up as a difference.
    size_t windows = pf::windowsInZOrder().size();
    limitAddressSpace(size_t(16) << 20);
    // 8000 by 8000 is 64 million pixels; even at one byte each that is far above the 16,777,216
    // bytes allowed.
    QVWindowDef big = {QV_WINDOW_BORDERED, 0, 0, 0, {0, 0, 8000, 8000}};
    bool made = QVcreateWindow(3, &big);
    bool left = gWindows[2].hwnd || pf::windowsInZOrder().size() != windows;
    // Ends the child at once, without running exit handlers or static destructors under the memory
    // limit. The exit code is the only result the parent sees: 0 means the window was refused and
    // left no trace.
    std::_Exit(!made && !left ? 0 : 1);
}

TEST_F(CoreWindowTest, AWindowWithoutMemoryForItsBackBufferIsNotMade) {
    ASSERT_TRUE(startTitle(windowTitle()));
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // The limit would otherwise apply to the tests that follow, so the function runs in a child
    // process.
    EXPECT_EXIT(createWindowWithLittleMemory(), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
