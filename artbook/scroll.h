// The scroll list (type 19) and the scroll text (type 20): their shared data block, the bitmap
// scroll bar they share, and the search globals the search list reads and writes.
#pragma once

#include "artbook/artbook.h"

// ---- The data block --------------------------------------------------------------------------

enum : i16 {
    SCROLL_PART_NONE = 0,
    SCROLL_PART_THUMB = 1,
    SCROLL_PART_UP = 2,
    SCROLL_PART_DOWN = 3,
    SCROLL_PART_PAGE_UP = -1,    // track above the thumb
    SCROLL_PART_PAGE_DOWN = -2,  // track below the thumb
};

// The object's data block, made zero-filled by the type at creation and owned by the object.
struct ScrollState {
    QVDIB* trackImage;
    QVDIB* thumbImage;
    QVDIB* thumbEraser;
    char* text;  // P4 x P5 bytes
    u8 barShown;
    RECT trackRect;
    RECT thumbRect;
    RECT upRect;
    RECT downRect;
    RECT dragRect;
    i32 pressY;
    i16 pressedPart;
    i16 rowCount;  // written by the owning screen
    i16 topRow;    // 1-based
    i16 visibleRows;
    u32 repeatAt;  // tick of the next repeat, 0 none; between presses the row tooltip's state
};

// ---- The two types ---------------------------------------------------------------------------

enum : u32 { SCROLL_TYPE_MASK = 0xCCF88000 };
enum : u16 { SEARCH_LIST_IMAGE = 2553 };

u8 handleScrollList(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleScrollText(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

// ---- The list's text helpers ----------------------------------------------------------------

// Width in pixels of the whole text in the style's font on dc; -1 for a missing argument or a
// style whose font id or size is 0.
i16 measureTextWidth(const char* text, HDC dc, const QVTextStyle* style);
// Copies r of the back buffer src onto the window (moved by the origin on the main window),
// ANDed with the tint when one is given; only mode 0 copies. 1 when the window's DC was had.
u8 blitTinted(HDC src, HWND window, u32 mode, const RECT* r, const QVColor* tint);
// The delayed tooltip of one anchor: *state 0 idle, a tick when the box is due, 0xFFFFFFFF
// while shown. text is a counted string. The box is drawn on the window itself.
void updateTooltip(i16 window, i32 x, i32 y, const RECT* anchor, u8* text, u32* state);

// ---- Globals of the list and the pane --------------------------------------------------------

extern QVDIB* gSearchListBackground;
// Visible row under the pointer, 0-based from the list's top; -1 none.
extern i16 gSearchHoverRow;
// Row whose tooltip is up; all zero for none.
extern RECT gTooltipRect;

enum { TEXT_LINE_TABLE_SIZE = 100 };
extern QVDIB* gTextPaneBackground;
// Entry 0 the number of lines of the whole text, entry k the byte length of line k.
extern u16 gTextLineInfo[TEXT_LINE_TABLE_SIZE];
// Where drawing the first page stopped; 0 when the whole text fits.
extern i16 gTextStopOffset;

// ---- The search screen's globals the search list uses ----------------------------------------
// Defined with the list until the search screen takes them over.

enum { SEARCH_ROW_CAPACITY = 210 };
// Row r at index r - 1.
extern i16 gSearchChapters[SEARCH_ROW_CAPACITY];
extern i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
extern i16 gSearchSelection;
extern i16 gSearchListTop;
extern i16 gSearchPreviewChapter;
extern i16 gSearchPreviewNumber;

// ---- The scroll bar both types share ---------------------------------------------------------

// What differs between the list and the pane; the shared message handling calls these.
struct ScrollKind {
    void (*create)(QVObject* obj);
    void (*redraw)(QVObject* obj, ScrollState* s);
    // A press off the bar.
    void (*pressContent)(QVObject* obj, ScrollState* s, i32 x, i32 y);
    void (*hover)(QVObject* obj, ScrollState* s, i32 x, i32 y);
    QVDIB** background;  // the type's background global, freed with the object
    bool wholeStep;      // the pane's thumb step: travel / N in whole pixels
};

// The messages of both types: false without the user word, the object or (after creation)
// the block; true otherwise.
u8 handleScrollMessage(u32 msg, i32 x, i32 y, u32* userWord, QVObject* obj, const ScrollKind* kind);
// Block, slot images, bar bitmaps, the P4 x P5 text buffer and the bar's rectangles; null when
// the block cannot be had (the object then stays without one).
ScrollState* createScrollState(QVObject* obj);
// topRow kept within 1 .. rowCount - visibleRows + 1 (1 when everything fits).
void clampTopRow(ScrollState* s);
// Draws the track, the arrows and the thumb into the back buffer when not every row fits.
void drawScrollBar(const QVObject* obj, ScrollState* s, const ScrollKind* kind);
// A press on the bar; false when the pointer is on none of its parts.
bool pressScrollBar(QVObject* obj, ScrollState* s, i32 x, i32 y, const ScrollKind* kind);
// Right edge of the rows or text: left of the bar while it is shown.
i32 scrollContentRight(const QVObject* obj, const ScrollState* s);
// The back buffer of the object's window; null when it has none.
HDC scrollBackDC(const QVObject* obj);
