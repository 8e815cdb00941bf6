// The visual index on the sample content: its page table, the page arrows and the chapter box
// following each other both ways, the cells' captions, and the large view and help with page
// and chapter kept.
#include "artbook/screens/visual_index.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/content.h"
#include "platform/controls.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// Tests of the visual index in two parts: one checks the static page tables directly, the others
// run the started art book on the sample content, send events with dispatch and read back globals
// and screen objects. The hand-written table of pages is the reference for both parts, and
// expectPage compares the whole screen with it after an event. Pages, chapters and work numbers
// count from one, while array positions, cells and the box's items count from zero.
enum : i16 { PAGE_PICTURE = 1, PREVIOUS = 2, NEXT = 3, BOX = 10, LABEL = 20, FIRST_CELL = 21 };

// The nine pages of 28 cells: the chapters' 30, 53, 70 and 49 works, each chapter from a page
// of its own.
struct IndexPage {
    int chapter, firstNumber, cells;
};
const IndexPage kPages[9] = {{1, 1, 28}, {1, 29, 2},  {2, 1, 28}, {2, 29, 25}, {3, 1, 28},
                             {3, 29, 28}, {3, 57, 14}, {4, 1, 28}, {4, 29, 21}};

TEST(VisualIndexPages, EveryWorkHasOneCellAndEachChapterStartsOnItsOwnPage) {
    std::set<WorkId> seen;
    for (int page = 1; page <= INDEX_PAGE_COUNT; page++) {
        SCOPED_TRACE(page);
        const IndexPage& expected = kPages[page - 1];
        EXPECT_EQ(gIndexPageChapter[page - 1], expected.chapter);
        int cells = 0;
        for (int k = 0; k < INDEX_CELLS_PER_PAGE; k++) {
            WorkRef w = gIndexPages[page - 1][k];
            // A chapter of zero marks an unused cell, which must have a zero number as well; it is
            // left out of the count.
            if (w.chapter == 0) {
                EXPECT_EQ(w.number, 0);
                continue;
            }
            cells++;
            EXPECT_EQ(w.chapter, expected.chapter);
            // Numbers run on from the page's first work by cell position. On page 7 the last used
            // cell has k = 13, so its work is 57 + 13 = 70, the end of chapter 3.
            EXPECT_EQ(w.number, expected.firstNumber + k);
            // The insert fails for a work already seen on an earlier cell or page. Together with
            // the final size of 202 (30 + 53 + 70 + 49) this shows that no work is doubled or left
            // out.
            EXPECT_TRUE(seen.insert(workIdOf(w)).second);
        }
        EXPECT_EQ(cells, expected.cells);
    }
    EXPECT_EQ(seen.size(), size_t(202));
    const int firstPages[4] = {1, 3, 5, 8};
    for (int c = 1; c <= 4; c++) EXPECT_EQ(gIndexFirstPage[c - 1], firstPages[c - 1]) << "chapter " << c;
}

class VisualIndex : public StartedArtBookTest {
protected:
    // Naming a folder makes the base fixture start on it instead of on its own empty content
    // folder.
    VisualIndex() : StartedArtBookTest(1024, 768, "", sampleFolder()) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_VISUAL_INDEX, 15);
        // A fatal failure here keeps the test body from running, so each test can rely on starting
        // in the index scene.
        ASSERT_EQ(gCurrentScene, SCENE_VISUAL_INDEX);
    }
    // The item the chapter box shows; -1 without the control.
    static long boxItem() {
        // The object keeps its control's window handle in images[0], so the selection is asked of
        // the control itself. The -1 for a missing control matches no chapter, since expectPage
        // wants 0 to 3.
        const QVObject* box = QVgetObject(BOX);
        HWND control = box ? reinterpret_cast<HWND>(box->images[0]) : nullptr;
        return control ? long(pf::sendMessage(control, pf::CB_GETCURSEL, 0, 0)) : -1;
    }
    // Needs a page from 1 to 9, as it indexes the reference table. For page 4 it expects the
    // picture RES\INDEX\004.JPG and the label 4/9.
    static void expectPage(i16 page, i16 chapter) {
        char picture[32], label[8];
        std::snprintf(picture, sizeof picture, "RES\\INDEX\\%03d.JPG", page);
        std::snprintf(label, sizeof label, "%d/9", page);
        EXPECT_EQ(gIndexPage, page);
        EXPECT_EQ(gIndexChapter, chapter);
        EXPECT_EQ(boxItem(), chapter - 1);
        EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile(picture));
        EXPECT_EQ(objectText(LABEL), label);
        for (int k = 0; k < INDEX_CELLS_PER_PAGE; k++) {
            // Used cells come first on a page. On page 2 only objects 21 and 22 may be shown and
            // enabled; the rest must be both hidden and disabled.
            bool used = k < kPages[page - 1].cells;
            EXPECT_EQ(objectShown(i16(FIRST_CELL + k)), used) << "cell " << k;
            EXPECT_EQ(objectEnabled(i16(FIRST_CELL + k)), used) << "cell " << k;
        }
    }
};

TEST_F(VisualIndex, TheMenuEntryShowsPageOneOfChapterOne) {
    expectPage(1, 1);
    EXPECT_NE(gRecordFile, 0);
}

TEST_F(VisualIndex, PagingAndTheChapterBoxFollowEachOtherBothWays) {
    struct Step {
        i32 code;  // EV_INDEX_PAGE with an arrow, or EV_INDEX_CHAPTER with the box's item
        i32 arg;
        i16 page;
        i16 chapter;
    };
    // Each step starts where the one before it ended, so the order matters. The arrows wrap
    // between pages 1 and 9, and going back from page 5 gives page 4, the last of chapter 2 and
    // not its first.
    const Step steps[] = {
        {EV_INDEX_PAGE, NEXT, 2, 1},     {EV_INDEX_PAGE, NEXT, 3, 2},     {EV_INDEX_PAGE, PREVIOUS, 2, 1},
        {EV_INDEX_PAGE, PREVIOUS, 1, 1}, {EV_INDEX_PAGE, PREVIOUS, 9, 4}, {EV_INDEX_PAGE, NEXT, 1, 1},
        {EV_INDEX_CHAPTER, 2, 5, 3},     {EV_INDEX_PAGE, PREVIOUS, 4, 2}, {EV_INDEX_CHAPTER, 3, 8, 4},
        {EV_INDEX_PAGE, NEXT, 9, 4},     {EV_INDEX_CHAPTER, 0, 1, 1},     {EV_INDEX_CHAPTER, 1, 3, 2},
        {EV_INDEX_PAGE, NEXT, 4, 2},     {EV_INDEX_PAGE, NEXT, 5, 3},     {EV_INDEX_PAGE, NEXT, 6, 3},
        {EV_INDEX_PAGE, NEXT, 7, 3},     {EV_INDEX_PAGE, NEXT, 8, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "to page " << s.page);
        if (s.code == EV_INDEX_CHAPTER) {
            const QVObject* box = QVgetObject(BOX);
            // The dispatch carries the item only as an argument, so the control's selection is set
            // first to agree with it, as after a choice made in the box.
            pf::sendMessage(reinterpret_cast<HWND>(box->images[0]), pf::CB_SETCURSEL, uintptr_t(s.arg), 0);
            dispatch(EV_INDEX_CHAPTER, BOX, s.arg);
        } else {
            dispatch(EV_INDEX_PAGE, s.arg);
        }
        expectPage(s.page, s.chapter);
    }
}

TEST_F(VisualIndex, ABoxSelectionThatNamesNoChapterIsIgnored) {
    // Two steps lead to page 3 in chapter 2, so that a fall back to page 1 would show.
    dispatch(EV_INDEX_PAGE, NEXT);
    dispatch(EV_INDEX_PAGE, NEXT);
    // The box's items are 0 to 3, so -1 and 4 lie just outside either end.
    for (i32 item : {-1, 4, 7, 1000}) {
        SCOPED_TRACE(item);
        dispatch(EV_INDEX_CHAPTER, BOX, item);
        expectPage(3, 2);
    }
}

TEST_F(VisualIndex, CellsCarryTheFiveLineWorkCardOfTheirWork) {
    // Page 1, cell 7: work 1.7, whose genre is empty.
    std::string card = objectText(FIRST_CELL + 6);
    EXPECT_EQ(card.find(cp932("◆作品名：")), 0u);
    // An empty genre keeps its label and its line: the carriage return follows the label at once.
    EXPECT_NE(card.find(cp932("◆ジャンル：\r◆所蔵先：")), std::string::npos);
    EXPECT_NE(card.find(cp932("◆サイズ（cm）：")), std::string::npos);
    EXPECT_NE(card.find(cp932(" ◆制作年：")), std::string::npos);
    EXPECT_NE(card.find(cp932("\r◆形状　材質・発行所・版元：")), std::string::npos);
    // Four separators make five lines for six labels, because size and year share a line, parted
    // by a space. No separator follows the last line.
    EXPECT_EQ(std::count(card.begin(), card.end(), '\r'), 4);
    EXPECT_NE(card.back(), '\r');
    // The last work of chapter 1 fills every field to its end.
    dispatch(EV_INDEX_PAGE, NEXT);
    std::string full = objectText(FIRST_CELL + 1);
    // The labels with that space, the four carriage returns and 602 bytes of field text make up
    // the size, so a field cut short by even one byte fails here.
    EXPECT_EQ(full.size(), cp932("◆作品名：◆ジャンル：◆所蔵先：◆サイズ（cm）： ◆制作年：◆形状　材質・発行所・版元：").size() + 4 +
                               127 + 127 + 127 + 31 + 63 + 127);
}

TEST_F(VisualIndex, TheLargeViewAndTheHelpKeepPageAndChapter) {
    dispatch(EV_INDEX_CHAPTER, BOX, 1);  // page 3, chapter 2
    dispatch(EV_INDEX_PAGE, NEXT);       // page 4
    // The third cell of page 4 holds work 29 + 2 = 31 of chapter 2, which gives the picture path
    // expected below.
    dispatch(EV_INDEX_CELL, FIRST_CELL + 2);
    ASSERT_EQ(gCurrentScene, SCENE_INDEX_VIEW);
    // The record file is closed while the large view is up, and must be open again once the index
    // is back.
    EXPECT_EQ(gRecordFile, 0);
    EXPECT_TRUE(objectShown(3));
    EXPECT_TRUE(objectShown(4));
    EXPECT_FALSE(objectShown(1));
    EXPECT_EQ(objectPicture(4), contentFile("DAT\\02\\LLO\\031.JPG"));
    dispatch(EV_CLOSE_OVERLAY, 3);
    ASSERT_EQ(gCurrentScene, SCENE_VISUAL_INDEX);
    expectPage(4, 2);
    EXPECT_NE(gRecordFile, 0);

    // Help runs in the same scene as the large view but shows objects 1 and 2 instead of 3 and 4,
    // so the scene number alone doesn't tell them apart.
    dispatch(EV_INDEX_HELP, 5);
    ASSERT_EQ(gCurrentScene, SCENE_INDEX_VIEW);
    EXPECT_TRUE(objectShown(1));
    EXPECT_TRUE(objectShown(2));
    EXPECT_FALSE(objectShown(4));
    EXPECT_EQ(objectPicture(1), contentFile("RES\\HELP\\011.JPG"));
    dispatch(EV_CLOSE_OVERLAY, 2);
    expectPage(4, 2);
}

TEST_F(VisualIndex, ALaterEntryFromTheMenuStartsOnPageOneAgain) {
    // Leaves page 1 for page 5 first; otherwise a page wrongly kept across the menu would go
    // unnoticed.
    dispatch(EV_INDEX_CHAPTER, BOX, 2);
    dispatch(EV_INDEX_MENU, 6);
    ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
    dispatch(EV_MENU_VISUAL_INDEX, 15);
    expectPage(1, 1);
}

}  // namespace
