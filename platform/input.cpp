// Input: backend events become mouse and key messages for the window under the pointer,
// the capture window or the focus; key state, capture, pointer position and clip.
#include "platform/backend_internal.h"
#include "platform/winsys_internal.h"

#include <algorithm>

namespace pf {

// Backend events become queued messages: routeInput brings the pointer and gKeysNow up to date,
// picks a target window and passes the message with a snapshot of the keys to queueInput. gKeysNow
// runs ahead with the events, while gMessageKeys follows the input message last looked at or
// taken, so getKeyState answers for that message and not for input still waiting. Mouse messages
// prefer the capture window, keys the focus window, and a disabled target gets neither. The window
// pointers kept here are not owned, so forgetInputWindow has to clear them when a window goes
// away.
static KeyBits gKeysNow;      // as the events arrive
static KeyBits gMessageKeys;  // as of the message retrieved last
static Point gPointer;
static bool gClipping = false;
static Rect gClip;
static Window* gCapture = nullptr;
static Window* gCloseBoxPressed = nullptr;

void resetInput() {
    gKeysNow.reset();
    gMessageKeys.reset();
    gPointer = Point{};
    gClipping = false;
    gClip = Rect{};
    gCapture = nullptr;
    gCloseBoxPressed = nullptr;
}

void setMessageKeyState(const KeyBits& keys) {
    gMessageKeys = keys;
}

// A later window may be given the same address, and a stale pointer would then hand it a capture
// or a close box press it never had.
void forgetInputWindow(const Window* wnd) {
    if (gCapture == wnd) gCapture = nullptr;
    if (gCloseBoxPressed == wnd) gCloseBoxPressed = nullptr;
}

// ---- Key state, capture, pointer ---------------------------------------------------------

uint16_t getKeyState(int vk) {
    if (vk < 0 || vk >= int(gMessageKeys.size())) return 0;
    return gMessageKeys[size_t(vk)] ? 0x8000 : 0;
}

Window* setCapture(Window* wnd) {
    Window* old = getCapture();
    gCapture = liveWindow(wnd);
    return old;
}

void releaseCapture() {
    gCapture = nullptr;
}

Window* getCapture() {
    return liveWindow(gCapture);
}

Point cursorPos() {
    return gPointer;
}

// The pointer stays on the desktop and inside the clip rectangle.
static Point confined(Point p) {
    Rect limit = desktopRect();
    if (gClipping) limit = intersectRect(limit, gClip);
    // std::clamp needs its low bound not above its high one, so an empty limit, as from a clip
    // wholly off the desktop, leaves the point alone. Otherwise right and bottom are exclusive: on
    // a desktop 640 wide, x = 700 becomes 639.
    if (rectEmpty(limit)) return p;
    return Point{std::clamp(p.x, limit.left, limit.right - 1), std::clamp(p.y, limit.top, limit.bottom - 1)};
}

// Moves the pointer; the host pointer follows when it had to be held back.
static void movePointer(Point wanted) {
    gPointer = confined(wanted);
    if ((gPointer.x != wanted.x || gPointer.y != wanted.y) && backend()) {
        backend()->warpCursor(gPointer.x, gPointer.y);
    }
}

void clipCursor(const Rect* r) {
    gClipping = r != nullptr;
    gClip = r ? *r : Rect{};
    // Applies the new limit at once, pulling in a pointer that lies outside it; no WM_MOUSEMOVE is
    // queued for that here.
    movePointer(gPointer);
}

// ---- Mouse -------------------------------------------------------------------------------

static int buttonKey(int button) {
    static const int kKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
    return button >= 0 && button < 3 ? kKeys[button] : 0;
}

// Indexes the tables without a check, so button must be 0 to 2; routeInput drops other values
// first, when buttonKey gives 0.
static uint32_t buttonMessage(int button, bool down) {
    static const uint32_t kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static const uint32_t kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    return down ? kDown[button] : kUp[button];
}

static uintptr_t mouseFlags() {
    uintptr_t flags = 0;
    if (gKeysNow[VK_LBUTTON]) flags |= MK_LBUTTON;
    if (gKeysNow[VK_RBUTTON]) flags |= MK_RBUTTON;
    if (gKeysNow[VK_MBUTTON]) flags |= MK_MBUTTON;
    if (gKeysNow[VK_SHIFT]) flags |= MK_SHIFT;
    if (gKeysNow[VK_CONTROL]) flags |= MK_CONTROL;
    return flags;
}

// Client coordinates as two unsigned 16-bit words: x low, y high.
static intptr_t pointWords(Point p) {
    // Negative coordinates, as with a captured pointer left of the client, wrap: (-1, 5) becomes
    // 0x0005FFFF.
    return intptr_t((uint32_t(uint16_t(p.x))) | (uint32_t(uint16_t(p.y)) << 16));
}

static void queueFor(Window* wnd, uint32_t message, uintptr_t wParam, intptr_t lParam, uint64_t time,
                     bool activates = false) {
    Msg m;
    m.wnd = wnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = time;
    m.pt = gPointer;
    queueInput(m, gKeysNow, activates);
}

// Whether input may reach wnd: it and every parent are enabled.
static bool takesInput(const Window* wnd) {
    for (const Window* w = wnd; w; w = w->parent) {
        if (!w->enabled) return false;
    }
    return true;
}

static bool isPress(uint32_t message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

static void queueMouse(uint32_t message, uint64_t time) {
    Window* target = getCapture();
    Hit hit = Hit::Client;
    if (!target) {
        target = windowAtPoint(gPointer, &hit);
        // A captured pointer keeps its cursor; an uncaptured one shows the window's, disabled
        // windows included.
        pointerOverWindow(target);
    }
    if (!target) return;
    if (!takesInput(target)) {
        if (isPress(message)) beep(0);
        return;
    }
    bool activates = isPress(message) && topLevelOf(target) != activeWindow();
    // A press on the frame queues nothing to carry its activation.
    if (activates && hit != Hit::Client) activateByClick(target);
    if (hit == Hit::CloseBox && message == WM_LBUTTONDOWN) gCloseBoxPressed = target;
    if (hit == Hit::CloseBox && message == WM_LBUTTONUP && gCloseBoxPressed == target) {
        queueFor(target, WM_SYSCOMMAND, SC_CLOSE, pointWords(gPointer), time);
    }
    if (message == WM_LBUTTONUP) gCloseBoxPressed = nullptr;
    if (hit != Hit::Client) return;
    Point client = screenToClient(target, gPointer);
    queueFor(target, message, mouseFlags(), pointWords(client), time, activates);
}

// ---- Keys --------------------------------------------------------------------------------

static void queueKey(int vk, bool down, uint64_t time) {
    if (vk <= 0 || vk >= int(gKeysNow.size())) return;
    bool wasDown = gKeysNow[size_t(vk)];
    gKeysNow[size_t(vk)] = down;
    Window* target = focusWindow();
    if (!target) target = activeWindow();
    if (!target || !takesInput(target)) return;
    // Read after the table was updated, so pressing Alt itself gives WM_SYSKEYDOWN and releasing
    // it gives WM_KEYUP.
    bool alt = gKeysNow[VK_MENU];
    uint32_t message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, then the context (Alt), previous-state and transition bits.
    uint32_t flags = 1;
    if (alt) flags |= 1u << 29;
    if (wasDown) flags |= 1u << 30;
    // Without Alt, a held key that repeats gives 0x40000001 and its release 0xC0000001.
    if (!down) flags |= 1u << 31;
    queueFor(target, message, uintptr_t(vk), intptr_t(flags), time);
}

// ---- Routing -----------------------------------------------------------------------------

void routeInput(const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::MouseMove:
            movePointer(Point{e.x, e.y});
            queueMouse(WM_MOUSEMOVE, e.timeMs);
            break;
        case InputEvent::ButtonDown:
        case InputEvent::ButtonUp: {
            int key = buttonKey(e.button);
            if (key == 0) break;
            bool down = e.kind == InputEvent::ButtonDown;
            movePointer(Point{e.x, e.y});
            // Has to precede queueMouse: mouseFlags and the queued snapshot read gKeysNow, so a
            // left press carries MK_LBUTTON and its release does not.
            gKeysNow[size_t(key)] = down;
            queueMouse(buttonMessage(e.button, down), e.timeMs);
            break;
        }
        case InputEvent::KeyDown:
        case InputEvent::KeyUp:
            queueKey(e.vk, e.kind == InputEvent::KeyDown, e.timeMs);
            break;
        case InputEvent::Close:
            if (Window* w = mainWindow()) queueFor(w, WM_SYSCOMMAND, SC_CLOSE, 0, e.timeMs);
            break;
        }
    }
}

}  // namespace pf
