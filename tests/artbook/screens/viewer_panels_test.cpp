// The viewer's panels: start places by canvas and desktop, the caption strip and data card
// texts (byte for byte, bounded on damaged records), the help overlay in both views and the
// slide-settings dialog.
#include "tests/artbook/screens/viewer_fixture.h"
#include "tests/artbook/screens/played_effects.h"

#include "artbook/screens/chronology.h"
#include "platform/headless/dialog_driver.h"
#include "tests/artbook/dialog_steps.h"

#include <vector>

namespace {

using pf::headless::DialogStep;

// ---- Start places --------------------------------------------------------------------------

struct PlaceCase {
    // The desktop's size, handed to the fixture. The canvas can be smaller than the desktop, as in
    // the rows with the word -800.
    int width, height;
    const char* words;
    // The test adds gOriginX and gOriginY to these offsets, so a row holds wherever the canvas
    // lies on its desktop.
    POINT caption, card;  // from the canvas origin
};

class PanelPlaceTest : public ViewerTest, public ::testing::WithParamInterface<PlaceCase> {
protected:
    // Googletest sets the parameter before it constructs the fixture, so GetParam() can already
    // choose the desktop here, ahead of SetUp.
    PanelPlaceTest() : ViewerTest(GetParam().width, GetParam().height, GetParam().words) {}
};

// The tool palette has no column in the table. It is compared with its own place before the entry,
// because entering the viewer puts back the strip and the card but leaves the palette where it
// stands.
TEST_P(PanelPlaceTest, StripAndCardStartByCanvasAndDesktop) {
    const PlaceCase& c = GetParam();
    // Moved away first: the entry must put them back.
    QVmoveWindow(WINDOW_CAPTION_STRIP, 3, 3, 0);
    QVmoveWindow(WINDOW_DATA_CARD, 5, 5, 0);
    RECT paletteBefore = pf::windowRect(QVgetWindowHandle(WINDOW_TOOL_PALETTE));
    // The chapter buttons count from 2: 2 opens chapter 1, 3 opens chapter 2 and 5 opens chapter
    // 4.
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    RECT strip = pf::windowRect(QVgetWindowHandle(WINDOW_CAPTION_STRIP));
    RECT card = pf::windowRect(QVgetWindowHandle(WINDOW_DATA_CARD));
    RECT palette = pf::windowRect(QVgetWindowHandle(WINDOW_TOOL_PALETTE));
    EXPECT_EQ(strip.left, gOriginX + c.caption.x);
    EXPECT_EQ(strip.top, gOriginY + c.caption.y);
    EXPECT_EQ(card.left, gOriginX + c.card.x);
    EXPECT_EQ(card.top, gOriginY + c.card.y);
    EXPECT_EQ(palette.left, paletteBefore.left);
    EXPECT_EQ(palette.top, paletteBefore.top);
}

// Where the desktop is larger than the canvas, the strip starts at the canvas's lower edge (y 768,
// or 600 with -800) and the card at y 0. Where both are the same size there is no room below, so
// the strip starts 75 higher (768 - 75 = 693, 600 - 75 = 525) and the card at y 25.
INSTANTIATE_TEST_SUITE_P(DesktopsAndCanvases, PanelPlaceTest,
                         ::testing::Values(PlaceCase{1280, 1024, "", {112, 768}, {0, 0}},
                                           PlaceCase{1024, 768, "", {112, 693}, {0, 25}},
                                           PlaceCase{1280, 1024, "-800", {0, 600}, {0, 0}},
                                           PlaceCase{1024, 768, "-800", {0, 600}, {0, 0}},
                                           PlaceCase{800, 600, "", {0, 525}, {0, 25}}));

// ---- Captions ------------------------------------------------------------------------------

// The first length bytes of record id of record file file (001, 003, ...) as the file holds
// them, read on its own.
std::vector<char> storedRecord(const std::string& folder, int file, int id, size_t length) {
    // mokOpen takes an array of paths, hence the array of one. The number is padded to three
    // digits: file 1 gives MOK/001.MOK.
    char paths[1][MOK_PATH_SIZE] = {};
    std::snprintf(paths[0], MOK_PATH_SIZE, "%sMOK/%03d.MOK", folder.c_str(), file);
    MokHandle handle = 0;
    const int16_t load = 1;
    std::vector<char> record(length);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
    // function that returns the record. After a failure the function goes on and still returns
    // length bytes.
    EXPECT_EQ(mokOpen(paths, 1, &handle, &load), 0);
    EXPECT_EQ(mokReadRecords(handle, id, id, record.data(), i32(length)), 0);
    mokClose(&handle, 1);
    return record;
}

// The size bytes at offset of a record, up to the first zero byte.
std::string field(const std::vector<char>& record, size_t offset, size_t size) {
    // strnlen stops at size, so a field filled to its last byte, with no zero, yields exactly size
    // bytes and nothing of the field behind it. The caller must keep offset + size within the
    // record's length.
    return std::string(record.data() + offset, strnlen(record.data() + offset, size));
}

// The works file's records: 1120 bytes of text, title, genre, owner, size, year and form.
enum : size_t {
    // The fields lie back to back, each offset being the previous offset plus its size: 512 + 128
    // = 640 for the genre, up to 992 + 128 = 1120 for the end of the form. A changed size moves
    // every later offset and the length.
    WORK_LENGTH = 1120, TEXT_AT = 0, TEXT_BYTES = 512, TITLE_AT = 512, TITLE_BYTES = 128,
    GENRE_AT = 640, GENRE_BYTES = 128, OWNER_AT = 768, OWNER_BYTES = 128, SIZE_AT = 896, SIZE_BYTES = 32,
    YEAR_AT = 928, YEAR_BYTES = 64, FORM_AT = 992, FORM_BYTES = 128,
};
// The collection's: a caption of 64 bytes, then the text to the record's end at 1920.
enum : size_t { ITEM_LENGTH = 1920, CAPTION_AT = 0, CAPTION_BYTES = 64, ITEM_TEXT_AT = 64, ITEM_TEXT_BYTES = 1856 };

// Turns each "rtn" marker of a stored text into the single carriage return that the text block
// holds, so a text gets two bytes shorter per marker.
std::string withLineBreaks(std::string text) {
    // The search resumes just behind the inserted return, where a following marker would start:
    // "rtnrtn" becomes "\rrtn", then "\r\r".
    for (size_t at = text.find("rtn"); at != std::string::npos; at = text.find("rtn", at + 1)) text.replace(at, 3, "\r");
    return text;
}

class CaptionTest : public ViewerTest {};

// The expected texts are built from the record file, read separately through storedRecord, and not
// from the viewer's own buffers. An error in the viewer's reading can't therefore appear on both
// sides of a comparison.
TEST_F(CaptionTest, StripAndCardReadTheWorkByteForByte) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // Work 4 holds two markers in a row, work 7 an empty genre, work 30 fields filled to
    // their last byte.
    for (i16 number : {4, 7, 30}) {
        // Placed one before the wanted work, so that the step lands on it: index 6 leads to work
        // 7. In chapter 1 the number within the chapter equals the work id, which the assertion
        // below relies on.
        gAppState.index = i16(number - 1);
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        ASSERT_EQ(gWorkId, number);
        std::vector<char> r = storedRecord(sampleFolder(), 1, number, WORK_LENGTH);
        EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1), cp932("◆作品名／") + field(r, TITLE_AT, TITLE_BYTES));
        // The text is the one field whose markers are converted; the title and the card's fields
        // are compared as stored.
        EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_2), withLineBreaks(field(r, TEXT_AT, TEXT_BYTES)));
        // A label stays even when its field is empty: work 7 has no genre, yet its line still
        // reads as the label followed by a return.
        std::string card = cp932("【作品データ】\r■ジャンル：") + field(r, GENRE_AT, GENRE_BYTES) + cp932("\r■所蔵先：") +
                           field(r, OWNER_AT, OWNER_BYTES) + cp932("\r■サイズ（cm）：") + field(r, SIZE_AT, SIZE_BYTES) +
                           cp932("\r■制作年：") + field(r, YEAR_AT, YEAR_BYTES) +
                           cp932("\r■形状　材質・発行所・版元：") + field(r, FORM_AT, FORM_BYTES);
        EXPECT_EQ(objectText(VIEWER_DATA_CARD_TEXT), card);
        for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
            EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 1) << object;
    }
}

TEST_F(CaptionTest, TitlesAndRecordsOutsideTheFileHaveNoCaption) {
    // The chapter opens on its title picture, with no work on show, so all three texts start
    // hidden.
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
        EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 0) << object;
    QVEvent ev = eventIn(SCENE_VIEWER, EV_VIEWER_NEXT);
    // A position past the title, so that hiding the texts can depend on the id alone. 213 is the
    // first id after the file's 212 records, and -4 lies below the first.
    gAppState.index = 1;
    for (WorkId id : {WorkId(213), WorkId(-4)}) {
        gWorkId = id;
        fillWorkCaption(&ev);
        for (i16 object : {VIEWER_CAPTION_LINE_1, VIEWER_CAPTION_LINE_2, VIEWER_DATA_CARD_TEXT})
            EXPECT_EQ(objectState(object, QV_STATE_VISIBLE), 0) << id << " " << object;
    }
}

TEST_F(CaptionTest, ExtraItemsHaveNoDataCardAndTheCollectionShowsItsRecordAsStored) {
    // This period's ninth slide is extra item 12.2, whose id is 204 because chapter 12 starts at
    // id 203.
    gPeriod = 6;
    gPeriodSlide = 9;  // 12.2
    enterFrom(SCENE_CHRONOLOGY, EV_CHRONOLOGY_PICTURE);
    // The card is asked for explicitly, so its absence on the extra item comes from the item and
    // not from a panel bit that is off.
    gAppState.panels |= PANEL_DATA_CARD;
    // One step back and one forward show the item again, this time with the panel bit set.
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    ASSERT_EQ(gWorkId, 204);
    EXPECT_EQ(objectState(VIEWER_CAPTION_LINE_1, QV_STATE_VISIBLE), 1);
    EXPECT_EQ(objectState(VIEWER_DATA_CARD_TEXT, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 0);
    EXPECT_FALSE(windowShown(WINDOW_DATA_CARD));
    dispatch(EV_VIEWER_PREVIOUS, PALETTE_PREVIOUS);  // 3.28: a work with a card
    EXPECT_TRUE(windowShown(WINDOW_DATA_CARD));
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 1);

    // The collection's buttons count from 21, so 24 is item 4. That id also names a work in record
    // file 1; the texts below must come from record 4 of file 3 instead.
    enterFrom(SCENE_COLLECTION, EV_COLLECTION_ITEM, 24);
    ASSERT_EQ(gWorkId, 4);
    std::vector<char> item = storedRecord(sampleFolder(), 3, 4, ITEM_LENGTH);
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1), field(item, CAPTION_AT, CAPTION_BYTES));
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_2), field(item, ITEM_TEXT_AT, ITEM_TEXT_BYTES));
    // Two empty strings would pass the comparison above, so the text must also hold something.
    EXPECT_FALSE(objectText(VIEWER_CAPTION_LINE_2).empty());
    EXPECT_EQ(objectState(VIEWER_DATA_CARD_TEXT, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(PALETTE_DATA_CARD, QV_STATE_ENABLED), 0);
    EXPECT_EQ(objectState(PALETTE_OVERVIEW, QV_STATE_ENABLED), 0);
}

// Derived from StartedArtBookTest because ViewerTest always starts on the sample folder. The test
// therefore sets the volume level and enters the chapter itself, without enterFrom.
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
    // A title without an end is cut at exactly its field size, behind the label.
    EXPECT_EQ(objectText(VIEWER_CAPTION_LINE_1).size(), cp932("◆作品名／").size() + WORK_TITLE_SIZE);
    // Just an upper limit here, since converted markers can make the text shorter than its field.
    EXPECT_LE(objectText(VIEWER_CAPTION_LINE_2).size(), size_t(WORK_TEXT_SIZE));
    EXPECT_LE(objectText(VIEWER_DATA_CARD_TEXT).size(), size_t(2047));
    // The lower limit keeps an empty or nearly empty card from passing the check above.
    EXPECT_GT(objectText(VIEWER_DATA_CARD_TEXT).size(), size_t(WORK_FORM_SIZE));
}

// ---- Panel toggles -------------------------------------------------------------------------

TEST_F(CaptionTest, CaptionAndCardButtonsShowTheirWindowsAndKeepTheirBits) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // Leaves the title, on which neither window is shown, for work 1, on which both are.
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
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
        // The choice belongs to the show and not to one work: a window switched off stays off on
        // the next work, and comes back only with its button.
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        EXPECT_FALSE(windowShown(t.window));
        EXPECT_EQ(objectState(t.button, QV_STATE_LIT), 0);
        dispatch(t.code, t.button);
        EXPECT_TRUE(windowShown(t.window));
        dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
        // Read after a step, since dispatch posts the code alone and does not perform the click
        // that would switch the button's own state.
        EXPECT_EQ(objectState(t.button, QV_STATE_LIT), 1);
    }
}

// ---- Help overlay --------------------------------------------------------------------------

// The viewer's help picture below the content folder.
std::string helpPicture() {
    return std::string(gBaseDir) + "RES\\HELP\\002.JPG";
}

// The posted event is the same for opening and closing, so the lit state set beforehand is what
// tells the two apart.
void pressHelp(bool on) {
    QVsetObjectState(PALETTE_HELP, QV_STATE_LIT, on ? 1 : 0);  // as the toggle's click leaves it
    dispatch(EV_VIEWER_HELP, PALETTE_HELP);
}

// Uses a random show because it is the strictest case for closing help: the same work must return,
// although a step in this mode would draw another.
TEST_F(CaptionTest, HelpStopsTheShowAndLeavesOnlyHelpReturnAndQuit) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    WorkId shown = gWorkId;
    std::string picture = objectPicture(VIEWER_PICTURE);
    pressHelp(true);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), helpPicture());
    EXPECT_FALSE(slideTimerRuns());
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));
    // Walks the object numbers from the data card button to the sound settings button, so it
    // relies on the palette's buttons being numbered without gaps between these two.
    for (i16 object = PALETTE_DATA_CARD; object <= PALETTE_SOUND_SETTINGS; object++) {
        bool usable = object == PALETTE_HELP || object == PALETTE_RETURN || object == PALETTE_QUIT;
        EXPECT_EQ(objectState(object, QV_STATE_ENABLED), usable ? 1 : 0) << object;
    }
    EXPECT_EQ(objectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED), 0);
    // Recording starts after help has opened, so the list covers the closing alone.
    recordPlayedEffects();
    pressHelp(false);
    EXPECT_EQ(gWorkId, shown);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), picture);
    EXPECT_TRUE(gPlayedEffects.empty());  // shown as it is, without a transition
    EXPECT_TRUE(slideTimerRuns());
    EXPECT_EQ(objectState(PALETTE_NEXT, QV_STATE_ENABLED), 1);
    EXPECT_EQ(objectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED), 1);
}

TEST_F(CaptionTest, HelpInTheOverviewComesBackToTheSamePage) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 3);
    // Button 3 opened chapter 2, which has 53 works. The label 3/11 below fits five works to a
    // page: 53 works need 11 pages, and work 12 is on the third, with works 11 to 15.
    gAppState.index = 12;
    dispatch(EV_VIEWER_OVERVIEW, PALETTE_OVERVIEW);
    ASSERT_EQ(gCurrentScene, SCENE_OVERVIEW);
    pressHelp(true);
    // The overview borrows the viewer's picture object for help, so its cells and page label must
    // give way and the picture must be hidden again afterwards.
    EXPECT_EQ(objectState(VIEWER_PICTURE, QV_STATE_VISIBLE), 1);
    EXPECT_EQ(objectPicture(VIEWER_PICTURE), helpPicture());
    EXPECT_EQ(objectState(OVERVIEW_FIRST_CELL, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(OVERVIEW_PAGE_LABEL, QV_STATE_VISIBLE), 0);
    pressHelp(false);
    EXPECT_EQ(gCurrentScene, SCENE_OVERVIEW);
    EXPECT_EQ(objectState(VIEWER_PICTURE, QV_STATE_VISIBLE), 0);
    EXPECT_EQ(objectState(OVERVIEW_FIRST_CELL, QV_STATE_VISIBLE), 1);
    EXPECT_EQ(objectText(OVERVIEW_PAGE_LABEL), "3/11");
    EXPECT_EQ(objectState(PALETTE_HELP, QV_STATE_LIT), 0);
}

// ---- Slide settings ------------------------------------------------------------------------

class SlideSettingsTest : public ViewerTest {
protected:
    // Steps left over from a failed test are dropped, so they can't answer a dialog opened by a
    // later one.
    void TearDown() override {
        pf::headless::clearDialogScripts();
        ViewerTest::TearDown();
    }
    // The steps must be queued before the event is posted: dispatch runs until idle, and the
    // dialog opens and closes within that run.
    static void runDialog(const std::vector<DialogStep>& steps) {
        pf::headless::scriptDialog(steps);
        dispatch(EV_VIEWER_SLIDE_SETTINGS, PALETTE_SLIDE_SETTINGS);
    }
};

TEST_F(SlideSettingsTest, OkTakesIntervalLoopAndWhiteBackgroundAndRestartsTheShow) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_PLAY_ALL, 6);
    dispatch(EV_VIEWER_NEXT, PALETTE_NEXT);
    dispatch(EV_VIEWER_PICTURE, VIEWER_CLICK_AREA);  // the palette, to reach the button
    WorkId shown = gWorkId;
    // Control 3 is the interval, 4 the loop box, 5 the black and 6 the white background; button 1
    // accepts and 2 cancels. The loop box is the inverse of the flag, so 0 sets
    // VIEWER_STOP_AT_END.
    runDialog({setValue(3, 15), setValue(4, 0), setValue(6, 1), press(1)});
    EXPECT_EQ(gAppState.slideSeconds, 15);
    EXPECT_NE(gAppState.flags & VIEWER_STOP_AT_END, 0);
    EXPECT_EQ(gAppState.backgroundBlack, 0);
    EXPECT_EQ(gWindows[0].background.r & 255, 255u);
    EXPECT_EQ(gWorkId, shown);
    // The timer counts 60 to the second, so 15 seconds make an interval of 900.
    EXPECT_EQ(gTimers[0].interval, 15 * 60);
    EXPECT_TRUE(windowShown(WINDOW_TOOL_PALETTE));

    // Each value differs from the one in force, so any of them taken over by a cancelled dialog
    // would show.
    runDialog({setValue(3, 30), setValue(4, 1), setValue(5, 1), press(2)});
    EXPECT_EQ(gAppState.slideSeconds, 15);
    EXPECT_NE(gAppState.flags & VIEWER_STOP_AT_END, 0);
    EXPECT_EQ(gAppState.backgroundBlack, 0);
    EXPECT_EQ(gTimers[0].interval, 15 * 60);

    runDialog({setValue(5, 1), setValue(4, 1), press(1)});
    EXPECT_EQ(gAppState.backgroundBlack, 1);
    EXPECT_EQ(gWindows[0].background.r & 255, 0u);
    EXPECT_EQ(gAppState.flags & VIEWER_STOP_AT_END, 0);
}

TEST_F(SlideSettingsTest, TheIntervalStaysWithinSevenToThirtySeconds) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    // Covers both limits, their neighbours and values far outside. Asking for 1 gives 7 seconds
    // and a timer interval of 420; asking for 40 gives 30 seconds and 1800.
    const struct {
        int asked, taken;
    } cases[] = {{1, 7}, {40, 30}, {6, 7}, {7, 7}, {30, 30}, {31, 30}, {12, 12}};
    for (const auto& c : cases) {
        runDialog({setValue(3, c.asked), press(1)});
        EXPECT_EQ(gAppState.slideSeconds, c.taken) << c.asked;
        EXPECT_EQ(gTimers[0].interval, c.taken * 60) << c.asked;
    }
}

// Globals, because the step's lambda captures nothing. If the step never runs they stay at -1,
// which matches neither expected value.
int gLoopBoxEnabled = -1;
int gLoopBoxValue = -1;

TEST_F(SlideSettingsTest, RandomGreysTheLoopBoxAndKeepsItsValue) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_RANDOM, 7);
    DialogStep look;
    look.kind = DialogStep::Call;
    look.call = [](pf::Window*) {
        gLoopBoxEnabled = pf::headless::controlEnabled(4) ? 1 : 0;
        gLoopBoxValue = pf::headless::controlValue(4);
    };
    // The look comes before the button press, as the controls can be read only while the dialog is
    // open.
    runDialog({look, press(1)});
    EXPECT_EQ(gLoopBoxEnabled, 0);
    EXPECT_EQ(gLoopBoxValue, 1);
    // OK with the box greyed must still read it as ticked, so the show does not become a stopping
    // one.
    EXPECT_EQ(gAppState.flags & VIEWER_STOP_AT_END, 0);
}

TEST_F(SlideSettingsTest, MusicIsResumedOnlyWhenTheDialogPausedIt) {
    enterFrom(SCENE_TOP_MENU, EV_MENU_CHAPTER, 2);
    QVstopSoundChannel(1);
    // First case: nothing plays, and closing the dialog must not start anything.
    QVresetSoundChannel(1);
    runDialog({press(1)});
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_IDLE);

    u8 path[CONTENT_PATH_SIZE];
    buildContentPath(PATH_MUSIC, 3, 0, path);
    ASSERT_TRUE(QVplaySoundChannel(1, path));
    // A dialog that simply toggled the pause on its way out would set this channel playing.
    QVtoggleSoundChannelPause(1);  // paused by someone else: stays paused
    runDialog({press(2)});
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_PAUSED);
    QVtoggleSoundChannelPause(1);
    runDialog({press(2)});
    EXPECT_EQ(gMediaChannels.channels[0].state, QV_MEDIA_PLAYING);
}

}  // namespace
