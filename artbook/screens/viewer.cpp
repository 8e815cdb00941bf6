// The work viewer and its slide show: the entry from every source screen, the lists of the
// nine modes, showing the work on show, stepping, pausing, the slide timer and the return.
#include "artbook/screens/viewer.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/screens/art_book.h"
#include "artbook/screens/chronology.h"
#include "artbook/screens/poems.h"
#include "artbook/screens/search.h"

#include <algorithm>

i16 gOriginScene = 0;
WorkId gWorkId = 0;
WorkRef gBookmarkRefs[BOOKMARK_SLOTS];
i16 gWipeVariant = 1;

enum : i16 { SLIDE_TIMER = 1 };

bool slideShowRuns() {
    return (gAppState.flags & VIEWER_AUTO_ADVANCE) && !(gAppState.flags & VIEWER_PAUSED);
}

u8 handleViewerTabKey(QVEvent* event) {
    if (gAppState.index == 0) return showNextWork(event);
    gAppState.panels ^= PANEL_TOOL_PALETTE;
    QVshowWindow(WINDOW_TOOL_PALETTE, (gAppState.panels & PANEL_TOOL_PALETTE) ? 1 : 0);
    if (gAppState.cursorShown == 1) {
        QVhideCursor();
        gAppState.cursorShown = 0;
    } else {
        pf::setCursor(pf::arrowCursor());
        QVshowCursor();
        gAppState.cursorShown = 1;
    }
    return 1;
}

// The viewer's flags outlive the viewer, so only a dialog opened in the viewer or its
// overview restarts its show.
u8 resumeViewerSlides(QVEvent* event) {
    if (!slideShowRuns()) return 1;
    QVEvent resume = *event;
    resume.code = EV_VIEWER_RESUME_SLIDES;
    QVpostEvent(&resume, 0);
    return 1;
}

static void startSlideTimer() {
    QVsetTimerSeconds(SLIDE_TIMER, gAppState.slideSeconds);
}

static void stopSlideTimer() {
    QVsetTimerSeconds(SLIDE_TIMER, 0);
}

// ---- Compiled-in lists ---------------------------------------------------------------------

struct DigestRun {
    i16 chapter;
    i16 first;
    i16 last;
};

// The digest's works, as runs of numbers in chapter order.
static constexpr DigestRun kDigestRuns[] = {
    {1, 1, 3},   {1, 6, 11},  {1, 14, 15}, {1, 17, 17}, {1, 21, 21}, {1, 25, 26}, {1, 30, 30},
    {2, 1, 1},   {2, 4, 4},   {2, 6, 7},   {2, 10, 10}, {2, 12, 13}, {2, 18, 22}, {2, 24, 25},
    {2, 27, 27}, {2, 30, 30}, {2, 35, 40}, {2, 44, 53},
    {3, 1, 15},  {3, 17, 18}, {3, 20, 23}, {3, 31, 31}, {3, 34, 37}, {3, 39, 43}, {3, 66, 67},
    {3, 69, 70},
    {4, 1, 8},   {4, 12, 14}, {4, 16, 16}, {4, 24, 25}, {4, 27, 27}, {4, 37, 49},
};

// The styles run 1, 2, 3 through the whole list.
static constexpr std::array<DigestEntry, DIGEST_LENGTH> buildDigestList() {
    std::array<DigestEntry, DIGEST_LENGTH> list{};
    size_t k = 0;
    for (const DigestRun& run : kDigestRuns) {
        for (i16 n = run.first; n <= run.last; n++, k++) list[k] = {run.chapter, n, i16(k % 3 + 1)};
    }
    return list;
}

constinit const std::array<DigestEntry, DIGEST_LENGTH> gDigestList = buildDigestList();

const WorkRef gPoemWorks[POEM_COUNT] = {
    {1, 4},  {2, 24}, {2, 26}, {2, 15}, {2, 16}, {1, 24}, {2, 47}, {2, 52}, {2, 53},
    {3, 6},  {3, 7},  {3, 8},  {3, 9},  {3, 10}, {3, 11}, {3, 12}, {3, 13}, {3, 68},
    {4, 4},  {4, 5},  {4, 17}, {4, 18}, {4, 20}, {4, 24}, {4, 28}, {4, 29}, {4, 30},
    {4, 31}, {4, 32}, {4, 33}, {4, 34}, {4, 35}, {4, 36}, {4, 48}, {4, 49},
};

// ---- Lists of the modes --------------------------------------------------------------------

static i16 chapterLength(i16 chapter) {
    if (chapter < 1 || chapter > CHAPTER_COUNT) return 0;
    return gChapterCounts[chapter - 1].count;
}

static i16 periodLength(i16 period) {
    if (period < 1 || period > PERIOD_COUNT) return 0;
    return std::clamp<i16>(gPeriodWorkCounts[period - 1], 0, PERIOD_WORK_SLOTS);
}

i16 viewerListLength(i16 mode, i16 chapter) {
    switch (mode) {
    case VIEWER_MODE_CHAPTER:
    case VIEWER_MODE_ALL: return chapterLength(chapter);
    case VIEWER_MODE_DIGEST: return DIGEST_LENGTH;
    case VIEWER_MODE_BOOKMARKS: return std::clamp<i16>(gBookmarkCount, 0, BOOKMARK_SLOTS);
    case VIEWER_MODE_POEMS: return POEM_COUNT;
    case VIEWER_MODE_SEARCH: return std::clamp<i16>(gSearchCount, 0, SEARCH_ROW_CAPACITY);
    case VIEWER_MODE_COLLECTION: return COLLECTION_LENGTH;
    case VIEWER_MODE_PERIOD: return periodLength(chapter);
    default: return 0;
    }
}

// Index 0 is a title picture in these modes.
static bool modeHasTitles(i16 mode) {
    return mode == VIEWER_MODE_CHAPTER || mode == VIEWER_MODE_ALL || mode == VIEWER_MODE_DIGEST;
}

WorkRef viewerListEntry(i16 mode, i16 chapter, i16 index) {
    if (mode == VIEWER_MODE_RANDOM) return {chapter, index};
    i16 n = viewerListLength(mode, chapter);
    if (index == 0 && modeHasTitles(mode) && n > 0) {
        return {mode == VIEWER_MODE_DIGEST ? i16(CHAPTER_DIGEST) : chapter, 0};
    }
    if (index < 1 || index > n) return {0, 0};
    switch (mode) {
    case VIEWER_MODE_CHAPTER:
    case VIEWER_MODE_ALL: return {chapter, index};
    case VIEWER_MODE_DIGEST: return {gDigestList[index - 1].chapter, gDigestList[index - 1].number};
    case VIEWER_MODE_BOOKMARKS: return gBookmarkRefs[index - 1];
    case VIEWER_MODE_POEMS: return gPoemWorks[index - 1];
    case VIEWER_MODE_SEARCH: return {gSearchChapters[index - 1], gSearchNumbers[index - 1]};
    case VIEWER_MODE_COLLECTION: return {CHAPTER_COLLECTION, index};
    case VIEWER_MODE_PERIOD: return gPeriodWorks[chapter - 1][index - 1];
    default: return {0, 0};
    }
}

WorkId viewerWorkId(i16 mode, WorkRef ref) {
    if (ref.chapter == CHAPTER_EXTRA_ITEMS && mode != VIEWER_MODE_PERIOD) return 0;
    return workIdOf(ref);
}

// A title picture, a collection item or an entry that names a work of the title.
static bool entryShowsSomething(i16 mode, i16 chapter, i16 index) {
    if (index == 0 && modeHasTitles(mode)) return true;
    WorkRef ref = viewerListEntry(mode, chapter, index);
    if (mode == VIEWER_MODE_COLLECTION) return ref.number != 0;
    return viewerWorkId(mode, ref) != 0;
}

void buildBookmarkRefs() {
    for (WorkRef& ref : gBookmarkRefs) ref = {0, 0};
    i16 wanted = std::clamp<i16>(gBookmarkCount, 0, BOOKMARK_SLOTS);
    i16 found = 0;
    for (int i = 0; i < BOOKMARK_SLOTS && found < wanted && gBookmarks[i] != 0; i++) {
        for (i16 c = 1; c <= CHAPTER_COUNT && gBookmarkRefs[i].chapter == 0; c++) {
            for (i16 n = 1; n <= WORK_ID_ROW_SIZE; n++) {
                if (gWorkIdTable[c - 1][n - 1] != gBookmarks[i]) continue;
                gBookmarkRefs[i] = {c, n};
                found++;
                break;
            }
        }
    }
}

// ---- Random pick ---------------------------------------------------------------------------

// The random pick's own generator, seeded on each random entry from the menu.
static u32 gRandomState = 1;

static void seedViewerRandom(u32 seed) {
    gRandomState = seed;
}

static i32 nextViewerRandom(u32* state) {
    *state = *state * 1103515245u + 12345u;
    return i32((*state >> 16) & 0x7FFF);
}

static i16 randomNumberIn(u32* state, i16 chapter) {
    return i16(nextViewerRandom(state) % chapterLength(chapter) + 1);
}

// The pick the generator at *state makes after the work last picked: never that work, the
// chapter may repeat. False, with nothing picked, while the chapters are not counted yet.
static bool drawRandomWork(u32* state, WorkRef last, WorkRef* pick) {
    i16 chapter = i16(nextViewerRandom(state) % CHAPTER_COUNT + 1);
    if (chapterLength(chapter) < 2) return false;
    i16 number = randomNumberIn(state, chapter);
    if (chapter == last.chapter) {
        while (number == last.number) number = randomNumberIn(state, chapter);
    }
    *pick = {chapter, number};
    return true;
}

static void pickRandomWork() {
    WorkRef pick;
    if (!drawRandomWork(&gRandomState, {gAppState.lastRandomChapter, gAppState.lastRandomIndex}, &pick)) return;
    gAppState.chapter = pick.chapter;
    gAppState.index = pick.number;
}

// The re-display after the data-card, slide-settings and help buttons keeps the work on show.
static bool keepsRandomWork(const QVEvent* event) {
    return event->from == SCENE_VIEWER &&
           (event->p1 == PALETTE_DATA_CARD || event->p1 == PALETTE_SLIDE_SETTINGS || event->p1 == PALETTE_HELP);
}

// ---- Stepping ------------------------------------------------------------------------------

// One step of the position; false when a stopping show runs past its end.
static bool stepOnce(i16 direction, i16* chapter, i16* index) {
    i16 mode = gAppState.mode;
    bool stops = (gAppState.flags & VIEWER_STOP_AT_END) != 0;
    i16 n = viewerListLength(mode, *chapter);
    i16 next = i16(*index + direction);
    if (next >= 1 && next <= n) {
        *index = next;
        return true;
    }
    if (mode == VIEWER_MODE_ALL) {
        bool pastLast = direction > 0 ? *chapter >= CHAPTER_COUNT : *chapter <= 1;
        if (pastLast && stops) return false;
        if (direction > 0) {
            *chapter = pastLast ? 1 : i16(*chapter + 1);
            *index = 0;
        } else {
            *chapter = pastLast ? i16(CHAPTER_COUNT) : i16(*chapter - 1);
            *index = chapterLength(*chapter);
        }
        return true;
    }
    if (stops) return false;
    if (direction > 0) *index = mode == VIEWER_MODE_DIGEST ? 0 : 1;
    else *index = n;
    return true;
}

// Where a step from the position on show lands; false when the show ends there. Entries that
// name no work are passed over; a list with none ends the show.
static bool findStep(i16 direction, i16* chapter, i16* index) {
    for (int tries = 0; tries <= viewerListLength(gAppState.mode, *chapter); tries++) {
        if (!stepOnce(direction, chapter, index)) return false;
        if (entryShowsSomething(gAppState.mode, *chapter, *index)) return true;
    }
    return false;
}

bool stepViewerPosition(i16 direction) {
    if (gAppState.mode == VIEWER_MODE_RANDOM) return true;
    i16 chapter = gAppState.chapter;
    i16 index = gAppState.index;
    if (!findStep(direction, &chapter, &index)) return false;
    gAppState.chapter = chapter;
    gAppState.index = index;
    return true;
}

// ---- Shared steps --------------------------------------------------------------------------

QVColor viewerBackgroundColour() {
    u32 level = gAppState.backgroundBlack != 0 ? 0 : 0xFFFF;
    return {level, level, level};
}

void fillViewerCanvas() {
    RECT canvas = canvasRect();
    QVColor colour = viewerBackgroundColour();
    QVfillRect(gWindows[0].backDC, &canvas, &colour);
}

void giveCanvasToPicture() {
    RECT canvas = canvasRect();
    for (i16 object : {VIEWER_CLICK_AREA, VIEWER_PICTURE}) QVsetObjectRect(object, 1, 0, 0, i16(canvas.right), i16(canvas.bottom));
}

static bool objectLit(i16 object) {
    u16 states[4] = {};
    return QVgetObjectStates(object, states) && states[QV_STATE_LIT - 1] != 0;
}

// Closes the help overlay's state: group 1 enabled again, the help button unlit.
static void endViewerHelpState() {
    QVsetGroupState(GROUP_SCREEN, QV_STATE_ENABLED, 1);
    QVsetObjectState(PALETTE_HELP, QV_STATE_LIT, 0);
}

static void hidePointer() {
    QVhideCursor();
    gAppState.cursorShown = 0;
}

// ---- Showing the work ----------------------------------------------------------------------

static void setLit(i16 object, bool lit) {
    QVsetObjectState(object, QV_STATE_LIT, lit ? 1 : 0);
}

static void showPanelWindows() {
    bool title = gAppState.index == 0;
    u16 panels = gAppState.panels;
    QVshowWindow(WINDOW_TOOL_PALETTE, !title && (panels & PANEL_TOOL_PALETTE) ? 1 : 0);
    QVshowWindow(WINDOW_CAPTION_STRIP, !title && (panels & PANEL_CAPTION) ? 1 : 0);
    QVshowWindow(WINDOW_DATA_CARD, !title && (panels & PANEL_DATA_CARD) ? 1 : 0);
}

static void enablePaletteButtons() {
    for (i16 object = PALETTE_DATA_CARD; object <= PALETTE_SOUND_SETTINGS; object++) {
        QVsetObjectState(object, QV_STATE_ENABLED, 1);
    }
    i16 mode = gAppState.mode;
    if (mode == VIEWER_MODE_RANDOM || mode == VIEWER_MODE_COLLECTION) QVsetObjectState(PALETTE_OVERVIEW, QV_STATE_ENABLED, 0);
    if (mode == VIEWER_MODE_COLLECTION) QVsetObjectState(PALETTE_DATA_CARD, QV_STATE_ENABLED, 0);
}

// A single bookmark or a period of one work has nowhere to step to.
static void disableSteppingOfSingleWork() {
    i16 mode = gAppState.mode;
    bool single = (mode == VIEWER_MODE_BOOKMARKS && gBookmarkCount == 1) ||
                  (mode == VIEWER_MODE_PERIOD && viewerListLength(mode, gAppState.chapter) == 1);
    if (!single) return;
    for (i16 object : {PALETTE_OVERVIEW, PALETTE_PREVIOUS, PALETTE_NEXT}) QVsetObjectState(object, QV_STATE_ENABLED, 0);
}

// The work an entry shows: a collection item by its own number, else the title's work.
static WorkId entryWorkId(i16 mode, WorkRef ref) {
    return mode == VIEWER_MODE_COLLECTION ? ref.number : viewerWorkId(mode, ref);
}

// The picture file of entry (chapter, index) of the list on show; empty when it has none.
static void entryPicturePath(i16 chapter, i16 index, u8 (&path)[CONTENT_PATH_SIZE]) {
    i16 mode = gAppState.mode;
    WorkRef ref = viewerListEntry(mode, chapter, index);
    bool title = index == 0 && modeHasTitles(mode);
    path[0] = 0;
    if (title || entryWorkId(mode, ref) != 0) buildContentPath(PATH_ARTWORK, ref.chapter, ref.number, path);
}

// The picture a step on will show, to be decoded while this one is looked at; empty when
// there is none.
static u8 gPictureAhead[CONTENT_PATH_SIZE] = {};

// In a random show either step draws the next pick, which a copy of the generator tells now.
static void noteNextPicture() {
    gPictureAhead[0] = 0;
    i16 chapter = gAppState.chapter;
    i16 index = gAppState.index;
    if (gAppState.mode == VIEWER_MODE_RANDOM) {
        u32 state = gRandomState;
        WorkRef pick;
        if (!drawRandomWork(&state, {chapter, index}, &pick)) return;
        chapter = pick.chapter;
        index = pick.number;
    } else if (!findStep(1, &chapter, &index)) {
        return;
    }
    entryPicturePath(chapter, index, gPictureAhead);
}

// Once the work on show is drawn and painted, so that the two decodes do not compete; what
// the step drew goes to the screen first, so that the step is done before the decode ahead
// takes a processor the program may share with the display.
void startPictureAhead() {
    if (gPictureAhead[0] == 0) return;
    pf::present();
    QVprefetchPicture(gPictureAhead);
    gPictureAhead[0] = 0;
}

static void setPictureTransition(i16 effect, i16 variant, i16 speed) {
    QVsetObjectTransition(VIEWER_PICTURE, effect, variant, speed);
}

// The palette's own buttons re-display without a transition.
static bool fromSettingsOrHelp(const QVEvent* event) {
    return event->p1 == PALETTE_SLIDE_SETTINGS || event->p1 == PALETTE_HELP;
}

static void setDigestTransition(const QVEvent* event) {
    if (event->from == SCENE_OVERVIEW || fromSettingsOrHelp(event)) return;
    switch (gDigestList[gAppState.index - 1].style) {
    case 1: setPictureTransition(QV_EFFECT_INTERLACE_WIPE, 1, 1); break;
    case 2: setPictureTransition(QV_EFFECT_INTERLACE_WIPE, 2, 1); break;
    default: setPictureTransition(QV_EFFECT_BLOCK_DISSOLVE, 2, 0); break;
    }
}

static void setTransition(const QVEvent* event) {
    AppState& s = gAppState;
    switch (s.mode) {
    case VIEWER_MODE_CHAPTER:
        if (s.firstTransitionPending && s.index == 1 && event->from != SCENE_OVERVIEW) {
            setPictureTransition(QV_EFFECT_INTERLACE_WIPE, 1, 1);
            s.firstTransitionPending = 0;
        }
        break;
    case VIEWER_MODE_ALL:
    case VIEWER_MODE_RANDOM:
        if (event->from == SCENE_TOP_MENU || event->from == SCENE_OVERVIEW || fromSettingsOrHelp(event)) break;
        setPictureTransition(QV_EFFECT_INTERLACE_WIPE, gWipeVariant, 1);
        gWipeVariant = gWipeVariant == 1 ? 2 : 1;
        break;
    case VIEWER_MODE_DIGEST:
        if (s.index != 0) setDigestTransition(event);
        break;
    default: break;
    }
}

// After a title picture hid it, the pointer comes back with the palette at the first work.
static void showPointerAfterTitle() {
    bool afterTitle = (gAppState.mode == VIEWER_MODE_DIGEST || gAppState.mode == VIEWER_MODE_ALL) && gAppState.index == 1;
    if (afterTitle && (gAppState.panels & PANEL_TOOL_PALETTE)) showPointerIfHidden();
}

u8 showCurrentWork(QVEvent* event) {
    AppState& s = gAppState;
    giveCanvasToPicture();
    if (objectLit(PALETTE_HELP)) endViewerHelpState();
    gWorkId = 0;
    setLit(PALETTE_DATA_CARD, s.panels & PANEL_DATA_CARD);
    setLit(PALETTE_CAPTION, s.panels & PANEL_CAPTION);
    setLit(PALETTE_PAUSE, s.flags & VIEWER_PAUSED);
    showPanelWindows();
    enablePaletteButtons();
    if (s.mode == VIEWER_MODE_RANDOM && !keepsRandomWork(event)) pickRandomWork();
    if (s.mode == VIEWER_MODE_RANDOM) {
        s.lastRandomChapter = s.chapter;
        s.lastRandomIndex = s.index;
    }
    gWorkId = entryWorkId(s.mode, viewerListEntry(s.mode, s.chapter, s.index));
    QVsetObjectState(VIEWER_CLICK_AREA, QV_STATE_ENABLED, 1);
    QVsetObjectState(VIEWER_PICTURE, QV_STATE_VISIBLE, 1);
    QVsetObjectState(OVERVIEW_BACKGROUND, QV_STATE_VISIBLE, 0);
    u8 path[CONTENT_PATH_SIZE] = {};
    entryPicturePath(s.chapter, s.index, path);
    QVsetObjectString(VIEWER_PICTURE, path);
    fillWorkCaption(event);
    disableSteppingOfSingleWork();
    if (s.cursorShown == 1 && s.index == 0) hidePointer();
    showPointerAfterTitle();
    setTransition(event);
    fillViewerCanvas();
    noteNextPicture();
    return 1;
}

// ---- Entering ------------------------------------------------------------------------------

static void openViewerRecordFile(u32 from) {
    closeRecordFiles();
    i16 file = from == SCENE_COLLECTION ? RECORD_FILE_COLLECTION : RECORD_FILE_WORKS;
    openRecordFile(file);
}

// How each source places chapter and index, with what else its list needs.
static void placeChapterButton(const QVEvent* event) {
    gAppState.chapter = i16(event->p1 - 1);
    gAppState.index = 0;
}

static void placeFirstChapter(const QVEvent*) {
    gAppState.chapter = 1;
    gAppState.index = 0;
    gWipeVariant = 1;
}

static void placeRandomStart(const QVEvent*) {
    gAppState.index = 1;
    seedViewerRandom(u32(QVgetTick()));
    gAppState.lastRandomChapter = 0;
    gAppState.lastRandomIndex = 0;
    gWipeVariant = 1;
}

static void placeDigestTitle(const QVEvent*) {
    gAppState.chapter = 1;
    gAppState.index = 0;
}

static void placeCollectionItem(const QVEvent* event) {
    gAppState.chapter = CHAPTER_COLLECTION;
    gAppState.index = i16(event->p1 - 20);
}

static void placeFirstBookmark(const QVEvent*) {
    buildBookmarkRefs();
    gAppState.chapter = 1;
    gAppState.index = 1;
}

static void placeSearchSelection(const QVEvent*) {
    gAppState.chapter = 1;
    gAppState.index = gSearchSelection;
}

static void placePeriodSlide(const QVEvent*) {
    gAppState.chapter = gPeriod;
    gAppState.index = gPeriodSlide;
}

static void placePoem(const QVEvent*) {
    gAppState.chapter = 1;
    gAppState.index = gPoem;
}

enum : i16 { TRACK_KEPT = 0, TRACK_OF_CHAPTER = -1 };

struct ViewerEntry {
    u32 from;
    u32 code;
    i16 mode;
    u16 flags;
    u16 panels;
    i16 firstTransitionPending;
    i16 track;  // restarted after a fade when per-screen music is on
    i16 loopAllTracks;
    void (*place)(const QVEvent* event);
};

static const ViewerEntry kViewerEntries[] = {
    {SCENE_TOP_MENU, EV_MENU_CHAPTER, VIEWER_MODE_CHAPTER, 0x09, 0x6, 1, TRACK_OF_CHAPTER, 0, placeChapterButton},
    {SCENE_TOP_MENU, EV_MENU_PLAY_ALL, VIEWER_MODE_ALL, 0x01, 0x0, 1, 3, 1, placeFirstChapter},
    {SCENE_TOP_MENU, EV_MENU_RANDOM, VIEWER_MODE_RANDOM, 0x01, 0x0, 1, 3, 1, placeRandomStart},
    {SCENE_TOP_MENU, EV_MENU_DIGEST, VIEWER_MODE_DIGEST, 0x09, 0x0, 1, 7, 1, placeDigestTitle},
    {SCENE_COLLECTION, EV_COLLECTION_ITEM, VIEWER_MODE_COLLECTION, 0x19, 0x2, 0, TRACK_KEPT, 0, placeCollectionItem},
    {SCENE_ART_BOOK, EV_ART_BOOK_SLIDE_SHOW, VIEWER_MODE_BOOKMARKS, 0x09, 0x2, 0, TRACK_KEPT, 0, placeFirstBookmark},
    {SCENE_WORK_SEARCH, EV_SEARCH_SLIDE_SHOW, VIEWER_MODE_SEARCH, 0x09, 0x6, 0, TRACK_KEPT, 0, placeSearchSelection},
    {SCENE_CHRONOLOGY, EV_CHRONOLOGY_PICTURE, VIEWER_MODE_PERIOD, 0x09, 0x2, 0, TRACK_KEPT, 0, placePeriodSlide},
    {SCENE_POEMS, EV_POEMS_PICTURE, VIEWER_MODE_POEMS, 0x19, 0x6, 0, TRACK_KEPT, 0, placePoem},
};

static const ViewerEntry* viewerEntryOf(const QVEvent* event) {
    for (const ViewerEntry& entry : kViewerEntries) {
        if (entry.from == event->from && entry.code == event->code) return &entry;
    }
    return nullptr;
}

// A start outside the list begins at its first entry; false when no entry shows anything.
static bool settleOnShownEntry() {
    AppState& s = gAppState;
    if (s.mode == VIEWER_MODE_RANDOM) return true;
    i16 n = viewerListLength(s.mode, s.chapter);
    if (n == 0) return false;
    bool inList = (s.index >= 1 && s.index <= n) || (s.index == 0 && modeHasTitles(s.mode));
    if (!inList) s.index = 1;
    if (entryShowsSomething(s.mode, s.chapter, s.index)) return true;
    u16 flags = s.flags;
    s.flags &= u16(~VIEWER_STOP_AT_END);
    bool found = stepViewerPosition(1);
    s.flags = flags;
    return found;
}

// Every show from the menu fades the music out and restarts its track, playing or not.
static void restartEntryTrack(const ViewerEntry& entry) {
    if (entry.track == TRACK_KEPT || gAppState.sceneMusic == 0) return;
    i16 track = entry.track;
    if (track == TRACK_OF_CHAPTER) {
        if (chapterLength(gAppState.chapter) == 0) return;
        track = gChapterTracks[gAppState.chapter];
    }
    fadeOutMusic();
    gAppState.currentTrack = gAppState.pendingTrack = track;
    gAppState.loopAllTracks = entry.loopAllTracks;
}

static u8 postViewerEvent(QVEvent* event, u32 code) {
    QVEvent posted = *event;
    posted.code = code;
    QVpostEvent(&posted, 0);
    return 1;
}

// False, with the return posted, when the source's list holds nothing to show.
static bool setUpFromSource(QVEvent* event, const ViewerEntry& entry) {
    AppState& s = gAppState;
    placeViewerPanels(event);
    gOriginScene = i16(event->from);
    s.mode = entry.mode;
    s.flags = entry.flags;
    s.panels = entry.panels;
    s.firstTransitionPending = entry.firstTransitionPending;
    entry.place(event);
    if (!settleOnShownEntry()) {
        postViewerEvent(event, EV_VIEWER_RETURN);
        return false;
    }
    s.cursorShown = 0;
    pf::setCursor(pf::arrowCursor());
    QVhideCursor();
    return true;
}

u8 enterViewer(QVEvent* event) {
    stopSlideTimer();
    openViewerRecordFile(event->from);
    const ViewerEntry* entry = nullptr;
    if (event->from == SCENE_OVERVIEW) {
        gAppState.flags &= u16(~VIEWER_OVERVIEW);
    } else {
        entry = viewerEntryOf(event);
        if (!entry) return postViewerEvent(event, EV_VIEWER_RETURN);
        if (!setUpFromSource(event, *entry)) return 1;
    }
    if (slideShowRuns()) startSlideTimer();
    if (entry) restartEntryTrack(*entry);
    showScreenGroup();
    if (event->from != SCENE_VIEWER && event->from != SCENE_OVERVIEW) paintSceneBackground(event);
    return showCurrentWork(event);
}

// ---- Stepping, pause, timer, return --------------------------------------------------------

// The end of a stopping show: the pointer back, and the return to the source screen.
static u8 endSlideShow(QVEvent* event) {
    showPointerIfHidden();
    return postViewerEvent(event, EV_VIEWER_RETURN);
}

u8 showNextWork(QVEvent* event) {
    if (!stepViewerPosition(1)) return endSlideShow(event);
    showCurrentWork(event);
    if (slideShowRuns()) startSlideTimer();
    else stopSlideTimer();
    // A play-all title picture moves on by itself, even while paused.
    if (gAppState.mode == VIEWER_MODE_ALL && gAppState.index == 0) startSlideTimer();
    return 1;
}

u8 showPreviousWork(QVEvent* event) {
    if (!stepViewerPosition(-1)) return endSlideShow(event);
    showCurrentWork(event);
    if (slideShowRuns()) startSlideTimer();
    return 1;
}

u8 togglePause(QVEvent* event) {
    gAppState.flags ^= VIEWER_PAUSED;
    if (!slideShowRuns()) {
        stopSlideTimer();
        return 1;
    }
    showNextWork(event);
    if (slideShowRuns()) startSlideTimer();
    return 1;
}

u8 restartSlideTimer(QVEvent*) {
    startSlideTimer();
    return 1;
}

struct OriginReturn {
    i16 scene;
    u32 code;
};

static const OriginReturn kOriginReturns[] = {
    {SCENE_TOP_MENU, EV_RETURN_TO_MENU},           {SCENE_ART_BOOK, EV_RETURN_TO_ART_BOOK},
    {SCENE_POEMS, EV_RETURN_TO_POEMS},             {SCENE_WORK_SEARCH, EV_RETURN_TO_WORK_SEARCH},
    {SCENE_COLLECTION, EV_RETURN_TO_COLLECTION},   {SCENE_CHRONOLOGY, EV_RETURN_TO_CHRONOLOGY},
};

// An origin that is none of the sources goes back to the top menu rather than to the viewer.
u8 returnFromViewer(QVEvent* event) {
    if (event->to != SCENE_VIEWER && event->to != SCENE_OVERVIEW) return 1;
    u32 code = EV_RETURN_TO_MENU;
    for (const OriginReturn& row : kOriginReturns) {
        if (row.scene == gOriginScene) code = row.code;
    }
    return postViewerEvent(event, code);
}
