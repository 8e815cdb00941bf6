// Rectangle helpers and regions: true unions of disjoint rectangles, kept in y-x bands.
#include "platform/internal.h"

#include <algorithm>

namespace pf {

// ---- Rectangle helpers -------------------------------------------------------------------

bool rectEmpty(const Rect& r) {
    // The right and bottom edges are exclusive, so equal edges already mean empty, and so do
    // inverted ones.
    return r.left >= r.right || r.top >= r.bottom;
}

Rect intersectRect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Operands that miss each other give inverted edges here; they become one default Rect, so
    // callers never see the inverted values.
    if (rectEmpty(r)) return Rect{};
    return r;
}

Rect offsetRect(const Rect& r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// ---- Band arithmetic ---------------------------------------------------------------------

struct Span {
    int left, right;
};

// The x-spans of the rectangles that cover the band [top, bottom), merged and sorted.
// Every rectangle either covers a band whole or misses it, because bands are cut at every
// top and bottom edge of both operands.
static std::vector<Span> spansInBand(const std::vector<Rect>& rects, int top, int bottom) {
    std::vector<Span> spans;
    for (const Rect& r : rects) {
        // An empty or inverted rectangle must not get through, since its span would break the left
        // < right order the merge relies on.
        if (!rectEmpty(r) && r.top <= top && r.bottom >= bottom) spans.push_back(Span{r.left, r.right});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        // Touching spans join too: [0,5) and [5,9) become [0,9). The max keeps a contained span
        // from shrinking the result, as [2,4) after [0,10) would.
        if (!merged.empty() && s.left <= merged.back().right) {
            merged.back().right = std::max(merged.back().right, s.right);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

// The cursor only moves forward, so one pass over a band must ask with rising x and keep a
// separate cursor for each span list. Spans must be sorted and disjoint.
static bool spansContain(const std::vector<Span>& spans, size_t* cursor, int x) {
    while (*cursor < spans.size() && spans[*cursor].right <= x) ++*cursor;
    return *cursor < spans.size() && spans[*cursor].left <= x;
}

static bool applyOp(int op, bool inA, bool inB) {
    switch (op) {
    case RGN_AND: return inA && inB;
    case RGN_OR: return inA || inB;
    case RGN_XOR: return inA != inB;
    case RGN_DIFF: return inA && !inB;
    default: return inA;
    }
}

// a (op) b within one band, as merged spans.
static std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int op) {
    // Membership in a or b can change only at a span edge, so testing the left end of each piece
    // between neighbouring edges decides the whole piece. For [0,10) RGN_DIFF [4,6) the edges 0,
    // 4, 6, 10 leave [0,4) and [6,10).
    std::vector<int> edges;
    for (const Span& s : a) edges.insert(edges.end(), {s.left, s.right});
    for (const Span& s : b) edges.insert(edges.end(), {s.left, s.right});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> out;
    size_t ca = 0, cb = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        int x = edges[i];
        if (!applyOp(op, spansContain(a, &ca, x), spansContain(b, &cb, x))) continue;
        // Grows the last span when the piece before was kept as well, so the output has no
        // touching spans and sameSpans can compare bands entry by entry.
        if (!out.empty() && out.back().right == x) {
            out.back().right = edges[i + 1];
        } else {
            out.push_back(Span{x, edges[i + 1]});
        }
    }
    return out;
}

static bool sameSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].left != b[i].left || a[i].right != b[i].right) return false;
    }
    return true;
}

static void appendBand(std::vector<Rect>* out, const std::vector<Span>& spans, int top, int bottom) {
    for (const Span& s : spans) out->push_back(Rect{s.left, top, s.right, bottom});
}

// a (op) b as disjoint rectangles sorted by band, then by x; equal neighbouring bands merged.
static std::vector<Rect> combineRects(const std::vector<Rect>& a, const std::vector<Rect>& b, int op) {
    std::vector<int> ys;
    for (const Rect& r : a) ys.insert(ys.end(), {r.top, r.bottom});
    for (const Rect& r : b) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    std::vector<Rect> out;
    std::vector<Span> pending;
    int pendingTop = 0, pendingBottom = 0;
    // Written as i + 1 < size so that two empty operands, which give no edges, don't wrap the
    // unsigned count.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int top = ys[i], bottom = ys[i + 1];
        std::vector<Span> spans = combineSpans(spansInBand(a, top, bottom), spansInBand(b, top, bottom), op);
        // Example: rows 0 to 10 RGN_OR rows 5 to 15, both with x-span [0,10), cut into bands at 0,
        // 5, 10 and 15; all three have equal spans, so one rectangle from 0 to 15 comes out.
        if (!pending.empty() && pendingBottom == top && sameSpans(pending, spans)) {
            pendingBottom = bottom;
            continue;
        }
        // The spans changed, so the finished band goes out before it is overwritten. An empty band
        // adds nothing, which leaves gaps between rows uncovered.
        appendBand(&out, pending, pendingTop, pendingBottom);
        pending = std::move(spans);
        pendingTop = top;
        pendingBottom = bottom;
    }
    // The last band is still held back when the loop ends.
    appendBand(&out, pending, pendingTop, pendingBottom);
    return out;
}

// ---- Regions -----------------------------------------------------------------------------

Region* createRectRegion(const Rect& r) {
    // The caller owns the result and releases it with deleteRegion.
    Region* rgn = new Region;
    if (!rectEmpty(r)) rgn->rects.push_back(r);
    return rgn;
}

Region* createEmptyRegion() {
    return new Region;
}

void deleteRegion(Region* rgn) {
    delete rgn;
}

// On false, dst is left unchanged. It may be the same region as a or b, because the result is
// built completely before it is assigned.
bool combineRegion(Region* dst, const Region* a, const Region* b, int op) {
    if (!dst || !a) return false;
    if (op == RGN_COPY) {
        if (dst != a) dst->rects = a->rects;
        return true;
    }
    // RGN_COPY has returned by now and needs no b; the other operations do.
    if (op < RGN_AND || op > RGN_DIFF || !b) return false;
    dst->rects = combineRects(a->rects, b->rects, op);
    return true;
}

void offsetRegion(Region* rgn, int dx, int dy) {
    if (!rgn) return;
    // Every rectangle moves by the same amount, so band order and disjointness survive.
    for (Rect& r : rgn->rects) r = offsetRect(r, dx, dy);
}

bool ptInRegion(const Region* rgn, int x, int y) {
    if (!rgn) return false;
    for (const Rect& r : rgn->rects) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

bool regionEmpty(const Region* rgn) {
    // Works without looking at the rectangles because empty ones are never stored by
    // createRectRegion or combineRects.
    return !rgn || rgn->rects.empty();
}

Rect regionBox(const Region* rgn) {
    if (regionEmpty(rgn)) return Rect{};
    // Starts from a real rectangle, as a default one could stretch the box beyond the region.
    Rect box = rgn->rects.front();
    for (const Rect& r : rgn->rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

std::vector<Rect> regionRects(const Region* rgn) {
    if (!rgn) return {};
    return rgn->rects;
}

}  // namespace pf
