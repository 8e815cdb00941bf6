// The work viewer (scene 3), its thumbnail overview (scene 4) and its floating panels: the
// viewer modes and flags, the lists each mode walks, the record layouts the captions read,
// and the steps the other screens and the music rules share with the viewer.
#pragma once

#include "artbook/app_state.h"
#include "artbook/content.h"
#include "artbook/screens/art_book.h"

#include <array>

// ---- Slide show ------------------------------------------------------------------------------

// True while the slide show runs: auto-advance on and not paused.
bool slideShowRuns();

// gAppState.panels: the floating windows shown with the picture.
enum : u16 { PANEL_TOOL_PALETTE = 0x1, PANEL_CAPTION = 0x2, PANEL_DATA_CARD = 0x4 };

// ---- Objects of scenes 3 and 4 (one table) -------------------------------------------------

enum : i16 {
    VIEWER_CLICK_AREA = 1,
    VIEWER_PICTURE = 2,
    VIEWER_CAPTION_LINE_1 = 6,
    VIEWER_CAPTION_LINE_2 = 7,
    OVERVIEW_BACKGROUND = 9,
    PALETTE_DATA_CARD = 11,
    PALETTE_OVERVIEW = 12,
    PALETTE_CAPTION = 13,
    PALETTE_SLIDE_SETTINGS = 14,
    PALETTE_HELP = 15,
    PALETTE_RETURN = 16,
    PALETTE_QUIT = 17,
    PALETTE_PREVIOUS = 18,
    PALETTE_PAUSE = 19,
    PALETTE_NEXT = 20,
    PALETTE_SOUND_SETTINGS = 21,
    VIEWER_DATA_CARD_TEXT = 24,
    OVERVIEW_PAGE_LABEL = 30,
    OVERVIEW_FIRST_CELL = 31,
    OVERVIEW_CELL_COUNT = 5,
};

// ---- Record layouts ------------------------------------------------------------------------

enum {
    WORK_TEXT_SIZE = 512,
    WORK_TITLE_SIZE = 128,
    WORK_GENRE_SIZE = 128,
    WORK_OWNER_SIZE = 128,
    WORK_SIZE_SIZE = 32,
    WORK_YEAR_SIZE = 64,
    WORK_FORM_SIZE = 128,
    COLLECTION_CAPTION_SIZE = 64,
    COLLECTION_RECORD_SIZE = 1920,
};

// A record of the works file (001) and of the poems file (020); texts end with a zero byte
// inside their field, or not at all in a damaged file.
struct WorkRecord {
    char text[WORK_TEXT_SIZE];  // commentary or poem; "rtn" marks a line break
    char title[WORK_TITLE_SIZE];
    char genre[WORK_GENRE_SIZE];
    char owner[WORK_OWNER_SIZE];
    char size[WORK_SIZE_SIZE];
    char year[WORK_YEAR_SIZE];
    char form[WORK_FORM_SIZE];
};
static_assert(sizeof(WorkRecord) == 1120);

// A record of the collection file (003): the first caption line, then the second.
struct CollectionRecord {
    char caption[COLLECTION_CAPTION_SIZE];
    char text[COLLECTION_RECORD_SIZE - COLLECTION_CAPTION_SIZE];
};
static_assert(sizeof(CollectionRecord) == COLLECTION_RECORD_SIZE);

// The record buffers the captions read into; gWorkRecord serves the art book and the visual
// index as well.
extern WorkRecord gWorkRecord;
extern CollectionRecord gCollectionRecord;

// ---- The viewer's state outside gAppState --------------------------------------------------

// The scene that opened the viewer (1, 7, 13, 16, 18 or 20).
extern i16 gOriginScene;
// The work on show: 0 on a title picture; the item number 1..10 in the collection.
extern WorkId gWorkId;
// The bookmarked works by place, built from gBookmarks; {0, 0} past the found ones.
extern WorkRef gBookmarkRefs[BOOKMARK_SLOTS];
// The interlace wipe's next variant in play-all and random, 1 (columns) or 2 (rows).
extern i16 gWipeVariant;
// The overview's page (1-based) and its number of pages.
extern i16 gOverviewPage;
extern i16 gOverviewPageCount;

// ---- Compiled-in lists ---------------------------------------------------------------------

enum { DIGEST_LENGTH = 111, POEM_COUNT = 35, COLLECTION_LENGTH = 10 };
enum : i16 { CHAPTER_DIGEST = 11, CHAPTER_COLLECTION = 11 };

struct DigestEntry {
    i16 chapter;
    i16 number;
    i16 style;  // 1 column wipe, 2 row wipe, 3 block dissolve
};
// Entry k - 1 is digest entry k.
extern const std::array<DigestEntry, DIGEST_LENGTH> gDigestList;
// Entry p - 1: the work shown for poem p.
extern const WorkRef gPoemWorks[POEM_COUNT];

// ---- Lists of the modes --------------------------------------------------------------------

// The length of the mode's list (chapter: its chapter, or the period in the period mode);
// 0 for the random mode, an unknown mode, chapter or period, or an empty list.
i16 viewerListLength(i16 mode, i16 chapter);
// Entry index (1-based) of the mode's list; {0, 0} outside it. Index 0 of the chapter modes
// and the digest is their title picture.
WorkRef viewerListEntry(i16 mode, i16 chapter, i16 index);
// The work's WorkId as the mode looks it up: the extra items (chapter 12) only in the period
// mode; 0 for a place outside the title's tables.
WorkId viewerWorkId(i16 mode, WorkRef ref);
// Fills gBookmarkRefs from the first gBookmarkCount WorkIds of gBookmarks (chapters 1..4).
void buildBookmarkRefs();

// One step of the single view's position: +1 next, -1 previous. False when the step ran past
// the end of a stopping show (the position is then left as it was).
bool stepViewerPosition(i16 direction);

// ---- Steps shared with the overview and the panels -----------------------------------------

// Canvas, palette and caption colours by backgroundBlack.
QVColor viewerBackgroundColour();
// Fills the canvas of window 1's back buffer with the viewer's background colour.
void fillViewerCanvas();
// The single view's click area and picture (objects 1 and 2) cover the whole canvas.
void giveCanvasToPicture();

// ---- Handlers called by other handlers -----------------------------------------------------

u8 showCurrentWork(QVEvent* event);
// Idle: starts decoding the picture of the step on that showCurrentWork noted, once.
void startPictureAhead();
u8 fillWorkCaption(QVEvent* event);
u8 placeViewerPanels(QVEvent* event);
u8 drawOverviewPage(QVEvent* event);
u8 drawOverviewPageLabel(QVEvent* event);
