// The transition effects: copying a back buffer's picture onto a window in steps.
#include "framework/qv_effect.h"

#include "framework/qv_core.h"

#include <algorithm>
#include <cstring>

QVEffect gEffects[QV_EFFECT_COUNT];

static bool gTraceOn = false;
static std::vector<QVEffectTraceRecord> gTrace;

void QVenableEffectTrace(bool on) {
    gTraceOn = on;
    gTrace.clear();
}

const std::vector<QVEffectTraceRecord>& QVgetEffectTrace() {
    return gTrace;
}

void QVclearEffectTrace() {
    gTrace.clear();
}

static void trace(u32 kind, const RECT& src, const RECT& dst) {
    if (gTraceOn) gTrace.push_back(QVEffectTraceRecord{kind, QVgetTick(), src, dst});
}

// ---- Table -------------------------------------------------------------------------------

bool QVinitTransitions() {
    std::memset(gEffects, 0, sizeof gEffects);
    gEffects[0] = {2, QVinterlaceWipe};
    gEffects[1] = {4, QVdoorWipe};
    gEffects[2] = {4, QVslideIn};
    gEffects[3] = {3, QVblockDissolve};
    gEffects[4] = {4, QVdropRows};
    gEffects[5] = {2, QVirisOpen};
    gEffects[6] = {2, QVbrushClose};
    gEffects[7] = {2, QVspiralBlocks};
    return true;
}

bool QVisUserEffect(i16 n) {
    return n >= 33 && n <= 64;
}

static bool isMainWindow(HWND wnd) {
    return wnd && QVwindowNumber(wnd) == 1;
}

static RECT movedRect(const RECT& r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool QVrunTransition(i16 effect, u16 variant, HDC source, HWND target, const RECT* srcRect,
                     const RECT* dstRect, u16 speed) {
    if (effect < 1 || effect > QV_EFFECT_COUNT || !source || !srcRect || !dstRect) return true;
    RECT dst = *dstRect;
    if (isMainWindow(target)) dst = movedRect(dst, gOriginX, gOriginY);
    QVEffectProc fn = gEffects[effect - 1].fn;
    if (fn) fn(i16(variant), source, target, srcRect, &dst, i16(speed));
    return true;
}

bool QVsetObjectTransition(i16 object, i16 effect, i16 variant, i16 speed) {
    QVObject* obj = QVgetObject(object);
    if (!obj || effect < 1 || effect > QV_EFFECT_COUNT || speed < 0 || speed > 60) return false;
    const QVEffect& e = gEffects[effect - 1];
    if (!e.fn || variant < 1 || variant > e.variants) return false;
    obj->transition = u16(effect | variant << 8);
    obj->transitionSpeed = u16(speed);
    obj->dirty = 1;
    return true;
}

static void discardMouseButton(bool askHost) {
    pf::Msg msg;
    bool taken = askHost ? pf::peekMessage(&msg, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true)
                         : pf::peekQueuedMessage(&msg, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true);
    if (taken) trace(QV_EFFECT_TRACE_DISCARD, RECT{}, RECT{});
}

void QVdiscardMouseButton() {
    discardMouseButton(true);
}

void QVdiscardQueuedMouseButton() {
    discardMouseButton(false);
}

// ---- The common frame --------------------------------------------------------------------

// One running effect: where it copies from and to, and the clock of its current step.
struct QVEffectRun {
    HDC source;
    HDC window;
    RECT s, d;
    int sw, sh, dw, dh;
    int originX, originY;  // the origin on the main window, else 0
    i16 speed;
    QVTick stepStart;
};

static bool beginEffect(QVEffectRun* run, i16 variant, i16 variants, HDC source, HWND target,
                        const RECT* srcRect, const RECT* dstRect, i16 speed) {
    if (variant < 1 || variant > variants || !source || !srcRect || !dstRect) return false;
    HDC dc = target ? pf::getWindowDC(target) : nullptr;
    if (!dc) return false;
    // The window system shows every colour directly: no palette to select here.
    bool main = isMainWindow(target);
    *run = QVEffectRun{source, dc, *srcRect, *dstRect,
                       srcRect->right - srcRect->left, srcRect->bottom - srcRect->top,
                       dstRect->right - dstRect->left, dstRect->bottom - dstRect->top,
                       main ? gOriginX : 0, main ? gOriginY : 0, speed, QVgetTick()};
    return true;
}

static u8 endEffect(QVEffectRun* run, HWND target) {
    pf::releaseDC(target, run->window);
    return 1;
}


// Copies sr of the back buffer onto dr of the window, stretching when the sizes differ.
static void copy(const QVEffectRun& run, const RECT& sr, const RECT& dr) {
    if (sr.right <= sr.left || sr.bottom <= sr.top || dr.right <= dr.left || dr.bottom <= dr.top)
        return;
    pf::stretchBlt(run.window, dr, run.source, sr);
    trace(QV_EFFECT_TRACE_COPY, sr, dr);
}

static void copyWhole(const QVEffectRun& run) {
    copy(run, run.s, run.d);
}

// Most effects end by copying the whole picture, which puts right whatever the steps left.
static u8 endWithWholeCopy(QVEffectRun* run, HWND target) {
    copyWhole(*run);
    return endEffect(run, target);
}

static bool waits(const QVEffectRun& run) {
    return run.speed >= 1 && run.speed <= 59;
}

// Waits until the tick count has advanced by speed since the step began (speeds 1..59).
static void waitFrom(const QVEffectRun& run, QVTick start) {
    trace(QV_EFFECT_TRACE_STEP, RECT{}, RECT{});
    if (!waits(run)) return;
    QVTick until = start + QVTick(run.speed);
    while (QVgetTick() < until) pf::waitUntil(until * 17, false);
    trace(QV_EFFECT_TRACE_WAIT, RECT{}, RECT{});
}

static void endStep(QVEffectRun* run) {
    waitFrom(*run, run->stepStart);
    run->stepStart = QVgetTick();
}

// ---- Effect 1: interlaced lines ----------------------------------------------------------

// A line across the rectangle at offset k: a column (columns) or a row.
static RECT lineAt(const RECT& r, int k, bool columns) {
    return columns ? RECT{r.left + k, r.top, r.left + k + 1, r.bottom}
                   : RECT{r.left, r.top + k, r.right, r.top + k + 1};
}

u8 QVinterlaceWipe(i16 variant, HDC source, HWND target, const RECT* srcRect,
                   const RECT* dstRect, i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 2, source, target, srcRect, dstRect, speed)) return 0;
    bool columns = variant == 1;
    int sn = columns ? run.sw : run.sh, dn = columns ? run.dw : run.dh;
    // The second sweep runs from the far edge over the odd offsets.
    int ps = sn % 2 == 0 ? 1 : 0, pd = dn % 2 == 0 ? 1 : 0;
    for (int k = 0; k < sn; k += 2) {
        copy(run, lineAt(run.s, k, columns), lineAt(run.d, k, columns));
        int sk = sn - k - ps, dk = dn - k - pd;
        // On an odd size the far sweep's first line would lie outside the rectangle.
        if (sk < sn && dk < dn) copy(run, lineAt(run.s, sk, columns), lineAt(run.d, dk, columns));
        endStep(&run);
        QVdiscardMouseButton();
    }
    return endWithWholeCopy(&run, target);
}

// ---- Effect 2: door wipe -----------------------------------------------------------------

// The strip of 2 lines starting at offset k of the rectangle.
static RECT stripAt(const RECT& r, int k, bool columns) {
    return columns ? RECT{r.left + k, r.top, r.left + k + 2, r.bottom}
                   : RECT{r.left, r.top + k, r.right, r.top + k + 2};
}

u8 QVdoorWipe(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
              i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 4, source, target, srcRect, dstRect, speed)) return 0;
    bool columns = variant == 1 || variant == 3;
    bool inward = variant <= 2;
    int sn = columns ? run.sw : run.sh, dn = columns ? run.dw : run.dh;
    int steps = (sn / 2) / 2;
    // Offsets of strips A and B from the rectangles' starting edges.
    int sa = inward ? 0 : sn / 2 - 2, sb = inward ? sn - 2 : sn / 2;
    int da = inward ? 0 : dn / 2 - 2, db = inward ? dn - 2 : dn / 2;
    int move = inward ? 2 : -2;
    // Centre offsets follow (left + right) div 2 of each rectangle.
    if (!inward) {
        int sm = columns ? (run.s.left + run.s.right) / 2 - run.s.left : (run.s.top + run.s.bottom) / 2 - run.s.top;
        int dm = columns ? (run.d.left + run.d.right) / 2 - run.d.left : (run.d.top + run.d.bottom) / 2 - run.d.top;
        sa = sm - 2, sb = sm, da = dm - 2, db = dm;
    }
    for (int step = 1; step <= steps; ++step) {
        copy(run, stripAt(run.s, sa, columns), stripAt(run.d, da, columns));
        copy(run, stripAt(run.s, sb, columns), stripAt(run.d, db, columns));
        sa += move, da += move, sb -= move, db -= move;
        if (step < steps) endStep(&run);
        QVdiscardMouseButton();
    }
    return endWithWholeCopy(&run, target);
}

// ---- Effect 3: slide-in ------------------------------------------------------------------

u8 QVslideIn(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
             i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 4, source, target, srcRect, dstRect, speed)) return 0;
    const RECT& s = run.s;
    const RECT& d = run.d;
    for (int k = 1; k <= 7; ++k) {
        bool horizontal = variant <= 2;
        int a = k * ((horizontal ? run.sw : run.sh) / 8);
        int b = k * ((horizontal ? run.dw : run.dh) / 8);
        switch (variant) {
        case 1: copy(run, RECT{s.right - a, s.top, s.right, s.bottom}, RECT{d.left, d.top, d.left + b, d.bottom}); break;
        case 2: copy(run, RECT{s.left, s.top, s.left + a, s.bottom}, RECT{d.right - b, d.top, d.right, d.bottom}); break;
        case 3: copy(run, RECT{s.left, s.bottom - a, s.right, s.bottom}, RECT{d.left, d.top, d.right, d.top + b}); break;
        default: copy(run, RECT{s.left, s.top, s.right, s.top + a}, RECT{d.left, d.bottom - b, d.right, d.bottom}); break;
        }
        endStep(&run);
    }
    return endWithWholeCopy(&run, target);
}

// ---- Effect 4: block dissolve ------------------------------------------------------------

// {column, row} of the block each pass copies within every cell of 4 x 4 blocks.
static const u8 kDissolveOrder[16][2] = {
    {1, 1}, {3, 3}, {1, 3}, {2, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 2},
    {1, 4}, {4, 2}, {2, 3}, {3, 1}, {3, 4}, {1, 2}, {3, 2}, {4, 3},
};

// Without waits nothing reaches the screen between the blocks, so the passes come down to
// what they leave: the blocks, in one copy of the rectangle they tile (the last cell column
// may reach past the right edge; block rows that would reach below the destination are
// left out), then the final copy. Only the parts outside the destination need the first copy.
static void dissolveAtOnce(const QVEffectRun& run, int block) {
    int cell = 4 * block;
    int columns = (run.sw + cell - 1) / cell, cellRows = (run.sh + cell - 1) / cell;
    int fittingRows = (run.d.bottom - run.originY - run.s.top) / block;
    int blockRows = std::clamp(fittingRows, 0, 4 * cellRows);
    RECT tiled{run.s.left, run.s.top, run.s.left + columns * cell, run.s.top + blockRows * block};
    RECT shown = movedRect(tiled, run.originX, run.originY);
    bool inPlace = shown.left == run.d.left && shown.top == run.d.top && run.sw == run.dw && run.sh == run.dh;
    if (inPlace && shown.right > run.d.right) {
        RECT right{run.s.right, tiled.top, tiled.right, tiled.bottom};
        copy(run, right, movedRect(right, run.originX, run.originY));
    } else if (!inPlace) {
        copy(run, tiled, shown);
    }
    for (int pass = 1; pass <= 16; ++pass) QVdiscardMouseButton();
}

u8 QVblockDissolve(i16 variant, HDC source, HWND target, const RECT* srcRect,
                   const RECT* dstRect, i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 3, source, target, srcRect, dstRect, speed)) return 0;
    int b = variant == 1 ? 2 : variant == 2 ? 4 : 8;
    if (!waits(run)) {
        dissolveAtOnce(run, b);
        return endWithWholeCopy(&run, target);
    }
    int cell = 4 * b;
    for (const auto& pair : kDissolveOrder) {
        int bx = (pair[0] - 1) * b, by = (pair[1] - 1) * b;
        for (int y = run.s.top; y < run.s.bottom; y += cell) {
            for (int x = run.s.left; x < run.s.right; x += cell) {
                RECT sr{x + bx, y + by, x + bx + b, y + by + b};
                RECT wr = movedRect(sr, run.originX, run.originY);
                // Blocks reaching below the destination are left to the final copy.
                if (wr.top > run.d.bottom || wr.bottom > run.d.bottom) continue;
                copy(run, sr, wr);
                endStep(&run);
            }
        }
        QVdiscardMouseButton();
    }
    return endWithWholeCopy(&run, target);
}

// ---- Effect 5: dropping rows -------------------------------------------------------------

u8 QVdropRows(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
              i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 4, source, target, srcRect, dstRect, speed)) return 0;
    if (run.dh >= 16 && run.dh % 8 == 0) {
        int rows = run.dh / 8;
        RECT strip{run.s.left, run.s.bottom - 8, run.s.right, run.s.bottom};
        for (int pass = 0; pass < rows; ++pass) {
            RECT drop{run.d.left, run.d.top, run.d.right, run.d.top + 8};
            for (int i = 0; i < rows - pass; ++i) {
                copy(run, strip, drop);
                drop = movedRect(drop, 0, 8);
            }
            strip = movedRect(strip, 0, -8);
            endStep(&run);
        }
    } else {
        copyWhole(run);
    }
    return endEffect(&run, target);
}

// ---- Effect 6: iris ----------------------------------------------------------------------

u8 QVirisOpen(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
              i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 2, source, target, srcRect, dstRect, speed)) return 0;
    // The centre is taken from the picture's size as window coordinates.
    int cx = run.sw / 2 + run.originX, cy = run.sh / 2 + run.originY;
    RECT iris{cx - 4, cy - 3, cx + 4, cy + 3};
    for (;;) {
        pf::setClipRect(run.window, &iris);
        copyWhole(run);
        iris = RECT{iris.left - 4, iris.top - 3, iris.right + 4, iris.bottom + 3};
        if (iris.left < 0 && iris.top < 0) break;
        endStep(&run);
    }
    pf::setClipRect(run.window, nullptr);
    return endWithWholeCopy(&run, target);
}

// ---- Effect 7: brush close ---------------------------------------------------------------

static RECT orderedRect(int x1, int y1, int x2, int y2) {
    return RECT{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}

static RECT intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

u8 QVbrushClose(i16 variant, HDC source, HWND target, const RECT* srcRect, const RECT* dstRect,
                i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 2, source, target, srcRect, dstRect, speed)) return 0;
    const RECT& d = run.d;
    for (int k = 1;; ++k) {
        int left = d.left + 4 * k, top = d.top + 3 * k;
        if (left >= d.right && top >= d.bottom) break;
        // Once the edges cross the rectangle grows again: it never paints outside d.
        RECT paint = intersect(orderedRect(left, top, d.right - 4 * k, d.bottom - 3 * k), d);
        if (paint.right > paint.left && paint.bottom > paint.top) {
            pf::fillRect(run.window, paint, pf::rgb(255, 255, 255));
            trace(QV_EFFECT_TRACE_FILL, RECT{}, paint);
        }
        endStep(&run);
    }
    return endEffect(&run, target);
}

// ---- Effect 8: spiral of blocks ----------------------------------------------------------

static void copyBlock(const QVEffectRun& run, int i, int j, QVTick ringStart) {
    RECT sr{8 * i, 8 * j, 8 * i + 8, 8 * j + 8};
    copy(run, sr, movedRect(sr, run.originX, run.originY));
    waitFrom(run, ringStart);
}

// Ring k: the border of the (columns - 2k) x (rows - 2k) blocks from block (k, k), clockwise.
static void copyRing(const QVEffectRun& run, int k, int columns, int rows) {
    QVTick ringStart = QVgetTick();
    int right = columns - 1 - k, bottom = rows - 1 - k;
    for (int i = k; i <= right; ++i) copyBlock(run, i, k, ringStart);
    for (int j = k + 1; j <= bottom; ++j) copyBlock(run, right, j, ringStart);
    for (int i = right - 1; i >= k && bottom > k; --i) copyBlock(run, i, bottom, ringStart);
    // A ring one block wide has no separate left column.
    for (int j = bottom - 1; j > k && right > k; --j) copyBlock(run, k, j, ringStart);
}

u8 QVspiralBlocks(i16 variant, HDC source, HWND target, const RECT* srcRect,
                  const RECT* dstRect, i16 speed) {
    QVEffectRun run;
    if (!beginEffect(&run, variant, 2, source, target, srcRect, dstRect, speed)) return 0;
    if (run.dw % 8 == 0 && run.dh % 8 == 0) {
        int columns = run.dw / 8, rows = run.dh / 8;
        // Taller than wide: the rings stop before their width reaches 0.
        for (int k = 0; k < rows / 2 && columns - 2 * k > 0; ++k) copyRing(run, k, columns, rows);
    }
    return endWithWholeCopy(&run, target);
}
