// Cursors: the arrow, cursors from the program's resources, the current cursor and the
// show counter, passed on to the backend whenever what the pointer shows changes.
#include "platform/backend_internal.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <memory>

namespace pf {

struct Cursor {
    const CursorResource* resource = nullptr;  // null for the arrow
};

static Cursor gArrow;
static std::vector<std::unique_ptr<Cursor>> gLoaded;
static Cursor* gCurrent = &gArrow;  // the one the program set last
static Cursor* gShown = &gArrow;    // that one, or the class cursor of the window under the pointer
static int gShowCount = 0;

// Tells the backend what the pointer shows now.
static void showCursorOnBackend() {
    if (!backend()) return;
    const CursorResource* image = gShown ? gShown->resource : nullptr;
    backend()->setCursor(image, cursorVisible() && gShown != nullptr);
}

static void show(Cursor* c) {
    if (c == gShown) return;
    gShown = c;
    showCursorOnBackend();
}

void resetCursors() {
    gLoaded.clear();
    gCurrent = gShown = &gArrow;
    gShowCount = 0;
    showCursorOnBackend();
}

Cursor* arrowCursor() {
    return &gArrow;
}

Cursor* loadCursor(int id) {
    const CursorResource* resource = findCursor(id);
    if (!resource || !resource->argb || resource->width <= 0 || resource->height <= 0) return nullptr;
    auto cursor = std::make_unique<Cursor>();
    cursor->resource = resource;
    gLoaded.push_back(std::move(cursor));
    return gLoaded.back().get();
}

bool destroyCursor(Cursor* c) {
    auto it = std::find_if(gLoaded.begin(), gLoaded.end(), [&](const std::unique_ptr<Cursor>& p) { return p.get() == c; });
    if (!c || it == gLoaded.end()) return false;
    // The pointer never keeps showing a cursor that is gone.
    if (gCurrent == c) gCurrent = &gArrow;
    if (gShown == c) show(gCurrent);
    gLoaded.erase(it);
    return true;
}

static bool isKnown(const Cursor* c) {
    if (c == &gArrow) return true;
    return std::any_of(gLoaded.begin(), gLoaded.end(), [&](const std::unique_ptr<Cursor>& p) { return p.get() == c; });
}

// Null takes the cursor off the screen; an unknown handle changes nothing.
Cursor* setCursor(Cursor* c) {
    Cursor* old = gCurrent;
    if (c && !isKnown(c)) return old;
    gCurrent = c;
    show(c);
    return old;
}

void pointerOverWindow(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    Cursor* own = w ? w->cls->wc.cursor : nullptr;
    show(own && isKnown(own) ? own : gCurrent);
}

Cursor* currentCursor() {
    return gCurrent;
}

int cursorResourceId(const Cursor* c) {
    return c && c->resource ? c->resource->id : 0;
}

int showCursor(bool show) {
    bool wasVisible = cursorVisible();
    gShowCount += show ? 1 : -1;
    if (cursorVisible() != wasVisible) showCursorOnBackend();
    return gShowCount;
}

bool cursorVisible() {
    return gShowCount >= 0;
}

}  // namespace pf
