// The event queue: capacity, order, refusals and the ring's wrap-around.
#include "core_title.h"

namespace {

// p1 gives a test a second value to recognise an event by; the remaining fields stay zero.
QVEvent eventWithCode(u32 code, i32 p1 = 0) {
    return {code, 0, 0, p1, 0, 0};
}

// No title is started. The queue is a global, so it is emptied on both sides to keep events from
// passing between tests.
class CoreQueueTest : public ::testing::Test {
protected:
    void SetUp() override { QVclearEventQueue(); }
    void TearDown() override { QVclearEventQueue(); }
};

// When the queue is full the new event is refused and the sixteen waiting ones stay intact. The
// source number given to post comes back from pop beside its event.
TEST_F(CoreQueueTest, HoldsSixteenInOrderAndLosesTheSeventeenth) {
    for (u32 k = 1; k <= 16; k++) {
        QVEvent e = eventWithCode(0x1000 + k, i32(k));
        EXPECT_TRUE(QVpostEvent(&e, k)) << k;
    }
    QVEvent extra = eventWithCode(0x2000);
    EXPECT_FALSE(QVpostEvent(&extra, 0));
    for (u32 k = 1; k <= 16; k++) {
        QVEvent out{};
        u32 source = 0;
        ASSERT_TRUE(QVpopEvent(&out, &source));
        EXPECT_EQ(out.code, 0x1000 + k);
        EXPECT_EQ(out.p1, i32(k));
        EXPECT_EQ(source, k);
    }
    QVEvent out{};
    EXPECT_FALSE(QVpopEvent(&out, nullptr));
}

TEST_F(CoreQueueTest, RefusesCodeZeroAndNull) {
    QVEvent zero = eventWithCode(0);
    EXPECT_FALSE(QVpostEvent(&zero, 0));
    EXPECT_FALSE(QVpostEvent(nullptr, 0));
    EXPECT_EQ(gEventQueue.count, 0u);
}

TEST_F(CoreQueueTest, KeepsOrderAcrossTheRingsEnd) {
    // Ten in, ten out, then sixteen more: the write index wraps.
    for (int round = 0; round < 2; round++) {
        // Ten events move both indices to 10, and nothing resets them between rounds. The next
        // sixteen then fill slots 10 to 15 and go on at 0 to 9.
        int n = round == 0 ? 10 : 16;
        for (int k = 0; k < n; k++) {
            QVEvent e = eventWithCode(0x3000 + u32(k));
            ASSERT_TRUE(QVpostEvent(&e, 0));
        }
        for (int k = 0; k < n; k++) {
            QVEvent out{};
            ASSERT_TRUE(QVpopEvent(&out, nullptr));
            EXPECT_EQ(out.code, 0x3000 + u32(k));
        }
    }
}

TEST_F(CoreQueueTest, RemembersTheScenePostedIn) {
    // The fixture restores only the queue, so the scene number has to be put back by hand.
    u32 saved = gCurrentScene;
    gCurrentScene = 4;
    QVEvent e = eventWithCode(0x1001);
    QVpostEvent(&e, 0);
    gCurrentScene = 6;
    QVpostEvent(&e, 0);
    EXPECT_EQ(QVpeekEventScene(), 4u);
    // Null for both outputs simply discards the front event, bringing the second one forward.
    QVpopEvent(nullptr, nullptr);
    EXPECT_EQ(QVpeekEventScene(), 6u);
    gCurrentScene = saved;
}

TEST_F(CoreQueueTest, ClearAndResetEmptyEverything) {
    for (auto clear : {QVclearEventQueue, QVresetEventQueue}) {
        QVEvent e = eventWithCode(0x1001);
        QVpostEvent(&e, 3);
        QVpostEvent(&e, 3);
        clear();
        EXPECT_EQ(gEventQueue.count, 0u);
        EXPECT_EQ(gEventQueue.readIndex, 0u);
        EXPECT_EQ(gEventQueue.writeIndex, 0u);
        // The slots themselves are wiped, not just the counters.
        EXPECT_EQ(gEventQueue.entries[0].event.code, 0u);
        EXPECT_FALSE(QVpopEvent(nullptr, nullptr));
    }
}

}  // namespace
