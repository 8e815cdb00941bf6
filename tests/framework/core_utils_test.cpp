// Platform utilities: points in rectangles, volume levels, the cursor counter, modifiers.
#include "core_title.h"

namespace {

struct PointCase {
    i32 x, y;
    bool inside;
};

TEST(CoreUtilities, PointInRectIncludesLeftAndTopOnly) {
    const RECT r = {10, 20, 30, 40};
    const PointCase cases[] = {
        {10, 20, true}, {29, 39, true}, {30, 25, false}, {15, 40, false},
        {9, 25, false}, {15, 19, false}, {20, 30, true},
    };
    // The right and bottom edges lie outside: x runs from 10 to 29 and y from 20 to 39, so (29,39)
    // hits while (30,25) and (15,40) miss.
    for (const PointCase& c : cases) EXPECT_EQ(QVptInRect(c.x, c.y, &r), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(QVptInRect(0, 0, nullptr));
}

TEST(CoreUtilities, VolumeLevelsAreClampedAndReadBack) {
    const std::pair<i16, i16> cases[] = {{7, 7}, {0, 0}, {3, 3}, {9, 7}, {-2, 0}, {32767, 7}};
    for (auto [level, readBack] : cases) {
        QVsetVolume(level);
        EXPECT_EQ(QVgetVolume(), readBack) << level;
        // Each level is worth 9362, so level 7 stores 65534 (0xFFFE), which still fits 16 bits.
        EXPECT_EQ(gWaveVolume, u16(readBack * 9362));
    }
    gWaveVolume = 0x8000;  // set elsewhere: reads as the level below
    // 0x8000 is 32768, between 3 * 9362 = 28086 and 4 * 9362 = 37448, so it rounds down to 3.
    EXPECT_EQ(QVgetVolume(), 3);
    QVsetVolume(7);
    EXPECT_EQ(gWaveVolume, 0xFFFE);
}

class CoreCursorTest : public ::testing::Test {
protected:
    void SetUp() override { coretest::startWindowSystem(); }
    void TearDown() override { pf::shutdown(); }
};

TEST_F(CoreCursorTest, HideAndShowAreCertainAndTheCounterStaysBounded) {
    // Two hides count as one, which is why the single show below is enough to bring the cursor
    // back.
    QVhideCursor();
    QVhideCursor();
    EXPECT_FALSE(pf::cursorVisible());
    EXPECT_EQ(gCursorHidden, 1);
    QVshowCursor();
    EXPECT_TRUE(pf::cursorVisible());
    EXPECT_EQ(gCursorHidden, 0);
    for (int k = 0; k < 5; k++) QVshowCursor();
    // One hide step takes it below 0 again: the shows did not pile up.
    EXPECT_LT(pf::showCursor(false), 0);
}

// Filled in by the handler, because the modifiers matter as they stand while the event is
// dispatched, not after the key press returns.
u16 gModifiersSeen = 0;
u8 sampleModifiers(QVEvent*) {
    gModifiersSeen = QVgetModifiers();
    return true;
}

using CoreModifierTest = coretest::CoreTest;

TEST_F(CoreModifierTest, ModifiersFollowTheKeysHeldAtTheMessage) {
    static const QVEventDef events[] = {{QV_EVENT_KEY, sampleModifiers, 1}};
    coretest::Title t;
    t.scenes = {{0, nullptr, nullptr, 1, events}};
    ASSERT_TRUE(coretest::startTitle(t));
    coretest::keyPress('C');
    EXPECT_EQ(gModifiersSeen, 0);
    // Both keys stay down until released explicitly, so the next C arrives with the two of them
    // held.
    pf::headless::key(pf::VK_CONTROL, true);
    pf::headless::key(pf::VK_SHIFT, true);
    coretest::keyPress('C');
    EXPECT_EQ(gModifiersSeen, QV_KEY_CTRL | QV_KEY_SHIFT);
    pf::headless::key(pf::VK_SHIFT, false);
    coretest::keyPress('C');
    EXPECT_EQ(gModifiersSeen, QV_KEY_CTRL);
}

TEST(CoreUtilities, CountedStringsAndTextCopiesStayInTheirFields) {
    char field[8];
    // Eight bytes leave room for seven characters and the terminating zero, so the copy stops at
    // G.
    QVcopyText(field, sizeof field, "ABCDEFGHIJ");
    EXPECT_STREQ(field, "ABCDEFG");
    QVcopyText(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
    // Only the count byte is set and the rest are zero, so 255 cannot come from scanning the text.
    u8 text[256] = {255};
    EXPECT_EQ(QVcountedLength(text), 255u);
    EXPECT_EQ(QVcountedLength(nullptr), 0u);
}

}  // namespace

namespace {

TEST(CoreScreenDepth, EightOnAPaletteDisplayElse32) {
    // The depth is an option of pf::init, so each value needs its own start and shutdown.
    for (int depth : {8, 32}) {
        pf::Options options;
        options.backend = pf::BackendKind::Headless;
        options.colorDepth = depth;
        ASSERT_TRUE(pf::init(options));
        EXPECT_EQ(QVgetScreenDepth(), depth);
        pf::shutdown();
    }
}

}  // namespace
