// Scenes: building objects (states, scaling, create messages), releasing them, the redraw and
// its deferred transitions, and the layout editors.
#include "core_title.h"
#include "framework/qv_effect.h"

#include <cstring>

namespace {

using namespace coretest;

// Answers the create message by loading its own picture and returning true, which tells the
// framework that creation has been dealt with.
u8 silentCreateType(u32 msg, u32, i32, i32, u32*, QVObject* obj) {
    if (msg == QV_MSG_CREATE) obj->images[0] = QVloadBitmap(kWhite);
    return true;
}

// Type 18 is registered for the create message alone, so its drawing is left to the framework. It
// runs as the title's onInit, because the type must be known before scene 1 builds object 3.
void registerTypes() {
    QVregisterObjectType(18, QV_MSG_CREATE, silentCreateType);
}

// Used by scenes 1 and 3, which differ in their initial states. The empty and missing image slots
// are deliberate: the drawing and loading tests depend on them.
QVObjectDef gList1[] = {
    {1, 1, 5, {kRed, kGreen, 0, kBlue}, 0x2001, 100, 100, 50, 50, {}},  // 1
    {1, 1, 5, {kRed, kGreen, kYellow, 0}, 0, 200, 100, 20, 10, {}},     // 2 with a disabled image
    {1, 2, 18, {kWhite, 0, 0, 0}, 0, 300, 100, 20, 10, {}},             // 3 takes create
    {1, 2, 5, {kMissing, 0, 0, 0}, 0, 400, 100, 20, 10, {}},            // 4 missing image
};
const i32 gStates1[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};
QVObjectDef gList2[] = {
    {1, 1, 5, {kBlue, 0, 0, 0}, 0, 0, 0, 20, 10, {}},
};
// Each entry ends with the scene to go to, counted from 1. From scene 1, 0x1001 leads to scene 2
// and 0x1002 to scene 3.
const QVEventDef gEvents1[] = {{0x1001, recordA, 2}, {0x1002, recordA, 3}};
const QVEventDef gEvents2[] = {{0x1001, recordA, 1}, {0x1002, recordA, 3}};

Title sceneTitle() {
    Title t;
    t.scenes = {
        {4, gList1, gStates1, 2, gEvents1},
        {1, gList2, nullptr, 2, gEvents2},
        {4, gList1, nullptr, 2, gEvents2},
    };
    t.onInit = registerTypes;
    return t;
}

// Dispatches at once, so the scene has changed when this returns. The code must be listed in the
// current scene's events.
void changeTo(u32 code) {
    QVEvent e = {code, 0, 0, 0, 0, 0};
    QVpostEvent(&e, 0);
    QVdispatchEvents(false);
}

using CoreSceneTest = CoreTest;

TEST_F(CoreSceneTest, ObjectsStartFromTheirRecordAndInitialStates) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    const QVObject& obj = gObjects->objects[0];
    EXPECT_EQ(gObjects->count, 4u);
    EXPECT_EQ(obj.window, 1);
    EXPECT_EQ(obj.eventCode, 0x2001u);
    EXPECT_EQ(obj.imageIds[3], kBlue);
    EXPECT_EQ(obj.states[0], 1);
    EXPECT_EQ(obj.drawRect.left, 100);
    EXPECT_EQ(obj.drawRect.bottom, 150);
    // Both rectangles start out equal; only later calls can make them differ.
    EXPECT_EQ(std::memcmp(&obj.hitRect, &obj.drawRect, sizeof(RECT)), 0);
    EXPECT_NE(obj.images[0], nullptr);
    EXPECT_EQ(gObjects->objects[3].images[0], nullptr);  // missing resource: built without it
    // Without a table of initial states everything is hidden, disabled and unlit.
    changeTo(0x1001);
    changeTo(0x1002);  // from scene 2: scene 3 rebuilds list 1 without initial states
    ASSERT_EQ(gCurrentScene, 3u);
    for (u32 i = 0; i < gObjects->count; i++)
        for (int k = 0; k < 4; k++) EXPECT_EQ(gObjects->objects[i].states[k], 0);
}

TEST_F(CoreSceneTest, RectanglesAreScaledEdgeByEdge) {
    Title t = sceneTitle();
    t.desktopWidth = 700;
    t.desktopHeight = 500;
    t.windows = {{1, {QV_WINDOW_BORDERED, 0, 0, 1, {0, 0, 616, 462}}}};
    ASSERT_TRUE(startTitle(t));
    // The expected edges hold for this scale only, so the test stops here if start-up chose
    // another.
    ASSERT_EQ(gScale, 0.77f);
    const RECT& r = gObjects->objects[0].drawRect;  // (100, 100, 50, 50)
    EXPECT_EQ(r.left, 77);
    EXPECT_EQ(r.top, 77);
    // 150 x 0.77f is a shade under 115.5, so adding 0.5 and cutting gives 115 and not 116.
    EXPECT_EQ(r.right, 115);
    EXPECT_EQ(r.bottom, 115);
}

TEST_F(CoreSceneTest, ATypeThatTakesCreateIsNotDrawnUntilMarked) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    // The point lies inside object 3, which covers 300 to 320 by 100 to 110. Its white picture is
    // loaded but has not been drawn, so the back buffer is still black.
    EXPECT_EQ(backPixel(1, 305, 105), 0x000000u);
    gObjects->objects[2].dirty = 1;
    QVredrawScene();
    EXPECT_EQ(backPixel(1, 305, 105), 0xFFFFFFu);
}

struct ImageCase {
    int object;
    u16 enabled, lit;
    pf::Rgb colour;
};

// Slot 2, the disabled image, wins over the lit one: object 2 is yellow when disabled, lit or not.
// Object 1 has no such image, so a disabled object 1 falls back to green when lit and red
// otherwise. Its blue slot 3 is never chosen.
TEST_F(CoreSceneTest, TheDefaultDrawingPicksTheStateImage) {
    const ImageCase cases[] = {
        {1, 1, 0, 0xFF0000}, {1, 1, 1, 0x00FF00}, {1, 0, 0, 0xFF0000},  // no disabled image
        {1, 0, 1, 0x00FF00}, {2, 0, 0, 0xFFFF00}, {2, 0, 1, 0xFFFF00},
    };
    ASSERT_TRUE(startTitle(sceneTitle()));
    for (const ImageCase& c : cases) {
        QVObject& obj = gObjects->objects[c.object - 1];
        // Writing the state words directly bypasses QVsetObjectState, so the object has to be
        // marked by hand.
        obj.states[1] = c.enabled;
        obj.states[2] = c.lit;
        obj.dirty = 1;
        QVredrawScene();
        EXPECT_EQ(backPixel(1, obj.drawRect.left + 1, obj.drawRect.top + 1), c.colour)
            << c.object << " enabled " << c.enabled << " lit " << c.lit;
    }
}

TEST_F(CoreSceneTest, RedrawInvalidatesTheDrawnRectangleShiftedByTheOrigin) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    // Lets the start-up painting finish first; otherwise the update rectangle would include more
    // than the one object.
    settle();
    HWND main = gWindows[0].hwnd;
    RECT update;
    ASSERT_FALSE(pf::getUpdateRect(main, &update));
    gObjects->objects[1].dirty = 1;
    gPaintPending = 0;
    QVredrawScene();
    ASSERT_TRUE(pf::getUpdateRect(main, &update));
    // Objects use back buffer coordinates, while the window's update area is shifted by the
    // origin. Object 2 spans 200 to 220 before the shift.
    EXPECT_EQ(update.left, 200 + gOriginX);
    EXPECT_EQ(update.top, 100 + gOriginY);
    EXPECT_EQ(update.right, 220 + gOriginX);
    EXPECT_EQ(gPaintPending, 1);
    settle();
    EXPECT_EQ(desktopPixel(201 + gOriginX, 101 + gOriginY), 0xFF0000u);
}

// An application effect that records its call and copies the picture at once.
int gEffectCalls = 0;
RECT gEffectTarget;
u8 recordingEffect(i16, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect, i16) {
    gEffectCalls++;
    // Keeps the rectangle by value, so it can be checked after the redraw has returned.
    gEffectTarget = *dstRect;
    (void)source;
    (void)target;
    (void)srcRect;
    return true;
}

TEST_F(CoreSceneTest, HiddenDirtyObjectsKeepDirtyOnlyWhenATransitionIsDeferred) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    // Effects are numbered from 1, so effect 40 is entry 39.
    gEffects[39] = {2, recordingEffect};
    gEffectCalls = 0;
    QVObject& hidden = gObjects->objects[1];
    QVObject& shown = gObjects->objects[0];
    hidden.states[0] = 0;
    hidden.dirty = 1;
    QVredrawScene();
    EXPECT_EQ(hidden.dirty, 0);
    // With a deferred transition in the same redraw.
    hidden.dirty = 1;
    // The low byte is the effect and the next byte its variant: 40 | (1 << 8) is effect 40,
    // variant 1. The transition is used once and then cleared.
    shown.transition = 40 | (1 << 8);
    shown.dirty = 1;
    QVredrawScene();
    EXPECT_EQ(hidden.dirty, 1);
    EXPECT_EQ(gEffectCalls, 1);
    EXPECT_EQ(shown.transition, 0);
    EXPECT_EQ(shown.dirty, 0);
    EXPECT_EQ(gEffectTarget.left, 100 + gOriginX);  // shifted on window 1
    EXPECT_EQ(backPixel(1, 101, 101), 0xFF0000u);   // drawn into the back buffer first
}

TEST_F(CoreSceneTest, AnInvalidTransitionIsDroppedAndTheObjectStaysDirty) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    gEffects[39] = {2, recordingEffect};
    gEffectCalls = 0;
    QVObject& obj = gObjects->objects[0];
    // Variant 3 is refused because the entry was set up with 2, and effect 41 would be entry 40,
    // which this test does not fill. Since the transition is dropped but the mark stays, the next
    // redraw can draw the object plainly.
    for (u16 transition : {u16(70), u16(40 | (3 << 8)), u16(41)}) {  // effect, variant, empty
        obj.transition = transition;
        obj.transitionSpeed = 5;
        obj.dirty = 1;
        QVredrawScene();
        EXPECT_EQ(obj.transition, 0) << transition;
        EXPECT_EQ(obj.transitionSpeed, 0);
        EXPECT_EQ(obj.dirty, 1) << transition;
    }
    EXPECT_EQ(gEffectCalls, 0);
    // A hidden object keeps its transition until it is shown.
    obj.states[0] = 0;
    obj.transition = 40 | (1 << 8);
    QVredrawScene();
    EXPECT_EQ(obj.transition, 40 | (1 << 8));
}

TEST_F(CoreSceneTest, ReleasingObjectsFreesWhatTheyOwnAndEndsAPress) {
    ASSERT_TRUE(startTitle(sceneTitle()));
    const char bytes[] = "data";
    ASSERT_TRUE(QVsetObjectData(1, bytes, sizeof bytes));
    void* block = QVgetObjectData(1);
    gObjects->objects[1].region = pf::createRectRegion({0, 0, 5, 5});
    // Sets up a press in progress by hand, with the repeat running and the mouse captured, so that
    // leaving the scene has something to end.
    gPressedObject = 2;
    gRepeatActive = 1;
    pf::setCapture(gWindows[0].hwnd);
    changeTo(0x1001);
    EXPECT_EQ(gCurrentScene, 2u);
    // QVfree returns false for a block it no longer knows, so the test can ask without touching
    // the freed memory.
    EXPECT_FALSE(QVfree(block));  // already freed by the scene change
    EXPECT_EQ(gPressedObject, 0);
    EXPECT_EQ(gRepeatActive, 0);
    EXPECT_EQ(pf::getCapture(), nullptr);
    EXPECT_EQ(gObjects->count, 1u);
}

TEST_F(CoreSceneTest, LayoutEditorsChangeTheStaticRecords) {
    static const QVObjectDef pristine[] = {
        {1, 1, 5, {}, 0, 10, 10, 5, 5, {}},
        {1, 2, 5, {}, 0, 20, 20, 5, 5, {}},
        {1, 2, 5, {}, 0, 30, 30, 5, 5, {}},
    };
    static QVObjectDef list[3];
    // Both arrays are static, so edits would otherwise survive into a repeated run of this test in
    // the same process.
    std::memcpy(list, pristine, sizeof list);  // the editors change the records in place
    Title t = sceneTitle();
    t.scenes[1] = {3, list, nullptr, 2, gEvents2};
    ASSERT_TRUE(startTitle(t));
    // The scene comes first, then the object, both counted from 1. Scene 2 is edited while scene 1
    // is running.
    EXPECT_TRUE(QVoffsetSceneObject(2, 1, 100, 200));
    EXPECT_FALSE(QVoffsetSceneObject(2, 4, 1, 1));
    EXPECT_FALSE(QVoffsetSceneObject(2, 0, 1, 1));
    // Moves objects 2 and 3. Object 2 goes from (20, 20) to (15, 25); object 3 is moved as well,
    // but QVsetSceneObjectRect overwrites it below.
    EXPECT_TRUE(QVoffsetSceneGroup(2, 2, -5, 5));
    // As with QVsetGroupState, a group nobody belongs to is not an error.
    EXPECT_TRUE(QVoffsetSceneGroup(2, 9, 1, 1));
    EXPECT_TRUE(QVsetSceneObjectRect(2, 3, 1, 2, 3, 4));
    EXPECT_FALSE(QVsetSceneObjectRect(2, 5, 1, 2, 3, 4));
    EXPECT_EQ(list[0].x, 110);
    EXPECT_EQ(list[0].y, 210);
    EXPECT_EQ(list[1].x, 15);
    EXPECT_EQ(list[1].y, 25);
    EXPECT_EQ(list[2].x, 1);
    EXPECT_EQ(list[2].h, 4);
    // The live objects see it at the next entry.
    changeTo(0x1001);
    EXPECT_EQ(gObjects->objects[0].drawRect.left, 110);
    // Left 1 plus width 3.
    EXPECT_EQ(gObjects->objects[2].drawRect.right, 4);
}

}  // namespace

namespace {

struct SceneTableCase {
    const char* what;
    u32 objectCount;
    u32 type;
    u32 window;
    u32 nextScene;
    bool valid;
};

// Needs no running title. The rows sit on either side of each limit: 256 objects, type 48, window
// 8 and a next scene no higher than the number of scenes. Type 0 and next scene 0 are accepted.
TEST(CoreSceneTables, AreCheckedOnceBeforeAnyIsUsed) {
    const SceneTableCase cases[] = {
        {"a good table", 2, 5, 1, 2, true},
        {"the largest scene", 256, 48, 8, 0, true},
        {"no type", 1, 0, 2, 1, true},
        {"257 objects", 257, 5, 1, 1, false},
        {"type 49", 1, 49, 1, 1, false},
        {"window 0", 1, 5, 0, 1, false},
        {"window 9", 1, 5, 9, 1, false},
        {"a next scene past the table", 1, 5, 1, 3, false},
    };
    // One more than the largest valid scene, so the row with 257 objects still points at real
    // records.
    static QVObjectDef objects[257];
    for (const SceneTableCase& c : cases) {
        for (QVObjectDef& def : objects) def = {c.window, 1, c.type, {}, 0, 0, 0, 10, 10, {}};
        const QVEventDef events[] = {{0x1001, nullptr, c.nextScene}};
        // Two scenes make 2 the highest valid next scene and 3 the first bad one. The second has
        // no objects and no lists, which is valid because its counts are zero.
        const QVSceneDef scenes[] = {
            {c.objectCount, objects, nullptr, 1, events},
            {0, nullptr, nullptr, 0, nullptr},
        };
        EXPECT_EQ(QVvalidateScenes(scenes, 2), c.valid) << c.what;
    }
    // A count without its list, and no scenes at all.
    const QVSceneDef missingList[] = {{1, nullptr, nullptr, 0, nullptr}};
    EXPECT_FALSE(QVvalidateScenes(missingList, 1));
    // A table without scenes is refused too.
    EXPECT_FALSE(QVvalidateScenes(nullptr, 0));
}

}  // namespace
