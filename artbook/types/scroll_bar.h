// The bitmap scroll bar the scroll list (type 19) and the scroll text (type 20) share, with
// their data block and their shared message handling.
#pragma once

#include "framework/qvlib.h"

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

enum : u32 { SCROLL_TYPE_MASK = 0xCCF88000 };

// ---- The shared bar --------------------------------------------------------------------------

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
