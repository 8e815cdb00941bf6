// The art book's scene tables: the scene list, object and binding counts, the rules every
// record follows, and sample rows of every scene checked value by value.

#include "artbook/codes.h"
#include "artbook/handlers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Scene numbers count from 1, so scene(1) reads gScenes[0] and scene(21) reads gScenes[20].
// Nothing is range-checked here: an s of 0 would wrap around in unsigned arithmetic and index far
// outside the table, so callers must pass 1 to 21.
const QVSceneDef& scene(u32 s) {
    return gScenes[s - 1];
}

// Object numbers count from 1 as well, and i must stay within 1 to objectCount. An empty scene has
// a null object table, so it must not be passed here.
const QVObjectDef& object(u32 s, u32 i) {
    return scene(s).objects[i - 1];
}

// Requires null pointers as well as zero counts, so a scene whose count is 0 but which still
// points at a table does not pass as empty.
bool isEmptyScene(const QVSceneDef& d) {
    return d.objectCount == 0 && !d.objects && !d.initialStates && d.eventCount == 0 && !d.events;
}

// A spare has 1 in window, group and type and zero in its event code, rectangle, images and
// parameters. A single non-zero image or parameter is enough to make the record count as a real
// object.
bool isSpare(const QVObjectDef& d) {
    if (d.window != 1 || d.group != 1 || d.type != 1 || d.eventCode != 0) return false;
    if (d.x != 0 || d.y != 0 || d.w != 0 || d.h != 0) return false;
    for (u32 id : d.imageIds)
        if (id != 0) return false;
    for (u32 p : d.params)
        if (p != 0) return false;
    return true;
}

// The 16 scenes left from 1 to 21 once the five empty ones are taken out. The loops below run over
// this list, so a scene that gains or loses its content has to change here, in the empty set and
// in the count table together.
const std::vector<u32> kNonEmptyScenes = {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 18, 20, 21};

std::string where(u32 s, u32 i) {
    return "scene " + std::to_string(s) + " object " + std::to_string(i);
}

}  // namespace

// ---- The scene list ------------------------------------------------------------------------

TEST(SceneList, TwentyOneScenesWithFiveEmpty) {
    // Both checks are ASSERTs because the loop below reads gScenes[0] to gScenes[20]; a null or
    // shorter table has to end the test first.
    ASSERT_NE(gScenes, nullptr);
    ASSERT_EQ(gSceneCount, 21u);
    const std::set<u32> empty = {2, 8, 15, 17, 19};
    for (u32 s = 1; s <= 21; s++) {
        SCOPED_TRACE("scene " + std::to_string(s));
        // Comparing the two booleans checks both directions: a listed scene with content fails,
        // and so does an unlisted scene without any.
        EXPECT_EQ(isEmptyScene(scene(s)), empty.count(s) == 1);
        EXPECT_EQ(scene(s).initialStates, nullptr);  // every object starts hidden and disabled
    }
}

TEST(SceneList, ObjectAndBindingCountsOfEveryScene) {
    struct Counts {
        u32 scene, objects, bindings;
    };
    const Counts table[] = {
        {1, 32, 24},  {3, 35, 23},  {4, 35, 18},  {5, 17, 9},   {6, 4, 4},    {7, 32, 10},
        {9, 37, 9},   {10, 4, 4},   {11, 52, 11}, {12, 4, 3},   {13, 84, 17}, {14, 2, 3},
        {16, 39, 13}, {18, 42, 13}, {20, 37, 11}, {21, 5, 5},
    };
    for (const Counts& c : table) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        EXPECT_EQ(scene(c.scene).objectCount, c.objects);
        EXPECT_EQ(scene(c.scene).eventCount, c.bindings);
    }
}

TEST(SceneList, ViewerAndOverviewShareOneObjectTable) {
    // Compares addresses, not contents: scenes 3 and 4 must point at the very same records, so a
    // change to one of them shows in both scenes. Their binding tables must be separate.
    EXPECT_EQ(scene(3).objects, scene(4).objects);
    EXPECT_NE(scene(3).events, scene(4).events);
}

TEST(SceneList, FrameworkAcceptsTheTables) {
    EXPECT_TRUE(QVvalidateScenes(gScenes, gSceneCount));
}

// ---- Rules of every binding ----------------------------------------------------------------

TEST(SceneBindings, EveryBindingHasAHandlerAndEntersAnExistingScene) {
    for (u32 s : kNonEmptyScenes) {
        for (u32 k = 0; k < scene(s).eventCount; k++) {
            const QVEventDef& b = scene(s).events[k];
            SCOPED_TRACE("scene " + std::to_string(s) + " binding " + std::to_string(k + 1));
            EXPECT_NE(b.handler, nullptr);
            // The range must hold before scene(b.nextScene) is evaluated, since a 0 would wrap to
            // a huge index. Being in range is not enough: scene 2 passes these two lines but fails
            // the next, because it is empty.
            ASSERT_GE(b.nextScene, 1u);
            ASSERT_LE(b.nextScene, 21u);
            EXPECT_FALSE(isEmptyScene(scene(b.nextScene)));
        }
    }
}

TEST(SceneBindings, EveryCodeOccursOnceWithinAScene) {
    for (u32 s : kNonEmptyScenes) {
        // A new set for each scene, because the same code may recur in different scenes, as 0x0101
        // does; only a repeat inside one scene makes insert report false.
        std::set<u32> codes;
        for (u32 k = 0; k < scene(s).eventCount; k++)
            EXPECT_TRUE(codes.insert(scene(s).events[k].code).second)
                << "scene " << s << " code 0x" << std::hex << scene(s).events[k].code;
    }
}

// Returns the first binding with the code, which is the only one as long as codes are unique
// within a scene. The result is null when none matches, so callers check it before dereferencing.
static const QVEventDef* bindingOf(u32 s, u32 code) {
    for (u32 k = 0; k < scene(s).eventCount; k++)
        if (scene(s).events[k].code == code) return &scene(s).events[k];
    return nullptr;
}

TEST(SceneBindings, KeysAndFinishedMusicReachTheirHandlersInEveryScene) {
    for (u32 s : kNonEmptyScenes) {
        SCOPED_TRACE("scene " + std::to_string(s));
        const QVEventDef* key = bindingOf(s, 0x0101);
        const QVEventDef* done = bindingOf(s, 0x0401);
        // ASSERT rather than EXPECT, since key and done are dereferenced below.
        ASSERT_NE(key, nullptr);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(key->handler, &handleShortcutKey);
        EXPECT_EQ(key->nextScene, s);
        EXPECT_EQ(done->handler, &queueNextTrack);
        EXPECT_EQ(done->nextScene, s);
    }
}

TEST(SceneBindings, FrameworkEventsAreBoundOnlyWhereTheScreensUseThem) {
    struct Where {
        u32 code;
        std::set<u32> scenes;
    };
    // The scene sets are exact: a code missing from a listed scene fails, and so does one bound in
    // an unlisted scene. Code 0x0003 in scene 4 would fail, although that scene shares its objects
    // with scene 3.
    const Where table[] = {
        {0x0001, {1}},                 // start
        {0x0003, {3}},                 // background click
        {0x0201, {1, 3, 5, 18, 21}},   // timer 1
    };
    for (const Where& w : table)
        for (u32 s : kNonEmptyScenes)
            EXPECT_EQ(bindingOf(s, w.code) != nullptr, w.scenes.count(s) == 1)
                << "scene " << s << " code 0x" << std::hex << w.code;
}

TEST(SceneBindings, CodesNoBindingTakes) {
    for (u32 s : kNonEmptyScenes)
        for (u32 code : {0x2378u, 0x2640u, 0x2720u, 0x3001u})
            EXPECT_EQ(bindingOf(s, code), nullptr) << "scene " << s << " code 0x" << std::hex << code;
    // The overview keeps the viewer's objects but not these bindings.
    for (u32 code : {0x3000u, 0x3003u, 0x3005u, 0x3006u, 0x0003u, 0x0201u})
        EXPECT_EQ(bindingOf(4, code), nullptr) << "code 0x" << std::hex << code;
}

TEST(SceneBindings, EveryObjectCodeIsBoundExceptTheDroppedOnes) {
    // These are the same four codes that the test above requires to be unbound everywhere, so a
    // code that gains a binding must leave both lists.
    const std::set<u32> dropped = {0x2378, 0x2640, 0x2720, 0x3001};
    // Shorter than the list in the test above: 0x0003 and 0x0201 lie below 0x2000, outside the
    // range of object codes, so no object carries them.
    const std::set<u32> notInOverview = {0x3000, 0x3003, 0x3005, 0x3006};
    for (u32 s : kNonEmptyScenes) {
        for (u32 i = 1; i <= scene(s).objectCount; i++) {
            u32 code = object(s, i).eventCode;
            // Code 0 means the object raises no event. Only the direction from object to binding
            // is checked, as bindings such as 0x0101 have no object behind them.
            if (code == 0 || dropped.count(code)) continue;
            if (s == 4 && notInOverview.count(code)) continue;
            // The overview's thumbnails belong to scene 4 only.
            if (s == 3 && code == 0x6001) continue;
            EXPECT_NE(bindingOf(s, code), nullptr) << where(s, i) << " code 0x" << std::hex << code;
        }
    }
}

// ---- Rules of every object record ----------------------------------------------------------

TEST(SceneObjects, EventCodesAreApplicationObjectCodes) {
    for (u32 s : kNonEmptyScenes)
        for (u32 i = 1; i <= scene(s).objectCount; i++) {
            u32 code = object(s, i).eventCode;
            EXPECT_TRUE(code == 0 || (code >= 0x2000 && code <= 0x7FFF))
                << where(s, i) << " code 0x" << std::hex << code;
        }
}

TEST(SceneObjects, ImageIdsAreBitmapResourceIds) {
    for (u32 s : kNonEmptyScenes)
        for (u32 i = 1; i <= scene(s).objectCount; i++)
            for (u32 id : object(s, i).imageIds)
                EXPECT_TRUE(id == 0 || id == 1004 || (id >= 2001 && id <= 4999))
                    << where(s, i) << " image " << id;
}

TEST(SceneObjects, SecondStateDisabledAndHoverImagesShareTheNormalImagesDigits) {
    for (u32 s : kNonEmptyScenes)
        for (u32 i = 1; i <= scene(s).objectCount; i++) {
            const QVObjectDef& d = object(s, i);
            // Scroll bars carry four different parts in their slots.
            if (d.type == TYPE_SCROLL_LIST || d.type == TYPE_SCROLL_TEXT || d.imageIds[0] == 0) continue;
            SCOPED_TRACE(where(s, i));
            // With 2360 in slot 0 the digits are 360, so slot 1 may hold 3360 and slots 2 and 3
            // may hold 4360, or any of them 0. Image 1004 gives digits 4, hence 3004 and 4004.
            u32 digits = d.imageIds[0] % 1000;
            EXPECT_TRUE(d.imageIds[0] / 1000 == 2 || d.imageIds[0] == 1004) << d.imageIds[0];
            const u32 leading[4] = {0, 3000, 4000, 4000};  // slots 1..3 when they hold an image
            for (int k = 1; k < 4; k++)
                EXPECT_TRUE(d.imageIds[k] == 0 || d.imageIds[k] == leading[k] + digits)
                    << "slot " << k << " image " << d.imageIds[k];
        }
}

TEST(SceneObjects, WindowsGroupsAndTypesAreThoseOfTheTitle) {
    // The set has gaps, such as 4, 7 and 25, so a range check would not do; a record with a new
    // type needs its number added here.
    const std::set<u32> types = {1, 2, 3, 5, 6, 8, 12, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28};
    for (u32 s : kNonEmptyScenes)
        for (u32 i = 1; i <= scene(s).objectCount; i++) {
            const QVObjectDef& d = object(s, i);
            SCOPED_TRACE(where(s, i));
            EXPECT_GE(d.window, 1u);
            EXPECT_LE(d.window, 4u);
            EXPECT_TRUE(d.group == 1 || d.group == 2);
            EXPECT_EQ(types.count(d.type), 1u) << "type " << d.type;
            // Only the viewer's table (shared by scenes 3 and 4) uses the floating windows.
            EXPECT_TRUE(s == 3 || s == 4 || d.window == 1) << "window " << d.window;
        }
}

// Spares hold their places so that later objects keep their numbers: in scene 1 the spare 30 comes
// before objects 31 and 32, which the help overlay test addresses by number. Scene 4 is absent
// because it shares scene 3's table.
TEST(SceneObjects, SpareRecordsKeepTheirNumbers) {
    struct Spares {
        u32 scene;
        std::set<u32> objects;
    };
    const Spares table[] = {
        {1, {30}},
        {3, {8, 10, 22, 25, 26, 27, 28, 29}},
        {5, {7}},
        {6, {}},
        {7, {7, 8, 18}},
        {9, {34, 35}},
        {10, {4}},
        {11, {7, 18, 19, 49, 50}},
        {12, {}},
        {13, {17, 18, 19, 42, 43, 44, 45, 46, 47, 48, 49, 50, 72, 73, 74, 75}},
        {14, {}},
        {16, {25, 33, 34, 35}},
        {18, {18, 19, 36, 37, 38, 39, 40}},
        {20, {18, 33, 34, 35}},
        {21, {}},
    };
    for (const Spares& t : table) {
        std::set<u32> found;
        for (u32 i = 1; i <= scene(t.scene).objectCount; i++)
            if (isSpare(object(t.scene, i))) found.insert(i);
        // Compares whole sets, so an empty entry asserts that the scene has no spares, and a
        // listed spare put to use fails until it is taken out of the table.
        EXPECT_EQ(found, t.objects) << "scene " << t.scene;
    }
}

TEST(SceneObjects, OnlyTheFirstThumbnailCellCarriesTheCaptionBackground) {
    struct Cells {
        u32 scene, first, last, layout, background;
    };
    const Cells table[] = {
        {9, 2, 21, 4, 2360},
        {11, 21, 48, 1, 2390},
        {13, 21, 41, 2, 2900},
        {20, 21, 32, 3, 2710},
    };
    for (const Cells& c : table)
        for (u32 i = c.first; i <= c.last; i++) {
            const QVObjectDef& d = object(c.scene, i);
            SCOPED_TRACE(where(c.scene, i));
            EXPECT_EQ(d.type, u32(TYPE_THUMBNAIL_CELL));
            EXPECT_EQ(d.params[0], c.layout);
            // In scene 9, object 2 must hold 2360 in params[1], and objects 3 to 21 must hold 0
            // there.
            EXPECT_EQ(d.params[1], i == c.first ? c.background : 0u);
        }
}

TEST(SceneObjects, EveryHelpOverlayEndsInAPictureAndAClickCatcher) {
    struct Overlay {
        u32 scene, picture, catcher;
    };
    // The catcher directly follows its picture, but need not be the last object: scene 16 has 39
    // objects and its pair is 36 and 37.
    const Overlay table[] = {{1, 31, 32}, {7, 31, 32}, {9, 36, 37}, {11, 51, 52},
                             {13, 83, 84}, {16, 36, 37}, {18, 41, 42}, {20, 36, 37}};
    for (const Overlay& o : table) {
        const QVObjectDef& picture = object(o.scene, o.picture);
        const QVObjectDef& catcher = object(o.scene, o.catcher);
        SCOPED_TRACE("scene " + std::to_string(o.scene));
        EXPECT_EQ(picture.type, u32(QV_TYPE_FILE_PICTURE));
        EXPECT_EQ(picture.group, 2u);
        EXPECT_EQ(catcher.type, u32(QV_TYPE_PUSH_BUTTON));
        EXPECT_EQ(catcher.group, 2u);
        EXPECT_EQ(catcher.eventCode, 0x2000u);
        // Both must cover the same full 800 by 600 area from the origin, so that a click anywhere
        // on the picture falls within the catcher's rectangle.
        for (const QVObjectDef* d : {&picture, &catcher}) {
            EXPECT_EQ(d->x, 0);
            EXPECT_EQ(d->y, 0);
            EXPECT_EQ(d->w, 800);
            EXPECT_EQ(d->h, 600);
        }
    }
}
