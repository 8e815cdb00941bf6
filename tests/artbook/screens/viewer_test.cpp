// The work viewer: the lists of its modes, stepping with wrap and stop-at-end, the entry from
// every source screen, showing a work, the slide timer, pause, the pointer and the return.
#include "tests/artbook/screens/viewer_fixture.h"
#include "tests/artbook/screens/played_effects.h"

#include "artbook/music.h"
#include "artbook/screens/art_book.h"
#include "artbook/screens/chronology.h"
#include "artbook/screens/poems.h"
#include "artbook/screens/search.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Search rows as the search screen fills them; chapter 0 names no work.
void fillSearchRows(const std::vector<WorkRef>& rows, i16 selection) {
    // Both arrays are cleared in full, so rows of a longer earlier list don't remain behind the
    // new ones. The new list must fit the arrays.
    std::fill(std::begin(gSearchChapters), std::end(gSearchChapters), i16(0));
    std::fill(std::begin(gSearchNumbers), std::end(gSearchNumbers), i16(0));
    for (size_t k = 0; k < rows.size(); k++) {
        gSearchChapters[k] = rows[k].chapter;
        gSearchNumbers[k] = rows[k].number;
    }
    // The count includes rows that name no work, and the selection counts from 1: selection 2 of
    // {2,3}, {1,5} is work 1.5.
    gSearchCount = i16(rows.size());
    gSearchSelection = selection;
}

// Bookmarks are held as work ids that run through all chapters, not as chapter and number. Unused
// slots are 0, which is no work's id.
void fillBookmarks(const std::vector<i16>& ids) {
    std::fill(std::begin(gBookmarks), std::end(gBookmarks), i16(0));
    std::copy(ids.begin(), ids.end(), gBookmarks);
    gBookmarkCount = i16(ids.size());
}

// ---- Lists ---------------------------------------------------------------------------------

TEST(ViewerListsTest, DigestHoldsItsRunsInOrderWithStylesInTurn) {
    std::set<std::pair<int, int>> seen;
    for (size_t k = 0; k < gDigestList.size(); k++) {
        const DigestEntry& e = gDigestList[k];
        // Styles go 1, 2, 3 and round again by position, so k = 3 has style 1 whatever its
        // chapter.
        EXPECT_EQ(e.style, i16(k % 3 + 1)) << k;
        EXPECT_NE(workIdOf({e.chapter, e.number}), 0) << k;
        // Strictly rising order also rules out a work listed twice.
        if (k > 0) {
            const DigestEntry& p = gDigestList[k - 1];
            EXPECT_TRUE(p.chapter < e.chapter || (p.chapter == e.chapter && p.number < e.number)) << k;
        }
        seen.insert({e.chapter, e.number});
    }
    // Chapter boundaries: entries 16/17, 48/49 and 83/84.
    struct Boundary {
        size_t entry;
        i16 chapter, number;
    };
    // Entries count from 1, hence the - 1 below. The chapters contribute 16, 32, 35 and 28
    // entries, 111 in all; the pairs at 16/17, 48/49 and 83/84 pin where one ends and the next
    // begins.
    for (Boundary b : {Boundary{1, 1, 1}, {16, 1, 30}, {17, 2, 1}, {48, 2, 53}, {49, 3, 1}, {83, 3, 70},
                       {84, 4, 1}, {111, 4, 49}}) {
        EXPECT_EQ(gDigestList[b.entry - 1].chapter, b.chapter) << b.entry;
        EXPECT_EQ(gDigestList[b.entry - 1].number, b.number) << b.entry;
    }
    EXPECT_FALSE(seen.count({1, 4}));
    EXPECT_TRUE(seen.count({3, 31}));
}

TEST(ViewerListsTest, WorkLookupIsBoundedAndKeepsExtraItemsToPeriods) {
    // No art book is started for this test, so the chapter counts have to be filled here before
    // the lookup.
    initChapterCounts();
    struct Case {
        i16 mode;
        WorkRef ref;
        WorkId id;
    };
    // Ids run on through the chapters of 30, 53, 70 and 49 works, so 4.49 is 202. The ten extra
    // items of chapter 12 follow as 203 to 212, but only for a period; a search gets 0 for the
    // same reference. Number 0 and numbers past a chapter's end (1.31, 2.54) give 0 as well.
    const Case cases[] = {
        {VIEWER_MODE_SEARCH, {1, 1}, 1},          {VIEWER_MODE_SEARCH, {4, 49}, 202},
        {VIEWER_MODE_SEARCH, {12, 1}, 0},         {VIEWER_MODE_PERIOD, {12, 1}, 203},
        {VIEWER_MODE_PERIOD, {12, 10}, 212},      {VIEWER_MODE_PERIOD, {12, 11}, 0},
        {VIEWER_MODE_BOOKMARKS, {0, 0}, 0},       {VIEWER_MODE_BOOKMARKS, {1, 31}, 0},
        {VIEWER_MODE_SEARCH, {5, 1}, 0},          {VIEWER_MODE_SEARCH, {-1, 3}, 0},
        {VIEWER_MODE_CHAPTER, {2, 0}, 0},         {VIEWER_MODE_CHAPTER, {2, 54}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewerWorkId(c.mode, c.ref), c.id) << c.mode << " " << c.ref.chapter << "." << c.ref.number;
    }
}

TEST(ViewerListsTest, BookmarkRefsFollowTheWorkingListUpToItsCount) {
    // Id 31 is the first after chapter 1's 30 works, thus 2.1, and 202 is the last work, 4.49. The
    // order of the list is kept and not sorted.
    fillBookmarks({31, 1, 202, 84});
    gBookmarkCount = 3;  // the fourth is not counted
    buildBookmarkRefs();
    EXPECT_EQ(gBookmarkRefs[0].chapter, 2);
    EXPECT_EQ(gBookmarkRefs[0].number, 1);
    EXPECT_EQ(gBookmarkRefs[1].chapter, 1);
    EXPECT_EQ(gBookmarkRefs[1].number, 1);
    EXPECT_EQ(gBookmarkRefs[2].chapter, 4);
    EXPECT_EQ(gBookmarkRefs[2].number, 49);
    // Id 84 is still in the working list, but beyond the count, so its reference stays empty.
    EXPECT_EQ(gBookmarkRefs[3].chapter, 0);
    EXPECT_EQ(gBookmarkRefs[BOOKMARK_SLOTS - 1].number, 0);
    // The count is shared state and a plain TEST has no teardown, so it is put back here.
    gBookmarkCount = 0;
}

// ---- Stepping ------------------------------------------------------------------------------

class ViewerStepTest : public ::testing::Test {
protected:
    // Steps are tested on the globals alone, without a started art book. The order matters: the
    // references are built from the bookmark list, so the list must be filled first.
    void SetUp() override {
        initChapterCounts();
        fillBookmarks({3, 40, 41, 42, 43, 44, 45});
        buildBookmarkRefs();
        fillSearchRows({{2, 3}, {1, 5}, {0, 0}, {3, 1}}, 1);
    }
    // Flags and counts are shared with the other tests, which would otherwise find a show with
    // bookmarks and search rows.
    void TearDown() override {
        gAppState.flags = 0;
        gBookmarkCount = 0;
        gSearchCount = 0;
    }
};

struct StepCase {
    i16 mode;
    // Index 0 is a title picture in the chapter, play-all and digest shows; works and list rows
    // count from 1. Modes with a list of their own keep one fixed chapter value, 1 or, for the
    // collection, 11.
    i16 chapter, index;
    bool stopAtEnd;
    i16 direction;
    bool steps;  // false: the show ends and the position stays
    // The position after the step. For a show that ends it repeats the start, because a refused
    // step must not move anything.
    i16 toChapter, toIndex;
};

// Names for the stopAtEnd column, so that a row reads as a sentence.
const bool LOOP = false, STOP = true;
const i16 NEXT = 1, PREVIOUS = -1;

// Wrapping differs by mode. A looping chapter show goes from 1.30 to 1.1 and skips its title,
// while play-all and the digest pass through index 0. Backwards, titles are skipped: play-all goes
// from 2.1 to 1.30, not to 2.0. Stopping applies at the ends of the whole list, so a stopping
// play-all still goes from 1.30 to 2.0 and ends only at 4.49.
const StepCase kStepCases[] = {
    // Chapter show of chapter 1 (30 works).
    {VIEWER_MODE_CHAPTER, 1, 0, STOP, NEXT, true, 1, 1},
    {VIEWER_MODE_CHAPTER, 1, 5, LOOP, NEXT, true, 1, 6},
    {VIEWER_MODE_CHAPTER, 1, 30, LOOP, NEXT, true, 1, 1},
    {VIEWER_MODE_CHAPTER, 1, 30, STOP, NEXT, false, 1, 30},
    {VIEWER_MODE_CHAPTER, 1, 1, LOOP, PREVIOUS, true, 1, 30},
    {VIEWER_MODE_CHAPTER, 1, 1, STOP, PREVIOUS, false, 1, 1},
    // Play-all: a chapter's title after its predecessor, the last work before a title.
    {VIEWER_MODE_ALL, 1, 30, STOP, NEXT, true, 2, 0},
    {VIEWER_MODE_ALL, 2, 0, LOOP, NEXT, true, 2, 1},
    {VIEWER_MODE_ALL, 4, 49, LOOP, NEXT, true, 1, 0},
    {VIEWER_MODE_ALL, 4, 49, STOP, NEXT, false, 4, 49},
    {VIEWER_MODE_ALL, 2, 1, LOOP, PREVIOUS, true, 1, 30},
    {VIEWER_MODE_ALL, 3, 0, STOP, PREVIOUS, true, 2, 53},
    {VIEWER_MODE_ALL, 1, 1, LOOP, PREVIOUS, true, 4, 49},
    {VIEWER_MODE_ALL, 1, 0, STOP, PREVIOUS, false, 1, 0},
    // Random: no list, the next display draws.
    {VIEWER_MODE_RANDOM, 3, 7, STOP, NEXT, true, 3, 7},
    {VIEWER_MODE_RANDOM, 3, 7, LOOP, PREVIOUS, true, 3, 7},
    // Digest: its title after entry 111.
    {VIEWER_MODE_DIGEST, 1, 111, LOOP, NEXT, true, 1, 0},
    {VIEWER_MODE_DIGEST, 1, 111, STOP, NEXT, false, 1, 111},
    {VIEWER_MODE_DIGEST, 1, 0, STOP, NEXT, true, 1, 1},
    {VIEWER_MODE_DIGEST, 1, 1, LOOP, PREVIOUS, true, 1, 111},
    {VIEWER_MODE_DIGEST, 1, 1, STOP, PREVIOUS, false, 1, 1},
    // Bookmarks (7).
    {VIEWER_MODE_BOOKMARKS, 1, 7, LOOP, NEXT, true, 1, 1},
    {VIEWER_MODE_BOOKMARKS, 1, 1, LOOP, PREVIOUS, true, 1, 7},
    {VIEWER_MODE_BOOKMARKS, 1, 7, STOP, NEXT, false, 1, 7},
    {VIEWER_MODE_BOOKMARKS, 1, 1, STOP, PREVIOUS, false, 1, 1},
    // Poems (35).
    {VIEWER_MODE_POEMS, 1, 35, LOOP, NEXT, true, 1, 1},
    {VIEWER_MODE_POEMS, 1, 1, STOP, PREVIOUS, false, 1, 1},
    {VIEWER_MODE_POEMS, 1, 1, LOOP, PREVIOUS, true, 1, 35},
    {VIEWER_MODE_POEMS, 1, 35, STOP, NEXT, false, 1, 35},
    // Search (4 rows, row 3 names no work and is passed over).
    {VIEWER_MODE_SEARCH, 1, 2, STOP, NEXT, true, 1, 4},
    {VIEWER_MODE_SEARCH, 1, 4, LOOP, PREVIOUS, true, 1, 2},
    {VIEWER_MODE_SEARCH, 1, 4, LOOP, NEXT, true, 1, 1},
    {VIEWER_MODE_SEARCH, 1, 4, STOP, NEXT, false, 1, 4},
    // Collection (10).
    {VIEWER_MODE_COLLECTION, 11, 10, LOOP, NEXT, true, 11, 1},
    {VIEWER_MODE_COLLECTION, 11, 1, LOOP, PREVIOUS, true, 11, 10},
    {VIEWER_MODE_COLLECTION, 11, 10, STOP, NEXT, false, 11, 10},
    {VIEWER_MODE_COLLECTION, 11, 1, STOP, PREVIOUS, false, 11, 1},
    // Period 3 (4 works).
    {VIEWER_MODE_PERIOD, 3, 4, LOOP, NEXT, true, 3, 1},
    {VIEWER_MODE_PERIOD, 3, 1, LOOP, PREVIOUS, true, 3, 4},
    {VIEWER_MODE_PERIOD, 3, 1, STOP, PREVIOUS, false, 3, 1},
    {VIEWER_MODE_PERIOD, 3, 4, STOP, NEXT, false, 3, 4},
    {VIEWER_MODE_SEARCH, 1, 1, STOP, PREVIOUS, false, 1, 1},
};

TEST_F(ViewerStepTest, EveryModeWrapsOrEndsAtBothEnds) {
    for (const StepCase& c : kStepCases) {
        gAppState.mode = c.mode;
        gAppState.chapter = c.chapter;
        gAppState.index = c.index;
        // Set anew for each row, since the step reads its mode, position and stopping rule from
        // gAppState and writes the position back there.
        gAppState.flags = VIEWER_AUTO_ADVANCE | (c.stopAtEnd ? VIEWER_STOP_AT_END : 0);
        std::string name = "mode " + std::to_string(c.mode) + " at " + std::to_string(c.chapter) + "." +
                           std::to_string(c.index) + (c.direction > 0 ? " next" : " previous") +
                           (c.stopAtEnd ? " stopping" : " looping");
        EXPECT_EQ(stepViewerPosition(c.direction), c.steps) << name;
        EXPECT_EQ(gAppState.chapter, c.toChapter) << name;
        EXPECT_EQ(gAppState.index, c.toIndex) << name;
    }
}

TEST_F(ViewerStepTest, AListNamingNoWorkEndsEvenALoopingShow) {
    // None of the three can be shown: chapters 0 and 9 hold no works, and 12.1 is an extra item,
    // which a search does not accept.
    fillSearchRows({{0, 0}, {9, 9}, {12, 1}}, 1);
    gAppState.mode = VIEWER_MODE_SEARCH;
    gAppState.chapter = 1;
    gAppState.index = 1;
    // Without the stop flag the step would wrap and look on for a usable row. It must give up
    // after finding none and report the end, with the index unchanged.
    gAppState.flags = VIEWER_AUTO_ADVANCE;
    EXPECT_FALSE(stepViewerPosition(NEXT));
    EXPECT_FALSE(stepViewerPosition(PREVIOUS));
    EXPECT_EQ(gAppState.index, 1);
}

// ---- Entry from every source ---------------------------------------------------------------

struct EntryCase {
    const char* name;
    u32 from;
    u32 code;
    i32 p1;
    // Fills the lists or the selection that the source screen would have left; it runs before the
    // source scene is entered.
    void (*prepare)();
    i16 mode;
    // Flags and panels are compared as whole values, so an extra bit fails a case just like a
    // missing one.
    u16 flags;
    u16 panels;
    i16 chapter;  // -1: not checked (random)
    i16 index;
    i16 firstTransitionPending;
    // 0 is a real expectation here, a show that opens on a title picture; only -1 skips the
    // comparison.
    WorkId workId;  // -1: any work
    i16 recordFile;
    i16 track;  // the track queued; 0 the music is left alone
};

void noLists() {}
// The show starts at the first bookmark, so id 40 is the work expected on entry.
void sevenBookmarks() { fillBookmarks({40, 5, 100, 101, 102, 103, 104}); }
void searchFromRowTwo() { fillSearchRows({{2, 3}, {1, 5}, {0, 0}, {3, 1}}, 2); }
// Row 3 names no work, so the entry moves on to row 4, which is 3.1 with id 30 + 53 + 1 = 84.
void searchFromEmptyRow() { fillSearchRows({{2, 3}, {1, 5}, {0, 0}, {3, 1}}, 3); }
// This period's first slide is id 206, which is extra item 12.4 counted from 203.
void periodFive() {
    gPeriod = 5;
    gPeriodSlide = 1;
}
// The third poem's picture is id 56, work 2.26, so the index counts poems and not works.
void poemThree() { gPoem = 3; }

// The four shows from the menu queue a track and leave the first transition pending; the others
// start on a chosen item, with no transition pending and the music untouched. Random fixes neither
// chapter nor index, as its first work is drawn.
const EntryCase kEntryCases[] = {
    {"chapter 2", SCENE_TOP_MENU, EV_MENU_CHAPTER, 3, noLists, VIEWER_MODE_CHAPTER, 0x09, 0x6, 2, 0, 1, 0, 1, 6},
    {"play all", SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6, noLists, VIEWER_MODE_ALL, 0x01, 0x0, 1, 0, 1, 0, 1, 3},
    {"random", SCENE_TOP_MENU, EV_MENU_RANDOM, 7, noLists, VIEWER_MODE_RANDOM, 0x01, 0x0, -1, -1, 1, -1, 1, 3},
    {"digest", SCENE_TOP_MENU, EV_MENU_DIGEST, 8, noLists, VIEWER_MODE_DIGEST, 0x09, 0x0, 1, 0, 1, 0, 1, 7},
    {"collection", SCENE_COLLECTION, EV_COLLECTION_ITEM, 23, noLists, VIEWER_MODE_COLLECTION, 0x19, 0x2, 11, 3, 0, 3, 3, 0},
    {"art book", SCENE_ART_BOOK, EV_ART_BOOK_SLIDE_SHOW, 0, sevenBookmarks, VIEWER_MODE_BOOKMARKS, 0x09, 0x2, 1, 1, 0, 40, 1, 0},
    {"search", SCENE_WORK_SEARCH, EV_SEARCH_SLIDE_SHOW, 0, searchFromRowTwo, VIEWER_MODE_SEARCH, 0x09, 0x6, 1, 2, 0, 5, 1, 0},
    {"search on a row without a work", SCENE_WORK_SEARCH, EV_SEARCH_SLIDE_SHOW, 0, searchFromEmptyRow, VIEWER_MODE_SEARCH,
     0x09, 0x6, 1, 4, 0, 84, 1, 0},
    {"chronology", SCENE_CHRONOLOGY, EV_CHRONOLOGY_PICTURE, 0, periodFive, VIEWER_MODE_PERIOD, 0x09, 0x2, 5, 1, 0, 206, 1, 0},
    {"poems", SCENE_POEMS, EV_POEMS_PICTURE, 0, poemThree, VIEWER_MODE_POEMS, 0x19, 0x6, 1, 3, 0, 56, 1, 0},
};

class ViewerEntryTest : public ViewerTest {
protected:
    // Clears the counts before the base teardown, so lists filled by a case don't reach later
    // tests.
    void TearDown() override {
        gBookmarkCount = 0;
        gSearchCount = 0;
        ViewerTest::TearDown();
    }
};

TEST_F(ViewerEntryTest, EverySourceSetsItsModeListAndStart) {
    for (const EntryCase& c : kEntryCases) {
        // Each case starts from the menu, so that none of them is entered out of the viewer the
        // previous one left open.
        QVchangeScene(SCENE_TOP_MENU);
        gAppState.pendingTrack = 0;
        // Track 1 serves as a marker: no row queues it, so finding it afterwards shows that the
        // entry left the music alone.
        gAppState.currentTrack = 1;
        c.prepare();
        enterFrom(c.from, c.code, c.p1);
        const AppState& s = gAppState;
        EXPECT_EQ(gCurrentScene, SCENE_VIEWER) << c.name;
        EXPECT_EQ(gOriginScene, i16(c.from)) << c.name;
        EXPECT_EQ(s.mode, c.mode) << c.name;
        EXPECT_EQ(s.flags, c.flags) << c.name;
        EXPECT_EQ(s.panels, c.panels) << c.name;
        if (c.chapter >= 0) {
            EXPECT_EQ(s.chapter, c.chapter) << c.name;
        }
        if (c.index >= 0) {
            EXPECT_EQ(s.index, c.index) << c.name;
        }
        EXPECT_EQ(s.firstTransitionPending, c.firstTransitionPending) << c.name;
        if (c.workId >= 0) {
            EXPECT_EQ(gWorkId, c.workId) << c.name;
        } else {
            // The drawn work is unknown, but a random show has no title, so there must be one.
            EXPECT_NE(gWorkId, 0) << c.name;
        }
        EXPECT_EQ(s.cursorShown, 0) << c.name;
        EXPECT_FALSE(pf::headless::cursorVisible()) << c.name;
        EXPECT_EQ(slideTimerRuns(), (c.flags & VIEWER_PAUSED) == 0) << c.name;
        EXPECT_NE(gRecordFile, 0) << c.name;
        // The number of records tells which file is open: the collection's has 10, the works file
        // 212, being 202 works and 10 extra items.
        EXPECT_EQ(mokSelect(gRecordFile, nullptr, nullptr, nullptr, nullptr, 0, 0), c.recordFile == 3 ? 10 : 212) << c.name;
        EXPECT_EQ(c.track == 0 ? 1 : c.track, s.currentTrack) << c.name;
        EXPECT_EQ(objectState(VIEWER_PICTURE, QV_STATE_VISIBLE), 1) << c.name;
        EXPECT_EQ(objectState(OVERVIEW_BACKGROUND, QV_STATE_VISIBLE), 0) << c.name;
    }
}

TEST_F(ViewerEntryTest, AnEmptyListGoesStraightBackToItsScreen) {
    struct Case {
        const char* name;
        u32 from;
        u32 code;
        i32 p1;
        void (*prepare)();
    };
    // Three ways to have nothing to show: an empty list, rows of which none names a work, and a
    // button that belongs to no chapter. In each the viewer must leave at once, with the timer off
    // and the pointer back.
    const Case cases[] = {
        {"no bookmarks", SCENE_ART_BOOK, EV_ART_BOOK_SLIDE_SHOW, 0, [] { fillBookmarks({}); }},
        {"no search rows", SCENE_WORK_SEARCH, EV_SEARCH_SLIDE_SHOW, 0, [] { fillSearchRows({}, 1); }},
        {"only rows without works", SCENE_WORK_SEARCH, EV_SEARCH_SLIDE_SHOW, 0, [] { fillSearchRows({{0, 0}, {7, 1}}, 1); }},
        {"a chapter button outside the four", SCENE_TOP_MENU, EV_MENU_CHAPTER, 0, noLists},
    };
    for (const Case& c : cases) {
        c.prepare();
        QVenableTrace(true);
        QVclearTrace();
        enterFrom(c.from, c.code, c.p1);
        EXPECT_EQ(gCurrentScene, c.from) << c.name;
        EXPECT_FALSE(slideTimerRuns()) << c.name;
        EXPECT_TRUE(pf::headless::cursorVisible()) << c.name;
        QVenableTrace(false);
    }
}

// ---- Showing and stepping through the handlers ---------------------------------------------

class ViewerShowTest : public ViewerTest {};

TEST_F(ViewerShowTest, AChapterShowStartsOnItsTitleAndWipesInItsFirstWork) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // Number 0 of a chapter is its title picture, stored beside the works as 000.JPG.
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), artworkPath(1, 0));
    for (i16 n : {2, 3, 4}) EXPECT_FALSE(windowShown(n)) << n;
    EXPECT_EQ(objectState(VIEWER_CAPTION_LINE_1, QV_STATE_VISIBLE), 0);

    QVEvent tick = eventIn(SCENE_VIEWER, QV_EVENT_TIMER + 1);
    recordPlayedEffects();
    // The handler is called directly instead of through dispatch, so the state can be checked
    // between the step and the redraw.
    showNextWork(&tick);
    EXPECT_EQ(gAppState.firstTransitionPending, 0);
    EXPECT_EQ(gWorkId, 1);
    EXPECT_TRUE(slideTimerRuns());
    // Effects are played while the scene is drawn, so the list is read after a redraw and not
    // after the step.
    QVredrawScene();
    QVrunUntilIdle();
    // Work 1 comes in by the column wipe.
    EXPECT_EQ(gPlayedEffects, (std::vector<PlayedEffect>{{1, 1, 1}}));
    EXPECT_TRUE(windowShown(WINDOW_CAPTION_STRIP));
    EXPECT_TRUE(windowShown(WINDOW_DATA_CARD));
    EXPECT_FALSE(windowShown(WINDOW_TOOL_PALETTE));

    // The wipe belongs to the first work alone: the pending mark is used up, and the second work
    // appears without an effect.
    gPlayedEffects.clear();
    showNextWork(&tick);
    QVredrawScene();
    EXPECT_TRUE(gPlayedEffects.empty());
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), artworkPath(1, 2));
}

TEST_F(ViewerShowTest, DigestStylesAndPlayAllWipesAlternate) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_DIGEST, 8);
    QVEvent next = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT, PALETTE_NEXT);
    // The digest: column wipe, row wipe, block dissolve, and round again; play-all: column and
    // row wipes in turn.
    recordPlayedEffects();
    // The first step leaves the title for entry 1, so four steps cover styles 1, 2, 3 and 1 again.
    for (PlayedEffect e : {PlayedEffect{1, 1, 1}, {1, 2, 1}, {4, 2, 0}, {1, 1, 1}}) {
        gPlayedEffects.clear();
        showNextWork(&next);
        QVredrawScene();
        EXPECT_EQ(gPlayedEffects, std::vector<PlayedEffect>{e}) << gAppState.index;
    }

    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    // Clearing inside the loop also drops whatever the entry into play-all recorded.
    for (i16 variant : {1, 2, 1}) {
        gPlayedEffects.clear();
        showNextWork(&next);
        QVredrawScene();
        EXPECT_EQ(gPlayedEffects, (std::vector<PlayedEffect>{{1, variant, 1}})) << gAppState.index;
    }
}

TEST_F(ViewerShowTest, PlayAllTitlesMoveOnWhilePausedAndWorksDoNot) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    gAppState.flags |= VIEWER_PAUSED;
    gAppState.chapter = 1;
    // Two steps from here cover both cases: 1.30 is a work and keeps the paused timer off, while
    // the next step reaches 2.0, a title, which starts the timer in spite of the pause.
    gAppState.index = 29;
    QVEvent next = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT, PALETTE_NEXT);
    showNextWork(&next);
    EXPECT_FALSE(slideTimerRuns());
    showNextWork(&next);
    EXPECT_EQ(gAppState.chapter, 2);
    EXPECT_EQ(gAppState.index, 0);
    EXPECT_TRUE(slideTimerRuns());
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), artworkPath(2, 0));
}

TEST_F(ViewerShowTest, RandomNeverRepeatsTheWorkAndKeepsItForThePalette) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    QVEvent next = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT, PALETTE_NEXT);
    WorkId last = gWorkId;
    // With 202 equally likely works and no check for repeats, 300 steps would bring the same work
    // twice in a row about 77 times in 100.
    for (int k = 0; k < 300; k++) {
        showNextWork(&next);
        ASSERT_NE(gWorkId, 0);
        ASSERT_NE(gWorkId, last) << k;
        last = gWorkId;
    }
    QVEvent help = eventIn(SCENE_VIEWER, EV_VIEWER_HELP, PALETTE_HELP);
    // Showing the current work again, as the help button does, must not draw a new one.
    showCurrentWork(&help);
    EXPECT_EQ(gWorkId, last);
    EXPECT_EQ(objectState(PALETTE_OVERVIEW, QV_STATE_ENABLED), 0);
}

// While one entry is shown, the picture of the entry a step on lands on is decoded ahead.
TEST_F(ViewerShowTest, TheNextEntrysPictureIsDecodedAheadWhileOneIsShown) {
    struct Case {
        const char* name;
        u32 code;
        i32 p1;
        i16 chapter, index;  // the entry shown; index -1 is the list's last
        bool stops;
        WorkRef ahead;  // {0, 0}: nothing
    };
    // Button 5 is chapter 4 with 49 works, so its last entry leads to 4.1 when looping and to
    // nothing when stopping. The digest follows its own list and not the chapter: after entry 3
    // comes 1.6.
    const Case cases[] = {
        {"chapter title", EV_MENU_CHAPTER, 2, 1, 0, false, {1, 1}},
        {"chapter work", EV_MENU_CHAPTER, 2, 1, 5, false, {1, 6}},
        {"chapter wraps to its first work", EV_MENU_CHAPTER, 5, 4, -1, false, {4, 1}},
        {"stopping chapter at its end", EV_MENU_CHAPTER, 5, 4, -1, true, {0, 0}},
        {"play-all into the next chapter", EV_MENU_PLAY_ALL, 6, 1, -1, false, {2, 0}},
        {"digest title", EV_MENU_DIGEST, 8, 1, 0, false, {1, 1}},
        {"digest run", EV_MENU_DIGEST, 8, 1, 3, false, {1, 6}},
    };
    QVEvent next = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT, PALETTE_NEXT);
    for (const Case& c : cases) {
        enterFrom(SCENE_TOP_MENU, c.code, c.p1);
        // Drops what the entry itself may have decoded, so a hit below belongs to the position set
        // here.
        QVdropPrefetchedJPEG();
        gAppState.flags = c.stops ? (gAppState.flags | VIEWER_STOP_AT_END) : (gAppState.flags & ~VIEWER_STOP_AT_END);
        gAppState.chapter = c.chapter;
        // The length is asked after the entry, which has set the mode it depends on.
        gAppState.index = c.index >= 0 ? c.index : viewerListLength(gAppState.mode, c.chapter);
        showCurrentWork(&next);
        // Showing the entry must not decode anything ahead by itself; that waits for the redraw
        // and the idle run below.
        EXPECT_FALSE(QVisJPEGPrefetched(artworkPath(c.ahead.chapter, c.ahead.number).c_str())) << c.name;
        QVredrawScene();
        QVrunUntilIdle();  // started once the work on show is drawn
        if (c.ahead.chapter == 0) {
            // With nothing ahead there is no path to test, so the chapters' title pictures are
            // checked instead.
            for (i16 chapter = 1; chapter <= CHAPTER_COUNT; chapter++)
                EXPECT_FALSE(QVisJPEGPrefetched(artworkPath(chapter, 0).c_str())) << c.name;
        } else {
            EXPECT_TRUE(QVisJPEGPrefetched(artworkPath(c.ahead.chapter, c.ahead.number).c_str())) << c.name;
        }
    }
}

// What was on the screen when the idle hook had asked for the picture ahead (nothing is
// drawn in the hook after the ask).
QVHookProc gViewerIdleHook = nullptr;
// The hook receives nothing from the test, so the path to watch for and the findings pass through
// globals.
std::string gAheadPath;
bool gAheadSeen = false;
pf::Region gPresentedBeforeAhead;

// Stands in for the viewer's idle hook: it runs the real one first, then looks whether the picture
// has been asked for. Only the first sighting takes the copy, since later presents would add to
// the region and hide a late one. The real hook's result is passed on unchanged.
u8 watchedIdleHook(void* arg) {
    u8 result = gViewerIdleHook(arg);
    if (!gAheadSeen && QVisJPEGPrefetched(gAheadPath.c_str())) {
        gAheadSeen = true;
        gPresentedBeforeAhead = *pf::headless::presentedDamage();
    }
    return result;
}

// Whether every pixel of the desktop that b holds is also in a.
bool holdsAllOf(const pf::Region& a, const pf::Region& b) {
    // Checks point by point over the 1024 x 768 desktop that the fixture starts by default; a
    // larger desktop would need larger limits.
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++)
            if (pf::ptInRegion(&b, x, y) && !pf::ptInRegion(&a, x, y)) return false;
    return true;
}

// A step is done when its presents are: the picture and the panels it repainted are on the
// screen before the decode ahead may take the processor.
TEST_F(ViewerShowTest, AStepIsOnTheScreenBeforeThePictureAheadIsDecoded) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);  // caption strip and data card wanted
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);  // from the title picture to work 1
    dispatch(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);  // the tool palette up
    ASSERT_EQ(gAppState.index, 1);
    ASSERT_TRUE(windowShown(WINDOW_TOOL_PALETTE) && windowShown(WINDOW_CAPTION_STRIP) && windowShown(WINDOW_DATA_CARD));
    // Hook numbers start at 1 and the table at 0. The viewer's hook must be saved before it is
    // replaced, as the watching hook calls it.
    gViewerIdleHook = gHooks[QV_HOOK_IDLE - 1];
    QVsetHook(QV_HOOK_IDLE, watchedIdleHook);
    // The step below goes from work 1 to work 2, so the picture ahead is number 3.
    gAheadPath = artworkPath(1, 3);
    gAheadSeen = false;
    // Emptied right before the step, so the region holds what this step presented and nothing from
    // the setup.
    pf::headless::clearPresented();
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    // Put back before the assertions, because a failing ASSERT leaves the test at once and the
    // watching hook would stay installed.
    QVsetHook(QV_HOOK_IDLE, gViewerIdleHook);
    ASSERT_EQ(gAppState.index, 2);
    ASSERT_TRUE(gAheadSeen);
    // Nothing the step drew was still to go out: a last present adds nothing.
    pf::present();
    // The last present would add anything the step had drawn but not yet shown; such pixels would
    // be missing from the earlier copy.
    EXPECT_TRUE(holdsAllOf(gPresentedBeforeAhead, *pf::headless::presentedDamage()));
    // A point 10 pixels inside each panel's corner shows that the panels, and not just the
    // picture, were out in time.
    for (i16 panel : {WINDOW_CAPTION_STRIP, WINDOW_DATA_CARD}) {
        pf::Rect r = pf::windowRect(QVgetWindowHandle(panel));
        EXPECT_TRUE(pf::ptInRegion(&gPresentedBeforeAhead, r.left + 10, r.top + 10)) << panel;
    }
}

// The works' pictures decoded ahead.
std::vector<std::string> picturesAhead() {
    std::vector<std::string> found;
    for (i16 chapter = 1; chapter <= CHAPTER_COUNT; chapter++) {
        // Starts at 0 to include the title pictures.
        for (i16 number = 0; number <= viewerListLength(VIEWER_MODE_CHAPTER, chapter); number++) {
            std::string path = artworkPath(chapter, number);
            if (QVisJPEGPrefetched(path.c_str())) found.push_back(path);
        }
    }
    return found;
}

// Either step of a random show draws the next pick; the one decoded ahead is the one it draws.
TEST_F(ViewerShowTest, ARandomShowDecodesItsNextPickAhead) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    QVEvent next = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT, PALETTE_NEXT);
    QVEvent previous = eventIn(SCENE_VIEWER, EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);
    for (int k = 0; k < 12; k++) {
        QVredrawScene();
        QVrunUntilIdle();
        std::vector<std::string> ahead = picturesAhead();
        // Exactly one picture may be ready. ASSERT also protects ahead[0] below from an empty
        // list.
        ASSERT_EQ(ahead.size(), 1u) << k;
        // Rounds 2, 5, 8 and 11 step back and the others forward; both must show the picture
        // already decoded.
        k % 3 == 2 ? showPreviousWork(&previous) : showNextWork(&next);
        EXPECT_EQ(objectPicture(VIEWER_PICTURE), ahead[0]) << k;
    }
}

TEST_F(ViewerShowTest, PauseStartsTheShowAtOnceWithTheNextItem) {
    // A show from the poems opens paused on the chosen poem. Ending the pause steps from 10 to 11
    // at once instead of waiting for the timer; pausing again stops the timer and stays on 11.
    gPoem = 10;
    enterFrom(SCENE_POEMS, EV_POEMS_PICTURE);
    EXPECT_EQ(objectState(PALETTE_PAUSE, QV_STATE_LIT), 1);
    EXPECT_FALSE(slideTimerRuns());
    QVEvent pause = eventIn(SCENE_VIEWER, EV_VIEWER_PAUSE, PALETTE_PAUSE);
    togglePause(&pause);
    EXPECT_EQ(gAppState.index, 11);
    EXPECT_TRUE(slideTimerRuns());
    EXPECT_EQ(objectState(PALETTE_PAUSE, QV_STATE_LIT), 0);
    togglePause(&pause);
    EXPECT_EQ(gAppState.index, 11);
    EXPECT_FALSE(slideTimerRuns());
}

TEST_F(ViewerShowTest, ASingleBookmarkOrPeriodWorkCannotStep) {
    fillBookmarks({77});
    enterFrom(SCENE_ART_BOOK, EV_ART_BOOK_SLIDE_SHOW);
    // One entry leaves nothing to step to or to list, though the pause button stays usable.
    for (i16 object : {PALETTE_OVERVIEW, PALETTE_PREVIOUS, PALETTE_NEXT}) EXPECT_EQ(objectState(object, QV_STATE_ENABLED), 0);
    EXPECT_EQ(objectState(PALETTE_PAUSE, QV_STATE_ENABLED), 1);
    gPeriod = 16;
    gPeriodSlide = 1;
    enterFrom(SCENE_CHRONOLOGY, EV_CHRONOLOGY_PICTURE);
    EXPECT_EQ(gWorkId, 203);
    EXPECT_EQ(objectState(PALETTE_NEXT, QV_STATE_ENABLED), 0);
    // Cleared by hand, as ViewerShowTest has no teardown for the lists.
    gBookmarkCount = 0;
}

TEST_F(ViewerShowTest, AStoppingShowReturnsToItsSourceWithThePointerShown) {
    struct Case {
        u32 from;
        u32 code;
        i32 p1;
    };
    for (Case c : {Case{SCENE_TOP_MENU, EV_MENU_CHAPTER, 2}, {SCENE_COLLECTION, EV_COLLECTION_ITEM, 30}}) {
        enterFrom(c.from, c.code, c.p1);
        // Both shows open as stopping ones, so a step from the last entry ends them. The length
        // depends on the mode and chapter that the entry has just set.
        gAppState.index = viewerListLength(gAppState.mode, gAppState.chapter);
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        EXPECT_EQ(gCurrentScene, c.from);
        EXPECT_EQ(gAppState.cursorShown, 1);
        EXPECT_TRUE(pf::headless::cursorVisible());
    }
    // Leaving the viewer keeps the last show's mode and position: the collection, still at item
    // 10, since the refused step did not move it.
    EXPECT_EQ(gAppState.mode, VIEWER_MODE_COLLECTION);
    EXPECT_EQ(gAppState.index, 10);
}

TEST_F(ViewerShowTest, ReturnGoesToTheOriginAndAnUnknownOriginToTheMenu) {
    struct Case {
        i16 origin;
        u32 scene;
    };
    // The six source screens lead back to themselves. The viewer itself and 0 are no source to
    // return to, so both go to the menu.
    const Case cases[] = {
        {SCENE_TOP_MENU, SCENE_TOP_MENU}, {SCENE_ART_BOOK, SCENE_ART_BOOK},   {SCENE_POEMS, SCENE_POEMS},
        {SCENE_WORK_SEARCH, SCENE_WORK_SEARCH}, {SCENE_COLLECTION, SCENE_COLLECTION},
        {SCENE_CHRONOLOGY, SCENE_CHRONOLOGY}, {SCENE_VIEWER, SCENE_TOP_MENU}, {0, SCENE_TOP_MENU},
    };
    for (const Case& c : cases) {
        QVchangeScene(SCENE_VIEWER);
        // Set by hand after the scene change, so the return is tested for origins that no real
        // entry would leave.
        gOriginScene = c.origin;
        dispatch(EV_VIEWER_RETURN, PALETTE_RETURN);
        EXPECT_EQ(gCurrentScene, c.scene) << c.origin;
    }
}

TEST_F(ViewerShowTest, AShowFromTheMenuRestartsItsTrackThoughItPlays) {
    u8 path[CONTENT_PATH_SIZE];
    buildContentPath(PATH_MUSIC, 3, 0, path);
    ASSERT_TRUE(QVplaySoundChannel(1, path));
    // The channel was started directly, so the art book has to be told which track plays. It is
    // the same one that play-all queues.
    gAppState.currentTrack = 3;
    pf::headless::advance(5000);
    QVrunUntilIdle();
    u32 position = 0, length = 0;
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    // The track must be well under way, or the small position expected after the entry would prove
    // nothing.
    ASSERT_GE(position, 4u);
    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    ASSERT_TRUE(QVgetSoundChannelTimes(1, &position, &length));
    EXPECT_LE(position, 1u);
    EXPECT_EQ(gAppState.currentTrack, 3);
    EXPECT_EQ(gAppState.loopAllTracks, 1);

    // A show opened from another screen leaves the music alone.
    pf::headless::advance(5000);
    QVrunUntilIdle();
    QVgetSoundChannelTimes(1, &position, &length);
    u32 before = position;
    enterFrom(SCENE_COLLECTION, EV_COLLECTION_ITEM, 21);
    QVgetSoundChannelTimes(1, &position, &length);
    // A restart would bring the position back near 0; not falling below the earlier value shows
    // that the track went on.
    EXPECT_GE(position, before);
    EXPECT_EQ(gAppState.currentTrack, 3);
}

// ---- The pointer ---------------------------------------------------------------------------

TEST_F(ViewerShowTest, ThePointerIsShownExactlyWhileThePaletteIs) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_DIGEST, 8);
    struct Step {
        const char* name;
        u32 code;
        i32 p1;
        bool palette;
        bool pointer;
    };
    // The steps build on each other, each starting from the state the previous one left, so their
    // order can't be changed.
    const Step steps[] = {
        {"a click on the title shows work 1", EV_VIEWER_PICTURE, VIEWER_CLICK_AREA, false, false},
        {"a click on the work shows the palette", EV_VIEWER_PICTURE, VIEWER_CLICK_AREA, true, true},
        {"Tab hides it", QV_EVENT_KEY, 0x09, false, false},
        {"a click beside the canvas shows it", QV_EVENT_BACKGROUND_CLICK, 0, true, true},
        {"a looping digest's title after its last entry hides both", EV_VIEWER_NEXT, PALETTE_NEXT, false, false},
        {"work 1 brings both back", EV_VIEWER_NEXT, PALETTE_NEXT, true, true},
    };
    for (const Step& s : steps) {
        // Applies to the first of the two Next steps only, when work 1 is shown. The show is moved
        // to its last entry and set to loop, so that Next reaches the title; the second Next finds
        // index 0 and goes on to work 1.
        if (s.code == EV_VIEWER_NEXT && gAppState.index == 1) {
            gAppState.flags &= u16(~VIEWER_STOP_AT_END);
            gAppState.index = DIGEST_LENGTH;
        }
        dispatch(s.code, s.p1);
        EXPECT_EQ(windowShown(WINDOW_TOOL_PALETTE), s.palette) << s.name;
        EXPECT_EQ(pf::headless::cursorVisible(), s.pointer) << s.name;
        EXPECT_EQ(gAppState.cursorShown, s.pointer ? 1 : 0) << s.name;
    }
}

TEST_F(ViewerShowTest, AfterAPlayAllTitleThePointerComesBackWithThePalette) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    dispatch(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);  // title: on to work 1
    dispatch(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);  // the palette and the pointer
    ASSERT_TRUE(pf::headless::cursorVisible());
    // The last work of chapter 1, so the next step lands on 2.0. The title hides the palette and
    // the pointer without forgetting them: work 2.1 brings both back with no further click.
    gAppState.index = 30;
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);  // chapter 2's title
    EXPECT_FALSE(pf::headless::cursorVisible());
    EXPECT_FALSE(windowShown(WINDOW_TOOL_PALETTE));
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));
    EXPECT_TRUE(pf::headless::cursorVisible());
}

}  // namespace
