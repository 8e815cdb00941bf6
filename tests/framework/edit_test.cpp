// Edit boxes: entries and controls made on scene entry, focus through the enabled state,
// text access, typing turned into the box's event, colours from the parameters, and the
// table emptied when the scene is left.
#include "core_title.h"
#include "platform/controls.h"

#include <cstring>
#include <string>

namespace {

using namespace coretest;

// Starts a title whose scenes hold edit boxes, changes object states, text or keys, and then
// compares three views of the result: the gEditBoxes table, the platform controls and the pixels
// on the desktop. Posted events and repaints take effect in settle(), so a test that depends on
// them settles before it reads. Events handled by the title are read back from gCalls. A box still
// present when a test ends is destroyed in TearDown, because the table outlives the title.
constexpr u32 kTyped = 0x2001;

// Text red (params 5..7) on blue (params 2..4).
#define EDIT_BOX(x, code) {1, 1, QV_TYPE_EDIT_BOX, {0, 0, 0, 0}, code, x, 40, 120, 20, {0, 0, 0, 0, 255, 255, 0, 0}}

// Both boxes share one event code: each still gets its own entry.
QVObjectDef gTwoBoxes[] = {
    EDIT_BOX(10, kTyped),
    EDIT_BOX(200, kTyped),
    {1, 1, 5, {kRed, 0, 0, 0}, 0, 400, 40, 20, 10, {}},
};

// One box more than the table takes: entering this scene leaves gEditBoxes.count at 4.
QVObjectDef gFiveBoxes[] = {
    EDIT_BOX(10, 0x2011), EDIT_BOX(140, 0x2012), EDIT_BOX(270, 0x2013), EDIT_BOX(400, 0x2014), EDIT_BOX(530, 0x2015),
};

QVObjectDef gNothing[] = {{1, 1, 5, {kRed, 0, 0, 0}, 0, 10, 10, 20, 10, {}}};

// A typed event keeps the title in scene 1, while 0x1002 and 0x1003 lead to scenes 2 and 3, which
// the tests confirm through gCurrentScene.
const QVEventDef gEvents[] = {{kTyped, recordA, 1}, {0x1002, recordB, 2}, {0x1003, recordB, 3}};
const QVEventDef gBackEvents[] = {{0x1001, recordA, 1}, {0x1002, recordB, 2}, {0x1003, recordB, 3}};

// Scene numbers follow the list order from 1: two boxes, then no box, then five. The leading
// number of each scene must match the length of its object array.
Title editTitle() {
    Title t;
    t.scenes = {{3, gTwoBoxes, nullptr, 3, gEvents}, {1, gNothing, nullptr, 3, gBackEvents},
                {5, gFiveBoxes, nullptr, 3, gBackEvents}};
    return t;
}

// Returns after settling, so the caller can check the new scene straight away.
void post(u32 code) {
    QVEvent e = {code, 0, 0, 0, 0, 0};
    QVpostEvent(&e, 0);
    settle();
}

// Entries count from 1, as gEditBoxes.focused does, where 0 means no box. Passing 0 would read
// before the array.
HWND control(i32 entry) {
    return gEditBoxes.entries[entry - 1].hwnd;
}

std::string controlText(HWND c) {
    char buf[512] = {};
    pf::sendMessage(c, pf::WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Visibility has to come first: enabling a hidden box gives it no focus.
void showAndFocus(i16 obj) {
    QVsetObjectState(obj, QV_STATE_VISIBLE, 1);
    QVsetObjectState(obj, QV_STATE_ENABLED, 1);
    settle();
}

// The program ends with its edit boxes in place; a test that did not leave its scene lets
// them go here, so that the next title starts from an empty table.
class EditBoxTest : public CoreTest {
protected:
    // Walks the objects rather than the table, and runs before the base teardown because it still
    // needs gObjects, which may be null if no title started.
    void TearDown() override {
        for (u32 i = 1; gObjects && i <= gObjects->count; i++) {
            QVObject* obj = &gObjects->objects[i - 1];
            if (obj->type == QV_TYPE_EDIT_BOX) QVsendObjectMessage(obj, QV_MSG_DESTROY, 0, 0, 0);
        }
        CoreTest::TearDown();
    }
};

TEST_F(EditBoxTest, EachBoxGetsItsOwnEntryAndAHiddenControlOverItsObject) {
    ASSERT_TRUE(startTitle(editTitle()));
    ASSERT_EQ(gEditBoxes.count, 2);
    EXPECT_EQ(gEditBoxes.focused, 0);
    HWND mainWnd = QVgetWindowHandle(1);
    for (i32 k = 1; k <= 2; k++) {
        SCOPED_TRACE(k);
        const QVEditBox& box = gEditBoxes.entries[k - 1];
        EXPECT_EQ(box.object, u32(k));
        EXPECT_EQ(pf::controlId(box.hwnd), k);
        EXPECT_FALSE(pf::isWindowVisible(box.hwnd));
        const QVObject* obj = QVgetObject(k);
        EXPECT_EQ(box.rect.left, obj->drawRect.left + gOriginX);
        EXPECT_EQ(box.rect.top, obj->drawRect.top + gOriginY);
        pf::Point client = pf::clientToScreen(mainWnd, pf::Point{0, 0});
        RECT placed = pf::windowRect(box.hwnd);
        EXPECT_EQ(placed.left - client.x, box.rect.left);
        // The control starts one pixel above the box's rectangle and is one pixel taller, so the
        // bottom edges agree: a rectangle 20 high gets a control 21 high.
        EXPECT_EQ(placed.top - client.y, box.rect.top - 1);
        EXPECT_EQ(placed.bottom - placed.top, box.rect.bottom - box.rect.top + 1);
        EXPECT_EQ(box.textColor.r, 255u);
        EXPECT_EQ(box.backColor.b, 255u);
    }
}

TEST_F(EditBoxTest, TheEnabledStateFocusesAndUnfocusesAVisibleBox) {
    ASSERT_TRUE(startTitle(editTitle()));
    QVsetObjectState(2, QV_STATE_ENABLED, 1);  // not visible yet: no focus
    EXPECT_EQ(gEditBoxes.focused, 0);
    // Box 2 already had its enabled state set to 1 while hidden, so this also shows that the
    // earlier call does not stop it from taking focus later.
    showAndFocus(2);
    EXPECT_TRUE(pf::isWindowVisible(control(2)));
    EXPECT_EQ(gEditBoxes.focused, 2);
    EXPECT_EQ(pf::focusWindow(), control(2));
    EXPECT_TRUE(pf::isWindowEnabled(control(2)));
    QVsetObjectState(1, QV_STATE_ENABLED, 0);  // not the focused one: nothing
    EXPECT_EQ(gEditBoxes.focused, 2);
    QVsetObjectState(2, QV_STATE_ENABLED, 0);
    settle();
    EXPECT_EQ(gEditBoxes.focused, 0);
    EXPECT_EQ(pf::focusWindow(), QVgetWindowHandle(1));
    EXPECT_FALSE(pf::isWindowEnabled(control(2)));
}

TEST_F(EditBoxTest, TextAccessCutsAt255AndWantsACaret) {
    ASSERT_TRUE(startTitle(editTitle()));
    std::string longText(300, 'x');
    pf::sendMessage(control(1), pf::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
    char buf[300];
    // The filler shows where writing stops: 255 characters, the terminator at index 255, and index
    // 256 untouched. A caller's buffer therefore needs 256 bytes.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(QVgetEditText(1, buf), 255);
    EXPECT_EQ(buf[254], 'x');
    EXPECT_EQ(buf[255], '\0');
    EXPECT_EQ(buf[256], '#');
    // Reading the text moves the platform focus to the control, although the table's own focus
    // stays at 0.
    EXPECT_EQ(pf::focusWindow(), control(1));
    EXPECT_EQ(gEditBoxes.focused, 0);  // text access leaves the table's focus alone
    EXPECT_EQ(QVgetEditText(3, buf), 0);  // no edit box

    // With 0 as the second argument the text is not set at all; with 2 it is set and the caret
    // lands after the second character, as an empty selection from 2 to 2.
    QVsetEditText(2, 0, "ignored");
    EXPECT_EQ(controlText(control(2)), "");
    QVsetEditText(2, 2, "abcd");
    EXPECT_EQ(controlText(control(2)), "abcd");
    uint32_t start = 0, end = 0;
    pf::sendMessage(control(2), pf::EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
    QVclearEditText(2);
    EXPECT_EQ(controlText(control(2)), "");
}

TEST_F(EditBoxTest, TypingInTheFocusedBoxPostsItsEventInsteadOfKeyEvents) {
    ASSERT_TRUE(startTitle(editTitle()));
    showAndFocus(1);
    // Drops the calls recorded during scene entry and focusing, so that only the two key presses
    // are counted.
    gCalls.clear();
    keyPress('A');
    keyPress('B');
    EXPECT_EQ(controlText(control(1)), "ab");
    int typed = 0;
    for (const Call& c : gCalls) typed += c.what == "A" && c.event.code == kTyped ? 1 : 0;
    EXPECT_EQ(typed, 2);
    for (const Call& c : gCalls) EXPECT_NE(c.event.code, u32(QV_EVENT_KEY));
}

// Pixels of the control whose red is strong and blue weak: the red text.
int redPixels(HWND c) {
    RECT r = pf::windowRect(c);
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) {
            pf::Rgb p = desktopPixel(x, y);
            // Both limits are needed: white has strong red too, but its blue of 255 rules it out,
            // as it does the blue background.
            n += (p >> 16) > 150 && (p & 0xFF) < 100 ? 1 : 0;
        }
    return n;
}

TEST_F(EditBoxTest, ColoursComeFromTheParametersAndALitBoxShowsGreyText) {
    ASSERT_TRUE(startTitle(editTitle()));
    showAndFocus(1);
    QVsetEditText(1, 4, "MMMM");
    settle();
    RECT r = pf::windowRect(control(1));
    // Three pixels in from the right edge at mid height, the four letters do not reach, so this
    // samples pure background.
    EXPECT_EQ(desktopPixel(r.right - 3, (r.top + r.bottom) / 2), pf::rgb(0, 0, 255));
    EXPECT_GT(redPixels(control(1)), 0);
    QVsetObjectState(1, QV_STATE_LIT, 1);
    // Forces the control to paint again, so the pixels read next show the lit colours and not the
    // earlier red text.
    pf::invalidateRect(control(1), nullptr, true);
    settle();
    EXPECT_EQ(redPixels(control(1)), 0);
    EXPECT_EQ(desktopPixel(r.right - 3, (r.top + r.bottom) / 2), pf::rgb(0, 0, 255));
}

TEST_F(EditBoxTest, LeavingTheSceneDestroysEveryBoxAtOnce) {
    ASSERT_TRUE(startTitle(editTitle()));
    showAndFocus(2);
    // The handles are saved before leaving, since the entries are cleared with the scene and
    // control() could no longer supply them.
    HWND first = control(1), second = control(2);
    post(0x1002);
    EXPECT_EQ(gCurrentScene, 2u);
    EXPECT_EQ(gEditBoxes.count, 0);
    EXPECT_EQ(gEditBoxes.focused, 0);
    EXPECT_EQ(gEditBoxes.entries[0].hwnd, nullptr);
    EXPECT_FALSE(pf::isWindow(first));
    EXPECT_FALSE(pf::isWindow(second));
    EXPECT_EQ(pf::focusWindow(), QVgetWindowHandle(1));
}

TEST_F(EditBoxTest, AFifthBoxGetsNoControlAndTheCountNeverGoesBelowZero) {
    ASSERT_TRUE(startTitle(editTitle()));
    post(0x1003);
    ASSERT_EQ(gCurrentScene, 3u);
    EXPECT_EQ(gEditBoxes.count, 4);
    for (i32 k = 1; k <= 4; k++) EXPECT_EQ(gEditBoxes.entries[k - 1].object, u32(k));
    // The same two steps that focus any box with an entry leave the focus at 0 here, because
    // object 5 has none.
    QVsetObjectState(5, QV_STATE_VISIBLE, 1);
    QVsetObjectState(5, QV_STATE_ENABLED, 1);
    EXPECT_EQ(gEditBoxes.focused, 0);
    // Out and back in: five destroy messages for four entries, then a fresh table.
    post(0x1002);
    EXPECT_EQ(gCurrentScene, 2u);
    EXPECT_EQ(gEditBoxes.count, 0);
    post(0x1003);
    EXPECT_EQ(gEditBoxes.count, 4);
    for (i32 k = 1; k <= 4; k++) {
        EXPECT_EQ(gEditBoxes.entries[k - 1].object, u32(k));
        EXPECT_TRUE(pf::isWindow(gEditBoxes.entries[k - 1].hwnd));
    }
}

}  // namespace
