// The viewer's panels: start places by canvas and desktop, the caption strip and data card
// texts (byte for byte, bounded on damaged records), the help overlay in both views and the
// slide-settings dialog.
#include "tests/artbook/screens/viewer_fixture.h"

#include "artbook/screens/chronology.h"
#include "platform/headless/dialog_driver.h"
#include "tests/artbook/dialog_steps.h"

#include <vector>

namespace {

using pf::headless::DialogStep;

// ---- Start places --------------------------------------------------------------------------

struct PlaceCase {
    // Size and words go unchanged to the fixture's constructor, and the two points are where the
    // strip and the card must stand afterwards.
    int width, height;
    const char* words;
    POINT caption, card;  // from the canvas origin
};

// The case is handed to the base constructor, so the desktop already has its size and words before
// the test body runs. Changing the desktop inside the body would be too late for start places
// worked out earlier.
class PanelPlaceTest : public ViewerTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    PanelPlaceTest() : ViewerTest(GetParam().width, GetParam().height, GetParam().words) {}
};

TEST_P(PanelPlaceTest, StripAndCardStartByCanvasAndDesktop) {
    const PlaceCase& c = GetParam();
    // Moved away first: the entry must put them back.
    QVmoveWindow(WINDOW_CAPTION_STRIP, 3, 3, 0);
    QVmoveWindow(WINDOW_DATA_CARD, 5, 5, 0);
    // The palette is not moved away like the other two. Its rectangle is taken before the entry,
    // because the entry must leave the palette wherever it stands.
    RECT paletteBefore = pf::windowRect(QVgetWindowHandle(WINDOW_TOOL_PALETTE));
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    RECT strip = pf::windowRect(QVgetWindowHandle(WINDOW_CAPTION_STRIP));
    RECT card = pf::windowRect(QVgetWindowHandle(WINDOW_DATA_CARD));
    RECT palette = pf::windowRect(QVgetWindowHandle(WINDOW_TOOL_PALETTE));
    // Window rectangles are compared in screen coordinates, so the origin is added to the case's
    // offset. With an origin of (10, 20), a caption of {112, 768} must start at (122, 788).
    EXPECT_EQ(strip.left, gOriginX + c.caption.x);
    EXPECT_EQ(strip.top, gOriginY + c.caption.y);
    EXPECT_EQ(card.left, gOriginX + c.card.x);
    EXPECT_EQ(card.top, gOriginY + c.card.y);
    EXPECT_EQ(palette.left, paletteBefore.left);
    EXPECT_EQ(palette.top, paletteBefore.top);
}

// With "-800" both desktops expect the same offsets. Without it the smaller desktops pull the
// strip up by 75 (768 to 693, 600 to 525) and push the card down to 25, and on 800 x 600 the strip
// also starts at x 0 instead of 112.
INSTANTIATE_TEST_SUITE_P(DesktopsAndCanvases, PanelPlaceTest,
                         ::testing::Values(PlaceCase{1280, 1024, "", {112, 768}, {0, 0}},
                                           PlaceCase{1024, 768, "", {112, 693}, {0, 25}},
                                           PlaceCase{1280, 1024, "-800", {0, 600}, {0, 0}},
                                           PlaceCase{1024, 768, "-800", {0, 600}, {0, 0}},
                                           PlaceCase{800, 600, "", {0, 525}, {0, 25}}));

// ---- Captions ------------------------------------------------------------------------------

// Record id of record file file (001, 003, ...) as the file holds it, read on its own.
template <typename Record>
Record storedRecord(const std::string& folder, int file, int id) {
    // mokOpen takes a table of fixed-width paths, so even a single file needs a two-dimensional
    // array.
    char paths[1][MOK_PATH_SIZE] = {};
    // The format puts no separator after the folder, so the folder must end in one. File 3 in
    // "data/" gives "data/MOK/003.MOK".
    std::snprintf(paths[0], MOK_PATH_SIZE, "%sMOK/%03d.MOK", folder.c_str(), file);
    MokHandle handle = 0;
    const int16_t load = 1;
    Record r{};
    // EXPECT is used because ASSERT cannot leave a function that returns a value. After a failed
    // open or read the function still runs on and returns r, which starts out zeroed.
    EXPECT_EQ(mokOpen(paths, 1, &handle, &load), 0);
    // The same id is given as both ends of the range, so exactly one record is asked for and
    // sizeof r is room enough.
    EXPECT_EQ(mokReadRecords(handle, id, id, &r, sizeof r), 0);
    mokClose(&handle, 1);
    return r;
}

// A record field filled to its last byte has no terminator, so the length is capped at the field
// size. Four bytes "ABCD" give four characters, while "AB" followed by zeros gives two.
std::string field(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

std::string withLineBreaks(std::string text) {
    // Each marker becomes a single carriage return, and the search resumes right behind it.
    // "rtnrtn" first becomes "\rrtn", then the search from position 1 finds the second marker and
    // leaves "\r\r".
    for (size_t at = text.find("rtn"); at != std::string::npos; at = text.find("rtn", at + 1)) text.replace(at, 3, "\r");
    return text;
}

class CaptionTest : public ViewerTest {};

TEST_F(CaptionTest, StripAndCardReadTheWorkByteForByte) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // Work 4 holds two markers in a row, work 7 an empty genre, work 30 fields filled to
    // their last byte.
    for (i16 number : {4, 7, 30}) {
        // The position is set one before the wanted work, so the step itself lands on it and fills
        // the captions. Index 3 leads to work 4. In chapter 1 the number within the chapter is
        // also the work id, which the assertion on gWorkId relies on.
        gAppState.index = i16(number - 1);
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        ASSERT_EQ(gWorkId, number);
        // The expected texts come from a separate read of the file, so a wrong record held by the
        // viewer cannot agree with itself.
        WorkRecord r = storedRecord<WorkRecord>(sampleFolder(), 1, number);
        EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1), cp932("◆作品名／") + field(r.title, sizeof r.title));
        // Only this line has its markers turned into line breaks. The title and the card's fields
        // must appear exactly as stored.
        EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_2), withLineBreaks(field(r.text, sizeof r.text)));
        // Headings stay even when their field is empty: for work 7 the genre heading is followed
        // directly by the carriage return of the next one.
        std::string card = cp932("【作品データ】\r■ジャンル：") + field(r.genre, sizeof r.genre) + cp932("\r■所蔵先：") +
                           field(r.owner, sizeof r.owner) + cp932("\r■サイズ（cm）：") + field(r.size, sizeof r.size) +
                           cp932("\r■制作年：") + field(r.year, sizeof r.year) +
                           cp932("\r■形状　材質・発行所・版元：") + field(r.form, sizeof r.form);
        EXPECT_EQ(objectText(VIEWER_DATA_CARD_TEXT), card);
        for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
            EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 1) << object;
    }
}

TEST_F(CaptionTest, TitlesAndRecordsOutsideTheFileHaveNoCaption) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
        EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 0) << object;
    // fillWorkCaption is called directly with a hand-made event, because stepping through the list
    // would not produce ids outside the file.
    QVEvent ev = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT);
    // A non-zero index rules out the title case, so the captions can be hidden only on account of
    // the id.
    gAppState.index = 1;
    // The works file holds 212 records, so 213 is the first id past its end. The negative id tests
    // the lower side.
    for (WorkId id : {WorkId(213), WorkId(-4)}) {
        gWorkId = id;
        fillWorkCaption(&ev);
        for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
            EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 0) << id << " " << object;
    }
}

TEST_F(CaptionTest, ExtraItemsHaveNoDataCardAndTheCollectionShowsItsRecordAsStored) {
    gPeriod = 6;
    gPeriodSlide = 9;  // 12.2
    enterFrom(SCENE_CHRONOLOGY, EV_CHRONOLOGY_PICTURE);
    // The card's bit is switched on by hand, so a hidden card must be due to the extra item and
    // not to a closed panel. The step back and forward then shows the same item again with the bit
    // set.
    gAppState.panels |= PANEL_DATA_CARD;
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    // Extra items are numbered on from the 202 works: 12.1 is 203, so 12.2 is 204.
    ASSERT_EQ(gWorkId, 204);
    EXPECT_EQ(objectState(VIEWER_CAPTION_LINE_1, QV_STATE_VISIBLE), 1);
    EXPECT_EQ(objectState(VIEWER_DATA_CARD_TEXT, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 0);
    EXPECT_FALSE(windowShown(WINDOW_DATA_CARD));
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);  // 3.28: a work with a card
    EXPECT_TRUE(windowShown(WINDOW_DATA_CARD));
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 1);

    // The items' parameters start at 21, so 24 opens item 4.
    enterFrom(SCENE_COLLECTION, EV_COLLECTION_ITEM, 24);
    ASSERT_EQ(gWorkId, 4);
    // Collection texts come from record file 3 and carry neither the title label nor converted
    // line breaks, unlike those of a work.
    CollectionRecord item = storedRecord<CollectionRecord>(sampleFolder(), 3, 4);
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1), field(item.caption, sizeof item.caption));
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_2), field(item.text, sizeof item.text));
    // Two empty strings would also compare equal above, so the stored text is required to hold
    // something.
    EXPECT_FALSE(objectText(VIEWER_CAPTION_LINE_2).empty());
    EXPECT_EQ(objectState(VIEWER_DATA_CARD_TEXT, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 0);
    EXPECT_EQ(objectState(PALETTE_OVERVIEW, QV_STATE_ENABLED), 0);
}

// The damaged sample folder has to be chosen in the constructor, since the program is started with
// it before the test body runs.
class DamagedCaptionTest : public StartedArtBookTest {
protected:
    DamagedCaptionTest() : StartedArtBookTest(1024, 768, "", damagedFolder()) {}
};

TEST_F(DamagedCaptionTest, LongRecordsWithoutEndsGiveBoundedCaptions) {
    gAppState.volumeLevel = 0;
    QVchangeScene(SCENE_TOP_MENU);
    dispatch(EV_MENU_CHAPTER, 2);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    ASSERT_EQ(gWorkId, 1);
    // A title without an end is used to its full field size and no further, which makes the length
    // exact: label plus field.
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1).size(), cp932("◆作品名／").size() + WORK_TITLE_SIZE);
    // Only an upper limit holds here, because each marker in the text shrinks from three bytes to
    // one.
    EXPECT_LE(objectText(VIEWER_CAPTION_LINE_2).size(), size_t(WORK_TEXT_SIZE));
    EXPECT_LE(objectText(VIEWER_DATA_CARD_TEXT).size(), size_t(2047));
    // The lower limit keeps a card that was emptied or cut down to a few bytes from passing as
    // bounded.
    EXPECT_GT(objectText(VIEWER_DATA_CARD_TEXT).size(), size_t(WORK_FORM_SIZE));
}

// ---- Panel toggles -------------------------------------------------------------------------

TEST_F(CaptionTest, CaptionAndCardButtonsShowTheirWindowsAndKeepTheirBits) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    // Ties one palette button to the event it sends, the window it shows and the bit that
    // remembers the choice.
    struct Toggle {
        u32 code;
        i16 button;
        i16 window;
        u16 panel;
    };
    for (Toggle t : {Toggle{EV_VIEWER_CAPTION, PALETTE_CAPTION, WINDOW_CAPTION_STRIP, PANEL_CAPTION},
                     Toggle{EV_VIEWER_DATA_CARD, PALETTE_DATA_CARD, WINDOW_DATA_CARD, PANEL_DATA_CARD}}) {
        ASSERT_TRUE(windowShown(t.window));
        dispatch(t.code, t.button);
        EXPECT_FALSE(windowShown(t.window));
        EXPECT_EQ(gAppState.panels & t.panel, 0);
        // A step shows the next work's captions, and that must not reopen a window the user has
        // closed. The button's lit state is compared after this step too.
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        EXPECT_FALSE(windowShown(t.window));
        EXPECT_EQ(objectState(t.button, QV_STATE_LIT), 0);
        dispatch(t.code, t.button);
        EXPECT_TRUE(windowShown(t.window));
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        EXPECT_EQ(objectState(t.button, QV_STATE_LIT), 1);
    }
}

// ---- Help overlay --------------------------------------------------------------------------

std::string helpPicture() {
    u8 path[CONTENT_PATH_SIZE];
    buildContentPath(PATH_HELP_PICTURE, 2, 0, path);
    // The path is length-prefixed: the first byte counts the characters that follow it. The bytes
    // 3, 'a', 'b', 'c' give "abc".
    return std::string(reinterpret_cast<char*>(path + 1), path[0]);
}

// Opening and closing send the same event, so the lit state set beforehand is what tells the two
// apart. It must be set before the dispatch.
void pressHelp(bool on) {
    QVsetObjectState(PALETTE_HELP, QV_STATE_LIT, on ? 1 : 0);  // as the toggle's click leaves it
    dispatch(EV_VIEWER_HELP, PALETTE_HELP);
}

TEST_F(CaptionTest, HelpStopsTheShowAndLeavesOnlyHelpReturnAndQuit) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    // In a random show the position does not tell which work is on screen, so both the work and
    // its picture are kept for the comparison after help closes.
    WorkId shown = gWorkId;
    std::string picture = objectPicture(VIEWER_PICTURE);
    pressHelp(true);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), helpPicture());
    EXPECT_FALSE(slideTimerRuns());
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));
    // The loop relies on the palette's object ids being consecutive from the data card button to
    // the sound settings button.
    for (i16 object = PALETTE_DATA_CARD; object <= PALETTE_SOUND_SETTINGS; object++) {
        bool usable = object == PALETTE_HELP || object == PALETTE_RETURN || object == PALETTE_QUIT;
        EXPECT_EQ(objectState(object, QV_STATE_ENABLED), usable ? 1 : 0) << object;
    }
    EXPECT_EQ(objectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED), 0);
    pressHelp(false);
    // Closing help must bring back the same work, although a step in this mode would draw another.
    // The picture returns without a wipe and the timer starts again.
    EXPECT_EQ(gWorkId, shown);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), picture);
    EXPECT_EQ(QVgetObject(VIEWER_PICTURE)->transition, 0);
    EXPECT_TRUE(slideTimerRuns());
    EXPECT_EQ(objectState(PALETTE_NEXT, QV_STATE_ENABLED), 1);
    EXPECT_EQ(objectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED), 1);
}

TEST_F(CaptionTest, HelpInTheOverviewComesBackToTheSamePage) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 3);
    gAppState.index = 12;
    dispatch(EV_VIEWER_OVERVIEW, PALETTE_OVERVIEW);
    ASSERT_EQ(gCurrentScene, SCENE_OVERVIEW);
    pressHelp(true);
    EXPECT_EQ(objectState(VIEWER_PICTURE, QV_STATE_VISIBLE), 1);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), helpPicture());
    EXPECT_EQ(objectState(OVERVIEW_FIRST_CELL, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(OVERVIEW_PAGE_LABEL, QV_STATE_VISIBLE), 0);
    pressHelp(false);
    EXPECT_EQ(gCurrentScene, SCENE_OVERVIEW);
    EXPECT_EQ(objectState(VIEWER_PICTURE, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(OVERVIEW_FIRST_CELL, QV_STATE_VISIBLE), 1);
    // Chapter 2 has 53 works, which fits eleven pages of five. Work 12 lies on page (12 - 1) / 5 +
    // 1 = 3.
    EXPECT_EQ(objectText(OVERVIEW_PAGE_LABEL), "3/11");
    EXPECT_EQ(objectState(PALETTE_HELP, QV_STATE_LIT), 0);
}

// ---- Slide settings ------------------------------------------------------------------------

class SlideSettingsTest : public ViewerTest {
protected:
    void TearDown() override {
        // The scripts are dropped before the base class tears down, so steps a test did not use up
        // cannot answer a later dialog.
        pf::headless::clearDialogScripts();
        ViewerTest::TearDown();
    }
    static void runDialog(const std::vector<DialogStep>& steps) {
        // The script has to be in place before the event, because the dialog opens and closes
        // within the dispatch and the callers look at the results right after it.
        pf::headless::scriptDialog(steps);
        dispatch(EV_VIEWER_SLIDE_SETTINGS, PALETTE_SLIDE_SETTINGS);
    }
};

TEST_F(SlideSettingsTest, OkTakesIntervalLoopAndWhiteBackgroundAndRestartsTheShow) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    dispatch(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);  // the palette, to reach the button
    WorkId shown = gWorkId;
    // Control 3 is the interval, 4 the loop box, 5 black and 6 white. Button 1 accepts and button
    // 2 cancels.
    runDialog({setValue(3, 15), setValue(4, 0), setValue(6, 1), press(1)});
    EXPECT_EQ(gAppState.slideSeconds, 15);
    // The loop box is stored inverted: unticking it sets the stop-at-end flag.
    EXPECT_NE(gAppState.flags & VIEWER_STOP_AT_END, 0);
    EXPECT_EQ(gAppState.backgroundBlack, 0);
    EXPECT_EQ(gWindows[0].background.r & 255, 255u);
    EXPECT_EQ(gWorkId, shown);
    // The timer counts sixty units to the second, so 15 seconds become 900.
    EXPECT_EQ(gTimers[0].interval, 15 * 60);
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));

    // Each value differs from the one in force, so any setting that slipped through a cancelled
    // dialog would show.
    runDialog({setValue(3, 30), setValue(4, 1), setValue(5, 1), press(2)});
    EXPECT_EQ(gAppState.slideSeconds, 15);
    EXPECT_NE(gAppState.flags & VIEWER_STOP_AT_END, 0);
    EXPECT_EQ(gAppState.backgroundBlack, 0);
    EXPECT_EQ(gTimers[0].interval, 15 * 60);

    // The interval is left untouched in this run, while the other two settings go back to looping
    // and black.
    runDialog({setValue(5, 1), setValue(4, 1), press(1)});
    EXPECT_EQ(gAppState.backgroundBlack, 1);
    EXPECT_EQ(gWindows[0].background.r & 255, 0u);
    EXPECT_EQ(gAppState.flags & VIEWER_STOP_AT_END, 0);
}

TEST_F(SlideSettingsTest, TheIntervalStaysWithinSevenToThirtySeconds) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // One value lies below the range and one above it. The checks accept any result from 7 to 30,
    // so they do not fix which value replaces the one asked for.
    for (int asked : {1, 40}) {
        runDialog({setValue(3, asked), press(1)});
        EXPECT_GE(gAppState.slideSeconds, 7) << asked;
        EXPECT_LE(gAppState.slideSeconds, 30) << asked;
    }
}

// Both start at -1, which matches neither expected value, so the test fails if the callback never
// runs.
int gLoopBoxEnabled = -1;
int gLoopBoxValue = -1;

TEST_F(SlideSettingsTest, RandomGreysTheLoopBoxAndKeepsItsValue) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    DialogStep look;
    look.kind = DialogStep::Call;
    // The loop box can be looked at only while the dialog is open, so this step runs inside the
    // script, ahead of the OK button.
    look.call = [](pf::Window*) {
        gLoopBoxEnabled = pf::headless::controlEnabled(4) ? 1 : 0;
        gLoopBoxValue = pf::headless::controlValue(4);
    };
    runDialog({look, press(1)});
    EXPECT_EQ(gLoopBoxEnabled, 0);
    EXPECT_EQ(gLoopBoxValue, 1);
    // Accepting the dialog with the box greyed must not be read as the loop being switched off.
    EXPECT_EQ(gAppState.flags & VIEWER_STOP_AT_END, 0);
}

TEST_F(SlideSettingsTest, MusicIsResumedOnlyWhenTheDialogPausedIt) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // The entry from the menu starts music, so the channel is stopped and reset first. An idle
    // channel must still be idle after the dialog and not be started by it.
    QVstopSoundChannel(1);
    QVresetSoundChannel(1);
    runDialog({press(1)});
    // Channels are numbered from 1 in the calls and from 0 in the array, so this is the same
    // channel.
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_IDLE);

    u8 path[CONTENT_PATH_SIZE];
    buildContentPath(PATH_MUSIC, 3, 0, path);
    ASSERT_TRUE(QVplaySoundChannel(1, path));
    QVtoggleSoundChannelPause(1);  // paused by someone else: stays paused
    runDialog({press(2)});
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_PAUSED);
    // This second toggle sets the music playing again, so now the dialog does the pausing itself
    // and has to undo it on closing.
    QVtoggleSoundChannelPause(1);
    runDialog({press(2)});
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_PLAYING);
}

}  // namespace
