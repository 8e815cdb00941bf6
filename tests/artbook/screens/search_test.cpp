// The work search started for real: the list filled from a category file of any length, the
// rows cut at their width, the category buttons, the preview of the picked row, the large
// view and the help, and what a return from the viewer keeps.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/screens/search.h"
#include "artbook/types/scroll_bar.h"
#include "records/mok_writer.h"
#include "tests/artbook/screens/screen_driver.h"
#include "tests/records/mok_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Objects of scene 16.
enum : i16 {
    RESULT_LIST = 2, MAGNIFIER = 6, PREVIEW = 7, SLIDE_SHOW = 8, FIRST_CATEGORY = 11,
    HELP_PICTURE = 36, HELP_CATCHER = 37, LARGE_VIEW_CATCHER = 38, LARGE_VIEW_PICTURE = 39,
};
// Rows lie in the list's text at this fixed distance, without separators; a title that fills its
// row has no terminator.
enum { ROW_BYTES = 66 };

// Row r of category c: work (1 + r % 4, r) titled "c-r"; record 1 of every file a heading.
MokTable categoryTable(int category, int rows, const std::string& longTitle = "") {
    MokTable t = makeSearchTable(0);
    for (int r = 1; r <= rows; r++) {
        mokAddRecord(&t);
        // A table with a single row gets no heading, so that category 2 starts with a work and has
        // something to preview. Headings carry chapter 0 and number 0.
        bool heading = r == 1 && rows > 1;
        // Chapters run through 1 to 4 with the row: row 1 gives 2, row 30 gives 3, row 210 gives
        // 3.
        mokPutInt16(&t, r, 1, int16_t(heading ? 0 : 1 + r % 4));
        mokPutInt16(&t, r, 2, int16_t(heading ? 0 : r));
        std::string title = std::to_string(category) + "-" + std::to_string(r);
        // Only row 2 can take the long title, which leaves row 3 to show whether it ran over.
        mokPutText(&t, r, 3, r == 2 && !longTitle.empty() ? longTitle : title);
    }
    return t;
}

// Builds its own content instead of using the sample: thirteen category files whose lengths lie on
// and around the list's limits, with titles, chapters and numbers that can be worked out from the
// row. Tests enter from the top menu, choose categories by posted events and compare the list's
// state and the search globals with those values.
class SearchScreen : public StartedArtBookTest {
protected:
    SearchScreen() : StartedArtBookTest(1024, 768, "") {}

    // Category c has rowsOf(c) rows; category 14's file is missing.
    static int rowsOf(int category) {
        // Holds categories 1 to 13 only, so it must not be asked about 14. The 210 and 300 rows
        // meet and exceed the list's capacity of 210.
        static const int rows[13] = {0, 1, 24, 25, 210, 300, 5, 5, 5, 5, 5, 5, 5};
        return rows[category - 1];
    }
    void SetUp() override {
        std::string folder = content.at("MOK");
        std::filesystem::create_directories(folder);
        for (int c = 1; c <= 13; c++) {
            char name[32];
            // Category 1 is 021.MOK and category 13 is 033.MOK. The files are written before the
            // base's SetUp, so they are in place when the art book starts.
            std::snprintf(name, sizeof name, "/%03d.MOK", 20 + c);
            // Four characters more than the 66 bytes of a row.
            std::string longTitle = c == 7 ? std::string(70, 'L') : "";
            ASSERT_TRUE(mokWriteFile(folder + name, categoryTable(c, rowsOf(c), longTitle), MOK_LITTLE_ENDIAN));
        }
        StartedArtBookTest::SetUp();
    }

    static void enterFromMenu() {
        // A failed assertion here ends only this helper; the calling test goes on.
        ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
        dispatch(EV_MENU_WORK_SEARCH, 14);
        ASSERT_EQ(gCurrentScene, SCENE_WORK_SEARCH);
    }
    // The category buttons are numbered in a row from 11, so category 14 is object 24.
    static void choose(int category) { dispatch(EV_SEARCH_CATEGORY, FIRST_CATEGORY + category - 1); }
    static ScrollState* list() { return static_cast<ScrollState*>(QVgetObjectData(RESULT_LIST)); }
    static std::string rowText(int r) {
        // Rows count from 1, so row 3 starts at byte 132. The length is bounded by the row because
        // a full one would otherwise run on into the next. The list must exist.
        const char* row = list()->text + size_t(r - 1) * ROW_BYTES;
        return std::string(row, strnlen(row, ROW_BYTES));
    }
};

TEST_F(SearchScreen, TheListHoldsTheFilesRowsUpToItsCapacity) {
    enterFromMenu();
    ASSERT_NE(list(), nullptr);
    struct Case {
        int category;
        i16 rows;
    };
    // 0, 1, 24, 25, 210 and 300 records; category 14 has no file.
    const Case cases[] = {{1, 0}, {2, 1}, {3, 24}, {4, 25}, {5, 210}, {6, 210}, {14, 0}};
    for (const Case& c : cases) {
        choose(c.category);
        std::string what = "category " + std::to_string(c.category);
        EXPECT_EQ(gSearchCategory, c.category) << what;
        EXPECT_EQ(gSearchCount, c.rows) << what;
        EXPECT_EQ(list()->rowCount, c.rows) << what;
        EXPECT_EQ(list()->topRow, 1) << what;
        EXPECT_EQ(objectEnabled(SLIDE_SHOW), c.rows > 0) << what;
        EXPECT_TRUE(objectShown(RESULT_LIST)) << what;
        if (c.rows > 0) {
            // The last row is compared because it depends on the whole fill: category 6 has to end
            // in "6-210", although its file goes on to 300.
            EXPECT_EQ(rowText(c.rows), std::to_string(c.category) + "-" + std::to_string(c.rows)) << what;
            EXPECT_EQ(gSearchChapters[c.rows - 1], 1 + c.rows % 4) << what;
            EXPECT_EQ(gSearchNumbers[c.rows - 1], c.rows) << what;
        }
        // Looks at the first entry behind the rows, which has to be empty. With 210 rows there is
        // no such entry to read.
        if (c.rows < 210) {
            EXPECT_EQ(gSearchChapters[c.rows], 0) << what;
            EXPECT_EQ(rowText(c.rows + 1), "") << what;
        }
    }
}

TEST_F(SearchScreen, ChoosingACategoryLightsItsButtonAndPreviewsTheFirstRow) {
    enterFromMenu();
    EXPECT_EQ(gSearchCategory, 1);
    EXPECT_TRUE(objectLit(FIRST_CATEGORY));
    EXPECT_FALSE(objectEnabled(FIRST_CATEGORY));
    // An empty category previews nothing.
    EXPECT_FALSE(objectShown(PREVIEW));

    choose(2);  // one row, a work
    EXPECT_FALSE(objectLit(FIRST_CATEGORY));
    EXPECT_TRUE(objectEnabled(FIRST_CATEGORY));
    EXPECT_TRUE(objectLit(FIRST_CATEGORY + 1));
    EXPECT_FALSE(objectEnabled(FIRST_CATEGORY + 1));
    // Row 1 of category 2 is chapter 1 + 1 % 4 = 2, number 1. The preview and the large view take
    // the same work from different folders.
    EXPECT_EQ(gSearchPreviewChapter, 2);
    EXPECT_EQ(gSearchPreviewNumber, 1);
    EXPECT_TRUE(objectShown(PREVIEW));
    EXPECT_EQ(objectPicture(PREVIEW), contentFile("DAT\\02\\S\\001.BMP"));

    dispatch(EV_SEARCH_MAGNIFIER, MAGNIFIER);
    EXPECT_EQ(objectPicture(LARGE_VIEW_PICTURE), contentFile("DAT\\02\\LLO\\001.JPG"));
    dispatch(EV_CLOSE_OVERLAY, LARGE_VIEW_CATCHER);

    choose(3);  // a heading first: nothing to preview, nor to show large
    EXPECT_EQ(gSearchPreviewChapter, 0);
    EXPECT_FALSE(objectShown(PREVIEW));
    // The slide show depends on the list having rows, not on the picked row being a work.
    EXPECT_TRUE(objectEnabled(SLIDE_SHOW));
    dispatch(EV_SEARCH_MAGNIFIER, MAGNIFIER);
    EXPECT_TRUE(objectShown(LARGE_VIEW_PICTURE));
    EXPECT_EQ(objectPicture(LARGE_VIEW_PICTURE), "");
}

TEST_F(SearchScreen, ATitleAsLongAsTheRowIsCutAtItsEnd) {
    enterFromMenu();
    choose(7);
    EXPECT_EQ(rowText(2), std::string(ROW_BYTES, 'L'));
    EXPECT_EQ(rowText(3), "7-3");
}

TEST_F(SearchScreen, TheViewerAndTheOverlaysComeBackToTheSameRow) {
    enterFromMenu();
    choose(5);
    // What the list stores when row 30 is picked after scrolling.
    list()->topRow = 20;
    gSearchListTop = 20;
    gSearchSelection = 30;
    gSearchPreviewChapter = gSearchChapters[29];
    gSearchPreviewNumber = gSearchNumbers[29];
    dispatch(EV_SEARCH_LIST, RESULT_LIST);
    EXPECT_EQ(objectPicture(PREVIEW), contentFile("DAT\\03\\S\\030.BMP"));

    dispatch(EV_SEARCH_MAGNIFIER, MAGNIFIER);
    EXPECT_TRUE(objectShown(LARGE_VIEW_CATCHER));
    EXPECT_TRUE(objectShown(LARGE_VIEW_PICTURE));
    EXPECT_FALSE(objectShown(HELP_PICTURE));
    EXPECT_FALSE(objectShown(RESULT_LIST));
    EXPECT_EQ(gRecordFile, 0);
    EXPECT_EQ(objectPicture(LARGE_VIEW_PICTURE), contentFile("DAT\\03\\LLO\\030.JPG"));
    dispatch(EV_CLOSE_OVERLAY, LARGE_VIEW_CATCHER);
    EXPECT_FALSE(objectShown(LARGE_VIEW_PICTURE));
    EXPECT_EQ(list()->topRow, 20);
    EXPECT_EQ(gSearchSelection, 30);
    EXPECT_EQ(gSearchCount, 210);

    // The help as every screen's (help_overlay_test.cpp), over a large view that was open.
    dispatch(EV_SEARCH_HELP, 4);
    EXPECT_FALSE(objectShown(LARGE_VIEW_PICTURE));
    dispatch(EV_CLOSE_OVERLAY, HELP_CATCHER);

    dispatch(EV_SEARCH_SLIDE_SHOW, SLIDE_SHOW);
    ASSERT_EQ(gCurrentScene, SCENE_VIEWER);
    dispatch(EV_RETURN_TO_WORK_SEARCH);
    ASSERT_EQ(gCurrentScene, SCENE_WORK_SEARCH);
    EXPECT_EQ(gSearchCategory, 5);
    EXPECT_EQ(gSearchSelection, 30);
    EXPECT_EQ(list()->topRow, 20);
    EXPECT_EQ(gSearchPreviewNumber, 30);
    EXPECT_EQ(objectPicture(PREVIEW), contentFile("DAT\\03\\S\\030.BMP"));

    // From the menu everything starts at 1 again.
    dispatch(EV_SEARCH_MENU, 5);
    enterFromMenu();
    EXPECT_EQ(gSearchCategory, 1);
    EXPECT_EQ(gSearchSelection, 1);
    EXPECT_EQ(gSearchListTop, 1);
}

}  // namespace
