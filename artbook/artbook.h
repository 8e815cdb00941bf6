// The art book's shared declarations: scenes, windows, groups, object types, event codes,
// content paths, works and chapters, and the handlers the scene tables bind.
#pragma once

#include "framework/qvlib.h"

#include <array>

// ---- Scenes, windows, groups, object types -------------------------------------------------

enum : u32 {
    SCENE_TOP_MENU = 1,
    SCENE_VIEWER = 3,
    SCENE_OVERVIEW = 4,
    SCENE_PROLOGUE = 5,
    SCENE_MUSEUM_GUIDE = 6,
    SCENE_COLLECTION = 7,
    SCENE_DETAIL_GALLERY = 9,
    SCENE_DETAIL_ZOOM = 10,
    SCENE_VISUAL_INDEX = 11,
    SCENE_INDEX_VIEW = 12,
    SCENE_ART_BOOK = 13,
    SCENE_ART_BOOK_VIEW = 14,
    SCENE_WORK_SEARCH = 16,
    SCENE_CHRONOLOGY = 18,
    SCENE_POEMS = 20,
    SCENE_PROFILE = 21,
};
// Scenes 2, 8, 15, 17 and 19 exist but are empty.
enum { SCENE_COUNT = 21 };

enum : u32 {
    WINDOW_MAIN = 1,
    WINDOW_TOOL_PALETTE = 2,
    WINDOW_CAPTION_STRIP = 3,
    WINDOW_DATA_CARD = 4,
};

enum : u32 { GROUP_SCREEN = 1, GROUP_OVERLAY = 2 };

// The application's own object types (25 is unused).
enum : u32 {
    TYPE_NARRATION_TOGGLE = 18,
    TYPE_SCROLL_LIST = 19,
    TYPE_SCROLL_TEXT = 20,
    TYPE_TEXT_BLOCK = 21,
    TYPE_PICTURE_VIEW = 22,
    TYPE_OPTION_BUTTON = 23,
    TYPE_COMBO_BOX = 24,
    TYPE_THUMBNAIL_CELL = 26,
    TYPE_ZOOM_BAR_BUTTON = 27,
    TYPE_ZOOM_IMAGE = 28,
};

// ---- Event codes ---------------------------------------------------------------------------

enum : u32 {
    EV_MENU_START = 0x1000,
    EV_CLOSE_OVERLAY = 0x2000,  // the click catcher of every help overlay and large view

    EV_MENU_CHAPTER = 0x2001,
    EV_MENU_PLAY_ALL = 0x2005,
    EV_MENU_RANDOM = 0x2006,
    EV_MENU_DIGEST = 0x2007,
    EV_MENU_CHRONOLOGY = 0x2008,
    EV_MENU_COLLECTION = 0x2009,
    EV_MENU_POEMS = 0x2010,
    EV_MENU_DETAIL_GALLERY = 0x2011,
    EV_MENU_ART_BOOK = 0x2012,
    EV_MENU_WORK_SEARCH = 0x2013,
    EV_MENU_VISUAL_INDEX = 0x2014,
    EV_MENU_PROLOGUE = 0x2015,
    EV_MENU_PROFILE = 0x2016,
    EV_MENU_BGM_SETTINGS = 0x2017,
    EV_MENU_HELP = 0x2018,
    EV_MENU_VOLUME_DOWN = 0x2020,
    EV_MENU_VOLUME_UP = 0x2021,
    EV_MENU_QUIT = 0x7FFF,

    EV_PROLOGUE_PAGE = 0x2051,
    EV_PROLOGUE_BACK = 0x2053,
    EV_PROLOGUE_NARRATION = 0x2054,
    EV_PROLOGUE_GUIDE = 0x2055,
    EV_PROLOGUE_VOLUME_DOWN = 0x2056,
    EV_PROLOGUE_VOLUME_UP = 0x2057,

    EV_PROFILE_PAGE = 0x2091,
    EV_PROFILE_MENU = 0x2093,

    EV_COLLECTION_PAGE = 0x2301,
    EV_COLLECTION_SOUND_SETTINGS = 0x2303,
    EV_COLLECTION_HELP = 0x2304,
    EV_COLLECTION_MENU = 0x2305,
    EV_COLLECTION_VOLUME_DOWN = 0x2306,
    EV_COLLECTION_VOLUME_UP = 0x2307,
    EV_COLLECTION_ITEM = 0x2321,

    EV_DETAIL_CELL = 0x2351,
    EV_DETAIL_SOUND_SETTINGS = 0x2371,
    EV_DETAIL_HELP = 0x2372,
    EV_DETAIL_MENU = 0x2373,
    EV_DETAIL_VOLUME_DOWN = 0x2374,
    EV_DETAIL_VOLUME_UP = 0x2375,
    EV_ZOOM_IMAGE = 0x2376,
    EV_ZOOM_CLOSE = 0x2377,
    EV_ZOOM_BAR = 0x2378,  // no binding takes it

    EV_INDEX_CHAPTER = 0x2380,
    EV_INDEX_PAGE = 0x2381,
    EV_INDEX_SOUND_SETTINGS = 0x2383,
    EV_INDEX_HELP = 0x2384,
    EV_INDEX_MENU = 0x2385,
    EV_INDEX_VOLUME_DOWN = 0x2386,
    EV_INDEX_VOLUME_UP = 0x2387,
    EV_INDEX_CELL = 0x2390,

    EV_SEARCH_CATEGORY = 0x2501,
    EV_SEARCH_MAGNIFIER = 0x2506,
    EV_SEARCH_SLIDE_SHOW = 0x2507,
    EV_SEARCH_SOUND_SETTINGS = 0x2508,
    EV_SEARCH_HELP = 0x2509,
    EV_SEARCH_MENU = 0x2510,
    EV_SEARCH_VOLUME_DOWN = 0x2511,
    EV_SEARCH_VOLUME_UP = 0x2512,
    EV_SEARCH_PREVIEW = 0x2540,
    EV_SEARCH_LIST = 0x2550,

    EV_CHRONOLOGY_PAGE = 0x2601,
    EV_CHRONOLOGY_NARRATION = 0x2603,
    EV_CHRONOLOGY_SOUND_SETTINGS = 0x2604,
    EV_CHRONOLOGY_HELP = 0x2605,
    EV_CHRONOLOGY_MENU = 0x2606,
    EV_CHRONOLOGY_VOLUME_DOWN = 0x2607,
    EV_CHRONOLOGY_VOLUME_UP = 0x2608,
    EV_CHRONOLOGY_PICTURE = 0x2610,
    EV_CHRONOLOGY_PERIOD = 0x2621,
    EV_CHRONOLOGY_TEXT = 0x2640,  // no binding takes it

    EV_POEMS_PAGE = 0x2701,
    EV_POEMS_SOUND_SETTINGS = 0x2703,
    EV_POEMS_HELP = 0x2704,
    EV_POEMS_MENU = 0x2705,
    EV_POEMS_VOLUME_DOWN = 0x2706,
    EV_POEMS_VOLUME_UP = 0x2707,
    EV_POEMS_PICTURE = 0x2710,
    EV_POEMS_CELL = 0x2711,
    EV_POEMS_TEXT = 0x2720,  // no binding takes it

    EV_ART_BOOK_PREVIOUS_PAGE = 0x2901,
    EV_ART_BOOK_NEXT_PAGE = 0x2902,
    EV_ART_BOOK_SOUND_SETTINGS = 0x2903,
    EV_ART_BOOK_HELP = 0x2904,
    EV_ART_BOOK_MENU = 0x2905,
    EV_ART_BOOK_SLIDE_SHOW = 0x2906,
    EV_ART_BOOK_MARK_PAGE = 0x2907,
    EV_ART_BOOK_CLEAR = 0x2908,
    EV_ART_BOOK_LIST_VIEW = 0x2909,
    EV_ART_BOOK_SAVE = 0x2910,
    EV_ART_BOOK_CELL = 0x2911,
    EV_ART_BOOK_MARK = 0x2912,
    EV_ART_BOOK_VOLUME_DOWN = 0x2913,
    EV_ART_BOOK_VOLUME_UP = 0x2914,

    EV_VIEWER_PICTURE = 0x3000,
    EV_VIEWER_PALETTE_HANDLE = 0x3001,  // no binding takes it
    EV_VIEWER_PREVIOUS = 0x3002,
    EV_VIEWER_PAUSE = 0x3003,
    EV_VIEWER_NEXT = 0x3004,
    EV_VIEWER_CAPTION = 0x3005,
    EV_VIEWER_DATA_CARD = 0x3006,
    EV_VIEWER_OVERVIEW = 0x3008,
    EV_VIEWER_SOUND_SETTINGS = 0x3009,
    EV_VIEWER_RESUME_SLIDES = 0x300E,
    EV_VIEWER_SLIDE_SETTINGS = 0x3010,
    EV_VIEWER_HELP = 0x3011,
    EV_VIEWER_RETURN = 0x3012,
    EV_VIEWER_QUIT = 0x3FFF,

    EV_OVERVIEW_THUMBNAIL = 0x6001,

    // Posted by returnFromViewer, by the scene the viewer was opened from.
    EV_RETURN_TO_MENU = 0x6991,
    EV_RETURN_TO_ART_BOOK = 0x6992,
    EV_RETURN_TO_POEMS = 0x6993,
    EV_RETURN_TO_WORK_SEARCH = 0x6994,
    EV_RETURN_TO_COLLECTION = 0x6995,
    EV_RETURN_TO_CHRONOLOGY = 0x6996,
};

// ---- Scene tables --------------------------------------------------------------------------

// gScenes (declared by the framework) points at the 21 scenes; gSceneCount is 21.
// The 1024 x 768 relayout: edits the static object records once, before scene 1 is built.
void relayoutScenesForLargeCanvas();
// Lays the scene tables out for this start's canvas: as compiled, centred on the larger one.
void layOutScenesForCanvas(bool largeCanvas);

// ---- Content paths -------------------------------------------------------------------------

enum : i16 {
    PATH_ARTWORK = 1,
    PATH_THUMBNAIL = 2,
    PATH_MENU_PICTURE = 3,
    PATH_HELP_PICTURE = 4,
    PATH_RECORD_FILE = 5,
    PATH_MUSIC = 10,
    PATH_INDEX_PICTURE = 11,
    PATH_NARRATION = 12,
    PATH_PROLOGUE_PICTURE = 14,
    PATH_ART_BOOK_PICTURE = 16,
    PATH_POEM_PICTURE = 17,
    PATH_ZOOM_PICTURE = 18,
    PATH_PROFILE_PICTURE = 21,
};

enum : i16 {
    RECORD_FILE_WORKS = 1,
    RECORD_FILE_CHRONOLOGY = 2,
    RECORD_FILE_COLLECTION = 3,
    RECORD_FILE_DETAILS = 9,
    RECORD_FILE_POEMS = 20,
    RECORD_FILE_SEARCH_BASE = 20,  // + category 1..14
};

enum { CONTENT_PATH_SIZE = 256 };

// The content path of kind below gBaseDir into out: a counted string (length byte, text, zero
// byte), or for PATH_RECORD_FILE a zero-terminated text from out[0]. False, and out empty
// (all zero), for a kind without a format and for a path that does not fit out whole.
bool buildContentPath(i16 kind, i16 n, i32 sub, u8 out[CONTENT_PATH_SIZE]);
// Replaces every "rtn" in a zero-terminated text by one carriage return, in place; a null
// text, or one when no scratch memory is to be had, is left unchanged.
void convertLineMarkers(char* text);

// ---- Works and chapters --------------------------------------------------------------------

// A work by place: chapter 1..4 (11 the collection's items, 12 the extra items) and number
// 1.. within it (0 the chapter's title picture); {0, 0} is an empty entry.
struct WorkRef {
    i16 chapter;
    i16 number;
};
// A work by record number in record file 001: 1..202 the works, 203..212 the extra items.
using WorkId = i16;

enum { CHAPTER_COUNT = 4, WORK_COUNT = 202, EXTRA_ITEM_COUNT = 10, WORK_ID_ROW_SIZE = 70 };
enum : i16 { CHAPTER_EXTRA_ITEMS = 12 };

struct ChapterCount {
    i16 count;
    i16 first;
};
// Entry c - 1 is chapter c; filled by initChapterCounts.
extern ChapterCount gChapterCounts[CHAPTER_COUNT];
void initChapterCounts();

// Row r - 1 (r = 1..4) is chapter r, row 4 the extra items of chapter 12; entry n - 1 holds
// the WorkId of number n, 0 past the chapter's end.
extern const std::array<std::array<WorkId, WORK_ID_ROW_SIZE>, 5> gWorkIdTable;
// The WorkId of a work; 0 for a chapter other than 1..4 and 12 or a number outside it.
WorkId workIdOf(WorkRef ref);

// The visual index's chapter names, four lines each ended by "\n" (CP932).
extern const char gChapterNames[];

// ---- Collection ----------------------------------------------------------------------------

enum { COLLECTION_ITEM_COUNT = 10 };

// A region of a page picture in 800 x 600 design coordinates.
struct PageRegion {
    i16 x, y, w, h;
};
// Entry n - 1: where the page picture shows item n (items 1..5 on page 1, 6..10 on page 2),
// the click area of the item's button, object 20 + n.
extern const PageRegion gCollectionItemRegions[COLLECTION_ITEM_COUNT];

// ---- Handlers the scene tables bind --------------------------------------------------------

// Start-up and quit.
u8 launchTopMenu(QVEvent* event);
u8 requestQuit(QVEvent* event);
// Top menu and the common steps.
u8 enterTopMenu(QVEvent* event);
u8 drawTopMenu(QVEvent* event);
u8 showTopMenuHelp(QVEvent* event);
// Music, narration and volume.
u8 raiseVolume(QVEvent* event);
u8 lowerVolume(QVEvent* event);
u8 runBgmSettingsDialog(QVEvent* event);
u8 runSoundSettings(QVEvent* event);
u8 handleShortcutKey(QVEvent* event);
u8 queueNextTrack(QVEvent* event);
// Work viewer and slide show.
u8 enterViewer(QVEvent* event);
u8 returnFromViewer(QVEvent* event);
u8 toggleToolPalette(QVEvent* event);
u8 showNextWork(QVEvent* event);
u8 showPreviousWork(QVEvent* event);
u8 togglePause(QVEvent* event);
u8 toggleCaptionPanel(QVEvent* event);
u8 toggleDataCardPanel(QVEvent* event);
u8 runSlideSettingsDialog(QVEvent* event);
u8 toggleViewerHelp(QVEvent* event);
u8 restartSlideTimer(QVEvent* event);
// Thumbnail overview.
u8 enterThumbnailOverview(QVEvent* event);
u8 showNextOverviewPage(QVEvent* event);
u8 showPreviousOverviewPage(QVEvent* event);
u8 pickOverviewThumbnail(QVEvent* event);
// Prologue and museum guide.
u8 enterPrologue(QVEvent* event);
u8 flipProloguePage(QVEvent* event);
u8 togglePrologueNarration(QVEvent* event);
u8 advancePrologueSlide(QVEvent* event);
u8 enterMuseumGuide(QVEvent* event);
u8 flipMuseumGuidePage(QVEvent* event);
// Collection.
u8 enterCollection(QVEvent* event);
u8 flipCollectionPage(QVEvent* event);
u8 showCollectionHelp(QVEvent* event);
// Detail gallery and zoom view.
u8 enterDetailGallery(QVEvent* event);
u8 showDetailGalleryHelp(QVEvent* event);
u8 openDetailZoom(QVEvent* event);
u8 ignoreZoomImageClick(QVEvent* event);
// Visual index.
u8 enterVisualIndex(QVEvent* event);
u8 selectVisualIndexChapter(QVEvent* event);
u8 stepVisualIndexPage(QVEvent* event);
u8 showVisualIndexHelp(QVEvent* event);
u8 showVisualIndexWork(QVEvent* event);
// Art book and bookmarks.
u8 enterArtBook(QVEvent* event);
u8 showPreviousArtBookPage(QVEvent* event);
u8 showNextArtBookPage(QVEvent* event);
u8 bookmarkWholePage(QVEvent* event);
u8 clearBookmarks(QVEvent* event);
u8 saveBookmarks(QVEvent* event);
u8 toggleBookmark(QVEvent* event);
u8 showArtBookWork(QVEvent* event);
u8 showArtBookHelp(QVEvent* event);
// Work search.
u8 enterWorkSearch(QVEvent* event);
u8 showSearchPreview(QVEvent* event);
u8 selectSearchCategory(QVEvent* event);
u8 showSearchHelpOrWork(QVEvent* event);
// Chronology.
u8 enterChronology(QVEvent* event);
u8 stepChronologyPage(QVEvent* event);
u8 toggleChronologyNarration(QVEvent* event);
u8 showChronologyHelp(QVEvent* event);
u8 selectChronologyPeriod(QVEvent* event);
u8 advancePeriodSlide(QVEvent* event);
// Poems.
u8 enterPoems(QVEvent* event);
u8 stepPoemsPage(QVEvent* event);
u8 showPoemsHelp(QVEvent* event);
u8 selectPoem(QVEvent* event);
// Profile and credits.
u8 enterProfile(QVEvent* event);
u8 stepProfilePage(QVEvent* event);
u8 advanceProfilePhoto(QVEvent* event);
