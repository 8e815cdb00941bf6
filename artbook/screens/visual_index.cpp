// The visual index: its entry, the page drawing with the cells' captions, the page arrows
// and the chapter box that follow each other, the help and the large view of a work.
#include "artbook/screens/visual_index.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"
#include "artbook/screens/viewer.h"
#include "platform/controls.h"

enum : i16 {
    INDEX_PAGE_PICTURE = 1,
    INDEX_NEXT_ARROW = 3,
    INDEX_CHAPTER_BOX = 10,
    INDEX_PAGE_LABEL = 20,
    INDEX_FIRST_CELL = 21,  // cell k (0-based) is object 21 + k
};
// Scene 12, the help and the large view.
enum : i16 { VIEW_HELP_PICTURE = 1, VIEW_HELP_CATCHER = 2, VIEW_WORK_CATCHER = 3, VIEW_WORK_PICTURE = 4 };

i16 gIndexPage = 1;
i16 gIndexPageCount = INDEX_PAGE_COUNT;
i16 gIndexChapter = 1;

// The caption of the cell being built.
static char gIndexCaption[CAPTION_SIZE];

const i16 gIndexFirstPage[CHAPTER_COUNT] = {1, 3, 5, 8};
const i16 gIndexPageChapter[INDEX_PAGE_COUNT] = {1, 1, 2, 2, 3, 3, 3, 4, 4};

// Each chapter starts on a new page and fills its pages in number order.
static constexpr std::array<IndexPage, INDEX_PAGE_COUNT> buildIndexPages() {
    constexpr i16 kChapterSizes[CHAPTER_COUNT] = {30, 53, 70, 49};
    std::array<IndexPage, INDEX_PAGE_COUNT> pages{};
    for (int page = 0; page < INDEX_PAGE_COUNT; page++) {
        int chapter = gIndexPageChapter[page];
        int first = (page + 1 - gIndexFirstPage[chapter - 1]) * INDEX_CELLS_PER_PAGE;
        for (int cell = 0; cell < INDEX_CELLS_PER_PAGE; cell++) {
            int number = first + cell + 1;
            if (number <= kChapterSizes[chapter - 1]) pages[page][cell] = {i16(chapter), i16(number)};
        }
    }
    return pages;
}

constinit const std::array<IndexPage, INDEX_PAGE_COUNT> gIndexPages = buildIndexPages();

static void drawVisualIndexPage() {
    showScreenGroup();
    const IndexPage& page = gIndexPages[gIndexPage - 1];
    for (i16 k = 0; k < INDEX_CELLS_PER_PAGE; k++) {
        i16 cell = i16(INDEX_FIRST_CELL + k);
        QVsetObjectState(cell, QV_STATE_VISIBLE, 0);
        QVsetObjectState(cell, QV_STATE_ENABLED, 0);
        if (page[k].chapter == 0 || page[k].number == 0) continue;
        gWorkId = workIdOf(page[k]);
        readRecordOrClear(gWorkId, &gWorkRecord, sizeof gWorkRecord);
        buildWorkCard(gIndexCaption, gWorkRecord, "◆サイズ（cm）：");
        attachCaption(cell, gIndexCaption);
        QVsetObjectState(cell, QV_STATE_ENABLED, 1);
        QVsetObjectState(cell, QV_STATE_VISIBLE, 1);
    }
    setObjectPicture(INDEX_PAGE_PICTURE, PATH_INDEX_PICTURE, gIndexPage);
    showPageLabel(INDEX_PAGE_LABEL, gIndexPage, gIndexPageCount);
    showVolumeDots(SCENE_VISUAL_INDEX);
}

u8 enterVisualIndex(QVEvent* event) {
    beginScreenEntry(event);
    gAppState.mode = VIEWER_MODE_NONE;
    if (event->from == SCENE_TOP_MENU) {
        gIndexPage = 1;
        gIndexPageCount = INDEX_PAGE_COUNT;
        gIndexChapter = 1;
        switchSceneBgm(event);
    }
    // The box is made at its first drawing after the scene change, with item P1.
    u16* params = QVgetObjectParams(INDEX_CHAPTER_BOX);
    if (params && (event->from == SCENE_TOP_MENU || event->from == SCENE_INDEX_VIEW))
        params[1] = u16(gIndexChapter - 1);
    openRecordFile(RECORD_FILE_WORKS);
    showPointerIfHidden();
    drawVisualIndexPage();
    return 1;
}

u8 stepVisualIndexPage(QVEvent* event) {
    i16 step = event->p1 == INDEX_NEXT_ARROW ? 1 : -1;
    gIndexPage = i16((gIndexPage - 1 + step + gIndexPageCount) % gIndexPageCount + 1);
    gIndexChapter = gIndexPageChapter[gIndexPage - 1];
    QVObject* box = QVgetObject(INDEX_CHAPTER_BOX);
    HWND control = box ? reinterpret_cast<HWND>(box->images[0]) : nullptr;
    if (control) pf::sendMessage(control, pf::CB_SETCURSEL, u32(gIndexChapter - 1), 0);
    drawVisualIndexPage();
    return 1;
}

// The box already shows the chosen item. A selection that names no chapter is ignored.
u8 selectVisualIndexChapter(QVEvent* event) {
    if (event->p1 == INDEX_CHAPTER_BOX) {
        if (event->p2 < 0 || event->p2 >= CHAPTER_COUNT) return 1;
        gIndexChapter = i16(event->p2 + 1);
    }
    gIndexPage = gIndexFirstPage[gIndexChapter - 1];
    drawVisualIndexPage();
    return 1;
}

static void showViewPair(i16 first, i16 shown) {
    for (i16 object = first; object <= first + 1; object++) {
        QVsetObjectState(object, QV_STATE_ENABLED, shown);
        QVsetObjectState(object, QV_STATE_VISIBLE, shown);
        QVsetObjectState(object, QV_STATE_LIT, 0);
    }
}

u8 showVisualIndexHelp(QVEvent*) {
    closeRecordFiles();
    showViewPair(VIEW_HELP_PICTURE, 1);
    showViewPair(VIEW_WORK_CATCHER, 0);
    setObjectPicture(VIEW_HELP_PICTURE, PATH_HELP_PICTURE, SCENE_VISUAL_INDEX);
    return 1;
}

u8 showVisualIndexWork(QVEvent* event) {
    fillCanvasBlack();
    closeRecordFiles();
    showViewPair(VIEW_WORK_CATCHER, 1);
    showViewPair(VIEW_HELP_PICTURE, 0);
    i32 cell = event->p1 - INDEX_FIRST_CELL;
    if (cell < 0 || cell >= INDEX_CELLS_PER_PAGE) return 1;
    WorkRef work = gIndexPages[gIndexPage - 1][cell];
    u8 path[CONTENT_PATH_SIZE];
    if (buildContentPath(PATH_ARTWORK, work.chapter, work.number, path))
        QVsetObjectString(VIEW_WORK_PICTURE, path);
    return 1;
}
