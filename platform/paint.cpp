// The desktop framebuffer and what shows on it: visible regions, frames and caption bars,
// exposure after layout changes, update regions, paints, window DCs, damage and presents.
#include "platform/backend_internal.h"
#include "platform/text.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pf {

// Works out which desktop pixels belong to which window and carries changes from there to the
// host. A layout change is bracketed by snapshotLayout and finishLayout, whose difference redraws
// frames, adds to update regions and blackens bare desktop. WM_PAINT and beginPaint turn an update
// region into a clipped DC, while getWindowDC covers the whole visible client. Changed areas
// collect as damage until present hands them to the backend. Show regions are cached against
// gLayoutSerial, so after a change of place, order or visibility the serial must move on before a
// region is read.
constexpr int kCaptionHeight = 18;
constexpr int kCloseBoxSize = 14;
constexpr int kMaxDamageRects = 64;  // beyond this the damage becomes its bounding box
constexpr uint64_t kPresentIntervalMs = 16;

constexpr Rgb kFrameColour = rgb(64, 64, 64);
constexpr Rgb kCaptionColour = rgb(0, 0, 128);
constexpr Rgb kCaptionTextColour = rgb(255, 255, 255);
constexpr Rgb kCloseBoxColour = rgb(192, 192, 192);
constexpr Rgb kCloseMarkColour = rgb(0, 0, 0);
constexpr Rgb kBareDesktop = rgb(0, 0, 0);

// Null before startWindows succeeds and after releaseDesktop. An empty storage means that pixels
// points into the host's image; otherwise it points into storage.
static Surface* gDesktop = nullptr;
// A window's cached show region holds only while its showSerial equals this.
static uint64_t gLayoutSerial = 1;
// Desktop coordinates, clipped to the desktop; no rectangle here lies inside another, though they
// may overlap.
static std::vector<Rect> gDamage;
// Moves on with each present that has a backend and a desktop, even one with no damage to send.
static uint64_t gLastPresentMs = 0;

// ---- Region helpers ----------------------------------------------------------------------

static Region rectRegion(const Rect& r) {
    Region rgn;
    // An empty rectangle gives a region with no rectangles, never one of zero area.
    if (!rectEmpty(r)) rgn.rects.push_back(r);
    return rgn;
}

static void combineWith(Region* dst, const Region& other, int op) {
    combineRegion(dst, dst, &other, op);
}

static void combineWith(Region* dst, const Rect& r, int op) {
    Region other = rectRegion(r);
    combineRegion(dst, dst, &other, op);
}

static Region offsetCopy(const Region& rgn, int dx, int dy) {
    Region out = rgn;
    offsetRegion(&out, dx, dy);
    return out;
}

// ---- Desktop -----------------------------------------------------------------------------

// A black desktop in the host's image, or null when the host has none for it.
static Surface* desktopInHostImage(int width, int height) {
    uint32_t* image = backend() && backend()->desktopImage ? backend()->desktopImage(width, height) : nullptr;
    if (!image) return nullptr;
    Surface* s = new (std::nothrow) Surface;
    if (!s) return nullptr;
    s->width = width;
    s->height = height;
    // storage is left empty, which is how takeDesktopBack knows that the pixels are the host's.
    s->pixels = image;
    std::memset(image, 0, size_t(width) * size_t(height) * sizeof(uint32_t));
    return s;
}

bool startWindows(int desktopWidth, int desktopHeight) {
    deleteSurface(gDesktop);
    gDesktop = desktopInHostImage(desktopWidth, desktopHeight);
    if (!gDesktop) gDesktop = createSurface(desktopWidth, desktopHeight);
    if (!gDesktop) return false;
    // Show regions are clipped to the desktop, so those cached for an earlier desktop must not be
    // used again.
    gLayoutSerial++;
    gDamage.clear();
    // What the program draws in its first frame of time goes out at once, with the first
    // wait or present: a start shows its first picture, not the empty windows before it.
    gLastPresentMs = clockMs();
    markDamage(desktopRect());
    return true;
}

Surface* desktopSurface() {
    return gDesktop;
}

static size_t desktopPixelCount() {
    return size_t(gDesktop->width) * size_t(gDesktop->height);
}

void drawDesktopIn(uint32_t* hostImage) {
    if (!gDesktop || !hostImage || gDesktop->pixels == hostImage) return;
    // The copy has no row padding: hostImage must have room for width * height pixels of the
    // present desktop.
    std::memcpy(hostImage, gDesktop->pixels, desktopPixelCount() * sizeof(uint32_t));
    gDesktop->pixels = hostImage;
    // Swapping with an empty vector frees the memory, which clear() would not. It comes after
    // pixels has been pointed elsewhere, so nothing is left pointing at the freed block.
    std::vector<uint32_t>().swap(gDesktop->storage);
}

bool takeDesktopBack() {
    // Nothing to do without a desktop, or when the pixels are already in our own storage.
    if (!gDesktop || !gDesktop->storage.empty()) return true;
    try {
        gDesktop->storage.assign(gDesktop->pixels, gDesktop->pixels + desktopPixelCount());
    } catch (const std::bad_alloc&) {
        // pixels still points at the host's image, so the desktop goes on as it was.
        return false;
    }
    gDesktop->pixels = gDesktop->storage.data();
    return true;
}

Rect desktopRect() {
    if (!gDesktop) return Rect{};
    return Rect{0, 0, gDesktop->width, gDesktop->height};
}

void releaseDesktop() {
    deleteSurface(gDesktop);
    gDesktop = nullptr;
    gDamage.clear();
}

// ---- Geometry ----------------------------------------------------------------------------

static bool styleHasFrame(uint32_t style) {
    return (style & WS_BORDER) != 0;
}

static bool styleHasCaption(uint32_t style) {
    // WS_CAPTION is two bits, one of them WS_BORDER. A plain border gives 0x00800000 here, not
    // 0x00C00000, so a non-zero test would take it for a caption. It also means a captioned window
    // has a frame too.
    return (style & WS_CAPTION) == WS_CAPTION;
}

static bool hasFrame(const Window* wnd) {
    return styleHasFrame(wnd->style);
}

static bool hasCaption(const Window* wnd) {
    return styleHasCaption(wnd->style);
}

// A captioned window at (100, 100)-(300, 200) has its client at (101, 119)-(299, 199). A window
// too small for its frame and caption gets an empty client, not an inverted one.
Rect clientOnDesktop(const Window* wnd) {
    Rect r = wnd->rect;
    if (hasFrame(wnd)) r = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (hasCaption(wnd)) r.top += kCaptionHeight;
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

// The inverse of clientOnDesktop while the client is not clamped: a 198 x 80 client at (0, 0)
// gives (-1, -19)-(199, 81), a window of 200 x 100.
Rect frameAround(uint32_t style, const Rect& client) {
    Rect r = client;
    if (styleHasCaption(style)) r.top -= kCaptionHeight;
    if (styleHasFrame(style)) r = Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    return r;
}

static Rect captionBar(const Window* wnd) {
    if (!hasCaption(wnd)) return Rect{};
    const Rect& r = wnd->rect;
    return Rect{r.left + 1, r.top + 1, r.right - 1, r.top + 1 + kCaptionHeight};
}

// Desktop coordinates; empty without a close box.
static Rect closeBoxRect(const Window* wnd) {
    if (!hasCaption(wnd) || !(wnd->style & WS_SYSMENU)) return Rect{};
    Rect bar = captionBar(wnd);
    // Two pixels on each side: with the bar's right edge at 299 the box spans 283 to 297.
    int inset = (kCaptionHeight - kCloseBoxSize) / 2;
    Rect box{bar.right - inset - kCloseBoxSize, bar.top + inset, bar.right - inset, bar.top + inset + kCloseBoxSize};
    // On a very narrow window the box is cut at the bar's left end and does not stick out.
    return intersectRect(box, bar);
}

// ---- Visible regions ---------------------------------------------------------------------

void layoutChanged() {
    // Makes all cached show regions stale at once without visiting the windows.
    gLayoutSerial++;
}

// The windows in front of wnd among its siblings.
static const std::vector<Window*>& siblingsOf(const Window* wnd) {
    // Gives the whole list, front first and with wnd in it; the caller stops at wnd to get those
    // in front.
    return wnd->parent ? wnd->parent->children : topLevelOrder();
}

// Desktop area where the whole window (frame included) shows; empty when not showing.
static const Region& windowShowRegion(Window* wnd) {
    // Starts from the parent's shown client, or the desktop for a top-level window, cuts that to
    // the window's own rectangle and takes away the siblings in front. The parent's region is
    // found the same way, so whatever covers an ancestor covers the child too. The window's own
    // children are not taken away.
    if (wnd->showSerial == gLayoutSerial) return wnd->showCache;
    wnd->showSerial = gLayoutSerial;
    // Emptied first, so a window that is not showing caches an empty region.
    wnd->showCache.rects.clear();
    if (!windowShowing(wnd)) return wnd->showCache;
    Region shown;
    if (wnd->parent) {
        shown = windowShowRegion(wnd->parent);
        combineWith(&shown, clientOnDesktop(wnd->parent), RGN_AND);
    } else {
        shown = rectRegion(desktopRect());
    }
    combineWith(&shown, wnd->rect, RGN_AND);
    for (Window* w : siblingsOf(wnd)) {
        if (w == wnd) break;
        if (windowShowing(w)) combineWith(&shown, w->rect, RGN_DIFF);
    }
    wnd->showCache = shown;
    return wnd->showCache;
}

// Desktop area where drawing into the client lands: the shown client minus visible children.
static Region clientVisibleRegion(Window* wnd) {
    Region visible = windowShowRegion(wnd);
    combineWith(&visible, clientOnDesktop(wnd), RGN_AND);
    for (Window* c : wnd->children) {
        if (windowShowing(c)) combineWith(&visible, c->rect, RGN_DIFF);
    }
    return visible;
}

// Every showing window, front to back, each parent before its children.
static void collectShowing(const std::vector<Window*>& list, std::vector<Window*>* out) {
    for (Window* w : list) {
        // Skipping a window skips its children with it.
        if (!windowShowing(w)) continue;
        out->push_back(w);
        collectShowing(w->children, out);
    }
}

static std::vector<Window*> showingWindows() {
    std::vector<Window*> out;
    collectShowing(topLevelOrder(), &out);
    return out;
}

Window* windowAtPoint(Point p, Hit* hit) {
    *hit = Hit::Nothing;
    // Right and bottom edges are outside, so windows side by side never both claim a point.
    auto holds = [&](const Rect& r) {
        return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
    };
    Window* found = nullptr;
    for (Window* w : topLevelOrder()) {
        // enabled is not asked here: a disabled top-level window is still found and hides what is
        // behind it.
        if (windowShowing(w) && holds(w->rect)) {
            found = w;
            break;
        }
    }
    // Down through the children: a hidden or disabled child leaves the point to its parent.
    while (found && holds(clientOnDesktop(found))) {
        Window* next = nullptr;
        for (Window* c : found->children) {
            if (windowShowing(c) && c->enabled && holds(c->rect)) {
                next = c;
                break;
            }
        }
        if (!next) break;
        found = next;
    }
    if (!found) return nullptr;
    // The close box lies within the caption bar, so it has to be tested first.
    if (holds(closeBoxRect(found))) *hit = Hit::CloseBox;
    else if (holds(captionBar(found))) *hit = Hit::Caption;
    else if (holds(clientOnDesktop(found))) *hit = Hit::Client;
    else *hit = Hit::Frame;
    return found;
}

// ---- Frames and caption bars -------------------------------------------------------------

static void drawCloseBox(DC* dc, const Rect& box) {
    fillRect(dc, box, kCloseBoxColour);
    frameRect(dc, box, kFrameColour);
    int size = box.right - box.left;
    // Two diagonals, 3 pixels in from the edges: a box of 14 gets 8 pixels on each, and one cut to
    // 6 or less gets none.
    for (int i = 3; i < size - 3; ++i) {
        fillRect(dc, Rect{box.left + i, box.top + i, box.left + i + 1, box.top + i + 1}, kCloseMarkColour);
        fillRect(dc, Rect{box.right - 1 - i, box.top + i, box.right - i, box.top + i + 1}, kCloseMarkColour);
    }
}

// Draws the frame and caption bar of wnd inside area (desktop coordinates).
static void drawNonClientIn(Window* wnd, const Region& area) {
    if (!hasFrame(wnd)) return;
    Region clip = area;
    combineWith(&clip, windowShowRegion(wnd), RGN_AND);
    // The client is cut out so that drawing the frame cannot overwrite what the window has
    // painted.
    combineWith(&clip, clientOnDesktop(wnd), RGN_DIFF);
    if (regionEmpty(&clip)) return;
    const Rect& r = wnd->rect;
    // With the origin at (0, 0) the drawing below uses desktop coordinates.
    DC* dc = makeDesktopDC(wnd, Point{0, 0}, clip);
    frameRect(dc, r, kFrameColour);
    if (hasCaption(wnd)) {
        Rect bar = captionBar(wnd);
        fillRect(dc, bar, kCaptionColour);
        Rect box = closeBoxRect(wnd);
        Rect textArea{bar.left + 4, bar.top, rectEmpty(box) ? bar.right - 2 : box.left - 2, bar.bottom};
        if (!rectEmpty(textArea)) {
            selectFont(dc, systemFont());
            setTextColor(dc, kCaptionTextColour);
            setBkMode(dc, TRANSPARENT);
            drawText(dc, wnd->title.data(), int(wnd->title.size()), textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        if (!rectEmpty(box)) drawCloseBox(dc, box);
    }
    deleteDC(dc);
}

void drawNonClient(Window* wnd) {
    drawNonClientIn(wnd, windowShowRegion(wnd));
}

// ---- Exposure ----------------------------------------------------------------------------

LayoutSnapshot snapshotLayout() {
    LayoutSnapshot s;
    s.windows = showingWindows();
    for (Window* w : s.windows) {
        s.shows.push_back(windowShowRegion(w));
        s.parents.push_back(w->parent);
        if (!w->parent) combineWith(&s.covered, s.shows.back(), RGN_OR);
    }
    return s;
}

static const Region* shownBefore(const LayoutSnapshot& before, const Window* wnd) {
    for (size_t i = 0; i < before.windows.size(); ++i) {
        // Only the pointers are compared, so a window destroyed since the snapshot is not touched.
        if (before.windows[i] == wnd) return &before.shows[i];
    }
    return nullptr;
}

static bool insideTree(const Window* wnd, const Window* root) {
    // With a null root the answer is false for any window.
    for (const Window* w = wnd; w && root; w = w->parent) {
        if (w == root) return true;
    }
    return false;
}

// Adds area (desktop coordinates) to the update region of wnd, clipped to what of its
// client shows.
static void addUpdate(Window* wnd, const Region& area, bool erase) {
    Region part = area;
    combineWith(&part, clientVisibleRegion(wnd), RGN_AND);
    if (regionEmpty(&part)) return;
    Rect client = clientOnDesktop(wnd);
    // Update regions are kept in client coordinates, so they stay right when the window moves.
    offsetRegion(&part, -client.left, -client.top);
    combineWith(&wnd->update, part, RGN_OR);
    // Only ever set here: a later request without erase does not cancel an earlier one.
    if (erase) wnd->eraseNeeded = true;
    countArrival();
}

// A parent's show region takes no notice of its children, so what a child stops covering
// (shrunk, moved, hidden or destroyed) is new to the parent only through this.
static void invalidateUncoveredParents(const LayoutSnapshot& before) {
    std::vector<Window*> showing = showingWindows();
    for (size_t i = 0; i < before.windows.size(); ++i) {
        // The parent may itself have been destroyed or hidden by the change.
        Window* parent = liveWindow(before.parents[i]);
        if (!parent || !windowShowing(parent)) continue;
        Region uncovered = before.shows[i];
        Window* child = before.windows[i];
        // A child that still shows gives up only the part it lost; one that is hidden or gone
        // gives up all it had.
        if (std::find(showing.begin(), showing.end(), child) != showing.end())
            combineWith(&uncovered, windowShowRegion(child), RGN_DIFF);
        if (!regionEmpty(&uncovered)) addUpdate(parent, uncovered, true);
    }
}

void finishLayout(const LayoutSnapshot& before, Window* redrawWhole) {
    // Has to come first, or the regions read below would be those from before the change.
    layoutChanged();
    Region covered;
    for (Window* w : showingWindows()) {
        const Region& now = windowShowRegion(w);
        if (!w->parent) combineWith(&covered, now, RGN_OR);
        Region exposed = now;
        const Region* was = shownBefore(before, w);
        // Only newly shown area counts: a region that grew from 0-100 to 0-120 across exposes
        // 100-120. A window not in the snapshot, or inside redrawWhole, is exposed whole.
        if (was && !insideTree(w, redrawWhole)) combineWith(&exposed, *was, RGN_DIFF);
        if (regionEmpty(&exposed)) continue;
        drawNonClientIn(w, exposed);
        addUpdate(w, exposed, true);
    }
    invalidateUncoveredParents(before);
    // What top-level windows covered before and none covers now belongs to no window, so it is
    // painted here directly.
    Region bare = before.covered;
    combineWith(&bare, covered, RGN_DIFF);
    if (regionEmpty(&bare)) return;
    DC* dc = makeDesktopDC(nullptr, Point{0, 0}, bare);
    fillRect(dc, desktopRect(), kBareDesktop);
    deleteDC(dc);
}

// ---- Update regions ----------------------------------------------------------------------

// Invalidates area (desktop coordinates) in wnd and in the children it overlaps.
static void invalidateTree(Window* wnd, const Region& area, bool erase) {
    // addUpdate clips to what each window shows, so the same area can be passed down and each
    // pixel lands with the window that shows it.
    addUpdate(wnd, area, erase);
    for (Window* c : wnd->children) {
        if (windowShowing(c)) invalidateTree(c, area, erase);
    }
}

void invalidateRect(Window* wnd, const Rect* r, bool erase) {
    wnd = liveWindow(wnd);
    if (!wnd) return;
    Rect client = clientOnDesktop(wnd);
    Region area = rectRegion(r ? offsetRect(*r, client.left, client.top) : client);
    // Keeps a rectangle larger than the client from reaching the frame.
    combineWith(&area, client, RGN_AND);
    invalidateTree(wnd, area, erase);
}

void invalidateRegion(Window* wnd, const Region* rgn, bool erase) {
    wnd = liveWindow(wnd);
    if (!wnd) return;
    if (!rgn) {
        invalidateRect(wnd, nullptr, erase);
        return;
    }
    Rect client = clientOnDesktop(wnd);
    Region area = offsetCopy(*rgn, client.left, client.top);
    combineWith(&area, client, RGN_AND);
    invalidateTree(wnd, area, erase);
}

void validateRect(Window* wnd, const Rect* r) {
    wnd = liveWindow(wnd);
    if (!wnd) return;
    if (!r) {
        wnd->update.rects.clear();
    } else {
        // Only this window is validated; its children keep their update regions.
        combineWith(&wnd->update, *r, RGN_DIFF);
    }
    // While some area is left the erase is still owed for it.
    if (regionEmpty(&wnd->update)) wnd->eraseNeeded = false;
}

bool getUpdateRect(const Window* wnd, Rect* out) {
    const Window* w = liveWindow(wnd);
    if (!w || regionEmpty(&w->update)) {
        if (out) *out = Rect{};
        return false;
    }
    if (out) *out = regionBox(&w->update);
    return true;
}

void updateWindow(Window* wnd) {
    wnd = liveWindow(wnd);
    if (wnd && windowShowing(wnd) && !regionEmpty(&wnd->update)) sendMessage(wnd, WM_PAINT, 0, 0);
}

void paintWhole(Window* wnd) {
    if (!liveWindow(wnd)) return;
    updateWindow(wnd);
    // A copy, because a paint handler may add or destroy children; a destroyed one is dropped by
    // the check at the top.
    std::vector<Window*> children = wnd->children;
    for (Window* c : children) paintWhole(c);
}

static Window* needingPaintIn(const std::vector<Window*>& list, const Window* filter) {
    // Back to front among siblings, but a parent before its children. The filter must match the
    // window itself: its children are not accepted in its place.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Window* w = *it;
        if (!windowShowing(w)) continue;
        if ((!filter || filter == w) && !regionEmpty(&w->update)) return w;
        if (Window* c = needingPaintIn(w->children, filter)) return c;
    }
    return nullptr;
}

Window* windowNeedingPaint(const Window* filter) {
    return needingPaintIn(topLevelOrder(), filter);
}

// ---- Damage and presents -----------------------------------------------------------------

static bool contains(const Rect& outer, const Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Keeps the list short: area already covered is dropped, and older rectangles inside the new one
// are replaced by it. After (0, 0)-(10, 10), marking (0, 0)-(20, 20) leaves one rectangle. The
// 65th turns the list into a single bounding box, which may present some unchanged pixels as well.
void markDamage(const Rect& r) {
    Rect part = intersectRect(r, desktopRect());
    if (rectEmpty(part)) return;
    for (const Rect& d : gDamage) {
        if (contains(d, part)) return;
    }
    gDamage.erase(std::remove_if(gDamage.begin(), gDamage.end(), [&](const Rect& d) { return contains(part, d); }),
                  gDamage.end());
    gDamage.push_back(part);
    if (gDamage.size() > size_t(kMaxDamageRects)) {
        Rect box = gDamage.front();
        for (const Rect& d : gDamage) {
            box = Rect{std::min(box.left, d.left), std::min(box.top, d.top), std::max(box.right, d.right),
                       std::max(box.bottom, d.bottom)};
        }
        gDamage.assign(1, box);
    }
}

void present() {
    if (!backend() || !gDesktop) return;
    gLastPresentMs = clockMs();
    if (gDamage.empty()) return;
    backend()->present(gDesktop, gDamage);
    gDamage.clear();
}

// Presents when no present happened for about a frame of clock time.
static void presentSoon() {
    // After a present at 100 ms, a paint ending at 110 leaves its damage waiting, while one ending
    // at 116 presents it.
    if (clockMs() - gLastPresentMs >= kPresentIntervalMs) present();
}

// ---- Paints and window DCs ---------------------------------------------------------------

DC* beginPaint(Window* wnd, PaintStruct* ps) {
    wnd = liveWindow(wnd);
    if (!wnd || !ps) return nullptr;
    Rect client = clientOnDesktop(wnd);
    Region clip = offsetCopy(wnd->update, client.left, client.top);
    // Clipped again because windows may have come in front since the area was invalidated.
    combineWith(&clip, clientVisibleRegion(wnd), RGN_AND);
    bool erase = wnd->eraseNeeded;
    ps->paint = regionEmpty(&wnd->update) ? Rect{} : regionBox(&wnd->update);
    // Cleared before the erase message and the drawing, so whatever is invalidated during them
    // stays for the next paint. The clip, the erase flag and the box have been read by now.
    wnd->update.rects.clear();
    wnd->eraseNeeded = false;
    ps->dc = makeDesktopDC(wnd, Point{client.left, client.top}, clip);
    // Sent only when an erase is owed; erased is true only when the window answers with non-zero.
    ps->erased = erase && sendMessage(wnd, WM_ERASEBKGND, uintptr_t(ps->dc), 0) != 0;
    return ps->dc;
}

void endPaint(Window* wnd, PaintStruct* ps) {
    (void)wnd;
    if (!ps) return;
    // The DC from beginPaint ends here and must not be used afterwards.
    deleteDC(ps->dc);
    ps->dc = nullptr;
    presentSoon();
}

DC* getWindowDC(Window* wnd) {
    wnd = liveWindow(wnd);
    if (!wnd || !gDesktop) return nullptr;
    Rect client = clientOnDesktop(wnd);
    // The update region plays no part: drawing may land on valid area too, and nothing is
    // validated by it.
    DC* dc = makeDesktopDC(wnd, Point{client.left, client.top}, clientVisibleRegion(wnd));
    dc->direct = true;
    return dc;
}

void releaseDC(Window* wnd, DC* dc) {
    (void)wnd;
    deleteDC(dc);
    presentSoon();
}

}  // namespace pf
