// The thumbnail cell (type 26): a yellow hover frame and the work's caption in the screen's
// caption box.
#include "artbook/types/object_types.h"

#include "artbook/screen.h"
#include "artbook/types/kit.h"

// Shows which cell the pointer is on by a frame around it and a caption elsewhere on the main
// window. The frame is drawn only on the window, so copying the cell back from the back buffer
// removes it. The caption is written into window 1's back buffer, so removing it takes a redraw of
// gCaptionBackground. The framed flag and that bitmap are shared by all cells, not kept per
// object.
i16 gCellFramed = 0;
QVDIB* gCaptionBackground = nullptr;

// ---- Thumbnail cell (type 26) -----------------------------------------------------------------

struct CaptionLayout {
    RECT box;
    RECT text;
};

// By the cell's P0, 1..4, on the 800 x 600 canvas.
static const CaptionLayout kCaptionLayouts[] = {
    {{375, 12, 782, 96}, {375, 13, 782, 95}},
    {{375, 12, 782, 96}, {375, 13, 782, 95}},
    {{75, 52, 396, 140}, {75, 54, 396, 138}},
    {{375, 12, 782, 76}, {375, 12, 782, 76}},
};

// Kinds 1 to 4 pick table entries 0 to 3; with another kind the outputs stay unset, so callers
// must check the result. Either pointer may be null.
bool thumbnailCaptionRects(u16 kind, RECT* box, RECT* text) {
    if (kind < 1 || kind > 4) return false;
    // The boxes move with the centred design area on the larger canvas; they do not scale.
    if (box) *box = onDesignArea(kCaptionLayouts[kind - 1].box);
    if (text) *text = onDesignArea(kCaptionLayouts[kind - 1].text);
    return true;
}

static const QVTextStyle kCaptionStyle = {QV_FONT_GOTHIC, 12, QV_TEXT_MULTILINE | QV_TEXT_LEFT,
                                          {255, 255, 255}, {0, 0, 0}};
static const pf::Rgb kFrameYellow = pf::rgb(255, 255, 0);

static void restoreCaptionBox(const QVObject* obj) {
    RECT box;
    HDC dc = windowBackBuffer(1);
    // Without a background bitmap the caption box is left as it is.
    if (!gCaptionBackground || !dc || !thumbnailCaptionRects(obj->params[0], &box, nullptr)) return;
    QVdrawDIB(gCaptionBackground, dc, &box);
    copyBackToWindow(1, box);
}

// Frame off and the empty caption box back.
static void unframeCell(const QVObject* obj) {
    copyBackToWindow(obj->window, obj->hitRect);
    restoreCaptionBox(obj);
}

static void drawCellFrame(const QVObject* obj) {
    HWND wnd = QVgetWindowHandle(obj->window);
    HDC dc = wnd ? pf::getWindowDC(wnd) : nullptr;
    if (!dc) return;
    // hitRect counts from the canvas, but the window's DC from the window's corner, hence the
    // shift on window 1.
    RECT r = obj->window == 1 ? shifted(obj->hitRect, gOriginX, gOriginY) : obj->hitRect;
    pf::frameRect(dc, r, kFrameYellow);
    pf::releaseDC(wnd, dc);
}

// False when the cell has no caption text.
static bool showCaption(const QVObject* obj) {
    if (!obj->data) return false;
    RECT box, text;
    HDC dc = windowBackBuffer(1);
    if (dc && thumbnailCaptionRects(obj->params[0], &box, &text)) {
        QVdrawTextBox(static_cast<const char*>(obj->data), dc, &text, &kCaptionStyle, nullptr,
                      nullptr, 0);
        copyBackToWindow(1, box);
    }
    // True means that the cell has a text, even if its kind has no box to draw it in; the hover
    // cursor depends on this.
    return true;
}

static void hoverThumbnailCell(const QVObject* obj, bool inside) {
    if (!inside) {
        gCellFramed = 0;
        unframeCell(obj);
        setCursorSlot(CURSOR_NORMAL);
        return;
    }
    // The frame is drawn once on entering, while the caption is drawn again on each hover inside.
    if (gCellFramed == 0) {
        gCellFramed = 1;
        drawCellFrame(obj);
    }
    setCursorSlot(showCaption(obj) ? CURSOR_HAND : CURSOR_NORMAL);
}

static void createThumbnailCell(const QVObject* obj) {
    // A cell whose P1 is 0 leaves the shared background alone, so one cell can load it for the
    // others.
    if (obj->params[1] != 0) {
        if (gCaptionBackground) QVfreeDIB(gCaptionBackground);
        gCaptionBackground = QVloadBitmap(i16(obj->params[1]));
    }
    gCellFramed = 0;
}

u8 handleThumbnailCell(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    bool inside = inHitRect(obj, x, y);
    switch (msg) {
    case QV_MSG_CREATE:
        createThumbnailCell(obj);
        break;
    case QV_MSG_DESTROY:
        if (obj->data) QVfree(obj->data);
        obj->data = nullptr;
        // The first cell destroyed frees the shared bitmap; the null keeps the following ones from
        // freeing it again.
        if (gCaptionBackground) QVfreeDIB(gCaptionBackground);
        gCaptionBackground = nullptr;
        break;
    case QV_MSG_HOVER:
        if (objectLive(obj)) hoverThumbnailCell(obj, inside);
        break;
    case QV_MSG_DRAG:
        // Dragging ignores gCellFramed, so the frame is drawn again on each drag message inside
        // the cell.
        if (!inside) {
            unframeCell(obj);
        } else {
            drawCellFrame(obj);
            showCaption(obj);
        }
        break;
    case QV_MSG_BUTTON_UP:
        if (inside)
            postPressEvent(obj);
        else
            copyBackToWindow(obj->window, obj->hitRect);
        break;
    }
    return true;
}
