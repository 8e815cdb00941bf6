// The art book started for real on the headless backend, on a content folder without files:
// the backgrounds the screens set when they come back from the viewer, the common entry
// steps, and what the exit hook gives back.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/screen.h"
#include "artbook/screens/viewer.h"
#include "tests/artbook/started_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StartedArtBook : public StartedArtBookTest {
protected:
    StartedArtBook() : StartedArtBookTest(1280, 1024, "") {}

    void TearDown() override {
        finishArtBook();
        gAppState.backgroundBlack = 1;
        gAppState.panels = 0;
        StartedArtBookTest::TearDown();
    }
    static bool shown(i16 n) { return pf::isWindowVisible(QVgetWindowHandle(n)); }
    static void showFloatingWindows() {
        for (i16 n = 2; n <= 4; n++) QVshowWindow(n, 1);
        QVrunUntilIdle();
    }
    static u32 mainBackground() { return gWindows[0].background.r; }
};

struct BackgroundCase {
    u32 to;
    i16 backgroundBlack;
    u16 panels;
    u32 background;  // of the main window afterwards: 0 black, 255 white
    bool palette, caption, card;
};

TEST_F(StartedArtBook, SceneBackgroundFollowsTheSceneAndTheViewerSettings) {
    const BackgroundCase cases[] = {
        {1, 0, 7, 0, false, false, false},
        {13, 0, 7, 0, false, false, false},
        {4, 0, 7, 255, false, false, false},
        {4, 1, 7, 0, false, false, false},
        {3, 0, PANEL_TOOL_PALETTE | PANEL_DATA_CARD, 255, true, false, true},
        {3, 1, PANEL_CAPTION, 0, false, true, false},
        // Scenes without a screen change nothing but the floating windows.
        {21, 1, 7, 128, false, false, false},
        {2, 1, 7, 128, false, false, false},
    };
    for (const BackgroundCase& c : cases) {
        showFloatingWindows();
        gWindows[0].background = {128, 128, 128};
        gAppState.backgroundBlack = c.backgroundBlack;
        gAppState.panels = c.panels;
        QVEvent event = {0, 1, c.to, 0, 0, 0};
        EXPECT_TRUE(paintSceneBackground(&event));
        QVrunUntilIdle();  // windows asked to show appear at the idle pass
        EXPECT_EQ(mainBackground(), c.background) << "to " << c.to;
        EXPECT_EQ(shown(2), c.palette) << "to " << c.to;
        EXPECT_EQ(shown(3), c.caption) << "to " << c.to;
        EXPECT_EQ(shown(4), c.card) << "to " << c.to;
    }
}

TEST_F(StartedArtBook, WhiteBackgroundPaintsTheMarginsAroundTheCanvas) {
    setWindowBackground(1, 1);
    const pf::Surface* desktop = pf::desktopSurface();
    // The 1024 x 768 canvas is centred on 1280 x 1024: (5, 5) is a margin.
    EXPECT_EQ(pf::surfacePixels(desktop)[5 * 1280 + 5] & 0xFFFFFF, 0xFFFFFFu);
    setWindowBackground(1, 2);
    EXPECT_EQ(pf::surfacePixels(desktop)[5 * 1280 + 5] & 0xFFFFFF, 0u);
    EXPECT_EQ(mainBackground(), 0u);
    setWindowBackground(9, 1);  // no such window: nothing happens
    EXPECT_EQ(mainBackground(), 0u);
}

TEST_F(StartedArtBook, EntryFromTheViewerUndoesItsBackgroundAndPanels) {
    gAppState.backgroundBlack = 0;
    setWindowBackground(1, 1);
    showFloatingWindows();
    ASSERT_TRUE(shown(2));
    QVsetTimerSeconds(1, 5);
    QVEvent event = {EV_RETURN_TO_MENU, SCENE_VIEWER, SCENE_TOP_MENU, 0, 0, 0};
    beginScreenEntry(&event);
    EXPECT_EQ(mainBackground(), 0u);
    EXPECT_FALSE(shown(2));
    EXPECT_FALSE(shown(3));
    EXPECT_FALSE(shown(4));
    EXPECT_EQ(gTimers[0].interval, 0);
}

TEST_F(StartedArtBook, ExitDestroysTheWindowsAndRestoresTheVolume) {
    i16 found = gSystemWaveLevel;
    QVsetVolume(2);
    ASSERT_NE(QVgetVolume(), found);
    QVfinish();
    finished_ = true;
    EXPECT_EQ(QVgetVolume(), found);
    for (i16 n = 1; n <= 4; n++) EXPECT_EQ(QVgetWindowHandle(n), nullptr) << "window " << n;
    for (HCURSOR c : gCursors) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(gMagnifierCursor, nullptr);
    EXPECT_EQ(gPanCursors[0], nullptr);
}

}  // namespace
