// The scene tables driven by the framework on the headless backend: every binding, posted in
// its scene, enters the scene it names with that scene's objects built; codes no binding
// takes change nothing. Only the routing is checked here, not what the handlers do.
#include "artbook/codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the hooks around one dispatched event saw.
struct Dispatch {
    u32 code;
    u32 from;           // the event's scenes as the binding set them
    u32 to;
    u32 sceneAfter;     // the current scene after the handler
    u32 objectsAfter;   // runtime objects built by then
};
std::vector<Dispatch> gDispatches;

u8 recordAfterEvent(void* arg) {
    const QVEvent* e = static_cast<const QVEvent*>(arg);
    gDispatches.push_back({e->code, e->from, e->to, gCurrentScene, gObjects ? gObjects->count : 0});
    return true;
}

u8 createWindows(void*) {
    const QVWindowDef main = {QV_WINDOW_BORDERED, 0, 0, 1, {0, 0, 800, 600}};
    const QVWindowDef palette = {QV_WINDOW_BORDERED, 0, 0, 0, {774, 22, 800, 321}};
    const QVWindowDef caption = {QV_WINDOW_BORDERED, 0, 0, 0, {0, 602, 800, 677}};
    const QVWindowDef card = {QV_WINDOW_BORDERED, 0, 0, 0, {0, 0, 240, 135}};
    return QVcreateWindow(1, &main) && QVcreateWindow(2, &palette) && QVcreateWindow(3, &caption) &&
           QVcreateWindow(4, &card);
}

// Stands in for the title's pre-initialisation: class, canvas and two hooks, nothing else.
u8 preInitForRouting() {
    QVcopyText(gClassName, sizeof gClassName, "HANAMO");
    gDisplayMode = QV_DISPLAY_800X600;
    QVsetHook(QV_HOOK_INIT, createWindows);
    QVsetHook(QV_HOOK_AFTER_EVENT, recordAfterEvent);
    return true;
}

class SceneRouting : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.backend = pf::BackendKind::Headless;
        options.desktopWidth = 1024;
        options.desktopHeight = 768;
        ASSERT_TRUE(pf::init(options));
        savedPreInit_ = gPreInitProc;
        gPreInitProc = preInitForRouting;
        static char commandLine[] = "";
        started_ = QVstart(nullptr, nullptr, commandLine, 1);
        ASSERT_TRUE(started_);
        QVrunUntilIdle();
    }
    void TearDown() override {
        if (started_) QVfinish();
        for (i16 n = QV_WINDOW_COUNT; n >= 1; n--) QVdestroyWindow(n);
        gPreInitProc = savedPreInit_;
        gQuitRequested = 0;
        pf::shutdown();
    }
    // Posts code in scene s and drains the queue; the dispatch of that event, if any. A quit
    // request is taken back, so that one quit button does not end the whole walk.
    static const Dispatch* postIn(u32 s, u32 code) {
        QVchangeScene(s);
        gDispatches.clear();
        QVEvent e = {code, 0, 0, 1, 0, 0};
        EXPECT_TRUE(QVpostEvent(&e, 0));
        QVdispatchEvents(false);
        gQuitRequested = 0;
        QVclearEventQueue();
        for (const Dispatch& d : gDispatches)
            if (d.code == code) return &d;
        return nullptr;
    }

    QVAppInitProc savedPreInit_ = nullptr;
    bool started_ = false;
};

const std::vector<u32> kNonEmptyScenes = {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 18, 20, 21};

}  // namespace

TEST_F(SceneRouting, StartEntersTheTopMenuWithItsObjects) {
    EXPECT_EQ(gCurrentScene, 1u);
    ASSERT_NE(gObjects, nullptr);
    EXPECT_EQ(gObjects->count, 32u);
}

TEST_F(SceneRouting, EveryBindingEntersTheSceneItNames) {
    for (u32 s : kNonEmptyScenes) {
        const QVSceneDef& scene = gScenes[s - 1];
        for (u32 k = 0; k < scene.eventCount; k++) {
            const QVEventDef& b = scene.events[k];
            if (b.code == QV_EVENT_START) continue;  // the framework calls it once, directly
            SCOPED_TRACE("scene " + std::to_string(s) + " binding " + std::to_string(k + 1));
            const Dispatch* d = postIn(s, b.code);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->from, s);
            EXPECT_EQ(d->to, b.nextScene);
            EXPECT_EQ(d->sceneAfter, b.nextScene);
            EXPECT_EQ(d->objectsAfter, gScenes[b.nextScene - 1].objectCount);
        }
    }
}

TEST_F(SceneRouting, CodesNoBindingTakesAreDropped) {
    struct Case {
        u32 scene, code;
    };
    const Case cases[] = {
        {10, 0x2378}, {18, 0x2640}, {20, 0x2720}, {3, 0x3001},  // objects' codes without a binding
        {4, 0x3000},  {4, 0x3003},  {4, 0x3005},  {4, 0x3006},  // viewer buttons in the overview
        {4, 0x0003},  {4, 0x0201},  {6, 0x0201},  {1, 0x0003},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(postIn(c.scene, c.code), nullptr) << "scene " << c.scene << " code 0x" << std::hex << c.code;
        EXPECT_EQ(gCurrentScene, c.scene);
    }
}
