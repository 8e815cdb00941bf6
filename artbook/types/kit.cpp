// The helpers the art book's object types share.
#include "artbook/types/kit.h"

#include <cstring>

// Gathers the drawing, image ownership, hit testing and rectangle arithmetic that the object types
// build on. A slot image is loaded by its id, drawn into the window's back buffer or straight onto
// the window, and later freed unless its id marks it as not owned. The drawing helpers do nothing
// when the image or the target is missing, so callers can pass an empty slot.
const char gGothicFace[] = "ＭＳ ゴシック";
const char gMinchoFace[] = "ＭＳ 明朝";

void setCursorSlot(int k) {
    if (gCursors[k]) pf::setCursor(gCursors[k]);
}

void setCursorHandle(HCURSOR c) {
    if (c) pf::setCursor(c);
}

// ---- The object ----------------------------------------------------------------------------

bool objectVisible(const QVObject* obj) {
    return obj->states[0] != 0;
}

bool objectLive(const QVObject* obj) {
    return obj->states[0] != 0 && obj->states[1] != 0;
}

bool inHitRect(const QVObject* obj, i32 x, i32 y) {
    return QVptInRect(x, y, &obj->hitRect);
}

void objectPath(const QVObject* obj, char out[256]) {
    // The first element holds the length, so the text starts at index 1 and gets its terminating
    // zero only in the copy.
    u32 length = obj->string[0];
    std::memcpy(out, obj->string + 1, length);
    out[length] = 0;
}

u32 objectNumber(const QVObject* obj) {
    // The range test comes before the subtraction because a pointer difference has meaning only
    // inside the table. The first object gives 1, which leaves 0 free for "none".
    if (!gObjects || obj < gObjects->objects || obj >= gObjects->objects + QV_MAX_OBJECTS) return 0;
    return u32(obj - gObjects->objects) + 1;
}

void postPressEvent(const QVObject* obj) {
    if (obj->eventCode == 0) return;
    QVEvent event = {obj->eventCode, 0, 0, i32(objectNumber(obj)), 0, 0};
    QVpostEvent(&event, objectNumber(obj));
}

// ---- Buffers, windows and images -----------------------------------------------------------

HDC windowBackBuffer(i16 window) {
    // Window numbers start at 1 and the array at 0, so window 1 reads gWindows[0].
    if (window < 1 || window > QV_WINDOW_COUNT) return nullptr;
    return gWindows[window - 1].backDC;
}

void copyBackToWindow(i16 window, const RECT& r) {
    HDC dc = windowBackBuffer(window);
    HWND wnd = QVgetWindowHandle(window);
    if (dc && wnd) QVblitToWindow(dc, wnd, 0, &r);
}

void drawIntoBackBuffer(const QVObject* obj, const QVDIB* dib, const RECT& r) {
    HDC dc = windowBackBuffer(obj->window);
    if (dib && dc) QVdrawDIB(dib, dc, &r);
}

void drawOntoWindow(const QVObject* obj, const QVDIB* dib, const RECT& r) {
    HWND wnd = QVgetWindowHandle(obj->window);
    if (dib && wnd) QVdrawDIBToWindow(dib, wnd, &r);
}

void freeSlotImages(QVObject* obj) {
    for (int k = 0; k < 4; k++) {
        // An image marked as not owned is only forgotten here. The ids stay, so the slots can be
        // loaded again.
        if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
        obj->images[k] = nullptr;
    }
}

void loadSlotImages(QVObject* obj) {
    // Freeing first keeps a repeated load from leaking the images of the previous one.
    freeSlotImages(obj);
    for (int k = 0; k < 4; k++)
        if (obj->imageIds[k] != 0) obj->images[k] = QVloadBitmap(i16(obj->imageIds[k]));
}

void freeDIB(QVDIB** dib) {
    if (*dib) QVfreeDIB(*dib);
    *dib = nullptr;
}

i32 dibWidth(const QVDIB* dib) {
    return dib ? rectWidth(*QVgetDIBRect(dib)) : 0;
}

i32 dibHeight(const QVDIB* dib) {
    return dib ? rectHeight(*QVgetDIBRect(dib)) : 0;
}

// ---- Rectangles ----------------------------------------------------------------------------

RECT makeRect(i32 l, i32 t, i32 r, i32 b) {
    RECT out;
    out.left = l;
    out.top = t;
    out.right = r;
    out.bottom = b;
    return out;
}

i32 rectWidth(const RECT& r) {
    // The right edge is exclusive: 10 to 30 is 20 pixels wide.
    return r.right - r.left;
}

i32 rectHeight(const RECT& r) {
    return r.bottom - r.top;
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT shifted(RECT r, i32 dx, i32 dy) {
    return makeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

RECT displayCanvas() {
    if (gDisplayMode == QV_DISPLAY_800X600) return makeRect(0, 0, 800, 600);
    if (gDisplayMode == QV_DISPLAY_1024X768) return makeRect(0, 0, 1024, 768);
    // Any mode other than the two above gets the 640x480 canvas.
    return makeRect(0, 0, 640, 480);
}
