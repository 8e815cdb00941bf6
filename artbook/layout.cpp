// The 1024 x 768 relayout: the scene tables are laid out on the 800 x 600 canvas; on the
// larger canvas every screen stays centred while the viewer's picture and the large views
// fill the whole canvas.
#include "artbook/layout.h"

#include "artbook/codes.h"

#include <algorithm>
#include <vector>

static const i32 DX = (1024 - 800) / 2;  // 112
static const i32 DY = (768 - 600) / 2;   // 84

static void offsetGroup(u32 scene, u32 group) {
    QVoffsetSceneGroup(scene, group, DX, DY);
}

static void offsetObject(u32 scene, i32 object) {
    QVoffsetSceneObject(scene, object, DX, DY);
}

static void fillCanvas(u32 scene, i32 object) {
    QVsetSceneObjectRect(scene, object, 0, 0, 1024, 768);
}

// Called once by the start hook on the 1024 x 768 canvas, before scene 1 is built. Windows
// 2..4 of the viewer's table keep their places, and the zoom view places its own objects.
void relayoutScenesForLargeCanvas() {
    offsetGroup(SCENE_TOP_MENU, GROUP_SCREEN);
    offsetGroup(SCENE_TOP_MENU, GROUP_OVERLAY);

    // Scenes 3 and 4 share one table: an edit through either is seen by both.
    fillCanvas(SCENE_VIEWER, 1);
    fillCanvas(SCENE_VIEWER, 2);
    for (i32 object : {9, 31, 32, 33, 34, 35, 30}) offsetObject(SCENE_OVERVIEW, object);

    offsetGroup(SCENE_PROLOGUE, GROUP_SCREEN);
    offsetGroup(SCENE_MUSEUM_GUIDE, GROUP_SCREEN);
    offsetGroup(SCENE_COLLECTION, GROUP_SCREEN);
    offsetGroup(SCENE_COLLECTION, GROUP_OVERLAY);

    offsetGroup(SCENE_DETAIL_GALLERY, GROUP_SCREEN);
    offsetGroup(SCENE_DETAIL_GALLERY, GROUP_OVERLAY);

    offsetGroup(SCENE_VISUAL_INDEX, GROUP_SCREEN);
    offsetGroup(SCENE_VISUAL_INDEX, GROUP_OVERLAY);
    offsetObject(SCENE_INDEX_VIEW, 1);
    offsetObject(SCENE_INDEX_VIEW, 2);
    fillCanvas(SCENE_INDEX_VIEW, 3);
    fillCanvas(SCENE_INDEX_VIEW, 4);

    offsetGroup(SCENE_ART_BOOK, GROUP_SCREEN);
    offsetGroup(SCENE_ART_BOOK, GROUP_OVERLAY);
    fillCanvas(SCENE_ART_BOOK_VIEW, 1);
    fillCanvas(SCENE_ART_BOOK_VIEW, 2);

    offsetGroup(SCENE_WORK_SEARCH, GROUP_SCREEN);
    QVsetSceneObjectRect(SCENE_WORK_SEARCH, 36, DX, DY, 800, 600);
    QVsetSceneObjectRect(SCENE_WORK_SEARCH, 37, DX, DY, 800, 600);
    fillCanvas(SCENE_WORK_SEARCH, 38);
    fillCanvas(SCENE_WORK_SEARCH, 39);

    offsetGroup(SCENE_CHRONOLOGY, GROUP_SCREEN);
    offsetGroup(SCENE_CHRONOLOGY, GROUP_OVERLAY);
    offsetGroup(SCENE_POEMS, GROUP_SCREEN);
    offsetGroup(SCENE_POEMS, GROUP_OVERLAY);
    offsetGroup(SCENE_PROFILE, GROUP_SCREEN);
}

// The tables as compiled, before any start moved them: a process that starts the art book
// more than once (tests, benchmarks) lays every start out from these.
static std::vector<std::vector<QVObjectDef>> gDesignLayouts;

void layOutScenesForCanvas(bool largeCanvas) {
    if (gDesignLayouts.empty()) {
        for (u32 s = 1; s <= gSceneCount; ++s) {
            const QVSceneDef& scene = gScenes[s - 1];
            gDesignLayouts.emplace_back(scene.objects, scene.objects + scene.objectCount);
        }
    } else {
        for (u32 s = 1; s <= gSceneCount; ++s) {
            std::copy(gDesignLayouts[s - 1].begin(), gDesignLayouts[s - 1].end(), gScenes[s - 1].objects);
        }
    }
    if (largeCanvas) relayoutScenesForLargeCanvas();
}
