// Surfaces, device contexts, fills, blits and the nearest-pixel stretch.
#include "platform/internal.h"
#include "platform/stretch_internal.h"

#include <new>
#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HANAMO_PERMUTE 1
#endif

namespace pf {

static constexpr int kMaxSurfaceSide = 16384;

// ---- Surfaces ----------------------------------------------------------------------------

Surface* createSurface(int width, int height) {
    if (width < 1 || width > kMaxSurfaceSide || height < 1 || height > kMaxSurfaceSide) return nullptr;
    Surface* s = new (std::nothrow) Surface;
    if (!s) return nullptr;
    s->width = width;
    s->height = height;
    try {
        s->storage.assign(size_t(width) * size_t(height), 0);
    } catch (const std::bad_alloc&) {
        delete s;
        return nullptr;
    }
    s->pixels = s->storage.data();
    return s;
}

void deleteSurface(Surface* s) {
    forgetSurface(s);
    delete s;
}

int surfaceWidth(const Surface* s) {
    return s ? s->width : 0;
}

int surfaceHeight(const Surface* s) {
    return s ? s->height : 0;
}

uint32_t* surfacePixels(Surface* s) {
    return s ? s->pixels : nullptr;
}

const uint32_t* surfacePixels(const Surface* s) {
    return s ? s->pixels : nullptr;
}

static Rect surfaceBounds(const Surface* s) {
    return Rect{0, 0, s->width, s->height};
}

static uint32_t* pixelAt(Surface* s, int x, int y) {
    return s->pixels + size_t(y) * size_t(s->width) + size_t(x);
}

// ---- Device contexts ---------------------------------------------------------------------

DC* createMemoryDC() {
    DC* dc = new DC;
    // A one-pixel surface of its own gives the new DC something to draw into until selectSurface
    // puts another in place; ownSurface keeps it reachable for deleteDC afterwards.
    dc->ownSurface = createSurface(1, 1);
    dc->surface = dc->ownSurface;
    return dc;
}

// Draws into the shared desktop surface: origin is added to the caller's coordinates, while clip
// is already in surface coordinates. With clipped set, an empty clip lets nothing be drawn, rather
// than everything.
DC* makeDesktopDC(Window* wnd, Point origin, const Region& clip) {
    DC* dc = new DC;
    dc->surface = desktopSurface();
    dc->window = wnd;
    dc->origin = origin;
    dc->clipped = true;
    dc->clip = clip;
    return dc;
}

// A null surface is refused: a DC always has something to draw into.
Surface* selectSurface(DC* dc, Surface* s) {
    if (!dc || !s) return nullptr;
    Surface* previous = dc->surface;
    dc->surface = s;
    return previous;
}

Surface* dcSurface(const DC* dc) {
    return dc ? dc->surface : nullptr;
}

void deleteDC(DC* dc) {
    if (!dc) return;
    // Only ownSurface is freed; a surface put in with selectSurface is left for its creator to
    // delete.
    deleteSurface(dc->ownSurface);
    delete dc;
}

Rgb setTextColor(DC* dc, Rgb c) {
    if (!dc) return 0;
    return std::exchange(dc->textColor, c & 0xFFFFFF);
}

Rgb setBkColor(DC* dc, Rgb c) {
    if (!dc) return 0;
    return std::exchange(dc->bkColor, c & 0xFFFFFF);
}

int setBkMode(DC* dc, int mode) {
    if (!dc) return 0;
    return std::exchange(dc->bkMode, mode);
}

int setTextCharacterExtra(DC* dc, int extra) {
    if (!dc) return 0;
    return std::exchange(dc->charExtra, extra);
}

Rgb textColor(const DC* dc) {
    return dc ? dc->textColor : 0;
}

Rgb bkColor(const DC* dc) {
    return dc ? dc->bkColor : 0;
}

int bkMode(const DC* dc) {
    return dc ? dc->bkMode : 0;
}

int textCharacterExtra(const DC* dc) {
    return dc ? dc->charExtra : 0;
}

Font* selectFont(DC* dc, Font* f) {
    if (!dc) return nullptr;
    return std::exchange(dc->font, f);
}

Font* dcFont(const DC* dc) {
    return dc ? dc->font : nullptr;
}

void setClipRect(DC* dc, const Rect* r) {
    if (!dc) return;
    // The rectangle stays in DC coordinates and is moved by the origin in drawableRects. A null r
    // removes the clip, whereas an empty rectangle clips everything away.
    dc->hasUserClip = r != nullptr;
    dc->userClip = r ? *r : Rect{};
}

// The fills, blits and stretches here paint only inside these rectangles, which are in surface
// coordinates. limit is the surface cut by the user clip; a DC without a clip region gets it as
// one rectangle, otherwise each clip rectangle is cut by it. Since limit lies within the surface,
// those routines can write pixels without further bounds checks. The result is empty for a null DC
// or when nothing is visible.
std::vector<Rect> drawableRects(const DC* dc) {
    std::vector<Rect> out;
    if (!dc || !dc->surface) return out;
    Rect limit = surfaceBounds(dc->surface);
    if (dc->hasUserClip) {
        limit = intersectRect(limit, offsetRect(dc->userClip, dc->origin.x, dc->origin.y));
    }
    if (rectEmpty(limit)) return out;
    if (!dc->clipped) {
        out.push_back(limit);
        return out;
    }
    for (const Rect& r : dc->clip.rects) {
        Rect part = intersectRect(r, limit);
        if (!rectEmpty(part)) out.push_back(part);
    }
    return out;
}

// Drawing into the desktop framebuffer must reach the screen at the next present.
static void touched(const DC* dc, const Rect& surfaceRect) {
    if (dc->surface == desktopSurface()) markDamage(surfaceRect);
}

// ---- Fills -------------------------------------------------------------------------------

// Fills r (surface coordinates, already clipped) of the DC's surface: the first row by
// hand, the others copied from it, which runs at memory speed.
static void fillSurfaceRect(DC* dc, const Rect& r, Rgb c) {
    size_t width = size_t(r.right - r.left);
    const uint32_t* first = pixelAt(dc->surface, r.left, r.top);
    std::fill_n(pixelAt(dc->surface, r.left, r.top), width, c);
    for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(pixelAt(dc->surface, r.left, y), first, width * sizeof(uint32_t));
    touched(dc, r);
}

// Fills r (DC coordinates) and adds the surface rectangles it filled to parts.
static void fillParts(DC* dc, const Rect& r, Rgb c, std::vector<Rect>* parts) {
    if (rectEmpty(r)) return;
    Rect target = offsetRect(r, dc->origin.x, dc->origin.y);
    for (const Rect& d : drawableRects(dc)) {
        Rect part = intersectRect(target, d);
        if (rectEmpty(part)) continue;
        fillSurfaceRect(dc, part, c & 0xFFFFFF);
        parts->push_back(part);
    }
}

void fillRect(DC* dc, const Rect& r, Rgb c) {
    if (!dc || rectEmpty(r)) return;
    std::vector<Rect> parts;
    fillParts(dc, r, c, &parts);
    noteFilled(dc, offsetRect(r, dc->origin.x, dc->origin.y), parts, c & 0xFFFFFF, false);
}

void frameRect(DC* dc, const Rect& r, Rgb c) {
    if (!dc || rectEmpty(r)) return;
    std::vector<Rect> parts;
    // The top and bottom edges take the full width and the sides only the rows between, so in a
    // frame at least two pixels each way no pixel is painted twice. For (10, 10)-(20, 15) the
    // edges are rows 10 and 14, the sides rows 11 to 13. The four strips share one list, so the
    // frame is noted once as a whole.
    fillParts(dc, Rect{r.left, r.top, r.right, r.top + 1}, c, &parts);
    fillParts(dc, Rect{r.left, r.bottom - 1, r.right, r.bottom}, c, &parts);
    fillParts(dc, Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, c, &parts);
    fillParts(dc, Rect{r.right - 1, r.top + 1, r.right, r.bottom - 1}, c, &parts);
    noteFilled(dc, offsetRect(r, dc->origin.x, dc->origin.y), parts, c & 0xFFFFFF, true);
}

void fillRegion(DC* dc, const Region* rgn, Rgb c) {
    if (!dc || !rgn) return;
    for (const Rect& r : rgn->rects) fillRect(dc, r, c);
}

// ---- Blits -------------------------------------------------------------------------------

// Where copied pixels come from: a surface, or a snapshot of part of one when source and
// destination overlap in the same surface.
struct PixelSource {
    const uint32_t* pixels;
    int left, top;  // surface position of pixels[0]
    size_t stride;  // pixels per row
};

static const uint32_t* sourceRow(const PixelSource& src, int x, int y) {
    return src.pixels + size_t(y - src.top) * src.stride + size_t(x - src.left);
}

// The returned source points into *store, so store must outlive it and must not be resized
// meanwhile. r must lie inside the surface.
static PixelSource snapshotOf(const Surface* s, const Rect& r, std::vector<uint32_t>* store) {
    size_t width = size_t(r.right - r.left);
    store->resize(width * size_t(r.bottom - r.top));
    for (int y = r.top; y < r.bottom; ++y) {
        std::memcpy(store->data() + size_t(y - r.top) * width,
                    s->pixels + size_t(y) * size_t(s->width) + size_t(r.left), width * sizeof(uint32_t));
    }
    return PixelSource{store->data(), r.left, r.top, width};
}

bool bitBlt(DC* dst, int dx, int dy, int w, int h, DC* src, int sx, int sy) {
    if (!dst || !src) return false;
    if (w <= 0 || h <= 0 || !dst->surface || !src->surface) return true;
    const Surface* from = src->surface;
    int fromX = sx + src->origin.x, fromY = sy + src->origin.y;
    // The source is clipped first and the target derived from what is left, so destination pixels
    // whose source lies outside the surface stay untouched. With zero origins, a source 50 pixels
    // wide, sx = -5, w = 20 and dx = 100, the source becomes columns 0 to 14, shiftX is 105 and
    // the target is columns 105 to 119.
    Rect source = intersectRect(Rect{fromX, fromY, fromX + w, fromY + h}, surfaceBounds(from));
    if (rectEmpty(source)) return true;
    int shiftX = dx + dst->origin.x - fromX, shiftY = dy + dst->origin.y - fromY;
    Rect target = offsetRect(source, shiftX, shiftY);

    PixelSource pixels{from->pixels, 0, 0, size_t(from->width)};
    std::vector<uint32_t> snapshot;
    // Copying row by row inside one surface would read rows this loop has already overwritten, for
    // example when moving a picture down by one row. Only an overlap needs the extra copy.
    if (from == dst->surface && !rectEmpty(intersectRect(source, target))) {
        pixels = snapshotOf(from, source, &snapshot);
    }
    std::vector<Rect> parts;
    for (const Rect& d : drawableRects(dst)) {
        Rect part = intersectRect(target, d);
        if (rectEmpty(part)) continue;
        size_t bytes = size_t(part.right - part.left) * sizeof(uint32_t);
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(pixelAt(dst->surface, part.left, y), sourceRow(pixels, part.left - shiftX, y - shiftY), bytes);
        }
        touched(dst, part);
        parts.push_back(part);
    }
    noteCopied(dst, target, parts, from, shiftX, shiftY);
    return true;
}

// ---- Stretching --------------------------------------------------------------------------

// The source coordinate of each of count destination positions starting at offset first
// into a destination span of length dstLength. Returns in [*from, *to) the positions whose
// source lies in [0, srcLimit); the mapping never decreases, so they form one run.
static std::vector<int> sourceTable(int first, int count, int64_t srcStart, int64_t srcLength,
                                    int64_t dstLength, int srcLimit, int* from, int* to) {
    std::vector<int> table(size_t(count), 0);
    *from = count;
    *to = count;
    // (first + i) * srcLength / dstLength by steps: whole part and remainder.
    int64_t whole = int64_t(first) * srcLength / dstLength, rest = int64_t(first) * srcLength % dstLength;
    // Stepping by whole part and remainder gives the exact quotient for each position without
    // dividing in the loop. For first 0, srcLength 3 and dstLength 7 the steps are 0 and 3, and
    // seven positions map to 0, 0, 0, 1, 1, 2, 2.
    const int64_t stepWhole = srcLength / dstLength, stepRest = srcLength % dstLength;
    for (int i = 0; i < count; ++i, whole += stepWhole, rest += stepRest) {
        // Both terms are below dstLength, so their sum is below twice that and one carry is
        // enough.
        if (rest >= dstLength) whole++, rest -= dstLength;
        int64_t s = srcStart + whole;
        if (s < 0) continue;
        if (s >= srcLimit) {
            *to = i;
            break;
        }
        if (*from == count) *from = i;
        table[size_t(i)] = int(s);
    }
    // When no position fits, *from is still count; *to is raised to it so that the run is empty
    // and not negative.
    if (*to < *from) *to = *from;
    return table;
}

// Builds one table of source columns and one of source rows, then paints the parts of each
// drawable rectangle that have source pixels, row by row through readRow. The tables cover only
// box, but their values count from the target's own edge, so a partly hidden picture keeps the
// same scaling. With changesOnly on the desktop, rows are compared before they are written and
// damage spans only the first to the last changed row. Returns the parts covered, also those where
// nothing changed.
std::vector<Rect> stretchInto(DC* dc, const Rect& dr, int srcWidth, int srcHeight, const Rect& sr,
                              StretchRowReader readRow, const void* source, bool changesOnly) {
    std::vector<Rect> parts;
    int64_t dw = int64_t(dr.right) - dr.left, dh = int64_t(dr.bottom) - dr.top;
    int64_t sw = int64_t(sr.right) - sr.left, sh = int64_t(sr.bottom) - sr.top;
    if (!dc || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return parts;
    std::vector<Rect> rects = drawableRects(dc);
    if (rects.empty()) return parts;
    Rect target = offsetRect(dr, dc->origin.x, dc->origin.y);
    Rect box = intersectRect(target, surfaceBounds(dc->surface));
    if (rectEmpty(box)) return parts;

    int colFrom, colTo, rowFrom, rowTo;
    std::vector<int> cols = sourceTable(box.left - target.left, box.right - box.left, sr.left, sw, dw,
                                        srcWidth, &colFrom, &colTo);
    std::vector<int> rows = sourceTable(box.top - target.top, box.bottom - box.top, sr.top, sh, dh,
                                        srcHeight, &rowFrom, &rowTo);
    Rect valid{box.left + colFrom, box.top + rowFrom, box.left + colTo, box.top + rowTo};
    bool onScreen = changesOnly && dc->surface == desktopSurface();
    std::vector<uint32_t> scratch;
    for (const Rect& d : rects) {
        Rect part = intersectRect(valid, d);
        if (rectEmpty(part)) continue;
        const int* partCols = cols.data() + (part.left - box.left);
        int count = part.right - part.left;
        size_t bytes = size_t(count) * sizeof(uint32_t);
        if (onScreen) scratch.resize(size_t(count));
        // The range starts out empty, with first after last, and stays so if no row differs; then
        // no damage is reported.
        int firstChanged = part.bottom, lastChanged = part.top - 1;
        for (int y = part.top; y < part.bottom; ++y) {
            int sy = rows[size_t(y - box.top)];
            uint32_t* out = pixelAt(dc->surface, part.left, y);
            const uint32_t* row = nullptr;
            // The row above was finished in the previous turn and comes from the same source row,
            // so it is copied instead of read again. The y > part.top test matters: above the part
            // the surface may show something else.
            if (y > part.top && sy == rows[size_t(y - 1 - box.top)]) {  // enlarging repeats rows
                row = pixelAt(dc->surface, part.left, y - 1);
            } else if (onScreen) {
                // Reading into scratch keeps the old pixels in place for the comparison below.
                // Otherwise the reader writes straight into the surface and row stays null.
                readRow(source, sy, partCols, count, scratch.data());
                row = scratch.data();
            } else {
                readRow(source, sy, partCols, count, out);
            }
            if (row && std::memcmp(out, row, bytes) != 0) {
                std::memcpy(out, row, bytes);
                firstChanged = std::min(firstChanged, y);
                lastChanged = y;
            }
        }
        if (!onScreen) touched(dc, part);
        else if (firstChanged <= lastChanged) touched(dc, Rect{part.left, firstChanged, part.right, lastChanged + 1});
        parts.push_back(part);
    }
    return parts;
}

bool unscaledRun(const int* cols, int count) {
    // Comparing the ends is enough for tables from sourceTable: their steps are stepWhole or one
    // more, so they are all 0 or 1, or all at least 1. A total of count - 1 over count - 1 steps
    // then means each step is 1. A table such as 0, 0, 2 would also pass, but cannot come from
    // there.
    return count > 0 && cols[count - 1] - cols[0] == count - 1;
}

#ifdef HANAMO_PERMUTE
// Eight pixels a step, on processors that have the permutes: each eight come from at most
// sixteen neighbouring source pixels (a stretch that does not halve), two loads picked from by
// index. Stops at the first eight that spread wider or would read past the row's end.
__attribute__((target("avx2"))) static int gatherRowPermuted(const uint32_t* row, size_t rowLength, const int* cols,
                                                          int count, uint32_t* out) {
    const __m256i seven = _mm256_set1_epi32(7);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        int base = cols[i];
        // The columns never decrease, so cols[i + 7] is the furthest. With base 100 the two loads
        // cover columns 100 to 115: a last column of 115 is accepted, 116 ends the loop, and so
        // does a row shorter than 116 pixels.
        if (cols[i + 7] - base >= 16 || size_t(base) + 16 > rowLength) break;
        __m256i index = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + i)),
                                         _mm256_set1_epi32(base));
        __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
        __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base + 8));
        // The permute looks only at the low three bits of each index, so index 9 picks element 1
        // from both loads; the comparison with seven then takes the upper load's pixel for indexes
        // 8 to 15.
        __m256i fromLow = _mm256_permutevar8x32_epi32(low, index);
        __m256i fromHigh = _mm256_permutevar8x32_epi32(high, index);
        __m256i pixels = _mm256_blendv_epi8(fromLow, fromHigh, _mm256_cmpgt_epi32(index, seven));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), pixels);
    }
    return i;
}

static const bool gHasPermute = __builtin_cpu_supports("avx2");
#else
static int gatherRowPermuted(const uint32_t*, size_t, const int*, int, uint32_t*) { return 0; }
static const bool gHasPermute = false;
#endif

static void readSurfaceRow(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const PixelSource* src = static_cast<const PixelSource*>(source);
    // left and top are not applied here, so the source must begin at surface position (0, 0).
    // stretchBlt sees to that: its source is either the surface itself or a snapshot of all of it.
    const uint32_t* row = src->pixels + size_t(sy) * src->stride;
    if (unscaledRun(cols, count)) {
        std::memcpy(out, row + cols[0], size_t(count) * sizeof(uint32_t));
        return;
    }
    int i = gHasPermute ? gatherRowPermuted(row, src->stride, cols, count, out) : 0;
    for (; i < count; ++i) out[i] = row[cols[i]];
}

bool stretchBlt(DC* dst, const Rect& dr, DC* src, const Rect& sr) {
    if (!dst || !src) return false;
    if (!dst->surface || !src->surface) return true;
    const Surface* from = src->surface;
    Rect sourceRect = offsetRect(sr, src->origin.x, src->origin.y);
    PixelSource pixels{from->pixels, 0, 0, size_t(from->width)};
    std::vector<uint32_t> snapshot;
    if (from == dst->surface) pixels = snapshotOf(from, surfaceBounds(from), &snapshot);
    std::vector<Rect> parts = stretchInto(dst, dr, from->width, from->height, sourceRect, readSurfaceRow, &pixels, false);
    // A stretched copy carries no text along: what it drew over is hidden.
    noteCopied(dst, offsetRect(dr, dst->origin.x, dst->origin.y), parts, nullptr, 0, 0);
    return true;
}

uint32_t getPixel(const DC* dc, int x, int y) {
    // 0xFFFFFFFF means there is no such pixel and differs from the colours the fills store, whose
    // top byte is zero. The clip is not consulted, so a position outside it still yields what the
    // surface holds there.
    if (!dc || !dc->surface) return 0xFFFFFFFF;
    x += dc->origin.x;
    y += dc->origin.y;
    const Surface* s = dc->surface;
    if (x < 0 || y < 0 || x >= s->width || y >= s->height) return 0xFFFFFFFF;
    return s->pixels[size_t(y) * size_t(s->width) + size_t(x)];
}

}  // namespace pf
