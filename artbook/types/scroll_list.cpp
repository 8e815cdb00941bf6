// The scroll list (type 19): rows drawn from the data block with the shared bar, row
// tooltips, and the search list's colours and write-backs.
#include "artbook/types/scroll_list.h"

#include "artbook/screen.h"
#include "artbook/types/kit.h"
#include "platform/text.h"

#include <cstring>

// Draws and runs a list of 20-pixel text rows, plugged into the shared scroll bar code as a table
// of callbacks for create, draw, press and hover. handleScrollList hands each message to
// handleScrollMessage with that table. Rows and the search list's background are painted into the
// window's back buffer, while the tooltip and the pressed look go straight onto the window, so
// copying the back buffer over them takes them away. Visible slot k, counted from 0, shows row
// topRow + k, counted from 1. The list whose first image is SEARCH_LIST_IMAGE also reads and
// writes gSearchListState. Hover and tooltip state sits in globals, not in the object.
QVDIB* gSearchListBackground = nullptr;
i16 gSearchHoverRow = -1;
RECT gTooltipRect = {};

// The row pitch is used for counting the visible rows, drawing them and hit-testing them, so these
// stay in step only through ROW_HEIGHT. The delay is added to a QVgetTick value and is therefore
// in ticks.
enum { ROW_HEIGHT = 20, TOOLTIP_DELAY_TICKS = 30 };
enum : u16 { SEARCH_LIST_BACKGROUND = 2550 };
static const u32 kTooltipShown = 0xFFFFFFFF;
static const RECT kSearchBackgroundRect = {406, 63, 761, 554};
static const QVColor kWhite = {65535, 65535, 65535};
static const QVColor kRed = {255, 0, 0};
static const QVColor kBlack = {0, 0, 0};
static const QVColor kOrange = {250, 101, 17};
static const QVColor kTooltipBack = {237, 228, 205};
static const QVColor kPlainWhite = {255, 255, 255};

static u32 now() {
    return u32(QVgetTick());
}

// ---- Text measuring, tinted copies and the tooltip -------------------------------------------

i16 measureTextWidth(const char* text, HDC dc, const QVTextStyle* style) {
    if (!text || !dc || !style || style->fontId == 0 || style->size == 0) return -1;
    bool mincho = style->fontId == QV_FONT_MINCHO || style->fontId == QV_FONT_MINCHO_2;
    HFONT font = pf::createFont(mincho ? gMinchoFace : gGothicFace, int(style->size),
                                (style->flags & QV_TEXT_BOLD) ? 700 : 400,
                                (style->flags & QV_TEXT_ITALIC) != 0,
                                (style->flags & QV_TEXT_UNDERLINE) != 0);
    // The DC's own font goes back in before the new one is deleted, so the DC is not left holding
    // a deleted font.
    HFONT previous = pf::selectFont(dc, font);
    pf::Point extent = pf::measureText(dc, text, int(std::strlen(text)));
    pf::selectFont(dc, previous);
    pf::deleteFont(font);
    // Without the cap a width of 40000 would turn into -25536 as an i16, and callers would take it
    // for the -1 of a failed measurement.
    return i16(extent.x > 32767 ? 32767 : extent.x);
}

u8 blitTinted(HDC src, HWND window, u32 mode, const RECT* r, const QVColor* tint) {
    if (!src || !r || !pf::isWindow(window)) return 0;
    HDC dc = pf::getWindowDC(window);
    if (!dc) return 0;
    if (mode == 0) {
        // r is in back buffer coordinates. Only the target on window 1 is moved by the origin; the
        // source is read at r as given.
        i32 dx = QVwindowNumber(window) == 1 ? gOriginX : 0;
        i32 dy = QVwindowNumber(window) == 1 ? gOriginY : 0;
        i32 w = rectWidth(*r), h = rectHeight(*r);
        // An empty rectangle gets no surface and copies nothing, but the window DC is still
        // released below and the result is still 1.
        HBITMAP piece = (w > 0 && h > 0) ? pf::createSurface(w, h) : nullptr;
        HDC pieceDC = piece ? pf::createMemoryDC() : nullptr;
        if (pieceDC) {
            HBITMAP old = pf::selectSurface(pieceDC, piece);
            pf::bitBlt(pieceDC, 0, 0, w, h, src, r->left, r->top);
            if (tint) {
                // The AND of the pixels with a solid brush of the tint.
                u32 mask = QVcolorToRgb(tint);
                // The AND works bit by bit: a channel of 0xC8 stays 0xC8 under a tint channel of
                // 0xFF and becomes 0 under 0x00.
                u32* pixels = pf::surfacePixels(piece);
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

// The box starts as the anchor with its width replaced by w. With w = 200, an anchor at left 700
// and a canvas ending at 800, the right edge would be 900, so the box becomes 600 to 800. The
// tests are chained: one edge is corrected per call, the right one first.
static RECT tooltipBox(i32 w, const RECT& anchor) {
    RECT box = makeRect(anchor.left, anchor.top, anchor.left + w, anchor.bottom);
    RECT canvas = displayCanvas();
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

// Draws on the window and leaves the back buffer alone, which is what lets updateTooltip erase the
// box by copying that area back. box is passed by value, so moving it by the origin does not reach
// the caller.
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

// There is no timer here: the caller has to keep calling while the pointer rests. A first call
// inside the anchor at tick 1000 sets *state to 1030, and calls before that tick change nothing.
// The first call from then on decides by where the pointer is at that moment: inside draws the
// box, outside resets to idle.
void updateTooltip(i16 window, i32 x, i32 y, const RECT* anchor, u8* text, u32* state) {
    if (window < 1 || window > QV_WINDOW_COUNT || !anchor || !state || !text) return;
    u32 length = QVcountedLength(text);
    HDC back = gWindows[window - 1].backDC;
    if (length == 0 || !back) return;
    // The count byte is skipped and the zero fill ends the string; a one-byte count reaches 255 at
    // most, which leaves the last byte zero.
    char plain[256] = {};
    std::memcpy(plain, text + 1, length);
    QVTextStyle style = {QV_FONT_GOTHIC, 12, QV_TEXT_FILL | QV_TEXT_CENTER, kBlack, kTooltipBack};
    i16 w = measureTextWidth(plain, back, &style);
    // The box is worked out anew on each call and not remembered, so erasing it needs the same
    // text and anchor that it was shown with.
    RECT box = tooltipBox(w < 0 ? 0 : w, *anchor);
    bool in = QVptInRect(x, y, anchor);
    if (*state == 0) {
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
    return obj->imageIds[0] == SEARCH_LIST_IMAGE;
}

static i32 rowBytes(const QVObject* obj) {
    return obj->params[4];
}

// Row r exists in the buffer (the count the screen wrote may claim more rows than it holds).
static bool rowInBuffer(const QVObject* obj, const ScrollState* s, i32 r) {
    return s->text && r >= 1 && r <= obj->params[5];
}

// 0 stands both for a row outside the table and for a row without a work. Callers treat the two
// alike: white text, no highlight, and a press that does nothing.
static i16 searchChapterOf(i32 r) {
    return (r >= 1 && r <= gSearchListState.rowCapacity) ? gSearchListState.chapters[r - 1] : 0;
}

// Row r's text, at most P4 bytes, zero-ended in out; empty for a row the buffer lacks.
static void copyRowText(const QVObject* obj, const ScrollState* s, i32 r, char out[256]) {
    std::memset(out, 0, 256);
    if (!rowInBuffer(obj, s, r)) return;
    // Capped at 255 so that the last byte of out stays zero even when the row fills all its bytes.
    i32 n = rowBytes(obj) < 255 ? rowBytes(obj) : 255;
    // Rows lie back to back without separators: with 64 bytes a row, row 3 starts at byte 128.
    std::memcpy(out, s->text + size_t(r - 1) * size_t(rowBytes(obj)), size_t(n));
}

// A row without a work stays white even when it is the selected one, because that test comes
// first. A selection of 0 means no row is selected.
static QVColor rowColour(const QVObject* obj, i32 r) {
    if (!isSearchList(obj)) return kWhite;
    if (searchChapterOf(r) == 0) return kWhite;
    i16 selection = *gSearchListState.selection;
    if (selection != 0 && r == selection) return kRed;
    return kBlack;
}

// P7 is the font id and the low byte of P6 the size, so a P6 of 0x010C gives size 12.
static QVTextStyle rowStyle(const QVObject* obj, const QVColor& colour) {
    return {obj->params[7], u32(u8(obj->params[6] & 0xFF)), QV_TEXT_LEFT, colour, kWhite};
}

// The text area of slot k, 2 pixels in from the left and 2 down: with the list's top at 100, slot
// 2 spans 142 to 162. It also serves as the tooltip's anchor and, kept in gTooltipRect, tells
// which row the tooltip belongs to.
static RECT drawnRow(const QVObject* obj, const ScrollState* s, i32 k) {
    const RECT& d = obj->drawRect;
    return makeRect(d.left + 2, d.top + 2 + ROW_HEIGHT * k, scrollContentRight(obj, s),
                    d.top + 22 + ROW_HEIGHT * k);
}

// The press area lacks the 2-pixel inset: with the top at 100, slot 2 spans 140 to 160.
static RECT pressedRow(const QVObject* obj, const ScrollState* s, i32 k) {
    const RECT& d = obj->drawRect;
    return makeRect(d.left, d.top + ROW_HEIGHT * k, scrollContentRight(obj, s),
                    d.top + ROW_HEIGHT + ROW_HEIGHT * k);
}

static RECT searchBackgroundRect() {
    return onDesignArea(kSearchBackgroundRect);
}

static void drawRowText(const QVObject* obj, const char* text, const RECT& r, const QVTextStyle& st) {
    HDC dc = windowBackBuffer(obj->window);
    if (dc) QVdrawTextBox(text, dc, &r, &st, nullptr, nullptr, 0);
}

static void drawList(QVObject* obj, ScrollState* s);
static void createList(QVObject* obj);
static void pressRow(QVObject* obj, ScrollState* s, i32 x, i32 y);
static void hoverList(QVObject* obj, ScrollState* s, i32 x, i32 y);
// The callbacks are declared ahead of their bodies because drawList itself passes this table on to
// drawScrollBar.
static const ScrollKind kListKind = {createList, drawList, pressRow, hoverList,
                                     &gSearchListBackground, false};

static void drawList(QVObject* obj, ScrollState* s) {
    if (!objectVisible(obj)) return;
    QVinvalidateWindowRect(obj->window, &obj->drawRect);
    drawScrollBar(obj, s, &kListKind);
    // Has to come before the rows, or it would paint over their text.
    if (isSearchList(obj)) drawIntoBackBuffer(obj, gSearchListBackground, searchBackgroundRect());
    for (i32 k = 0; k < s->visibleRows; k++) {
        i32 r = s->topRow + k;
        if (r > s->rowCount || !rowInBuffer(obj, s, r)) break;
        char text[256];
        copyRowText(obj, s, r, text);
        drawRowText(obj, text, drawnRow(obj, s, k), rowStyle(obj, rowColour(obj, r)));
    }
    if (isSearchList(obj)) *gSearchListState.listTop = s->topRow;
}

static void pressRow(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    const RECT& d = obj->drawRect;
    // Puts the back buffer over the row area first, which clears the look of an earlier press
    // before a new row is marked.
    copyBackToWindow(obj->window, makeRect(d.left, d.top, scrollContentRight(obj, s), d.bottom));
    for (i32 k = 0; k < s->visibleRows; k++) {
        i32 r = s->topRow + k;
        if (r > s->rowCount) return;
        RECT row = pressedRow(obj, s, k);
        if (!QVptInRect(x, y, &row)) continue;
        // An event code of 0 makes the rows inert: nothing is marked, written back or posted.
        if (obj->eventCode == 0) return;
        if (isSearchList(obj)) {
            if (searchChapterOf(r) == 0) return;
            *gSearchListState.previewChapter = gSearchListState.chapters[r - 1];
            *gSearchListState.previewNumber = gSearchListState.numbers[r - 1];
            *gSearchListState.listTop = s->topRow;
        }
        HWND wnd = QVgetWindowHandle(obj->window);
        blitTinted(windowBackBuffer(obj->window), wnd, 0, &row, &kPlainWhite);
        u32 source = objectNumber(obj);
        QVEvent event = {obj->eventCode, 0, 0, i32(source), r, 0};
        // Stored before the event is posted, so its receiver finds the new selection. The row
        // turns red only at the next drawList.
        if (isSearchList(obj)) *gSearchListState.selection = i16(r);
        QVpostEvent(&event, source);
        return;
    }
}

static bool onBar(const ScrollState* s, i32 x, i32 y) {
    return QVptInRect(x, y, &s->trackRect) || QVptInRect(x, y, &s->thumbRect) ||
           QVptInRect(x, y, &s->upRect) || QVptInRect(x, y, &s->downRect);
}

// text must be at most 255 bytes long to fit the count byte; copyRowText's output is.
static void countedRowText(const char* text, u8 counted[256]) {
    counted[0] = u8(std::strlen(text));
    std::memcpy(counted + 1, text, counted[0]);
}

// The pointer is off row k: the row's full-text box, when it is up, goes.
static void leaveRow(QVObject* obj, ScrollState* s, i32 x, i32 y, i32 k) {
    RECT row = drawnRow(obj, s, k);
    if (!sameRect(gTooltipRect, row)) return;
    char text[256];
    // The row's text is built again so that updateTooltip arrives at the same box it drew and
    // erases exactly that area.
    copyRowText(obj, s, s->topRow + k, text);
    u8 counted[256] = {};
    countedRowText(text, counted);
    updateTooltip(obj->window, x, y, &row, counted, &s->repeatAt);
    gTooltipRect = {};
}

// The hovered row: its tooltip when its text is wider than the rows, and on the search list
// the orange highlight.
static bool hoverRow(QVObject* obj, ScrollState* s, i32 x, i32 y, i32 k) {
    RECT row = drawnRow(obj, s, k);
    if (!QVptInRect(x, y, &row)) {
        leaveRow(obj, s, x, y, k);
        return false;
    }
    i32 r = s->topRow + k;
    char text[256];
    copyRowText(obj, s, r, text);
    u8 counted[256] = {};
    countedRowText(text, counted);
    HDC back = windowBackBuffer(obj->window);
    QVTextStyle style = rowStyle(obj, rowColour(obj, r));
    // The width left for text: a list 300 wide with a thumb of 16 leaves 284, so a text of 284
    // gets no tooltip and one of 285 does.
    i32 limit = rectWidth(obj->drawRect) - (s->barShown ? dibWidth(s->thumbImage) : 0);
    if (measureTextWidth(text, back, &style) > limit) {
        updateTooltip(obj->window, x, y, &row, counted, &s->repeatAt);
        // Set from the first hover on, while the delay is still running, and not just once the box
        // is up.
        gTooltipRect = row;
    }
    if (!isSearchList(obj)) return false;
    if (searchChapterOf(r) != 0) {
        QVTextStyle lit = rowStyle(obj, kOrange);
        lit.size = 12;
        drawRowText(obj, text, row, lit);
        // The full-text box covers the row while it is up: the lit row stays under it, in
        // the back buffer, until the pointer leaves the row and the box is taken away.
        bool boxUp = s->repeatAt == kTooltipShown && sameRect(gTooltipRect, row);
        if (!boxUp) copyBackToWindow(obj->window, row);
    }
    // Redrawing only on a change of row keeps a resting pointer from repainting the list on each
    // call. The redraw takes the orange off the row left behind, and also off this one in the back
    // buffer until the next hover lights it again.
    if (gSearchHoverRow == k) return false;
    gSearchHoverRow = i16(k);
    drawList(obj, s);
    return true;
}

static void hoverList(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    if (!QVptInRect(x, y, &obj->hitRect)) {
        setCursorSlot(CURSOR_NORMAL);
        gSearchHoverRow = -1;
        if (isSearchList(obj)) {
            // Must run before the leaveRow calls: they erase the box by copying from the back
            // buffer, which by then must hold the rows without the orange.
            drawList(obj, s);
            // Leaving the list leaves the row: a box that is up goes whole, also where it
            // lies past the list, and shows again only after a new rest.
            for (i32 k = 0; k < s->visibleRows; k++) leaveRow(obj, s, x, y, k);
            return;
        }
    } else {
        setCursorSlot(CURSOR_HAND);
        // Over the bar no row counts as hovered. Setting -1 makes the redraw happen once, not on
        // each move along the bar.
        if (isSearchList(obj) && gSearchHoverRow != -1 && onBar(s, x, y)) {
            gSearchHoverRow = -1;
            drawList(obj, s);
            return;
        }
    }
    // A plain list comes here with the pointer outside as well, so that hoverRow can take down a
    // tooltip through leaveRow.
    for (i32 k = 0; k < s->visibleRows; k++)
        if (hoverRow(obj, s, x, y, k)) return;
}

static void createList(QVObject* obj) {
    ScrollState* s = createScrollState(obj);
    if (!s) return;
    // The bitmap is one global for all lists of this type, so the one held before is freed before
    // another is loaded.
    freeDIB(&gSearchListBackground);
    if (isSearchList(obj)) gSearchListBackground = QVloadBitmap(i16(SEARCH_LIST_BACKGROUND));
    // Whole rows only: a height of 210 gives 10 rows, and the 10 pixels left over stay without
    // one.
    s->visibleRows = i16(rectHeight(obj->drawRect) / ROW_HEIGHT);
}
u8 handleScrollList(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    return handleScrollMessage(msg, x, y, userWord, obj, &kListKind);
}
