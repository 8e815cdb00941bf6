// The window procedure QVmain and its input handlers, the idle pass and the hit test.
#include "qv_core.h"
#include "qv_dialog.h"
#include "qv_edit.h"
#include "qv_image.h"
#include "qv_movie.h"
#include "qv_sound.h"

#include <algorithm>

// Turns window messages into messages to the object concerned or into framework events. QVmain
// first looks after a finished movie, lets handleMessage pick the handler and ends with
// QVdispatchEvents, while QVidle does the timed work. Mouse handling rests on gPressedObject and
// gHoveredObject, indices counted from 1 with 0 for none: a pressed object takes the moves until
// its release, and hovering is tracked otherwise. Mouse positions reach objects in the coordinates
// of their window's canvas, which window 1 shifts by gOriginX and gOriginY.
i32 gHoveredObject = 0;

// A release posts a background click only when its press reached us: transitions and
// decoding discard presses.
static bool gPressSeen = false;

static const u32 kComboGetCurSel = 0x0147;
static const u16 kEditChange = 0x0300;
static const u16 kComboSelChange = 1;
static const i16 kComboType = 24;

static i32 posX(LPARAM lParam) {
    return i32(lParam & 0xFFFF);
}

static i32 posY(LPARAM lParam) {
    return i32((lParam >> 16) & 0xFFFF);
}

static i32 originXFor(const QVObject* obj) {
    return obj->window == 1 ? gOriginX : 0;
}

static i32 originYFor(const QVObject* obj) {
    return obj->window == 1 ? gOriginY : 0;
}

static void postFrameworkEvent(u32 code, u32 from, u32 to, i32 p1, i32 p2) {
    QVEvent event = {code, from, to, p1, p2, 0};
    QVpostEvent(&event, 0);
}

// Clearing gPressSeen as well keeps the release still to come from posting a background click, and
// with gPressedObject at 0 that release reaches no object.
void QVendPress() {
    gPressSeen = false;
    gPressedObject = 0;
    gRepeatActive = 0;
    gButtonPressed = 0;
    if (pf::getCapture()) pf::releaseCapture();
}

// ---- Hit test ----------------------------------------------------------------------------

static bool objectHit(const QVObject* obj, i32 x, i32 y) {
    // A region replaces hitRect altogether and needs an event code. In a plain rectangle a window
    // mover counts as hit without one.
    if (obj->region) return obj->eventCode != 0 && QVptInRegion(x, y, obj->region);
    if (!QVptInRect(x, y, &obj->hitRect)) return false;
    return obj->eventCode != 0 || obj->type == QV_TYPE_WINDOW_MOVER;
}

i32 QVhitTest(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    (void)msg;
    (void)wParam;
    if (!gObjects || !wnd) return 0;
    i32 found = 0;
    // The loop does not stop at a hit, so where objects overlap the one with the highest index
    // wins.
    for (u32 i = 1; i <= gObjects->count; i++) {
        const QVObject* obj = &gObjects->objects[i - 1];
        if (obj->type == 0 || !obj->states[0] || !obj->states[1]) continue;
        if (QVgetWindowHandle(obj->window) != wnd) continue;
        if (objectHit(obj, posX(lParam) - originXFor(obj), posY(lParam) - originYFor(obj)))
            found = i32(i);
    }
    return found;
}

// ---- Keys --------------------------------------------------------------------------------

static bool keyHeld(int vk) {
    // The high bits say that the key is down; the lowest bit, the toggle state, is masked away.
    return (pf::getKeyState(vk) & 0xFF00) != 0;
}

// With no edit box focused, a key becomes an event whose p1 joins the key code and the modifier
// flags. With one focused, its object is sent QV_MSG_NOTIFY if it takes that, and no key event is
// posted. F4 asks to quit in both cases.
bool QVonKeyDown(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    (void)wnd;
    (void)lParam;
    if (wParam == WPARAM(pf::VK_F4)) gQuitRequested = 1;
    if (gEditBoxes.focused == 0) {
        i32 p1 = i32(wParam);
        if (msg == pf::WM_SYSKEYDOWN) p1 |= QV_KEY_ALT;
        if (keyHeld(pf::VK_SHIFT)) p1 |= QV_KEY_SHIFT;
        if (keyHeld(pf::VK_CONTROL)) p1 |= QV_KEY_CTRL;
        postFrameworkEvent(QV_EVENT_KEY, gCurrentScene, gCurrentScene, p1, 0);
        return true;
    }
    if (gEditBoxes.focused <= 4) {
        QVObject* obj = QVgetObject(i32(gEditBoxes.entries[gEditBoxes.focused - 1].object));
        if (QVtypeTakes(obj, QV_MSG_NOTIFY)) QVsendObjectMessage(obj, QV_MSG_NOTIFY, 0, 0, 0);
    }
    return true;
}

bool QVonKeyUp(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    (void)wnd;
    (void)msg;
    (void)wParam;
    (void)lParam;
    return true;
}

// ---- Mouse -------------------------------------------------------------------------------

bool QVonButtonDown(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    gPressSeen = true;
    i32 hit = QVhitTest(wnd, msg, wParam, lParam);
    QVObject* obj = QVgetObject(hit);
    if (!obj) return true;
    // Press and capture are in place before the object hears of the press, so its handler can see
    // them; if it declines, both are undone. An object whose type does not take the message stays
    // pressed, which lets QVonButtonUp post its event.
    gPressedObject = hit;
    pf::setCapture(wnd);
    if (!QVtypeTakes(obj, QV_MSG_BUTTON_DOWN)) return true;
    u8 accepted = QVsendObjectMessage(obj, QV_MSG_BUTTON_DOWN, 0, posX(lParam) - originXFor(obj),
                                      posY(lParam) - originYFor(obj));
    if (!accepted) {
        gPressedObject = 0;
        pf::releaseCapture();
    }
    return true;
}

bool QVonButtonUp(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    (void)msg;
    (void)wParam;
    bool pressSeen = gPressSeen;
    // Each release uses up the press, whichever path follows, so a second release without a press
    // posts no background click.
    gPressSeen = false;
    if (gPressedObject != 0) {
        i32 index = gPressedObject;
        QVObject* obj = QVgetObject(index);
        if (obj) {
            i32 x = posX(lParam) - originXFor(obj), y = posY(lParam) - originYFor(obj);
            // A type that takes the message gets the release wherever it happens. Otherwise the
            // object's event is posted, with its index as p1, if the pointer is still in hitRect:
            // sliding off before letting go cancels the click.
            if (QVtypeTakes(obj, QV_MSG_BUTTON_UP))
                QVsendObjectMessage(obj, QV_MSG_BUTTON_UP, 0, x, y);
            else if (QVptInRect(x, y, &obj->hitRect) && obj->eventCode != 0)
                postFrameworkEvent(obj->eventCode, gCurrentScene, gCurrentScene, index, 0);
        }
        pf::releaseCapture();
        gPressedObject = 0;
        return true;
    }
    if (pressSeen && wnd == QVgetWindowHandle(1) && !gDialogActive)
        postFrameworkEvent(QV_EVENT_BACKGROUND_CLICK, gCurrentScene, gCurrentScene, 0, 0);
    return true;
}

static void leaveHovered() {
    QVObject* hovered = QVgetObject(gHoveredObject);
    // The position -1, -1 tells the object that the pointer has left it.
    if (QVtypeTakes(hovered, QV_MSG_HOVER)) QVsendObjectMessage(hovered, QV_MSG_HOVER, 0, -1, -1);
    gHoveredObject = 0;
}

static void callPointerHook(i16 slot, i32 index) {
    QVEvent record = {0, 0, 0, index, 0, 0};
    QVcallHook(slot, &record);
}

bool QVonMouseMove(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    if (gPressedObject != 0) {
        QVObject* obj = QVgetObject(gPressedObject);
        if (QVtypeTakes(obj, QV_MSG_DRAG))
            QVsendObjectMessage(obj, QV_MSG_DRAG, 0, posX(lParam) - originXFor(obj),
                                posY(lParam) - originYFor(obj));
        return true;
    }
    i32 hit = QVhitTest(wnd, msg, wParam, lParam);
    QVObject* obj = QVgetObject(hit);
    if (!obj) {
        leaveHovered();
        callPointerHook(QV_HOOK_OVER_NOTHING, 0);
        return true;
    }
    if (gHoveredObject != 0 && gHoveredObject != hit) leaveHovered();
    if (QVtypeTakes(obj, QV_MSG_HOVER)) {
        QVsendObjectMessage(obj, QV_MSG_HOVER, 0, posX(lParam) - originXFor(obj),
                            posY(lParam) - originYFor(obj));
        gHoveredObject = hit;
    } else {
        callPointerHook(QV_HOOK_OVER_OBJECT, hit);
    }
    return true;
}

// ---- Paint -------------------------------------------------------------------------------

bool QVonPaint(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    (void)msg;
    (void)wParam;
    (void)lParam;
    pf::PaintStruct ps;
    // beginPaint and endPaint run as a pair even when nothing is drawn; without them the area
    // stays invalid and WM_PAINT keeps coming.
    HDC dc = pf::beginPaint(wnd, &ps);
    i32 n = QVwindowNumber(wnd);
    if (dc && n != 0 && !pf::isMinimised(wnd)) {
        const QVWindow& entry = gWindows[n - 1];
        if (entry.backDC && entry.backBitmap) {
            RECT client = pf::clientRect(wnd);
            i32 x = n == 1 ? gOriginX : 0, y = n == 1 ? gOriginY : 0;
            // Up to the client's far edge: with a negative origin the canvas starts above or
            // left of the client and must still reach its last row and column.
            i32 w = std::min(pf::surfaceWidth(entry.backBitmap), client.right - client.left - x);
            // A canvas 800 high at origin -10 in a client 600 high copies min(800, 600 + 10) = 610
            // rows, from -10 to 599.
            i32 h = std::min(pf::surfaceHeight(entry.backBitmap), client.bottom - client.top - y);
            pf::bitBlt(dc, x, y, w, h, entry.backDC, 0, 0);
        }
    }
    pf::endPaint(wnd, &ps);
    gPaintPending = 0;
    return true;
}

// ---- Idle pass ---------------------------------------------------------------------------

static void showRequestedWindows() {
    for (i32 n = 1; n <= QV_WINDOW_COUNT; n++) {
        HWND wnd = QVgetWindowHandle(n);
        if (wnd && !pf::isWindowVisible(wnd) && gWindows[n - 1].shown)
            pf::showWindow(wnd, pf::SW_SHOW);
    }
}

static bool paintOutstanding() {
    for (i32 n = 1; n <= QV_WINDOW_COUNT; n++) {
        HWND wnd = QVgetWindowHandle(n);
        RECT update;
        if (wnd && pf::isWindowVisible(wnd) && pf::getUpdateRect(wnd, &update)) return true;
    }
    return false;
}

static void sendPointerMessage(i32 index, u32 message, POINT cursor) {
    QVObject* obj = QVgetObject(index);
    HWND wnd = obj ? QVgetWindowHandle(obj->window) : nullptr;
    if (!wnd || !QVtypeTakes(obj, message)) return;
    // The mouse may be at rest, so the position comes from the cursor and not from a message:
    // screen to client here, then client to canvas below.
    POINT p = pf::screenToClient(wnd, cursor);
    QVsendObjectMessage(obj, message, 0, p.x - originXFor(obj), p.y - originYFor(obj));
}

static bool serveChannelMovie() {
    i16 ch = gMediaChannels.current;
    if (ch < 1 || ch > QV_MEDIA_CHANNEL_COUNT) return false;
    const QVMediaChannel& channel = gMediaChannels.channels[ch - 1];
    if (channel.state == QV_MEDIA_IDLE || !channel.movie) return false;
    // Both branches report a busy pass, so the idle hook is not called while a movie is open, nor
    // in the pass that ends it.
    if (QVisChannelMovieDone(0)) {
        postFrameworkEvent(QV_EVENT_MEDIA_DONE + u32(ch), gCurrentScene, gCurrentScene, 0, 0);
        QVcloseChannelMovie(0);
    } else {
        QVtaskChannelMovie();
    }
    return true;
}

static void serveEditBoxes() {
    HWND mainWnd = QVgetWindowHandle(1);
    for (i32 k = 1; k <= gEditBoxes.count && k <= 4; k++) {
        QVEditBox& box = gEditBoxes.entries[k - 1];
        QVObject* obj = QVgetObject(i32(box.object));
        // A control already visible is skipped, so the blit of the object's area happens when the
        // control appears and not in each pass.
        if (!obj || !obj->states[0] || !pf::isWindow(box.hwnd) || pf::isWindowVisible(box.hwnd))
            continue;
        pf::showWindow(box.hwnd, pf::SW_SHOW);
        if (mainWnd) QVblitToWindow(gWindows[0].backDC, mainWnd, 0, &obj->drawRect);
    }
    if (gEditBoxes.focused < 1 || gEditBoxes.focused > 4) return;
    HWND control = gEditBoxes.entries[gEditBoxes.focused - 1].hwnd;
    if (!pf::isWindow(control)) return;
    if (pf::focusWindow() != control) pf::setFocus(control);
    if (!pf::isWindowEnabled(control)) pf::enableWindow(control, true);
}

static void sendTicks(POINT cursor) {
    for (u32 i = 1; i <= gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i - 1];
        if (!QVtypeTakes(obj, QV_MSG_TICK) || !obj->states[0] || !obj->states[1]) continue;
        QVsendObjectMessage(obj, QV_MSG_TICK, 0, cursor.x - originXFor(obj),
                            cursor.y - originYFor(obj));
    }
}

// Ends early, with active false, while a pending paint is outstanding or when there are no
// objects; sendTicks relies on that second test. The pressed object, or else the hovered one, is
// sent the cursor position even when the mouse rests. active becomes true when a channel movie was
// open or a timer fell due, and the idle hook runs in the passes where neither happened.
bool QVidle(const pf::Msg* msg, bool* active) {
    (void)msg;
    if (active) *active = false;
    showRequestedWindows();
    if (gPaintPending) {
        if (paintOutstanding()) return true;
        gPaintPending = 0;
    }
    if (!gObjects) return true;
    POINT cursor = pf::cursorPos();
    if (gPressedObject != 0)
        sendPointerMessage(gPressedObject, QV_MSG_DRAG, cursor);
    else if (gHoveredObject != 0)
        sendPointerMessage(gHoveredObject, QV_MSG_HOVER, cursor);
    QVEvent record = {0, gCurrentScene, gCurrentScene, 0, 0, 0};
    bool busy = serveChannelMovie();
    serveEditBoxes();
    u16 ch = 0;
    while (QVpollTimers(&ch)) {
        postFrameworkEvent(QV_EVENT_TIMER + ch, gCurrentScene, gCurrentScene, 0, 0);
        busy = true;
    }
    sendTicks(cursor);
    if (!busy) QVcallHook(QV_HOOK_IDLE, &record);
    if (active) *active = busy;
    return true;
}

// A pass acts at every tick while a paint waits, an object is pressed (drags, held repeat
// buttons and scroll bars) or hovered, or a movie plays; otherwise only timers fall due.
// With nothing due at all, a second: input and sound ends wake the wait anyway.
uint64_t QVnextIdleMs() {
    constexpr uint64_t kRestMs = 1000;
    QVTick now = QVgetTick();
    const QVMediaChannel* movie = nullptr;
    i16 ch = gMediaChannels.current;
    if (ch >= 1 && ch <= QV_MEDIA_CHANNEL_COUNT) movie = &gMediaChannels.channels[ch - 1];
    bool moviePlays = movie && movie->state != QV_MEDIA_IDLE && movie->movie;
    // The result is a time on the pf::clockMs scale, not a span. Ticks are 17 ms apart, so at tick
    // 100 the next pass is due at 101 * 17 = 1717.
    if (gPaintPending || gPressedObject != 0 || gHoveredObject != 0 || moviePlays)
        return (uint64_t(now) + 1) * 17;
    uint64_t rest = pf::clockMs() + kRestMs;
    QVTick due = 0;
    if (!QVnextTimerDue(&due)) return rest;
    // An overdue timer is moved to the next tick: due 90 at tick 100 counts as 101. The rest time
    // caps a timer that is far off.
    return std::min(rest, uint64_t(std::max(due, now + 1)) * 17);
}

// ---- Window procedure --------------------------------------------------------------------

static void onCommand(HWND wnd, WPARAM wParam, LPARAM lParam) {
    u16 low = u16(wParam & 0xFFFF), high = u16((wParam >> 16) & 0xFFFF);
    i32 focused = gEditBoxes.focused;
    // The control's id has to equal its slot number in gEditBoxes. A text change in the focused
    // box is then handled like a key press there.
    if (focused >= 1 && focused <= 4 && low == focused && high == kEditChange) {
        QVonKeyDown(wnd, pf::WM_COMMAND, wParam, lParam);
        return;
    }
    if (high == kComboSelChange) {
        HWND control = reinterpret_cast<HWND>(lParam);
        for (u32 i = 1; gObjects && i <= gObjects->count; i++) {
            const QVObject* obj = &gObjects->objects[i - 1];
            // Combo objects keep their control's handle in images[0]. The event carries the
            // object's index and the selected row; a control that matches no object posts nothing.
            if (obj->type != kComboType || reinterpret_cast<HWND>(obj->images[0]) != control)
                continue;
            i32 selection = i32(pf::sendMessage(control, kComboGetCurSel, 0, 0));
            postFrameworkEvent(obj->eventCode, 0, 0, i32(i), selection);
        }
        return;
    }
    postFrameworkEvent(QV_EVENT_COMMAND + u32(wParam), 0, 0, 0, 0);
}

// False when the command is not one of the four the framework takes.
static bool onSysCommand(WPARAM wParam) {
    // Acts on window 1, whichever window got the command. Closing sets gQuitRequested and leaves
    // the window standing.
    HWND mainWnd = QVgetWindowHandle(1);
    switch (wParam) {
    case pf::SC_MAXIMIZE:
        if (mainWnd) pf::showWindow(mainWnd, pf::SW_MAXIMIZE);
        return true;
    case pf::SC_MINIMIZE:
        if (mainWnd) pf::showWindow(mainWnd, pf::SW_SHOWMINIMIZED);
        return true;
    case pf::SC_RESTORE:
        if (mainWnd) pf::showWindow(mainWnd, pf::SW_RESTORE);
        return true;
    case pf::SC_CLOSE:
        gQuitRequested = 1;
        return true;
    }
    return false;
}

static LRESULT onControlColour(WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    HDC dc = reinterpret_cast<HDC>(wParam);
    for (i32 k = 1; k <= gEditBoxes.count && k <= 4; k++) {
        const QVEditBox& box = gEditBoxes.entries[k - 1];
        const QVObject* obj = QVgetObject(i32(box.object));
        // The brush returned paints the control's background, and 0 means that no edit box claimed
        // the control. With states[2] set, the text is grey instead of the box's own colour.
        if (box.hwnd != control || !obj || !obj->states[0]) continue;
        pf::setBkColor(dc, QVcolorToRgb(&box.backColor));
        pf::setTextColor(dc, obj->states[2] ? 0x808080 : QVcolorToRgb(&box.textColor));
        return reinterpret_cast<LRESULT>(box.brush);
    }
    return 0;
}

static void onMediaNotify(WPARAM wParam, LPARAM lParam) {
    // Aborted, superseded or failed playback posts nothing, so a done event from here stands for
    // media played to its end.
    if (wParam != pf::MCI_NOTIFY_SUCCESSFUL) return;
    for (i32 n = 1; n <= QV_MEDIA_CHANNEL_COUNT; n++) {
        u32 device = gMediaChannels.channels[n - 1].device;
        // Channels without a device hold 0 and must not match a zero lParam.
        if (device != 0 && LPARAM(device) == lParam)
            postFrameworkEvent(QV_EVENT_MEDIA_DONE + u32(n), 0, 0, 0, 0);
    }
}

static void serveMovie() {
    if (!gMovie.loaded || !gMovie.movie) return;
    if (!QVpollMovie()) return;
    postFrameworkEvent(QV_EVENT_MOVIE_DONE, 0, 0, 0, 0);
    QVcloseMovie();
}

// Handles a message; false for one that goes to the default procedure undrained.
static bool handleMessage(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case pf::WM_CREATE:
    // WM_CLOSE ends here, because the default procedure would destroy the window.
    case pf::WM_CLOSE:
    case pf::WM_MENUSELECT:
        return true;
    case pf::WM_DESTROY:
        pf::postQuitMessage(0);
        return true;
    case pf::WM_ACTIVATE:
        postFrameworkEvent((wParam & 0xFFFF) != pf::WA_INACTIVE ? QV_EVENT_ACTIVATE
                                                                 : QV_EVENT_DEACTIVATE,
                           0, 0, 0, 0);
        return true;
    case pf::WM_SETFOCUS:
        postFrameworkEvent(QV_EVENT_ACTIVATE, 0, 0, 0, 0);
        return true;
    case pf::WM_PAINT:
        return QVonPaint(wnd, msg, wParam, lParam);
    case pf::WM_KEYDOWN:
    case pf::WM_SYSKEYDOWN:
        return QVonKeyDown(wnd, msg, wParam, lParam);
    case pf::WM_KEYUP:
    case pf::WM_SYSKEYUP:
        return QVonKeyUp(wnd, msg, wParam, lParam);
    case pf::WM_COMMAND:
        onCommand(wnd, wParam, lParam);
        return true;
    case pf::WM_SYSCOMMAND:
        return onSysCommand(wParam);
    case pf::WM_TIMER:
        if (wParam >= 1 && wParam <= QV_TIMER_COUNT && !pf::isMinimised(wnd))
            postFrameworkEvent(QV_EVENT_TIMER + u32(wParam), 0, 0, 0, 0);
        return true;
    case pf::WM_MOUSEMOVE:
        return !gDialogActive && QVonMouseMove(wnd, msg, wParam, lParam);
    case pf::WM_LBUTTONDOWN:
        if (gDialogActive) {
            pf::beep(10);
            return false;
        }
        return QVonButtonDown(wnd, msg, wParam, lParam);
    case pf::WM_LBUTTONUP:
        // Handled even while a dialog is active, unlike the press, so that an object pressed
        // before it opened is released and the capture given up. QVonButtonUp itself holds back
        // the background click then.
        return QVonButtonUp(wnd, msg, wParam, lParam);
    case pf::MM_MCINOTIFY:
        onMediaNotify(wParam, lParam);
        return true;
    }
    return false;
}

LRESULT QVmain(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam) {
    // While this flag is set, painting goes on but no events are dispatched and no movie is
    // served, so no event handler is started from here.
    if (gJpegErrorBoxUp) {
        if (msg != pf::WM_PAINT) return pf::defWindowProc(wnd, msg, wParam, lParam);
        QVonPaint(wnd, msg, wParam, lParam);
        return 0;
    }
    serveMovie();
    // Answered ahead of the rest because the control needs the brush as the return value, where
    // the normal path returns the result of QVdispatchEvents.
    if (msg == pf::WM_CTLCOLOREDIT) return onControlColour(wParam, lParam);
    if (!handleMessage(wnd, msg, wParam, lParam)) return pf::defWindowProc(wnd, msg, wParam, lParam);
    return QVdispatchEvents(true);
}
