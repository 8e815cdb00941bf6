// The scroll text (type 20): a word-wrapped text on a background bitmap, laid out by the text
// drawer, scrolled by whole lines with the bar the scroll list shares.
#include "artbook/types/scroll_text.h"

#include "artbook/screen.h"
#include "artbook/types/kit.h"

#include <algorithm>
#include <cstring>

QVDIB* gTextPaneBackground = nullptr;
u16 gTextLineInfo[TEXT_LINE_TABLE_SIZE];
i16 gTextStopOffset = 0;

enum { LINE_HEIGHT = 16 };

// Background and text rectangles of a pane, by its slot-0 image, on the 800 x 600 canvas.
struct TextPaneLayout {
    u16 upArrowImage;
    u16 backgroundImage;
    RECT background;
    RECT text;
};

static const TextPaneLayout kPaneLayouts[] = {
    {2641, 2640, {264, 61, 758, 312}, {274, 71, 750, 302}},
    {2721, 2720, {492, 293, 765, 552}, {502, 303, 757, 542}},
};

static const TextPaneLayout* paneLayout(const QVObject* obj) {
    for (const TextPaneLayout& layout : kPaneLayouts)
        if (layout.upArrowImage == obj->imageIds[0]) return &layout;
    return nullptr;
}

static QVTextStyle paneStyle(const QVObject* obj) {
    return {obj->params[7], 12, QV_TEXT_LINKS | QV_TEXT_MULTILINE | QV_TEXT_LEFT, {0, 0, 0},
            {255, 255, 255}};
}

// Bytes of lines 1 .. topRow - 1 by the line table, never past the text's end.
static size_t skippedBytes(const ScrollState* s, size_t textLength) {
    size_t skip = 0;
    for (i32 k = 1; k < s->topRow && k < TEXT_LINE_TABLE_SIZE && k <= gTextLineInfo[0]; k++)
        skip += gTextLineInfo[k];
    return skip < textLength ? skip : textLength;
}

// The first page's line count when the text does not fit.
static void countFirstPage(ScrollState* s) {
    u32 sum = 0;
    for (i32 k = 1; k <= gTextLineInfo[0] && k < TEXT_LINE_TABLE_SIZE; k++) {
        sum += gTextLineInfo[k];
        if (gTextStopOffset != 0 && sum == u32(gTextStopOffset)) s->visibleRows = i16(k);
    }
}

static void drawPane(QVObject* obj, ScrollState* s);
static void createPane(QVObject* obj);
static void pressPane(QVObject* obj, ScrollState* s, i32 x, i32 y);
static void hoverPane(QVObject* obj, ScrollState* s, i32 x, i32 y);
static const ScrollKind kTextKind = {createPane, drawPane, pressPane, hoverPane,
                                     &gTextPaneBackground, true};

static void drawPane(QVObject* obj, ScrollState* s) {
    if (!objectVisible(obj)) return;
    QVinvalidateWindowRect(obj->window, &obj->drawRect);
    HDC dc = windowBackBuffer(obj->window);
    const TextPaneLayout* layout = paneLayout(obj);
    if (dc && layout && gTextPaneBackground) {
        RECT background = onDesignArea(layout->background);
        QVdrawDIB(gTextPaneBackground, dc, &background);
    }
    if (dc && layout && s->text) {
        RECT area = onDesignArea(layout->text);
        QVTextStyle style = paneStyle(obj);
        // The drawer reads to the zero byte: the block's last byte always ends the text.
        size_t size = size_t(obj->params[4]) * obj->params[5];
        s->text[size - 1] = 0;
        size_t length = std::strlen(s->text);
        if (s->topRow < 2) {
            std::memset(gTextLineInfo, 0, sizeof gTextLineInfo);
            gTextStopOffset = 0;
            // An empty text has no lines; the drawer would count it as one.
            if (length != 0) {
                gTextStopOffset = QVdrawTextBox(s->text, dc, &area, &style, nullptr, nullptr, 0);
                QVdrawTextBox(s->text, dc, &area, &style, nullptr, gTextLineInfo,
                              TEXT_LINE_TABLE_SIZE);
            }
        } else {
            QVdrawTextBox(s->text + skippedBytes(s, length), dc, &area, &style, nullptr, nullptr, 0);
        }
    }
    if (gTextLineInfo[0] != 0) countFirstPage(s);
    // The drawer counts every line, the table keeps the first ones: a larger block than the
    // panes' would scroll only as far as the table reaches, and the bar says so.
    s->rowCount = i16(std::min<int>(gTextLineInfo[0], TEXT_LINE_TABLE_SIZE - 1));
    drawScrollBar(obj, s, &kTextKind);
}

static void pressPane(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    (void)x;
    (void)y;
    const RECT& d = obj->drawRect;
    copyBackToWindow(obj->window, makeRect(d.left, d.top, scrollContentRight(obj, s), d.bottom));
}

static void hoverPane(QVObject* obj, ScrollState* s, i32 x, i32 y) {
    if (!QVptInRect(x, y, &obj->hitRect)) {
        setCursorSlot(CURSOR_NORMAL);
    } else if (s->barShown) {
        setCursorSlot(CURSOR_HAND);
    }
}

static void createPane(QVObject* obj) {
    ScrollState* s = createScrollState(obj);
    if (!s) return;
    freeDIB(&gTextPaneBackground);
    const TextPaneLayout* layout = paneLayout(obj);
    if (layout) gTextPaneBackground = QVloadBitmap(i16(layout->backgroundImage));
    s->visibleRows = i16((obj->drawRect.bottom - obj->drawRect.top) / LINE_HEIGHT);
    gTextStopOffset = 0;
    gTextLineInfo[0] = 0;
}

u8 handleScrollText(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    return handleScrollMessage(msg, x, y, userWord, obj, &kTextKind);
}
