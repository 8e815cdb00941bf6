// The art book: its pages of cells with their captions and bookmark toggles, the bookmark
// buttons and counter, the large view of a cell's work, and the bookmark file.
#include "artbook/screens/art_book.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/screens/viewer.h"

#include <cstdio>
#include <cstring>

i16 gSavedBookmarks[BOOKMARK_SLOTS];
i16 gSavedBookmarkCount = 0;
i16 gBookmarks[BOOKMARK_SLOTS];
i16 gBookmarkCount = 0;
i16 gArtBookPage = 1;

// Objects of scene 13.
enum : i16 {
    PAGE_PICTURE = 1,
    SLIDE_SHOW_BUTTON = 7,
    CLEAR_BUTTON = 9,
    LIST_VIEW_BUTTON = 10,
    FIRST_DIGIT = 12,
    PAGE_LABEL = 20,
    FIRST_CELL = 21,
    FIRST_TOGGLE = 51,
    HELP_PICTURE = 83,
};
// Objects of scene 14.
enum : i16 { LARGE_VIEW_CATCHER = 1, LARGE_VIEW_PICTURE = 2 };
// The digit pictures of the hundreds, tens and units.
static const u16 kDigitImages[3] = {2950, 2960, 2970};

// ---- Pages ---------------------------------------------------------------------------------

const i16 ART_BOOK_PAGE_COUNT = 12;

struct ArtBookPageRow {
    i16 chapter;
    i16 firstNumber;
    i16 works;
};
// Page by page: the chapter, its first work on the page and the page's number of works.
static constexpr ArtBookPageRow kArtBookPageRows[12] = {
    {1, 1, 21},  {1, 22, 9},                            // chapter 1, 30 works
    {2, 1, 21},  {2, 22, 21}, {2, 43, 11},              // chapter 2, 53 works
    {3, 1, 21},  {3, 22, 21}, {3, 43, 21}, {3, 64, 7},  // chapter 3, 70 works
    {4, 1, 21},  {4, 22, 21}, {4, 43, 7},               // chapter 4, 49 works
};
// Works before each chapter in the numbering of record file 001.
static constexpr i16 kWorksBefore[5] = {0, 0, 30, 83, 153};

static constexpr ArtBookPageRefs buildArtBookPages() {
    ArtBookPageRefs pages{};
    for (int p = 0; p < 12; p++) {
        const ArtBookPageRow& row = kArtBookPageRows[p];
        for (i16 k = 0; k < row.works; k++) pages[p][k] = {row.chapter, i16(row.firstNumber + k)};
    }
    return pages;
}

static constexpr ArtBookPageIds buildArtBookPageIds() {
    ArtBookPageIds ids{};
    for (int p = 0; p < 12; p++) {
        const ArtBookPageRow& row = kArtBookPageRows[p];
        for (i16 k = 0; k < row.works; k++) ids[p][k] = WorkId(kWorksBefore[row.chapter] + row.firstNumber + k);
    }
    return ids;
}

const ArtBookPageRefs gArtBookPages = buildArtBookPages();
const ArtBookPageIds gArtBookPageIds = buildArtBookPageIds();

i16 wrapArtBookPage(i16 page) {
    if (page > ART_BOOK_PAGE_COUNT) return 1;
    if (page < 1) return ART_BOOK_PAGE_COUNT;
    return page;
}

// The page shown as a table row; the page is kept within 1..12 by its steps.
static int pageRow() {
    return wrapArtBookPage(gArtBookPage) - 1;
}

// ---- Bookmarks -----------------------------------------------------------------------------

static bool alreadySaved(i16 id) {
    for (i16 k = 0; k < gSavedBookmarkCount; k++) {
        if (gSavedBookmarks[k] == id) return true;
    }
    return false;
}

// The working list must be compact and duplicate-free, so the file's gaps, repeats and
// values that name no work are dropped here.
void readSavedBookmarks() {
    for (i16& slot : gSavedBookmarks) slot = 0;
    gSavedBookmarkCount = 0;
    for (int i = 0; i < BOOKMARK_SLOTS; i++) {
        char key[16];
        std::snprintf(key, sizeof key, "Siori%d", i + 1);
        int value = pf::getProfileInt("Config", key, 0, "HANAMO.INI");
        if (value < 1 || value > WORK_COUNT) continue;
        i16 id = i16(value);
        if (alreadySaved(id)) continue;
        gSavedBookmarks[gSavedBookmarkCount++] = id;
    }
}

void copySavedBookmarks() {
    std::memcpy(gBookmarks, gSavedBookmarks, sizeof gBookmarks);
    gBookmarkCount = gSavedBookmarkCount;
}

bool isBookmarked(WorkId id) {
    for (i16 k = 0; k < gBookmarkCount && k < BOOKMARK_SLOTS; k++) {
        if (gBookmarks[k] == id) return true;
    }
    return false;
}

// The later entries move down one slot, so the others keep the order they were added in.
static void removeBookmarkAt(i16 slot) {
    for (i16 k = slot; k + 1 < gBookmarkCount; k++) gBookmarks[k] = gBookmarks[k + 1];
    gBookmarks[gBookmarkCount - 1] = 0;
    gBookmarkCount--;
}

static bool appendBookmark(WorkId id) {
    if (gBookmarkCount >= BOOKMARK_SLOTS) return false;
    gBookmarks[gBookmarkCount++] = id;
    return true;
}

bool toggleBookmarkId(WorkId id) {
    if (id < 1) return false;
    for (i16 k = 0; k < gBookmarkCount && k < BOOKMARK_SLOTS; k++) {
        if (gBookmarks[k] != id) continue;
        removeBookmarkAt(k);
        return true;
    }
    return appendBookmark(id);
}

void bookmarkPageWorks(i16 page) {
    for (WorkId id : gArtBookPageIds[wrapArtBookPage(page) - 1]) {
        if (id != 0 && !isBookmarked(id)) appendBookmark(id);
    }
}

void bookmarkCounterDigits(i16 count, i16 digits[3]) {
    i16 c = count < 0 ? 0 : (count > 999 ? 999 : count);
    digits[0] = i16(c / 100);
    digits[1] = i16(c / 10 % 10);
    digits[2] = i16(c % 10);
}

static void copyWorkingToSaved() {
    std::memcpy(gSavedBookmarks, gBookmarks, sizeof gSavedBookmarks);
    gSavedBookmarkCount = gBookmarkCount;
}

bool saveBookmarkFile() {
    char keys[BOOKMARK_SLOTS][16];
    char values[BOOKMARK_SLOTS][8];
    const char* keyList[BOOKMARK_SLOTS];
    const char* valueList[BOOKMARK_SLOTS];
    for (int n = 1; n <= BOOKMARK_SLOTS; n++) {
        i16 id = n <= gBookmarkCount ? gBookmarks[n - 1] : 0;
        std::snprintf(keys[n - 1], sizeof keys[n - 1], "Siori%d", n);
        std::snprintf(values[n - 1], sizeof values[n - 1], "%d", id);
        keyList[n - 1] = keys[n - 1];
        valueList[n - 1] = values[n - 1];
    }
    if (!pf::writeProfileStrings("Config", keyList, valueList, BOOKMARK_SLOTS, "HANAMO.INI")) return false;
    copyWorkingToSaved();
    return true;
}

// ---- Drawing the page ----------------------------------------------------------------------

// Each cell carries its work card; the page picture shows the thumbnails themselves.
static void drawCell(int k) {
    i16 cell = i16(FIRST_CELL + k);
    QVsetObjectState(cell, QV_STATE_VISIBLE, 0);
    QVsetObjectState(cell, QV_STATE_ENABLED, 0);
    WorkRef ref = gArtBookPages[pageRow()][k];
    if (ref.chapter == 0 || ref.number == 0) return;
    WorkId id = gArtBookPageIds[pageRow()][k];
    // A record that cannot be read gives a card without values.
    readRecordOrClear(id, &gWorkRecord, sizeof gWorkRecord);
    char caption[CAPTION_SIZE];
    buildWorkCard(caption, gWorkRecord, "◆サイズ（cm）：");
    attachCaption(cell, caption);
    QVsetObjectState(cell, QV_STATE_VISIBLE, 1);
    QVsetObjectState(cell, QV_STATE_ENABLED, 1);
}

static void drawToggle(int k) {
    i16 toggle = i16(FIRST_TOGGLE + k);
    WorkId id = gArtBookPageIds[pageRow()][k];
    if (id == 0) {
        setObjectStates(toggle, 0, 0, 0);
        return;
    }
    QVsetObjectState(toggle, QV_STATE_LIT, isBookmarked(id) ? 1 : 0);
}

// Slide show, clear and list view need at least one bookmark.
static void enableListButtons() {
    i16 any = gBookmarkCount > 0 ? 1 : 0;
    for (i16 button : {SLIDE_SHOW_BUTTON, CLEAR_BUTTON, LIST_VIEW_BUTTON}) QVsetObjectState(button, QV_STATE_ENABLED, any);
}

static void drawBookmarkCounter() {
    i16 digits[3];
    bookmarkCounterDigits(gBookmarkCount, digits);
    for (i16 k = 0; k < 3; k++) {
        i16 object = i16(FIRST_DIGIT + k);
        QVsetObjectState(object, QV_STATE_VISIBLE, 0);
        QVsetObjectBitmaps(object, 0, 0, 0, 0);
        QVsetObjectBitmaps(object, u16(kDigitImages[k] + digits[k]), 0, 0, 0);
        QVsetObjectState(object, QV_STATE_VISIBLE, 1);
    }
}

static void drawArtBookPage() {
    showScreenGroup();
    for (int k = 0; k < ART_BOOK_CELL_COUNT; k++) drawCell(k);
    for (int k = 0; k < ART_BOOK_CELL_COUNT; k++) drawToggle(k);
    setObjectPicture(PAGE_PICTURE, PATH_ART_BOOK_PICTURE, gArtBookPage);
    enableListButtons();
    drawBookmarkCounter();
    showPageLabel(PAGE_LABEL, gArtBookPage, ART_BOOK_PAGE_COUNT);
    showVolumeDots(SCENE_ART_BOOK);
}

// ---- Handlers ------------------------------------------------------------------------------

// From the menu the page and the working list start afresh: unsaved changes are lost there,
// and kept on the way back from the viewer, the overview, the help and the large view.
u8 enterArtBook(QVEvent* event) {
    beginScreenEntry(event);
    if (event->from == SCENE_TOP_MENU) {
        switchSceneBgm(event);
        gArtBookPage = 1;
        copySavedBookmarks();
    }
    showPointerIfHidden();
    openRecordFile(RECORD_FILE_WORKS);
    drawArtBookPage();
    return 1;
}

u8 showPreviousArtBookPage(QVEvent*) {
    gArtBookPage = wrapArtBookPage(i16(gArtBookPage - 1));
    drawArtBookPage();
    return 1;
}

u8 showNextArtBookPage(QVEvent*) {
    gArtBookPage = wrapArtBookPage(i16(gArtBookPage + 1));
    drawArtBookPage();
    return 1;
}

// The toggle has flipped itself already; the list follows it, and the toggle follows the list
// when the list could not take the work.
u8 toggleBookmark(QVEvent* event) {
    int k = i32(event->p1) - FIRST_TOGGLE;
    if (k < 0 || k >= ART_BOOK_CELL_COUNT) return 1;
    WorkId id = gArtBookPageIds[pageRow()][k];
    toggleBookmarkId(id);
    QVsetObjectState(i16(event->p1), QV_STATE_LIT, isBookmarked(id) ? 1 : 0);
    enableListButtons();
    drawBookmarkCounter();
    return 1;
}

u8 bookmarkWholePage(QVEvent*) {
    bookmarkPageWorks(gArtBookPage);
    drawArtBookPage();
    return 1;
}

u8 clearBookmarks(QVEvent*) {
    std::memset(gBookmarks, 0, sizeof gBookmarks);
    gBookmarkCount = 0;
    drawArtBookPage();
    return 1;
}

// A failed write beeps; the saved list then stays what the file still holds.
u8 saveBookmarks(QVEvent*) {
    if (!saveBookmarkFile()) pf::beep(0);
    return 1;
}

u8 showArtBookWork(QVEvent* event) {
    fillCanvasBlack();
    closeRecordFiles();
    setObjectStates(LARGE_VIEW_CATCHER, 1, 1, 0);
    setObjectStates(LARGE_VIEW_PICTURE, 1, 1, 0);
    int k = i32(event->p1) - FIRST_CELL;
    if (k < 0 || k >= ART_BOOK_CELL_COUNT) return 1;
    WorkRef work = gArtBookPages[pageRow()][k];
    setObjectPicture(LARGE_VIEW_PICTURE, PATH_ARTWORK, work.chapter, work.number);
    return 1;
}

u8 showArtBookHelp(QVEvent*) {
    showHelpOverlay(HELP_PICTURE);
    return 1;
}
