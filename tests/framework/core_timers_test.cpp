// Tick timers on the virtual clock: periods, expiry order, missed periods, postponement.
#include "core_title.h"

namespace {

// These tests need no title: SetUp starts just the headless window system and the tests call the
// timer functions directly. gTimers is global, so it is reset at both ends and no armed channel
// carries over from one test to the next.
class CoreTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        coretest::startWindowSystem();
        QVresetTimers();
    }
    void TearDown() override {
        QVresetTimers();
        pf::shutdown();
    }
    // Moves the clock to the start of tick t.
    static void toTick(QVTick t) {
        // A tick lasts 17 ms, so t * 17 is the first millisecond of tick t; tick 6 starts at 102
        // ms. The clock only moves forward, and a tick that has already begun leaves it where it
        // is.
        uint64_t ms = t * 17;
        if (pf::clockMs() < ms) pf::headless::advance(ms - pf::clockMs());
    }
    // The channels reported by one round of polls, as the idle pass makes it.
    static std::vector<u16> pollRound() {
        // Polls until the first false, so the order of the vector is the order of reporting.
        std::vector<u16> channels;
        u16 ch = 0;
        while (QVpollTimers(&ch)) channels.push_back(ch);
        return channels;
    }
};

TEST_F(CoreTimerTest, SecondsAndTenthsGiveTheirPeriods) {
    QVTick start = QVgetTick();
    ASSERT_TRUE(QVsetTimerSeconds(1, 7));
    ASSERT_TRUE(QVsetTimerTenths(2, 1));
    // There are 60 ticks to a second and 6 to a tenth: 7 * 60 = 420. Channel n lives in gTimers[n
    // - 1].
    EXPECT_EQ(gTimers[0].interval, 420);
    EXPECT_EQ(gTimers[1].interval, 6);
    toTick(start + 6);
    EXPECT_EQ(pollRound(), std::vector<u16>{2});
    toTick(start + 419);
    EXPECT_EQ(pollRound(), std::vector<u16>{2});  // once, however many periods it missed
    // The poll at 419 re-armed channel 2 for 425, so channel 1 is alone here.
    toTick(start + 420);
    EXPECT_EQ(pollRound(), std::vector<u16>{1});
    EXPECT_EQ(gTimers[0].due, start + 840);
}

struct RangeCase {
    bool tenths;
    i16 ch;
    i16 count;
    bool accepted;
};

// Both ends of the ranges are tried: channels 1 to 8 exist, 3600 seconds is the longest period in
// seconds, and tenths go up to the largest i16. A count of zero is accepted because it stops the
// channel.
const RangeCase kRanges[] = {
    {false, 1, 3600, true},  {false, 1, 3601, false}, {false, 0, 5, false},
    {false, 9, 5, false},    {false, 8, 0, true},     {false, 1, -1, false},
    {true, 1, 32767, true},  {true, 1, -6, false},    {true, 9, 1, false},
};

TEST_F(CoreTimerTest, RefusesChannelsAndPeriodsOutOfRange) {
    for (const RangeCase& c : kRanges) {
        QVresetTimers();
        // 99 is a marker that none of the accepted calls leaves behind; a refused call must not
        // touch the channel.
        gTimers[0].interval = 99;
        bool result = c.tenths ? QVsetTimerTenths(c.ch, c.count) : QVsetTimerSeconds(c.ch, c.count);
        EXPECT_EQ(result, c.accepted) << c.ch << " " << c.count;
        if (!c.accepted) {
            EXPECT_EQ(gTimers[0].interval, 99);
        }
    }
}

TEST_F(CoreTimerTest, LowerChannelsAreReportedFirst) {
    QVTick start = QVgetTick();
    // Channel 6 is armed before 2, so the order of arming cannot explain the result.
    QVsetTimerSeconds(6, 1);
    QVsetTimerSeconds(2, 1);
    toTick(start + 59);
    EXPECT_TRUE(pollRound().empty());
    toTick(start + 60);
    u16 ch = 0;
    ASSERT_TRUE(QVpollTimers(&ch));
    EXPECT_EQ(ch, 2);
    ASSERT_TRUE(QVpollTimers(&ch));
    EXPECT_EQ(ch, 6);
    EXPECT_FALSE(QVpollTimers(&ch));
}

TEST_F(CoreTimerTest, MissedPeriodsAreReportedOnceAndDropped) {
    QVTick start = QVgetTick();
    QVsetTimerTenths(3, 10);  // 60 ticks
    // At 245 ticks the expiries at 60, 120, 180 and 240 have all passed. The next one is counted
    // from the poll, giving 245 + 60 = 305 and not 300.
    toTick(start + 60 * 4 + 5);  // three periods past the first expiry
    EXPECT_EQ(pollRound(), std::vector<u16>{3});
    EXPECT_EQ(gTimers[2].due, QVgetTick() + 60);
}

TEST_F(CoreTimerTest, AChannelArmedJustBeforeTheMillisecondCountPasses32BitsExpires) {
    const uint64_t wrap = uint64_t(1) << 32;  // where a 32-bit millisecond count would wrap
    pf::headless::advance(wrap - 1000 - pf::clockMs());
    QVTick start = QVgetTick();
    ASSERT_TRUE(QVsetTimerSeconds(1, 2));  // due about 1.04 s after the wrap point
    toTick(start + 119);
    EXPECT_TRUE(pollRound().empty());
    toTick(start + 120);
    ASSERT_GT(pf::clockMs(), wrap);
    // Past 2^32 ms the tick keeps counting: 252645135 ticks (2^32 / 17, rounded down) and more.
    EXPECT_GT(QVgetTick(), 252645135u);
    EXPECT_EQ(pollRound(), std::vector<u16>{1});
    EXPECT_EQ(gTimers[0].due, start + 240);
}

TEST_F(CoreTimerTest, StoppedChannelsNeverExpire) {
    QVsetTimerSeconds(1, 1);
    QVsetTimerSeconds(1, 0);
    toTick(QVgetTick() + 1000);
    EXPECT_TRUE(pollRound().empty());
}

TEST_F(CoreTimerTest, PostponeAddsTheElapsedTicks) {
    QVTick start = QVgetTick();
    QVsetTimerSeconds(1, 2);
    QVsetTimerSeconds(5, 2);
    toTick(start + 100);
    // The time since start is added to the due tick: 120 + 100 = 220. The second argument is the
    // tick at which the pause began, not a length.
    EXPECT_TRUE(QVpostponeTimer(1, start));
    EXPECT_FALSE(QVpostponeTimer(2, start));  // stopped
    EXPECT_FALSE(QVpostponeTimer(9, start));
    EXPECT_EQ(gTimers[0].due, start + 120 + 100);
    EXPECT_EQ(gTimers[4].due, start + 120);
    EXPECT_FALSE(QVpostponeTimer(0, start));  // every running channel, result false
    EXPECT_EQ(gTimers[0].due, start + 120 + 200);
    EXPECT_EQ(gTimers[4].due, start + 120 + 100);
    EXPECT_EQ(gTimers[1].due, 0u);
}

TEST_F(CoreTimerTest, BusyWaitsLastTheirTicksAndDiscardNothingElse) {
    EXPECT_FALSE(QVwaitTicks(0));
    EXPECT_FALSE(QVwaitTicks(601));
    EXPECT_FALSE(QVwaitSeconds(0));
    QVTick start = QVgetTick();
    ASSERT_TRUE(QVwaitTicks(30));
    // The wait ends strictly after tick 30, with up to two ticks allowed.
    EXPECT_GT(QVgetTick(), start + 30);
    EXPECT_LE(QVgetTick(), start + 32);
}

TEST_F(CoreTimerTest, TheTickIsTheClockDividedBy17) {
    // 34016 ms is tick 2000 and 16/17 of the next; 34017 ms is tick 2001 exactly.
    ASSERT_LT(pf::clockMs(), 34016u);
    pf::headless::advance(34016 - pf::clockMs());
    EXPECT_EQ(QVgetTick(), 2000u);
    pf::headless::advance(1);
    EXPECT_EQ(QVgetTick(), 2001u);
}

}  // namespace
