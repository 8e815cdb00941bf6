// The 1024 x 768 relayout of the scene tables: what moves by (112, 84), what fills the canvas,
// and what keeps its place. The tables are restored after each test.

#include "artbook/codes.h"
#include "artbook/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

struct Rect {
    i32 x, y, w, h;
    bool operator==(const Rect&) const = default;
};

Rect rectOf(const QVObjectDef& d) {
    return {d.x, d.y, d.w, d.h};
}

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

const Rect kCanvas = {0, 0, 1024, 768};

// What the relayout does to one object of the 800 x 600 tables.
enum class Edit { kNone, kOffset, kFill, kCentredCanvas };

Edit editOf(u32 scene, u32 object) {
    switch (scene) {
    case 1: case 5: case 6: case 7: case 9: case 11: case 13: case 18: case 20: case 21:
        return Edit::kOffset;  // every object of these scenes lies in an offset group
    case 3: case 4:
        if (object == 1 || object == 2) return Edit::kFill;
        if (object == 9 || (object >= 30 && object <= 35)) return Edit::kOffset;
        return Edit::kNone;  // the floating windows' objects and the spares
    case 12:
        return object <= 2 ? Edit::kOffset : Edit::kFill;
    case 14:
        return Edit::kFill;
    case 16:
        if (object == 36 || object == 37) return Edit::kCentredCanvas;
        if (object == 38 || object == 39) return Edit::kFill;
        return Edit::kOffset;
    default:
        return Edit::kNone;  // scene 10 places its own objects
    }
}

Rect expectedRect(Edit edit, const Rect& before) {
    switch (edit) {
    case Edit::kOffset: return {before.x + 112, before.y + 84, before.w, before.h};
    case Edit::kFill: return kCanvas;
    case Edit::kCentredCanvas: return {112, 84, 800, 600};
    case Edit::kNone: break;
    }
    return before;
}

class LargeCanvasLayout : public ::testing::Test {
protected:
    void SetUp() override {
        for (u32 s = 1; s <= gSceneCount; s++) {
            const QVSceneDef& d = gScenes[s - 1];
            saved_.emplace_back(d.objects, d.objects + d.objectCount);
        }
    }
    void TearDown() override {
        for (u32 s = 1; s <= gSceneCount; s++)
            std::copy(saved_[s - 1].begin(), saved_[s - 1].end(), gScenes[s - 1].objects);
    }
    Rect before(u32 scene, u32 object) const { return rectOf(saved_[scene - 1][object - 1]); }
    static Rect now(u32 scene, u32 object) { return rectOf(gScenes[scene - 1].objects[object - 1]); }

    std::vector<std::vector<QVObjectDef>> saved_;
};

}  // namespace

TEST_F(LargeCanvasLayout, EveryObjectGetsItsEditOnce) {
    relayoutScenesForLargeCanvas();
    for (u32 s = 1; s <= gSceneCount; s++)
        for (u32 i = 1; i <= gScenes[s - 1].objectCount; i++)
            EXPECT_EQ(now(s, i), expectedRect(editOf(s, i), before(s, i)))
                << "scene " << s << " object " << i;
}

TEST_F(LargeCanvasLayout, ExamplesOfTheCentredScreensAndTheLargeViews) {
    relayoutScenesForLargeCanvas();
    EXPECT_EQ(now(1, 2), (Rect{823, 299, 62, 221}));   // the first chapter button
    EXPECT_EQ(now(16, 37), (Rect{112, 84, 800, 600}));  // search help click catcher
    EXPECT_EQ(now(16, 39), kCanvas);                    // search large-view picture
    EXPECT_EQ(now(3, 2), kCanvas);                      // the viewer's picture
    EXPECT_EQ(now(4, 31), (Rect{151, 104, 200, 200}));  // first overview thumbnail, moved once
    EXPECT_EQ(now(13, 84), (Rect{112, 84, 800, 600}));  // art-book help click catcher
}

TEST_F(LargeCanvasLayout, OnlyRectanglesChange) {
    relayoutScenesForLargeCanvas();
    for (u32 s = 1; s <= gSceneCount; s++)
        for (u32 i = 1; i <= gScenes[s - 1].objectCount; i++) {
            QVObjectDef a = gScenes[s - 1].objects[i - 1];
            QVObjectDef b = saved_[s - 1][i - 1];
            a.x = b.x, a.y = b.y, a.w = b.w, a.h = b.h;
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "scene " << s << " object " << i;
        }
}

// Starts of the program in one process: each lays the tables out from their compiled form,
// so a small canvas after a large one is not left centred, and a large one is not moved twice.
TEST_F(LargeCanvasLayout, EachStartLaysTheTablesOutAfresh) {
    auto firstChapterButton = [] { return rectOf(gScenes[SCENE_TOP_MENU - 1].objects[1]); };
    layOutScenesForCanvas(false);
    Rect design = firstChapterButton();
    Rect centred{design.x + 112, design.y + 84, design.w, design.h};
    layOutScenesForCanvas(true);
    EXPECT_EQ(firstChapterButton(), centred);
    layOutScenesForCanvas(true);
    EXPECT_EQ(firstChapterButton(), centred);
    layOutScenesForCanvas(false);
    EXPECT_EQ(firstChapterButton(), design);
}
