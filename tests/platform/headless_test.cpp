// The headless backend: virtual clock, input timeline, scripts, snapshots, determinism.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/sound.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace hl = pf::headless;

namespace {

// Drives the backend table directly, without the window system on top.
class HeadlessBackend : public ::testing::Test {
protected:
    // Every fixture test and helper goes through this one table of functions, while injected input
    // and queries go through the free functions of hl. Both act on the same running backend, so
    // their order matters.
    const pf::Backend* b = pf::headlessBackend();
    int width = 0, height = 0, depth = 0;

    // Starting with untouched options gives each test a clock at 0 and an empty input queue. A
    // test that needs a second start calls b->stop() first, and TearDown then ends whichever start
    // came last.
    void SetUp() override {
        pf::Options options;
        ASSERT_TRUE(b->start(options, &width, &height, &depth));
    }
    void TearDown() override { b->stop(); }

    // Polling is not a pure read: when there is nothing to hand over, it moves the virtual clock
    // on by 1 ms. Calling this twice in a check therefore gives different times.
    std::vector<pf::InputEvent> poll() {
        std::vector<pf::InputEvent> out;
        b->pollEvents(&out);
        return out;
    }
    // The value of until is an absolute clock time, not a duration, so callers wanting a span add
    // it to b->clockMs(). With wake set, the wait may return before the deadline, at the first
    // input or scheduled call.
    std::vector<pf::InputEvent> wait(uint64_t until, bool wake) {
        std::vector<pf::InputEvent> out;
        b->waitEvents(until, wake, &out);
        return out;
    }
};

// Leaves timeMs alone, because the time an event reports comes from the delay given to
// hl::schedule and not from the event built here.
pf::InputEvent keyEvent(int vk, bool down) {
    pf::InputEvent e;
    e.kind = down ? pf::InputEvent::KeyDown : pf::InputEvent::KeyUp;
    e.vk = vk;
    return e;
}

// One event as "time:kind details", so that sequences compare as text.
std::string describe(const pf::InputEvent& e) {
    // Key down for code 27 at 30 ms becomes "30:kd27", and button 1 released at 3,4 at 10 ms
    // becomes "10:up1 3,4". The expected strings in the tables below depend on this exact
    // spelling.
    std::ostringstream s;
    s << e.timeMs << ':';
    switch (e.kind) {
    case pf::InputEvent::MouseMove: s << "move " << e.x << ',' << e.y; break;
    case pf::InputEvent::ButtonDown: s << "down" << e.button << ' ' << e.x << ',' << e.y; break;
    case pf::InputEvent::ButtonUp: s << "up" << e.button << ' ' << e.x << ',' << e.y; break;
    case pf::InputEvent::KeyDown: s << "kd" << e.vk; break;
    case pf::InputEvent::KeyUp: s << "ku" << e.vk; break;
    case pf::InputEvent::Close: s << "close"; break;
    }
    return s.str();
}

// Joins the events with single spaces in the order they were handed over. An empty list gives an
// empty string, which is how the tables say that no input is expected.
std::string describe(const std::vector<pf::InputEvent>& events) {
    std::string all;
    for (const pf::InputEvent& e : events) all += (all.empty() ? "" : " ") + describe(e);
    return all;
}

// Works only while a test is running, since current_test_info() is null outside one. The test's
// name keeps the tests' folders apart, and a folder that already exists is reused.
fs::path tempDir() {
    fs::path dir = fs::temp_directory_path() /
                   ("headless_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    return dir;
}

// A file that can't be opened reads as an empty string, not as an error, so callers that compare
// two results must first check that they are not empty.
std::string fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Start -------------------------------------------------------------------------------

TEST(HeadlessStart, DesktopFromOptionsWithDefaults) {
    // The same options object serves both starts: first untouched, to show the defaults, then with
    // all three desktop values set. The stop in between is needed before the backend is started
    // again.
    const pf::Backend* b = pf::headlessBackend();
    int w = 0, h = 0, d = 0;
    pf::Options options;
    ASSERT_TRUE(b->start(options, &w, &h, &d));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(d, 32);
    b->stop();
    options.desktopWidth = 800;
    options.desktopHeight = 600;
    options.colorDepth = 8;
    ASSERT_TRUE(b->start(options, &w, &h, &d));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(d, 8);
    EXPECT_EQ(b->clockMs(), 0u);
    b->stop();
}

// ---- Clock -------------------------------------------------------------------------------

// One step of a clock case: input now or later, the clock moved on, or a poll or wait with
// the events it must hand over ("time:kind", see describe) and the clock after it.
struct ClockStep {
    // The op decides which of the other fields are read; the rest stay at their defaults. Expected
    // results travel in the same struct as the inputs, so a whole case reads as one list.
    enum Op { Advance, KeyNow, MoveNow, Schedule, Poll, Wait, Clock, ScriptDone } op;
    uint64_t ms = 0;       // Advance, Schedule's delay, Wait's deadline, Clock's value
    int vk = 0, x = 0, y = 0;
    bool flag = false;     // key down, Wait's wake, ScriptDone's answer
    const char* events = "";
    uint64_t clock = 0;    // after a poll or wait
};

// These helpers fill ClockStep by position, in the order op, ms, vk, x, y, flag, events, clock.
// keyNow('A', true) is {KeyNow, 0, 65, 0, 0, true}. Moving a field in the struct means changing
// every helper with it.
ClockStep advanceBy(uint64_t ms) { return {ClockStep::Advance, ms}; }
ClockStep keyNow(int vk, bool down) { return {ClockStep::KeyNow, 0, vk, 0, 0, down}; }
ClockStep moveNow(int x, int y) { return {ClockStep::MoveNow, 0, 0, x, y}; }
// The delay counts from the clock at the moment the step runs. It equals the event's reported time
// in the cases below because they schedule while the clock is still 0.
ClockStep keyAfter(uint64_t ms, int vk, bool down) { return {ClockStep::Schedule, ms, vk, 0, 0, down}; }
ClockStep pollGives(const char* events, uint64_t clock) { return {ClockStep::Poll, 0, 0, 0, 0, false, events, clock}; }
ClockStep waitGives(uint64_t until, bool wake, const char* events, uint64_t clock) {
    return {ClockStep::Wait, until, 0, 0, 0, wake, events, clock};
}
ClockStep clockIs(uint64_t ms) { return {ClockStep::Clock, ms}; }
ClockStep scriptDone(bool done) { return {ClockStep::ScriptDone, 0, 0, 0, 0, done}; }

struct ClockCase {
    const char* name;
    std::vector<ClockStep> steps;
};

// With keys at 30 and 60 ms, a waking wait to 100 stops at 30 and the next one at 60. Without
// wake, keys at 30 and 70 arrive together with the clock at 100, and the one at 150 stays queued,
// so scriptDone is false. That answer thus covers input scheduled directly as well as loaded
// scripts.
const ClockCase kClockCases[] = {
    {"an empty poll moves the clock by one millisecond",
     {clockIs(0), pollGives("", 1), pollGives("", 2), pollGives("", 3), pollGives("", 4), pollGives("", 5)}},
    {"a poll with input waiting keeps the clock", {advanceBy(10), keyNow('A', true), pollGives("10:kd65", 10)}},
    // A deadline already passed does not move the clock back or on.
    {"a wait without input runs to the deadline", {waitGives(100, true, "", 100), waitGives(40, true, "", 100)}},
    {"a wait wakes at scheduled input when asked",
     {keyAfter(30, pf::VK_ESCAPE, true), keyAfter(60, pf::VK_ESCAPE, false), waitGives(100, true, "30:kd27", 30),
      waitGives(100, true, "60:ku27", 60), scriptDone(true)}},
    {"a wait without wake runs to the deadline and keeps the input's times",
     {keyAfter(30, 'B', true), keyAfter(70, 'B', false), keyAfter(150, 'C', true),
      waitGives(100, false, "30:kd66 70:ku66", 100), scriptDone(false)}},
    {"injected input is due at once", {advanceBy(25), moveNow(10, 20), waitGives(500, true, "25:move 10,20", 25)}},
    {"advancing fires into the next poll",
     {keyAfter(20, pf::VK_F4, true), advanceBy(50), clockIs(50), pollGives("20:kd115", 50)}},
};

TEST_F(HeadlessBackend, TheClockMovesByPollsWaitsAndAdvancesAndInputKeepsItsTime) {
    for (const ClockCase& c : kClockCases) {
        SCOPED_TRACE(c.name);
        // Each case needs a clock at 0 and no input left over from the case before, such as the
        // key still queued for 150 ms. SetUp has already started the backend, hence the stop
        // first.
        b->stop();
        pf::Options options;
        ASSERT_TRUE(b->start(options, &width, &height, &depth));
        int k = 0;
        for (const ClockStep& step : c.steps) {
            // Numbers the steps from 1, so a failure names both the case and the step within it.
            SCOPED_TRACE(++k);
            switch (step.op) {
            case ClockStep::Advance: hl::advance(step.ms); break;
            case ClockStep::KeyNow: hl::key(step.vk, step.flag); break;
            case ClockStep::MoveNow: hl::mouseMove(step.x, step.y); break;
            case ClockStep::Schedule: hl::schedule(step.ms, keyEvent(step.vk, step.flag)); break;
            case ClockStep::Poll:
                // The poll must come before the clock check, since the poll itself may move the
                // clock.
                EXPECT_EQ(describe(poll()), step.events);
                EXPECT_EQ(b->clockMs(), step.clock);
                break;
            case ClockStep::Wait:
                EXPECT_EQ(describe(wait(step.ms, step.flag)), step.events);
                EXPECT_EQ(b->clockMs(), step.clock);
                break;
            case ClockStep::Clock: EXPECT_EQ(b->clockMs(), step.ms); break;
            case ClockStep::ScriptDone: EXPECT_EQ(hl::scriptDone(), step.flag); break;
            }
        }
    }
}

TEST_F(HeadlessBackend, ScheduledCallWakesAWaitAfterTheInputBeforeItIsHandedOver) {
    std::vector<uint64_t> calls;
    // Calls at 40 and 60 ms stand on either side of a key at 60 ms. The first wait has to stop at
    // 40 although it has no event to return, which shows that a call alone can end a waking wait.
    hl::scheduleCall(40, [&] { calls.push_back(b->clockMs()); });
    hl::schedule(60, keyEvent('K', true));
    hl::scheduleCall(60, [&] { calls.push_back(b->clockMs()); });
    EXPECT_TRUE(wait(100, true).empty());
    EXPECT_EQ(b->clockMs(), 40u);
    EXPECT_EQ(calls, std::vector<uint64_t>{40});
    // The key fires first; the call waits until the key has been handed over.
    EXPECT_EQ(describe(wait(100, true)), "60:kd75");
    EXPECT_EQ(calls.size(), 1u);
    // The key went out with the previous wait, so this poll may now run the second call. It
    // records 60, the time it was scheduled for.
    poll();
    EXPECT_EQ(calls, (std::vector<uint64_t>{40, 60}));
    EXPECT_TRUE(hl::scriptDone());
}

TEST_F(HeadlessBackend, GainHistoryHoldsEachChangeAtTheTimeItWasSeen) {
    // A change is noticed at the next poll or wait, before the clock moves. The value 1000 is set
    // at 10 ms and seen as the wait to 30 begins; setting 1000 again adds no entry; the empty poll
    // moves the clock to 31, where 2000 is seen.
    uint16_t volume = 65535;
    pf::setWaveGainSource(&volume);
    wait(10, false);
    volume = 1000;
    wait(30, false);
    volume = 1000;
    poll();
    volume = 2000;
    poll();
    std::string seen;
    for (const hl::GainChange& c : hl::gainHistory()) seen += std::to_string(c.timeMs) + ":" + std::to_string(c.gain) + " ";
    EXPECT_EQ(seen, "0:65535 10:1000 31:2000 ");
    // Clearing keeps the gain now in force as the first entry, so the history still tells what
    // level applies from here on.
    hl::clearGainHistory();
    ASSERT_EQ(hl::gainHistory().size(), 1u);
    EXPECT_EQ(hl::gainHistory()[0].gain, 2000);
    // The source points at a local variable. It has to be detached before the test returns,
    // because TearDown still calls into the backend afterwards.
    pf::setWaveGainSource(nullptr);
}

TEST_F(HeadlessBackend, ButtonsArePressedWhereThePointerIsWhenTheyFire) {
    hl::mouseMove(10, 20);
    hl::mouseButton(1, true);
    pf::InputEvent move;
    move.kind = pf::InputEvent::MouseMove;
    move.x = 300;
    move.y = 200;
    // The release carries no position of its own. Both events are due at 5 ms and keep the order
    // in which they were scheduled, so the move fires first and the release reports 300,200
    // instead of the 10,20 of the press.
    pf::InputEvent up;
    up.kind = pf::InputEvent::ButtonUp;
    up.button = 1;
    hl::schedule(5, move);
    hl::schedule(5, up);
    EXPECT_EQ(describe(wait(10, false)), "0:move 10,20 0:down1 10,20 5:move 300,200 5:up1 300,200");
    EXPECT_EQ(hl::pointerPos().x, 300);
    EXPECT_EQ(hl::pointerPos().y, 200);
}

TEST_F(HeadlessBackend, CloseRequestArrivesAsCloseInput) {
    hl::closeRequest();
    EXPECT_EQ(describe(poll()), "0:close");
}

// ---- Audio -------------------------------------------------------------------------------

struct MixCounter {
    uint64_t frames = 0;
    int calls = 0;
};

// The user pointer has to be the MixCounter given to startAudio, and that counter must live as
// long as mixing can happen. Frames are counted as passed in, without multiplying by the number of
// channels.
void countMix(int16_t* out, int frames, void* user) {
    auto* c = static_cast<MixCounter*>(user);
    c->frames += uint64_t(frames);
    c->calls++;
    out[0] = 123;  // the buffer is the backend's; writing it must be safe
}

TEST_F(HeadlessBackend, MixRunsForTheFramesTheClockPasses) {
    MixCounter counter;
    ASSERT_TRUE(b->startAudio(22050, 2, countMix, &counter));
    // Ticks of 17 ms do not divide the rate evenly: the total must not drift.
    for (int i = 0; i < 59; i++) wait(b->clockMs() + 17, false);
    // 59 waits of 17 ms make 1003 ms, and 1003 * 22050 / 1000 is 22116 frames. One tick is worth
    // 374.85 frames, so rounding each tick down would give only 59 * 374 = 22066.
    EXPECT_EQ(counter.frames, uint64_t(59 * 17) * 22050 / 1000);
    EXPECT_EQ(hl::mixedFrames(), counter.frames);
    for (int i = 0; i < 7; i++) poll();
    // Empty polls move the clock by 1 ms each, and that time is mixed too: 1010 ms in all, or
    // 22270 frames, again rounded once over the whole span.
    EXPECT_EQ(counter.frames, uint64_t(59 * 17 + 7) * 22050 / 1000);
    b->stopAudio();
    uint64_t stopped = counter.frames;
    // The clock still runs after stopAudio, but the callback must no longer be called.
    wait(b->clockMs() + 1000, false);
    EXPECT_EQ(counter.frames, stopped);
}

TEST_F(HeadlessBackend, AudioStartedLaterCountsFromItsStart) {
    // Lets a second pass before audio starts. The wait to 1500 then covers 500 ms of sound, 22050
    // frames at 44100 per second; counting from clock 0 would give three times as many.
    wait(1000, false);
    MixCounter counter;
    ASSERT_TRUE(b->startAudio(44100, 1, countMix, &counter));
    wait(1500, false);
    EXPECT_EQ(counter.frames, 22050u);
    // A rate of zero and a missing callback are each refused with false.
    EXPECT_FALSE(b->startAudio(0, 2, countMix, &counter));
    EXPECT_FALSE(b->startAudio(44100, 2, nullptr, nullptr));
}

// ---- Presents, cursor, title, beeps ------------------------------------------------------

TEST_F(HeadlessBackend, PresentedDamageIsATrueUnion) {
    pf::Surface* desktop = pf::createSurface(width, height);
    ASSERT_NE(desktop, nullptr);
    // The two squares lie at opposite corners of a box from 0,0 to 110,110. A backend that merged
    // damage into one rectangle would report 50,50 as painted, which the check below rules out.
    b->present(desktop, {pf::Rect{0, 0, 10, 10}, pf::Rect{100, 100, 110, 110}});
    b->present(desktop, {pf::Rect{50, 0, 60, 5}});
    // A present without damage adds nothing to the region but still counts, hence three presents.
    b->present(desktop, {});
    EXPECT_EQ(hl::presentCount(), 3);
    const pf::Region* damage = hl::presentedDamage();
    // Right and bottom edges are exclusive: 109,109 belongs to the square ending at 110, while
    // 55,5 lies just below the strip whose bottom is 5.
    EXPECT_TRUE(pf::ptInRegion(damage, 5, 5));
    EXPECT_TRUE(pf::ptInRegion(damage, 109, 109));
    EXPECT_TRUE(pf::ptInRegion(damage, 55, 4));
    EXPECT_FALSE(pf::ptInRegion(damage, 50, 50));  // inside the bounding box only
    EXPECT_FALSE(pf::ptInRegion(damage, 55, 5));
    hl::clearPresented();
    EXPECT_EQ(hl::presentCount(), 0);
    EXPECT_TRUE(pf::regionEmpty(hl::presentedDamage()));
    pf::deleteSurface(desktop);
}

TEST_F(HeadlessBackend, RemembersCursorTitleAndBeeps) {
    uint32_t pixels[4] = {0xFF000000u, 0, 0, 0xFFFFFFFFu};
    pf::CursorResource hand;
    hand.id = 201;
    hand.width = 2;
    hand.height = 2;
    hand.argb = pixels;
    EXPECT_TRUE(hl::cursorVisible());
    EXPECT_EQ(hl::cursorId(), 0);
    // Shape and visibility are remembered separately: a hidden cursor still reports its id, and a
    // null cursor with the flag set reports id 0 and visible.
    b->setCursor(&hand, false);
    EXPECT_EQ(hl::cursorId(), 201);
    EXPECT_FALSE(hl::cursorVisible());
    b->setCursor(nullptr, true);
    EXPECT_EQ(hl::cursorId(), 0);
    EXPECT_TRUE(hl::cursorVisible());
    // Text outside ASCII shows that the title comes back unchanged.
    b->setTitle("花藻");
    EXPECT_EQ(hl::title(), "花藻");
    b->beep();
    b->beep();
    EXPECT_EQ(hl::beeps(), 2);
    b->warpCursor(7, 8);
    EXPECT_EQ(hl::pointerPos().x, 7);
    EXPECT_EQ(hl::pointerPos().y, 8);
}

// ---- Scripts -----------------------------------------------------------------------------

struct ScriptCase {
    const char* script;
    const char* events;
};

// A click expands into move, press and release, and a press or release without a button name means
// the left one, button 0. Modifiers go down in the order written and come up in reverse: "key S
// shift ctrl" gives 16, 17, 83 down, then 83, 17, 16 up. Waits add up, so the close after 40 and 2
// ms comes at 42, and a final wait produces no event.
const ScriptCase kScripts[] = {
    {"move 10 20", "0:move 10,20"},
    {"click 5 6", "0:move 5,6 0:down0 5,6 0:up0 5,6"},
    {"move 3 4\ndown right\nwait 10\nup right", "0:move 3,4 0:down1 3,4 10:up1 3,4"},
    {"move 1 1\ndown middle\nup middle\ndown\nup left", "0:move 1,1 0:down2 1,1 0:up2 1,1 0:down0 1,1 0:up0 1,1"},
    {"key A", "0:kd65 0:ku65"},
    {"key z", "0:kd90 0:ku90"},
    {"key 7", "0:kd55 0:ku55"},
    {"key F12", "0:kd123 0:ku123"},
    {"key enter\nkey ESCAPE\nkey tab\nkey SPACE", "0:kd13 0:ku13 0:kd27 0:ku27 0:kd9 0:ku9 0:kd32 0:ku32"},
    {"key LEFT\nkey RIGHT\nkey UP\nkey DOWN", "0:kd37 0:ku37 0:kd39 0:ku39 0:kd38 0:ku38 0:kd40 0:ku40"},
    {"key 188", "0:kd188 0:ku188"},
    {"key S shift ctrl", "0:kd16 0:kd17 0:kd83 0:ku83 0:ku17 0:ku16"},
    {"key F4 alt", "0:kd18 0:kd115 0:ku115 0:ku18"},
    {"wait 40\nkey F5\nwait 2\nclose", "40:kd116 40:ku116 42:close"},
    {"# a comment\n\n   move 1 2   # after it\r\n\twait 5\n", "0:move 1,2"},
    {"move -5 900", "0:move -5,900"},
};

TEST_F(HeadlessBackend, ScriptLinesBecomeTimedInput) {
    for (const ScriptCase& c : kScripts) {
        SCOPED_TRACE(c.script);
        b->stop();
        pf::Options options;
        ASSERT_TRUE(b->start(options, &width, &height, &depth));
        std::string error;
        ASSERT_TRUE(hl::loadScript(c.script, &error)) << error;
        // The deadline lies far beyond the end of every script in the table. Without wake, a
        // single wait collects all the events.
        EXPECT_EQ(describe(wait(10000, false)), c.events);
        EXPECT_TRUE(hl::scriptDone());
    }
}

TEST_F(HeadlessBackend, ScriptTimesCountFromWhenItIsLoaded) {
    // Moves the clock before loading, so the 20 ms wait in the script leads to 520 and not to 20.
    // Both key events are due in the same millisecond and arrive from one waking wait.
    hl::advance(500);
    std::string error;
    ASSERT_TRUE(hl::loadScript("wait 20\nkey A", &error)) << error;
    EXPECT_EQ(describe(wait(10000, true)), "520:kd65 520:ku65");
}

struct BadScript {
    const char* script;
    const char* error;
};

const BadScript kBadScripts[] = {
    {"move 1", "line 1: "},
    {"move a b", "line 1: "},
    {"move 1 2 3", "line 1: "},
    {"click 1", "line 1: "},
    {"wait -5", "line 1: "},
    {"wait", "line 1: "},
    {"wait 10ms", "line 1: "},
    {"key", "line 1: "},
    {"key NOPE", "line 1: unknown key NOPE"},
    {"key 0x41", "line 1: "},
    {"key 999", "line 1: "},
    {"key A meta", "line 1: unknown modifier meta"},
    {"down sideways", "line 1: "},
    {"up left right", "line 1: "},
    {"close now", "line 1: "},
    {"snapshot", "line 1: "},
    {"snapshot a.png b.png", "line 1: "},
    {"jump 3", "line 1: unknown action jump"},
    {"move 1 2\n# fine\n\nfly", "line 4: unknown action fly"},
};

TEST_F(HeadlessBackend, BadScriptLinesAreReportedWithTheirNumberAndQueueNothing) {
    for (const BadScript& c : kBadScripts) {
        SCOPED_TRACE(c.script);
        std::string error;
        EXPECT_FALSE(hl::loadScript(c.script, &error));
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        // An error has to say something after the line number; the bare prefix is not enough.
        EXPECT_GT(error.size(), std::strlen("line 1: "));
        // The backend is not restarted between these cases, so input queued by any earlier bad
        // script would show up here as well.
        EXPECT_TRUE(hl::scriptDone());
    }
}

TEST_F(HeadlessBackend, ScriptFileIsReadOrReported) {
    fs::path dir = tempDir();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the backend reads it.
    std::ofstream(dir / "s.txt") << "wait 3\nclick 4 5\n";
    std::string error;
    ASSERT_TRUE(hl::loadScriptFile((dir / "s.txt").string(), &error)) << error;
    EXPECT_EQ(describe(wait(100, false)), "3:move 4,5 3:down0 4,5 3:up0 4,5");
    EXPECT_FALSE(hl::loadScriptFile((dir / "missing.txt").string(), &error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    fs::remove_all(dir);
}

// ---- PNG snapshots -----------------------------------------------------------------------

// Reads a PNG with libpng on its own, apart from the backend's reader.
bool decodeRgb(const fs::path& p, png_uint_32* w, png_uint_32* h, std::vector<uint8_t>* rgb) {
    png_image image;
    // libpng's simplified API requires the struct to be zeroed and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.c_str())) return false;
    // The format must be chosen before the buffer is sized, as PNG_IMAGE_SIZE depends on it. For
    // RGB it is three bytes per pixel, so a 3 by 2 image takes 18.
    image.format = PNG_FORMAT_RGB;
    rgb->resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb->data(), 0, nullptr)) return false;
    *w = image.width;
    *h = image.height;
    return true;
}

TEST(HeadlessSnapshot, SurfaceIsWrittenAsRgbPngOfItsSize) {
    fs::path dir = tempDir();
    pf::Surface* s = pf::createSurface(3, 2);
    ASSERT_NE(s, nullptr);
    // Pixels hold red, green and blue from the third byte down, and the top byte is not colour.
    // 0xAA123456 must therefore come out as 0x12, 0x34, 0x56, with the 0xAA dropped.
    const uint32_t colours[6] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xAA123456, 0x00FFFFFF, 0x00000000};
    std::memcpy(pf::surfacePixels(s), colours, sizeof colours);
    ASSERT_TRUE(hl::snapshotSurface(s, (dir / "s.png").string()));

    png_uint_32 w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(decodeRgb(dir / "s.png", &w, &h, &rgb));
    ASSERT_EQ(w, 3u);
    ASSERT_EQ(h, 2u);
    const uint8_t expected[18] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0x12, 0x34, 0x56, 255, 255, 255, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(rgb.begin(), rgb.end()), std::vector<uint8_t>(expected, expected + 18));

    // Reads the same file again through the backend's own reader, which must return the pixels
    // with a top byte of zero.
    int rw = 0, rh = 0;
    std::vector<uint32_t> back;
    ASSERT_TRUE(hl::readPng((dir / "s.png").string(), &rw, &rh, &back));
    EXPECT_EQ(rw, 3);
    EXPECT_EQ(rh, 2);
    const uint32_t opaque[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0};
    EXPECT_EQ(back, std::vector<uint32_t>(opaque, opaque + 6));
    pf::deleteSurface(s);
    fs::remove_all(dir);
}

TEST(HeadlessSnapshot, FailuresAreReportedAndLeaveNoFile) {
    fs::path dir = tempDir();
    pf::Surface* s = pf::createSurface(4, 4);
    ASSERT_NE(s, nullptr);
    // The folder does not exist, and a snapshot must fail instead of creating it.
    fs::path target = dir / "no_such_folder" / "x.png";
    EXPECT_FALSE(hl::snapshotSurface(s, target.string()));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(hl::snapshotSurface(nullptr, (dir / "null.png").string()));
    EXPECT_FALSE(fs::exists(dir / "null.png"));

    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    std::ofstream(dir / "junk.png") << "not a png at all";
    EXPECT_FALSE(hl::readPng((dir / "junk.png").string(), &w, &h, &pixels));
    ASSERT_TRUE(hl::snapshotSurface(s, (dir / "ok.png").string()));
    std::string bytes = fileBytes(dir / "ok.png");
    // Half of a valid PNG still begins with a proper signature, so this reaches further into the
    // reader than the junk file does. A truncated image has to fail as a whole.
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_FALSE(hl::readPng((dir / "cut.png").string(), &w, &h, &pixels));
    EXPECT_FALSE(hl::readPng((dir / "missing.png").string(), &w, &h, &pixels));
    pf::deleteSurface(s);
    fs::remove_all(dir);
}

TEST(HeadlessSnapshot, DesktopPartIsWrittenPixelForPixelAndMustLieOnTheDesktop) {
    fs::path dir = tempDir();
    pf::Options options;
    options.desktopWidth = 40;
    options.desktopHeight = 30;
    ASSERT_TRUE(pf::init(options));
    uint32_t* pixels = pf::surfacePixels(pf::desktopSurface());
    // Each pixel holds its own index, y * 40 + x, so a value read back tells exactly where it came
    // from.
    for (int k = 0; k < 40 * 30; k++) pixels[k] = uint32_t(k);
    std::string path = (dir / "part.png").string();
    ASSERT_TRUE(hl::snapshotDesktopPart(pf::Rect{10, 20, 14, 23}, path));
    int w = 0, h = 0;
    std::vector<uint32_t> part;
    ASSERT_TRUE(hl::readPng(path, &w, &h, &part));
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 3);
    // The part is 4 wide and 3 high. Its first pixel is desktop 10,20, value 810; its last, index
    // 11, is desktop 13,22, value 893. A swapped axis or an edge off by one would change these.
    EXPECT_EQ(part[0], uint32_t(20 * 40 + 10));
    EXPECT_EQ(part[11], uint32_t(22 * 40 + 13));
    // In turn: left of the desktop, one column past its width of 40, one row past its height of
    // 30, and a rectangle of zero width. None is clipped to fit; each is refused.
    const pf::Rect kRefused[] = {{-1, 0, 4, 4}, {36, 0, 41, 4}, {0, 27, 4, 31}, {5, 5, 5, 9}};
    for (const pf::Rect& r : kRefused) EXPECT_FALSE(hl::snapshotDesktopPart(r, path)) << r.left << "," << r.top;
    pf::shutdown();
    fs::remove_all(dir);
}

// ---- Through the window system: scripted runs ------------------------------------------

constexpr pf::Rgb kBackground = pf::rgb(0, 0, 64);

// Paints a mark where the left button goes down and a stripe per key, so that what the
// snapshot shows depends on the input and on its order.
intptr_t markProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    static int gKeys = 0;
    // The counter outlives the window because it is static. Without this reset a second run in the
    // same process would paint its stripes further right, and its snapshots would differ from the
    // first run's.
    if (msg == pf::WM_CREATE) gKeys = 0;
    if (msg == pf::WM_LBUTTONDOWN) {
        // The position is packed with x in the low 16 bits and y in the next 16: a click at 20,30
        // arrives as 30 * 65536 + 20.
        int x = int(lParam & 0xFFFF), y = int((lParam >> 16) & 0xFFFF);
        pf::DC* dc = pf::getWindowDC(wnd);
        pf::fillRect(dc, pf::Rect{x - 2, y - 2, x + 3, y + 3}, pf::rgb(255, 200, 0));
        pf::releaseDC(wnd, dc);
        return 0;
    }
    if (msg == pf::WM_KEYDOWN) {
        pf::DC* dc = pf::getWindowDC(wnd);
        // Stripes are 3 pixels wide at a spacing of 4, and the key code is the blue part of the
        // colour. A snapshot therefore shows which keys came and in what order.
        pf::fillRect(dc, pf::Rect{gKeys * 4, 0, gKeys * 4 + 3, 10}, pf::rgb(0, 255, int(wParam)));
        pf::releaseDC(wnd, dc);
        gKeys++;
        return 0;
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// The snapshots are kept as raw file bytes, so comparing two runs compares the files exactly.
struct RunResult {
    int presents = 0;
    std::string snapshotA, snapshotB;
    uint64_t endMs = 0;
};

// Starts the window system headless, plays the script to its end, and shuts down.
RunResult playScript(const fs::path& dir, const std::string& script) {
    RunResult r;
    pf::Options options;
    options.desktopWidth = 160;
    options.desktopHeight = 120;
    // Checks here use EXPECT because the ASSERT macros return without a value and can't be used in
    // a function that returns a result.
    EXPECT_TRUE(pf::init(options));
    pf::WindowClass wc;
    wc.name = "MARKS";
    wc.proc = markProc;
    wc.background = kBackground;
    pf::registerClass(wc);
    pf::Window* wnd = pf::createWindow("MARKS", "marks", pf::WS_POPUP | pf::WS_VISIBLE,
                                       pf::WS_EX_TOPMOST, pf::Rect{0, 0, 160, 120}, nullptr);
    EXPECT_NE(wnd, nullptr);
    // The window is made active and given the focus before the script is loaded, so that scripted
    // keys have a window to go to.
    pf::setActiveWindow(wnd);
    pf::setFocus(wnd);
    std::string error;
    EXPECT_TRUE(hl::loadScript(script, &error)) << error;
    pf::Msg msg;
    while (!hl::scriptDone()) {
        while (pf::peekMessage(&msg, nullptr, 0, 0, true)) pf::dispatchMessage(&msg);
        // Pending messages are handled before the clock moves on, so the window has painted by the
        // time later script lines fall due. The wait ends early when input arrives, and 17 ms
        // later otherwise.
        pf::waitUntil(pf::clockMs() + 17, true);
    }
    while (pf::peekMessage(&msg, nullptr, 0, 0, true)) pf::dispatchMessage(&msg);
    // Pushes out what the last messages painted. Count, clock and failures are then read while the
    // system is still running, before the shutdown below.
    pf::present();
    r.presents = hl::presentCount();
    r.endMs = pf::clockMs();
    EXPECT_EQ(hl::snapshotFailures(), 0);
    pf::shutdown();
    r.snapshotA = fileBytes(dir / "a.png");
    r.snapshotB = fileBytes(dir / "b.png");
    return r;
}

// Counted from loading, the first click comes at 50 ms, key A at 85, the second click, shift and B
// at 102 together with the first snapshot, the third click at 202 and the second snapshot at 222.
// The last wait ends the script at 252.
std::string markScript(const fs::path& dir) {
    return "wait 50\nclick 20 30\nwait 35\nkey A\nwait 17\nclick 100 60\nkey B shift\n"
           "snapshot " + (dir / "a.png").string() + "\nwait 100\nclick 140 100\nwait 20\n"
           "snapshot " + (dir / "b.png").string() + "\nwait 30\n";
}

TEST(HeadlessRun, SameScriptGivesIdenticalFramesAndPresents) {
    fs::path dir = tempDir();
    RunResult first = playScript(dir, markScript(dir));
    // The second run writes to the same two paths. That works because playScript has already read
    // the first run's files into its result.
    RunResult second = playScript(dir, markScript(dir));
    // Two missing snapshots would both read as empty and compare equal, so their presence is
    // checked before the comparison.
    ASSERT_FALSE(first.snapshotA.empty());
    ASSERT_FALSE(first.snapshotB.empty());
    EXPECT_EQ(first.snapshotA, second.snapshotA);
    EXPECT_EQ(first.snapshotB, second.snapshotB);
    EXPECT_EQ(first.presents, second.presents);
    EXPECT_GT(first.presents, 0);
    EXPECT_EQ(first.endMs, second.endMs);
    EXPECT_NE(first.snapshotA, first.snapshotB);  // the frames depend on the input
    fs::remove_all(dir);
}

TEST(HeadlessRun, ScriptedSnapshotShowsTheDesktopAtThatMoment) {
    fs::path dir = tempDir();
    playScript(dir, markScript(dir));
    int w = 0, h = 0;
    std::vector<uint32_t> a, b;
    ASSERT_TRUE(hl::readPng((dir / "a.png").string(), &w, &h, &a));
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    ASSERT_TRUE(hl::readPng((dir / "b.png").string(), &w, &h, &b));
    auto at = [&](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * 160 + size_t(x)]; };
    const uint32_t mark = pf::rgb(255, 200, 0);
    EXPECT_EQ(at(a, 20, 30), mark);
    EXPECT_EQ(at(a, 100, 60), mark);
    EXPECT_NE(at(a, 140, 100), mark);  // that click comes after the first snapshot
    EXPECT_EQ(at(b, 140, 100), mark);
    // The sampled columns 1, 5 and 9 are the middles of the first three stripes. Shift comes
    // between A and B because a modifier is pressed before the key it belongs to and sends its own
    // key message.
    EXPECT_EQ(at(a, 1, 5), pf::rgb(0, 255, 'A'));
    EXPECT_EQ(at(a, 5, 5), pf::rgb(0, 255, pf::VK_SHIFT));
    EXPECT_EQ(at(a, 9, 5), pf::rgb(0, 255, 'B'));
    fs::remove_all(dir);
}

}  // namespace
