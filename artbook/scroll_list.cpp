// The scroll list (type 19) and the bitmap scroll bar it shares with the scroll text: rows
// drawn from the data block, arrows with auto-repeat, page steps, the dragged thumb, row
// tooltips, and the search list's colours and write-backs.
#include "artbook/app_state.h"
#include "artbook/scroll.h"

#include "platform/text.h"

#include <cmath>
#include <cstring>

// Draws a scrolling list of fixed-height rows from one text block and runs the bitmap scroll bar
// beside it. handleScrollMessage is the common entry: it routes messages to the bar functions and,
// through a ScrollKind table, to a control's own create, redraw, press and hover functions.
// ScrollState, held in obj->data from create to destroy, joins them: presses and drags change
// topRow, and the redraw derives thumb and rows from it. Rows and bar go into the window's back
// buffer and reach the screen by invalidation or a copy. The search list also shares rows,
// selection and hover state through globals.
QVDIB* gSearchListBackground = nullptr;
// Counts from the top of the view, not from the start of the data: 0 is the first visible row and
// -1 means no row is hovered.
i16 gSearchHoverRow = -1;
// Identifies the row that owns the tooltip by its rectangle; an all-zero rectangle means no row
// does.
RECT gTooltipRect = {};

// Parallel to gSearchNumbers: list row r, counted from 1, is entry r - 1 in both. A chapter of 0
// marks a row without a result, which can be neither pressed nor highlighted.
i16 gSearchChapters[SEARCH_ROW_CAPACITY];
i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
// Holds a row counted from 1, so 0 is free to mean that nothing is selected.
i16 gSearchSelection = 0;
i16 gSearchListTop = 0;
i16 gSearchPreviewChapter = 0;
i16 gSearchPreviewNumber = 0;

enum { ROW_HEIGHT = 20, FIRST_REPEAT_TICKS = 30, REPEAT_TICKS = 2, TOOLTIP_DELAY_TICKS = 30 };
enum : u16 { SEARCH_LIST_BACKGROUND = 2550 };
// Marks a tooltip already on screen. As the largest u32 it can never be passed by now(), so
// repeatScrollBar, which reads the same field, stays idle while it is set.
static const u32 kTooltipShown = 0xFFFFFFFF;
static const RECT kSearchBackgroundRect = {406, 63, 761, 554};
static const QVColor kWhite = {65535, 65535, 65535};
static const QVColor kRed = {255, 0, 0};
static const QVColor kBlack = {0, 0, 0};
static const QVColor kOrange = {250, 101, 17};
static const QVColor kTooltipBack = {237, 228, 205};
static const QVColor kPlainWhite = {255, 255, 255};

// CP932 face names: "ＭＳ 明朝" and "ＭＳ ゴシック".
static const char kMinchoFace[] = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";
static const char kGothicFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// ---- Small shared steps --------------------------------------------------------------------

static u32 now() {
    return u32(QVgetTick());
}

static i32 rectWidth(const RECT& r) {
    return r.right - r.left;
}

static i32 rectHeight(const RECT& r) {
    return r.bottom - r.top;
}

static RECT makeRect(i32 l, i32 t, i32 r, i32 b) {
    RECT out;
    out.left = l;
    out.top = t;
    out.right = r;
    out.bottom = b;
    return out;
}

static bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static i32 dibWidth(const QVDIB* dib) {
    return dib ? rectWidth(*QVgetDIBRect(dib)) : 0;
}

static i32 dibHeight(const QVDIB* dib) {
    return dib ? rectHeight(*QVgetDIBRect(dib)) : 0;
}

// Window numbers start at 1, hence the index shift. An object with a number out of range gets a
// null DC, which the drawing helpers below test for before they draw.
HDC scrollBackDC(const QVObject* obj) {
    if (obj->window < 1 || obj->window > QV_WINDOW_COUNT) return nullptr;
    return gWindows[obj->window - 1].backDC;
}

static void drawIntoBackBuffer(const QVObject* obj, const QVDIB* dib, const RECT& r) {
    HDC dc = scrollBackDC(obj);
    if (dib && dc) QVdrawDIB(dib, dc, &r);
}

static void drawOntoWindow(const QVObject* obj, const QVDIB* dib, const RECT& r) {
    HWND wnd = QVgetWindowHandle(obj->window);
    if (dib && wnd) QVdrawDIBToWindow(dib, wnd, &r);
}

static void invalidate(const QVObject* obj, const RECT& r) {
    QVinvalidateWindowRect(obj->window, &r);
}

static void copyToWindow(const QVObject* obj, const RECT& r) {
    HDC dc = scrollBackDC(obj);
    HWND wnd = QVgetWindowHandle(obj->window);
    if (dc && wnd) QVblitToWindow(dc, wnd, 0, &r);
}

static void setCursorSlot(int k) {
    if (gCursors[k]) pf::setCursor(gCursors[k]);
}

static bool visible(const QVObject* obj) {
    return obj->states[0] != 0;
}

static bool visibleAndEnabled(const QVObject* obj) {
    return obj->states[0] != 0 && obj->states[1] != 0;
}

// The high byte of P6 is the page step, read as signed; the low byte is the text size used by
// rowStyle. A P6 of 0x0A0C means pages of 10 rows and text of size 12.
static i16 pageStep(const QVObject* obj) {
    return i16(int8_t(obj->params[6] >> 8));
}

// The number of values topRow can take. With 30 rows and 10 visible it is 21, so the last page
// starts at row 21 and ends at row 30. It never falls below 1, which lets thumbStep divide by it.
static i16 positionCount(const ScrollState* s) {
    i32 n = i32(s->rowCount) - s->visibleRows + 1;
    return i16(n < 1 ? 1 : n);
}

static bool barUsable(const ScrollState* s) {
    return s->rowCount > s->visibleRows;
}

// Clears the caller's pointer as well, so a repeated call finds null and does nothing.
static void freeDIB(QVDIB** dib) {
    if (*dib) QVfreeDIB(*dib);
    *dib = nullptr;
}

static QVDIB* loadIfSet(u16 id) {
    return id != 0 ? QVloadBitmap(i16(id)) : nullptr;
}

// The canvas a box is kept on.
static RECT designCanvas() {
    if (gDisplayMode == QV_DISPLAY_800X600) return makeRect(0, 0, 800, 600);
    if (gDisplayMode == QV_DISPLAY_1024X768) return makeRect(0, 0, 1024, 768);
    return makeRect(0, 0, 640, 480);
}

// ---- Block, bar geometry and thumb ---------------------------------------------------------

void clampTopRow(ScrollState* s) {
    // The lower bound comes first; as positionCount is at least 1, the second test cannot push the
    // row below 1 again. A list that fits its view therefore stays at row 1.
    if (s->topRow < 1) s->topRow = 1;
    if (s->topRow > positionCount(s)) s->topRow = positionCount(s);
}

// Adds in 32 bits and saturates before narrowing, since a sum beyond the i16 range would otherwise
// wrap and send the list to the opposite end.
static void moveTopRow(ScrollState* s, i32 delta) {
    i32 row = i32(s->topRow) + delta;
    s->topRow = i16(row < -32768 ? -32768 : row > 32767 ? 32767 : row);
    clampTopRow(s);
}

// The size of the first arrow image sets the whole layout, the down arrow included. For a box 0,0
// to 200,200 and a 16 by 16 arrow, the arrows take y 0 to 16 and 184 to 200, the track 16 to 184
// and the thumb starts at 16 to 32, all between x 184 and 200.
static void setBarRects(const QVObject* obj, ScrollState* s) {
    const RECT& d = obj->drawRect;
    i32 w0 = dibWidth(obj->images[0]);
    i32 h0 = dibHeight(obj->images[0]);
    s->upRect = makeRect(d.right - w0, d.top, d.right, d.top + h0);
    s->downRect = makeRect(d.right - w0, d.bottom - h0, d.right, d.bottom);
    s->trackRect = makeRect(d.right - w0, d.top + h0, d.right, d.bottom - h0);
    s->thumbRect = makeRect(d.right - w0, d.top + h0, d.right, d.top + 2 * h0);
}

// Builds the parts that both kinds of control need. The kind's own create function must still set
// visibleRows, as createList does. Returns null, with obj->data untouched, when the state cannot
// be allocated.
ScrollState* createScrollState(QVObject* obj) {
    auto* s = static_cast<ScrollState*>(QValloc(sizeof(ScrollState)));
    if (!s) return nullptr;
    obj->data = s;
    for (int k = 0; k < 4; k++) {
        // Images left from an earlier create are released before their slots are overwritten,
        // except those whose id marks them as belonging to someone else.
        if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
        obj->images[k] = loadIfSet(obj->imageIds[k]);
    }
    s->trackImage = loadIfSet(obj->params[1]);
    s->thumbImage = loadIfSet(obj->params[2]);
    s->thumbEraser = loadIfSet(obj->params[3]);
    // One block of P5 rows with P4 bytes each: 100 rows of 40 bytes take 4000. The result is not
    // checked here; rowInBuffer treats a null block as having no rows.
    s->text = static_cast<char*>(QValloc(u32(obj->params[4]) * obj->params[5]));
    if (obj->params[0] == 1) setBarRects(obj, s);
    s->topRow = 1;
    return s;
}

// Releases the images even when no state exists, because they hang on the object itself. Clearing
// obj->data at the end makes handleScrollMessage reject later messages until the next create.
static void destroyScrollState(QVObject* obj) {
    for (int k = 0; k < 4; k++) {
        if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
        obj->images[k] = nullptr;
    }
    auto* s = static_cast<ScrollState*>(obj->data);
    if (!s) return;
    freeDIB(&s->trackImage);
    freeDIB(&s->thumbImage);
    freeDIB(&s->thumbEraser);
    if (s->text) QVfree(s->text);
    QVfree(s);
    obj->data = nullptr;
}

// Depends on barShown, which drawScrollBar sets, so a redraw must draw the bar before it lays out
// rows. Otherwise the rows would use the width of the previous state.
i32 scrollContentRight(const QVObject* obj, const ScrollState* s) {
    return s->barShown ? obj->drawRect.right - dibWidth(s->thumbImage) : obj->drawRect.right;
}

// Pixels the thumb moves per position: the list's step is fractional, the pane's whole.
static float thumbStep(const QVObject* obj, const ScrollState* s, const ScrollKind* kind) {
    // The travel is the box height less two arrows and the thumb, all taken as one thumb image
    // high. A box of 200 with a thumb of 20 leaves 140; over 21 positions that is about 6.67
    // pixels each, or 6 for a kind with whole steps.
    i32 hT = dibHeight(s->thumbImage);
    i16 travel = i16(rectHeight(obj->drawRect) - 3 * hT);
    i16 n = positionCount(s);
    if (kind->wholeStep) return float(travel / n);
    return float(travel) / float(n);
}

static RECT thumbPlace(const QVObject* obj, const ScrollState* s, const ScrollKind* kind) {
    const RECT& d = obj->drawRect;
    i32 wT = dibWidth(s->thumbImage);
    i32 hT = dibHeight(s->thumbImage);
    // The last position is set directly against the down arrow. Position n is only n - 1 steps
    // from the top while the step is the travel divided by n, so the formula below would stop
    // short of the end.
    if (s->topRow == positionCount(s))
        return makeRect(d.right - wT, d.bottom - 2 * hT, d.right, d.bottom - hT);
    RECT r = makeRect(d.right - wT, d.top + hT, d.right, d.top + 2 * hT);
    if (s->topRow > 1) {
        // With a step of 6.67 and topRow 4, the thumb moves three steps down, 20 pixels.
        i32 down = i32(std::trunc(float(s->topRow - 1) * thumbStep(obj, s, kind)));
        r.top += down;
        r.bottom += down;
    }
    return r;
}

// Sets barShown for scrollContentRight and refreshes thumbRect for hit tests. The track is drawn
// before the thumb that lies on it. When all rows fit, nothing is drawn and the rectangles keep
// their values.
void drawScrollBar(const QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    if (!barUsable(s)) {
        s->barShown = 0;
        return;
    }
    s->barShown = 1;
    drawIntoBackBuffer(obj, s->trackImage, s->trackRect);
    drawIntoBackBuffer(obj, obj->images[s->pressedPart == SCROLL_PART_UP ? 1 : 0], s->upRect);
    drawIntoBackBuffer(obj, obj->images[s->pressedPart == SCROLL_PART_DOWN ? 3 : 2], s->downRect);
    if (!s->thumbImage) return;
    s->thumbRect = thumbPlace(obj, s, kind);
    drawIntoBackBuffer(obj, s->thumbImage, s->thumbRect);
}

// ---- Pressing, repeating, dragging, releasing ------------------------------------------------

static void pressArrow(QVObject* obj, ScrollState* s, i16 part, i32 delta, const ScrollKind* kind) {
    drawIntoBackBuffer(obj, obj->images[part == SCROLL_PART_UP ? 1 : 3],
                       part == SCROLL_PART_UP ? s->upRect : s->downRect);
    // Must be set before the redraw, because drawScrollBar picks the pressed or the normal arrow
    // image by it.
    s->pressedPart = part;
    moveTopRow(s, delta);
    // The first repeat waits 30 ticks, so a short click moves one row; later repeats in
    // repeatScrollBar follow at intervals of 2.
    s->repeatAt = now() + FIRST_REPEAT_TICKS;
    kind->redraw(obj, s);
}

// Returns true when the press landed on the bar, even if the bar has nothing to scroll, so that
// the caller does not pass it on to the rows.
bool pressScrollBar(QVObject* obj, ScrollState* s, i32 x, i32 y, const ScrollKind* kind) {
    if (QVptInRect(x, y, &s->upRect)) {
        if (barUsable(s)) pressArrow(obj, s, SCROLL_PART_UP, -1, kind);
        return true;
    }
    if (QVptInRect(x, y, &s->downRect)) {
        if (barUsable(s)) pressArrow(obj, s, SCROLL_PART_DOWN, 1, kind);
        return true;
    }
    // Tested before the track, since the thumb lies inside the track and would otherwise count as
    // a page press.
    if (QVptInRect(x, y, &s->thumbRect)) {
        if (!barUsable(s)) return true;
        // dragScrollBar measures the pointer's movement from this point, while dragRect starts as
        // a copy of the thumb and follows it.
        s->pressY = y;
        s->pressedPart = SCROLL_PART_THUMB;
        s->dragRect = s->thumbRect;
        return true;
    }
    if (!QVptInRect(x, y, &s->trackRect)) return false;
    if (!barUsable(s)) return true;
    // Thumb hits have already returned, so a press that is not above the thumb must be below it.
    if (y < s->thumbRect.top) {
        moveTopRow(s, -pageStep(obj));
        s->pressedPart = SCROLL_PART_PAGE_UP;
    } else {
        moveTopRow(s, pageStep(obj));
        s->pressedPart = SCROLL_PART_PAGE_DOWN;
    }
    s->repeatAt = now() + FIRST_REPEAT_TICKS;
    kind->redraw(obj, s);
    return true;
}

// Runs on each tick message and acts only once the deadline has passed. The hover code keeps its
// tooltip state in the same repeatAt field; with no part pressed the switch matches none of its
// cases and leaves that state alone.
static void repeatScrollBar(QVObject* obj, ScrollState* s, i32 y, const ScrollKind* kind) {
    if (s->repeatAt == 0 || now() <= s->repeatAt) return;
    switch (s->pressedPart) {
    case SCROLL_PART_UP:
    case SCROLL_PART_DOWN:
        moveTopRow(s, s->pressedPart == SCROLL_PART_UP ? -1 : 1);
        s->repeatAt = now() + REPEAT_TICKS;
        kind->redraw(obj, s);
        break;
    case SCROLL_PART_PAGE_UP:
        // The track keeps paging on every tick until the thumb reaches the pointer.
        if (y < s->thumbRect.top) moveTopRow(s, -pageStep(obj));
        kind->redraw(obj, s);
        break;
    case SCROLL_PART_PAGE_DOWN:
        // The redraw in each round moves thumbRect, so this comparison sees the new thumb and
        // paging stops once the thumb's top has reached or passed the pointer.
        if (y > s->thumbRect.top) moveTopRow(s, pageStep(obj));
        kind->redraw(obj, s);
        break;
    }
}

// Moves only the picture of the thumb. topRow and the rows keep their values until releaseThumb
// turns the final dragRect into a row.
static void dragScrollBar(const QVObject* obj, ScrollState* s, i32 x, i32 y) {
    if (!visibleAndEnabled(obj) || !s->barShown) return;
    if (s->pressedPart == SCROLL_PART_UP && QVptInRect(x, y, &s->upRect)) {
        drawOntoWindow(obj, obj->images[1], s->upRect);
        return;
    }
    if (s->pressedPart == SCROLL_PART_DOWN && QVptInRect(x, y, &s->downRect)) {
        drawOntoWindow(obj, obj->images[3], s->downRect);
        return;
    }
    if (s->pressedPart != SCROLL_PART_THUMB) return;
    // thumbRect stays where it was at the press, so the offset from pressY is the whole movement
    // and no error builds up between messages.
    RECT r = s->thumbRect;
    i32 w = rectWidth(r);
    i32 hT = dibHeight(s->thumbImage);
    // More than four thumb widths to either side, 64 pixels for a width of 16, the thumb snaps
    // back to its starting place. Dragging goes on and resumes when the pointer returns.
    if (x < r.left - 4 * w || x > r.right + 4 * w) {
        drawIntoBackBuffer(obj, s->thumbEraser, s->dragRect);
        invalidate(obj, s->dragRect);
        s->dragRect = r;
    } else if (obj->params[0] == 1) {
        drawIntoBackBuffer(obj, s->trackImage, s->trackRect);
        invalidate(obj, s->trackRect);
        // The old picture must be wiped at dragRect before that is overwritten with the new place,
        // or a trail of thumbs would remain.
        drawIntoBackBuffer(obj, s->thumbEraser, s->dragRect);
        invalidate(obj, s->dragRect);
        // A thumb at 16 to 32, pressed at y 20 and dragged to y 50, moves to 46 to 62. The tests
        // that follow hold it between the two arrows.
        r.top += y - s->pressY;
        r.bottom += y - s->pressY;
        if (r.top < s->upRect.bottom)
            r = makeRect(r.left, s->upRect.bottom, r.right, s->upRect.bottom + hT);
        else if (r.bottom > s->downRect.top)
            r = makeRect(r.left, s->downRect.top - hT, r.right, s->downRect.top);
        s->dragRect = r;
    }
    drawIntoBackBuffer(obj, s->thumbImage, r);
    invalidate(obj, r);
}

static void releaseThumb(QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    if (s->thumbImage) {
        // Distance from the thumb's top position, 0 at the up arrow and equal to the travel used
        // by thumbStep at the down arrow.
        i16 offset = i16(s->dragRect.top - obj->drawRect.top - dibHeight(s->thumbImage));
        float step = thumbStep(obj, s, kind);
        // A track shorter than the positions gives no step: the row stays where it was.
        if (step > 0) {
            // An offset of 75 with a step of 10 gives row 7. The limits are applied while the
            // value is still a float, before it is narrowed to i16.
            float row = std::trunc(float(offset) / step);
            s->topRow = i16(row < 1 ? 1 : row > positionCount(s) ? positionCount(s) : row);
        }
        clampTopRow(s);
    }
    // Matters when there is no thumb image: drawScrollBar then returns before it would compute
    // thumbRect anew.
    s->thumbRect = s->dragRect;
    s->pressedPart = SCROLL_PART_NONE;
    kind->redraw(obj, s);
}

// Ends whatever pressScrollBar began. Clearing pressedPart and repeatAt stops the repeats, and the
// arrow's normal image goes back into the back buffer without a full redraw.
static void releaseScrollBar(QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    if (!visibleAndEnabled(obj)) return;
    switch (s->pressedPart) {
    case SCROLL_PART_UP:
    case SCROLL_PART_DOWN:
        invalidate(obj, obj->drawRect);
        if (s->pressedPart == SCROLL_PART_UP)
            drawIntoBackBuffer(obj, obj->images[0], s->upRect);
        else
            drawIntoBackBuffer(obj, obj->images[2], s->downRect);
        s->pressedPart = SCROLL_PART_NONE;
        s->repeatAt = 0;
        break;
    case SCROLL_PART_PAGE_UP:
    case SCROLL_PART_PAGE_DOWN:
        invalidate(obj, obj->drawRect);
        s->pressedPart = SCROLL_PART_NONE;
        s->repeatAt = 0;
        break;
    case SCROLL_PART_THUMB:
        invalidate(obj, obj->drawRect);
        releaseThumb(obj, s, kind);
        break;
    }
}

// ---- Text measuring, tinted copies and the tooltip -------------------------------------------

i16 measureTextWidth(const char* text, HDC dc, const QVTextStyle* style) {
    // Unusable input gives -1, which callers must expect: hoverRow sees it as not too wide, and
    // updateTooltip turns it into a width of 0.
    if (!text || !dc || !style || style->fontId == 0 || style->size == 0) return -1;
    bool mincho = style->fontId == QV_FONT_MINCHO || style->fontId == QV_FONT_MINCHO_2;
    HFONT font = pf::createFont(mincho ? kMinchoFace : kGothicFace, int(style->size),
                                (style->flags & QV_TEXT_BOLD) ? 700 : 400,
                                (style->flags & QV_TEXT_ITALIC) != 0,
                                (style->flags & QV_TEXT_UNDERLINE) != 0);
    HFONT previous = pf::selectFont(dc, font);
    pf::Point extent = pf::measureText(dc, text, int(std::strlen(text)));
    // The earlier font has to be selected again before the new one is deleted, as a font must not
    // be deleted while a DC still uses it.
    pf::selectFont(dc, previous);
    pf::deleteFont(font);
    // Very long text is capped at the i16 maximum, so a wide result cannot wrap to a negative
    // width.
    return i16(extent.x > 32767 ? 32767 : extent.x);
}

// Copies a piece of src to the window, tinted on a temporary surface so that src keeps its pixels.
// Only mode 0 draws; other modes still return 1. A null src, null rectangle, dead window or absent
// DC returns 0.
u8 blitTinted(HDC src, HWND window, u32 mode, const RECT* r, const QVColor* tint) {
    if (!src || !r || !pf::isWindow(window)) return 0;
    HDC dc = pf::getWindowDC(window);
    if (!dc) return 0;
    if (mode == 0) {
        // The main window's picture starts at the canvas origin, so only window 1 needs the shift
        // from back buffer to window coordinates.
        i32 dx = QVwindowNumber(window) == 1 ? gOriginX : 0;
        i32 dy = QVwindowNumber(window) == 1 ? gOriginY : 0;
        i32 w = rectWidth(*r), h = rectHeight(*r);
        HBITMAP piece = (w > 0 && h > 0) ? pf::createSurface(w, h) : nullptr;
        HDC pieceDC = piece ? pf::createMemoryDC() : nullptr;
        if (pieceDC) {
            HBITMAP old = pf::selectSurface(pieceDC, piece);
            pf::bitBlt(pieceDC, 0, 0, w, h, src, r->left, r->top);
            if (tint) {
                // The AND of the pixels with a solid brush of the tint.
                u32 mask = QVcolorToRgb(tint);
                u32* pixels = pf::surfacePixels(piece);
                // Each channel keeps only the bits it shares with the tint: 0x00C08040 with a mask
                // of 0x00FF0000 becomes 0x00C00000.
                for (i32 k = 0; k < w * h; k++) pixels[k] &= mask;
            }
            pf::bitBlt(dc, r->left + dx, r->top + dy, w, h, pieceDC, 0, 0);
            pf::selectSurface(pieceDC, old);
            pf::deleteDC(pieceDC);
        }
        if (piece) pf::deleteSurface(piece);
    }
    pf::releaseDC(window, dc);
    return 1;
}

// Starts at the row's left edge with the row's height and the text's width. A box 150 wide at x
// 700 on an 800 canvas would end at 850, so it is moved to 650 to 800.
static RECT tooltipBox(i32 w, const RECT& anchor) {
    RECT box = makeRect(anchor.left, anchor.top, anchor.left + w, anchor.bottom);
    RECT canvas = designCanvas();
    if (box.right > canvas.right)
        box = makeRect(canvas.right - w, box.top, canvas.right, box.bottom);
    else if (box.bottom > canvas.bottom)
        box = makeRect(box.left, canvas.bottom - 16, box.right, canvas.bottom);
    else if (box.top < canvas.top)
        box = makeRect(box.left, canvas.top, box.right, canvas.top + 16);
    else if (box.left < canvas.left)
        box = makeRect(canvas.left, box.top, canvas.left + 16, box.bottom);
    return box;
}

// Draws straight onto the window and leaves the back buffer without the tooltip, which is what
// lets updateTooltip remove it by copying the back buffer over it.
static void drawTooltipBox(i16 window, const char* text, RECT box, const QVTextStyle* style) {
    HWND wnd = QVgetWindowHandle(window);
    HDC dc = wnd ? pf::getWindowDC(wnd) : nullptr;
    if (!dc) return;
    if (window == 1) {
        box.left += gOriginX;
        box.right += gOriginX;
        box.top += gOriginY;
        box.bottom += gOriginY;
    }
    QVdrawTextBox(text, dc, &box, style, nullptr, nullptr, 0);
    pf::releaseDC(wnd, dc);
}

// Advances the tooltip by one step per call, with the caller holding the state: 0 is idle,
// kTooltipShown is on screen, and other values are the tick at which it is due. Text is a length
// byte followed by the characters; empty text leaves the state unchanged.
void updateTooltip(i16 window, i32 x, i32 y, const RECT* anchor, u8* text, u32* state) {
    if (window < 1 || window > QV_WINDOW_COUNT || !anchor || !state || !text) return;
    u32 length = QVcountedLength(text);
    HDC back = gWindows[window - 1].backDC;
    if (length == 0 || !back) return;
    char plain[256] = {};
    std::memcpy(plain, text + 1, length);
    QVTextStyle style = {QV_FONT_GOTHIC, 12, QV_TEXT_FILL | QV_TEXT_CENTER, kBlack, kTooltipBack};
    i16 w = measureTextWidth(plain, back, &style);
    RECT box = tooltipBox(w < 0 ? 0 : w, *anchor);
    bool in = QVptInRect(x, y, anchor);
    if (*state == 0) {
        // Entering at tick 1000 stores 1030; the first call from tick 1030 on with the pointer
        // still inside draws the box.
        if (in) *state = now() + TOOLTIP_DELAY_TICKS;
        return;
    }
    if (*state != kTooltipShown && *state > now()) return;
    if (!in) {
        HWND wnd = QVgetWindowHandle(window);
        if (wnd) QVblitToWindow(back, wnd, 0, &box);
        *state = 0;
    } else if (*state != kTooltipShown) {
        drawTooltipBox(window, plain, box, &style);
        *state = kTooltipShown;
    }
}

// ---- The list --------------------------------------------------------------------------------

static bool isSearchList(const QVObject* obj) {
    // The search list has the same object type as other lists and is recognised only by the id of
    // its first image.
    return obj->imageIds[0] == SEARCH_LIST_IMAGE;
}

static i32 rowBytes(const QVObject* obj) {
    return obj->params[4];
}

// Row r exists in the buffer (the count the screen wrote may claim more rows than it holds).
static bool rowInBuffer(const QVObject* obj, const ScrollState* s, i32 r) {
    return s->text && r >= 1 && r <= obj->params[5];
}

// Gives 0 for a row outside the arrays, so callers treat it like a row without a result and need
// no range test of their own.
static i16 searchChapterOf(i32 r) {
    return (r >= 1 && r <= SEARCH_ROW_CAPACITY) ? gSearchChapters[r - 1] : 0;
}

// Row r's text, at most P4 bytes, zero-ended in out; empty for a row the buffer lacks.
static void copyRowText(const QVObject* obj, const ScrollState* s, i32 r, char out[256]) {
    std::memset(out, 0, 256);
    if (!rowInBuffer(obj, s, r)) return;
    // Stops at 255 so that the last byte of the cleared buffer remains as the terminating zero.
    i32 n = rowBytes(obj) < 255 ? rowBytes(obj) : 255;
    // Rows are packed without gaps: with 40 bytes per row, row 3 starts at byte 80.
    std::memcpy(out, s->text + size_t(r - 1) * size_t(rowBytes(obj)), size_t(n));
}

// Order matters: a row without a result stays white even if its number is the selected one, and
// red for the selection comes before the ordinary black.
static QVColor rowColour(const QVObject* obj, i32 r) {
    if (!isSearchList(obj)) return kWhite;
    if (searchChapterOf(r) == 0) return kWhite;
    if (gSearchSelection != 0 && r == gSearchSelection) return kRed;
    return kBlack;
}

static QVTextStyle rowStyle(const QVObject* obj, const QVColor& colour) {
    return {obj->params[7], u32(u8(obj->params[6] & 0xFF)), QV_TEXT_LEFT, colour, kWhite};
}

// Where the text of visible row k goes, 2 pixels in from the box. With the box top at 100, row 3
// covers y 162 to 182; hover and tooltips use this rectangle too.
static RECT drawnRow(const QVObject* obj, const ScrollState* s, i32 k) {
    const RECT& d = obj->drawRect;
    return makeRect(d.left + 2, d.top + 2 + ROW_HEIGHT * k, scrollContentRight(obj, s),
                    d.top + 22 + ROW_HEIGHT * k);
}

// The area for clicks, without the 2 pixel inset: row 3 under a box top of 100 covers y 160 to
// 180.
static RECT pressedRow(const QVObject* obj, const ScrollState* s, i32 k) {
    const RECT& d = obj->drawRect;
    return makeRect(d.left, d.top + ROW_HEIGHT * k, scrollContentRight(obj, s),
                    d.top + ROW_HEIGHT + ROW_HEIGHT * k);
}

static RECT searchBackgroundRect() {
    return onDesignArea(kSearchBackgroundRect);
}

static void drawRowText(const QVObject* obj, const char* text, const RECT& r, const QVTextStyle& st) {
    HDC dc = scrollBackDC(obj);
    if (dc) QVdrawTextBox(text, dc, &r, &st, nullptr, nullptr, 0);
}

static void drawList(QVObject* obj, ScrollState* s);
static void createList(QVObject* obj);
static void pressRow(QVObject* obj, ScrollState* s, i32 x, i32 y);
static void hoverList(QVObject* obj, ScrollState* s, i32 x, i32 y);
// Connects the list to the shared message code. The background slot is freed on destroy, and the
// final false selects fractional thumb steps.
static const ScrollKind kListKind = {createList, drawList, pressRow, hoverList,
                                     &gSearchListBackground, false};

static void drawList(QVObject* obj, ScrollState* s) {
    if (!visible(obj)) return;
    invalidate(obj, obj->drawRect);
    // Comes before the rows because it decides barShown, and with it how far right they may
    // extend.
    drawScrollBar(obj, s, &kListKind);
    // The background must go under the text, so it is drawn before the loop and wipes earlier row
    // colours with it.
    if (isSearchList(obj)) drawIntoBackBuffer(obj, gSearchListBackground, searchBackgroundRect());
    for (i32 k = 0; k < s->visibleRows; k++) {
        i32 r = s->topRow + k;
        // rowCount and the buffer size are checked separately, so a count larger than the buffer
        // ends the loop instead of reading past the block.
        if (r > s->rowCount || !rowInBuffer(obj, s, r)) break;
        char text[256];
        copyRowText(obj, s, r, text);
        drawRowText(obj, text, drawnRow(obj, s, k), rowStyle(obj, rowColour(obj, r)));
    }
    if (isSearchList(obj)) gSearchListTop = s->topRow;
}

// Converts an object's address to its number in the table, counted from 1; 0 means the object is
// not in the table.
static u32 objectIndex(const QVObject* obj) {
    if (!gObjects || obj < gObjects->objects || obj >= gObjects->objects + QV_MAX_OBJECTS) return 0;
    return u32(obj - gObjects->objects) + 1;
}

// Finds the row under the pointer and posts the object's event with the row number. An event code
// of 0 makes the rows inert.
static void pressRow(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    const RECT& d = obj->drawRect;
    // Restores the rows from the back buffer first, which removes a tooltip drawn directly on the
    // window.
    copyToWindow(obj, makeRect(d.left, d.top, scrollContentRight(obj, s), d.bottom));
    for (i32 k = 0; k < s->visibleRows; k++) {
        i32 r = s->topRow + k;
        if (r > s->rowCount) return;
        RECT row = pressedRow(obj, s, k);
        if (!QVptInRect(x, y, &row)) continue;
        if (obj->eventCode == 0) return;
        if (isSearchList(obj)) {
            if (searchChapterOf(r) == 0) return;
            gSearchPreviewChapter = gSearchChapters[r - 1];
            gSearchPreviewNumber = gSearchNumbers[r - 1];
            gSearchListTop = s->topRow;
        }
        HWND wnd = QVgetWindowHandle(obj->window);
        blitTinted(scrollBackDC(obj), wnd, 0, &row, &kPlainWhite);
        u32 source = objectIndex(obj);
        QVEvent event = {obj->eventCode, 0, 0, i32(source), r, 0};
        // Set before the event is posted; rowColour paints this row red at the next redraw.
        if (isSearchList(obj)) gSearchSelection = i16(r);
        QVpostEvent(&event, source);
        return;
    }
}

static bool onBar(const ScrollState* s, i32 x, i32 y) {
    return QVptInRect(x, y, &s->trackRect) || QVptInRect(x, y, &s->thumbRect) ||
           QVptInRect(x, y, &s->upRect) || QVptInRect(x, y, &s->downRect);
}

// The hovered row: its tooltip when its text is wider than the rows, and on the search list
// the orange highlight.
static bool hoverRow(QVObject* obj, ScrollState* s, i32 x, i32 y, i32 k) {
    RECT row = drawnRow(obj, s, k);
    i32 r = s->topRow + k;
    char text[256];
    copyRowText(obj, s, r, text);
    u8 counted[256] = {};
    counted[0] = u8(std::strlen(text));
    std::memcpy(counted + 1, text, counted[0]);
    if (!QVptInRect(x, y, &row)) {
        // Only the row that owns the tooltip may report the pointer leaving. Other rows share the
        // same state and would otherwise disturb it.
        if (sameRect(gTooltipRect, row)) {
            updateTooltip(obj->window, x, y, &row, counted, &s->repeatAt);
            gTooltipRect = {};
        }
        return false;
    }
    HDC back = scrollBackDC(obj);
    QVTextStyle style = rowStyle(obj, rowColour(obj, r));
    i32 limit = rectWidth(obj->drawRect) - (s->barShown ? dibWidth(s->thumbImage) : 0);
    if (measureTextWidth(text, back, &style) > limit) {
        updateTooltip(obj->window, x, y, &row, counted, &s->repeatAt);
        gTooltipRect = row;
    }
    if (!isSearchList(obj)) return false;
    // The highlight goes into the back buffer at size 12, whatever size P6 gives, and is then
    // copied to the window.
    if (searchChapterOf(r) != 0) {
        QVTextStyle lit = rowStyle(obj, kOrange);
        lit.size = 12;
        drawRowText(obj, text, row, lit);
        copyToWindow(obj, row);
    }
    // Leaves at once while the pointer stays on the same row. On a change the whole list is
    // redrawn to clear the orange from the previous row, and true ends the caller's loop.
    if (gSearchHoverRow == k) return false;
    gSearchHoverRow = i16(k);
    drawList(obj, s);
    return true;
}

// Outside the object a plain list still visits its rows, so that an open tooltip can be taken
// down; the search list redraws instead, which also clears the highlight.
static void hoverList(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    if (!QVptInRect(x, y, &obj->hitRect)) {
        setCursorSlot(1);
        gSearchHoverRow = -1;
        if (isSearchList(obj)) {
            drawList(obj, s);
            return;
        }
    } else {
        setCursorSlot(0);
        // Moving from the rows onto the bar clears the highlight once; the test for -1 prevents a
        // redraw on every further hover message.
        if (isSearchList(obj) && gSearchHoverRow != -1 && onBar(s, x, y)) {
            gSearchHoverRow = -1;
            drawList(obj, s);
            return;
        }
    }
    for (i32 k = 0; k < s->visibleRows; k++)
        if (hoverRow(obj, s, x, y, k)) return;
}

static void createList(QVObject* obj) {
    ScrollState* s = createScrollState(obj);
    if (!s) return;
    // The background is a global, so a copy from an earlier create is released before the slot is
    // filled again.
    freeDIB(&gSearchListBackground);
    if (isSearchList(obj)) gSearchListBackground = QVloadBitmap(i16(SEARCH_LIST_BACKGROUND));
    // Only whole rows count: a box 205 pixels high shows 10.
    s->visibleRows = i16(rectHeight(obj->drawRect) / ROW_HEIGHT);
}

// Returns false when the pointers are missing or no state exists, as before create or after
// destroy. A create message must therefore be handled before obj->data is read.
u8 handleScrollMessage(u32 msg, i32 x, i32 y, u32* userWord, QVObject* obj, const ScrollKind* kind) {
    if (!userWord || !obj) return false;
    if (msg == QV_MSG_CREATE) {
        kind->create(obj);
        return true;
    }
    auto* s = static_cast<ScrollState*>(obj->data);
    if (!s) return false;
    switch (msg) {
    case QV_MSG_DESTROY:
        destroyScrollState(obj);
        freeDIB(kind->background);
        break;
    case QV_MSG_DRAW:
        kind->redraw(obj, s);
        break;
    case QV_MSG_BUTTON_DOWN:
        // The bar has first claim on a press; the content sees only what pressScrollBar declined.
        if (visibleAndEnabled(obj) && !pressScrollBar(obj, s, x, y, kind))
            kind->pressContent(obj, s, x, y);
        break;
    case QV_MSG_TICK:
        repeatScrollBar(obj, s, y, kind);
        break;
    case QV_MSG_DRAG:
        dragScrollBar(obj, s, x, y);
        break;
    case QV_MSG_BUTTON_UP:
        releaseScrollBar(obj, s, kind);
        break;
    case QV_MSG_HOVER:
        kind->hover(obj, s, x, y);
        break;
    }
    return true;
}

u8 handleScrollList(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    return handleScrollMessage(msg, x, y, userWord, obj, &kListKind);
}
