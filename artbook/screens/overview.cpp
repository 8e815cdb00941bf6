// The thumbnail overview (scene 4): the viewer's list as pages of five thumbnails with a page
// label, paging with the palette's arrows, and a pick that opens the single view there.
#include "artbook/screens/viewer.h"

#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/screen.h"

#include <cstdio>
#include <cstring>

i16 gOverviewPage = 1;
i16 gOverviewPageCount = 1;

enum : i16 { CELLS_PER_PAGE = 5, OVERVIEW_BACKGROUND_PICTURE = 2 };

// Pages of five per chapter, and each chapter's page offset in the play-all overview.
static const i16 gOverviewChapterPages[CHAPTER_COUNT] = {6, 11, 14, 10};
static const i16 gOverviewChapterFirstPage[CHAPTER_COUNT] = {0, 6, 17, 31};
enum : i16 { PLAY_ALL_PAGES = 41 };

// The list position of cell 1 of the page holding item index (index 0, a title, and 1-5 give 1).
static i16 firstOfPage(i16 index) {
    return i16((index - 1) / CELLS_PER_PAGE * CELLS_PER_PAGE + 1);
}

static i16 pageOf(i16 index) {
    return index < CELLS_PER_PAGE ? 1 : i16((index + 4) / CELLS_PER_PAGE);
}

static i16 pagesOf(i16 length) {
    return i16((length + 4) / CELLS_PER_PAGE);
}

static bool validChapter(i16 chapter) {
    return chapter >= 1 && chapter <= CHAPTER_COUNT;
}

// Page count and page by the mode; the random and collection modes never come here.
static void setPageOfIndex() {
    const AppState& s = gAppState;
    i16 page = pageOf(s.index);
    switch (s.mode) {
    case VIEWER_MODE_CHAPTER:
        if (!validChapter(s.chapter)) return;
        gOverviewPageCount = gOverviewChapterPages[s.chapter - 1];
        gOverviewPage = page;
        break;
    case VIEWER_MODE_ALL:
        if (!validChapter(s.chapter)) return;
        gOverviewPageCount = PLAY_ALL_PAGES;
        gOverviewPage = i16(page + gOverviewChapterFirstPage[s.chapter - 1]);
        break;
    case VIEWER_MODE_DIGEST:
    case VIEWER_MODE_BOOKMARKS:
    case VIEWER_MODE_POEMS:
    case VIEWER_MODE_SEARCH:
    case VIEWER_MODE_PERIOD:
        gOverviewPageCount = pagesOf(viewerListLength(s.mode, s.chapter));
        gOverviewPage = page;
        break;
    default: break;
    }
}

// The art book's list view opens the overview on the bookmarks with palette and caption.
static void setUpArtBookListView() {
    AppState& s = gAppState;
    QVsetObjectState(PALETTE_OVERVIEW, QV_STATE_LIT, 1);
    placeViewerPanels(nullptr);
    s.panels = PANEL_TOOL_PALETTE | PANEL_CAPTION;
    s.flags = VIEWER_AUTO_ADVANCE | VIEWER_STOP_AT_END;
    s.firstTransitionPending = 0;
    gOriginScene = SCENE_ART_BOOK;
    s.mode = VIEWER_MODE_BOOKMARKS;
    s.index = 1;
    s.chapter = 1;
    buildBookmarkRefs();
}

u8 enterThumbnailOverview(QVEvent* event) {
    AppState& s = gAppState;
    // The help shows through the single view's picture, whichever view was entered first.
    giveCanvasToPicture();
    // From the art book, as every entry from a source screen: the main window takes the
    // viewer's background, margins beside the canvas included.
    if (event->from == SCENE_ART_BOOK) paintSceneBackground(event);
    fillViewerCanvas();
    QVshowWindow(WINDOW_CAPTION_STRIP, 0);
    QVshowWindow(WINDOW_DATA_CARD, 0);
    QVshowWindow(WINDOW_TOOL_PALETTE, 1);
    if (event->from == SCENE_ART_BOOK) {
        setUpArtBookListView();
        // An empty list has no page to show: straight back to the art book.
        if (viewerListLength(s.mode, s.chapter) == 0) {
            QVEvent back = *event;
            back.code = EV_VIEWER_RETURN;
            QVpostEvent(&back, 0);
            return 1;
        }
    }
    setObjectPicture(OVERVIEW_BACKGROUND, PATH_MENU_PICTURE, OVERVIEW_BACKGROUND_PICTURE);
    s.flags |= VIEWER_OVERVIEW;
    s.overviewChapter = s.chapter;
    s.overviewFirst = firstOfPage(s.index);
    closeRecordFiles();
    setPageOfIndex();
    return drawOverviewPage(event);
}

// ---- Drawing a page ------------------------------------------------------------------------

static void setCell(i16 object, WorkRef ref, bool shown) {
    u8 path[CONTENT_PATH_SIZE] = {};
    if (shown) buildContentPath(PATH_THUMBNAIL, ref.chapter, ref.number, path);
    QVsetObjectString(object, path);
    QVsetObjectState(object, QV_STATE_ENABLED, shown ? 1 : 0);
}

u8 drawOverviewPage(QVEvent* event) {
    const AppState& s = gAppState;
    QVsetGroupState(GROUP_SCREEN, QV_STATE_VISIBLE, 1);
    QVsetGroupState(GROUP_SCREEN, QV_STATE_ENABLED, 1);
    QVsetObjectState(VIEWER_CLICK_AREA, QV_STATE_VISIBLE, 0);
    QVsetObjectState(VIEWER_PICTURE, QV_STATE_VISIBLE, 0);
    QVsetObjectState(PALETTE_HELP, QV_STATE_LIT, 0);
    for (i16 object : {PALETTE_DATA_CARD, PALETTE_CAPTION, PALETTE_PAUSE}) QVsetObjectState(object, QV_STATE_ENABLED, 0);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_VISIBLE, 1);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_ENABLED, 1);
    QVsetGroupState(GROUP_OVERLAY, QV_STATE_LIT, 0);
    if (gOverviewPageCount == 1) {
        QVsetObjectState(PALETTE_PREVIOUS, QV_STATE_ENABLED, 0);
        QVsetObjectState(PALETTE_NEXT, QV_STATE_ENABLED, 0);
    }
    // Past the list's end, and entries that name no work, the cell stays empty and disabled.
    for (i16 k = 0; k < OVERVIEW_CELL_COUNT; k++) {
        WorkRef ref = viewerListEntry(s.mode, s.overviewChapter, i16(s.overviewFirst + k));
        setCell(i16(OVERVIEW_FIRST_CELL + k), ref, viewerWorkId(s.mode, ref) != 0);
    }
    return drawOverviewPageLabel(event);
}

u8 drawOverviewPageLabel(QVEvent* event) {
    if (!event || event->to != SCENE_OVERVIEW) return 1;
    char label[16];
    std::snprintf(label, sizeof label, "%d/%d", gOverviewPage, gOverviewPageCount);
    QVsetObjectState(OVERVIEW_PAGE_LABEL, QV_STATE_VISIBLE, 0);
    QVsetObjectState(OVERVIEW_PAGE_LABEL, QV_STATE_VISIBLE, 1);
    QVsetObjectState(OVERVIEW_PAGE_LABEL, QV_STATE_ENABLED, 1);
    QVsetObjectState(OVERVIEW_PAGE_LABEL, QV_STATE_LIT, 0);
    QVsetObjectData(OVERVIEW_PAGE_LABEL, label, i16(std::strlen(label) + 1));
    return 1;
}

// ---- Paging --------------------------------------------------------------------------------

static i16 listLengthOfPage() {
    return viewerListLength(gAppState.mode, gAppState.overviewChapter);
}

// The page label counts the steps; the cells follow overviewFirst.
u8 showNextOverviewPage(QVEvent* event) {
    AppState& s = gAppState;
    s.overviewFirst = i16(s.overviewFirst + CELLS_PER_PAGE);
    if (s.overviewFirst > listLengthOfPage()) {
        s.overviewFirst = 1;
        if (s.mode == VIEWER_MODE_ALL) s.overviewChapter = s.overviewChapter >= CHAPTER_COUNT ? 1 : i16(s.overviewChapter + 1);
    }
    s.overviewFirst = firstOfPage(s.overviewFirst);
    gOverviewPage = gOverviewPage >= gOverviewPageCount ? 1 : i16(gOverviewPage + 1);
    return drawOverviewPage(event);
}

u8 showPreviousOverviewPage(QVEvent* event) {
    AppState& s = gAppState;
    s.overviewFirst = i16(s.overviewFirst - CELLS_PER_PAGE);
    if (s.overviewFirst < 1) {
        if (s.mode == VIEWER_MODE_ALL) s.overviewChapter = s.overviewChapter <= 1 ? i16(CHAPTER_COUNT) : i16(s.overviewChapter - 1);
        s.overviewFirst = listLengthOfPage();
    }
    s.overviewFirst = firstOfPage(s.overviewFirst);
    gOverviewPage = gOverviewPage <= 1 ? gOverviewPageCount : i16(gOverviewPage - 1);
    return drawOverviewPage(event);
}

u8 pickOverviewThumbnail(QVEvent* event) {
    gAppState.index = i16(gAppState.overviewFirst + (event->p1 - OVERVIEW_FIRST_CELL));
    gAppState.chapter = gAppState.overviewChapter;
    QVEvent single = *event;
    single.code = EV_VIEWER_OVERVIEW;
    QVpostEvent(&single, 0);
    return 1;
}
