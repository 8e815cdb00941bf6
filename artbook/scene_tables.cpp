// The art book's 21 scenes: every object record (numbers kept, spares included) and every
// event binding, in table order. Rectangles are on the 800 x 600 canvas; the 1024 x 768
// relayout (layout.cpp) edits the object records once at start.
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "artbook/music.h"

#include <iterator>

// Short names of the object types, so that a row reads like the layout it describes.
enum : u32 {
    // Serves three kinds of row. With images it is an ordinary button, such as the viewer's next
    // button with image 2201. Without images it is a bare click area: the overlay rows spread one
    // over 0, 0, 800, 600 with EV_CLOSE_OVERLAY, so a click at any point of the canvas closes the
    // overlay. With one image and event 0, as in art book rows 12 to 14, it is there to show
    // something and names no event. SPARE rows borrow this type as well, with an empty rectangle.
    PUSH = QV_TYPE_PUSH_BUTTON,
    // The volume dots are toggles with event 0: they are not there to be clicked, and
    // showSceneVolumeDots sets their QV_STATE_LIT instead. In a scene listed in kSceneDots seven
    // of them must stand in consecutive rows from left to right, because dot k is lit when
    // volumeLevel is above k. At level 3 in the top menu, objects 23, 24 and 25 are lit and 26 to
    // 29 are dark. The viewer's palette switches and the art book's marks use the same type, but
    // with an event.
    TOGGLE = QV_TYPE_TOGGLE_BUTTON,
    // The volume arrows are the rows that use this type. Each event leads to raiseVolume or
    // lowerVolume, which moves one level, so going from 0 to 7 takes seven events and further ones
    // change nothing. The arrow may still be held down while its handler runs, so such a handler
    // should stay short and not repaint the picture beneath.
    REPEAT = QV_TYPE_REPEAT_BUTTON,
    // Viewer row 3 is the one row of this type, the ground of the tool palette in window 2. Its
    // height has to match what lies on it: the handle of 13 plus eleven buttons of 26 makes 13 +
    // 286 = 299. A button added to the palette needs a taller image as well as a new row.
    IMAGE = 5,  // plain image: no type entry, the framework draws image slot 0
    // The image slots are 0 in these rows: the record fixes the place and the picture has to be
    // named at run time. Most rows have event 0, so where a click on the picture should do
    // something, a PUSH row with the same rectangle stands next to it, as in the help overlays.
    // The five overview thumbnails, viewer rows 31 to 35, are the exception and raise
    // EV_OVERVIEW_THUMBNAIL themselves.
    PICTURE = QV_TYPE_FILE_PICTURE,
    // Found in the viewer's table, in windows 2, 3 and 4, and never in window 1, which holds the
    // full-screen content. In the palette the mover covers just the top strip, 26 by 13, and
    // leaves the buttons below it free. In windows 3 and 4 it covers the whole panel, 800 by 75
    // and 240 by 135, and the text blocks above it carry no event.
    MOVER = QV_TYPE_WINDOW_MOVER,
    // The image numbers follow a fixed step: pressed is normal + 1000 and hover is normal + 2000,
    // so the first chapter button has 2001, 3001 and 4001. The disabled slot is 0 in these rows,
    // since 4xxx is taken by the hover image. The palette buttons of the viewer have no hover look
    // and put their 4xxx number in the disabled slot instead, so the slot has to be checked when a
    // row is copied.
    ROLLOVER = QV_TYPE_ROLLOVER_BUTTON,
    // Two rows use it, row 5 of the prologue and row 5 of the chronology. A narration plays on
    // channel 1 in the music's place, so both scenes also need a narrationEnded entry in
    // gScreenSoundHandlers. Without one, queueNextTrack would go on to queue a music track while
    // gNarrationOn is still 1, and the idle hook would look that number up among the narrations.
    NARRATION = TYPE_NARRATION_TOGGLE,
    // Work search row 2 is the one row of this type. It fills all four image slots and all eight
    // parameters. The slots start with 2553 and 2554 and then go back to 2551 and 2552, unlike the
    // TEXT rows, whose four numbers simply rise, so one kind of row cannot be made from the other
    // by adding an offset.
    LIST = TYPE_SCROLL_LIST,
    // Used by row 2 of the chronology and row 2 of the poems. The two rows are built alike: four
    // rising numbers in the image slots, the next three in parameters 2 to 4, and the same values
    // in the other parameters. In the chronology these are 2641 to 2644 and 2645 to 2647, in the
    // poems 2721 to 2724 and 2725 to 2727.
    TEXT = TYPE_SCROLL_TEXT,
    // Has no images and no event in any row, so everything that sets one block apart from another
    // is its rectangle and its eight parameters. Blocks can therefore lie over a mover without
    // needing a handler of their own, as in the viewer's windows 3 and 4. The page number fields
    // of the collection, index, art book and poems are blocks placed under or near the page
    // arrows.
    BLOCK = TYPE_TEXT_BLOCK,
    // Comes in two forms. The large ones cover 800 by 600, have the parameters 0 and 1 and raise
    // EV_CLOSE_OVERLAY, so a click on the picture leads back to the scene it was opened from. The
    // small ones, in work search, chronology and poems, leave the parameters empty and raise an
    // event of their scene: the search preview opens the work on the spot, the other two go to the
    // viewer.
    VIEW = TYPE_PICTURE_VIEW,
    // The eighth parameter repeats the number of the normal image, 2501 in both places for the
    // first search category. This holds for all 14 categories and all 15 chronology periods, so a
    // row that gets a new image needs the change twice. The hover image sits in the fourth slot,
    // as in a ROLLOVER row.
    OPTION = TYPE_OPTION_BUTTON,
    // Visual index row 10 is the one row of this type. It has no images, and its event runs
    // selectVisualIndexChapter without leaving the scene. The closed box ends at 76 + 20 = 96,
    // above the first row of cells at 121, while anything that opens below it would lie over those
    // cells.
    COMBO = TYPE_COMBO_BOX,
    // Cells come in grids: 5 by 4 in the detail gallery, 7 by 4 in the visual index, 7 by 3 in the
    // art book and 3 by 4 in the poems. The first parameter is the same throughout a grid and
    // differs between grids: 4, 1, 2 and 3 in that order. Only the first cell of a grid has a
    // second parameter, such as 2360, so that row cannot be swapped with its neighbours. All cells
    // of a grid share one event code, which leaves the handler to find out which cell was hit.
    CELL = TYPE_THUMBNAIL_CELL,
    // The zoom scene has two such rows, the strip along the lower edge and the close button on it.
    // Only the button has images, and only the button fills parameters 6 and 7. Its rectangle
    // depends on the strip's: with a height of 36 in a strip of 60 that starts at 540, it is
    // centred at 540 + 12 = 552.
    BAR = TYPE_ZOOM_BAR_BUTTON,
    // Detail zoom row 1 is the one row of this type. It covers the whole canvas, the strip at the
    // bottom included, so the picture and the BAR rows share the pixels from 540 down.
    ZOOM = TYPE_ZOOM_IMAGE,
};

// A record that only holds its number: never drawn, never hit.
#define SPARE {1, 1, PUSH, {0, 0, 0, 0}, 0, 0, 0, 0, 0, {}}

// Row layout: window, group, type, images {normal, pressed, disabled, hover}, event,
// x, y, w, h, params.

// ---- Scene 1: top menu -----------------------------------------------------------------------

static QVObjectDef gTopMenuObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {2}},
    /*  2 */ {1, 1, ROLLOVER, {2001, 3001, 0, 4001}, EV_MENU_CHAPTER, 711, 215, 62, 221, {}},
    /*  3 */ {1, 1, ROLLOVER, {2002, 3002, 0, 4002}, EV_MENU_CHAPTER, 629, 215, 62, 274, {}},
    /*  4 */ {1, 1, ROLLOVER, {2003, 3003, 0, 4003}, EV_MENU_CHAPTER, 551, 215, 62, 304, {}},
    /*  5 */ {1, 1, ROLLOVER, {2004, 3004, 0, 4004}, EV_MENU_CHAPTER, 467, 215, 66, 304, {}},
    /*  6 */ {1, 1, ROLLOVER, {2005, 3005, 0, 4005}, EV_MENU_PLAY_ALL, 423, 312, 23, 112, {}},
    /*  7 */ {1, 1, ROLLOVER, {2006, 3006, 0, 4006}, EV_MENU_RANDOM, 423, 446, 23, 78, {}},
    /*  8 */ {1, 1, ROLLOVER, {2007, 3007, 0, 4007}, EV_MENU_DIGEST, 519, 180, 163, 23, {}},
    /*  9 */ {1, 1, ROLLOVER, {2008, 3008, 0, 4008}, EV_MENU_CHRONOLOGY, 176, 257, 142, 25, {}},
    /* 10 */ {1, 1, ROLLOVER, {2009, 3009, 0, 4009}, EV_MENU_COLLECTION, 176, 304, 178, 25, {}},
    /* 11 */ {1, 1, ROLLOVER, {2010, 3010, 0, 4010}, EV_MENU_POEMS, 176, 350, 178, 25, {}},
    /* 12 */ {1, 1, ROLLOVER, {2011, 3011, 0, 4011}, EV_MENU_DETAIL_GALLERY, 179, 404, 188, 25, {}},
    /* 13 */ {1, 1, ROLLOVER, {2012, 3012, 0, 4012}, EV_MENU_ART_BOOK, 179, 436, 158, 25, {}},
    /* 14 */ {1, 1, ROLLOVER, {2013, 3013, 0, 4013}, EV_MENU_WORK_SEARCH, 179, 478, 104, 25, {}},
    /* 15 */ {1, 1, ROLLOVER, {2014, 3014, 0, 4014}, EV_MENU_VISUAL_INDEX, 179, 510, 161, 25, {}},
    /* 16 */ {1, 1, ROLLOVER, {2015, 3015, 0, 4015}, EV_MENU_PROLOGUE, 685, 536, 101, 29, {}},
    /* 17 */ {1, 1, ROLLOVER, {2016, 3016, 0, 4016}, EV_MENU_PROFILE, 520, 570, 108, 20, {}},
    /* 18 */ {1, 1, ROLLOVER, {2017, 3017, 0, 4017}, EV_MENU_BGM_SETTINGS, 631, 570, 58, 20, {}},
    /* 19 */ {1, 1, ROLLOVER, {2018, 3018, 0, 4018}, EV_MENU_HELP, 690, 570, 46, 20, {}},
    /* 20 */ {1, 1, ROLLOVER, {2019, 3019, 0, 4019}, EV_MENU_QUIT, 752, 570, 34, 20, {}},
    /* 21 */ {1, 1, REPEAT, {2020, 3020, 0, 0}, EV_MENU_VOLUME_DOWN, 414, 570, 16, 19, {}},
    /* 22 */ {1, 1, REPEAT, {2021, 3021, 0, 0}, EV_MENU_VOLUME_UP, 491, 570, 16, 19, {}},
    /* 23 */ {1, 1, TOGGLE, {2031, 3031, 0, 0}, 0, 430, 579, 8, 8, {}},
    /* 24 */ {1, 1, TOGGLE, {2032, 3032, 0, 0}, 0, 439, 579, 8, 8, {}},
    /* 25 */ {1, 1, TOGGLE, {2033, 3033, 0, 0}, 0, 447, 579, 8, 8, {}},
    /* 26 */ {1, 1, TOGGLE, {2034, 3034, 0, 0}, 0, 456, 579, 8, 8, {}},
    /* 27 */ {1, 1, TOGGLE, {2035, 3035, 0, 0}, 0, 465, 579, 8, 8, {}},
    /* 28 */ {1, 1, TOGGLE, {2036, 3036, 0, 0}, 0, 473, 579, 8, 8, {}},
    /* 29 */ {1, 1, TOGGLE, {2037, 3037, 0, 0}, 0, 482, 579, 8, 8, {}},
    /* 30 */ SPARE,
    /* 31 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 32 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// ---- Scenes 3 and 4: work viewer and thumbnail overview (one table) ------------------------

static QVObjectDef gViewerObjects[] = {
    /*  1 */ {1, 1, PUSH, {0, 0, 0, 0}, EV_VIEWER_PICTURE, 0, 0, 640, 480, {}},
    /*  2 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 640, 480, {1}},
    /*  3 */ {2, 1, IMAGE, {1004, 0, 0, 0}, 0, 0, 0, 26, 299, {}},
    /*  4 */ {2, 1, MOVER, {0, 0, 0, 0}, EV_VIEWER_PALETTE_HANDLE, 0, 0, 26, 13, {}},
    /*  5 */ {3, 1, MOVER, {0, 0, 0, 0}, 0, 0, 0, 800, 75, {}},
    /*  6 */ {3, 1, BLOCK, {0, 0, 0, 0}, 0, 0, 0, 800, 20, {12, 0, 2, 0, 0, 0, 0, 1}},
    /*  7 */ {3, 1, BLOCK, {0, 0, 0, 0}, 0, 10, 20, 780, 55, {12, 0, 2, 0, 0, 0, 0, 2}},
    /*  8 */ SPARE,
    /*  9 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {2}},
    /* 10 */ SPARE,
    /* 11 */ {2, 1, TOGGLE, {2211, 3211, 4211, 0}, EV_VIEWER_DATA_CARD, 0, 117, 26, 26, {}},
    /* 12 */ {2, 1, TOGGLE, {2205, 3205, 4205, 0}, EV_VIEWER_OVERVIEW, 0, 143, 26, 26, {}},
    /* 13 */ {2, 1, TOGGLE, {2204, 3204, 4204, 0}, EV_VIEWER_CAPTION, 0, 91, 26, 26, {}},
    /* 14 */ {2, 1, PUSH, {2207, 3207, 4207, 0}, EV_VIEWER_SLIDE_SETTINGS, 0, 195, 26, 26, {}},
    /* 15 */ {2, 1, TOGGLE, {2208, 3208, 4208, 0}, EV_VIEWER_HELP, 0, 221, 26, 26, {}},
    /* 16 */ {2, 1, TOGGLE, {2209, 3209, 4209, 0}, EV_VIEWER_RETURN, 0, 247, 26, 26, {}},
    /* 17 */ {2, 1, PUSH, {2210, 3210, 4210, 0}, EV_VIEWER_QUIT, 0, 273, 26, 26, {}},
    /* 18 */ {2, 1, PUSH, {2203, 3203, 4203, 0}, EV_VIEWER_PREVIOUS, 0, 65, 26, 26, {}},
    /* 19 */ {2, 1, TOGGLE, {2202, 3202, 4202, 0}, EV_VIEWER_PAUSE, 0, 39, 26, 26, {}},
    /* 20 */ {2, 1, PUSH, {2201, 3201, 4201, 0}, EV_VIEWER_NEXT, 0, 13, 26, 26, {}},
    /* 21 */ {2, 1, PUSH, {2206, 3206, 4206, 0}, EV_VIEWER_SOUND_SETTINGS, 0, 169, 26, 26, {}},
    /* 22 */ SPARE,
    /* 23 */ {4, 1, MOVER, {0, 0, 0, 0}, 0, 0, 0, 240, 135, {}},
    /* 24 */ {4, 1, BLOCK, {0, 0, 0, 0}, 0, 5, 0, 230, 135, {12, 0, 2, 0, 0, 0, 0, 2}},
    /* 25 */ SPARE,
    /* 26 */ SPARE,
    /* 27 */ SPARE,
    /* 28 */ SPARE,
    /* 29 */ SPARE,
    /* 30 */ {1, 2, BLOCK, {0, 0, 0, 0}, 0, 360, 570, 80, 20, {14, 4, 0, 0, 0, 0, 0, 5}},
    /* 31 */ {1, 2, PICTURE, {0, 0, 0, 0}, EV_OVERVIEW_THUMBNAIL, 39, 20, 200, 200, {}},
    /* 32 */ {1, 2, PICTURE, {0, 0, 0, 0}, EV_OVERVIEW_THUMBNAIL, 567, 20, 200, 200, {}},
    /* 33 */ {1, 2, PICTURE, {0, 0, 0, 0}, EV_OVERVIEW_THUMBNAIL, 303, 199, 200, 200, {}},
    /* 34 */ {1, 2, PICTURE, {0, 0, 0, 0}, EV_OVERVIEW_THUMBNAIL, 39, 380, 200, 200, {}},
    /* 35 */ {1, 2, PICTURE, {0, 0, 0, 0}, EV_OVERVIEW_THUMBNAIL, 567, 380, 200, 200, {}},
};

// ---- Scenes 5 and 6: prologue and museum guide -----------------------------------------------

static QVObjectDef gPrologueObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, PUSH, {2051, 3051, 0, 0}, EV_PROLOGUE_PAGE, 682, 562, 20, 24, {}},
    /*  3 */ {1, 1, PUSH, {2052, 3052, 0, 0}, EV_PROLOGUE_PAGE, 720, 562, 20, 24, {}},
    /*  4 */ {1, 1, PUSH, {2053, 3053, 0, 0}, EV_PROLOGUE_BACK, 755, 560, 26, 26, {}},
    /*  5 */ {1, 1, NARRATION, {2054, 3054, 0, 4054}, EV_PROLOGUE_NARRATION, 60, 503, 215, 25, {}},
    /*  6 */ {1, 1, ROLLOVER, {2055, 3055, 0, 4055}, EV_PROLOGUE_GUIDE, 359, 565, 80, 22, {}},
    /*  7 */ SPARE,
    /*  8 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 37, 78, 259, 390, {}},
    /*  9 */ {1, 1, REPEAT, {2056, 3056, 0, 0}, EV_PROLOGUE_VOLUME_DOWN, 20, 569, 15, 17, {}},
    /* 10 */ {1, 1, REPEAT, {2057, 3057, 0, 0}, EV_PROLOGUE_VOLUME_UP, 96, 569, 15, 17, {}},
    /* 11 */ {1, 1, TOGGLE, {2061, 3061, 0, 0}, 0, 36, 578, 6, 6, {}},
    /* 12 */ {1, 1, TOGGLE, {2062, 3062, 0, 0}, 0, 45, 578, 6, 6, {}},
    /* 13 */ {1, 1, TOGGLE, {2063, 3063, 0, 0}, 0, 53, 578, 6, 6, {}},
    /* 14 */ {1, 1, TOGGLE, {2064, 3064, 0, 0}, 0, 62, 578, 6, 6, {}},
    /* 15 */ {1, 1, TOGGLE, {2065, 3065, 0, 0}, 0, 70, 578, 6, 6, {}},
    /* 16 */ {1, 1, TOGGLE, {2066, 3066, 0, 0}, 0, 79, 578, 6, 6, {}},
    /* 17 */ {1, 1, TOGGLE, {2067, 3067, 0, 0}, 0, 88, 578, 6, 6, {}},
};

// Rows 2 to 4 have the same numbers, images, events and rectangles as those of the prologue. What
// differs is the binding: in this scene EV_PROLOGUE_PAGE turns the guide's pages and
// EV_PROLOGUE_BACK leads to the prologue instead of the top menu. There are no volume arrows or
// dots, and the scene is not in kSceneDots, so Alt with a digit still sets the volume here but
// showSceneVolumeDots returns at once.
static QVObjectDef gMuseumGuideObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, PUSH, {2051, 3051, 0, 0}, EV_PROLOGUE_PAGE, 682, 562, 20, 24, {}},
    /*  3 */ {1, 1, PUSH, {2052, 3052, 0, 0}, EV_PROLOGUE_PAGE, 720, 562, 20, 24, {}},
    /*  4 */ {1, 1, PUSH, {2053, 3053, 0, 0}, EV_PROLOGUE_BACK, 755, 560, 26, 26, {}},
};

// ---- Scene 7: collection ---------------------------------------------------------------------

static QVObjectDef gCollectionObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, ROLLOVER, {2301, 3301, 0, 4301}, EV_COLLECTION_PAGE, 13, 257, 28, 87, {}},
    /*  3 */ {1, 1, ROLLOVER, {2302, 3302, 0, 4302}, EV_COLLECTION_PAGE, 759, 255, 28, 89, {}},
    /*  4 */ {1, 1, ROLLOVER, {2303, 3303, 0, 4303}, EV_COLLECTION_SOUND_SETTINGS, 598, 565, 67, 23, {}},
    /*  5 */ {1, 1, ROLLOVER, {2304, 3304, 0, 4304}, EV_COLLECTION_HELP, 669, 565, 50, 23, {}},
    /*  6 */ {1, 1, ROLLOVER, {2305, 3305, 0, 4305}, EV_COLLECTION_MENU, 743, 565, 36, 23, {}},
    /*  7 */ SPARE,
    /*  8 */ SPARE,
    /*  9 */ {1, 1, REPEAT, {2306, 3306, 0, 0}, EV_COLLECTION_VOLUME_DOWN, 20, 569, 14, 17, {}},
    /* 10 */ {1, 1, REPEAT, {2307, 3307, 0, 0}, EV_COLLECTION_VOLUME_UP, 96, 569, 14, 17, {}},
    /* 11 */ {1, 1, TOGGLE, {2311, 3311, 0, 0}, 0, 36, 578, 6, 6, {}},
    /* 12 */ {1, 1, TOGGLE, {2312, 3312, 0, 0}, 0, 45, 578, 6, 6, {}},
    /* 13 */ {1, 1, TOGGLE, {2313, 3313, 0, 0}, 0, 53, 578, 6, 6, {}},
    /* 14 */ {1, 1, TOGGLE, {2314, 3314, 0, 0}, 0, 62, 578, 6, 6, {}},
    /* 15 */ {1, 1, TOGGLE, {2315, 3315, 0, 0}, 0, 70, 578, 6, 6, {}},
    /* 16 */ {1, 1, TOGGLE, {2316, 3316, 0, 0}, 0, 79, 578, 6, 6, {}},
    /* 17 */ {1, 1, TOGGLE, {2317, 3317, 0, 0}, 0, 87, 578, 6, 6, {}},
    /* 18 */ SPARE,
    /* 19 */ {1, 1, BLOCK, {0, 0, 0, 0}, 0, 20, 350, 40, 20, {14, 4, 0, 0, 0, 0, 0, 6}},
    /* 20 */ {1, 1, BLOCK, {0, 0, 0, 0}, 0, 750, 350, 40, 20, {14, 4, 0, 0, 0, 0, 0, 6}},
    /* 21 */ {1, 1, ROLLOVER, {2321, 3321, 0, 4321}, EV_COLLECTION_ITEM, 315, 95, 97, 39, {}},
    /* 22 */ {1, 1, ROLLOVER, {2325, 3325, 0, 4325}, EV_COLLECTION_ITEM, 203, 525, 129, 41, {}},
    /* 23 */ {1, 1, ROLLOVER, {2323, 3323, 0, 4323}, EV_COLLECTION_ITEM, 495, 364, 114, 41, {}},
    /* 24 */ {1, 1, ROLLOVER, {2322, 3322, 0, 4322}, EV_COLLECTION_ITEM, 353, 169, 99, 42, {}},
    /* 25 */ {1, 1, ROLLOVER, {2324, 3324, 0, 4324}, EV_COLLECTION_ITEM, 258, 443, 98, 40, {}},
    /* 26 */ {1, 1, ROLLOVER, {2329, 3329, 0, 4329}, EV_COLLECTION_ITEM, 241, 549, 100, 40, {}},
    /* 27 */ {1, 1, ROLLOVER, {2328, 3328, 0, 4328}, EV_COLLECTION_ITEM, 539, 290, 80, 24, {}},
    /* 28 */ {1, 1, ROLLOVER, {2326, 3326, 0, 4326}, EV_COLLECTION_ITEM, 510, 20, 86, 24, {}},
    /* 29 */ {1, 1, ROLLOVER, {2327, 3327, 0, 4327}, EV_COLLECTION_ITEM, 435, 75, 112, 39, {}},
    /* 30 */ {1, 1, ROLLOVER, {2330, 3330, 0, 4330}, EV_COLLECTION_ITEM, 442, 549, 101, 23, {}},
    /* 31 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 32 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// ---- Scenes 9 and 10: detail gallery and zoom view -------------------------------------------

static QVObjectDef gDetailGalleryObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 47, 97, 92, 92, {4, 2360}},
    /*  3 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 200, 97, 92, 92, {4}},
    /*  4 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 354, 97, 92, 92, {4}},
    /*  5 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 507, 97, 92, 92, {4}},
    /*  6 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 660, 97, 92, 92, {4}},
    /*  7 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 47, 216, 92, 92, {4}},
    /*  8 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 200, 216, 92, 92, {4}},
    /*  9 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 354, 216, 92, 92, {4}},
    /* 10 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 507, 216, 92, 92, {4}},
    /* 11 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 660, 216, 92, 92, {4}},
    /* 12 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 47, 337, 92, 92, {4}},
    /* 13 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 200, 337, 92, 92, {4}},
    /* 14 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 354, 337, 92, 92, {4}},
    /* 15 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 507, 337, 92, 92, {4}},
    /* 16 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 660, 337, 92, 92, {4}},
    /* 17 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 47, 457, 92, 92, {4}},
    /* 18 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 200, 457, 92, 92, {4}},
    /* 19 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 354, 457, 92, 92, {4}},
    /* 20 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 507, 457, 92, 92, {4}},
    /* 21 */ {1, 1, CELL, {0, 0, 0, 0}, EV_DETAIL_CELL, 660, 457, 92, 92, {4}},
    /* 22 */ {1, 1, ROLLOVER, {2371, 3371, 0, 4371}, EV_DETAIL_SOUND_SETTINGS, 595, 564, 70, 24, {}},
    /* 23 */ {1, 1, ROLLOVER, {2372, 3372, 0, 4372}, EV_DETAIL_HELP, 667, 564, 53, 24, {}},
    /* 24 */ {1, 1, ROLLOVER, {2373, 3373, 0, 4373}, EV_DETAIL_MENU, 743, 564, 40, 24, {}},
    /* 25 */ {1, 1, REPEAT, {2374, 3374, 0, 0}, EV_DETAIL_VOLUME_DOWN, 20, 569, 15, 17, {}},
    /* 26 */ {1, 1, REPEAT, {2375, 3375, 0, 0}, EV_DETAIL_VOLUME_UP, 96, 569, 15, 17, {}},
    /* 27 */ {1, 1, TOGGLE, {2361, 3361, 0, 0}, 0, 36, 578, 6, 6, {}},
    /* 28 */ {1, 1, TOGGLE, {2362, 3362, 0, 0}, 0, 45, 578, 6, 6, {}},
    /* 29 */ {1, 1, TOGGLE, {2363, 3363, 0, 0}, 0, 53, 578, 6, 6, {}},
    /* 30 */ {1, 1, TOGGLE, {2364, 3364, 0, 0}, 0, 62, 578, 6, 6, {}},
    /* 31 */ {1, 1, TOGGLE, {2365, 3365, 0, 0}, 0, 71, 578, 6, 6, {}},
    /* 32 */ {1, 1, TOGGLE, {2366, 3366, 0, 0}, 0, 79, 578, 6, 6, {}},
    /* 33 */ {1, 1, TOGGLE, {2367, 3367, 0, 0}, 0, 88, 578, 6, 6, {}},
    /* 34 */ SPARE,
    /* 35 */ SPARE,
    /* 36 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 37 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// The three rows overlap on purpose: the image fills the canvas, the strip covers its lower 60
// pixels, and the close button lies within the strip, from 381 to 418 across and from 552 to 588
// down. Moving the strip means moving the button with it. There is no group 2, since this scene
// has no help overlay.
static QVObjectDef gDetailZoomObjects[] = {
    /*  1 */ {1, 1, ZOOM, {0, 0, 0, 0}, EV_ZOOM_IMAGE, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, BAR, {0, 0, 0, 0}, EV_ZOOM_BAR, 0, 540, 800, 60, {}},
    /*  3 */ {1, 1, BAR, {2377, 3377, 0, 4377}, EV_ZOOM_CLOSE, 381, 552, 37, 36, {0, 0, 0, 0, 0, 1, 1}},
    /*  4 */ SPARE,
};

// ---- Scenes 11 and 12: visual index and its help or large view -------------------------------

static QVObjectDef gVisualIndexObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, ROLLOVER, {2381, 3381, 0, 4381}, EV_INDEX_PAGE, 8, 287, 31, 92, {}},
    /*  3 */ {1, 1, ROLLOVER, {2382, 3382, 0, 4382}, EV_INDEX_PAGE, 760, 287, 31, 92, {}},
    /*  4 */ {1, 1, ROLLOVER, {2383, 3383, 0, 4383}, EV_INDEX_SOUND_SETTINGS, 594, 565, 71, 22, {}},
    /*  5 */ {1, 1, ROLLOVER, {2384, 3384, 0, 4384}, EV_INDEX_HELP, 668, 565, 53, 22, {}},
    /*  6 */ {1, 1, ROLLOVER, {2385, 3385, 0, 4385}, EV_INDEX_MENU, 742, 565, 39, 22, {}},
    /*  7 */ SPARE,
    /*  8 */ {1, 1, REPEAT, {2386, 3386, 0, 0}, EV_INDEX_VOLUME_DOWN, 20, 569, 15, 17, {}},
    /*  9 */ {1, 1, REPEAT, {2387, 3387, 0, 0}, EV_INDEX_VOLUME_UP, 96, 569, 15, 17, {}},
    /* 10 */ {1, 1, COMBO, {0, 0, 0, 0}, EV_INDEX_CHAPTER, 44, 76, 300, 20, {128}},
    /* 11 */ {1, 1, TOGGLE, {2391, 3391, 0, 0}, 0, 36, 578, 7, 6, {}},
    /* 12 */ {1, 1, TOGGLE, {2392, 3392, 0, 0}, 0, 44, 578, 7, 6, {}},
    /* 13 */ {1, 1, TOGGLE, {2393, 3393, 0, 0}, 0, 53, 578, 7, 6, {}},
    /* 14 */ {1, 1, TOGGLE, {2394, 3394, 0, 0}, 0, 61, 578, 7, 6, {}},
    /* 15 */ {1, 1, TOGGLE, {2395, 3395, 0, 0}, 0, 70, 578, 7, 6, {}},
    /* 16 */ {1, 1, TOGGLE, {2396, 3396, 0, 0}, 0, 78, 578, 7, 6, {}},
    /* 17 */ {1, 1, TOGGLE, {2397, 3397, 0, 0}, 0, 87, 578, 7, 6, {}},
    /* 18 */ SPARE,
    /* 19 */ SPARE,
    /* 20 */ {1, 1, BLOCK, {0, 0, 0, 0}, 0, 760, 390, 40, 20, {12, 4, 0, 0, 0, 0, 0, 6}},
    /* 21 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 47, 121, 80, 80, {1, 2390}},
    /* 22 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 151, 121, 80, 80, {1}},
    /* 23 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 256, 121, 80, 80, {1}},
    /* 24 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 360, 121, 80, 80, {1}},
    /* 25 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 464, 121, 80, 80, {1}},
    /* 26 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 569, 121, 80, 80, {1}},
    /* 27 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 673, 121, 80, 80, {1}},
    /* 28 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 47, 235, 80, 80, {1}},
    /* 29 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 151, 235, 80, 80, {1}},
    /* 30 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 256, 235, 80, 80, {1}},
    /* 31 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 360, 235, 80, 80, {1}},
    /* 32 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 464, 235, 80, 80, {1}},
    /* 33 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 569, 235, 80, 80, {1}},
    /* 34 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 673, 235, 80, 80, {1}},
    /* 35 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 47, 349, 80, 80, {1}},
    /* 36 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 151, 349, 80, 80, {1}},
    /* 37 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 256, 349, 80, 80, {1}},
    /* 38 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 360, 349, 80, 80, {1}},
    /* 39 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 464, 349, 80, 80, {1}},
    /* 40 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 569, 349, 80, 80, {1}},
    /* 41 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 673, 349, 80, 80, {1}},
    /* 42 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 47, 463, 80, 80, {1}},
    /* 43 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 151, 463, 80, 80, {1}},
    /* 44 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 256, 463, 80, 80, {1}},
    /* 45 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 360, 463, 80, 80, {1}},
    /* 46 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 464, 463, 80, 80, {1}},
    /* 47 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 569, 463, 80, 80, {1}},
    /* 48 */ {1, 1, CELL, {0, 0, 0, 0}, EV_INDEX_CELL, 673, 463, 80, 80, {1}},
    /* 49 */ SPARE,
    /* 50 */ SPARE,
    /* 51 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 52 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// Two pairs share the canvas: a picture with a click area over it, and a large view with a
// picture. Both the click area and the view raise EV_CLOSE_OVERLAY, so whichever pair is shown,
// one click leads back to the index. Since every row covers all 800 by 600 pixels, the handler
// that opens the scene has to show just the rows it needs. Work search keeps the same four rows as
// 36 to 39, but in group 2 of its own scene.
static QVObjectDef gIndexViewObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
    /*  3 */ {1, 1, VIEW, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {0, 1}},
    /*  4 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
};

// ---- Scenes 13 and 14: art book and its large view -------------------------------------------

static QVObjectDef gArtBookObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {2}},
    /*  2 */ {1, 1, ROLLOVER, {2906, 3906, 0, 4906}, EV_ART_BOOK_PREVIOUS_PAGE, 5, 283, 29, 89, {}},
    /*  3 */ {1, 1, ROLLOVER, {2907, 3907, 0, 4907}, EV_ART_BOOK_NEXT_PAGE, 766, 283, 29, 89, {}},
    /*  4 */ {1, 1, ROLLOVER, {2908, 3908, 0, 4908}, EV_ART_BOOK_SOUND_SETTINGS, 594, 565, 71, 22, {}},
    /*  5 */ {1, 1, ROLLOVER, {2909, 3909, 0, 4909}, EV_ART_BOOK_HELP, 668, 565, 53, 22, {}},
    /*  6 */ {1, 1, ROLLOVER, {2910, 3910, 0, 4910}, EV_ART_BOOK_MENU, 742, 565, 39, 22, {}},
    /*  7 */ {1, 1, ROLLOVER, {2901, 3901, 0, 4901}, EV_ART_BOOK_SLIDE_SHOW, 25, 54, 193, 43, {}},
    /*  8 */ {1, 1, ROLLOVER, {2902, 3902, 0, 4902}, EV_ART_BOOK_MARK_PAGE, 26, 107, 178, 32, {}},
    /*  9 */ {1, 1, ROLLOVER, {2903, 3903, 0, 4903}, EV_ART_BOOK_CLEAR, 216, 107, 178, 32, {}},
    /* 10 */ {1, 1, ROLLOVER, {2904, 3904, 0, 4904}, EV_ART_BOOK_LIST_VIEW, 406, 107, 178, 32, {}},
    /* 11 */ {1, 1, ROLLOVER, {2905, 3905, 0, 4905}, EV_ART_BOOK_SAVE, 595, 107, 178, 32, {}},
    /* 12 */ {1, 1, PUSH, {2950, 0, 0, 0}, 0, 405, 558, 20, 30, {}},
    /* 13 */ {1, 1, PUSH, {2960, 0, 0, 0}, 0, 426, 558, 20, 30, {}},
    /* 14 */ {1, 1, PUSH, {2970, 0, 0, 0}, 0, 447, 558, 20, 30, {}},
    /* 15 */ {1, 1, REPEAT, {2911, 3911, 0, 0}, EV_ART_BOOK_VOLUME_DOWN, 20, 569, 15, 17, {}},
    /* 16 */ {1, 1, REPEAT, {2912, 3912, 0, 0}, EV_ART_BOOK_VOLUME_UP, 96, 569, 15, 17, {}},
    /* 17 */ SPARE,
    /* 18 */ SPARE,
    /* 19 */ SPARE,
    /* 20 */ {1, 1, BLOCK, {0, 0, 0, 0}, 0, 750, 380, 50, 20, {12, 4, 0, 0, 0, 0, 0, 6}},
    /* 21 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 42, 157, 80, 80, {2, 2900}},
    /* 22 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 148, 157, 80, 80, {2}},
    /* 23 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 254, 157, 80, 80, {2}},
    /* 24 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 360, 157, 80, 80, {2}},
    /* 25 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 466, 157, 80, 80, {2}},
    /* 26 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 572, 157, 80, 80, {2}},
    /* 27 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 678, 157, 80, 80, {2}},
    /* 28 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 42, 289, 80, 80, {2}},
    /* 29 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 148, 289, 80, 80, {2}},
    /* 30 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 254, 289, 80, 80, {2}},
    /* 31 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 360, 289, 80, 80, {2}},
    /* 32 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 466, 289, 80, 80, {2}},
    /* 33 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 572, 289, 80, 80, {2}},
    /* 34 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 678, 289, 80, 80, {2}},
    /* 35 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 42, 421, 80, 80, {2}},
    /* 36 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 148, 421, 80, 80, {2}},
    /* 37 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 254, 421, 80, 80, {2}},
    /* 38 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 360, 421, 80, 80, {2}},
    /* 39 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 466, 421, 80, 80, {2}},
    /* 40 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 572, 421, 80, 80, {2}},
    /* 41 */ {1, 1, CELL, {0, 0, 0, 0}, EV_ART_BOOK_CELL, 678, 421, 80, 80, {2}},
    /* 42 */ SPARE,
    /* 43 */ SPARE,
    /* 44 */ SPARE,
    /* 45 */ SPARE,
    /* 46 */ SPARE,
    /* 47 */ SPARE,
    /* 48 */ SPARE,
    /* 49 */ SPARE,
    /* 50 */ SPARE,
    /* 51 */ {1, 1, TOGGLE, {2921, 3921, 0, 0}, EV_ART_BOOK_MARK, 64, 246, 38, 22, {}},
    /* 52 */ {1, 1, TOGGLE, {2922, 3922, 0, 0}, EV_ART_BOOK_MARK, 168, 246, 38, 22, {}},
    /* 53 */ {1, 1, TOGGLE, {2923, 3923, 0, 0}, EV_ART_BOOK_MARK, 275, 246, 38, 22, {}},
    /* 54 */ {1, 1, TOGGLE, {2924, 3924, 0, 0}, EV_ART_BOOK_MARK, 381, 246, 38, 22, {}},
    /* 55 */ {1, 1, TOGGLE, {2925, 3925, 0, 0}, EV_ART_BOOK_MARK, 487, 246, 38, 22, {}},
    /* 56 */ {1, 1, TOGGLE, {2926, 3926, 0, 0}, EV_ART_BOOK_MARK, 593, 246, 38, 22, {}},
    /* 57 */ {1, 1, TOGGLE, {2927, 3927, 0, 0}, EV_ART_BOOK_MARK, 700, 246, 38, 22, {}},
    /* 58 */ {1, 1, TOGGLE, {2928, 3928, 0, 0}, EV_ART_BOOK_MARK, 64, 379, 38, 22, {}},
    /* 59 */ {1, 1, TOGGLE, {2929, 3929, 0, 0}, EV_ART_BOOK_MARK, 168, 379, 38, 22, {}},
    /* 60 */ {1, 1, TOGGLE, {2930, 3930, 0, 0}, EV_ART_BOOK_MARK, 275, 379, 38, 22, {}},
    /* 61 */ {1, 1, TOGGLE, {2931, 3931, 0, 0}, EV_ART_BOOK_MARK, 381, 379, 38, 22, {}},
    /* 62 */ {1, 1, TOGGLE, {2932, 3932, 0, 0}, EV_ART_BOOK_MARK, 487, 379, 38, 22, {}},
    /* 63 */ {1, 1, TOGGLE, {2933, 3933, 0, 0}, EV_ART_BOOK_MARK, 593, 379, 38, 22, {}},
    /* 64 */ {1, 1, TOGGLE, {2934, 3934, 0, 0}, EV_ART_BOOK_MARK, 700, 379, 38, 22, {}},
    /* 65 */ {1, 1, TOGGLE, {2935, 3935, 0, 0}, EV_ART_BOOK_MARK, 64, 511, 38, 22, {}},
    /* 66 */ {1, 1, TOGGLE, {2936, 3936, 0, 0}, EV_ART_BOOK_MARK, 168, 511, 38, 22, {}},
    /* 67 */ {1, 1, TOGGLE, {2937, 3937, 0, 0}, EV_ART_BOOK_MARK, 275, 511, 38, 22, {}},
    /* 68 */ {1, 1, TOGGLE, {2938, 3938, 0, 0}, EV_ART_BOOK_MARK, 381, 511, 38, 22, {}},
    /* 69 */ {1, 1, TOGGLE, {2939, 3939, 0, 0}, EV_ART_BOOK_MARK, 487, 511, 38, 22, {}},
    /* 70 */ {1, 1, TOGGLE, {2940, 3940, 0, 0}, EV_ART_BOOK_MARK, 593, 511, 38, 22, {}},
    /* 71 */ {1, 1, TOGGLE, {2941, 3941, 0, 0}, EV_ART_BOOK_MARK, 700, 511, 38, 22, {}},
    /* 72 */ SPARE,
    /* 73 */ SPARE,
    /* 74 */ SPARE,
    /* 75 */ SPARE,
    /* 76 */ {1, 1, TOGGLE, {2981, 3981, 0, 0}, 0, 36, 578, 7, 6, {}},
    /* 77 */ {1, 1, TOGGLE, {2982, 3982, 0, 0}, 0, 44, 578, 7, 6, {}},
    /* 78 */ {1, 1, TOGGLE, {2983, 3983, 0, 0}, 0, 53, 578, 7, 6, {}},
    /* 79 */ {1, 1, TOGGLE, {2984, 3984, 0, 0}, 0, 61, 578, 7, 6, {}},
    /* 80 */ {1, 1, TOGGLE, {2985, 3985, 0, 0}, 0, 70, 578, 7, 6, {}},
    /* 81 */ {1, 1, TOGGLE, {2986, 3986, 0, 0}, 0, 78, 578, 7, 6, {}},
    /* 82 */ {1, 1, TOGGLE, {2987, 3987, 0, 0}, 0, 87, 578, 7, 6, {}},
    /* 83 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 84 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// Two rows are enough here because the art book keeps its help picture in its own scene, as rows
// 83 and 84. The visual index, by contrast, opens both help and work in its second scene and
// therefore has four rows there. The view carries the closing event, and the picture of the same
// size has none.
static QVObjectDef gArtBookViewObjects[] = {
    /*  1 */ {1, 1, VIEW, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {0, 1}},
    /*  2 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
};

// ---- Scene 16: work search -------------------------------------------------------------------

static QVObjectDef gWorkSearchObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, LIST, {2553, 2554, 2551, 2552}, EV_SEARCH_LIST, 406, 63, 372, 491,
              {1, 2555, 2556, 2557, 66, 210, 1292, 16384}},
    /*  3 */ {1, 1, ROLLOVER, {2508, 3508, 0, 4508}, EV_SEARCH_SOUND_SETTINGS, 594, 566, 71, 22, {}},
    /*  4 */ {1, 1, ROLLOVER, {2509, 3509, 0, 4509}, EV_SEARCH_HELP, 668, 566, 53, 22, {}},
    /*  5 */ {1, 1, ROLLOVER, {2510, 3510, 0, 4510}, EV_SEARCH_MENU, 742, 565, 39, 22, {}},
    /*  6 */ {1, 1, ROLLOVER, {2506, 3506, 0, 4506}, EV_SEARCH_MAGNIFIER, 112, 536, 27, 26, {}},
    /*  7 */ {1, 1, VIEW, {0, 0, 0, 0}, EV_SEARCH_PREVIEW, 29, 323, 200, 200, {}},
    /*  8 */ {1, 1, ROLLOVER, {2507, 3507, 0, 4507}, EV_SEARCH_SLIDE_SHOW, 591, 19, 187, 31, {}},
    /*  9 */ {1, 1, REPEAT, {2511, 3511, 0, 0}, EV_SEARCH_VOLUME_DOWN, 20, 569, 15, 17, {}},
    /* 10 */ {1, 1, REPEAT, {2512, 3512, 0, 0}, EV_SEARCH_VOLUME_UP, 96, 569, 15, 17, {}},
    /* 11 */ {1, 1, OPTION, {2501, 3501, 0, 4501}, EV_SEARCH_CATEGORY, 21, 62, 187, 32, {0, 0, 0, 0, 0, 0, 0, 2501}},
    /* 12 */ {1, 1, OPTION, {2531, 3531, 0, 4531}, EV_SEARCH_CATEGORY, 22, 142, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2531}},
    /* 13 */ {1, 1, OPTION, {2532, 3532, 0, 4532}, EV_SEARCH_CATEGORY, 118, 142, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2532}},
    /* 14 */ {1, 1, OPTION, {2533, 3533, 0, 4533}, EV_SEARCH_CATEGORY, 213, 142, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2533}},
    /* 15 */ {1, 1, OPTION, {2534, 3534, 0, 4534}, EV_SEARCH_CATEGORY, 308, 142, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2534}},
    /* 16 */ {1, 1, OPTION, {2535, 3535, 0, 4535}, EV_SEARCH_CATEGORY, 22, 187, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2535}},
    /* 17 */ {1, 1, OPTION, {2536, 3536, 0, 4536}, EV_SEARCH_CATEGORY, 118, 187, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2536}},
    /* 18 */ {1, 1, OPTION, {2537, 3537, 0, 4537}, EV_SEARCH_CATEGORY, 213, 187, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2537}},
    /* 19 */ {1, 1, OPTION, {2538, 3538, 0, 4538}, EV_SEARCH_CATEGORY, 308, 187, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2538}},
    /* 20 */ {1, 1, OPTION, {2539, 3539, 0, 4539}, EV_SEARCH_CATEGORY, 22, 232, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2539}},
    /* 21 */ {1, 1, OPTION, {2540, 3540, 0, 4540}, EV_SEARCH_CATEGORY, 118, 232, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2540}},
    /* 22 */ {1, 1, OPTION, {2541, 3541, 0, 4541}, EV_SEARCH_CATEGORY, 213, 232, 174, 31, {0, 0, 0, 0, 0, 0, 0, 2541}},
    /* 23 */ {1, 1, OPTION, {2542, 3542, 0, 4542}, EV_SEARCH_CATEGORY, 22, 277, 79, 31, {0, 0, 0, 0, 0, 0, 0, 2542}},
    /* 24 */ {1, 1, OPTION, {2543, 3543, 0, 4543}, EV_SEARCH_CATEGORY, 118, 277, 174, 31, {0, 0, 0, 0, 0, 0, 0, 2543}},
    /* 25 */ SPARE,
    /* 26 */ {1, 1, TOGGLE, {2521, 3521, 0, 0}, 0, 36, 578, 7, 6, {}},
    /* 27 */ {1, 1, TOGGLE, {2522, 3522, 0, 0}, 0, 44, 578, 7, 6, {}},
    /* 28 */ {1, 1, TOGGLE, {2523, 3523, 0, 0}, 0, 53, 578, 7, 6, {}},
    /* 29 */ {1, 1, TOGGLE, {2524, 3524, 0, 0}, 0, 61, 578, 7, 6, {}},
    /* 30 */ {1, 1, TOGGLE, {2525, 3525, 0, 0}, 0, 70, 578, 7, 6, {}},
    /* 31 */ {1, 1, TOGGLE, {2526, 3526, 0, 0}, 0, 78, 578, 7, 6, {}},
    /* 32 */ {1, 1, TOGGLE, {2527, 3527, 0, 0}, 0, 87, 578, 7, 6, {}},
    /* 33 */ SPARE,
    /* 34 */ SPARE,
    /* 35 */ SPARE,
    /* 36 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 37 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
    /* 38 */ {1, 2, VIEW, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {0, 1}},
    /* 39 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
};

// ---- Scene 18: chronology --------------------------------------------------------------------

static QVObjectDef gChronologyObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, TEXT, {2641, 2642, 2643, 2644}, EV_CHRONOLOGY_TEXT, 264, 61, 511, 251,
              {1, 2645, 2646, 2647, 64, 100, 1292, 16384}},
    /*  3 */ {1, 1, ROLLOVER, {2601, 3601, 0, 4601}, EV_CHRONOLOGY_PAGE, 26, 395, 29, 91, {}},
    /*  4 */ {1, 1, ROLLOVER, {2602, 3602, 0, 4602}, EV_CHRONOLOGY_PAGE, 744, 395, 29, 91, {}},
    /*  5 */ {1, 1, NARRATION, {2603, 3603, 0, 4603}, EV_CHRONOLOGY_NARRATION, 23, 282, 214, 31, {}},
    /*  6 */ {1, 1, ROLLOVER, {2604, 3604, 0, 4604}, EV_CHRONOLOGY_SOUND_SETTINGS, 598, 565, 69, 24, {}},
    /*  7 */ {1, 1, ROLLOVER, {2605, 3605, 0, 4605}, EV_CHRONOLOGY_HELP, 669, 565, 52, 24, {}},
    /*  8 */ {1, 1, ROLLOVER, {2606, 3606, 0, 4606}, EV_CHRONOLOGY_MENU, 744, 565, 37, 24, {}},
    /*  9 */ {1, 1, REPEAT, {2607, 3607, 0, 0}, EV_CHRONOLOGY_VOLUME_DOWN, 20, 568, 15, 18, {}},
    /* 10 */ {1, 1, REPEAT, {2608, 3608, 0, 0}, EV_CHRONOLOGY_VOLUME_UP, 96, 568, 15, 18, {}},
    /* 11 */ {1, 1, TOGGLE, {2611, 3611, 0, 0}, 0, 36, 578, 6, 6, {}},
    /* 12 */ {1, 1, TOGGLE, {2612, 3612, 0, 0}, 0, 45, 578, 6, 6, {}},
    /* 13 */ {1, 1, TOGGLE, {2613, 3613, 0, 0}, 0, 53, 578, 6, 6, {}},
    /* 14 */ {1, 1, TOGGLE, {2614, 3614, 0, 0}, 0, 62, 578, 6, 6, {}},
    /* 15 */ {1, 1, TOGGLE, {2615, 3615, 0, 0}, 0, 70, 578, 6, 6, {}},
    /* 16 */ {1, 1, TOGGLE, {2616, 3616, 0, 0}, 0, 79, 578, 6, 6, {}},
    /* 17 */ {1, 1, TOGGLE, {2617, 3617, 0, 0}, 0, 88, 578, 6, 6, {}},
    /* 18 */ SPARE,
    /* 19 */ SPARE,
    /* 20 */ {1, 1, VIEW, {0, 0, 0, 0}, EV_CHRONOLOGY_PICTURE, 30, 68, 200, 200, {}},
    /* 21 */ {1, 1, OPTION, {2621, 3621, 0, 4621}, EV_CHRONOLOGY_PERIOD, 684, 335, 43, 206, {0, 0, 0, 0, 0, 0, 0, 2621}},
    /* 22 */ {1, 1, OPTION, {2622, 3622, 0, 4622}, EV_CHRONOLOGY_PERIOD, 504, 335, 58, 198, {0, 0, 0, 0, 0, 0, 0, 2622}},
    /* 23 */ {1, 1, OPTION, {2623, 3623, 0, 4623}, EV_CHRONOLOGY_PERIOD, 444, 335, 43, 206, {0, 0, 0, 0, 0, 0, 0, 2623}},
    /* 24 */ {1, 1, OPTION, {2624, 3624, 0, 4624}, EV_CHRONOLOGY_PERIOD, 385, 335, 42, 206, {0, 0, 0, 0, 0, 0, 0, 2624}},
    /* 25 */ {1, 1, OPTION, {2625, 3625, 0, 4625}, EV_CHRONOLOGY_PERIOD, 234, 335, 43, 201, {0, 0, 0, 0, 0, 0, 0, 2625}},
    /* 26 */ {1, 1, OPTION, {2626, 3626, 0, 4626}, EV_CHRONOLOGY_PERIOD, 684, 335, 43, 206, {0, 0, 0, 0, 0, 0, 0, 2626}},
    /* 27 */ {1, 1, OPTION, {2627, 3627, 0, 4627}, EV_CHRONOLOGY_PERIOD, 534, 335, 58, 206, {0, 0, 0, 0, 0, 0, 0, 2627}},
    /* 28 */ {1, 1, OPTION, {2628, 3628, 0, 4628}, EV_CHRONOLOGY_PERIOD, 324, 335, 103, 207, {0, 0, 0, 0, 0, 0, 0, 2628}},
    /* 29 */ {1, 1, OPTION, {2629, 3629, 0, 4629}, EV_CHRONOLOGY_PERIOD, 264, 335, 43, 207, {0, 0, 0, 0, 0, 0, 0, 2629}},
    /* 30 */ {1, 1, OPTION, {2630, 3630, 0, 4630}, EV_CHRONOLOGY_PERIOD, 668, 335, 59, 207, {0, 0, 0, 0, 0, 0, 0, 2630}},
    /* 31 */ {1, 1, OPTION, {2631, 3631, 0, 4631}, EV_CHRONOLOGY_PERIOD, 549, 335, 28, 198, {0, 0, 0, 0, 0, 0, 0, 2631}},
    /* 32 */ {1, 1, OPTION, {2632, 3632, 0, 4632}, EV_CHRONOLOGY_PERIOD, 309, 335, 43, 206, {0, 0, 0, 0, 0, 0, 0, 2632}},
    /* 33 */ {1, 1, OPTION, {2633, 3633, 0, 4633}, EV_CHRONOLOGY_PERIOD, 264, 335, 28, 166, {0, 0, 0, 0, 0, 0, 0, 2633}},
    /* 34 */ {1, 1, OPTION, {2634, 3634, 0, 4634}, EV_CHRONOLOGY_PERIOD, 189, 335, 58, 207, {0, 0, 0, 0, 0, 0, 0, 2634}},
    /* 35 */ {1, 1, OPTION, {2635, 3635, 0, 4635}, EV_CHRONOLOGY_PERIOD, 69, 335, 43, 201, {0, 0, 0, 0, 0, 0, 0, 2635}},
    /* 36 */ SPARE,
    /* 37 */ SPARE,
    /* 38 */ SPARE,
    /* 39 */ SPARE,
    /* 40 */ SPARE,
    /* 41 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 42 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// ---- Scene 20: poems -------------------------------------------------------------------------

static QVObjectDef gPoemsObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, TEXT, {2721, 2722, 2723, 2724}, EV_POEMS_TEXT, 492, 293, 290, 259,
              {1, 2725, 2726, 2727, 64, 100, 1292, 16384}},
    /*  3 */ {1, 1, ROLLOVER, {2701, 3701, 0, 4701}, EV_POEMS_PAGE, 42, 253, 30, 91, {}},
    /*  4 */ {1, 1, ROLLOVER, {2702, 3702, 0, 4702}, EV_POEMS_PAGE, 399, 253, 30, 91, {}},
    /*  5 */ {1, 1, ROLLOVER, {2703, 3703, 0, 4703}, EV_POEMS_SOUND_SETTINGS, 596, 565, 69, 23, {}},
    /*  6 */ {1, 1, ROLLOVER, {2704, 3704, 0, 4704}, EV_POEMS_HELP, 669, 565, 52, 23, {}},
    /*  7 */ {1, 1, ROLLOVER, {2705, 3705, 0, 4705}, EV_POEMS_MENU, 745, 566, 36, 22, {}},
    /*  8 */ {1, 1, REPEAT, {2706, 3706, 0, 0}, EV_POEMS_VOLUME_DOWN, 20, 572, 14, 16, {}},
    /*  9 */ {1, 1, REPEAT, {2707, 3707, 0, 0}, EV_POEMS_VOLUME_UP, 96, 572, 14, 16, {}},
    /* 10 */ {1, 1, VIEW, {0, 0, 0, 0}, EV_POEMS_PICTURE, 436, 18, 344, 259, {}},
    /* 11 */ {1, 1, TOGGLE, {2711, 3711, 0, 0}, 0, 36, 581, 6, 6, {}},
    /* 12 */ {1, 1, TOGGLE, {2712, 3712, 0, 0}, 0, 45, 581, 6, 6, {}},
    /* 13 */ {1, 1, TOGGLE, {2713, 3713, 0, 0}, 0, 53, 581, 6, 6, {}},
    /* 14 */ {1, 1, TOGGLE, {2714, 3714, 0, 0}, 0, 62, 581, 6, 6, {}},
    /* 15 */ {1, 1, TOGGLE, {2715, 3715, 0, 0}, 0, 70, 581, 6, 6, {}},
    /* 16 */ {1, 1, TOGGLE, {2716, 3716, 0, 0}, 0, 79, 581, 6, 6, {}},
    /* 17 */ {1, 1, TOGGLE, {2717, 3717, 0, 0}, 0, 88, 581, 6, 6, {}},
    /* 18 */ SPARE,
    /* 19 */ {1, 1, BLOCK, {0, 0, 0, 0}, 0, 398, 350, 50, 20, {12, 4, 0, 0, 0, 0, 0, 6}},
    /* 20 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 436, 18, 344, 259, {}},
    /* 21 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 82, 152, 87, 87, {3, 2710}},
    /* 22 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 191, 152, 87, 87, {3}},
    /* 23 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 300, 152, 87, 87, {3}},
    /* 24 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 82, 259, 87, 87, {3}},
    /* 25 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 191, 259, 87, 87, {3}},
    /* 26 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 300, 259, 87, 87, {3}},
    /* 27 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 82, 366, 87, 87, {3}},
    /* 28 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 191, 366, 87, 87, {3}},
    /* 29 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 300, 366, 87, 87, {3}},
    /* 30 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 82, 473, 87, 87, {3}},
    /* 31 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 191, 473, 87, 87, {3}},
    /* 32 */ {1, 1, CELL, {0, 0, 0, 0}, EV_POEMS_CELL, 300, 473, 87, 87, {3}},
    /* 33 */ SPARE,
    /* 34 */ SPARE,
    /* 35 */ SPARE,
    /* 36 */ {1, 2, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /* 37 */ {1, 2, PUSH, {0, 0, 0, 0}, EV_CLOSE_OVERLAY, 0, 0, 800, 600, {}},
};

// ---- Scene 21: profile and credits -----------------------------------------------------------

static QVObjectDef gProfileObjects[] = {
    /*  1 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 0, 0, 800, 600, {1}},
    /*  2 */ {1, 1, ROLLOVER, {2091, 3091, 0, 4091}, EV_PROFILE_PAGE, 652, 564, 24, 25, {}},
    /*  3 */ {1, 1, ROLLOVER, {2092, 3092, 0, 4092}, EV_PROFILE_PAGE, 700, 564, 24, 25, {}},
    /*  4 */ {1, 1, PICTURE, {0, 0, 0, 0}, 0, 558, 45, 190, 482, {}},
    /*  5 */ {1, 1, ROLLOVER, {2093, 3093, 0, 4093}, EV_PROFILE_MENU, 748, 564, 27, 26, {}},
};

#undef SPARE

// ---- Bindings --------------------------------------------------------------------------------

// Row layout: event code, handler, the scene the framework changes to before the handler runs.

enum : u32 {
    // The timer's number is added to the base code, so this is the event of the timer that
    // pauseForDialog stops with QVsetTimerSeconds(1, 0). Five scenes bind it: top menu, viewer,
    // prologue, chronology and profile. Each gives it another handler, so a timer left running
    // across a scene change would drive the new scene's handler. A second timer would need a code
    // of its own, + 2.
    TIMER_1 = QV_EVENT_TIMER + 1,
    // The 1 has to agree with MUSIC_CHANNEL in music.cpp, where Alt+S posts QV_EVENT_MEDIA_DONE +
    // MUSIC_CHANNEL to skip a track. If the two drifted apart, the key would post a code that no
    // scene binds. All 16 binding tables lead it to queueNextTrack with their own scene as the
    // target, and that target matters, because queueNextTrack picks its rule by event->to. A new
    // scene without this row would fall silent when its track ends.
    SOUND_1_DONE = QV_EVENT_MEDIA_DONE + 1,
};

// The four chapter buttons share one code, and chapter, play all, random and digest all lead to
// enterViewer, so the viewer has to learn its mode from the event it is given, as the row itself
// holds nothing more. The sound button goes straight to the music dialog, while the other scenes
// with such a button go through runSoundSettings, which first looks at gNarrationOn. Closing the
// help runs enterTopMenu again, so that handler must also work when the scene is already the
// current one.
static const QVEventDef gTopMenuEvents[] = {
    {QV_EVENT_START, launchTopMenu, SCENE_TOP_MENU},
    {EV_MENU_START, enterTopMenu, SCENE_TOP_MENU},
    {EV_MENU_CHAPTER, enterViewer, SCENE_VIEWER},
    {EV_MENU_CHRONOLOGY, enterChronology, SCENE_CHRONOLOGY},
    {EV_MENU_COLLECTION, enterCollection, SCENE_COLLECTION},
    {EV_MENU_POEMS, enterPoems, SCENE_POEMS},
    {EV_MENU_DETAIL_GALLERY, enterDetailGallery, SCENE_DETAIL_GALLERY},
    {EV_MENU_ART_BOOK, enterArtBook, SCENE_ART_BOOK},
    {EV_MENU_WORK_SEARCH, enterWorkSearch, SCENE_WORK_SEARCH},
    {EV_MENU_VISUAL_INDEX, enterVisualIndex, SCENE_VISUAL_INDEX},
    {EV_MENU_PROLOGUE, enterPrologue, SCENE_PROLOGUE},
    {EV_MENU_PROFILE, enterProfile, SCENE_PROFILE},
    {EV_MENU_PLAY_ALL, enterViewer, SCENE_VIEWER},
    {EV_MENU_RANDOM, enterViewer, SCENE_VIEWER},
    {EV_MENU_DIGEST, enterViewer, SCENE_VIEWER},
    {EV_MENU_HELP, showTopMenuHelp, SCENE_TOP_MENU},
    {EV_MENU_QUIT, requestQuit, SCENE_TOP_MENU},
    {EV_MENU_VOLUME_UP, raiseVolume, SCENE_TOP_MENU},
    {EV_MENU_VOLUME_DOWN, lowerVolume, SCENE_TOP_MENU},
    {EV_MENU_BGM_SETTINGS, runBgmSettingsDialog, SCENE_TOP_MENU},
    {EV_CLOSE_OVERLAY, enterTopMenu, SCENE_TOP_MENU},
    {TIMER_1, drawTopMenu, SCENE_TOP_MENU},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_TOP_MENU},
    {SOUND_1_DONE, queueNextTrack, SCENE_TOP_MENU},
};

// One return button has to serve six destinations, but a row can name just one scene.
// EV_VIEWER_RETURN therefore stays in the viewer, and the six EV_RETURN_TO_ rows pair each
// destination with its entry handler. No object carries these codes, so they have to be posted by
// code. The timer and the next button share showNextWork, so an automatic step and a click take
// the same path. A click on the picture and one on the background both toggle the palette.
static const QVEventDef gViewerEvents[] = {
    {EV_VIEWER_RETURN, returnFromViewer, SCENE_VIEWER},
    {EV_VIEWER_PICTURE, toggleToolPalette, SCENE_VIEWER},
    {EV_VIEWER_OVERVIEW, enterThumbnailOverview, SCENE_OVERVIEW},
    {EV_VIEWER_NEXT, showNextWork, SCENE_VIEWER},
    {EV_VIEWER_PREVIOUS, showPreviousWork, SCENE_VIEWER},
    {EV_VIEWER_PAUSE, togglePause, SCENE_VIEWER},
    {EV_VIEWER_CAPTION, toggleCaptionPanel, SCENE_VIEWER},
    {EV_VIEWER_SLIDE_SETTINGS, runSlideSettingsDialog, SCENE_VIEWER},
    {EV_VIEWER_SOUND_SETTINGS, runSoundSettings, SCENE_VIEWER},
    {EV_VIEWER_HELP, toggleViewerHelp, SCENE_VIEWER},
    {EV_VIEWER_QUIT, requestQuit, SCENE_VIEWER},
    {EV_VIEWER_DATA_CARD, toggleDataCardPanel, SCENE_VIEWER},
    {EV_RETURN_TO_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_RETURN_TO_ART_BOOK, enterArtBook, SCENE_ART_BOOK},
    {EV_RETURN_TO_POEMS, enterPoems, SCENE_POEMS},
    {EV_RETURN_TO_WORK_SEARCH, enterWorkSearch, SCENE_WORK_SEARCH},
    {EV_RETURN_TO_COLLECTION, enterCollection, SCENE_COLLECTION},
    {EV_RETURN_TO_CHRONOLOGY, enterChronology, SCENE_CHRONOLOGY},
    {EV_VIEWER_RESUME_SLIDES, restartSlideTimer, SCENE_VIEWER},
    {QV_EVENT_BACKGROUND_CLICK, toggleToolPalette, SCENE_VIEWER},
    {TIMER_1, showNextWork, SCENE_VIEWER},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_VIEWER},
    {SOUND_1_DONE, queueNextTrack, SCENE_VIEWER},
};

// The overview shares the viewer's object table, so the same palette buttons raise the same codes
// and this table gives them another meaning: next and previous turn pages instead of works, and
// the overview button goes back to the viewer. The palette's pause, caption and data card buttons
// have no row here, and neither has TIMER_1. The EV_RETURN_TO_ rows repeat those of the viewer,
// because the return button works from both scenes; a new destination has to be added to both
// tables.
static const QVEventDef gOverviewEvents[] = {
    {EV_VIEWER_RETURN, returnFromViewer, SCENE_OVERVIEW},
    {EV_VIEWER_OVERVIEW, enterViewer, SCENE_VIEWER},
    {EV_VIEWER_NEXT, showNextOverviewPage, SCENE_OVERVIEW},
    {EV_VIEWER_PREVIOUS, showPreviousOverviewPage, SCENE_OVERVIEW},
    {EV_OVERVIEW_THUMBNAIL, pickOverviewThumbnail, SCENE_OVERVIEW},
    {EV_VIEWER_SLIDE_SETTINGS, runSlideSettingsDialog, SCENE_OVERVIEW},
    {EV_VIEWER_SOUND_SETTINGS, runSoundSettings, SCENE_OVERVIEW},
    {EV_VIEWER_HELP, toggleViewerHelp, SCENE_OVERVIEW},
    {EV_VIEWER_QUIT, requestQuit, SCENE_OVERVIEW},
    {EV_RETURN_TO_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_RETURN_TO_ART_BOOK, enterArtBook, SCENE_ART_BOOK},
    {EV_RETURN_TO_POEMS, enterPoems, SCENE_POEMS},
    {EV_RETURN_TO_WORK_SEARCH, enterWorkSearch, SCENE_WORK_SEARCH},
    {EV_RETURN_TO_COLLECTION, enterCollection, SCENE_COLLECTION},
    {EV_RETURN_TO_CHRONOLOGY, enterChronology, SCENE_CHRONOLOGY},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_OVERVIEW},
    {SOUND_1_DONE, queueNextTrack, SCENE_OVERVIEW},
    {EV_VIEWER_RESUME_SLIDES, restartSlideTimer, SCENE_OVERVIEW},
};

// Both page arrows raise EV_PROLOGUE_PAGE, so flipProloguePage has to tell the direction from the
// object. The narration button and the end of a narration meet in one handler:
// gScreenSoundHandlers names togglePrologueNarration as narrationEnded, so when channel 1 finishes
// with gNarrationOn at 1, queueNextTrack calls it and returns. With gNarrationOn at 0 and
// per-screen music on, the same event queues track 7 again.
static const QVEventDef gPrologueEvents[] = {
    {EV_PROLOGUE_PAGE, flipProloguePage, SCENE_PROLOGUE},
    {EV_PROLOGUE_BACK, enterTopMenu, SCENE_TOP_MENU},
    {EV_PROLOGUE_NARRATION, togglePrologueNarration, SCENE_PROLOGUE},
    {EV_PROLOGUE_GUIDE, enterMuseumGuide, SCENE_MUSEUM_GUIDE},
    {EV_PROLOGUE_VOLUME_DOWN, lowerVolume, SCENE_PROLOGUE},
    {EV_PROLOGUE_VOLUME_UP, raiseVolume, SCENE_PROLOGUE},
    {TIMER_1, advancePrologueSlide, SCENE_PROLOGUE},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_PROLOGUE},
    {SOUND_1_DONE, queueNextTrack, SCENE_PROLOGUE},
};

// The codes are those of the prologue, which works because a code is looked up in the table of the
// current scene. Going back runs enterPrologue, the full entry of that scene, and not a mere
// redraw. Per-screen music has track 7 for both scenes, so it can play on through the change in
// either direction.
static const QVEventDef gMuseumGuideEvents[] = {
    {EV_PROLOGUE_PAGE, flipMuseumGuidePage, SCENE_MUSEUM_GUIDE},
    {EV_PROLOGUE_BACK, enterPrologue, SCENE_PROLOGUE},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_MUSEUM_GUIDE},
    {SOUND_1_DONE, queueNextTrack, SCENE_MUSEUM_GUIDE},
};

// The ten item buttons, rows 21 to 30, share EV_COLLECTION_ITEM and lead to the viewer, which has
// to find the item from the object that was hit. Help stays in this scene and shows rows 31 and 32
// of group 2; closing it runs enterCollection, so a help page costs a full new entry. At the end
// of a track per-screen music swaps 5 and 3, where most other scenes repeat one track.
static const QVEventDef gCollectionEvents[] = {
    {EV_COLLECTION_PAGE, flipCollectionPage, SCENE_COLLECTION},
    {EV_COLLECTION_SOUND_SETTINGS, runSoundSettings, SCENE_COLLECTION},
    {EV_COLLECTION_HELP, showCollectionHelp, SCENE_COLLECTION},
    {EV_COLLECTION_VOLUME_DOWN, lowerVolume, SCENE_COLLECTION},
    {EV_COLLECTION_VOLUME_UP, raiseVolume, SCENE_COLLECTION},
    {EV_COLLECTION_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_COLLECTION_ITEM, enterViewer, SCENE_VIEWER},
    {EV_CLOSE_OVERLAY, enterCollection, SCENE_COLLECTION},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_COLLECTION},
    {SOUND_1_DONE, queueNextTrack, SCENE_COLLECTION},
};

// All 20 cells raise EV_DETAIL_CELL, and the framework has already changed to the zoom scene when
// openDetailZoom runs. The handler can therefore no longer rely on the gallery being the current
// scene and has to work from the event. Help is different: it stays in the gallery and uses rows
// 36 and 37 of group 2.
static const QVEventDef gDetailGalleryEvents[] = {
    {EV_DETAIL_CELL, openDetailZoom, SCENE_DETAIL_ZOOM},
    {EV_DETAIL_SOUND_SETTINGS, runSoundSettings, SCENE_DETAIL_GALLERY},
    {EV_DETAIL_HELP, showDetailGalleryHelp, SCENE_DETAIL_GALLERY},
    {EV_DETAIL_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_DETAIL_VOLUME_DOWN, lowerVolume, SCENE_DETAIL_GALLERY},
    {EV_DETAIL_VOLUME_UP, raiseVolume, SCENE_DETAIL_GALLERY},
    {EV_CLOSE_OVERLAY, enterDetailGallery, SCENE_DETAIL_GALLERY},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_DETAIL_GALLERY},
    {SOUND_1_DONE, queueNextTrack, SCENE_DETAIL_GALLERY},
};

// The close button is the one way out and goes back through enterDetailGallery. A click on the
// picture has a handler of its own and stays in the scene. This scene has no row in kSceneDots, so
// the volume keys work here without any dots to light. kFixedNextTracks gives it track 1, the same
// as the gallery, so a track that ends while the picture is open is followed by the one the
// gallery would choose.
static const QVEventDef gDetailZoomEvents[] = {
    {EV_ZOOM_IMAGE, ignoreZoomImageClick, SCENE_DETAIL_ZOOM},
    {EV_ZOOM_CLOSE, enterDetailGallery, SCENE_DETAIL_GALLERY},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_DETAIL_ZOOM},
    {SOUND_1_DONE, queueNextTrack, SCENE_DETAIL_ZOOM},
};

// Help and a click on a cell both lead to the second scene, where showVisualIndexHelp or
// showVisualIndexWork decides which of its rows appear. The 28 cells, rows 21 to 48, share one
// code, and so do the two page arrows. EV_CLOSE_OVERLAY is bound here as well as in the second
// scene, since rows 51 and 52 of this table form an overlay of their own.
static const QVEventDef gVisualIndexEvents[] = {
    {EV_INDEX_CHAPTER, selectVisualIndexChapter, SCENE_VISUAL_INDEX},
    {EV_INDEX_PAGE, stepVisualIndexPage, SCENE_VISUAL_INDEX},
    {EV_INDEX_SOUND_SETTINGS, runSoundSettings, SCENE_VISUAL_INDEX},
    {EV_INDEX_HELP, showVisualIndexHelp, SCENE_INDEX_VIEW},
    {EV_INDEX_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_INDEX_VOLUME_DOWN, lowerVolume, SCENE_VISUAL_INDEX},
    {EV_INDEX_VOLUME_UP, raiseVolume, SCENE_VISUAL_INDEX},
    {EV_INDEX_CELL, showVisualIndexWork, SCENE_INDEX_VIEW},
    {EV_CLOSE_OVERLAY, enterVisualIndex, SCENE_VISUAL_INDEX},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_VISUAL_INDEX},
    {SOUND_1_DONE, queueNextTrack, SCENE_VISUAL_INDEX},
};

// Whatever the scene shows, a click ends in EV_CLOSE_OVERLAY and so in enterVisualIndex, which has
// to find the chapter and page in state kept elsewhere, because this event does not carry them.
// The key row is needed here too: bindings belong to a scene, and without it Alt+S and the volume
// keys would stop working while a work is open.
static const QVEventDef gIndexViewEvents[] = {
    {EV_CLOSE_OVERLAY, enterVisualIndex, SCENE_VISUAL_INDEX},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_INDEX_VIEW},
    {SOUND_1_DONE, queueNextTrack, SCENE_INDEX_VIEW},
};

// Cells and marks are two runs of 21 with one code each. The mark of a cell stands 30 numbers
// higher: cell 21 has mark 51, and cell 41 has mark 71. A cell added to or taken from one run
// shifts this pairing unless the other run changes with it. The slide show goes to the viewer and
// the list view to the overview, and both scenes have an EV_RETURN_TO_ART_BOOK row for the way
// back. Marking, clearing and saving stay on the page.
static const QVEventDef gArtBookEvents[] = {
    {EV_ART_BOOK_PREVIOUS_PAGE, showPreviousArtBookPage, SCENE_ART_BOOK},
    {EV_ART_BOOK_NEXT_PAGE, showNextArtBookPage, SCENE_ART_BOOK},
    {EV_ART_BOOK_SLIDE_SHOW, enterViewer, SCENE_VIEWER},
    {EV_ART_BOOK_MARK_PAGE, bookmarkWholePage, SCENE_ART_BOOK},
    {EV_ART_BOOK_CLEAR, clearBookmarks, SCENE_ART_BOOK},
    {EV_ART_BOOK_LIST_VIEW, enterThumbnailOverview, SCENE_OVERVIEW},
    {EV_ART_BOOK_SAVE, saveBookmarks, SCENE_ART_BOOK},
    {EV_ART_BOOK_MARK, toggleBookmark, SCENE_ART_BOOK},
    {EV_ART_BOOK_CELL, showArtBookWork, SCENE_ART_BOOK_VIEW},
    {EV_ART_BOOK_SOUND_SETTINGS, runSoundSettings, SCENE_ART_BOOK},
    {EV_ART_BOOK_HELP, showArtBookHelp, SCENE_ART_BOOK},
    {EV_ART_BOOK_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_ART_BOOK_VOLUME_DOWN, lowerVolume, SCENE_ART_BOOK},
    {EV_ART_BOOK_VOLUME_UP, raiseVolume, SCENE_ART_BOOK},
    {EV_CLOSE_OVERLAY, enterArtBook, SCENE_ART_BOOK},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_ART_BOOK},
    {SOUND_1_DONE, queueNextTrack, SCENE_ART_BOOK},
};

// Leaving the large view runs enterArtBook, the same handler as the menu button and the return
// from the viewer, so the art book has one entry for every way in. kFixedNextTracks lists this
// scene with track 6, like the art book itself, so opening a work does not change which track
// comes next.
static const QVEventDef gArtBookViewEvents[] = {
    {EV_CLOSE_OVERLAY, enterArtBook, SCENE_ART_BOOK},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_ART_BOOK_VIEW},
    {SOUND_1_DONE, queueNextTrack, SCENE_ART_BOOK_VIEW},
};

// Help, magnifier and preview share showSearchHelpOrWork, which can tell them apart by the event
// code: one shows rows 36 and 37, the other two the work. Both overlays belong to group 2 of this
// scene, unlike in the visual index, so no scene change takes place. The 14 categories, rows 11 to
// 24, share one code. Closing either overlay runs enterWorkSearch again, so the chosen category
// has to outlast a new entry if it is to be shown again.
static const QVEventDef gWorkSearchEvents[] = {
    {EV_SEARCH_LIST, showSearchPreview, SCENE_WORK_SEARCH},
    {EV_SEARCH_CATEGORY, selectSearchCategory, SCENE_WORK_SEARCH},
    {EV_SEARCH_SOUND_SETTINGS, runSoundSettings, SCENE_WORK_SEARCH},
    {EV_SEARCH_HELP, showSearchHelpOrWork, SCENE_WORK_SEARCH},
    {EV_SEARCH_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_SEARCH_VOLUME_DOWN, lowerVolume, SCENE_WORK_SEARCH},
    {EV_SEARCH_VOLUME_UP, raiseVolume, SCENE_WORK_SEARCH},
    {EV_SEARCH_SLIDE_SHOW, enterViewer, SCENE_VIEWER},
    {EV_SEARCH_MAGNIFIER, showSearchHelpOrWork, SCENE_WORK_SEARCH},
    {EV_SEARCH_PREVIEW, showSearchHelpOrWork, SCENE_WORK_SEARCH},
    {EV_CLOSE_OVERLAY, enterWorkSearch, SCENE_WORK_SEARCH},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_WORK_SEARCH},
    {SOUND_1_DONE, queueNextTrack, SCENE_WORK_SEARCH},
};

// The 15 period buttons, rows 21 to 35, share one code, and some overlap: rows 21 and 26 have the
// very same rectangle, 684, 335, 43, 206. They cannot all be shown at once, so each page has to
// show its own set and hide the rest. The timer drives the slides of a period, and as a sound
// dialog stops timer 1, this scene has resumePeriodSlides in gScreenSoundHandlers. There too, the
// end of a narration leads to continueNarrationChain, not to the button's handler.
static const QVEventDef gChronologyEvents[] = {
    {EV_CHRONOLOGY_PAGE, stepChronologyPage, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_NARRATION, toggleChronologyNarration, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_SOUND_SETTINGS, runSoundSettings, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_HELP, showChronologyHelp, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_CHRONOLOGY_VOLUME_DOWN, lowerVolume, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_VOLUME_UP, raiseVolume, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_PERIOD, selectChronologyPeriod, SCENE_CHRONOLOGY},
    {EV_CHRONOLOGY_PICTURE, enterViewer, SCENE_VIEWER},
    {EV_CLOSE_OVERLAY, enterChronology, SCENE_CHRONOLOGY},
    {TIMER_1, advancePeriodSlide, SCENE_CHRONOLOGY},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_CHRONOLOGY},
    {SOUND_1_DONE, queueNextTrack, SCENE_CHRONOLOGY},
};

// The 12 cells, rows 21 to 32, change the poem within the scene, while a click on the large
// picture goes to the viewer. That picture has two rows with the same rectangle, 436, 18, 344,
// 259: row 10 raises EV_POEMS_PICTURE, and row 20 has no event. Moving the picture means changing
// both. EV_RETURN_TO_POEMS in the viewer's tables comes back through enterPoems, just like closing
// the help.
static const QVEventDef gPoemsEvents[] = {
    {EV_POEMS_PAGE, stepPoemsPage, SCENE_POEMS},
    {EV_POEMS_SOUND_SETTINGS, runSoundSettings, SCENE_POEMS},
    {EV_POEMS_HELP, showPoemsHelp, SCENE_POEMS},
    {EV_POEMS_MENU, enterTopMenu, SCENE_TOP_MENU},
    {EV_POEMS_VOLUME_DOWN, lowerVolume, SCENE_POEMS},
    {EV_POEMS_VOLUME_UP, raiseVolume, SCENE_POEMS},
    {EV_POEMS_PICTURE, enterViewer, SCENE_VIEWER},
    {EV_POEMS_CELL, selectPoem, SCENE_POEMS},
    {EV_CLOSE_OVERLAY, enterPoems, SCENE_POEMS},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_POEMS},
    {SOUND_1_DONE, queueNextTrack, SCENE_POEMS},
};

// The timer changes the photo in row 4, and the page arrows share one code. No sound dialog can be
// opened from here, so nothing stops timer 1 behind the scene's back, and the scene needs no entry
// in gScreenSoundHandlers. The volume can still be set with Alt and a digit, although there are no
// dots to show it.
static const QVEventDef gProfileEvents[] = {
    {EV_PROFILE_PAGE, stepProfilePage, SCENE_PROFILE},
    {EV_PROFILE_MENU, enterTopMenu, SCENE_TOP_MENU},
    {TIMER_1, advanceProfilePhoto, SCENE_PROFILE},
    {QV_EVENT_KEY, handleShortcutKey, SCENE_PROFILE},
    {SOUND_1_DONE, queueNextTrack, SCENE_PROFILE},
};

// ---- The scene list --------------------------------------------------------------------------

// A scene of an object table and a binding table; no initial states, so every object starts
// hidden and disabled and the entry handler shows what it needs.
#define SCENE(objects, events) \
    {std::size(objects), objects, nullptr, std::size(events), events}
// Holds the place of a scene number that has no screen: 2, 8, 15, 17 and 19. Taking one out would
// move all later scenes down by one, and their SCENE_ numbers would then point at the wrong
// tables. Both pointers are null and both counts 0, so code that walks the scenes has to go by the
// counts and not look at a first element.
#define EMPTY_SCENE {0, nullptr, nullptr, 0, nullptr}

// Scene n stands at index n - 1, so the order of the rows is what gives the scenes their numbers.
// Scenes 3 and 4 point at the same object records: code that edits rectangles scene by scene must
// treat gViewerObjects once, or a shift of 112 would become 224 there. The explicit size makes a
// surplus row a compile error, but a row too few would pass and leave a zeroed scene at the end.
static QVSceneDef gSceneTable[SCENE_COUNT] = {
    /*  1 */ SCENE(gTopMenuObjects, gTopMenuEvents),
    /*  2 */ EMPTY_SCENE,
    /*  3 */ SCENE(gViewerObjects, gViewerEvents),
    /*  4 */ SCENE(gViewerObjects, gOverviewEvents),
    /*  5 */ SCENE(gPrologueObjects, gPrologueEvents),
    /*  6 */ SCENE(gMuseumGuideObjects, gMuseumGuideEvents),
    /*  7 */ SCENE(gCollectionObjects, gCollectionEvents),
    /*  8 */ EMPTY_SCENE,
    /*  9 */ SCENE(gDetailGalleryObjects, gDetailGalleryEvents),
    /* 10 */ SCENE(gDetailZoomObjects, gDetailZoomEvents),
    /* 11 */ SCENE(gVisualIndexObjects, gVisualIndexEvents),
    /* 12 */ SCENE(gIndexViewObjects, gIndexViewEvents),
    /* 13 */ SCENE(gArtBookObjects, gArtBookEvents),
    /* 14 */ SCENE(gArtBookViewObjects, gArtBookViewEvents),
    /* 15 */ EMPTY_SCENE,
    /* 16 */ SCENE(gWorkSearchObjects, gWorkSearchEvents),
    /* 17 */ EMPTY_SCENE,
    /* 18 */ SCENE(gChronologyObjects, gChronologyEvents),
    /* 19 */ EMPTY_SCENE,
    /* 20 */ SCENE(gPoemsObjects, gPoemsEvents),
    /* 21 */ SCENE(gProfileObjects, gProfileEvents),
};

#undef SCENE
#undef EMPTY_SCENE

// The columns after the scene are the end of a narration, the Tab key and the closing of a sound
// dialog. The search takes the first match, so a scene may have one row at most, and the callers
// test each pointer before the call, so null is fine. In the viewer Tab runs handleViewerTabKey;
// in the overview it does nothing. Both resume the viewer's slides, because pauseForDialog stops
// timer 1 whatever scene the dialog was opened from. A scene that runs slides and offers a sound
// dialog needs an entry here.
const ScreenSoundHandlers gScreenSoundHandlers[] = {
    {SCENE_PROLOGUE, togglePrologueNarration, nullptr, nullptr},
    {SCENE_CHRONOLOGY, continueNarrationChain, nullptr, resumePeriodSlides},
    {SCENE_VIEWER, nullptr, handleViewerTabKey, resumeViewerSlides},
    {SCENE_OVERVIEW, nullptr, nullptr, resumeViewerSlides},
};
// Has to be worked out here, 4 at present: music.h declares the table without a size, so std::size
// cannot be used on it anywhere else. A new row is counted by itself.
const int gScreenSoundHandlerCount = int(std::size(gScreenSoundHandlers));

// The framework reaches the scenes through this pointer and the count below it. The table is
// static and not const, as are the object records, so the relayout for the large canvas can change
// rectangles in place. That has to happen before a scene is built from them.
QVSceneDef* gScenes = gSceneTable;
// Counts the empty places too, so it is also the highest scene number, 21, and not the number of
// screens, which is 16.
u32 gSceneCount = SCENE_COUNT;
