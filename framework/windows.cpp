// Framework windows 1..8 with their back buffers, blits, fills, invalidation and the
// off-screen pool.
#include "qv_core.h"

#include <algorithm>
#include <cstring>

// Manages a table of numbered windows, each with a memory DC and surface as back buffer, and a
// separate pool of off-screen DCs. Numbers start at 1 and index gWindows at n - 1; window 1 is the
// main window, whose handle is passed when the others are created, so it belongs first. Filling a
// back buffer invalidates the same area of its window, while QVblitToWindow copies pixels to the
// screen. Screen drawing in the main window is generally shifted by gOriginX and gOriginY.
QVWindow gWindows[QV_WINDOW_COUNT];
i32 gMainHidden = 0;
i32 gSavedOriginX = 0;
i32 gSavedOriginY = 0;
QVOffscreen gOffscreenPool[QV_OFFSCREEN_POOL_SIZE];
// Entries in use fill the pool from index 0 up to this count without gaps; creating appends and
// deleting closes the hole.
i32 gOffscreenCount = 0;
QVColor gClassBackground = {0, 0, 0};

static const u32 kStyleCaptioned = 0x80C80000;
static const u32 kStyleBordered = 0x80880000;

pf::Rgb QVcolorToRgb(const QVColor* c) {
    if (!c) return 0;
    return pf::rgb(int(c->r & 255), int(c->g & 255), int(c->b & 255));
}

static bool windowInRange(i32 n) {
    return n >= 1 && n <= QV_WINDOW_COUNT;
}

static bool isMainWindow(HWND wnd) {
    return wnd && wnd == gWindows[0].hwnd;
}

HWND QVgetWindowHandle(i32 n) {
    if (!windowInRange(n)) return nullptr;
    HWND wnd = gWindows[n - 1].hwnd;
    // The table may still hold a handle whose window is gone, so callers get null instead of a
    // stale handle.
    return pf::isWindow(wnd) ? wnd : nullptr;
}

i32 QVwindowNumber(HWND wnd) {
    if (!wnd) return 0;
    intptr_t n = pf::getWindowWord(wnd, 0);
    // The number stored in the window counts only if that table slot still holds the same handle;
    // otherwise the result is 0, meaning no framework window.
    if (!windowInRange(i32(n)) || gWindows[n - 1].hwnd != wnd) return 0;
    return i32(n);
}

static i32 windowOfBackBuffer(HDC dc) {
    // The test for a null dc matters because unused slots also hold a null backDC and would match.
    for (i32 n = 1; n <= QV_WINDOW_COUNT; n++)
        if (dc && gWindows[n - 1].backDC == dc) return n;
    return 0;
}

static u32 styleOfKind(u32 kind) {
    if (kind == QV_WINDOW_OVERLAPPED) return pf::WS_OVERLAPPED;
    if (kind == QV_WINDOW_CAPTIONED) return kStyleCaptioned;
    return kStyleBordered;
}

static i32 rectWidth(const RECT& r) {
    return r.right - r.left;
}

static i32 rectHeight(const RECT& r) {
    return r.bottom - r.top;
}

static RECT shiftedRect(const RECT& r, i32 dx, i32 dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

static HWND createMainWindow(const QVWindowDef* def, u32 style) {
    if (def->fullScreen == 1) {
        gSavedOriginX = gOriginX;
        gSavedOriginY = gOriginY;
        return pf::createWindow(gClassName, gWindowTitle, style, pf::WS_EX_TOPMOST, pf::desktopRect(),
                                nullptr);
    }
    RECT desktop = pf::desktopRect();
    // Centres the window: a desktop 1920 wide and a rect 640 wide give 960 - 320 = 640. The offset
    // is added to the rect's own position, so a nonzero left moves it off centre.
    i32 offsetX = rectWidth(desktop) / 2 - rectWidth(def->rect) / 2;
    i32 offsetY = rectHeight(desktop) / 2 - rectHeight(def->rect) / 2;
    HWND wnd = pf::createWindow(gClassName, gWindowTitle, style, 0,
                                shiftedRect(def->rect, offsetX, offsetY), nullptr);
    if (!wnd) return nullptr;
    // Reached only once the window exists, so a failed creation leaves the origins as they were.
    // The centring offset is saved for hideWindowNow, and drawing starts again from origin 0.
    gSavedOriginX = offsetX;
    gSavedOriginY = offsetY;
    gOriginX = 0;
    gOriginY = 0;
    return wnd;
}

// On failure, whatever was already made stays in the entry, and the caller frees it through
// QVdestroyWindow.
static bool createBackBuffer(QVWindow& entry, const RECT& rect) {
    entry.backDC = pf::createMemoryDC();
    if (!entry.backDC) return false;
    entry.backBitmap = pf::createSurface(rectWidth(rect), rectHeight(rect));
    if (!entry.backBitmap) return false;
    pf::selectSurface(entry.backDC, entry.backBitmap);
    return true;
}

static void paintClient(HWND wnd, pf::Rgb colour) {
    HDC dc = pf::getWindowDC(wnd);
    if (!dc) return;
    pf::fillRect(dc, pf::clientRect(wnd), colour);
    pf::releaseDC(wnd, dc);
}

bool QVcreateWindow(i16 n, const QVWindowDef* def) {
    if (!windowInRange(n) || !def) return false;
    QVWindow& entry = gWindows[n - 1];
    if (pf::isWindow(entry.hwnd)) return false;
    entry = QVWindow{};
    u8 level = def->background == 1 ? 255 : 0;
    entry.background = {level, level, level};
    u32 style = styleOfKind(def->kind);
    HWND wnd = n == 1 ? createMainWindow(def, style)
                      : pf::createWindow(gClassName, gWindowTitle, style, 0, def->rect,
                                         gWindows[0].hwnd);
    if (!wnd) return false;
    // The handle has to be in the table before the back buffer is made, because the failure path
    // destroys the window through this entry.
    entry.hwnd = wnd;
    pf::setWindowWord(wnd, 0, n);
    if (n == 1) pf::showWindow(wnd, def->fullScreen == 1 ? pf::SW_MAXIMIZE : pf::SW_SHOWNORMAL);
    if (!createBackBuffer(entry, def->rect)) {
        QVdestroyWindow(n);  // no memory for its pixels: the window is not made
        return false;
    }
    paintClient(wnd, QVcolorToRgb(&entry.background));
    RECT whole = {0, 0, rectWidth(def->rect), rectHeight(def->rect)};
    // QVfillRect finds backDC in the table and so also invalidates the new window.
    QVfillRect(entry.backDC, &whole, &entry.background);
    return true;
}

bool QVdestroyWindow(i16 n) {
    if (!windowInRange(n)) return false;
    QVWindow& entry = gWindows[n - 1];
    // Each part is checked on its own, so a half-made window can be torn down too. The DC goes
    // before the surface selected into it, and the cleared fields keep a repeated call from
    // freeing anything twice.
    if (pf::isWindow(entry.hwnd)) pf::destroyWindow(entry.hwnd);
    if (entry.backDC) pf::deleteDC(entry.backDC);
    if (entry.backBitmap) pf::deleteSurface(entry.backBitmap);
    entry.hwnd = nullptr;
    entry.backDC = nullptr;
    entry.backBitmap = nullptr;
    return true;
}

static void hideWindowNow(i16 n) {
    HWND mainWnd = gWindows[0].hwnd;
    RECT r = pf::windowRect(mainWnd);
    // Takes the saved origin off the main window's screen position to get back-buffer coordinates,
    // with one extra pixel at the left and top. With a saved x of 640, a window spanning 640 to
    // 1280 becomes -1 to 639, and the increment below makes the right edge 640.
    r = shiftedRect(r, -(gSavedOriginX + 1), -(gSavedOriginY + 1));
    r.right += 1;
    r.bottom += 1;
    pf::showWindow(gWindows[n - 1].hwnd, pf::SW_HIDE);
    if (mainWnd && gWindows[0].backDC) QVblitToWindow(gWindows[0].backDC, mainWnd, 0, &r);
}

bool QVshowWindow(i16 n, i16 show) {
    if (!QVgetWindowHandle(n)) return false;
    QVWindow& entry = gWindows[n - 1];
    // Showing just sets the flag, except for a main window hidden earlier, which is really shown
    // and invalidated here.
    if (show != 0) {
        entry.shown = 1;
        if (n == 1 && gMainHidden == 1) {
            pf::showWindow(entry.hwnd, pf::SW_SHOW);
            pf::invalidateRect(entry.hwnd, nullptr, false);
            gMainHidden = 0;
        }
        return true;
    }
    if (pf::isWindowVisible(entry.hwnd)) hideWindowNow(n);
    entry.shown = 0;
    if (n == 1) gMainHidden = 1;
    return true;
}

bool QVmoveWindow(i16 n, i16 x, i16 y, i16 repaint) {
    HWND wnd = QVgetWindowHandle(n);
    if (!wnd) return false;
    RECT r = pf::windowRect(wnd);
    return pf::moveWindow(wnd, x, y, rectWidth(r), rectHeight(r), repaint != 0);
}

bool QVblitToWindow(HDC src, HWND dst, i32 mode, const RECT* r) {
    if (!src || !r || !pf::isWindow(dst)) return false;
    // Only mode 0 draws; any other mode does nothing and still reports success.
    if (mode != 0) return true;
    HDC dc = pf::getWindowDC(dst);
    if (!dc) return false;
    i32 dx = isMainWindow(dst) ? gOriginX : 0;
    i32 dy = isMainWindow(dst) ? gOriginY : 0;
    // The origin shifts the destination only: with gOriginX at 20, a rect with left 5 is read at 5
    // and drawn at 25.
    pf::bitBlt(dc, r->left + dx, r->top + dy, rectWidth(*r), rectHeight(*r), src, r->left, r->top);
    pf::releaseDC(dst, dc);
    return true;
}

bool QVstretchBlt(HDC src, HDC dst, i32 mode, const RECT* srcRect, const RECT* dstRect) {
    if (!src || !dst || !srcRect || !dstRect) return false;
    if (mode != 0) return true;
    pf::stretchBlt(dst, *dstRect, src, *srcRect);
    return true;
}

bool QVcopyRect(HDC src, HDC dst, i32 mode, const RECT* r) {
    if (!src || !dst || !r) return false;
    if (mode != 0) return true;
    pf::bitBlt(dst, r->left, r->top, rectWidth(*r), rectHeight(*r), src, r->left, r->top);
    return true;
}

bool QVfillRect(HDC dc, const RECT* r, const QVColor* c) {
    if (!dc || !r || !c) return false;
    pf::fillRect(dc, *r, QVcolorToRgb(c));
    // A DC that is not a back buffer, such as one from the off-screen pool, gives 0 and
    // invalidates nothing.
    i32 k = windowOfBackBuffer(dc);
    if (k) QVinvalidateWindowRect(i16(k), r);
    return true;
}

bool QVfillWindowRect(HWND wnd, const RECT* r, const QVColor* c, i16 asClassBrush) {
    if (!pf::isWindow(wnd) || !r || !c) return false;
    RECT target = *r;
    // With the class brush the colour is also remembered and set on the window class, and the rect
    // is used unshifted even in the main window.
    if (asClassBrush != 0) {
        gClassBackground = *c;
        pf::setClassBackground(gClassName, QVcolorToRgb(c));
    } else if (isMainWindow(wnd)) {
        target = shiftedRect(*r, gOriginX, gOriginY);
    }
    HDC dc = pf::getWindowDC(wnd);
    if (!dc) return false;
    pf::fillRect(dc, target, QVcolorToRgb(c));
    pf::releaseDC(wnd, dc);
    return true;
}

bool QVinvalidateWindowRect(i16 n, const RECT* r) {
    HWND wnd = QVgetWindowHandle(n);
    if (!wnd) return false;
    if (!r) {
        pf::invalidateRect(wnd, nullptr, false);
        return true;
    }
    RECT target = n == 1 ? shiftedRect(*r, gOriginX, gOriginY) : *r;
    pf::invalidateRect(wnd, &target, false);
    return true;
}

HDC QVcreateOffscreen(const RECT* r) {
    if (!r || gOffscreenCount >= QV_OFFSCREEN_POOL_SIZE) return nullptr;
    HBITMAP bitmap = pf::createSurface(rectWidth(*r), rectHeight(*r));
    if (!bitmap) return nullptr;
    HDC dc = pf::createMemoryDC();
    if (!dc) {
        pf::deleteSurface(bitmap);
        return nullptr;
    }
    // The slot is taken only after both the surface and the DC exist, so the failures above need
    // not undo the count.
    QVOffscreen& entry = gOffscreenPool[gOffscreenCount++];
    entry.dc = dc;
    entry.bitmap = bitmap;
    entry.oldBitmap = pf::selectSurface(dc, bitmap);
    RECT whole = {0, 0, rectWidth(*r), rectHeight(*r)};
    pf::fillRect(dc, whole, QVcolorToRgb(&gWindows[0].background));
    return dc;
}

bool QVdeleteOffscreen(HDC dc) {
    if (!dc) return false;
    for (i32 k = 0; k < gOffscreenCount; k++) {
        QVOffscreen& entry = gOffscreenPool[k];
        if (entry.dc != dc) continue;
        // The DC's first bitmap is selected back so that the surface is no longer in use when it
        // is deleted.
        pf::selectSurface(dc, entry.oldBitmap);
        pf::deleteSurface(entry.bitmap);
        pf::deleteDC(dc);
        // Closes the gap: with 5 entries and k = 1, the 3 after it move down. Indexes therefore
        // change on deletion, and the DC is what identifies an entry.
        std::memmove(&gOffscreenPool[k], &gOffscreenPool[k + 1],
                     sizeof(QVOffscreen) * size_t(gOffscreenCount - k - 1));
        gOffscreenCount--;
        gOffscreenPool[gOffscreenCount] = QVOffscreen{};
        return true;
    }
    return false;
}

void QVresetOffscreenPool() {
    std::memset(gOffscreenPool, 0, sizeof gOffscreenPool);
    gOffscreenCount = 0;
}

static void fitScaled(const RECT* frame, const RECT* image, RECT* out) {
    i32 fw = rectWidth(*frame), fh = rectHeight(*frame);
    i32 iw = rectWidth(*image), ih = rectHeight(*image);
    *out = {0, 0, 0, 0};
    if (fw <= 0 || fh <= 0 || iw <= 0 || ih <= 0) return;
    // Ratios are fixed point with 1024 as 1.0. A 640x480 frame gives 768 and a 200x100 image gives
    // 512, so the image takes the full width, a height of 512 * 640 >> 10 = 320, and a top offset
    // of 80.
    int64_t frameRatio = int64_t(fh) * 1024 / fw;
    int64_t imageRatio = int64_t(ih) * 1024 / iw;
    int64_t imageWidthRatio = int64_t(iw) * 1024 / ih;
    int64_t width, height;
    if (imageRatio < frameRatio) {
        width = fw;
        height = std::min<int64_t>((imageRatio * fw) >> 10, fh);
    } else {
        height = fh;
        // Ratios that differ slightly can truncate to the same value and land here with a width
        // beyond the frame, hence the cap: a 1024x1 image in a 1000x1 frame would get 1024.
        width = std::min<int64_t>((imageWidthRatio * fh) >> 10, fw);
    }
    *out = shiftedRect({0, 0, i32(width), i32(height)}, i32((fw - width) >> 1),
                       i32((fh - height) >> 1));
}

void QVfitRect(i32 mode, const RECT* frame, RECT* image, RECT* out) {
    if (!frame || !image || !out) return;
    i32 fw = rectWidth(*frame), fh = rectHeight(*frame);
    i32 iw = rectWidth(*image), ih = rectHeight(*image);
    if (mode == 0) {
        // Unscaled centring: an image taller than the frame stays at its own top, while a wider
        // one moves left, 800 in 640 by -80.
        i32 dy = ih > fh ? 0 : (fh - ih) >> 1;
        *out = shiftedRect(*image, (fw - iw) >> 1, dy);
        return;
    }
    if (fw == iw && fh == ih) {
        *out = *frame;
        *image = *frame;
        return;
    }
    fitScaled(frame, image, out);
}

void QVresizeMoverWindow(i16 n, i16 obj, i16 w, i16 h) {
    HWND wnd = QVgetWindowHandle(n);
    QVObject* o = QVgetObject(obj);
    if (!wnd || !o || o->type != QV_TYPE_WINDOW_MOVER) return;
    RECT r = pf::windowRect(wnd);
    if (!pf::moveWindow(wnd, r.left, r.top, w + 1, h + 1, true)) return;
    // The size is read back after the move, so the object's rects follow the window's actual size
    // rather than the requested one.
    RECT now = pf::windowRect(wnd);
    o->drawRect = {0, 0, QVscale(rectWidth(now)), QVscale(rectHeight(now))};
    o->hitRect = o->drawRect;
    o->dirty = 1;
}

bool QVgetWindowRect(HWND wnd, RECT* r) {
    if (!pf::isWindow(wnd) || !r) return false;
    *r = pf::windowRect(wnd);
    return true;
}

u8 QVmeasureBlitSpeed(HDC src, const RECT* srcRect, const RECT* dstRect, i32 step, i32 count,
                      u32* elapsed) {
    // The result tells the outcomes apart: 0xFF for a null argument, 0 when no off-screen DC could
    // be had, 1 when the time was measured.
    if (!src || !srcRect || !dstRect || !elapsed) return 0xFF;
    HDC off = QVcreateOffscreen(dstRect);
    if (!off) return 0;
    *elapsed = 0;
    RECT working = *srcRect;
    uint64_t start = pf::clockMs();
    for (i32 k = 0; k < count; k++) {
        QVstretchBlt(src, off, 0, &working, dstRect);
        // Each pass reads the source step pixels further down.
        working = shiftedRect(working, 0, step);
    }
    *elapsed = u32(pf::clockMs() - start);
    QVdeleteOffscreen(off);
    return 1;
}
