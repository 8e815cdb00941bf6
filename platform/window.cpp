// Window classes, windows, z-order, showing, moving, activation and keyboard focus.
#include "platform/backend_internal.h"
#include "platform/text.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_set>

namespace pf {

static std::deque<ClassRecord> gClasses;              // stable addresses
static std::vector<std::unique_ptr<Window>> gWindowStore;  // the live windows' records
// Dead windows keep their records for a while, so that a handle does not come back as
// another window until many windows later; the oldest go, so a program that opens and
// closes boxes for ever does not grow.
constexpr size_t kDeadWindowsKept = 64;
static std::deque<std::unique_ptr<Window>> gDeadWindows;
static std::vector<Window*> gAllWindows;              // creation order, live ones
static std::unordered_set<const Window*> gLive;
static std::vector<Window*> gTopLevel;                // front to back
static Window* gActive = nullptr;
static Window* gFocus = nullptr;

// ---- Start and end -----------------------------------------------------------------------

void stopWindows() {
    std::vector<Window*> tops = gTopLevel;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) destroyWindow(*it);
    gTopLevel.clear();
    gAllWindows.clear();
    gLive.clear();
    gWindowStore.clear();
    gDeadWindows.clear();
    gClasses.clear();
    gActive = nullptr;
    gFocus = nullptr;
    releaseDesktop();
}

// ---- Lookups -----------------------------------------------------------------------------

const std::vector<Window*>& topLevelOrder() {
    return gTopLevel;
}

Window* liveWindow(const Window* wnd) {
    if (!wnd || gLive.find(wnd) == gLive.end()) return nullptr;
    return const_cast<Window*>(wnd);
}

bool isWindow(const Window* wnd) {
    return liveWindow(wnd) != nullptr;
}

Window* topLevelOf(Window* wnd) {
    while (wnd && wnd->parent) wnd = wnd->parent;
    return wnd;
}

bool belongsTo(const Window* wnd, const Window* root) {
    for (const Window* w = wnd; w; w = w->parent ? w->parent : w->owner) {
        if (w == root) return true;
    }
    return false;
}

// wnd is root or one of its children at any depth.
static bool insideOf(const Window* wnd, const Window* root) {
    for (const Window* w = wnd; w; w = w->parent) {
        if (w == root) return true;
    }
    return false;
}

// The program's main window: the first unowned top-level window still there.
static Window* programWindow() {
    for (Window* w : gAllWindows) {
        if (w->alive && !w->parent && !w->owner) return w;
    }
    return nullptr;
}

Window* mainWindow() {
    if (liveWindow(gActive)) return gActive;
    return programWindow();
}

bool windowShowing(const Window* wnd) {
    for (const Window* w = wnd; w; w = w->parent) {
        if (!w->alive || !w->visible || w->minimised) return false;
    }
    return wnd != nullptr;
}

static ClassRecord* findClass(const std::string& name) {
    for (ClassRecord& c : gClasses) {
        if (c.wc.name == name) return &c;
    }
    return nullptr;
}

// ---- Classes -----------------------------------------------------------------------------

bool registerClass(const WindowClass& wc) {
    if (wc.name.empty() || !wc.proc || findClass(wc.name)) return false;
    ClassRecord record;
    record.wc = wc;
    record.wc.extraWords = std::max(0, wc.extraWords);
    gClasses.push_back(record);
    return true;
}

bool setClassBackground(const std::string& className, Rgb background) {
    ClassRecord* c = findClass(className);
    if (!c) return false;
    c->wc.background = background & 0xFFFFFF;
    return true;
}

// ---- Z-order -----------------------------------------------------------------------------

// Windows owned by a topmost window share its layer, so that they stay above it.
static bool inTopmostLayer(const Window* wnd) {
    for (const Window* w = wnd; w; w = w->owner) {
        if (w->exStyle & WS_EX_TOPMOST) return true;
    }
    return false;
}

// Where the front of wnd's layer is in the top-level order.
static size_t layerFront(const Window* wnd) {
    if (inTopmostLayer(wnd)) return 0;
    size_t i = 0;
    while (i < gTopLevel.size() && inTopmostLayer(gTopLevel[i])) ++i;
    return i;
}

static bool ownedBy(const Window* wnd, const Window* owner) {
    for (const Window* w = wnd->owner; w; w = w->owner) {
        if (w == owner) return true;
    }
    return false;
}

// Raises a top-level window and its owned windows to the front of its layer.
static void bringToTop(Window* wnd) {
    wnd = topLevelOf(liveWindow(wnd));
    if (!wnd) return;
    // wnd and everything it owns move together, keeping their order among themselves.
    std::vector<Window*> group, order;
    for (Window* w : gTopLevel) (w == wnd || ownedBy(w, wnd) ? group : order).push_back(w);
    size_t front = 0;
    if (!inTopmostLayer(wnd)) {
        while (front < order.size() && inTopmostLayer(order[front])) ++front;
    }
    order.insert(order.begin() + long(front), group.begin(), group.end());
    if (order == gTopLevel) return;
    LayoutSnapshot before = snapshotLayout();
    gTopLevel = order;
    layoutChanged();
    finishLayout(before, nullptr);
}

std::vector<Window*> windowsInZOrder() {
    return gTopLevel;
}

// ---- Activation and focus ----------------------------------------------------------------

// The notifications are sent, as the desktop system sends them: the window procedures run
// inside the call that changed the focus or the activation, with the new state already set.
static void changeFocus(Window* wnd) {
    if (wnd == gFocus) return;
    Window* old = liveWindow(gFocus);
    gFocus = wnd;
    if (old) sendMessage(old, WM_KILLFOCUS, uintptr_t(wnd), 0);
    if (liveWindow(wnd) && gFocus == wnd) sendMessage(wnd, WM_SETFOCUS, uintptr_t(old), 0);
}

static void activate(Window* wnd, uint32_t how) {
    wnd = topLevelOf(liveWindow(wnd));
    if (wnd == gActive) return;
    Window* old = liveWindow(gActive);
    gActive = wnd;
    if (wnd) bringToTop(wnd);
    // A procedure that activated another window meanwhile has the last word.
    auto superseded = [wnd] { return gActive != wnd || (wnd && !liveWindow(wnd)); };
    if (old) sendMessage(old, WM_ACTIVATE, WA_INACTIVE, intptr_t(wnd));
    if (superseded()) return;
    if (wnd) sendMessage(wnd, WM_ACTIVATE, how, intptr_t(old));
    if (superseded()) return;
    Window* focus = liveWindow(gFocus);
    if (!wnd) changeFocus(nullptr);
    else if (!focus || topLevelOf(focus) != wnd) changeFocus(wnd);
}

Window* activeWindow() {
    return liveWindow(gActive);
}

void setActiveWindow(Window* wnd) {
    activate(wnd, WA_ACTIVE);
}

void activateByClick(Window* wnd) {
    activate(wnd, WA_CLICKACTIVE);
}

Window* focusWindow() {
    return liveWindow(gFocus);
}

Window* setFocus(Window* wnd) {
    Window* old = liveWindow(gFocus);
    if (wnd && !liveWindow(wnd)) return old;
    if (wnd && topLevelOf(wnd) != gActive) activate(wnd, WA_ACTIVE);
    changeFocus(wnd);
    return old;
}

// After wnd stopped showing: focus inside it goes, and when it was the active window its
// owner, else the frontmost showing top-level window, takes over activation.
static void passActivationFrom(Window* wnd) {
    Window* focus = liveWindow(gFocus);
    if (focus && belongsTo(focus, wnd) && !windowShowing(focus)) {
        changeFocus(wnd->parent && windowShowing(topLevelOf(wnd)) ? topLevelOf(wnd) : nullptr);
    }
    if (wnd->parent || (liveWindow(gActive) && gActive != wnd)) return;
    Window* next = nullptr;
    if (wnd->owner && windowShowing(wnd->owner)) next = wnd->owner;
    for (size_t i = 0; !next && i < gTopLevel.size(); ++i) {
        if (gTopLevel[i] != wnd && windowShowing(gTopLevel[i])) next = gTopLevel[i];
    }
    activate(next, WA_ACTIVE);
}

// ---- Creation and destruction ------------------------------------------------------------

// The host window shows the title of the program's main window.
static void tellHostTitle(const Window* wnd) {
    if (wnd != programWindow() || !backend()) return;
    std::string utf8 = cp932ToUtf8(wnd->title.data(), int(wnd->title.size()));
    backend()->setTitle(utf8.c_str());
}

static void offsetTree(Window* wnd, int dx, int dy) {
    wnd->rect = offsetRect(wnd->rect, dx, dy);
    for (Window* c : wnd->children) offsetTree(c, dx, dy);
}

Window* createWindow(const std::string& className, const char* titleCp932, uint32_t style,
                     uint32_t exStyle, const Rect& rect, Window* owner) {
    ClassRecord* cls = findClass(className);
    if (!cls || !started()) return nullptr;
    Window* relative = nullptr;
    if (owner) {
        relative = liveWindow(owner);
        if (!relative) return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && !relative) return nullptr;

    auto record = std::make_unique<Window>();
    Window* wnd = record.get();
    wnd->cls = cls;
    wnd->title = titleCp932 ? titleCp932 : "";
    wnd->style = style;
    wnd->exStyle = exStyle;
    wnd->rect = Rect{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    wnd->enabled = (style & WS_DISABLED) == 0;
    wnd->words.assign(size_t(cls->wc.extraWords), 0);
    if (child) {
        // A child's rectangle is given in its parent's client coordinates.
        Rect parentClient = clientOnDesktop(relative);
        offsetTree(wnd, parentClient.left, parentClient.top);
        wnd->parent = relative;
        relative->children.insert(relative->children.begin(), wnd);
    } else {
        wnd->owner = relative;
        gTopLevel.insert(gTopLevel.begin() + long(layerFront(wnd)), wnd);
    }
    gWindowStore.push_back(std::move(record));
    gAllWindows.push_back(wnd);
    gLive.insert(wnd);
    layoutChanged();

    if (sendMessage(wnd, WM_CREATE, 0, 0) == -1) {
        destroyWindow(wnd);
        return nullptr;
    }
    if (!liveWindow(wnd)) return nullptr;
    tellHostTitle(wnd);
    if (style & WS_VISIBLE) {
        wnd->style &= ~WS_VISIBLE;
        showWindow(wnd, SW_SHOW);
    }
    return wnd;
}

static void removeFromParentOrOrder(Window* wnd) {
    std::vector<Window*>& list = wnd->parent ? wnd->parent->children : gTopLevel;
    list.erase(std::remove(list.begin(), list.end(), wnd), list.end());
}

// Moves a dead window's record to the kept ones, letting the oldest go.
static void keepDeadRecord(Window* wnd) {
    gAllWindows.erase(std::remove(gAllWindows.begin(), gAllWindows.end(), wnd), gAllWindows.end());
    auto record = std::find_if(gWindowStore.begin(), gWindowStore.end(),
                               [&](const std::unique_ptr<Window>& r) { return r.get() == wnd; });
    if (record == gWindowStore.end()) return;
    gDeadWindows.push_back(std::move(*record));
    gWindowStore.erase(record);
    if (gDeadWindows.size() > kDeadWindowsKept) gDeadWindows.pop_front();
}

// Owned windows first, then children, then the window itself gets WM_DESTROY.
static void destroyTree(Window* wnd) {
    for (Window* w : std::vector<Window*>(gTopLevel)) {
        if (w->alive && w->owner == wnd) destroyTree(w);
    }
    for (Window* c : std::vector<Window*>(wnd->children)) {
        if (c->alive) destroyTree(c);
    }
    if (!wnd->alive) return;
    sendMessage(wnd, WM_DESTROY, 0, 0);
    if (!wnd->alive) return;
    wnd->alive = false;
    gLive.erase(wnd);
    wnd->visible = false;
    removeFromParentOrOrder(wnd);
    // The record stays a while, so that the handle names no other window; its contents go.
    wnd->children.clear();
    wnd->words.clear();
    wnd->update.rects.clear();
    wnd->showCache.rects.clear();
    forgetMessages(wnd);
    forgetInputWindow(wnd);
    layoutChanged();
    keepDeadRecord(wnd);
}

void destroyWindow(Window* wnd) {
    wnd = liveWindow(wnd);
    if (!wnd) return;
    LayoutSnapshot before = snapshotLayout();
    destroyTree(wnd);
    finishLayout(before, nullptr);
    if (liveWindow(gFocus) == nullptr) gFocus = nullptr;
    passActivationFrom(wnd);
}

// ---- Showing and moving ------------------------------------------------------------------

bool showWindow(Window* wnd, int cmd) {
    wnd = liveWindow(wnd);
    if (!wnd) return false;
    bool wasVisible = wnd->visible;
    bool wasShowing = windowShowing(wnd);
    LayoutSnapshot before = snapshotLayout();
    Rect oldRect = wnd->rect;
    switch (cmd) {
    case SW_HIDE:
        wnd->visible = false;
        break;
    case SW_SHOWMINIMIZED:
        wnd->visible = true;
        wnd->minimised = true;
        break;
    case SW_MAXIMIZE:
        wnd->visible = true;
        wnd->minimised = false;
        // As on the desktop system, a maximized window's frame lies just outside the desktop,
        // so that its client area is the whole desktop.
        if (!wnd->parent) wnd->rect = frameAround(wnd->style & WS_BORDER, desktopRect());
        break;
    default:  // SW_SHOW, SW_SHOWNORMAL, SW_RESTORE
        wnd->visible = true;
        wnd->minimised = false;
        break;
    }
    layoutChanged();
    bool moved = oldRect.left != wnd->rect.left || oldRect.top != wnd->rect.top ||
                 oldRect.right != wnd->rect.right || oldRect.bottom != wnd->rect.bottom;
    if (moved) {
        for (Window* c : wnd->children)
            offsetTree(c, wnd->rect.left - oldRect.left, wnd->rect.top - oldRect.top);
    }
    finishLayout(before, moved ? wnd : nullptr);
    if (cmd == SW_HIDE) {
        if (wasShowing) passActivationFrom(wnd);
    } else if (!wnd->parent) {
        activate(wnd, WA_ACTIVE);
    }
    return wasVisible;
}

// Visible when it and every parent are.
bool isWindowVisible(const Window* wnd) {
    for (const Window* w = liveWindow(wnd); w; w = w->parent) {
        if (!w->visible) return false;
    }
    return liveWindow(wnd) != nullptr;
}

bool isMinimised(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w && w->minimised;
}

bool moveWindow(Window* wnd, int x, int y, int width, int height, bool repaint) {
    (void)repaint;  // windows own no pixels: a moved window is always drawn again
    wnd = liveWindow(wnd);
    if (!wnd) return false;
    if (wnd->parent) {
        Rect parentClient = clientOnDesktop(wnd->parent);
        x += parentClient.left;
        y += parentClient.top;
    }
    Rect target{x, y, x + std::max(0, width), y + std::max(0, height)};
    Rect old = wnd->rect;
    if (target.left == old.left && target.top == old.top && target.right == old.right &&
        target.bottom == old.bottom) {
        return true;
    }
    LayoutSnapshot before = snapshotLayout();
    offsetTree(wnd, target.left - old.left, target.top - old.top);
    wnd->rect = target;
    Rect client = clientRect(wnd);
    Region clientRegion{{client}};
    combineRegion(&wnd->update, &wnd->update, &clientRegion, RGN_AND);
    layoutChanged();
    finishLayout(before, wnd);
    return true;
}

// ---- Geometry ----------------------------------------------------------------------------

Rect windowRect(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w ? w->rect : Rect{};
}

Rect clientRect(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    if (!w) return Rect{};
    Rect c = clientOnDesktop(w);
    return Rect{0, 0, std::max(0, c.right - c.left), std::max(0, c.bottom - c.top)};
}

Point screenToClient(const Window* wnd, Point p) {
    const Window* w = liveWindow(wnd);
    if (!w) return p;
    Rect c = clientOnDesktop(w);
    return Point{p.x - c.left, p.y - c.top};
}

Point clientToScreen(const Window* wnd, Point p) {
    const Window* w = liveWindow(wnd);
    if (!w) return p;
    Rect c = clientOnDesktop(w);
    return Point{p.x + c.left, p.y + c.top};
}

// ---- Properties --------------------------------------------------------------------------

void enableWindow(Window* wnd, bool enable) {
    wnd = liveWindow(wnd);
    if (!wnd || wnd->enabled == enable) return;
    wnd->enabled = enable;
    if (!enable) {
        if (insideOf(liveWindow(gFocus), wnd)) changeFocus(nullptr);
        if (insideOf(getCapture(), wnd)) releaseCapture();
    }
    sendMessage(wnd, WM_ENABLE, enable ? 1 : 0, 0);
}

bool isWindowEnabled(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w && w->enabled;
}

std::vector<Window*> disableTopLevelsBut(const Window* modal) {
    std::vector<Window*> disabled;
    for (Window* w : topLevelOrder()) {
        if (w != modal && isWindowEnabled(w)) disabled.push_back(w);
    }
    for (Window* w : disabled) enableWindow(w, false);
    return disabled;
}

intptr_t getWindowWord(const Window* wnd, int index) {
    const Window* w = liveWindow(wnd);
    if (!w || index < 0 || size_t(index) >= w->words.size()) return 0;
    return w->words[size_t(index)];
}

intptr_t setWindowWord(Window* wnd, int index, intptr_t value) {
    Window* w = liveWindow(wnd);
    if (!w || index < 0 || size_t(index) >= w->words.size()) return 0;
    intptr_t old = w->words[size_t(index)];
    w->words[size_t(index)] = value;
    return old;
}

void setWindowTitle(Window* wnd, const char* titleCp932) {
    wnd = liveWindow(wnd);
    if (!wnd) return;
    wnd->title = titleCp932 ? titleCp932 : "";
    drawNonClient(wnd);
    tellHostTitle(wnd);
}

std::string windowTitle(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w ? w->title : std::string();
}

std::string windowClassName(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w ? w->cls->wc.name : std::string();
}

Window* windowOwner(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w ? liveWindow(w->owner) : nullptr;
}

}  // namespace pf
