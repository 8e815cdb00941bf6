// The chronology: its period tables, the buttons and arrows of each page, the period text in
// the pane, the 7-second slide show, the narration switch and chain redrawing the page, the
// help, the sound dialogs restarting the slide show, and a return from the viewer.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/music.h"
#include "artbook/screens/chronology.h"
#include "artbook/types/scroll_bar.h"
#include "artbook/types/scroll_text.h"
#include "platform/headless/dialog_driver.h"
#include "records/mok_writer.h"
#include "tests/artbook/screens/screen_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A period's row has PERIOD_WORK_SLOTS entries, filled from the front, and its count tells how
// many are used. Chapter and number must both be 0 in the rest, so a count that disagrees with its
// row fails here.
TEST(ChronologyTables, EachPeriodListsItsCountOfWorksThenNothing) {
    int total = 0;
    for (int p = 0; p < PERIOD_COUNT; p++) {
        for (int k = 0; k < PERIOD_WORK_SLOTS; k++) {
            const WorkRef& ref = gPeriodWorks[p][k];
            bool listed = k < gPeriodWorkCounts[p];
            EXPECT_EQ(ref.chapter != 0, listed) << "period " << p + 1 << " slot " << k;
            EXPECT_EQ(ref.number != 0, listed) << "period " << p + 1 << " slot " << k;
            if (listed) {
                EXPECT_TRUE((ref.chapter >= 1 && ref.chapter <= 4) || ref.chapter == CHAPTER_EXTRA_ITEMS);
                EXPECT_NE(workIdOf(ref), 0) << "period " << p + 1 << " slot " << k;
            }
        }
        total += gPeriodWorkCounts[p];
    }
    EXPECT_EQ(total, 104);
    // The indices count from 0: this is period 10's thirteenth and last work, number 58.
    EXPECT_EQ(gPeriodWorks[9][12].number, 58);
    EXPECT_EQ(gPeriodWorks[15][0].chapter, CHAPTER_EXTRA_ITEMS);
}

// A page outside 1 to 3 has no periods and gives 0 and 0. The introduction, period 16, has no
// button on any page but belongs to page 1.
TEST(ChronologyTables, PagesHoldTheirPeriods) {
    const i16 cases[][3] = {{1, 1, 5}, {2, 6, 9}, {3, 10, 15}, {0, 0, 0}, {4, 0, 0}};
    for (const auto& c : cases) {
        // Starting from -1, which is never expected, shows an output the function failed to write.
        i16 first = -1, last = -1;
        chronologyPagePeriods(c[0], &first, &last);
        EXPECT_EQ(first, c[1]) << "page " << c[0];
        EXPECT_EQ(last, c[2]) << "page " << c[0];
    }
    const i16 pages[][2] = {{1, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {15, 3}, {16, 1}};
    for (const auto& c : pages) EXPECT_EQ(chronologyPageOfPeriod(c[0]), c[1]) << "period " << c[0];
}

TEST(ChronologyTables, TheSlideWorkStaysInsideTheTables) {
    struct Case {
        i16 period, slide, chapter, number;
    };
    // A slide outside the period's works falls back to its first work: period 10 has 13, so slides
    // 14 and 0 both give 3/23. A period outside the table, such as 0 or 40, gives the
    // introduction's single work, 12/1.
    const Case cases[] = {
        {10, 13, 3, 58}, {10, 14, 3, 23}, {10, 0, 3, 23}, {16, 5, 12, 1}, {0, 1, 12, 1}, {40, 1, 12, 1}, {1, -3, 2, 41},
    };
    for (const Case& c : cases) {
        gPeriod = c.period;
        gPeriodSlide = c.slide;
        WorkRef ref = periodSlideWork();
        EXPECT_EQ(ref.chapter, c.chapter) << c.period << "/" << c.slide;
        EXPECT_EQ(ref.number, c.number) << c.period << "/" << c.slide;
    }
    // The period and the slide are globals shared with the screen, so they go back to the
    // introduction for the tests that follow.
    gPeriod = INTRODUCTION_PERIOD;
    gPeriodSlide = 1;
}

// ---- The screen ---------------------------------------------------------------------------

// Objects of scene 18.
enum : i16 {
    // The button of period p is object 20 + p, so 21 to 35 serve the periods 1 to 15. Object 20
    // itself is the period's picture.
    PAGE_PICTURE = 1, TEXT_PANE = 2, NEXT_ARROW = 3, PREVIOUS_ARROW = 4, NARRATION = 5, HELP_BUTTON = 7,
    PERIOD_PICTURE = 20, HELP_PICTURE = 41, HELP_CATCHER = 42,
};

// Period p's text: p + 2 lines; period 4 has no text; period 12 runs past the line table.
std::string periodText(int period) {
    // A record that holds just "!" stands for no text, and the pane then shows an empty string.
    if (period == 4) return "!";
    int lines = period == 12 ? 150 : period + 2;
    std::string text;
    // In the records "rtn" stands for a line break; the pane's text has a carriage return in its
    // place. It goes between lines only, so the last line ends without one.
    for (int k = 1; k <= lines; k++) text += (k > 1 ? "rtn" : "") + std::string("p") + std::to_string(period) + " line " + std::to_string(k);
    return text;
}

// Answers a dialog by pressing the button with id 2, which is the standard IDCANCEL.
pf::headless::DialogStep cancel() {
    pf::headless::DialogStep step;
    step.kind = pf::headless::DialogStep::Press;
    step.id = 2;
    return step;
}

class ChronologyScreen : public StartedArtBookTest {
protected:
    ChronologyScreen() : StartedArtBookTest(1024, 768, "") {}

    // The screen finds a period's text by record number, so record p has to hold period p; records
    // and fields count from 1. The file is written before the base SetUp, so that the book finds
    // it when it starts.
    void SetUp() override {
        MokTable t;
        t.recordLength = 2048;
        mokAddField(&t, MOK_FIELD_TEXT, 0, 2048);
        for (int p = 1; p <= PERIOD_COUNT; p++) {
            mokAddRecord(&t);
            mokPutText(&t, p, 1, periodText(p));
        }
        std::filesystem::create_directories(content.at("MOK"));
        ASSERT_TRUE(mokWriteFile(content.at("MOK/002.MOK"), t, MOK_LITTLE_ENDIAN));
        StartedArtBookTest::SetUp();
    }
    // A script no dialog has used would answer one in a later test, and the narration, the flags
    // and the track to resume are globals that would carry over too.
    void TearDown() override {
        pf::headless::clearDialogScripts();
        gNarrationOn = 0;
        gAppState.flags = 0;
        gAppState.resumeTrack = 0;
        StartedArtBookTest::TearDown();
    }

    static void enterFromMenu() {
        ASSERT_EQ(gCurrentScene, SCENE_TOP_MENU);
        dispatch(EV_MENU_CHRONOLOGY, 9);
        ASSERT_EQ(gCurrentScene, SCENE_CHRONOLOGY);
    }
    // Sends the event of the period's button. The tests first turn to the page that shows it: page
    // 1 for periods 1 to 5, 2 for 6 to 9, 3 for 10 to 15.
    static void choosePeriod(i16 period) { dispatch(EV_CHRONOLOGY_PERIOD, 20 + period); }
    // The scroll state belongs to the pane object, so a change made through this pointer changes
    // what the pane draws next.
    static ScrollState* pane() { return static_cast<ScrollState*>(QVgetObjectData(TEXT_PANE)); }
    // The tests write the top row and the text straight into the scroll state. Hiding the pane and
    // showing it again makes the scene draw it anew with those values.
    static void redrawPane() {
        QVsetObjectState(TEXT_PANE, QV_STATE_VISIBLE, 0);
        QVsetObjectState(TEXT_PANE, QV_STATE_VISIBLE, 1);
        QVredrawScene();
        QVrunUntilIdle();
    }
    // The pane's text rectangle in the main window's back buffer: (274, 71, 750, 302) on the
    // 800 x 600 design, moved by (112, 84) on this 1024 x 768 canvas.
    static std::vector<u32> paneTextPixels() {
        // The offsets centre the design on the canvas: (1024 - 800) / 2 = 112 and (768 - 600) / 2
        // = 84. The mask drops the top byte, so only the colour is compared.
        std::vector<u32> pixels;
        for (int y = 71 + 84; y < 302 + 84; y++)
            for (int x = 274 + 112; x < 750 + 112; x++) pixels.push_back(pf::getPixel(gWindows[0].backDC, x, y) & 0xFFFFFF);
        return pixels;
    }
    // Marks the pixels that differ from the empty pane, whatever their shade. Both lists must come
    // from paneTextPixels, so that they have the same length and order.
    static std::vector<bool> inked(const std::vector<u32>& pixels, const std::vector<u32>& background) {
        std::vector<bool> ink(pixels.size());
        for (size_t k = 0; k < pixels.size(); k++) ink[k] = pixels[k] != background[k];
        return ink;
    }
    // The slide show's 7 seconds at 60 ticks a timer second.
    static constexpr i32 kSevenSeconds = 420;
};

TEST_F(ChronologyScreen, FromTheMenuTheIntroductionHasNoNarrationAndNoSlideShow) {
    enterFromMenu();
    EXPECT_EQ(gChronologyPage, 1);
    EXPECT_EQ(gPeriod, INTRODUCTION_PERIOD);
    EXPECT_FALSE(objectEnabled(NARRATION));
    // An interval of 0 means the timer is stopped.
    EXPECT_EQ(gTimers[0].interval, 0);
    // The introduction is period 16, whose single work is chapter 12, number 1; the two numbers
    // make up the path.
    EXPECT_EQ(objectPicture(PERIOD_PICTURE), contentFile("DAT\\12\\S\\001.BMP"));
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\101.JPG"));
    // Period 16 has 16 + 2 = 18 lines, the last one without a carriage return.
    EXPECT_EQ(std::string(pane()->text), "p16 line 1\rp16 line 2\rp16 line 3\rp16 line 4\rp16 line 5\r"
                                         "p16 line 6\rp16 line 7\rp16 line 8\rp16 line 9\rp16 line 10\r"
                                         "p16 line 11\rp16 line 12\rp16 line 13\rp16 line 14\r"
                                         "p16 line 15\rp16 line 16\rp16 line 17\rp16 line 18");
}

TEST_F(ChronologyScreen, EachPageShowsItsButtonsAndTheArrowsThatDoNotWrap) {
    enterFromMenu();
    struct Case {
        i32 arrow;
        i16 page;
        i16 first, last;  // the periods whose buttons the page shows
        bool next, previous;
    };
    // The cases build on each other: the pages run 1, 2, 3, 2, 1, 3, 1. The last two steps send
    // the event of an arrow that is hidden at that end; the page still wraps.
    const Case cases[] = {
        {NEXT_ARROW, 2, 6, 9, true, true},      {NEXT_ARROW, 3, 10, 15, false, true},
        {PREVIOUS_ARROW, 2, 6, 9, true, true},  {PREVIOUS_ARROW, 1, 1, 5, true, false},
        {PREVIOUS_ARROW, 3, 10, 15, false, true}, {NEXT_ARROW, 1, 1, 5, true, false},
    };
    for (const Case& c : cases) {
        dispatch(EV_CHRONOLOGY_PAGE, c.arrow);
        ASSERT_EQ(gChronologyPage, c.page);
        for (i16 period = 1; period <= 15; period++) {
            bool onPage = period >= c.first && period <= c.last;
            EXPECT_EQ(objectShown(i16(20 + period)), onPage) << "page " << c.page << " period " << period;
            EXPECT_EQ(objectEnabled(i16(20 + period)), onPage) << "page " << c.page << " period " << period;
        }
        EXPECT_EQ(objectShown(NEXT_ARROW), c.next) << "page " << c.page;
        EXPECT_EQ(objectShown(PREVIOUS_ARROW), c.previous) << "page " << c.page;
        EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile(("RES\\MENU\\10" + std::to_string(c.page) + ".JPG").c_str()));
        EXPECT_EQ(gPeriod, INTRODUCTION_PERIOD);
    }
}

TEST_F(ChronologyScreen, APeriodStartsItsNarrationAndItsSlideShow) {
    enterFromMenu();
    // Stands for the music playing before the narration, which has to be kept as the track to
    // resume.
    gAppState.currentTrack = 7;
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    choosePeriod(7);
    EXPECT_EQ(gPeriod, 7);
    EXPECT_EQ(gPeriodSlide, 1);
    EXPECT_TRUE(objectLit(27));
    // The chosen period's button is lit but takes no clicks, so the same period cannot be started
    // again from it.
    EXPECT_FALSE(objectEnabled(27));
    EXPECT_EQ(gNarrationOn, 1);
    EXPECT_TRUE(objectLit(NARRATION));
    EXPECT_TRUE(objectEnabled(NARRATION));
    EXPECT_EQ(gAppState.resumeTrack, 7);
    // A period's narration is track 100 + period: 107 here, and 111 for period 11 below.
    EXPECT_EQ(gAppState.currentTrack, 107);
    EXPECT_EQ(gTimers[0].interval, kSevenSeconds);
    EXPECT_EQ(objectPicture(PERIOD_PICTURE), contentFile("DAT\\03\\S\\009.BMP"));

    // Paging keeps the period and its slide show; only its own page lights its button.
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    EXPECT_EQ(gPeriod, 7);
    EXPECT_EQ(gTimers[0].interval, kSevenSeconds);
    for (i16 period = 10; period <= 15; period++) EXPECT_FALSE(objectLit(i16(20 + period))) << period;

    // Another period while one narrates: its narration starts, and the music kept is 4.
    choosePeriod(11);
    EXPECT_EQ(gNarrationOn, 1);
    EXPECT_EQ(gAppState.currentTrack, 111);
    EXPECT_EQ(gAppState.resumeTrack, 4);
    dispatch(EV_CHRONOLOGY_NARRATION, NARRATION);
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_FALSE(objectLit(NARRATION));
    // The idle pass has started it already.
    EXPECT_EQ(gAppState.currentTrack, 4);
    EXPECT_EQ(gAppState.pendingTrack, 0);
}

TEST_F(ChronologyScreen, TheSlideShowCyclesThroughThePeriodsWorks) {
    enterFromMenu();
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    choosePeriod(10);
    std::vector<std::string> seen;
    for (int k = 0; k < 14; k++) {
        seen.push_back(objectPicture(PERIOD_PICTURE));
        // Timer 1 reports as QV_EVENT_TIMER + 1, and its state is in gTimers[0]. Each tick shows
        // the next work and must leave the timer running.
        dispatch(QV_EVENT_TIMER + 1);
        EXPECT_EQ(gTimers[0].interval, kSevenSeconds);
    }
    EXPECT_EQ(seen[0], contentFile("DAT\\03\\S\\023.BMP"));
    EXPECT_EQ(seen[12], contentFile("DAT\\03\\S\\058.BMP"));
    // Period 10 has 13 works, so the picture seen before the fourteenth tick is the first again.
    // That tick then moves on to slide 2.
    EXPECT_EQ(seen[13], seen[0]);
    EXPECT_EQ(gPeriodSlide, 2);

    // Under the help the slide show goes on, the help picture on top.
    dispatch(EV_CHRONOLOGY_HELP, HELP_BUTTON);
    EXPECT_TRUE(objectShown(HELP_PICTURE));
    EXPECT_EQ(objectPicture(HELP_PICTURE), contentFile("RES\\HELP\\018.JPG"));
    EXPECT_EQ(gRecordFile, 0);
    dispatch(QV_EVENT_TIMER + 1);
    EXPECT_EQ(gPeriodSlide, 3);
    // The help disables the picture under it, and a tick that changes the picture must not make it
    // clickable again.
    EXPECT_FALSE(objectEnabled(PERIOD_PICTURE));
    dispatch(EV_CLOSE_OVERLAY, HELP_CATCHER);
    EXPECT_FALSE(objectShown(HELP_PICTURE));
    EXPECT_EQ(gPeriodSlide, 3);
    EXPECT_EQ(gPeriod, 10);
    EXPECT_NE(gRecordFile, 0);
}

TEST_F(ChronologyScreen, ThePaneShowsThePeriodsTextOrNothing) {
    enterFromMenu();
    choosePeriod(4);
    EXPECT_EQ(std::string(pane()->text), "");
    // Period 4 leaves the pane without text, so these pixels are the bare background that the
    // later drawings are compared with.
    const std::vector<u32> background = paneTextPixels();
    choosePeriod(2);
    EXPECT_EQ(std::string(pane()->text), "p2 line 1\rp2 line 2\rp2 line 3\rp2 line 4");
    // A new period starts at its first line, wherever the pane was scrolled before.
    EXPECT_EQ(pane()->topRow, 1);
    // More lines than the line table holds: scrolled to the end and drawn without overrun.
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    choosePeriod(12);
    EXPECT_GT(gTextLineInfo[0], 99);
    const std::string wholeText = pane()->text;
    // Scrolled to line k, the pane inks the pixels that a text beginning with line k inks from
    // the top (which draws its text twice, so the shades may differ), past line 99 as well.
    const struct {
        i16 top;
        int firstLine;
    } cases[] = {{50, 50}, {99, 99}, {100, 100}, {120, 120}};
    for (const auto& c : cases) {
        pane()->topRow = c.top;
        redrawPane();
        std::vector<bool> scrolled = inked(paneTextPixels(), background);
        // Without this, two empty panes would count as equal and the comparison below would pass
        // with nothing drawn.
        EXPECT_GT(std::count(scrolled.begin(), scrolled.end(), true), 1000) << "top " << c.top;
        // The text from this line on is what the scrolled pane should show. The carriage return in
        // the search makes the whole line number match.
        std::string tail = wholeText.substr(wholeText.find("p12 line " + std::to_string(c.firstLine) + "\r"));
        // The tail is never longer than the text it replaces, so it fits the same buffer. Zeroing
        // one byte more than its length leaves the terminator that the copy below does not write.
        std::memset(pane()->text, 0, tail.size() + 1);
        std::memcpy(pane()->text, tail.c_str(), tail.size());
        pane()->topRow = 1;
        redrawPane();
        EXPECT_TRUE(inked(paneTextPixels(), background) == scrolled) << "top " << c.top;
        // The whole text goes back, terminator included, because the next case cuts its own tail
        // from the full text.
        std::memcpy(pane()->text, wholeText.c_str(), wholeText.size() + 1);
        pane()->topRow = 1;
        redrawPane();
    }
    // A first line past the text's last draws nothing beyond its end.
    pane()->topRow = 400;
    redrawPane();
    std::vector<bool> past = inked(paneTextPixels(), background);
    EXPECT_EQ(std::count(past.begin(), past.end(), true), 0);
    EXPECT_EQ(gPeriod, 12);
}

TEST_F(ChronologyScreen, TheNarrationChainRedrawsThePageAndEndsOnTheIntroduction) {
    enterFromMenu();
    gAppState.currentTrack = 4;
    choosePeriod(5);
    // Reports the end of the narration. Period 5 is the last on page 1, so the step to period 6
    // also has to turn the page, with its picture, its buttons and the pane's text.
    dispatch(QV_EVENT_MEDIA_DONE + 1);
    EXPECT_EQ(gPeriod, 6);
    EXPECT_EQ(gChronologyPage, 2);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\102.JPG"));
    EXPECT_TRUE(objectLit(26));
    EXPECT_TRUE(objectShown(26));
    EXPECT_FALSE(objectShown(21));
    EXPECT_EQ(gAppState.currentTrack, 106);
    EXPECT_EQ(gTimers[0].interval, kSevenSeconds);
    EXPECT_EQ(std::string(pane()->text).substr(0, 10), "p6 line 1\r");

    dispatch(EV_CHRONOLOGY_PAGE, NEXT_ARROW);
    choosePeriod(15);
    // After period 15 comes the introduction, which has no narration. The chain stops there: music
    // track 4 returns, the switch goes off and the timer stops.
    dispatch(QV_EVENT_MEDIA_DONE + 1);
    EXPECT_EQ(gPeriod, INTRODUCTION_PERIOD);
    EXPECT_EQ(gChronologyPage, 1);
    EXPECT_EQ(gNarrationOn, 0);
    EXPECT_EQ(gAppState.currentTrack, 4);
    EXPECT_FALSE(objectEnabled(NARRATION));
    EXPECT_FALSE(objectLit(NARRATION));
    EXPECT_EQ(gTimers[0].interval, 0);
    EXPECT_EQ(objectPicture(PAGE_PICTURE), contentFile("RES\\MENU\\101.JPG"));
}

TEST_F(ChronologyScreen, TheSoundDialogsRestartTheSlideShowButNotTheViewers) {
    enterFromMenu();
    choosePeriod(3);
    // A slide show the viewer left running does not count here.
    gAppState.flags = 0x01;
    // The slide show has to restart with the narration on and with it off.
    for (bool narration : {true, false}) {
        gNarrationOn = narration ? 1 : 0;
        // Three seconds would be 180 ticks, so finding 420 afterwards proves that the timer was
        // set again and not just left alone.
        QVsetTimerSeconds(1, 3);
        // The script has to be in place before the event, because the dialog opens and takes its
        // answer inside the dispatch.
        pf::headless::scriptDialog({cancel()});
        dispatch(EV_CHRONOLOGY_SOUND_SETTINGS, 6);
        EXPECT_EQ(gTimers[0].interval, kSevenSeconds) << "narration " << narration;
        EXPECT_EQ(gEventQueue.count, 0) << "narration " << narration;
    }
    // On the introduction there is no slide show to restart.
    choosePeriod(3);
    dispatch(EV_CHRONOLOGY_NARRATION, NARRATION);
    // Set directly, without the usual way to the introduction, so that only the current period
    // tells the dialogs not to restart the timer.
    gPeriod = INTRODUCTION_PERIOD;
    pf::headless::scriptDialog({cancel()});
    dispatch(EV_CHRONOLOGY_SOUND_SETTINGS, 6);
    EXPECT_EQ(gTimers[0].interval, 0);
}

TEST_F(ChronologyScreen, TheViewerComesBackToThePeriodAndItsSlide) {
    enterFromMenu();
    choosePeriod(4);
    // Choosing the period starts at slide 1, so two ticks bring it to slide 3.
    dispatch(QV_EVENT_TIMER + 1);
    dispatch(QV_EVENT_TIMER + 1);
    dispatch(EV_CHRONOLOGY_PICTURE, PERIOD_PICTURE);
    ASSERT_EQ(gCurrentScene, SCENE_VIEWER);
    EXPECT_EQ(gPeriod, 4);
    EXPECT_EQ(gPeriodSlide, 3);
    dispatch(EV_RETURN_TO_CHRONOLOGY);
    ASSERT_EQ(gCurrentScene, SCENE_CHRONOLOGY);
    EXPECT_EQ(gPeriod, 4);
    EXPECT_EQ(gPeriodSlide, 3);
    EXPECT_EQ(gChronologyPage, 1);
    EXPECT_TRUE(objectLit(24));
    // Period 4's third work is chapter 1, number 8. The return has to show it and start the timer
    // again, unlike an entry from the menu, which begins at the introduction.
    EXPECT_EQ(objectPicture(PERIOD_PICTURE), contentFile("DAT\\01\\S\\008.BMP"));
    EXPECT_EQ(gTimers[0].interval, kSevenSeconds);
}

}  // namespace
