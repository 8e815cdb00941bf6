// The thumbnail overview: the page and page count of every mode, paging with wrap (across the
// chapters in play-all), the label that counts pages on its own, the cells and the pick.
#include "tests/artbook/screens/viewer_fixture.h"
#include "tests/artbook/screens/played_effects.h"

#include "artbook/screens/art_book.h"
#include "artbook/screens/search.h"

#include <algorithm>

namespace {

// The lists and gAppState are globals, so a test sets up bookmarks or search rows first and then
// calls openOverview, which writes the viewer's place and toggles the overview on.
class OverviewTest : public ViewerTest {
protected:
    // The list counts outlive a test, so they go back to zero here and a later test doesn't start
    // with rows it never made.
    void TearDown() override {
        gBookmarkCount = 0;
        gSearchCount = 0;
        ViewerTest::TearDown();
    }

    // The viewer set to mode at chapter and index, then the palette's overview toggle.
    static void openOverview(i16 mode, i16 chapter, i16 index) {
        // The scene change comes before the writes to gAppState, so the toggle works from exactly
        // the values given here.
        QVchangeScene(SCENE_VIEWER);
        gAppState.mode = mode;
        gAppState.chapter = chapter;
        gAppState.index = index;
        // The flags are assigned whole, not or-ed in. This drops a VIEWER_OVERVIEW left by an
        // earlier call in the same test, which would otherwise make the toggle leave the overview
        // instead of opening it.
        gAppState.flags = VIEWER_AUTO_ADVANCE;
        dispatch(EV_VIEWER_OVERVIEW, PALETTE_OVERVIEW);
    }

    static std::string label() { return objectText(OVERVIEW_PAGE_LABEL); }

    // Cell k (1..5) shows the thumbnail of chapter.number, or nothing and is disabled.
    static void expectCell(int k, i16 chapter, i16 number) {
        // Cells count from 1 here, so k = 1 is OVERVIEW_FIRST_CELL itself. A number of 0 means an
        // empty cell, and the chapter is then ignored.
        i16 cell = i16(OVERVIEW_FIRST_CELL + k - 1);
        if (number == 0) {
            EXPECT_EQ(objectPicture(cell), "") << "cell " << k;
            EXPECT_EQ(objectState(cell, QV_STATE_ENABLED), 0) << "cell " << k;
            return;
        }
        // Chapter 3, number 17 gives DAT\03\S\017.BMP, which is compared with gBaseDir in front.
        char path[32];
        std::snprintf(path, sizeof path, "DAT\\%02d\\S\\%03d.BMP", chapter, number);
        EXPECT_EQ(objectPicture(cell), std::string(gBaseDir) + path) << "cell " << k;
        EXPECT_EQ(objectState(cell, QV_STATE_ENABLED), 1) << "cell " << k;
    }
};

// WorkIds 100.. are chapter 3's works 17..
void fillBookmarkIds(int count) {
    // The whole array is cleared first, so a shorter list keeps no ids from a longer one before
    // it. A count of 7 gives ids 100 to 106, works 17 to 23 of chapter 3.
    std::fill(std::begin(gBookmarks), std::end(gBookmarks), i16(0));
    for (int k = 0; k < count; k++) gBookmarks[k] = i16(100 + k);
    gBookmarkCount = i16(count);
    buildBookmarkRefs();
}

struct PageCase {
    const char* name;
    i16 mode;
    i16 chapter;
    i16 index;
    int bookmarks;
    int searchRows;
    const char* label;
    // With five cells to a page this is 5 * ((index - 1) / 5) + 1 in whole numbers: work 70 gives
    // 5 * 13 + 1 = 66, on page 14. In play-all it counts within the chapter, while the label
    // counts through all chapters.
    i16 first;
};

// The play-all total is the sum of the chapters' pages, 6 + 11 + 14 + 10 = 41, as a chapter's last
// page is not filled up from the next chapter. Work 4 of chapter 2 is therefore on page 6 + 1 = 7.
const PageCase kPageCases[] = {
    {"chapter 1 on its title", VIEWER_MODE_CHAPTER, 1, 0, 0, 0, "1/6", 1},
    {"chapter 2 on work 11", VIEWER_MODE_CHAPTER, 2, 11, 0, 0, "3/11", 11},
    {"chapter 3 on work 70", VIEWER_MODE_CHAPTER, 3, 70, 0, 0, "14/14", 66},
    {"chapter 4 on work 5", VIEWER_MODE_CHAPTER, 4, 5, 0, 0, "1/10", 1},
    {"play-all on work 4 of chapter 2", VIEWER_MODE_ALL, 2, 4, 0, 0, "7/41", 1},
    {"play-all on chapter 4's last work", VIEWER_MODE_ALL, 4, 49, 0, 0, "41/41", 46},
    {"digest's last entry", VIEWER_MODE_DIGEST, 1, 111, 0, 0, "23/23", 111},
    {"seven bookmarks", VIEWER_MODE_BOOKMARKS, 1, 6, 7, 0, "2/2", 6},
    {"poems", VIEWER_MODE_POEMS, 1, 35, 0, 0, "7/7", 31},
    {"search of twelve rows", VIEWER_MODE_SEARCH, 1, 1, 0, 12, "1/3", 1},
    {"period 10 of 13 works", VIEWER_MODE_PERIOD, 10, 12, 0, 0, "3/3", 11},
};

TEST_F(OverviewTest, EveryModeOpensOnThePageOfItsWork) {
    for (const PageCase& c : kPageCases) {
        // Both lists are set for every case, also to zero, so none sees the rows of the case
        // before it.
        fillBookmarkIds(c.bookmarks);
        gSearchCount = i16(c.searchRows);
        for (int k = 0; k < c.searchRows; k++) {
            gSearchChapters[k] = 2;
            gSearchNumbers[k] = i16(k + 1);
        }
        openOverview(c.mode, c.chapter, c.index);
        EXPECT_EQ(gCurrentScene, SCENE_OVERVIEW) << c.name;
        EXPECT_EQ(label(), c.label) << c.name;
        EXPECT_EQ(gAppState.overviewFirst, c.first) << c.name;
        EXPECT_EQ(gAppState.overviewChapter, c.chapter) << c.name;
        EXPECT_NE(gAppState.flags & VIEWER_OVERVIEW, 0) << c.name;
        // The overview keeps no record file open; picking a cell has to bring one back.
        EXPECT_EQ(gRecordFile, 0) << c.name;
    }
}

TEST_F(OverviewTest, PlayAllPagesRunAcrossTheChaptersBothWays) {
    // Work 47 is on the last page, which holds only works 46 to 49, so the fifth cell is empty and
    // the next step wraps to chapter 1.
    openOverview(VIEWER_MODE_ALL, 4, 47);
    ASSERT_EQ(label(), "41/41");
    expectCell(1, 4, 46);
    expectCell(4, 4, 49);
    expectCell(5, 0, 0);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_EQ(label(), "1/41");
    EXPECT_EQ(gAppState.overviewChapter, 1);
    expectCell(1, 1, 1);
    expectCell(5, 1, 5);
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);
    EXPECT_EQ(label(), "41/41");
    EXPECT_EQ(gAppState.overviewChapter, 4);
    EXPECT_EQ(gAppState.overviewFirst, 46);
    // The single view's place is not moved by paging.
    EXPECT_EQ(gAppState.chapter, 4);
    EXPECT_EQ(gAppState.index, 47);
}

TEST_F(OverviewTest, AChapterWrapsWithinItselfAndTheLabelCountsOnItsOwn) {
    openOverview(VIEWER_MODE_CHAPTER, 1, 3);
    // Going back from the first page stays in chapter 1: its sixth page starts at 5 * 5 + 1 = 26
    // and ends with work 30.
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);
    EXPECT_EQ(label(), "6/6");
    EXPECT_EQ(gAppState.overviewFirst, 26);
    expectCell(5, 1, 30);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_EQ(label(), "1/6");
    EXPECT_EQ(gAppState.overviewFirst, 1);

    // Through the digest's 23 pages the label steps one page at a time and the cells follow
    // the list to its lone last entry.
    openOverview(VIEWER_MODE_DIGEST, 1, 0);
    // Twenty-two steps lead from page 1 to page 23, whose first entry is 1 + 22 * 5 = 111. That is
    // a position in the digest's list; the work found there is number 49 of chapter 4.
    for (int k = 0; k < 22; k++) dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_EQ(label(), "23/23");
    EXPECT_EQ(gAppState.overviewFirst, 111);
    expectCell(1, 4, 49);
    for (int k = 2; k <= 5; k++) expectCell(k, 0, 0);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_EQ(label(), "1/23");
    expectCell(1, 1, 1);
}

TEST_F(OverviewTest, AShortListHasOnePageWithoutArrows) {
    // One and five are the two ends of a single page; seven, further down, is enough for a second
    // page and so for live arrows.
    for (int count : {1, 5}) {
        fillBookmarkIds(count);
        openOverview(VIEWER_MODE_BOOKMARKS, 1, 1);
        EXPECT_EQ(label(), "1/1") << count;
        EXPECT_EQ(objectState(PALETTE_PREVIOUS, QV_STATE_ENABLED), 0) << count;
        EXPECT_EQ(objectState(PALETTE_NEXT, QV_STATE_ENABLED), 0) << count;
        expectCell(count, 3, i16(17 + count - 1));
    }
    fillBookmarkIds(7);
    openOverview(VIEWER_MODE_BOOKMARKS, 1, 1);
    EXPECT_EQ(objectState(PALETTE_NEXT, QV_STATE_ENABLED), 1);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_EQ(label(), "2/2");
    expectCell(1, 3, 22);
    expectCell(2, 3, 23);
    for (int k = 3; k <= 5; k++) expectCell(k, 0, 0);
}

TEST_F(OverviewTest, ACellWithoutAWorkIsEmptyAndDisabled) {
    gSearchCount = 6;
    // The rows {0, 0}, {12, 3} and {9, 1} give empty cells but keep their places, so {2, 2} stays
    // in cell 4 instead of moving up. The sixth row falls on the second page.
    const WorkRef rows[6] = {{1, 1}, {0, 0}, {12, 3}, {2, 2}, {9, 1}, {3, 3}};
    for (int k = 0; k < 6; k++) {
        gSearchChapters[k] = rows[k].chapter;
        gSearchNumbers[k] = rows[k].number;
    }
    openOverview(VIEWER_MODE_SEARCH, 1, 1);
    expectCell(1, 1, 1);
    expectCell(2, 0, 0);
    expectCell(3, 0, 0);
    expectCell(4, 2, 2);
    expectCell(5, 0, 0);
}

TEST_F(OverviewTest, APickedCellOpensTheSingleViewThere) {
    openOverview(VIEWER_MODE_CHAPTER, 2, 14);
    ASSERT_EQ(gAppState.overviewFirst, 11);
    // Recording starts after the overview is open, so only effects played by the pick itself can
    // show up.
    recordPlayedEffects();
    // The third cell of a page starting at 11 is work 11 + 2 = 13. Work ids run on from chapter to
    // chapter, so after chapter 1's 30 works its id is 43.
    dispatch(EV_OVERVIEW_THUMBNAIL, OVERVIEW_FIRST_CELL + 2);
    EXPECT_EQ(gCurrentScene, SCENE_VIEWER);
    EXPECT_EQ(gAppState.index, 13);
    EXPECT_EQ(gWorkId, 30 + 13);
    EXPECT_EQ(gAppState.flags & VIEWER_OVERVIEW, 0);
    EXPECT_TRUE(slideTimerRuns());
    EXPECT_EQ(objectState(OVERVIEW_PAGE_LABEL, QV_STATE_VISIBLE), 0);
    EXPECT_TRUE(gPlayedEffects.empty());  // shown as it is, without a transition
    EXPECT_NE(gRecordFile, 0);
}

TEST_F(OverviewTest, TheSlideTimerHasNoEffectInTheOverview) {
    openOverview(VIEWER_MODE_CHAPTER, 2, 14);
    QVsetTimerSeconds(1, 1);
    // Three seconds on a one-second timer leave time for it to fire, and the queue is run before
    // the checks so that its events have been handled by then.
    pf::headless::advance(3000);
    QVrunUntilIdle();
    EXPECT_EQ(gCurrentScene, SCENE_OVERVIEW);
    EXPECT_EQ(gAppState.index, 14);
    EXPECT_EQ(label(), "3/11");
}

TEST_F(OverviewTest, TheArtBookListViewOpensOnTheBookmarks) {
    fillBookmarkIds(7);
    QVchangeScene(SCENE_ART_BOOK);
    dispatch(EV_ART_BOOK_LIST_VIEW);
    EXPECT_EQ(gCurrentScene, SCENE_OVERVIEW);
    EXPECT_EQ(gAppState.mode, VIEWER_MODE_BOOKMARKS);
    EXPECT_EQ(gAppState.panels, PANEL_TOOL_PALETTE | PANEL_CAPTION);
    EXPECT_EQ(gOriginScene, SCENE_ART_BOOK);
    EXPECT_EQ(objectState(PALETTE_OVERVIEW, QV_STATE_LIT), 1);
    EXPECT_EQ(label(), "1/2");
    expectCell(1, 3, 17);
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));

    // The second cell is the second bookmark, id 101, and the panels chosen by the list view stay
    // on in the single view.
    dispatch(EV_OVERVIEW_THUMBNAIL, OVERVIEW_FIRST_CELL + 1);
    EXPECT_EQ(gCurrentScene, SCENE_VIEWER);
    EXPECT_EQ(gWorkId, 101);
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));
    EXPECT_TRUE(windowShown(WINDOW_CAPTION_STRIP));

    // With no bookmarks the list view has nothing to open and the art book stays the current
    // scene.
    fillBookmarkIds(0);
    QVchangeScene(SCENE_ART_BOOK);
    dispatch(EV_ART_BOOK_LIST_VIEW);
    EXPECT_EQ(gCurrentScene, SCENE_ART_BOOK);
}

}  // namespace
