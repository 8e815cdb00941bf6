// The prologue and the museum guide on the sample content: the slide show's transition by
// slide number, the narration from the menu and its switch, the guide and the way back.
#include "artbook/screens/prologue.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "platform/headless/headless.h"
#include "tests/artbook/screens/played_effects.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

namespace {

// Covers two scenes that share object numbers and the page event: the prologue, with its slide
// show and narration, and the museum guide reached from it. Posted events drive the page flips and
// scene changes, while the slide timer and the narration switch are mostly tested by calling their
// handlers directly, so that their effect can be read before the event loop goes on. The music is
// followed through gAppState: the current track, the one requested and the one to come back to
// after the narration, which is track 199.
enum : i16 { PAGE_PICTURE = 1, TO_PAGE_1 = 2, TO_PAGE_2 = 3, NARRATION = 5, GUIDE = 6, SLIDE = 8 };

class Prologue : public StartedArtBookTest {
protected:
    Prologue() : StartedArtBookTest(800, 600, "", sampleFolder()) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        // Set before the menu event because the entry puts the current track aside; the 7 then
        // turns up as resumeTrack and comes back when the narration ends.
        gAppState.currentTrack = 7;
        dispatch(EV_MENU_PROLOGUE, 16);
        ASSERT_EQ(gCurrentScene, SCENE_PROLOGUE);
    }
    void TearDown() override {
        // The switch is a global that outlives the fixture, so it is put back to 0 before the base
        // tears down.
        gNarrationOn = 0;
        StartedArtBookTest::TearDown();
    }
    static std::string slidePath(int n) {
        char path[32];
        std::snprintf(path, sizeof path, "RES\\PROLOGUE\\%03d.JPG", n);
        return path;
    }
};

TEST_F(Prologue, TheMenuEntryStartsTheNarrationOnPageOneAndSlideOne) {
    EXPECT_EQ(gNarrationOn, 1);
    EXPECT_EQ(gAppState.resumeTrack, 7);
    EXPECT_EQ(gAppState.currentTrack, 199);
    EXPECT_EQ(gAppState.pendingTrack, 0);  // started by the idle pass already
    EXPECT_TRUE(objectLit(NARRATION));
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\051.JPG"));
    EXPECT_FALSE(objectShown(TO_PAGE_1));
    EXPECT_TRUE(objectShown(TO_PAGE_2));
    EXPECT_EQ(objectPicture(SLIDE), contentFile(slidePath(1)));
    EXPECT_EQ(gTimers[0].interval, 7 * 60);
}

TEST_F(Prologue, EachSlideArrivesWithTheTransitionOfItsNumber) {
    struct Row {
        i16 slide;
        i16 effect;
        i16 variant;
        i16 speed;
    };
    const Row rows[] = {
        {2, 1, 2, 1}, {3, 4, 2, 0}, {4, 1, 1, 1}, {5, 1, 2, 1},  {6, 4, 2, 0},  {7, 1, 1, 1},
        {8, 1, 2, 1}, {9, 4, 2, 0}, {10, 1, 1, 1}, {11, 1, 2, 1}, {12, 4, 2, 0}, {1, 1, 1, 1},
    };
    recordPlayedEffects();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slide);
        gPlayedEffects.clear();
        dispatch(QV_EVENT_TIMER + 1);
        EXPECT_EQ(gPrologueSlide, r.slide);
        EXPECT_EQ(objectPicture(SLIDE), contentFile(slidePath(r.slide)));
        EXPECT_EQ(gPlayedEffects, (std::vector<PlayedEffect>{{r.effect, r.variant, r.speed}}));
        EXPECT_EQ(gTimers[0].interval, 7 * 60);
    }
}

TEST_F(Prologue, PageFlipsLeaveTheSlideShowRunning) {
    QVEvent timer = {QV_EVENT_TIMER + 1, SCENE_PROLOGUE, SCENE_PROLOGUE, 0, 0, 0};
    advancePrologueSlide(&timer);
    QVrunUntilIdle();
    pf::headless::advance(100 * 17);
    QVrunUntilIdle();
    ASSERT_EQ(objectPicture(SLIDE), contentFile(slidePath(2)));
    long left = long(gTimers[0].due) - long(QVgetTick());
    // Makes sure that more than 90 of the 420 ticks have passed. A page flip that restarted the
    // timer would put the wait back to about 420 and fail the comparison with left further down.
    ASSERT_LT(left, 330);
    dispatch(EV_PROLOGUE_PAGE, TO_PAGE_2);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\052.JPG"));
    EXPECT_TRUE(objectShown(TO_PAGE_1));
    EXPECT_FALSE(objectShown(TO_PAGE_2));
    EXPECT_EQ(objectPicture(SLIDE), contentFile(slidePath(2)));
    // The wait goes on where it was (dispatch postpones it by its own length only).
    EXPECT_LE(long(gTimers[0].due) - long(QVgetTick()), left);
    dispatch(EV_PROLOGUE_PAGE, TO_PAGE_1);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\051.JPG"));
    EXPECT_FALSE(objectShown(TO_PAGE_1));
}

TEST_F(Prologue, TheSwitchTurnsTheNarrationOffAndOnWithTheRightResumeTrack) {
    struct Row {
        i16 narrationBefore;
        i16 current;
        i16 resume;
        i16 narrationAfter;
        i16 track;  // current and pending after the switch
        i16 resumeAfter;
    };
    const Row rows[] = {
        {1, 199, 7, 0, 7, 7},    // off: the track the menu entry put aside
        {1, 199, 0, 0, 7, 0},    // off without a resume track: 7
        {1, 199, 4, 0, 4, 4},
        {0, 3, 7, 1, 199, 3},    // on while music plays: that music comes back later
        {0, 116, 5, 1, 199, 7},  // on while some narration number is current: 7 later
    };
    QVEvent toggle = {EV_PROLOGUE_NARRATION, SCENE_PROLOGUE, SCENE_PROLOGUE, NARRATION, 0, 0};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.current);
        // The four values are set by hand for each row, so the rows do not depend on one another.
        gNarrationOn = r.narrationBefore;
        gAppState.currentTrack = r.current;
        gAppState.resumeTrack = r.resume;
        gAppState.pendingTrack = 0;
        // Called directly, without running the event loop: the idle pass starts the requested
        // track and sets pendingTrack back to 0, which would hide the request checked below.
        togglePrologueNarration(&toggle);
        EXPECT_EQ(gNarrationOn, r.narrationAfter);
        EXPECT_EQ(gAppState.currentTrack, r.track);
        EXPECT_EQ(gAppState.pendingTrack, r.track);
        EXPECT_EQ(gAppState.resumeTrack, r.resumeAfter);
        EXPECT_EQ(objectLit(NARRATION), r.narrationAfter == 1);
        // Whichever way the switch goes, channel 1 has to be silent at this point, with the new
        // track only requested.
        EXPECT_FALSE(QVisSoundChannelPlaying(1));
    }
}

TEST_F(Prologue, TheGuideEndsTheNarrationAndTheWayBackKeepsPageAndSlide) {
    // Page 2 and slide 3 are reached first, as values that differ from those of a fresh entry;
    // otherwise the way back could not be told from a restart.
    dispatch(EV_PROLOGUE_PAGE, TO_PAGE_2);
    QVEvent timer = {QV_EVENT_TIMER + 1, SCENE_PROLOGUE, SCENE_PROLOGUE, 0, 0, 0};
    advancePrologueSlide(&timer);
    advancePrologueSlide(&timer);
    QVrunUntilIdle();
    dispatch(EV_PROLOGUE_GUIDE, GUIDE);
    ASSERT_EQ(gCurrentScene, SCENE_MUSEUM_GUIDE);
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(gTimers[0].interval, 0);
    EXPECT_EQ(gGuidePage, 1);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\061.JPG"));
    EXPECT_FALSE(objectShown(TO_PAGE_1));
    EXPECT_TRUE(objectShown(TO_PAGE_2));
    // The same event and object numbers as in the prologue, but in this scene they turn the
    // guide's pages, pictures 061 and 062.
    dispatch(EV_PROLOGUE_PAGE, TO_PAGE_2);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\062.JPG"));
    EXPECT_TRUE(objectShown(TO_PAGE_1));
    EXPECT_FALSE(objectShown(TO_PAGE_2));

    dispatch(EV_PROLOGUE_BACK, 4);
    ASSERT_EQ(gCurrentScene, SCENE_PROLOGUE);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\052.JPG"));
    EXPECT_EQ(objectPicture(SLIDE), contentFile(slidePath(3)));
    // Unlike the menu entry, the way back does not start the narration again, while the slide
    // timer does run again.
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_FALSE(objectLit(NARRATION));
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(gTimers[0].interval, 7 * 60);

    // With the narration off, the guide only asks for its own music, and a second visit
    // starts on its first page again.
    dispatch(EV_PROLOGUE_GUIDE, GUIDE);
    // The first visit ended on page 2, so a 1 here shows that entering the guide resets its page.
    EXPECT_EQ(gGuidePage, 1);
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(gNarrationOn, 0);
}

TEST_F(Prologue, TheNarrationEndingByItselfSwitchesItOffAndBringsTheMusicBack) {
    // Posts the end of the sound by hand instead of playing the narration through. The slide has
    // to stay at 1, as only the timer moves it.
    dispatch(QV_EVENT_MEDIA_DONE + 1);
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_FALSE(objectLit(NARRATION));
    EXPECT_EQ(gAppState.currentTrack, 7);
    EXPECT_EQ(objectPicture(SLIDE), contentFile(slidePath(1)));
}

}  // namespace
