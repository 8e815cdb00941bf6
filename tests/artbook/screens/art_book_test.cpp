// The art book: its page tables, the bookmark list's toggling, whole pages and bound, the
// counter and the page steps, and the screen started for real: captions, toggles, buttons,
// the large view, the help, re-entry and saving to HANAMO.INI.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/screens/art_book.h"
#include "artbook/screens/viewer.h"
#include "records/mok_writer.h"
#include "tests/artbook/screens/screen_driver.h"
#include "tests/records/mok_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// ---- The lists, without the screen --------------------------------------------------------

std::vector<i16> workingList() {
    // Copies just the first gBookmarkCount slots, so an id left behind past the count stays unseen
    // here; compactTail looks at that part.
    return std::vector<i16>(gBookmarks, gBookmarks + gBookmarkCount);
}

// Zeroes the whole array first, so a shorter list leaves no ids of the previous one past its
// count. Pass at most BOOKMARK_SLOTS ids.
void setWorkingList(const std::vector<i16>& ids) {
    std::memset(gBookmarks, 0, sizeof gBookmarks);
    for (size_t k = 0; k < ids.size(); k++) gBookmarks[k] = ids[k];
    gBookmarkCount = i16(ids.size());
}

// Every slot past the count is 0.
bool compactTail() {
    // A list that fills every slot has no tail: the loop never runs and the result is true.
    for (int k = gBookmarkCount; k < BOOKMARK_SLOTS; k++) {
        if (gBookmarks[k] != 0) return false;
    }
    return true;
}

TEST(ArtBookPages, EachChapterStartsOnANewPageAndFillsItInNumberOrder) {
    struct Page {
        i16 chapter, first, works;
    };
    // The chapters hold 30, 53, 70 and 49 works. Chapter 1 takes the 21 cells of page 1 and 9 of
    // page 2; the rest of page 2 stays empty and chapter 2 starts on page 3.
    const Page pages[12] = {{1, 1, 21}, {1, 22, 9},  {2, 1, 21},  {2, 22, 21}, {2, 43, 11}, {3, 1, 21},
                            {3, 22, 21}, {3, 43, 21}, {3, 64, 7}, {4, 1, 21},  {4, 22, 21}, {4, 43, 7}};
    EXPECT_EQ(ART_BOOK_PAGE_COUNT, 12);
    int seen = 0;
    for (int p = 0; p < 12; p++) {
        for (int k = 0; k < ART_BOOK_CELL_COUNT; k++) {
            WorkRef ref = gArtBookPages[p][k];
            WorkId id = gArtBookPageIds[p][k];
            if (k < pages[p].works) {
                EXPECT_EQ(ref.chapter, pages[p].chapter) << "page " << p + 1 << " cell " << k;
                EXPECT_EQ(ref.number, pages[p].first + k) << "page " << p + 1 << " cell " << k;
                EXPECT_EQ(id, workIdOf(ref)) << "page " << p + 1 << " cell " << k;
                seen++;
            } else {
                EXPECT_EQ(ref.chapter, 0) << "page " << p + 1 << " cell " << k;
                EXPECT_EQ(ref.number, 0) << "page " << p + 1 << " cell " << k;
                EXPECT_EQ(id, 0) << "page " << p + 1 << " cell " << k;
            }
        }
    }
    EXPECT_EQ(seen, WORK_COUNT);
    // Ids run on from chapter to chapter: page 12's seventh cell is chapter 4, number 49, so its
    // id is 30 + 53 + 70 + 49 = 202.
    EXPECT_EQ(gArtBookPageIds[11][6], 202);
}

TEST(ArtBookPages, PagesWrapAtBothEnds) {
    // A step past an end lands on the page at the other end, however far it went: -1 gives 12 just
    // as 0 does, where a modulo would give 11.
    const i16 cases[][2] = {{0, 12}, {-1, 12}, {1, 1}, {7, 7}, {12, 12}, {13, 1}};
    for (const auto& c : cases) EXPECT_EQ(wrapArtBookPage(c[0]), c[1]) << c[0];
}

TEST(ArtBookCounter, ShowsThreeDigitsWithLeadingZeros) {
    struct Case {
        i16 count;
        i16 digits[3];
    };
    const Case cases[] = {{0, {0, 0, 0}}, {7, {0, 0, 7}}, {42, {0, 4, 2}}, {100, {1, 0, 0}}, {202, {2, 0, 2}}};
    for (const Case& c : cases) {
        // No expected result has a 9 in it, so a digit the function leaves unwritten fails the
        // comparison.
        i16 digits[3] = {9, 9, 9};
        bookmarkCounterDigits(c.count, digits);
        EXPECT_EQ(std::vector<i16>(digits, digits + 3), std::vector<i16>(c.digits, c.digits + 3)) << c.count;
    }
}

TEST(ArtBookBookmarks, ToggleRemovesKeepingTheOrderOrAppends) {
    struct Case {
        const char* what;
        std::vector<i16> before;
        i16 id;
        std::vector<i16> after;
        bool changed;
    };
    // A removal closes the gap: toggling 4 in {30, 4, 99} moves 99 down to slot 1 and zeroes slot
    // 2. Id 0 marks an empty slot, so it is neither removed nor appended.
    const Case cases[] = {
        {"remove the first", {30, 4, 99}, 30, {4, 99}, true},
        {"remove the middle", {30, 4, 99}, 4, {30, 99}, true},
        {"remove the last", {30, 4, 99}, 99, {30, 4}, true},
        {"remove the only", {17}, 17, {}, true},
        {"append to an empty list", {}, 17, {17}, true},
        {"append after the others", {30, 4}, 5, {30, 4, 5}, true},
        {"no work", {30, 4}, 0, {30, 4}, false},
    };
    for (const Case& c : cases) {
        setWorkingList(c.before);
        // The result tells whether the list changed, not whether the work is marked now: a removal
        // and an append both give true.
        EXPECT_EQ(toggleBookmarkId(c.id), c.changed) << c.what;
        EXPECT_EQ(workingList(), c.after) << c.what;
        EXPECT_TRUE(compactTail()) << c.what;
    }
    // The slot a removal frees takes the next append.
    setWorkingList({1, 2, 3});
    toggleBookmarkId(2);
    toggleBookmarkId(150);
    EXPECT_EQ(workingList(), (std::vector<i16>{1, 3, 150}));
}

std::vector<i16> allWorks() {
    std::vector<i16> ids;
    for (i16 id = 1; id <= WORK_COUNT; id++) ids.push_back(id);
    return ids;
}

TEST(ArtBookBookmarks, AWholePageAppendsOnlyWhatIsNotMarkedAndNeverPassesTheBound) {
    setWorkingList({3, 50});
    bookmarkPageWorks(1);
    // Marks already in the list keep their places, and work 3 is not repeated, so the list comes
    // to 2 + 20 = 22 ids.
    std::vector<i16> expected = {3, 50};
    for (i16 id = 1; id <= 21; id++) {
        if (id != 3) expected.push_back(id);
    }
    EXPECT_EQ(workingList(), expected);
    bookmarkPageWorks(1);
    EXPECT_EQ(workingList(), expected) << "the second time adds nothing";
    // Page 2 holds nine works; its empty cells add nothing.
    bookmarkPageWorks(2);
    // Page 2 holds the ids 22 to 30, none of them marked yet, so the count goes from 22 to 31.
    EXPECT_EQ(gBookmarkCount, i16(expected.size() + 9));
    EXPECT_TRUE(compactTail());

    setWorkingList(allWorks());
    for (i16 page = 1; page <= 12; page++) bookmarkPageWorks(page);
    EXPECT_EQ(gBookmarkCount, BOOKMARK_SLOTS);
    EXPECT_FALSE(toggleBookmarkId(0));
    EXPECT_EQ(gBookmarkCount, BOOKMARK_SLOTS);
    // A count already at the bound takes no append, even of an id it lacks.
    setWorkingList(allWorks());
    // Index 201 is the last slot. Writing 1 over the 202 there gives a full list that lacks an id,
    // which toggles alone cannot produce; an append would now go to index 202, past the slots.
    gBookmarks[201] = 1;
    EXPECT_FALSE(toggleBookmarkId(202));
    EXPECT_EQ(gBookmarkCount, BOOKMARK_SLOTS);
}

// ---- The screen ---------------------------------------------------------------------------

// Objects of scene 13.
enum : i16 {
    // The FIRST_ numbers are bases for counting from 0: cell k is object 21 + k, its toggle 51 +
    // k, and volume dot k is 76 + k, the seventh being 82.
    SLIDE_SHOW = 7, CLEAR = 9, LIST_VIEW = 10, HUNDREDS = 12, TENS = 13, UNITS = 14, PAGE_LABEL = 20,
    FIRST_CELL = 21, FIRST_TOGGLE = 51, FIRST_DOT = 76, HELP_PICTURE = 83, HELP_CATCHER = 84,
};

class ArtBookScreen : public StartedArtBookTest {
protected:
    ArtBookScreen() : StartedArtBookTest(1024, 768, "") {}

    // The record file has to be in the content folder before the base SetUp starts the book. The
    // lists are emptied after it, because start-up reads the saved bookmarks.
    void SetUp() override {
        std::string folder = content.at("MOK");
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(mokWriteFile(folder + "/001.MOK", makeWorkTable(212), MOK_LITTLE_ENDIAN));
        StartedArtBookTest::SetUp();
        setWorkingList({});
        gSavedBookmarkCount = 0;
        std::memset(gSavedBookmarks, 0, sizeof gSavedBookmarks);
    }
    // Both lists are globals that outlive the fixture, so they are emptied for the tests that
    // follow.
    void TearDown() override {
        setWorkingList({});
        gSavedBookmarkCount = 0;
        std::memset(gSavedBookmarks, 0, sizeof gSavedBookmarks);
        StartedArtBookTest::TearDown();
    }

    // A failed ASSERT leaves this helper only, not the test that called it; the checks after the
    // call still run.
    static void enterFromMenu() {
        ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
        dispatch(EV_MENU_ART_BOOK, 13);
        ASSERT_EQ(gCurrentScene, SCENE_ART_BOOK);
    }
    // Each digit object shows the image of its own series: 2950, 2960 or 2970 plus the digit. A
    // count of 21 gives 2950, 2962, 2971.
    static std::vector<u16> counterImages() {
        return {QVgetObject(HUNDREDS)->imageIds[0], QVgetObject(TENS)->imageIds[0], QVgetObject(UNITS)->imageIds[0]};
    }
};

TEST_F(ArtBookScreen, WithoutBookmarksTheListButtonsAreOffUntilTheFirstToggle) {
    enterFromMenu();
    EXPECT_EQ(counterImages(), (std::vector<u16>{2950, 2960, 2970}));
    for (i16 button : {SLIDE_SHOW, CLEAR, LIST_VIEW}) EXPECT_FALSE(objectEnabled(button)) << button;
    EXPECT_EQ(objectText(PAGE_LABEL), "1/12");

    // Object 55 is the toggle of the fifth cell, which on page 1 is work 5.
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 4);
    EXPECT_EQ(workingList(), (std::vector<i16>{5}));
    EXPECT_TRUE(objectLit(FIRST_TOGGLE + 4));
    for (i16 button : {SLIDE_SHOW, CLEAR, LIST_VIEW}) EXPECT_TRUE(objectEnabled(button)) << button;
    EXPECT_EQ(counterImages(), (std::vector<u16>{2950, 2960, 2971}));

    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 4);
    EXPECT_EQ(gBookmarkCount, 0);
    EXPECT_FALSE(objectLit(FIRST_TOGGLE + 4));
    for (i16 button : {SLIDE_SHOW, CLEAR, LIST_VIEW}) EXPECT_FALSE(objectEnabled(button)) << button;
}

TEST_F(ArtBookScreen, CellsCarryTheirWorkCardAndEmptyCellsHideTheirToggles) {
    enterFromMenu();
    // Record 22 is the first work of page 2.
    dispatch(EV_ART_BOOK_NEXT_PAGE, 3);
    EXPECT_EQ(gArtBookPage, 2);
    EXPECT_EQ(objectText(PAGE_LABEL), "2/12");
    // A carriage return parts the lines of the card, with none after the last; the size and the
    // year share a line. The labels are converted to code page 932 to match the object's text.
    EXPECT_EQ(objectText(FIRST_CELL), cp932("◆作品名：") + "title 22\r" + cp932("◆ジャンル：") + "ink,paper\r" +
                                          cp932("◆所蔵先：") + "owner 1\r" + cp932("◆サイズ（cm）：") + "45.5x38" +
                                          cp932(" ◆制作年：") + "1972\r" + cp932("◆形状　材質・発行所・版元：") + "canvas");
    for (int k = 0; k < ART_BOOK_CELL_COUNT; k++) {
        // Works 22 to 30 fill cells 0 to 8. The toggles of the other cells must be disabled as
        // well as hidden, since they have no work to mark.
        bool work = k < 9;
        EXPECT_EQ(objectShown(i16(FIRST_CELL + k)), work) << "cell " << k;
        EXPECT_EQ(objectShown(i16(FIRST_TOGGLE + k)), work) << "toggle " << k;
        EXPECT_EQ(objectEnabled(i16(FIRST_TOGGLE + k)), work) << "toggle " << k;
    }
    EXPECT_EQ(objectPicture(1), contentFile("RES\\GASYU\\002.JPG"));
    // From page 2, one step back gives page 1 and the next wraps to page 12.
    dispatch(EV_ART_BOOK_PREVIOUS_PAGE, 2);
    dispatch(EV_ART_BOOK_PREVIOUS_PAGE, 2);
    EXPECT_EQ(gArtBookPage, 12);
    EXPECT_EQ(objectText(PAGE_LABEL), "12/12");
    EXPECT_EQ(objectPicture(1), contentFile("RES\\GASYU\\012.JPG"));
}

TEST_F(ArtBookScreen, WholePageClearAndTheirToggles) {
    enterFromMenu();
    // Work 3 is marked by itself first, so it stays in slot 0 when the whole page adds the other
    // 20.
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 2);
    dispatch(EV_ART_BOOK_MARK_PAGE, 8);
    EXPECT_EQ(gBookmarkCount, 21);
    EXPECT_EQ(gBookmarks[0], 3);
    for (int k = 0; k < ART_BOOK_CELL_COUNT; k++) EXPECT_TRUE(objectLit(i16(FIRST_TOGGLE + k))) << k;
    EXPECT_EQ(counterImages(), (std::vector<u16>{2950, 2962, 2971}));
    // Another page shows its own toggles off.
    dispatch(EV_ART_BOOK_NEXT_PAGE, 3);
    // The same toggle object now stands for work 22, which is not in the list of works 1 to 21.
    EXPECT_FALSE(objectLit(FIRST_TOGGLE));
    dispatch(EV_ART_BOOK_CLEAR, 9);
    EXPECT_EQ(gBookmarkCount, 0);
    EXPECT_TRUE(compactTail());
    EXPECT_EQ(counterImages(), (std::vector<u16>{2950, 2960, 2970}));
}

TEST_F(ArtBookScreen, UnsavedChangesSurviveTheViewerAndTheLargeViewButNotTheMenu) {
    // The working list and the saved one differ on purpose: entry from the menu has to replace the
    // working list with the saved {40}.
    setWorkingList({});
    gSavedBookmarks[0] = 40;
    gSavedBookmarkCount = 1;
    enterFromMenu();
    EXPECT_EQ(workingList(), (std::vector<i16>{40}));
    dispatch(EV_ART_BOOK_NEXT_PAGE, 3);
    // Page 2 starts at work 22, so its sixth cell is 22 + 5 = 27.
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 5);  // work 27
    EXPECT_EQ(workingList(), (std::vector<i16>{40, 27}));

    dispatch(EV_ART_BOOK_CELL, FIRST_CELL + 1);
    ASSERT_EQ(gCurrentScene, SCENE_ART_BOOK_VIEW);
    EXPECT_EQ(objectPicture(2), contentFile("DAT\\01\\LLO\\023.JPG"));
    // The record file is closed while the large view is up, and coming back has to open it again
    // for the cards.
    EXPECT_EQ(gRecordFile, 0);
    dispatch(EV_CLOSE_OVERLAY, 1);
    ASSERT_EQ(gCurrentScene, SCENE_ART_BOOK);
    EXPECT_EQ(gArtBookPage, 2);
    EXPECT_NE(gRecordFile, 0);
    EXPECT_EQ(workingList(), (std::vector<i16>{40, 27}));

    // The help as every screen's (help_overlay_test.cpp) keeps the unsaved list.
    dispatch(EV_ART_BOOK_HELP, 5);
    dispatch(EV_CLOSE_OVERLAY, HELP_CATCHER);
    EXPECT_EQ(workingList(), (std::vector<i16>{40, 27}));

    // Leaving through the menu drops the unsaved 27: the next entry loads the saved list again and
    // starts on page 1.
    dispatch(EV_ART_BOOK_MENU, 6);
    ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
    enterFromMenu();
    EXPECT_EQ(gArtBookPage, 1);
    EXPECT_EQ(workingList(), (std::vector<i16>{40}));
}

TEST_F(ArtBookScreen, SavingWritesEverySlotAndKeepsTheFilesOtherContent) {
    // Written after start-up, so the book has not read these values and the working list starts
    // empty.
    profile.write("HANAMO.INI", "; mine\n[Window]\nX=3\n[Config]\nSiori1=9\nSiori7=88\n");
    enterFromMenu();
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 6);
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE + 1);
    dispatch(EV_ART_BOOK_SAVE, 11);
    EXPECT_EQ(gSavedBookmarkCount, 2);
    // The order is that of marking, 7 before 2, not that of the numbers.
    EXPECT_EQ(std::vector<i16>(gSavedBookmarks, gSavedBookmarks + 3), (std::vector<i16>{7, 2, 0}));
    EXPECT_EQ(pf::getProfileInt("Config", "Siori1", -1, "HANAMO.INI"), 7);
    EXPECT_EQ(pf::getProfileInt("Config", "Siori2", -1, "HANAMO.INI"), 2);
    // The old 88 has to be overwritten with 0, or the next start would read it as a bookmark. The
    // default of -1 tells a 0 in the file from a missing key.
    EXPECT_EQ(pf::getProfileInt("Config", "Siori7", -1, "HANAMO.INI"), 0);
    EXPECT_EQ(pf::getProfileInt("Config", "Siori202", -1, "HANAMO.INI"), 0);
    EXPECT_EQ(pf::getProfileInt("Window", "X", -1, "HANAMO.INI"), 3);
    // rfind with position 0 matches at the very start only, so this checks that the comment is
    // still the first line.
    EXPECT_EQ(profile.read("HANAMO.INI").rfind("; mine\n", 0), 0u);
    // What start-up reads back is the list saved.
    readSavedBookmarks();
    // The file now has a key for each slot, but the zeros are not counted as bookmarks.
    EXPECT_EQ(gSavedBookmarkCount, 2);
    EXPECT_EQ(gSavedBookmarks[0], 7);
}

TEST_F(ArtBookScreen, AFailedSaveBeepsAndKeepsTheSavedListAndTheFile) {
    profile.write("HANAMO.INI", "[Config]\nSiori1=9\n");
    // SetUp emptied the saved list, so it is set by hand to agree with the file.
    gSavedBookmarks[0] = 9;
    gSavedBookmarkCount = 1;
    enterFromMenu();
    dispatch(EV_ART_BOOK_MARK, FIRST_TOGGLE);
    // The profile's folder is a file now: nothing can be written there.
    pf::setProfileFolder(profile.at("HANAMO.INI"));
    int beeps = pf::beepCount();
    dispatch(EV_ART_BOOK_SAVE, 11);
    // The folder goes back before the checks, because the fixture and later tests use the same
    // setting.
    pf::setProfileFolder(profile.path);
    EXPECT_EQ(pf::beepCount(), beeps + 1);
    EXPECT_EQ(gSavedBookmarkCount, 1);
    EXPECT_EQ(gSavedBookmarks[0], 9);
    EXPECT_EQ(gSavedBookmarks[1], 0);
    // The unsaved mark stays in the working list after the failure, so the user can try to save
    // again.
    EXPECT_EQ(workingList(), (std::vector<i16>{9, 1}));
    EXPECT_EQ(profile.read("HANAMO.INI"), "[Config]\nSiori1=9\n");
}

TEST_F(ArtBookScreen, VolumeDotsFollowTheLevel) {
    // Set before the entry, which lights the dots from it: level 3 lights objects 76 to 78 and
    // leaves 79 to 82 dark.
    gAppState.volumeLevel = 3;
    enterFromMenu();
    for (i16 k = 0; k < 7; k++) EXPECT_EQ(objectLit(i16(FIRST_DOT + k)), k < 3) << k;
}

}  // namespace
