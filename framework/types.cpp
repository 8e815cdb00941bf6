// The object-type table, the message rule, and the built-in types: push, toggle, repeat and
// rollover buttons, file pictures, window movers and text labels.
#include "qv_core.h"
#include "qv_edit.h"
#include "qv_image.h"
#include "qv_text.h"

#include <cstring>

// Gives each object type a handler and a message mask, and implements the built-in kinds. Callers
// ask QVtypeTakes whether a type wants a message and deliver it with QVsendObjectMessage; the
// handler then draws one of the object's image slots and, on a click, posts the object's event to
// the queue. State lives in the object's states and params, while gButtonPressed and gRepeatActive
// are shared because one object is pressed at a time. Buttons draw straight to the window;
// pictures and labels draw into the window's back buffer.
QVObjectType gObjectTypes[QV_TYPE_COUNT];
u8 gButtonPressed = 0;
// Set while a repeat button is firing; it lets the dispatcher handle events although an object is
// still held.
u8 gRepeatActive = 0;
// Window rectangle and cursor position carried from one drag step to the next; the press on a
// window mover sets them up.
RECT gMoverRect;
POINT gMoverLastPos;
// Slots 0 and 1 are for the pointer on and off a rollover button, 4 for hovering over a window
// mover and 5 for dragging it. An empty slot leaves the cursor as it is.
HCURSOR gCursors[6];

// Deadline value meaning that no repeat is scheduled.
static const u32 kRepeatUnarmed = 0xFFFFFFFF;
// Matches no image slot, so the next showLit is sure to see a change and draw.
static const u16 kLitReloaded = 0xFFFF;

struct BuiltinType {
    i16 type;
    u32 mask;
    QVObjectProc handler;
};

static const BuiltinType kBuiltinTypes[] = {
    {QV_TYPE_PUSH_BUTTON, 0x00E00000, QVhandlePushButton},
    {QV_TYPE_TOGGLE_BUTTON, 0x00E00000, QVhandleToggleButton},
    {QV_TYPE_REPEAT_BUTTON, 0xCCE88000, QVhandleRepeatButton},
    {QV_TYPE_FILE_PICTURE, 0xCCE80000, QVhandlePicture},
    {QV_TYPE_WINDOW_MOVER, 0xC0F00000, QVhandleWindowMover},
    {QV_TYPE_TEXT_LABEL, 0xCCE80000, QVhandleTextLabel},
    {QV_TYPE_EDIT_BOX, 0xCCE88800, QVhandleEditBox},
    {QV_TYPE_ROLLOVER_BUTTON, 0xCCF80000, QVhandleRolloverButton},
    {QV_TYPE_STICKY_ROLLOVER, 0xCCF80000, QVhandleStickyRollover},
};

bool QVinitObjectTypes() {
    // Types count from 1 and are stored at index type - 1. Types without a built-in entry stay
    // without a handler, and messages to them return 0.
    std::memset(gObjectTypes, 0, sizeof gObjectTypes);
    for (const BuiltinType& builtin : kBuiltinTypes)
        gObjectTypes[builtin.type - 1] = {builtin.mask, 0, builtin.handler};
    return true;
}

bool QVregisterObjectType(u32 type, u32 mask, QVObjectProc handler) {
    // Numbers below 17 are refused, so an application cannot replace the types there. Registering
    // a number again replaces its entry and zeroes its user word.
    if (type < 17 || type > QV_TYPE_COUNT) return false;
    gObjectTypes[type - 1] = {mask, 0, handler};
    return true;
}

static QVObjectType* typeEntry(const QVObject* obj) {
    if (!obj || obj->type < 1 || obj->type > QV_TYPE_COUNT) return nullptr;
    return &gObjectTypes[obj->type - 1];
}

// The mask is tested here only; QVsendObjectMessage does not look at it, so callers that care must
// ask first.
bool QVtypeTakes(const QVObject* obj, u32 msg) {
    const QVObjectType* entry = typeEntry(obj);
    return entry && entry->handler && (entry->mask & msg);
}

u8 QVsendObjectMessage(QVObject* obj, u32 msg, u32 arg, i32 x, i32 y) {
    QVObjectType* entry = typeEntry(obj);
    if (!entry || !entry->handler) return 0;
    // The user word belongs to the type, so all objects of one type share it.
    return entry->handler(msg, arg, x, y, &entry->userWord, obj);
}

// ---- Shared steps ------------------------------------------------------------------------

static u32 indexOf(const QVObject* obj) {
    // Gives the 1-based index that events carry as their source. A pointer outside the table gives
    // 0, which the dispatcher takes as no source.
    if (!gObjects || obj < gObjects->objects || obj >= gObjects->objects + QV_MAX_OBJECTS) return 0;
    return u32(obj - gObjects->objects) + 1;
}

static void drawSlotOnWindow(const QVObject* obj, int k) {
    // Bad slots, missing images and closed windows are skipped without an error, so handlers can
    // call this unchecked.
    if (k < 0 || k > 3 || !obj->images[k]) return;
    HWND wnd = QVgetWindowHandle(obj->window);
    if (wnd) QVdrawDIBToWindow(obj->images[k], wnd, &obj->drawRect);
}

static void drawSlotIntoBackBuffer(const QVObject* obj, int k) {
    if (k < 0 || k > 3 || !obj->images[k] || obj->window < 1 || obj->window > QV_WINDOW_COUNT)
        return;
    HDC dc = gWindows[obj->window - 1].backDC;
    if (dc) QVdrawDIB(obj->images[k], dc, &obj->drawRect);
}

static void postObjectEvent(const QVObject* obj, u32 from, u32 to, u32 source) {
    // An object without an event code still gives visual feedback but posts nothing.
    if (obj->eventCode == 0) return;
    QVEvent event = {obj->eventCode, from, to, gPressedObject, 0, 0};
    QVpostEvent(&event, source);
}

static bool inside(const QVObject* obj, i32 x, i32 y) {
    return QVptInRect(x, y, &obj->hitRect);
}

static void setCursorSlot(int k) {
    if (gCursors[k]) pf::setCursor(gCursors[k]);
}

static void freeSlot(QVObject* obj, int k) {
    // An image marked as not owned is only forgotten, because something else has to free it.
    if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
    obj->images[k] = nullptr;
}

static void loadSlot(QVObject* obj, int k) {
    // Frees the old image first, so loading again does not leak it. An id of 0 leaves the slot
    // empty.
    freeSlot(obj, k);
    if (obj->imageIds[k] != 0) obj->images[k] = QVloadBitmap(i16(obj->imageIds[k]));
}

// The drag step push and toggle buttons share: the pressed image while inside, the other
// one once the pointer leaves.
static void dragFeedback(const QVObject* obj, bool in, int pressedSlot, int releasedSlot) {
    if (in) {
        // Draws only when the pointer crosses the edge of the button; gButtonPressed remembers on
        // which side it was last.
        if (gButtonPressed == 0) drawSlotOnWindow(obj, pressedSlot);
        gButtonPressed = 1;
    } else {
        if (gButtonPressed == 1) drawSlotOnWindow(obj, releasedSlot);
        gButtonPressed = 0;
    }
}

// ---- Push button -------------------------------------------------------------------------

u8 QVhandlePushButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    bool in = inside(obj, x, y);
    switch (msg) {
    case QV_MSG_BUTTON_DOWN:
        drawSlotOnWindow(obj, 1);
        gButtonPressed = 1;
        break;
    case QV_MSG_DRAG:
        dragFeedback(obj, in, 1, 0);
        break;
    // Released inside, the button keeps its pressed image until QV_MSG_NOTIFY arrives after the
    // event has been handled. Released outside, it is restored at once and posts nothing.
    case QV_MSG_BUTTON_UP:
        if (in)
            postObjectEvent(obj, 0, 0, indexOf(obj));
        else
            drawSlotOnWindow(obj, 0);
        gButtonPressed = 0;
        break;
    case QV_MSG_NOTIFY:
        drawSlotOnWindow(obj, 0);
        break;
    }
    return true;
}

// ---- Toggle button -----------------------------------------------------------------------

static int oppositeSlot(const QVObject* obj) {
    // states[2] holds the slot now in force. A press previews the other one.
    return i16(obj->states[2]) > 0 ? 0 : 1;
}

u8 QVhandleToggleButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    bool in = inside(obj, x, y);
    switch (msg) {
    case QV_MSG_BUTTON_DOWN:
        drawSlotOnWindow(obj, oppositeSlot(obj));
        gButtonPressed = 1;
        break;
    case QV_MSG_DRAG:
        dragFeedback(obj, in, oppositeSlot(obj), obj->states[2]);
        break;
    case QV_MSG_BUTTON_UP:
        if (in) {
            int opposite = oppositeSlot(obj);
            // The window already shows the new image from the press, so only the back buffer has
            // to catch up.
            drawSlotIntoBackBuffer(obj, opposite);
            obj->states[2] = u16(opposite);
            // Posted with source 0, so no QV_MSG_NOTIFY follows; the toggle keeps its new image.
            postObjectEvent(obj, 0, 0, 0);
        } else {
            drawSlotOnWindow(obj, obj->states[2]);
        }
        gButtonPressed = 0;
        break;
    }
    return true;
}

// ---- Repeat button -----------------------------------------------------------------------

static u32 repeatDeadline(const QVObject* obj) {
    // The 32-bit tick is kept in two 16-bit params, low half first: 0x00012345 is stored as 0x2345
    // and 0x0001.
    return u32(obj->params[0]) | (u32(obj->params[1]) << 16);
}

static void setRepeatDeadline(QVObject* obj, u32 deadline) {
    obj->params[0] = u16(deadline & 0xFFFF);
    obj->params[1] = u16(deadline >> 16);
}

static u32 nowTick() {
    return u32(QVgetTick());
}

// Posts one event on the press and more while the button is held. Leaving the button cancels the
// schedule, and returning to it starts a new one.
u8 QVhandleRepeatButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    switch (msg) {
    case QV_MSG_CREATE:
        loadSlot(obj, 0);
        loadSlot(obj, 1);
        setRepeatDeadline(obj, kRepeatUnarmed);
        gRepeatActive = 0;
        break;
    case QV_MSG_DESTROY:
        freeSlot(obj, 0);
        freeSlot(obj, 1);
        gRepeatActive = 0;
        break;
    case QV_MSG_BUTTON_DOWN:
        postObjectEvent(obj, 0, 0, indexOf(obj));
        drawSlotOnWindow(obj, 1);
        // The first repeat waits 60 ticks, about a second, while later ones wait 10. The longer
        // delay keeps a short click from firing twice.
        setRepeatDeadline(obj, nowTick() + 60);
        gRepeatActive = 1;
        break;
    case QV_MSG_TICK: {
        u32 deadline = repeatDeadline(obj);
        // The unarmed value is tested on its own, so it is never treated as a real time.
        if (deadline != kRepeatUnarmed && nowTick() > deadline && obj->eventCode != 0) {
            postObjectEvent(obj, 0, 0, indexOf(obj));
            setRepeatDeadline(obj, nowTick() + 10);
        }
        break;
    }
    case QV_MSG_DRAG:
        if (inside(obj, x, y)) {
            drawSlotOnWindow(obj, 1);
            // Armed only if the pointer had left; otherwise each movement inside the button would
            // push the next repeat further away.
            if (repeatDeadline(obj) == kRepeatUnarmed) setRepeatDeadline(obj, nowTick() + 10);
            gRepeatActive = 1;
        } else {
            drawSlotOnWindow(obj, 0);
            setRepeatDeadline(obj, kRepeatUnarmed);
            gRepeatActive = 0;
        }
        break;
    case QV_MSG_BUTTON_UP:
        drawSlotOnWindow(obj, 0);
        setRepeatDeadline(obj, kRepeatUnarmed);
        gRepeatActive = 0;
        break;
    }
    return true;
}

// ---- File picture ------------------------------------------------------------------------

static bool namesJpeg(const char* path) {
    // Looks for the capital letters anywhere in the path; other names are loaded as bitmaps.
    return std::strstr(path, ".JPG") != nullptr;
}

// The text starts after the count byte. The buffer holds 255 characters and the terminator.
static void pathOf(const u8* counted, char (&path)[256]) {
    u32 length = QVcountedLength(counted);
    std::memcpy(path, counted + 1, length);
    path[length] = 0;
}

void QVprefetchPicture(const u8* countedPath) {
    char path[256];
    pathOf(countedPath, path);
    if (namesJpeg(path)) QVprefetchJPEG(path);
}

static QVDIB* loadPicture(const QVObject* obj, bool* isBmp) {
    char path[256];
    pathOf(obj->string, path);
    *isBmp = !namesJpeg(path);
    return *isBmp ? QVloadDIB(path, 0) : QVloadJPEG(path);
}

// The halves are taken separately, so a 51-pixel image in a 100-pixel frame starts at 50 - 25 =
// 25. A larger image sticks out on both sides: 140 pixels in a frame from 0 to 100 run from -20 to
// 120.
static RECT centredRect(const RECT& frame, const RECT& image) {
    i32 iw = image.right - image.left, ih = image.bottom - image.top;
    i32 left = frame.left + ((frame.right - frame.left) / 2 - iw / 2);
    i32 top = frame.top + ((frame.bottom - frame.top) / 2 - ih / 2);
    return {left, top, left + iw, top + ih};
}

// The file is loaded for each draw and freed again at the end; the object keeps no image.
static void drawPicture(QVObject* obj) {
    if (!obj->states[0] || QVcountedLength(obj->string) == 0) return;
    bool isBmp = false;
    QVDIB* dib = loadPicture(obj, &isBmp);
    if (!dib) return;
    // Only a bitmap on a 256-colour screen brings its own palette, and only with automatic
    // dithering off and params[0] set. The value 1 also fills the frame with the background before
    // the palette changes.
    if (isBmp && QVgetScreenDepth() == 8 && gAutoDither == 0 && obj->params[0] != 0) {
        HWND mainWnd = QVgetWindowHandle(1);
        if (obj->params[0] == 1 && mainWnd)
            QVfillWindowRect(mainWnd, &obj->drawRect, &gWindows[0].background, 0);
        QVusePaletteOf(dib);
    }
    RECT placed = centredRect(obj->drawRect, *QVgetDIBRect(dib));
    // Clicks then count on the image itself, not on the whole frame.
    obj->hitRect = placed;
    if (obj->window >= 1 && obj->window <= QV_WINDOW_COUNT && gWindows[obj->window - 1].backDC)
        QVdrawDIB(dib, gWindows[obj->window - 1].backDC, &placed);
    QVfreeDIB(dib);
}

u8 QVhandlePicture(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    if (msg == QV_MSG_DRAW) drawPicture(obj);
    if (msg == QV_MSG_BUTTON_UP && inside(obj, x, y))
        postObjectEvent(obj, gCurrentScene, gCurrentScene, 0);
    return true;
}

// ---- Window mover ------------------------------------------------------------------------

static void moveByCursor(const QVObject* obj) {
    POINT pos = pf::cursorPos();
    i32 dx = pos.x - gMoverLastPos.x, dy = pos.y - gMoverLastPos.y;
    gMoverLastPos = pos;
    gMoverRect = {gMoverRect.left + dx, gMoverRect.top + dy, gMoverRect.right + dx,
                  gMoverRect.bottom + dy};
    HWND wnd = QVgetWindowHandle(obj->window);
    if (!wnd) return;
    RECT r = pf::windowRect(wnd);
    pf::moveWindow(wnd, gMoverRect.left, gMoverRect.top, r.right - r.left, r.bottom - r.top, true);
}

u8 QVhandleWindowMover(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)userWord;
    if (!obj) return true;
    HWND wnd = QVgetWindowHandle(obj->window);
    switch (msg) {
    case QV_MSG_HOVER:
        // A hidden cursor is left hidden.
        if (gCursorHidden != 0) break;
        if (inside(obj, x, y)) {
            setCursorSlot(4);
        } else {
            pf::setCursor(pf::arrowCursor());
            QVshowCursor();
        }
        break;
    case QV_MSG_BUTTON_DOWN: {
        setCursorSlot(5);
        if (wnd) gMoverRect = pf::windowRect(wnd);
        RECT desktop = pf::desktopRect();
        // Keeps the pointer on the desktop during the drag; the release lifts the limit again.
        pf::clipCursor(&desktop);
        gMoverLastPos = pf::cursorPos();
        // With the capture set, the main window goes on receiving the mouse when the pointer is
        // outside it.
        if (HWND mainWnd = QVgetWindowHandle(1)) pf::setCapture(mainWnd);
        break;
    }
    case QV_MSG_DRAG:
        moveByCursor(obj);
        break;
    case QV_MSG_BUTTON_UP:
        // Applies the last stretch of movement before the capture is given up.
        moveByCursor(obj);
        pf::releaseCapture();
        pf::clipCursor(nullptr);
        setCursorSlot(4);
        break;
    }
    return true;
}

// ---- Text label --------------------------------------------------------------------------

u8 QVhandleTextLabel(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    if (!userWord || !obj) return false;
    if (msg != QV_MSG_DRAW || !obj->states[0] || QVcountedLength(obj->string) == 0) return true;
    if (obj->window < 1 || obj->window > QV_WINDOW_COUNT || !gWindows[obj->window - 1].backDC)
        return true;
    u8 text[256];
    std::memcpy(text, obj->string, sizeof text);
    // params[4] to params[6] hold the colour, and params[0] to params[3] are passed on as font,
    // style, size and an argument QVdrawLabel ignores.
    QVColor colour = {obj->params[4], obj->params[5], obj->params[6]};
    QVdrawLabel(text, i16(obj->params[0]), i16(obj->params[1]), i16(obj->params[2]),
                i16(obj->params[3]), &colour, gWindows[obj->window - 1].backDC, &obj->drawRect);
    return true;
}

// ---- Rollover buttons --------------------------------------------------------------------

static bool liveForInput(const QVObject* obj) {
    // Both flags must be set before a rollover reacts to the mouse; loading and freeing its images
    // do not depend on them.
    return obj->states[0] != 0 && obj->states[1] != 0;
}

// states[2] remembers the slot on show, so repeated hover messages do not redraw. With draw false
// only the record changes.
static void showLit(QVObject* obj, u16 lit, bool draw) {
    if (obj->states[2] == lit) return;
    if (draw) drawSlotOnWindow(obj, lit);
    obj->states[2] = lit;
}

// The steps both rollover kinds share: loading, freeing, hovering and releasing.
static bool handleRolloverCommon(u32 msg, i32 x, i32 y, QVObject* obj) {
    switch (msg) {
    case QV_MSG_CREATE:
    case QV_MSG_SET_IMAGES:
        for (int k = 0; k < 4; k++)
            if (obj->imageIds[k] != 0) loadSlot(obj, k);
        obj->states[2] = kLitReloaded;
        return true;
    case QV_MSG_DESTROY:
        for (int k = 0; k < 4; k++) freeSlot(obj, k);
        return true;
    case QV_MSG_HOVER:
        if (!liveForInput(obj)) return true;
        if (inside(obj, x, y)) {
            showLit(obj, 3, true);
            setCursorSlot(0);
        } else {
            showLit(obj, 0, true);
            setCursorSlot(1);
        }
        return true;
    case QV_MSG_BUTTON_UP:
        if (!liveForInput(obj)) return true;
        if (inside(obj, x, y))
            postObjectEvent(obj, 0, 0, indexOf(obj));
        else
            showLit(obj, 0, true);
        return true;
    }
    return false;
}

u8 QVhandleRolloverButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    if (handleRolloverCommon(msg, x, y, obj)) {
        // The shared step does not touch gButtonPressed, so the press is ended here.
        if (msg == QV_MSG_BUTTON_UP && liveForInput(obj)) gButtonPressed = 0;
        return true;
    }
    if (!liveForInput(obj)) return true;
    switch (msg) {
    case QV_MSG_BUTTON_DOWN:
        showLit(obj, 1, true);
        gButtonPressed = 1;
        break;
    case QV_MSG_DRAG:
        if (inside(obj, x, y)) {
            // Draws only when the pointer comes back in, but records the slot each time.
            showLit(obj, 1, gButtonPressed == 0);
            gButtonPressed = 1;
        } else {
            showLit(obj, 0, gButtonPressed == 1);
            gButtonPressed = 0;
        }
        break;
    case QV_MSG_NOTIFY:
        showLit(obj, 0, true);
        break;
    }
    return true;
}

// Has no case for QV_MSG_NOTIFY, so the pressed image outlasts the event. It also leaves
// gButtonPressed alone.
u8 QVhandleStickyRollover(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    if (handleRolloverCommon(msg, x, y, obj)) return true;
    if (!liveForInput(obj)) return true;
    switch (msg) {
    case QV_MSG_BUTTON_DOWN:
        showLit(obj, 1, true);
        break;
    case QV_MSG_DRAG:
        if (inside(obj, x, y)) {
            // Drawn on each drag step inside, even when slot 1 is already recorded as shown.
            drawSlotOnWindow(obj, 1);
            obj->states[2] = 1;
        } else {
            showLit(obj, 0, true);
        }
        break;
    }
    return true;
}
