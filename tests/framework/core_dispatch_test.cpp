// Start-up, the main loop and the dispatcher: the start event, binding matching, hooks around
// a scene change, quitting, draining while a button is held, the notify after a dispatch.
#include "core_title.h"

#include <algorithm>

namespace {

using namespace coretest;

// A type that records every message it gets.
u8 recordingType(u32 msg, u32 arg, i32 x, i32 y, u32*, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    const char* name = msg == QV_MSG_NOTIFY       ? "notify"
                       : msg == QV_MSG_CREATE     ? "create"
                       : msg == QV_MSG_DESTROY    ? "destroy"
                       : msg == QV_MSG_BUTTON_UP  ? "up"
                       : msg == QV_MSG_BUTTON_DOWN ? "down"
                                                  : "other";
    QVEvent e = {0, 0, 0, obj ? i32(obj->params[0]) : 0, 0, 0};
    record(std::string("type:") + name, &e);
    return true;
}

void registerRecordingType() {
    QVregisterObjectType(17, QV_MSG_BUTTON_UP | QV_MSG_BUTTON_DOWN | QV_MSG_CREATE | QV_MSG_DESTROY,
                         recordingType);
}

// Advances the clock by 100 ticks while it runs.
u8 slowHandler(QVEvent* e) {
    record("slow", e);
    pf::headless::advance(100 * 17);
    return 1;
}

QVObjectDef gList1[] = {
    // window, group, type, images, event, x, y, w, h, params
    {1, 1, 1, {kRed, kGreen, 0, 0}, 0x2001, 100, 100, 20, 10, {}},
    {1, 1, 3, {kRed, kGreen, 0, 0}, 0x2002, 200, 100, 20, 10, {}},
    {1, 2, 5, {kBlue, 0, 0, 0}, 0, 0, 0, 20, 10, {}},
    {1, 2, 5, {kWhite, 0, 0, 0}, 0x2003, 300, 100, 20, 10, {}},
    {1, 2, 17, {0, 0, 0, 0}, 0x2004, 400, 100, 20, 10, {5}},
    {1, 2, 3, {kRed, kGreen, 0, 0}, 0x2010, 500, 100, 20, 10, {}},
};
const i32 gStates1[] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0};

QVObjectDef gList3[] = {
    {1, 1, 17, {0, 0, 0, 0}, 0x3001, 10, 10, 20, 10, {1}},
    {1, 1, 5, {kYellow, 0, 0, 0}, 0, 50, 50, 20, 10, {}},
};
const i32 gStates3[] = {1, 1, 0, 0, 1, 1, 0, 0};

const QVEventDef gEvents1[] = {
    {QV_EVENT_START, recordA, 1},
    {0x1001, recordB, 0},
    {0x1001, recordA, 1},
    {0x1002, recordA, 1},
    {0x1002, recordB, 1},
    {0x1003, recordA, 3},
    {0x1004, recordA, 2},
    {0x1005, quitHandler, 1},
    {0x1008, slowHandler, 1},
    {0x2001, recordA, 1},
    {0x2002, recordA, 1},
    {0x2003, quitHandler, 1},
    {QV_EVENT_TIMER + 1, recordB, 1},
    {0x2010, recordA, 3},
};
const QVEventDef gEvents2[] = {{0x1006, recordB, 2}};
const QVEventDef gEvents3[] = {{0x2001, recordB, 3}, {0x3001, recordA, 3}};

Title dispatchTitle() {
    Title t;
    t.scenes = {
        {6, gList1, gStates1, sizeof gEvents1 / sizeof gEvents1[0], gEvents1},
        {6, gList1, nullptr, 1, gEvents2},
        {2, gList3, gStates3, 2, gEvents3},
    };
    t.onInit = registerRecordingType;
    return t;
}

std::vector<std::string> namesOf(const std::string& prefixFilter = "") {
    std::vector<std::string> names;
    for (const Call& c : gCalls)
        if (prefixFilter.empty() || c.what.rfind(prefixFilter, 0) != 0) names.push_back(c.what);
    return names;
}

long countOf(const std::string& name) {
    std::vector<std::string> names = namesOf();
    return std::count(names.begin(), names.end(), name);
}

void post(u32 code, u32 source = 0) {
    QVEvent e = {code, 0, 0, 0, 0, 0};
    ASSERT_TRUE(QVpostEvent(&e, source));
}

using CoreDispatchTest = CoreTest;

TEST_F(CoreDispatchTest, StartCallsTheStartHandlerDirectlyAndRedraws) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    // hook 1, the create message of the recording object, then the start handler alone.
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"hook1", "type:create", "A"}));
    const Call& start = gCalls.back();
    EXPECT_EQ(start.event.code, QV_EVENT_START);
    EXPECT_EQ(start.event.from, 0u);
    EXPECT_EQ(start.event.to, 1u);
    EXPECT_EQ(start.scene, 1u);
    EXPECT_EQ(gCurrentScene, 1u);
    ASSERT_EQ(QVgetTrace().size(), 1u);  // entering scene 1; the start event is not dispatched
    EXPECT_EQ(QVgetTrace()[0].kind, QV_TRACE_SCENE);
    EXPECT_EQ(QVgetTrace()[0].from, 0u);
    EXPECT_EQ(QVgetTrace()[0].to, 1u);
    // The first redraw put the blue object into the back buffer at the canvas origin.
    EXPECT_EQ(backPixel(1, 5, 5), 0x0000FFu);
    settle();
    EXPECT_EQ(desktopPixel(gOriginX + 5, gOriginY + 5), 0x0000FFu);
}

TEST_F(CoreDispatchTest, WithoutAStartBindingTheFirstRedrawStillHappens) {
    Title t = dispatchTitle();
    t.scenes[0].events = gEvents2;
    t.scenes[0].eventCount = 1;
    ASSERT_TRUE(startTitle(t));
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"hook1", "type:create"}));
    EXPECT_EQ(backPixel(1, 5, 5), 0x0000FFu);
}

struct MatchCase {
    u32 code;
    std::vector<std::string> handlers;
    u32 from, to;
};

TEST_F(CoreDispatchTest, BindingsMatchByCodeAndNonZeroNextSceneFirstWins) {
    const MatchCase cases[] = {
        {0x1001, {"hook3", "A", "hook4"}, 1, 1},  // the next-scene-0 binding is skipped
        {0x1002, {"hook3", "A", "hook4"}, 1, 1},  // duplicates: only the first acts
        {0x1999, {}, 0, 0},                        // unbound: dropped
    };
    ASSERT_TRUE(startTitle(dispatchTitle()));
    for (const MatchCase& c : cases) {
        gCalls.clear();
        post(c.code);
        QVdispatchEvents(false);
        EXPECT_EQ(namesOf(), c.handlers) << std::hex << c.code;
        if (!c.handlers.empty()) {
            EXPECT_EQ(gCalls[1].event.from, c.from);
            EXPECT_EQ(gCalls[1].event.to, c.to);
        }
        EXPECT_EQ(gEventQueue.count, 0u);
    }
    EXPECT_EQ(gLoopResult, 7);
}

TEST_F(CoreDispatchTest, ASceneChangeComesBetweenHook3AndTheHandler) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    gCalls.clear();
    post(0x1003);
    QVdispatchEvents(false);
    // The old objects get their destroy message before the handler runs in the new scene.
    ASSERT_EQ(namesOf("type:"), (std::vector<std::string>{"hook3", "A", "hook4"}));
    std::vector<std::string> all = namesOf();
    EXPECT_EQ(all, (std::vector<std::string>{"hook3", "type:destroy", "type:create", "A", "hook4"}));
    EXPECT_EQ(gCalls[0].event.from, 1u);
    EXPECT_EQ(gCalls[0].event.to, 3u);
    EXPECT_EQ(gCalls[0].scene, 1u);
    EXPECT_EQ(gCalls[3].scene, 3u);
    EXPECT_EQ(gCalls[3].objectCount, 2u);   // the new scene's objects exist
    EXPECT_GT(gCalls[3].dirtyCount, 0u);    // not yet redrawn
    EXPECT_EQ(gCalls[4].dirtyCount, 0u);    // hook 4 runs after the redraw
    EXPECT_EQ(backPixel(1, 55, 55), 0xFFFF00u);
    // The trace: the scene change, then the dispatched event.
    const std::vector<QVTraceRecord>& trace = QVgetTrace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2].kind, QV_TRACE_EVENT);
    EXPECT_EQ(trace[trace.size() - 2].code, 0x1003u);
    EXPECT_EQ(trace.back().kind, QV_TRACE_SCENE);
    EXPECT_EQ(trace.back().from, 1u);
    EXPECT_EQ(trace.back().to, 3u);
}

TEST_F(CoreDispatchTest, ScenesSharingAnObjectListKeepTheirObjects) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    QVsetObjectState(1, QV_STATE_USER, 1);
    QVDIB* image = gObjects->objects[0].images[0];
    ASSERT_NE(image, nullptr);
    gCalls.clear();
    post(0x1004);
    QVdispatchEvents(false);
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"hook3", "A", "hook4"}));
    EXPECT_EQ(gCurrentScene, 2u);
    EXPECT_EQ(gObjects->objects[0].states[3], 1);
    EXPECT_EQ(gObjects->objects[0].images[0], image);
    // Scene 2's own bindings now apply; scene 1's do not.
    gCalls.clear();
    post(0x1001);
    post(0x1006);
    QVdispatchEvents(false);
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"hook3", "B", "hook4"}));
}

TEST_F(CoreDispatchTest, AQuitInTheIdleDrainEndsTheLoopAtOnce) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    settle();
    gCalls.clear();
    post(0x1005);
    post(0x1001);
    QVrunOnce();
    EXPECT_TRUE(QVloopEnded());
    EXPECT_EQ(namesOf(), (std::vector<std::string>{"hook3", "quit", "hook4"}));
    EXPECT_EQ(gEventQueue.count, 0u);  // the rest was not dispatched, and was cleared
    EXPECT_EQ(finishedResult(), 5);    // the main loop's last handler
    EXPECT_EQ(countOf("hook2"), 1);
    EXPECT_EQ(gObjects, nullptr);      // clean-up ran, releasing the live objects
    EXPECT_EQ(namesOf().back(), "type:destroy");
}

TEST_F(CoreDispatchTest, AQuitByClickSkipsTheRedrawAndAFalseExitHookSkipsCleanUp) {
    Title t = dispatchTitle();
    t.exitHookResult = false;
    ASSERT_TRUE(startTitle(t));
    settle();
    QVsetObjectState(3, QV_STATE_VISIBLE, 0);  // marks window 1's objects dirty
    click(gOriginX + 305, gOriginY + 105);
    EXPECT_TRUE(QVloopEnded());
    ASSERT_FALSE(gCalls.empty());
    EXPECT_EQ(countOf("quit"), 1);
    EXPECT_GT(gObjects->objects[0].dirty, 0);  // no redraw after the quitting handler
    EXPECT_EQ(finishedResult(), 0);  // dispatched inside the window procedure, not the loop
    EXPECT_NE(gObjects, nullptr);    // the exit hook refused: no clean-up
}

TEST_F(CoreDispatchTest, EventsWaitWhileAnOrdinaryButtonIsHeldNotARepeatButton) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    settle();
    QVsetTimerTenths(1, 1);
    // Held push button: the timer's events stay queued.
    moveTo(gOriginX + 105, gOriginY + 105);
    press();
    ASSERT_EQ(gPressedObject, 1);
    gCalls.clear();
    for (int k = 0; k < 20; k++) QVrunOnce();
    EXPECT_EQ(countOf("B"), 0);
    EXPECT_GT(gEventQueue.count, 0u);
    release();
    EXPECT_GT(countOf("B"), 0);
    // Held repeat button: they are dispatched.
    moveTo(gOriginX + 205, gOriginY + 105);
    press();
    ASSERT_EQ(gPressedObject, 2);
    gCalls.clear();
    for (int k = 0; k < 20; k++) QVrunOnce();
    EXPECT_GT(countOf("B"), 0);
    release();
}

TEST_F(CoreDispatchTest, APressThatChangedTheSceneEndsWithoutABackgroundClick) {
    static const QVEventDef background[] = {{QV_EVENT_BACKGROUND_CLICK, recordB, 3}};
    Title t = dispatchTitle();
    t.scenes[2].events = background;
    t.scenes[2].eventCount = 1;
    ASSERT_TRUE(startTitle(t));
    settle();
    moveTo(gOriginX + 505, gOriginY + 105);
    press();  // the repeat button posts at once; its binding enters scene 3
    ASSERT_EQ(gCurrentScene, 3u);
    EXPECT_EQ(gPressedObject, 0);
    gCalls.clear();
    release();
    EXPECT_EQ(countOf("B"), 0);
    // An ordinary click on the background of scene 3 still posts one.
    click(gOriginX + 700, gOriginY + 500);
    EXPECT_EQ(countOf("B"), 1);
}

TEST_F(CoreDispatchTest, HandlingTimePostponesTimersOneToFour) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    QVsetTimerSeconds(1, 10);
    QVsetTimerSeconds(4, 10);
    QVsetTimerSeconds(5, 10);
    QVTick due1 = gTimers[0].due, due4 = gTimers[3].due, due5 = gTimers[4].due;
    post(0x1008);
    QVdispatchEvents(false);
    EXPECT_EQ(gTimers[0].due, due1 + 100);
    EXPECT_EQ(gTimers[3].due, due4 + 100);
    EXPECT_EQ(gTimers[4].due, due5);
}

struct NotifyCase {
    bool inWindowProc;
    u32 code;
    u32 source;
    bool notified;
};

TEST_F(CoreDispatchTest, TheSourceIsNotifiedOnlyInTheWindowProcedureAndWithoutSceneChange) {
    const NotifyCase cases[] = {
        {true, 0x1001, 5, true},
        {false, 0x1001, 5, false},  // the main loop's drain never notifies
        {true, 0x1001, 200, false}, // no such object
        {true, 0x1001, 1, false},   // the push button is notified, not the recording object
        {true, 0x1999, 5, true},    // unbound: from and to both 0
    };
    ASSERT_TRUE(startTitle(dispatchTitle()));
    for (const NotifyCase& c : cases) {
        gCalls.clear();
        post(c.code, c.source);
        QVdispatchEvents(c.inWindowProc);
        bool notified = false;
        for (const Call& call : gCalls)
            if (call.what == "type:notify") notified = true;
        EXPECT_EQ(notified, c.notified) << c.inWindowProc << " " << std::hex << c.code << " " << c.source;
    }
}

TEST_F(CoreDispatchTest, ANotifyForAnEventOfAnEarlierSceneIsDropped) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    post(0x1003);     // changes to scene 3, whose object 1 is a recording object
    post(0x2001, 1);  // posted in scene 1 by its object 1
    gCalls.clear();
    QVdispatchEvents(true);
    EXPECT_EQ(gCurrentScene, 3u);
    for (const Call& call : gCalls) EXPECT_NE(call.what, "type:notify");
    // The same event posted in scene 3 does notify.
    post(0x2001, 1);
    gCalls.clear();
    QVdispatchEvents(true);
    EXPECT_EQ(namesOf().back(), "type:notify");
}

TEST_F(CoreDispatchTest, EarlyExitsOfStartUp) {
    {
        Title t = dispatchTitle();
        t.initHookResult = false;
        EXPECT_FALSE(startTitle(t));
        endTitle();
    }
    {
        // A binding naming a scene that does not exist.
        static const QVEventDef bad[] = {{0x1001, recordA, 4}};
        Title t = dispatchTitle();
        t.scenes[1].events = bad;
        EXPECT_FALSE(startTitle(t));
        EXPECT_EQ(namesOf(), std::vector<std::string>{});
        endTitle();
    }
    {
        // An object on window 9.
        static QVObjectDef offWindow[] = {{9, 0, 5, {}, 0, 0, 0, 1, 1, {}}};
        Title t = dispatchTitle();
        t.scenes[2].objects = offWindow;
        t.scenes[2].objectCount = 1;
        t.scenes[2].initialStates = nullptr;
        EXPECT_FALSE(startTitle(t));
        endTitle();
    }
}

TEST_F(CoreDispatchTest, TheLoopWaitsWhenNothingHappens) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    settle();
    uint64_t before = pf::clockMs();
    int idle = gIdleHookCalls;
    for (int k = 0; k < 10; k++) QVrunOnce();
    // Ten idle passes with nothing due, each followed by a rest of a second (and each empty
    // look at the host moves the headless clock on by 1 ms).
    EXPECT_EQ(gIdleHookCalls - idle, 10);
    EXPECT_EQ(pf::clockMs() - before, 10u * (1000 + 1));
}

// After an idle pass the loop sleeps until the next pass has something to do: a timer's due
// tick, or the next tick while an object is hovered or pressed; a message ends it early.
TEST_F(CoreDispatchTest, TheLoopSleepsUntilSomethingIsDue) {
    ASSERT_TRUE(startTitle(dispatchTitle()));
    settle();
    ASSERT_TRUE(QVsetTimerTenths(3, 5));
    QVTick due = gTimers[2].due;
    QVrunOnce();
    EXPECT_EQ(pf::clockMs(), uint64_t(due) * 17);
    QVresetTimers();
    settle();
    for (i32* held : {&gHoveredObject, &gPressedObject}) {
        *held = 1;
        QVTick now = QVgetTick();
        QVrunOnce();
        EXPECT_EQ(pf::clockMs(), (uint64_t(now) + 1) * 17);
        *held = 0;
    }
    uint64_t before = pf::clockMs();
    pf::InputEvent key;
    key.kind = pf::InputEvent::KeyDown;
    key.vk = 'K';
    pf::headless::schedule(300, key);
    QVrunOnce();
    EXPECT_EQ(pf::clockMs(), before + 300);
}

}  // namespace

namespace {

using namespace coretest;

u8 postQuitEvent(QVEvent* e) {
    record("start", e);
    QVEvent quit = {0x1005, 0, 0, 0, 0, 0};
    QVpostEvent(&quit, 0);
    return 3;
}

u8 preInitForWinMain() {
    QVcopyText(gClassName, sizeof gClassName, "HANAMO");
    gDisplayMode = QV_DISPLAY_800X600;
    installRecordingHooks();
    return true;
}

bool gPreInitCalled = false;
u8 preInitThatRefuses() {
    gPreInitCalled = true;
    return false;
}

class CoreWinMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        startWindowSystem();
        gCalls.clear();
    }
    void TearDown() override {
        for (i16 n = QV_WINDOW_COUNT; n >= 1; n--) QVdestroyWindow(n);
        pf::shutdown();
    }
};

TEST_F(CoreWinMainTest, RunsStartUpTheLoopAndTheExitInOrder) {
    static QVObjectDef list[] = {{1, 1, 5, {kRed, 0, 0, 0}, 0, 0, 0, 20, 10, {}}};
    static const QVEventDef events[] = {{QV_EVENT_START, postQuitEvent, 1}, {0x1005, quitHandler, 1}};
    static QVSceneDef scenes[] = {{1, list, nullptr, 2, events}};
    gScenes = scenes;
    gSceneCount = 1;
    gPreInitProc = preInitForWinMain;
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    options.args = {"-d", "/content"};
    ASSERT_TRUE(pf::init(options));
    char commandLine[] = "-d /content";
    // Without windows: hook 1 only records. The start handler's event quits in the first drain.
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 5);
    EXPECT_EQ(callNames(), (std::vector<std::string>{"hook1", "start", "hook3", "quit", "hook4", "hook2"}));
    EXPECT_STREQ(gBaseDir, "/content\\");
    EXPECT_STREQ(gWindowTitle, "QVLib for Windows Ver 1.00");
    EXPECT_EQ(gCommandLine, commandLine);
    EXPECT_EQ(gObjects, nullptr);
    EXPECT_TRUE(pf::cursorVisible());
}

TEST_F(CoreWinMainTest, TheContentFolderIsTheCurrentDirectoryWithASeparator) {
    static const QVEventDef events[] = {{0x1005, quitHandler, 1}};
    static QVSceneDef scenes[] = {{0, nullptr, nullptr, 1, events}};
    gScenes = scenes;
    gSceneCount = 1;
    gPreInitProc = preInitForWinMain;
    char commandLine[] = "";
    ASSERT_TRUE(QVstart(nullptr, nullptr, commandLine, 1));
    EXPECT_EQ(std::string(gBaseDir), pf::currentDirectory() + "\\");
    QVfinish();
}

TEST_F(CoreWinMainTest, EarlyExitsReturnZeroWithoutCleanUp) {
    static QVSceneDef scenes[] = {{0, nullptr, nullptr, 0, nullptr}};
    gScenes = scenes;
    gSceneCount = 1;
    char commandLine[] = "";
    // A second instance: the box, answered by Enter, and nothing else.
    gPreInitCalled = false;
    gPreInitProc = preInitThatRefuses;
    pf::InputEvent enter;
    enter.kind = pf::InputEvent::KeyDown;
    enter.vk = pf::VK_RETURN;
    pf::headless::schedule(50, enter);
    int dummy = 0;
    EXPECT_EQ(WinMain(nullptr, &dummy, commandLine, 1), 0);
    EXPECT_FALSE(gPreInitCalled);
    // The pre-initialisation refuses.
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
    EXPECT_TRUE(gPreInitCalled);
    EXPECT_TRUE(pf::windowsInZOrder().empty());
}

}  // namespace
