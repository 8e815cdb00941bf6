// The zoom view's types. The picture keeps the whole zoom picture in an off-screen DC and
// copies the canvas-sized part at the pan into the back buffer; the bar and its button are
// drawn only straight on the window, so any repaint from the back buffer removes them.
#include "artbook/types/zoom.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/screen.h"
#include "artbook/types/kit.h"

#include <algorithm>
#include <cstdlib>

ZoomOffscreen* gZoomOffscreen = nullptr;
i16 gZoomPanX = 0;
i16 gZoomPanY = 0;
i32 gZoomAnchorX = 0;
i32 gZoomAnchorY = 0;
i16 gZoomBarShown = 0;
i16 gZoomBarPressed = 0;
QVDIB* gZoomBarBitmap = nullptr;
// The tick of the last pan step; 0 from each press on.
static QVTick gZoomStepTick = 0;

// Pan cursor resources.
enum : i16 {
    CURSOR_OVER_PICTURE = 201,
    CURSOR_STILL = 202,  // also the top edge reached
    CURSOR_UP = 203,
    CURSOR_RIGHT = 204,
    CURSOR_DOWN = 205,
    CURSOR_LEFT = 206,
    CURSOR_UP_RIGHT = 207,
    CURSOR_DOWN_RIGHT = 208,
    CURSOR_DOWN_LEFT = 209,
    CURSOR_UP_LEFT = 210,
    CURSOR_RIGHT_EDGE = 211,
    CURSOR_BOTTOM_EDGE = 212,
    CURSOR_LEFT_EDGE = 213,
};
enum : u16 { BAR_BITMAP_800 = 3376, BAR_BITMAP_1024 = 2376 };

static void setPanCursor(i16 id) {
    setCursorHandle(gPanCursors[id - 201]);
}

static void drawSlot(const QVObject* obj, int k) {
    drawOntoWindow(obj, obj->images[k], obj->drawRect);
}

static RECT upperArea() {
    RECT canvas = canvasRect();
    canvas.bottom -= ZOOM_BAR_HEIGHT;
    return canvas;
}

static RECT barBand() {
    RECT canvas = canvasRect();
    canvas.top = canvas.bottom - ZOOM_BAR_HEIGHT;
    return canvas;
}

static bool inBand(i32 x, i32 y) {
    RECT band = barBand();
    return QVptInRect(x, y, &band);
}

static HDC zoomDC() {
    return gZoomOffscreen ? gZoomOffscreen->dc : nullptr;
}

// The part of the picture at the pan into the back buffer's area; beyond a picture smaller
// than the canvas the area is black, and nothing past the picture's edges is read. The fill
// (which asks for a repaint) is left out while the picture covers the area, so that panning
// keeps the pace of the idle pass.
static void copyPictureAtPan(HDC back, const RECT& area, i32 panX, i32 panY) {
    HDC picture = zoomDC();
    if (!picture || !back) return;
    i32 w = std::min<i32>(rectWidth(area), gZoomOffscreen->width - panX);
    i32 h = std::min<i32>(rectHeight(area), gZoomOffscreen->height - panY);
    if (w < rectWidth(area) || h < rectHeight(area)) {
        static const QVColor kBlack = {0, 0, 0};
        QVfillRect(back, &area, &kBlack);
    }
    if (w <= 0 || h <= 0) return;
    RECT from = {panX, panY, panX + w, panY + h};
    RECT to = {area.left, area.top, area.left + w, area.top + h};
    QVstretchBlt(picture, back, 0, &from, &to);
}

// ---- Zoom picture (type 28) -------------------------------------------------------------

static void createZoomImage(QVObject* obj) {
    gZoomBarShown = 0;
    gZoomAnchorX = gZoomAnchorY = 0;
    gZoomPanX = gZoomPanY = 0;
    gZoomStepTick = 0;
    obj->data = QValloc(sizeof(ZoomOffscreen));
    gZoomOffscreen = static_cast<ZoomOffscreen*>(obj->data);
}

static void deleteZoomOffscreen() {
    if (!gZoomOffscreen || !gZoomOffscreen->dc) return;
    QVdeleteOffscreen(gZoomOffscreen->dc);
    gZoomOffscreen->dc = nullptr;
}

static void copyCanvasToWindow(const QVObject* obj) {
    RECT canvas = canvasRect();
    copyBackToWindow(obj->window, canvas);
}

static void showAtPan(const QVObject* obj) {
    copyPictureAtPan(windowBackBuffer(obj->window), canvasRect(), obj->params[ZOOM_PAN_X], obj->params[ZOOM_PAN_Y]);
}

static void drawZoomImage(QVObject* obj) {
    if (!objectVisible(obj) || obj->string[0] == 0) return;
    deleteZoomOffscreen();
    obj->hitRect = obj->drawRect;
    char path[256];
    objectPath(obj, path);
    // Read straight into the offscreen the pan copies from: the picture is the largest thing
    // the program holds, and is never held twice.
    RECT size;
    HDC dc = QVloadDIBToOffscreen(path, &size);
    obj->params[ZOOM_LOADED] = 0;
    if (size.right == 0) return;
    obj->params[ZOOM_LOADED] = 1;
    obj->params[ZOOM_WIDTH] = u16(size.right);
    obj->params[ZOOM_HEIGHT] = u16(size.bottom);
    obj->params[ZOOM_PAN_X] = obj->params[ZOOM_PAN_Y] = 0;
    gZoomPanX = gZoomPanY = 0;
    if (!dc) return;
    if (!gZoomOffscreen) {
        QVdeleteOffscreen(dc);
        return;
    }
    *gZoomOffscreen = {dc, size.right, size.bottom};
    showAtPan(obj);
}

// Which pan cursor shows for a pointer direction (-1, 0, 1 per axis; 0 within the dead
// zone) when each axis is, or is not, at its limit in that direction.
static i16 panCursor(int dirX, int dirY, bool xAtLimit, bool yAtLimit) {
    if (dirY == 0) {
        if (dirX > 0) return xAtLimit ? CURSOR_RIGHT_EDGE : CURSOR_RIGHT;
        return xAtLimit ? CURSOR_LEFT_EDGE : CURSOR_LEFT;
    }
    i16 vertical = dirY > 0 ? (yAtLimit ? CURSOR_BOTTOM_EDGE : CURSOR_DOWN) : (yAtLimit ? CURSOR_STILL : CURSOR_UP);
    if (dirX == 0 || xAtLimit) return vertical;
    if (yAtLimit) return dirX > 0 ? CURSOR_RIGHT : CURSOR_LEFT;
    if (dirX > 0) return dirY > 0 ? CURSOR_DOWN_RIGHT : CURSOR_UP_RIGHT;
    return dirY > 0 ? CURSOR_DOWN_LEFT : CURSOR_UP_LEFT;
}

static int directionOf(i32 d) {
    if (d >= ZOOM_DEAD_ZONE) return 1;
    if (d <= -ZOOM_DEAD_ZONE) return -1;
    return 0;
}

static bool atLimit(i32 pan, int dir, i32 max) {
    return dir > 0 ? pan >= max : pan < 1;
}

// One pan step on one axis towards dir, by a tenth of the pointer's distance, kept in 0..max.
static i32 stepAxis(i32 pan, int dir, i32 distance, i32 max) {
    if (dir == 0 || atLimit(pan, dir, max)) return pan;
    i32 step = std::abs(distance) / ZOOM_PAN_DIVISOR;
    pan += dir > 0 ? step : -step;
    if (dir > 0 && pan > max) pan = max;
    if (dir < 0 && pan < 0) pan = 0;
    return pan;
}

// Called on every move and every idle pass while the button is held, so a pointer held
// still away from the press point keeps panning. One step a tick at most: the pace is that
// of the idle pass, whatever else makes the loop run faster.
static void panZoomImage(QVObject* obj, i32 x, i32 y) {
    RECT canvas = canvasRect();
    i32 dx = x - gZoomAnchorX, dy = y - gZoomAnchorY;
    i32 maxX = i32(obj->params[ZOOM_WIDTH]) - canvas.right;
    i32 maxY = i32(obj->params[ZOOM_HEIGHT]) - canvas.bottom;
    int dirX = directionOf(dx), dirY = directionOf(dy);
    if (dirX == 0 && dirY == 0) {
        setPanCursor(CURSOR_STILL);
        return;
    }
    i32 panX = obj->params[ZOOM_PAN_X], panY = obj->params[ZOOM_PAN_Y];
    if (QVgetTick() != gZoomStepTick) {
        gZoomStepTick = QVgetTick();
        panX = stepAxis(panX, dirX, dx, maxX);
        panY = stepAxis(panY, dirY, dy, maxY);
    }
    setPanCursor(panCursor(dirX, dirY, dirX != 0 && atLimit(panX, dirX, maxX),
                           dirY != 0 && atLimit(panY, dirY, maxY)));
    if (panX == obj->params[ZOOM_PAN_X] && panY == obj->params[ZOOM_PAN_Y]) return;
    obj->params[ZOOM_PAN_X] = u16(panX);
    obj->params[ZOOM_PAN_Y] = u16(panY);
    gZoomPanX = i16(panX);
    gZoomPanY = i16(panY);
    showAtPan(obj);
    copyCanvasToWindow(obj);
}

static void hoverZoomImage(const QVObject* obj, i32 x, i32 y) {
    if (inHitRect(obj, x, y)) {
        RECT upper = upperArea();
        if (QVptInRect(x, y, &upper) && gZoomBarShown == 1) {
            RECT band = barBand();
            copyBackToWindow(WINDOW_MAIN, band);
            copyCanvasToWindow(obj);
        }
        setPanCursor(CURSOR_OVER_PICTURE);
    } else {
        setPanCursor(CURSOR_STILL);
    }
    gZoomBarShown = 0;
}

u8 handleZoomImage(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    gZoomOffscreen = static_cast<ZoomOffscreen*>(obj->data);
    switch (msg) {
    case QV_MSG_CREATE:
        createZoomImage(obj);
        break;
    case QV_MSG_DRAW:
        drawZoomImage(obj);
        break;
    case QV_MSG_BUTTON_DOWN:
        gZoomAnchorX = x;
        gZoomAnchorY = y;
        gZoomStepTick = 0;
        copyCanvasToWindow(obj);
        setPanCursor(CURSOR_STILL);
        break;
    case QV_MSG_DRAG:
        if (obj->params[ZOOM_LOADED] == 1) panZoomImage(obj, x, y);
        break;
    case QV_MSG_HOVER:
        hoverZoomImage(obj, x, y);
        break;
    case QV_MSG_DESTROY:
        deleteZoomOffscreen();
        if (obj->data) QVfree(obj->data);
        obj->data = nullptr;
        gZoomOffscreen = nullptr;
        break;
    }
    return true;
}

// ---- Bar and close button (type 27) -----------------------------------------------------

enum { BAR_PRESSABLE = 5, BAR_HAND_CURSOR = 6 };

static void drawBarOnWindow() {
    HWND wnd = QVgetWindowHandle(WINDOW_MAIN);
    RECT band = barBand();
    if (gZoomBarBitmap && wnd) QVdrawDIBToWindow(gZoomBarBitmap, wnd, &band);
}

static void createZoomBar(QVObject* obj) {
    gZoomBarShown = 0;
    for (int k : {QV_IMAGE_NORMAL, QV_IMAGE_PRESSED, QV_IMAGE_HOVER})
        if (obj->imageIds[k] != 0) obj->images[k] = QVloadBitmap(i16(obj->imageIds[k]));
    if (!gZoomBarBitmap)
        gZoomBarBitmap = QVloadBitmap(gDisplayMode == QV_DISPLAY_800X600 ? BAR_BITMAP_800 : BAR_BITMAP_1024);
}

// The bar slides in over the picture's upper area as it stands at the pan.
static void showBar() {
    RECT upper = upperArea();
    HDC back = windowBackBuffer(WINDOW_MAIN);
    if (zoomDC() && back) {
        copyPictureAtPan(back, upper, gZoomPanX, gZoomPanY);
        copyBackToWindow(WINDOW_MAIN, upper);
    }
    drawBarOnWindow();
}

static void hoverZoomBar(const QVObject* obj, i32 x, i32 y) {
    if (!inBand(x, y)) {
        if (gZoomBarShown != 1) return;
        drawBarOnWindow();
        setCursorSlot(CURSOR_NORMAL);
        drawSlot(obj, QV_IMAGE_NORMAL);
        return;
    }
    if (gZoomBarShown == 0) showBar();
    if (QVptInRect(x, y, &obj->drawRect)) drawSlot(obj, QV_IMAGE_HOVER);
    if (obj->params[BAR_HAND_CURSOR] == 1) setCursorSlot(gCursors[CURSOR_HAND] ? CURSOR_HAND : CURSOR_NORMAL);
    gZoomBarShown = 1;
}

static void dragZoomBar(const QVObject* obj, i32 x, i32 y) {
    if (!inBand(x, y)) {
        gZoomBarPressed = 0;
        drawSlot(obj, QV_IMAGE_NORMAL);
    } else if (obj->params[BAR_PRESSABLE] == 1) {
        gZoomBarPressed = 1;
        drawSlot(obj, QV_IMAGE_PRESSED);
    } else {
        drawBarOnWindow();
    }
}

static void releaseZoomBar(const QVObject* obj, i32 x, i32 y) {
    if (gZoomBarPressed == 1) {
        RECT band = barBand();
        copyBackToWindow(WINDOW_MAIN, band);
        gZoomBarPressed = 0;
    }
    if (!inHitRect(obj, x, y)) {
        drawSlot(obj, QV_IMAGE_NORMAL);
        drawBarOnWindow();
    } else {
        postPressEvent(obj);
    }
}

static void destroyZoomBar(QVObject* obj) {
    for (int k : {QV_IMAGE_NORMAL, QV_IMAGE_PRESSED, QV_IMAGE_HOVER}) freeDIB(&obj->images[k]);
    freeDIB(&gZoomBarBitmap);
}

u8 handleZoomBarButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    switch (msg) {
    case QV_MSG_CREATE:
        createZoomBar(obj);
        break;
    case QV_MSG_HOVER:
        hoverZoomBar(obj, x, y);
        break;
    case QV_MSG_BUTTON_DOWN:
        if (QVptInRect(x, y, &obj->drawRect)) drawSlot(obj, QV_IMAGE_PRESSED);
        break;
    case QV_MSG_DRAG:
        dragZoomBar(obj, x, y);
        break;
    case QV_MSG_BUTTON_UP:
        releaseZoomBar(obj, x, y);
        break;
    case QV_MSG_NOTIFY:
        drawSlot(obj, QV_IMAGE_NORMAL);
        break;
    case QV_MSG_DESTROY:
        destroyZoomBar(obj);
        break;
    }
    return true;
}
