// The help overlay every screen offers in its own scene, on the sample content: its button
// hides the screen's group 1, shows group 2 with the help picture of the scene's number and
// closes the screen's record file; a click on the catcher enters the screen again.
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

namespace {

struct HelpCase {
    const char* screen;
    u32 menuCode;
    i32 menuButton;
    u32 scene;
    u32 helpCode;
    i32 helpButton;
    i16 picture, catcher;
    const char* path;
    bool recordFile;  // the screen holds one open while it is shown
};

const HelpCase kHelpCases[] = {
    {"top menu", 0, 0, SCENE_TOP_MENU, EV_MENU_HELP, 19, 31, 32, "RES\\HELP\\001.JPG", false},
    {"collection", EV_MENU_COLLECTION, 10, SCENE_COLLECTION, EV_COLLECTION_HELP, 5, 31, 32, "RES\\HELP\\007.JPG", false},
    {"detail gallery", EV_MENU_DETAIL_GALLERY, 12, SCENE_DETAIL_GALLERY, EV_DETAIL_HELP, 23, 36, 37, "RES\\HELP\\009.JPG", true},
    {"art book", EV_MENU_ART_BOOK, 13, SCENE_ART_BOOK, EV_ART_BOOK_HELP, 5, 83, 84, "RES\\HELP\\013.JPG", true},
    {"work search", EV_MENU_WORK_SEARCH, 14, SCENE_WORK_SEARCH, EV_SEARCH_HELP, 4, 36, 37, "RES\\HELP\\016.JPG", true},
    {"chronology", EV_MENU_CHRONOLOGY, 9, SCENE_CHRONOLOGY, EV_CHRONOLOGY_HELP, 7, 41, 42, "RES\\HELP\\018.JPG", true},
    {"poems", EV_MENU_POEMS, 11, SCENE_POEMS, EV_POEMS_HELP, 6, 36, 37, "RES\\HELP\\020.JPG", true},
};

class HelpOverlay : public StartedArtBookTest, public ::testing::WithParamInterface<HelpCase> {
protected:
    HelpOverlay() : StartedArtBookTest(1024, 768, "", sampleFolder()) {}
};

// The objects of group g in the current scene.
std::vector<i16> groupObjects(u32 group) {
    std::vector<i16> objects;
    for (i16 n = 1; n <= i16(gObjects->count); n++)
        if (QVgetObject(n)->group == group) objects.push_back(n);
    return objects;
}

TEST_P(HelpOverlay, HidesTheScreenShowsItsPictureAndComesBackOnAClick) {
    const HelpCase& c = GetParam();
    ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
    if (c.menuCode != 0) dispatch(c.menuCode, c.menuButton);
    ASSERT_EQ(gCurrentScene, c.scene);
    EXPECT_EQ(gRecordFile != 0, c.recordFile);
    std::vector<i16> screen = groupObjects(1);
    ASSERT_FALSE(screen.empty());

    dispatch(c.helpCode, c.helpButton);
    EXPECT_EQ(gCurrentScene, c.scene);
    EXPECT_EQ(gRecordFile, 0);
    for (i16 n : screen) {
        EXPECT_FALSE(objectShown(n)) << "object " << n;
        EXPECT_FALSE(objectEnabled(n)) << "object " << n;
    }
    for (i16 n : {c.picture, c.catcher}) {
        EXPECT_EQ(QVgetObject(n)->group, 2u) << "object " << n;
        EXPECT_TRUE(objectShown(n)) << "object " << n;
        EXPECT_TRUE(objectEnabled(n)) << "object " << n;
        EXPECT_FALSE(objectLit(n)) << "object " << n;
    }
    EXPECT_EQ(objectPicture(c.picture), contentFile(c.path));

    dispatch(EV_CLOSE_OVERLAY, c.catcher);
    EXPECT_EQ(gCurrentScene, c.scene);
    EXPECT_EQ(gRecordFile != 0, c.recordFile);
    EXPECT_FALSE(objectShown(c.picture));
    EXPECT_FALSE(objectShown(c.catcher));
    EXPECT_TRUE(objectShown(c.helpButton));
    EXPECT_TRUE(objectEnabled(c.helpButton));
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpOverlay, ::testing::ValuesIn(kHelpCases), [](const auto& info) {
    std::string name = info.param.screen;
    for (char& ch : name)
        if (ch == ' ') ch = '_';
    return name;
});

}  // namespace
