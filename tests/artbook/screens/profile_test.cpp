// The profile screen on the sample content: the arrows of each page, the photo number carried
// over a page step, and the timed photo changes with their alternating transitions.
#include "artbook/screens/profile.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "tests/artbook/content_fixture.h"
#include "tests/artbook/screens/played_effects.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

namespace {

// Walks the profile screen's four pages by posted arrow events and changes its photo by timer
// events sent by hand, so no test waits for the clock. The page number and the photo number are
// separate: an arrow changes the page and restarts the timer, a timer event changes the photo. The
// transition test calls the timer's handler directly instead, to see the photo object before the
// event loop runs on.
enum : i16 { PAGE_PICTURE = 1, PREVIOUS = 2, NEXT = 3, PHOTO = 4 };

class Profile : public StartedArtBookTest {
protected:
    Profile() : StartedArtBookTest(1024, 768, "", sampleFolder()) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_PROFILE, 17);
        ASSERT_EQ(gCurrentScene, SCENE_PROFILE);
    }
    // The photos of a page lie in a folder of their own: page 2, photo 3 is
    // RES\PROFILE\02\003.JPG, while the picture of page 2 itself is RES\PROFILE\002.JPG.
    static std::string photoPath(int page, int photo) {
        char path[40];
        std::snprintf(path, sizeof path, "RES\\PROFILE\\%02d\\%03d.JPG", page, photo);
        return path;
    }
    static void photoTimer() { dispatch(QV_EVENT_TIMER + 1); }
};

TEST_F(Profile, EntryShowsPageOneWithItsFirstPhotoAndStartsTheTimer) {
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\PROFILE\\001.JPG"));
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(1, 1)));
    EXPECT_TRUE(objectShown(PHOTO));
    EXPECT_FALSE(objectShown(PREVIOUS));
    EXPECT_TRUE(objectShown(NEXT));
    EXPECT_EQ(gTimers[0].interval, 7 * 60);
    EXPECT_EQ(gProfilePageCount, 4);
}

TEST_F(Profile, EachPageShowsOnlyTheArrowsThatLeadSomewhere) {
    struct Step {
        i16 arrow;
        i16 page;
        bool previous;
        bool next;
    };
    // One walk up to the last page and back down; each row starts from the page the row before it
    // reached.
    const Step steps[] = {
        {NEXT, 2, true, true},     {NEXT, 3, true, true}, {NEXT, 4, true, false},
        {PREVIOUS, 3, true, true}, {PREVIOUS, 2, true, true}, {PREVIOUS, 1, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        dispatch(EV_PROFILE_PAGE, s.arrow);
        char page[32];
        std::snprintf(page, sizeof page, "RES\\PROFILE\\%03d.JPG", s.page);
        EXPECT_EQ(gProfilePage, s.page);
        EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile(page));
        EXPECT_EQ(objectShown(PREVIOUS), s.previous);
        EXPECT_EQ(objectShown(NEXT), s.next);
        EXPECT_EQ(gTimers[0].interval, 7 * 60);  // each step restarts the wait
    }
}

TEST_F(Profile, AStepPastEitherEndIsRefused) {
    // The event is posted although the arrow is hidden on page 1, so the handler itself has to
    // refuse the step.
    dispatch(EV_PROFILE_PAGE, PREVIOUS);
    EXPECT_EQ(gProfilePage, 1);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\PROFILE\\001.JPG"));
    // Three steps lead from page 1 to page 4; the other two must change nothing.
    for (int k = 0; k < 5; k++) dispatch(EV_PROFILE_PAGE, NEXT);
    EXPECT_EQ(gProfilePage, 4);
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(4, 1)));
}

TEST_F(Profile, ThePhotoNumberCarriesOverToTheNextPage) {
    dispatch(EV_PROFILE_PAGE, NEXT);
    // Two changes take page 2 from photo 1 to 3. The step to page 3 keeps the 3, and the next
    // change there goes round to photo 1.
    photoTimer();
    photoTimer();
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(2, 3)));
    dispatch(EV_PROFILE_PAGE, NEXT);
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(3, 3)));
    photoTimer();
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(3, 1)));
}

TEST_F(Profile, TimedChangesAlternateTwoTransitionsAndPageStepsDoNotAdvanceThem) {
    // The column wipe and the block dissolve, each played once per change.
    const PlayedEffect changes[] = {{1, 1, 1}, {4, 2, 0}, {1, 1, 1}, {4, 2, 0}};
    recordPlayedEffects();
    for (const PlayedEffect& e : changes) {
        photoTimer();
        EXPECT_EQ(gPlayedEffects, std::vector<PlayedEffect>{e});
        // A page step shows its photo without a transition and leaves the alternation alone.
        gPlayedEffects.clear();
        dispatch(EV_PROFILE_PAGE, gProfilePage == 1 ? NEXT : PREVIOUS);
        EXPECT_TRUE(gPlayedEffects.empty());
        gPlayedEffects.clear();
    }
}

TEST_F(Profile, EveryEntryStartsAgainOnPageOneWithPhotoOne) {
    // Page 3 and a changed photo are reached first, so that the values of 1 after the second entry
    // can only come from a reset.
    dispatch(EV_PROFILE_PAGE, NEXT);
    dispatch(EV_PROFILE_PAGE, NEXT);
    photoTimer();
    dispatch(EV_PROFILE_MENU, 5);
    ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
    EXPECT_EQ(gTimers[0].interval, 0);
    dispatch(EV_MENU_PROFILE, 17);
    EXPECT_EQ(gProfilePage, 1);
    EXPECT_EQ(gProfilePhoto, 1);
    EXPECT_EQ(gProfileTransition, 1);
    EXPECT_EQ(objectPicture(PHOTO), contentFile(photoPath(1, 1)));
    EXPECT_FALSE(objectShown(PREVIOUS));
}

}  // namespace
