// The work search: the category buttons, the list filled from the category's record file, the
// preview of the picked row, its large view and the help.
#include "artbook/screens/search.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/types/scroll_list.h"

#include <cstring>

i16 gSearchCategory = 1;
i16 gSearchCount = 0;
i16 gSearchChapters[SEARCH_ROW_CAPACITY];
i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
i16 gSearchSelection = 0;
i16 gSearchListTop = 0;
i16 gSearchPreviewChapter = 0;
i16 gSearchPreviewNumber = 0;

const SearchListState gSearchListState = {gSearchChapters, gSearchNumbers, SEARCH_ROW_CAPACITY, &gSearchSelection,
                                          &gSearchListTop, &gSearchPreviewChapter, &gSearchPreviewNumber};

// Objects of scene 16.
enum : i16 {
    SEARCH_BACKGROUND = 1,
    RESULT_LIST = 2,
    PREVIEW = 7,
    SLIDE_SHOW_BUTTON = 8,
    FIRST_CATEGORY_BUTTON = 11,
    HELP_PICTURE = 36,
    HELP_CATCHER = 37,
    LARGE_VIEW_CATCHER = 38,
    LARGE_VIEW_PICTURE = 39,
};

// ---- The list ------------------------------------------------------------------------------

// The rows the list can hold: its buffer's rows, and never more than the row arrays.
static i32 listCapacity(const u16* params) {
    return params[5] < SEARCH_ROW_CAPACITY ? i32(params[5]) : i32(SEARCH_ROW_CAPACITY);
}

static void fillRow(ScrollState* s, const u16* params, i32 row) {
    SearchEntry entry;
    readRecordOrClear(row, &entry, sizeof entry);
    gSearchChapters[row - 1] = entry.chapter;
    gSearchNumbers[row - 1] = entry.number;
    size_t rowBytes = params[4];
    size_t length = strnlen(entry.title, sizeof entry.title);
    // A title as long as the row fills it and is cut at its end.
    std::memcpy(s->text + size_t(row - 1) * rowBytes, entry.title, length < rowBytes ? length : rowBytes);
}

// A failed open or an empty file gives no rows; a longer file gives the rows the list holds.
static void fillSearchList() {
    std::memset(gSearchChapters, 0, sizeof gSearchChapters);
    std::memset(gSearchNumbers, 0, sizeof gSearchNumbers);
    gSearchCount = 0;
    u16* params = QVgetObjectParams(RESULT_LIST);
    ScrollState* s = static_cast<ScrollState*>(QVgetObjectData(RESULT_LIST));
    if (!params || !s || !s->text) return;
    i32 records = mokSelect(gRecordFile, nullptr, nullptr, nullptr, nullptr, 0, 0);
    i32 capacity = listCapacity(params);
    gSearchCount = i16(records < 0 ? 0 : (records > capacity ? capacity : records));
    s->rowCount = gSearchCount;
    s->topRow = gSearchListTop != 0 ? gSearchListTop : 1;
    std::memset(s->text, 0, size_t(params[4]) * params[5]);
    for (i32 row = 1; row <= gSearchCount; row++) fillRow(s, params, row);
    QVsetObjectState(RESULT_LIST, QV_STATE_VISIBLE, 0);
    setObjectStates(RESULT_LIST, 1, 1, 0);
}

// ---- Preview -------------------------------------------------------------------------------

// Hidden and shown again to repaint it; a row that is no work, or no row, shows nothing.
static void drawSearchPreview() {
    QVsetObjectState(PREVIEW, QV_STATE_VISIBLE, 0);
    if (gSearchPreviewChapter == 0) return;
    setObjectPicture(PREVIEW, PATH_THUMBNAIL, gSearchPreviewChapter, gSearchPreviewNumber);
    QVsetObjectState(PREVIEW, QV_STATE_VISIBLE, 1);
}

static void previewSelectedRow() {
    bool inList = gSearchSelection >= 1 && gSearchSelection <= gSearchCount;
    gSearchPreviewChapter = inList ? gSearchChapters[gSearchSelection - 1] : 0;
    gSearchPreviewNumber = inList ? gSearchNumbers[gSearchSelection - 1] : 0;
}

// ---- Categories ----------------------------------------------------------------------------

static void loadSearchCategory() {
    for (i16 k = 0; k < SEARCH_CATEGORY_COUNT; k++) setObjectStates(i16(FIRST_CATEGORY_BUTTON + k), 1, 1, 0);
    i16 current = i16(FIRST_CATEGORY_BUTTON + gSearchCategory - 1);
    QVsetObjectState(current, QV_STATE_LIT, 1);
    QVsetObjectState(current, QV_STATE_ENABLED, 0);
    closeRecordFiles();
    openRecordFile(i16(RECORD_FILE_SEARCH_BASE + gSearchCategory));
    fillSearchList();
    // An empty list has nothing to show.
    QVsetObjectState(SLIDE_SHOW_BUTTON, QV_STATE_ENABLED, gSearchCount > 0 ? 1 : 0);
    previewSelectedRow();
    drawSearchPreview();
}

// ---- Handlers ------------------------------------------------------------------------------

// From the menu the category, the row and the list's top start at 1; coming back from the
// viewer or an overlay keeps all three and rebuilds the list from the file.
u8 enterWorkSearch(QVEvent* event) {
    beginScreenEntry(event);
    showPointerIfHidden();
    if (event->from == SCENE_TOP_MENU) {
        gSearchCategory = gSearchListTop = gSearchSelection = 1;
        switchSceneBgm(event);
    }
    showScreenGroup();
    setObjectPicture(SEARCH_BACKGROUND, PATH_MENU_PICTURE, SCENE_WORK_SEARCH);
    showVolumeDots(SCENE_WORK_SEARCH);
    loadSearchCategory();
    return 1;
}

u8 selectSearchCategory(QVEvent* event) {
    i32 category = i32(event->p1) - FIRST_CATEGORY_BUTTON + 1;
    if (category < 1 || category > SEARCH_CATEGORY_COUNT) return 1;
    gSearchCategory = i16(category);
    gSearchSelection = gSearchListTop = 1;
    loadSearchCategory();
    return 1;
}

// The list has stored the picked row and its work already.
u8 showSearchPreview(QVEvent*) {
    drawSearchPreview();
    return 1;
}

u8 showSearchHelpOrWork(QVEvent* event) {
    fillCanvasBlack();
    closeRecordFiles();
    QVsetGroupState(GROUP_SCREEN, QV_STATE_ENABLED, 0);
    QVsetGroupState(GROUP_SCREEN, QV_STATE_VISIBLE, 0);
    QVsetGroupState(GROUP_SCREEN, QV_STATE_LIT, 0);
    if (event->code == EV_SEARCH_HELP) {
        setObjectStates(HELP_PICTURE, 1, 1, 0);
        setObjectStates(HELP_CATCHER, 1, 1, 0);
        setObjectPicture(HELP_PICTURE, PATH_HELP_PICTURE, SCENE_WORK_SEARCH);
        return 1;
    }
    setObjectStates(LARGE_VIEW_CATCHER, 1, 1, 0);
    setObjectStates(LARGE_VIEW_PICTURE, 1, 1, 0);
    // An empty category has no work to show large either.
    static const u8 kNoPicture[1] = {0};
    if (gSearchPreviewChapter == 0) QVsetObjectString(LARGE_VIEW_PICTURE, kNoPicture);
    else setObjectPicture(LARGE_VIEW_PICTURE, PATH_ARTWORK, gSearchPreviewChapter, gSearchPreviewNumber);
    return 1;
}
