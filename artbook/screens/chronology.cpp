// The chronology: the period buttons on three pages, the period's text in the scroll pane,
// the 7-second slide show of its works, its narration switch, and the help.
#include "artbook/screens/chronology.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/types/scroll_bar.h"

#include <cstring>

i16 gChronologyPage = 1;
i16 gPeriod = INTRODUCTION_PERIOD;
i16 gPeriodSlide = 1;

const i16 gPeriodWorkCounts[PERIOD_COUNT] = {2, 2, 4, 5, 7, 9, 11, 10, 7, 13, 6, 8, 8, 6, 5, 1};

const WorkRef gPeriodWorks[PERIOD_COUNT][PERIOD_WORK_SLOTS] = {
    /*  1 */ {{2, 41}, {1, 27}},
    /*  2 */ {{1, 17}, {2, 26}},
    /*  3 */ {{1, 1}, {1, 2}, {1, 10}, {1, 15}},
    /*  4 */ {{1, 6}, {1, 7}, {1, 8}, {1, 30}, {1, 3}},
    /*  5 */ {{12, 4}, {12, 5}, {1, 19}, {1, 20}, {1, 21}, {1, 18}, {2, 29}},
    /*  6 */ {{12, 6}, {2, 7}, {2, 35}, {2, 36}, {2, 37}, {3, 45}, {3, 64}, {3, 28}, {12, 2}},
    /*  7 */ {{3, 9}, {3, 6}, {3, 7}, {3, 8}, {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 16}, {2, 1}},
    /*  8 */ {{12, 7}, {12, 8}, {2, 42}, {2, 52}, {3, 47}, {3, 50}, {3, 51}, {3, 52}, {3, 53}, {3, 54}},
    /*  9 */ {{12, 10}, {12, 9}, {2, 13}, {4, 28}, {3, 33}, {4, 44}, {2, 46}},
    /* 10 */ {{3, 23}, {3, 5}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {2, 28}, {3, 42}, {3, 34}, {3, 55}, {3, 56}, {3, 57}, {3, 58}},
    /* 11 */ {{12, 3}, {3, 35}, {3, 22}, {3, 63}, {2, 30}, {3, 49}},
    /* 12 */ {{4, 3}, {4, 5}, {4, 7}, {4, 8}, {4, 37}, {4, 13}, {4, 15}, {4, 16}},
    /* 13 */ {{4, 2}, {4, 4}, {4, 48}, {4, 29}, {4, 46}, {4, 23}, {4, 49}, {4, 6}},
    /* 14 */ {{4, 47}, {4, 38}, {4, 40}, {4, 39}, {4, 43}, {4, 42}},
    /* 15 */ {{4, 1}, {4, 21}, {4, 25}, {4, 26}, {4, 36}},
    /* 16 */ {{12, 1}},
};

// Objects of scene 18.
enum : i16 {
    PAGE_PICTURE = 1,
    TEXT_PANE = 2,
    NEXT_PAGE_ARROW = 3,
    PREVIOUS_PAGE_ARROW = 4,
    NARRATION_TOGGLE = 5,
    PERIOD_PICTURE = 20,
    FIRST_PERIOD_BUTTON = 21,  // period p is object 20 + p
    HELP_PICTURE = 41,
};
enum { PERIOD_TEXT_SIZE = 2048, MUSIC_CHANNEL = 1 };

// The period buttons of each page, right to left on the page picture.
struct ChronologyPage {
    i16 firstPeriod;
    i16 lastPeriod;
};
static const ChronologyPage kChronologyPages[CHRONOLOGY_PAGE_COUNT] = {{1, 5}, {6, 9}, {10, 15}};

// The last period text read; a record that cannot be read leaves it as it was.
static char gPeriodText[PERIOD_TEXT_SIZE];

void chronologyPagePeriods(i16 page, i16* first, i16* last) {
    bool known = page >= 1 && page <= CHRONOLOGY_PAGE_COUNT;
    *first = known ? kChronologyPages[page - 1].firstPeriod : 0;
    *last = known ? kChronologyPages[page - 1].lastPeriod : 0;
}

i16 chronologyPageOfPeriod(i16 period) {
    for (i16 page = 1; page <= CHRONOLOGY_PAGE_COUNT; page++) {
        const ChronologyPage& p = kChronologyPages[page - 1];
        if (period >= p.firstPeriod && period <= p.lastPeriod) return page;
    }
    return 1;
}

static i16 clampedPeriod() {
    return gPeriod >= 1 && gPeriod <= PERIOD_COUNT ? gPeriod : i16(INTRODUCTION_PERIOD);
}

WorkRef periodSlideWork() {
    i16 period = clampedPeriod();
    i16 count = gPeriodWorkCounts[period - 1];
    i16 slide = gPeriodSlide >= 1 && gPeriodSlide <= count ? gPeriodSlide : 1;
    return gPeriodWorks[period - 1][slide - 1];
}

// ---- Drawing -------------------------------------------------------------------------------

static void drawPeriodButtons() {
    for (i16 period = 1; period <= LAST_PERIOD; period++) setObjectStates(i16(FIRST_PERIOD_BUTTON - 1 + period), 0, 0, 0);
    i16 first = 0, last = 0;
    chronologyPagePeriods(gChronologyPage, &first, &last);
    for (i16 period = first; period >= 1 && period <= last; period++) {
        i16 button = i16(FIRST_PERIOD_BUTTON - 1 + period);
        // The current period's button is the option chosen: lit and not clickable again.
        bool current = period == gPeriod;
        setObjectStates(button, current ? 0 : 1, 1, current ? 1 : 0);
    }
}

// The arrow that would wrap is hidden, so the pages run 1 to 3 and back.
static void drawPageArrows() {
    QVsetObjectState(NEXT_PAGE_ARROW, QV_STATE_VISIBLE, gChronologyPage < CHRONOLOGY_PAGE_COUNT ? 1 : 0);
    QVsetObjectState(PREVIOUS_PAGE_ARROW, QV_STATE_VISIBLE, gChronologyPage > 1 ? 1 : 0);
}

static void showPeriodText() {
    mokReadRecords(gRecordFile, gPeriod, gPeriod, gPeriodText, sizeof gPeriodText);
    gPeriodText[PERIOD_TEXT_SIZE - 1] = 0;
    ScrollState* s = static_cast<ScrollState*>(QVgetObjectData(TEXT_PANE));
    u16* params = QVgetObjectParams(TEXT_PANE);
    if (!s || !s->text || !params) return;
    s->rowCount = s->topRow = 1;
    size_t size = size_t(params[4]) * params[5];
    std::memset(s->text, 0, size);
    if (gPeriodText[0] != '!') {
        size_t length = strnlen(gPeriodText, sizeof gPeriodText);
        std::memcpy(s->text, gPeriodText, length < size ? length : size - 1);
        convertLineMarkers(s->text);
    }
    QVsetObjectState(TEXT_PANE, QV_STATE_VISIBLE, 0);
    setObjectStates(TEXT_PANE, 1, 1, 0);
}

// The introduction has no narration switch and no slide show.
static void drawNarrationToggle() {
    if (gPeriod == INTRODUCTION_PERIOD) {
        QVsetObjectState(NARRATION_TOGGLE, QV_STATE_ENABLED, 0);
        return;
    }
    QVsetObjectState(NARRATION_TOGGLE, QV_STATE_ENABLED, 1);
    QVsetObjectState(NARRATION_TOGGLE, QV_STATE_LIT, gNarrationOn != 0 ? 1 : 0);
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
}

// Hidden and shown again to repaint it (over the help too, which stays on top).
static void drawPeriodPicture() {
    QVsetObjectState(PERIOD_PICTURE, QV_STATE_VISIBLE, 0);
    WorkRef work = periodSlideWork();
    setObjectPicture(PERIOD_PICTURE, PATH_THUMBNAIL, work.chapter, work.number);
    QVsetObjectState(PERIOD_PICTURE, QV_STATE_VISIBLE, 1);
}

void drawChronologyPage() {
    QVsetTimerSeconds(1, 0);
    drawPeriodButtons();
    setObjectPicture(PAGE_PICTURE, PATH_MENU_PICTURE, i16(100 + gChronologyPage));
    showVolumeDots(SCENE_CHRONOLOGY);
    drawPageArrows();
    showPeriodText();
    drawNarrationToggle();
    drawPeriodPicture();
}

void resetChronologyToIntroduction(i16 narration) {
    gChronologyPage = 1;
    gPeriod = INTRODUCTION_PERIOD;
    gPeriodSlide = 1;
    gNarrationOn = narration;
}

// ---- Handlers ------------------------------------------------------------------------------

// From the menu: the introduction on page 1 with the narration off. Coming back from the
// viewer or the help keeps page, period, slide and narration.
u8 enterChronology(QVEvent* event) {
    beginScreenEntry(event);
    if (event->from == SCENE_TOP_MENU) {
        resetChronologyToIntroduction(0);
        switchSceneBgm(event);
    }
    showScreenGroup();
    showPointerIfHidden();
    openRecordFile(RECORD_FILE_CHRONOLOGY);
    drawChronologyPage();
    return 1;
}

// Object 4 pages back, object 3 forward; the period and its slide show go on.
u8 stepChronologyPage(QVEvent* event) {
    i16 page = i16(event->p1 == PREVIOUS_PAGE_ARROW ? gChronologyPage - 1 : gChronologyPage + 1);
    if (page < 1) page = CHRONOLOGY_PAGE_COUNT;
    if (page > CHRONOLOGY_PAGE_COUNT) page = 1;
    gChronologyPage = page;
    drawChronologyPage();
    return 1;
}

// A new period always starts at its first slide with its narration, whether one was playing
// or not.
static void startPeriod(i16 period, QVEvent* event) {
    QVsetTimerSeconds(1, 0);
    gPeriod = period;
    gPeriodSlide = 1;
    gNarrationOn = 0;
    toggleChronologyNarration(event);
    drawChronologyPage();
}

u8 selectChronologyPeriod(QVEvent* event) {
    i32 period = i32(event->p1) - FIRST_PERIOD_BUTTON + 1;
    if (period < 1 || period > LAST_PERIOD) return 1;
    startPeriod(i16(period), event);
    return 1;
}

// The narrations one after another, the page following each new period; after the last, the
// introduction with music.
u8 continueNarrationChain(QVEvent* event) {
    if (gPeriod < LAST_PERIOD) {
        gChronologyPage = chronologyPageOfPeriod(i16(gPeriod + 1));
        startPeriod(i16(gPeriod + 1), event);
        return 1;
    }
    resetChronologyToIntroduction(1);
    toggleChronologyNarration(event);
    drawChronologyPage();
    return 1;
}

// The introduction has no slide show.
u8 resumePeriodSlides(QVEvent*) {
    if (gPeriod != INTRODUCTION_PERIOD) QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

// On: the music is kept to come back to (the chronology's own track after a narration) and
// the period's narration queued. Off: that music queued again.
u8 toggleChronologyNarration(QVEvent*) {
    QVstopSoundChannel(MUSIC_CHANNEL);
    if (gNarrationOn == 0) {
        gNarrationOn = 1;
        gAppState.resumeTrack = gAppState.currentTrack < 100 ? gAppState.currentTrack : i16(CHRONOLOGY_MUSIC_TRACK);
        gAppState.currentTrack = gAppState.pendingTrack = i16(100 + clampedPeriod());
        QVsetObjectState(NARRATION_TOGGLE, QV_STATE_LIT, 1);
        return 1;
    }
    gNarrationOn = 0;
    gAppState.currentTrack = gAppState.pendingTrack =
        gAppState.resumeTrack != 0 ? gAppState.resumeTrack : i16(CHRONOLOGY_MUSIC_TRACK);
    QVsetObjectState(NARRATION_TOGGLE, QV_STATE_LIT, 0);
    return 1;
}

u8 advancePeriodSlide(QVEvent*) {
    QVsetTimerSeconds(1, 0);
    i16 count = gPeriodWorkCounts[clampedPeriod() - 1];
    gPeriodSlide = gPeriodSlide >= 1 && gPeriodSlide < count ? i16(gPeriodSlide + 1) : 1;
    drawPeriodPicture();
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

// The slide show goes on under the help.
u8 showChronologyHelp(QVEvent*) {
    showHelpOverlay(HELP_PICTURE);
    return 1;
}
