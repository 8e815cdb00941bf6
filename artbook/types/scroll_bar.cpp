// The bitmap scroll bar of the scroll list and the scroll text: the data block, the bar's
// geometry, arrows with auto-repeat, page steps, the dragged thumb, and the message handling
// both types share.
#include "artbook/types/scroll_bar.h"

#include "artbook/types/kit.h"

#include <cmath>

// Runs a bitmap scroll bar whose whole state sits in the ScrollState block at obj->data. Messages
// enter through handleScrollMessage, and creation has to come first because the other messages
// need the block. A press stores pressedPart, ticks and drags act on that part, and the release
// clears it. Arrows and track change topRow at once, while a dragged thumb moves only dragRect and
// picks its row on release. Each draw of a usable bar derives thumbRect from topRow again, and
// later presses are tested against that rectangle.
enum { FIRST_REPEAT_TICKS = 30, REPEAT_TICKS = 2 };

static u32 now() {
    return u32(QVgetTick());
}

// The step is the high byte of P6 read as signed: 0x0500 gives 5 rows, 0xFF00 gives -1.
static i16 pageStep(const QVObject* obj) {
    return i16(int8_t(obj->params[6] >> 8));
}

// 20 rows with 8 visible give 13 positions. The floor of 1 also keeps the division in thumbStep
// away from zero.
static i16 positionCount(const ScrollState* s) {
    i32 n = i32(s->rowCount) - s->visibleRows + 1;
    return i16(n < 1 ? 1 : n);
}

static bool barUsable(const ScrollState* s) {
    return s->rowCount > s->visibleRows;
}

static QVDIB* loadIfSet(u16 id) {
    return id != 0 ? QVloadBitmap(i16(id)) : nullptr;
}

// ---- Block, bar geometry and thumb ---------------------------------------------------------

void clampTopRow(ScrollState* s) {
    if (s->topRow < 1) s->topRow = 1;
    if (s->topRow > positionCount(s)) s->topRow = positionCount(s);
}

// The sum is formed in 32 bits and limited to the i16 range before the cast, so a large step
// cannot wrap round to the other end of the list.
static void moveTopRow(ScrollState* s, i32 delta) {
    i32 row = i32(s->topRow) + delta;
    s->topRow = i16(row < -32768 ? -32768 : row > 32767 ? 32767 : row);
    clampTopRow(s);
}

// All sizes come from the up arrow in slot 0, so the slot images must be loaded first. With a
// 16x16 arrow and a drawRect of 0,0 to 200,100, the track spans y 16 to 84 and the thumb starts at
// 16 to 32.
static void setBarRects(const QVObject* obj, ScrollState* s) {
    const RECT& d = obj->drawRect;
    i32 w0 = dibWidth(obj->images[0]);
    i32 h0 = dibHeight(obj->images[0]);
    s->upRect = makeRect(d.right - w0, d.top, d.right, d.top + h0);
    s->downRect = makeRect(d.right - w0, d.bottom - h0, d.right, d.bottom);
    s->trackRect = makeRect(d.right - w0, d.top + h0, d.right, d.bottom - h0);
    s->thumbRect = makeRect(d.right - w0, d.top + h0, d.right, d.top + 2 * h0);
}

ScrollState* createScrollState(QVObject* obj) {
    auto* s = static_cast<ScrollState*>(QValloc(sizeof(ScrollState)));
    if (!s) return nullptr;
    obj->data = s;
    loadSlotImages(obj);
    s->trackImage = loadIfSet(obj->params[1]);
    s->thumbImage = loadIfSet(obj->params[2]);
    s->thumbEraser = loadIfSet(obj->params[3]);
    // The first factor is widened so that the product is formed in 32 bits.
    s->text = static_cast<char*>(QValloc(u32(obj->params[4]) * obj->params[5]));
    if (obj->params[0] == 1) setBarRects(obj, s);
    s->topRow = 1;
    return s;
}

// Slot images belong to the object and go even without a block. The text and bitmaps go before the
// block that holds their pointers, and the cleared obj->data makes later messages return false.
static void destroyScrollState(QVObject* obj) {
    freeSlotImages(obj);
    auto* s = static_cast<ScrollState*>(obj->data);
    if (!s) return;
    freeDIB(&s->trackImage);
    freeDIB(&s->thumbImage);
    freeDIB(&s->thumbEraser);
    if (s->text) QVfree(s->text);
    QVfree(s);
    obj->data = nullptr;
}

// barShown dates from the last drawScrollBar, so the edge follows a changed rowCount only after
// the next draw.
i32 scrollContentRight(const QVObject* obj, const ScrollState* s) {
    return s->barShown ? obj->drawRect.right - dibWidth(s->thumbImage) : obj->drawRect.right;
}

// Pixels the thumb moves per position: the list's step is fractional, the pane's whole.
static float thumbStep(const QVObject* obj, const ScrollState* s, const ScrollKind* kind) {
    // Travel is the height less both arrows and the thumb, with the arrows taken to be as tall as
    // the thumb. Height 200 and thumb 20 leave 140; over 13 positions that is 10 whole pixels or
    // about 10.77.
    i32 hT = dibHeight(s->thumbImage);
    i16 travel = i16(rectHeight(obj->drawRect) - 3 * hT);
    i16 n = positionCount(s);
    if (kind->wholeStep) return float(travel / n);
    return float(travel) / float(n);
}

// How far below its first place the thumb stands when row is on top.
static i32 thumbOffsetOfRow(const QVObject* obj, const ScrollState* s, const ScrollKind* kind, i16 row) {
    i32 hT = dibHeight(s->thumbImage);
    // The step divides by the position count, so multiplying would stop short of the end: row 13
    // of 13 would stand at 129, not 140. The last row is therefore set to the full travel.
    if (row == positionCount(s)) return rectHeight(obj->drawRect) - 3 * hT;
    if (row <= 1) return 0;
    return i32(std::trunc(float(row - 1) * thumbStep(obj, s, kind)));
}

static RECT thumbPlace(const QVObject* obj, const ScrollState* s, const ScrollKind* kind) {
    const RECT& d = obj->drawRect;
    i32 wT = dibWidth(s->thumbImage);
    i32 hT = dibHeight(s->thumbImage);
    i32 down = thumbOffsetOfRow(obj, s, kind, s->topRow);
    return makeRect(d.right - wT, d.top + hT + down, d.right, d.top + 2 * hT + down);
}

// The row whose thumb place the released thumb shows: the last one at or above it, so that
// the redraw puts the thumb where that row's arrows or track would.
static i16 rowAtThumbOffset(const QVObject* obj, const ScrollState* s, const ScrollKind* kind, i32 offset) {
    // With the fractional step above, an offset of 25 gives row 3, because row 4 stands at 32 and
    // row 3 at 21.
    i16 row = positionCount(s);
    while (row > 1 && thumbOffsetOfRow(obj, s, kind, row) > offset) row--;
    return row;
}

void drawScrollBar(const QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    if (!barUsable(s)) {
        s->barShown = 0;
        return;
    }
    s->barShown = 1;
    // The track is painted before the thumb, which stands on top of it.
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
    // Set before the redraw, so that drawScrollBar picks the pressed arrow image.
    s->pressedPart = part;
    moveTopRow(s, delta);
    s->repeatAt = now() + FIRST_REPEAT_TICKS;
    kind->redraw(obj, s);
}

bool pressScrollBar(QVObject* obj, ScrollState* s, i32 x, i32 y, const ScrollKind* kind) {
    if (QVptInRect(x, y, &s->upRect)) {
        // A press on a bar part counts as handled even when every row fits, so it never reaches
        // pressContent.
        if (barUsable(s)) pressArrow(obj, s, SCROLL_PART_UP, -1, kind);
        return true;
    }
    if (QVptInRect(x, y, &s->downRect)) {
        if (barUsable(s)) pressArrow(obj, s, SCROLL_PART_DOWN, 1, kind);
        return true;
    }
    // The thumb lies on the track, so it must be tested before it.
    if (QVptInRect(x, y, &s->thumbRect)) {
        if (!barUsable(s)) return true;
        s->pressY = y;
        s->pressedPart = SCROLL_PART_THUMB;
        // Starting dragRect at the thumb's place lets a release without a drag count as unmoved.
        s->dragRect = s->thumbRect;
        return true;
    }
    if (!QVptInRect(x, y, &s->trackRect)) return false;
    if (!barUsable(s)) return true;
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

static void repeatScrollBar(QVObject* obj, ScrollState* s, i32 y, const ScrollKind* kind) {
    // The tick must be past repeatAt: an arrow pressed at tick 100 repeats at 131 at the earliest,
    // then from 134.
    if (s->repeatAt == 0 || now() <= s->repeatAt) return;
    // Without a pressed arrow or track no case matches, so a repeatAt value kept between presses
    // moves nothing.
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
        if (y > s->thumbRect.top) moveTopRow(s, pageStep(obj));
        kind->redraw(obj, s);
        break;
    }
}

static void dragScrollBar(const QVObject* obj, ScrollState* s, i32 x, i32 y) {
    if (!objectLive(obj) || !s->barShown) return;
    if (s->pressedPart == SCROLL_PART_UP && QVptInRect(x, y, &s->upRect)) {
        drawOntoWindow(obj, obj->images[1], s->upRect);
        return;
    }
    if (s->pressedPart == SCROLL_PART_DOWN && QVptInRect(x, y, &s->downRect)) {
        drawOntoWindow(obj, obj->images[3], s->downRect);
        return;
    }
    if (s->pressedPart != SCROLL_PART_THUMB) return;
    RECT r = s->thumbRect;
    i32 w = rectWidth(r);
    i32 hT = dibHeight(s->thumbImage);
    // Straying more than four thumb widths to either side puts the thumb back at its pressed
    // place; coming nearer resumes the drag.
    if (x < r.left - 4 * w || x > r.right + 4 * w) {
        drawIntoBackBuffer(obj, s->thumbEraser, s->dragRect);
        QVinvalidateWindowRect(obj->window, &s->dragRect);
        s->dragRect = r;
    } else if (obj->params[0] == 1) {
        drawIntoBackBuffer(obj, s->trackImage, s->trackRect);
        QVinvalidateWindowRect(obj->window, &s->trackRect);
        drawIntoBackBuffer(obj, s->thumbEraser, s->dragRect);
        QVinvalidateWindowRect(obj->window, &s->dragRect);
        // r starts from thumbRect, which stays put during the drag, so the shift is the full
        // distance from pressY and does not add up over messages.
        r.top += y - s->pressY;
        r.bottom += y - s->pressY;
        if (r.top < s->upRect.bottom)
            r = makeRect(r.left, s->upRect.bottom, r.right, s->upRect.bottom + hT);
        else if (r.bottom > s->downRect.top)
            r = makeRect(r.left, s->downRect.top - hT, r.right, s->downRect.top);
        // Stored only now, since the eraser above needed the previous place.
        s->dragRect = r;
    }
    drawIntoBackBuffer(obj, s->thumbImage, r);
    QVinvalidateWindowRect(obj->window, &r);
}

static void releaseThumb(QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    // A thumb put back where it was pressed keeps its row, even where rows share a place; a
    // track shorter than the positions gives no step, and the row stays where it was too.
    bool moved = s->dragRect.top != s->thumbRect.top;
    if (s->thumbImage && moved && thumbStep(obj, s, kind) > 0) {
        // This reverses thumbPlace: drawRect.top 10, thumb height 20 and a thumb dropped at 55
        // give offset 25.
        i32 offset = s->dragRect.top - obj->drawRect.top - dibHeight(s->thumbImage);
        s->topRow = rowAtThumbOffset(obj, s, kind, offset);
    }
    clampTopRow(s);
    s->thumbRect = s->dragRect;
    s->pressedPart = SCROLL_PART_NONE;
    kind->redraw(obj, s);
}

static void releaseScrollBar(QVObject* obj, ScrollState* s, const ScrollKind* kind) {
    if (!objectLive(obj)) return;
    switch (s->pressedPart) {
    case SCROLL_PART_UP:
    case SCROLL_PART_DOWN:
        QVinvalidateWindowRect(obj->window, &obj->drawRect);
        // pressedPart selects the arrow to restore, so it is cleared only afterwards.
        if (s->pressedPart == SCROLL_PART_UP)
            drawIntoBackBuffer(obj, obj->images[0], s->upRect);
        else
            drawIntoBackBuffer(obj, obj->images[2], s->downRect);
        s->pressedPart = SCROLL_PART_NONE;
        s->repeatAt = 0;
        break;
    case SCROLL_PART_PAGE_UP:
    case SCROLL_PART_PAGE_DOWN:
        QVinvalidateWindowRect(obj->window, &obj->drawRect);
        s->pressedPart = SCROLL_PART_NONE;
        s->repeatAt = 0;
        break;
    case SCROLL_PART_THUMB:
        QVinvalidateWindowRect(obj->window, &obj->drawRect);
        releaseThumb(obj, s, kind);
        break;
    }
}
u8 handleScrollMessage(u32 msg, i32 x, i32 y, u32* userWord, QVObject* obj, const ScrollKind* kind) {
    if (!userWord || !obj) return false;
    // Creation is handled before the block is looked up, because it is what makes the block.
    if (msg == QV_MSG_CREATE) {
        kind->create(obj);
        return true;
    }
    auto* s = static_cast<ScrollState*>(obj->data);
    if (!s) return false;
    switch (msg) {
    case QV_MSG_DESTROY:
        // s is gone after this call, and nothing below may use it.
        destroyScrollState(obj);
        freeDIB(kind->background);
        break;
    case QV_MSG_DRAW:
        kind->redraw(obj, s);
        break;
    case QV_MSG_BUTTON_DOWN:
        if (objectLive(obj) && !pressScrollBar(obj, s, x, y, kind))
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
