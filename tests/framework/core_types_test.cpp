// The built-in object types: their message sequences, with pixels on the window surface and
// in the back buffer, repeat timing on the virtual clock, pictures and window movers.
#include "core_title.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using namespace coretest;

// Must not run, as its type has an empty mask. If it did, it would leave "never" in gCalls, which
// the defaults test looks for.
u8 neverCalled(u32, u32, i32, i32, u32*, QVObject*) {
    record("never", nullptr);
    return true;
}

void registerTypes() {
    // Type n sits at index n - 1. This runs as the title's onInit, before its windows exist.
    gObjectTypes[20] = {0xFFFFFFFF, 0, nullptr};  // type 21: a mask but no handler
    QVregisterObjectType(22, 0, neverCalled);     // a handler but no mask
    // The tests tell the cursors apart by these resource ids. endTitle destroys each slot
    // separately, so each gets its own load.
    gCursors[0] = pf::loadCursor(201);
    gCursors[1] = pf::loadCursor(128);
    gCursors[4] = pf::loadCursor(201);
    gCursors[5] = pf::loadCursor(128);
}

// The desktop pixel at the centre of object i, sampled when its event is handled.
pf::Rgb gPixelAtHandler = 0;
u8 sampleHandler(QVEvent* e) {
    record("sample", e);
    const QVObject* obj = QVgetObject(e->p1);
    // Takes p1 as the object's number and samples 5 pixels in from its top left corner. Adding
    // gOriginX and gOriginY is right only for objects in window 1. An unknown number leaves the
    // last sample as it was.
    if (obj) gPixelAtHandler = desktopPixel(gOriginX + obj->drawRect.left + 5, gOriginY + obj->drawRect.top + 5);
    return true;
}

// Objects are numbered from 1 in this order, so object 4 is gObjects->objects[3]. Each event code
// is distinct, which lets the trace show which object posted.
QVObjectDef gList[] = {
    // window, group, type, images, event, x, y, w, h, params
    {1, 1, 1, {kRed, kGreen, 0, 0}, 0x2001, 100, 100, 20, 10, {}},             // 1 push
    {1, 1, 2, {kRed, kGreen, 0, 0}, 0x2002, 200, 100, 20, 10, {}},             // 2 toggle
    {1, 1, 3, {kRed, kGreen, 0, 0}, 0x2003, 300, 100, 20, 10, {}},             // 3 repeat
    {1, 1, 12, {kRed, kGreen, kYellow, kBlue}, 0x2004, 400, 100, 20, 10, {}},  // 4 rollover
    {1, 1, 13, {kRed, kGreen, kYellow, kBlue}, 0x2005, 500, 100, 20, 10, {}},  // 5 sticky
    {1, 1, 6, {0, 0, 0, 0}, 0x2006, 0, 200, 100, 100, {}},                     // 6 picture
    {2, 1, 8, {0, 0, 0, 0}, 0, 0, 0, 40, 20, {}},                              // 7 mover
    {1, 1, 21, {kBlue, 0, 0, 0}, 0x2009, 700, 100, 20, 10, {}},                // 8 mask only
    {1, 1, 22, {kWhite, 0, 0, 0}, 0x200A, 700, 200, 20, 10, {}},               // 9 handler only
};
// Four values for each of the nine objects, in list order. The tests use the second as the enabled
// flag and the third as the image state.
const i32 gStates[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0,
                       1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
// The mover posts no event, so it has no row.
const QVEventDef gEvents[] = {
    {0x2001, sampleHandler, 1}, {0x2002, recordA, 1}, {0x2003, recordA, 1},
    {0x2004, sampleHandler, 1}, {0x2005, recordA, 1}, {0x2006, recordA, 1},
    {0x2009, recordA, 1},       {0x200A, recordA, 1},
};

Title typesTitle() {
    Title t;
    // The leading 9 is the length of gList and has to follow it. gStates needs four more values
    // for each object added.
    t.scenes = {{9, gList, gStates, sizeof gEvents / sizeof gEvents[0], gEvents}};
    // Added to the default main window, so it becomes window 2, which holds the mover.
    t.windows.push_back({2, {QV_WINDOW_BORDERED, 1, 0, 0, {600, 600, 660, 640}}});
    t.onInit = registerTypes;
    return t;
}

// Centre of object i on the desktop.
POINT centreOf(int i) {
    // drawRect is relative to the object's window. In the main window the scene origin is added;
    // other windows are converted through their handle.
    const QVObject& obj = gObjects->objects[i - 1];
    POINT p = {(obj.drawRect.left + obj.drawRect.right) / 2, (obj.drawRect.top + obj.drawRect.bottom) / 2};
    if (obj.window == 1) return {p.x + gOriginX, p.y + gOriginY};
    return pf::clientToScreen(gWindows[obj.window - 1].hwnd, p);
}

pf::Rgb onWindow(int i) {
    // Reads what the user sees. Compared with inBackBuffer, it tells feedback painted straight on
    // the window from a real redraw.
    POINT p = centreOf(i);
    return desktopPixel(p.x, p.y);
}

pf::Rgb inBackBuffer(int i) {
    const QVObject& obj = gObjects->objects[i - 1];
    return backPixel(obj.window, obj.drawRect.left + 5, obj.drawRect.top + 5);
}

std::vector<QVTraceRecord> eventsWithCode(u32 code) {
    std::vector<QVTraceRecord> found;
    // The trace grows from the title's start or the last QVclearTrace, so the counts cover all
    // that time.
    for (const QVTraceRecord& r : QVgetTrace())
        if (r.kind == QV_TRACE_EVENT && r.code == code) found.push_back(r);
    return found;
}

void moveToObject(int i, int dx = 0, int dy = 0) {
    // The offset is from the centre: for a 20 x 10 button, 40 across or 30 down is outside.
    POINT p = centreOf(i);
    moveTo(p.x + dx, p.y + dy);
}

// Releases the button and runs until the release's event has been dispatched.
void releaseUntil(u32 code) {
    // Runs single passes instead of settling, because an idle pass could repaint the hover image
    // before the test looks. An event with this code already in the trace would end the loop at
    // once, so the code must be new. Ten passes bound the wait.
    pf::headless::mouseButton(0, false);
    for (int k = 0; k < 10 && eventsWithCode(code).empty(); k++) QVrunOnce();
}

class CoreTypesTest : public CoreTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(startTitle(typesTitle()));
        // Lets the first paint finish, so the tests start from a drawn scene.
        settle();
    }
};

TEST_F(CoreTypesTest, PushButtonShowsItsPressedImageUntilTheNotify) {
    EXPECT_EQ(onWindow(1), 0xFF0000u);
    moveToObject(1);
    press();
    EXPECT_EQ(onWindow(1), 0x00FF00u);
    EXPECT_EQ(inBackBuffer(1), 0xFF0000u);  // feedback on the window only
    moveToObject(1, 40, 0);                  // dragged outside
    EXPECT_EQ(onWindow(1), 0xFF0000u);
    moveToObject(1);                         // and back
    EXPECT_EQ(onWindow(1), 0x00FF00u);
    release();
    ASSERT_EQ(eventsWithCode(0x2001).size(), 1u);
    // The push button names itself as the source, while the toggle's event carries 0.
    EXPECT_EQ(eventsWithCode(0x2001)[0].source, 1u);
    EXPECT_EQ(eventsWithCode(0x2001)[0].p1, 1);
    EXPECT_EQ(gPixelAtHandler, 0x00FF00u);  // still pressed while its event is handled
    EXPECT_EQ(onWindow(1), 0xFF0000u);      // the notify put the normal image back
}

TEST_F(CoreTypesTest, PushButtonReleasedOutsidePostsNothing) {
    moveToObject(1);
    press();
    moveToObject(1, 0, 30);
    release();
    EXPECT_TRUE(eventsWithCode(0x2001).empty());
    EXPECT_EQ(onWindow(1), 0xFF0000u);
    // The press ends even when no event is posted.
    EXPECT_EQ(gButtonPressed, 0);
}

TEST_F(CoreTypesTest, ToggleButtonFlipsWithoutBeingMarkedDirty) {
    // A reference into the live table, so its fields show each change as the passes run.
    QVObject& toggle = gObjects->objects[1];
    moveToObject(2);
    press();
    EXPECT_EQ(onWindow(2), 0x00FF00u);  // the opposite image
    QVclearTrace();
    // Not release(), which settles: the redraw would then hide whether the release itself drew the
    // back buffer.
    pf::headless::mouseButton(0, false);
    // The release itself, before any redraw: lit flipped, back buffer drawn, not dirty.
    for (int k = 0; k < 3 && toggle.states[2] == 0; k++) QVrunOnce();
    EXPECT_EQ(toggle.states[2], 1);
    EXPECT_EQ(toggle.dirty, 0);
    EXPECT_EQ(inBackBuffer(2), 0x00FF00u);
    settle();
    ASSERT_EQ(eventsWithCode(0x2002).size(), 1u);
    EXPECT_EQ(eventsWithCode(0x2002)[0].source, 0u);
    // The cursor is still on the button, so this second click flips it back to 0 and the red
    // image.
    press();
    release();
    EXPECT_EQ(toggle.states[2], 0);
    EXPECT_EQ(inBackBuffer(2), 0xFF0000u);
    // Released outside: the current state's image, no change.
    press();
    moveToObject(2, 0, 30);
    release();
    EXPECT_EQ(toggle.states[2], 0);
    EXPECT_EQ(onWindow(2), 0xFF0000u);
}

TEST_F(CoreTypesTest, RepeatButtonRepeatsAfter61TicksThenEvery11) {
    moveToObject(3);
    QVclearTrace();
    pf::headless::mouseButton(0, true);
    // One pass handles the press, which posts the first event at once. pressTick is read
    // afterwards, so that event's tick can't be later.
    QVrunOnce();
    QVTick pressTick = QVgetTick();
    // Four events need 61 + 11 + 11 = 83 ticks, so the limit of 100 ticks is enough.
    QVrunUntil([] { return eventsWithCode(0x2003).size() >= 4; }, 100 * 17);
    std::vector<QVTraceRecord> repeats = eventsWithCode(0x2003);
    ASSERT_EQ(repeats.size(), 4u);
    EXPECT_LE(repeats[0].tick, pressTick);
    EXPECT_EQ(repeats[1].tick - repeats[0].tick, 61u);
    EXPECT_EQ(repeats[2].tick - repeats[1].tick, 11u);
    EXPECT_EQ(repeats[3].tick - repeats[2].tick, 11u);
    EXPECT_EQ(repeats[1].source, 3u);
    EXPECT_EQ(onWindow(3), 0x00FF00u);
    EXPECT_EQ(gRepeatActive, 1);
    // Sliding off stops the repeats and shows the normal image.
    moveToObject(3, 0, 30);
    EXPECT_EQ(gRepeatActive, 0);
    EXPECT_EQ(onWindow(3), 0xFF0000u);
    size_t before = eventsWithCode(0x2003).size();
    // The condition is never true, so this runs the full 50 ticks, long enough for four more
    // repeats had they not stopped.
    QVrunUntil([] { return false; }, 50 * 17);
    EXPECT_EQ(eventsWithCode(0x2003).size(), before);
    // Sliding back re-arms it ten ticks ahead.
    moveToObject(3);
    QVTick backTick = QVgetTick();
    QVrunUntil([] { return false; }, 30 * 17);
    repeats = eventsWithCode(0x2003);
    ASSERT_GE(repeats.size(), before + 1);
    // backTick is read after the passes that handled the move, hence one tick of slack either side
    // of ten.
    EXPECT_GE(repeats[before].tick - backTick, 9u);
    EXPECT_LE(repeats[before].tick - backTick, 11u);
    release();
    EXPECT_EQ(gRepeatActive, 0);
    EXPECT_EQ(onWindow(3), 0xFF0000u);
}

TEST_F(CoreTypesTest, RepeatButtonIsNeverDrawnByTheRedraw) {
    QVObject& repeat = gObjects->objects[2];
    EXPECT_EQ(repeat.dirty, 0);
    EXPECT_EQ(inBackBuffer(3), 0x000000u);
    // Marking it dirty by hand shows that the redraw skips the type itself, not just a clean
    // object. The button's images appear on the window alone.
    repeat.dirty = 1;
    QVredrawScene();
    EXPECT_EQ(inBackBuffer(3), 0x000000u);
}

TEST_F(CoreTypesTest, RolloverPaintsHoverPressedAndNormalOnTheWindow) {
    QVObject& rollover = gObjects->objects[3];
    // 0xFFFF means no image has been painted yet. Afterwards the state is an index into the
    // images: 0 normal (red), 1 pressed (green), 3 hover (blue).
    EXPECT_EQ(rollover.states[2], 0xFFFF);
    moveToObject(4);
    EXPECT_EQ(onWindow(4), 0x0000FFu);
    EXPECT_EQ(rollover.states[2], 3);
    EXPECT_EQ(pf::headless::cursorId(), 201);
    moveToObject(4, 0, 30);
    EXPECT_EQ(onWindow(4), 0xFF0000u);
    EXPECT_EQ(rollover.states[2], 0);
    EXPECT_EQ(pf::headless::cursorId(), 128);
    moveToObject(4);
    press();
    EXPECT_EQ(onWindow(4), 0x00FF00u);
    // Stops as soon as the event is dispatched, while the state is still the notify's 0. The
    // settle below lets the idle pass find the cursor still over the button and set 3.
    releaseUntil(0x2004);
    ASSERT_EQ(eventsWithCode(0x2004).size(), 1u);
    EXPECT_EQ(eventsWithCode(0x2004)[0].source, 4u);
    EXPECT_EQ(gPixelAtHandler, 0x00FF00u);
    EXPECT_EQ(rollover.states[2], 0);  // the notify after the event
    EXPECT_EQ(onWindow(4), 0xFF0000u);
    settle();
    EXPECT_EQ(rollover.states[2], 3);  // the idle pass's hover repaints it
    EXPECT_EQ(inBackBuffer(4), 0x000000u);  // never drawn into the back buffer
}

TEST_F(CoreTypesTest, ADisabledRolloverIgnoresInput) {
    QVObject& rollover = gObjects->objects[3];
    // Disabled before the cursor first arrives, so the state must keep its starting 0xFFFF.
    rollover.states[1] = 0;
    moveToObject(4);
    EXPECT_EQ(rollover.states[2], 0xFFFF);
    EXPECT_EQ(onWindow(4), 0x000000u);  // nothing painted: the back buffer shows through
}

TEST_F(CoreTypesTest, StickyRolloverKeepsItsPressedImageAfterTheClick) {
    moveToObject(5);
    EXPECT_EQ(onWindow(5), 0x0000FFu);
    press();
    releaseUntil(0x2005);
    ASSERT_EQ(eventsWithCode(0x2005).size(), 1u);
    // The plain rollover is back to its normal image at this point; the sticky one stays in state
    // 1.
    EXPECT_EQ(onWindow(5), 0x00FF00u);
    EXPECT_EQ(gObjects->objects[4].states[2], 1);
}

TEST_F(CoreTypesTest, TypesWithAMaskButNoHandlerOrAHandlerButNoMaskGetTheDefaults) {
    // Default drawing puts the normal image into the back buffer, unlike the rollovers, and
    // default clicks post the object's event.
    EXPECT_EQ(inBackBuffer(8), 0x0000FFu);
    EXPECT_EQ(inBackBuffer(9), 0xFFFFFFu);
    click(centreOf(8).x, centreOf(8).y);
    click(centreOf(9).x, centreOf(9).y);
    EXPECT_EQ(eventsWithCode(0x2009).size(), 1u);
    EXPECT_EQ(eventsWithCode(0x200A).size(), 1u);
    for (const Call& c : gCalls) EXPECT_NE(c.what, "never");
}

std::string writeBmpFile(const std::string& name, int w, int h, pf::Rgb colour) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "core_types_test";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> dib = solidDib(w, h, colour);
    std::vector<uint8_t> file(14, 0);
    // The size goes in little-endian: a 40 x 30 picture gives 14 + 40 + 3600 = 3654, stored as 46
    // 0E 00 00 in hex.
    uint32_t size = uint32_t(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < 4; i++) file[2 + i] = uint8_t(size >> (8 * i));
    // Pixels start after the 14-byte file header and the 40-byte DIB header.
    file[10] = 54;
    file.insert(file.end(), dib.begin(), dib.end());
    std::string path = (dir / name).string();
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete when the path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

TEST_F(CoreTypesTest, PictureDrawsItsFileCentredAndTakesItsHitRectangle) {
    std::string path = writeBmpFile("small.bmp", 40, 30, 0x00FFFF);
    std::vector<u8> name = counted(path);
    ASSERT_TRUE(QVsetObjectString(6, name.data()));
    QVredrawScene();
    const QVObject& picture = gObjects->objects[5];  // (0, 200, 100, 300)
    // Left is (100 - 40) / 2 = 30 and top is 200 + (100 - 30) / 2 = 235. The two pixels lie just
    // inside and just outside the left edge.
    EXPECT_EQ(backPixel(1, 31, 236), 0x00FFFFu);
    EXPECT_EQ(backPixel(1, 29, 236), 0x000000u);
    EXPECT_EQ(picture.hitRect.left, 30);
    EXPECT_EQ(picture.hitRect.top, 235);
    EXPECT_EQ(picture.hitRect.right, 70);
    EXPECT_EQ(picture.hitRect.bottom, 265);
    EXPECT_EQ(picture.drawRect.right, 100);
    // A larger picture overhangs its rectangle, and so does its hit rectangle.
    std::string large = writeBmpFile("large.bmp", 200, 150, 0xFF00FF);
    name = counted(large);
    ASSERT_TRUE(QVsetObjectString(6, name.data()));
    QVredrawScene();
    // The same centring goes negative: (100 - 200) / 2 = -50, and 200 + (100 - 150) / 2 = 175.
    // Nothing is scaled or clipped to the object, so x = 140 shows the picture beyond the right
    // edge at 100.
    EXPECT_EQ(picture.hitRect.left, -50);
    EXPECT_EQ(picture.hitRect.top, 175);
    EXPECT_EQ(backPixel(1, 140, 180), 0xFF00FFu);
    // A release inside posts with from and to the scene.
    settle();
    // x = 120 is outside drawRect but inside the hit rectangle, which reaches to 150, so the click
    // counts only if hits are tested against hitRect.
    click(gOriginX + 120, gOriginY + 280);
    ASSERT_EQ(eventsWithCode(0x2006).size(), 1u);
    EXPECT_EQ(eventsWithCode(0x2006)[0].source, 0u);
}

TEST_F(CoreTypesTest, OnlyAnUpperCaseJpegExtensionMeansJpeg) {
    // A BMP file whose name ends in ".jpg" is read as BMP, so it shows.
    std::string path = writeBmpFile("lower.jpg", 40, 30, 0x00FFFF);
    std::vector<u8> name = counted(path);
    ASSERT_TRUE(QVsetObjectString(6, name.data()));
    QVredrawScene();
    // (50, 250) is the centre of the object, which a centred picture of any size covers.
    EXPECT_EQ(backPixel(1, 50, 250), 0x00FFFFu);
}

TEST_F(CoreTypesTest, APictureThatCannotLoadDrawsNothing) {
    std::vector<u8> name = counted("/nonexistent/folder/none.bmp");
    ASSERT_TRUE(QVsetObjectString(6, name.data()));
    QVredrawScene();
    EXPECT_EQ(backPixel(1, 50, 250), 0x000000u);
    // The hit rectangle keeps the object's own left edge when there is no picture to take it from.
    EXPECT_EQ(gObjects->objects[5].hitRect.left, 0);
}

TEST_F(CoreTypesTest, WindowMoverMovesItsWindowWithTheCursor) {
    // The mover can't be pressed until its window is shown.
    QVshowWindow(2, 1);
    settle();
    RECT before = pf::windowRect(gWindows[1].hwnd);
    moveToObject(7);
    press();
    EXPECT_EQ(gPressedObject, 7);
    EXPECT_EQ(pf::getCapture(), gWindows[0].hwnd);  // the main window takes the moves
    EXPECT_EQ(pf::headless::cursorId(), 128);
    // The target is worked out before the window moves, so the cursor travels exactly (-200, -300)
    // from the press and the window must shift by the same amount.
    moveToObject(7, -200, -300);  // far outside the moved window
    RECT moved = pf::windowRect(gWindows[1].hwnd);
    EXPECT_EQ(moved.left, before.left - 200);
    EXPECT_EQ(moved.top, before.top - 300);
    // A move must not resize the window.
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    release();
    EXPECT_EQ(pf::getCapture(), nullptr);
    EXPECT_EQ(pf::headless::cursorId(), 201);
}

}  // namespace

namespace {

using namespace coretest;

QVObjectDef gLabels[] = {
    // font, style, size, unused, r, g, b
    {1, 1, 9, {0, 0, 0, 0}, 0, 10, 10, 200, 20, {0x4000, 0, 16, 0, 255, 255, 0}},
};
const i32 gLabelStates[] = {1, 1, 0, 0};

using CoreLabelTest = CoreTest;

TEST_F(CoreLabelTest, TextLabelDrawsItsStringIntoTheBackBuffer) {
    Title t;
    t.scenes = {{1, gLabels, gLabelStates, 0, nullptr}};
    t.windows[0].def.background = 1;
    ASSERT_TRUE(startTitle(t));
    // Counts exact matches inside the label's rectangle, x 10 to 209 and y 10 to 29. How many
    // pixels the glyphs cover depends on the font, so the test asks only for more than ten.
    auto countColour = [](pf::Rgb colour) {
        int n = 0;
        for (int y = 10; y < 30; y++)
            for (int x = 10; x < 210; x++) n += backPixel(1, x, y) == colour ? 1 : 0;
        return n;
    };
    EXPECT_EQ(countColour(0xFFFF00), 0);  // an empty string draws nothing
    std::vector<u8> text = counted("QVLib");
    ASSERT_TRUE(QVsetObjectString(1, text.data()));
    QVredrawScene();
    EXPECT_GT(countColour(0xFFFF00), 10);
    EXPECT_GT(countColour(0x000000), 10);  // on its black rectangle
    // Hidden: not drawn again.
    QVfillRect(gWindows[0].backDC, &gObjects->objects[0].drawRect, &gWindows[0].background);
    // Hiding erases nothing in the back buffer, so the fill above clears the old text first. With
    // the label hidden, a redraw that still drew it would bring yellow pixels back.
    QVsetObjectState(1, QV_STATE_VISIBLE_QUIET, 0);
    QVredrawScene();
    EXPECT_EQ(countColour(0xFFFF00), 0);
}

}  // namespace
