// Cursors: the show counter, resource cursors, setting and destroying, and what the
// backend is told.
#include "winsys_fixture.h"

namespace winsys_test {
namespace {

using CursorTest = WinsysTest;

// Both ids must exist in the test pack, and they must differ, since the backend reports the
// current cursor by its resource id.
constexpr int kArrowId = 128;  // cursors of the test pack
constexpr int kCrossId = 201;

// counts holds the result of showCursor after each step, so it needs one entry for each character
// of steps.
struct CounterCase {
    const char* steps;  // '+' show, '-' hide
    std::vector<int> counts;
    bool visible;
};

// The counter starts at 0 and the cursor shows while it is 0 or more. In the fourth row it falls
// to -2 and is visible again only when the second show brings it back to 0.
const CounterCase kCounter[] = {
    {"-", {-1}, false},
    {"+", {1}, true},
    {"--+", {-1, -2, -1}, false},  // two hides need two shows
    {"--++", {-1, -2, -1, 0}, true},
    {"+-", {1, 0}, true},          // a show on a visible cursor still counts
    {"+--", {1, 0, -1}, false},
};

TEST_F(CursorTest, ShowCounterHasTheSystemsSemantics) {
    for (const CounterCase& c : kCounter) {
        SCOPED_TRACE(c.steps);
        // The fixture has already started the platform. A restart for each row puts the counter
        // back to 0, so a row doesn't inherit the balance of the one before.
        pf::shutdown();
        pf::Options options;
        ASSERT_TRUE(pf::init(options));
        EXPECT_TRUE(pf::cursorVisible());
        std::vector<int> counts;
        for (const char* s = c.steps; *s; ++s) counts.push_back(pf::showCursor(*s == '+'));
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(pf::cursorVisible(), c.visible);
        EXPECT_EQ(hl::cursorVisible(), c.visible);
    }
}

TEST_F(CursorTest, ResourceCursorsAreSetAndReportedToTheBackend) {
    pf::Cursor* arrow = pf::arrowCursor();
    EXPECT_EQ(pf::currentCursor(), arrow);
    pf::Cursor* cross = pf::loadCursor(kCrossId);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(pf::cursorResourceId(cross), kCrossId);
    EXPECT_EQ(pf::cursorResourceId(arrow), 0);
    // setCursor returns the cursor it replaces, so each call here also checks that the one before
    // took effect.
    EXPECT_EQ(pf::setCursor(cross), arrow);
    EXPECT_EQ(pf::currentCursor(), cross);
    EXPECT_EQ(hl::cursorId(), kCrossId);
    pf::Cursor* other = pf::loadCursor(kArrowId);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(pf::setCursor(other), cross);
    EXPECT_EQ(hl::cursorId(), kArrowId);
    EXPECT_EQ(pf::setCursor(arrow), other);
    // The arrow has no resource, so the backend reports it as id 0.
    EXPECT_EQ(hl::cursorId(), 0);
    EXPECT_EQ(pf::loadCursor(9999), nullptr);
}

TEST_F(CursorTest, NullCursorTakesThePointerOffTheScreen) {
    pf::setCursor(nullptr);
    EXPECT_EQ(pf::currentCursor(), nullptr);
    // The backend shows a pointer only when the counter allows it and a cursor is set, so its
    // answer differs here from that of pf::cursorVisible.
    EXPECT_FALSE(hl::cursorVisible());
    EXPECT_TRUE(pf::cursorVisible());  // the counter still says shown
    pf::setCursor(pf::arrowCursor());
    EXPECT_TRUE(hl::cursorVisible());
}

TEST_F(CursorTest, DestroyingTheCurrentCursorFallsBackToTheArrow) {
    pf::Cursor* cross = pf::loadCursor(kCrossId);
    ASSERT_NE(cross, nullptr);
    pf::setCursor(cross);
    EXPECT_TRUE(pf::destroyCursor(cross));
    EXPECT_EQ(pf::currentCursor(), pf::arrowCursor());
    EXPECT_EQ(hl::cursorId(), 0);
    EXPECT_FALSE(pf::destroyCursor(cross));  // already gone
    EXPECT_FALSE(pf::destroyCursor(pf::arrowCursor()));
    EXPECT_FALSE(pf::destroyCursor(nullptr));
    // The return value is still the current cursor, here the arrow, even though the destroyed one
    // is refused.
    EXPECT_EQ(pf::setCursor(cross), pf::arrowCursor());  // a dead handle changes nothing
    EXPECT_EQ(pf::currentCursor(), pf::arrowCursor());
}

// A window whose class has a cursor shows it while the pointer moves over it, as a dialog
// shows its arrow, disabled windows included; elsewhere the pointer shows what the program
// set, which the class cursor never replaces. A captured pointer keeps what it shows.
TEST_F(CursorTest, AClassCursorShowsOverItsWindowsOnly) {
    pf::WindowClass wc;
    wc.name = "ARROWED";
    wc.proc = plainProc;
    wc.cursor = pf::arrowCursor();
    ASSERT_TRUE(pf::registerClass(wc));
    pf::Window* main = makeMain();
    makePopup(main, pf::Rect{100, 50, 200, 120}, pf::WS_BORDER, "ARROWED");
    pf::Cursor* busy = pf::loadCursor(kArrowId);
    ASSERT_NE(busy, nullptr);
    pf::setCursor(busy);
    struct Step {
        int x, y;
        int shown;
    } steps[] = {{150, 80, 0}, {10, 10, kArrowId}, {160, 90, 0}, {199, 119, 0}, {200, 120, kArrowId}};
    for (const Step& step : steps) {
        hl::mouseMove(step.x, step.y);
        pump();
        EXPECT_EQ(hl::cursorId(), step.shown) << step.x << ", " << step.y;
        EXPECT_EQ(pf::currentCursor(), busy);
    }
    pf::enableWindow(main, false);
    hl::mouseMove(12, 12);
    pump();
    EXPECT_EQ(hl::cursorId(), kArrowId);
    pf::enableWindow(main, true);
    hl::mouseMove(150, 80);
    pump();
    EXPECT_EQ(hl::cursorId(), 0);
    pf::setCursor(busy);  // the program's cursor shows at once, wherever the pointer is
    EXPECT_EQ(hl::cursorId(), kArrowId);
    pf::setCapture(main);
    hl::mouseMove(160, 90);
    pump();
    EXPECT_EQ(hl::cursorId(), kArrowId);
    pf::releaseCapture();
}

}  // namespace
}  // namespace winsys_test
