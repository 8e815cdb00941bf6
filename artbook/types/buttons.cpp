// The narration button (type 18) and the option button (type 23): one message handling, their
// images by state, hover and press feedback straight onto the window.
#include "artbook/types/object_types.h"

#include "artbook/music.h"
#include "artbook/types/kit.h"

i16 gHoveredOptionButton = 0;

static void drawSlotOnWindow(const QVObject* obj, int k) {
    drawOntoWindow(obj, obj->images[k], obj->drawRect);
}

// The buttons of this title all live on the main window.
static void drawSlotIntoMainBuffer(const QVObject* obj, int k) {
    HDC dc = windowBackBuffer(1);
    if (obj->images[k] && dc) QVdrawDIB(obj->images[k], dc, &obj->drawRect);
}

// ---- The shared message handling -------------------------------------------------------------

// What differs between the two buttons; their message handling is shared.
struct ButtonKind {
    int (*stateSlot)(const QVObject* obj);    // drawn into the back buffer
    int (*restingSlot)(const QVObject* obj);  // onto the window when the pointer leaves
    int (*pressedSlot)(const QVObject* obj);  // onto the window while pressed inside
    void (*hover)(const QVObject* obj, bool inside);
    bool optionRules;  // set images reloads too, and loading clears the hovered button
};

static u8 handleButtonMessage(u32 msg, i32 x, i32 y, QVObject* obj, const ButtonKind* kind) {
    switch (msg) {
    case QV_MSG_SET_IMAGES:
        if (!kind->optionRules) return true;
        [[fallthrough]];
    case QV_MSG_CREATE:
        if (kind->optionRules) gHoveredOptionButton = 0;
        loadSlotImages(obj);
        return true;
    case QV_MSG_DESTROY:
        gHoveredOptionButton = 0;
        freeSlotImages(obj);
        return true;
    case QV_MSG_DRAW:
    case QV_MSG_NOTIFY:
        if (objectVisible(obj)) drawSlotIntoMainBuffer(obj, kind->stateSlot(obj));
        return true;
    }
    if (!objectLive(obj)) return true;
    bool inside = inHitRect(obj, x, y);
    switch (msg) {
    case QV_MSG_HOVER:
        kind->hover(obj, inside);
        break;
    case QV_MSG_BUTTON_DOWN:
        drawSlotOnWindow(obj, kind->pressedSlot(obj));
        break;
    case QV_MSG_DRAG:
        drawSlotOnWindow(obj, inside ? kind->pressedSlot(obj) : kind->restingSlot(obj));
        break;
    case QV_MSG_BUTTON_UP:
        if (inside) {
            gHoveredOptionButton = 0;
            postPressEvent(obj);
        } else {
            drawSlotOnWindow(obj, kind->restingSlot(obj));
        }
        break;
    }
    return true;
}

// ---- Narration button (type 18) ---------------------------------------------------------------

// The narration button: slot 0 narration off, slot 1 on, slot 3 hover.
static int narrationSlot(const QVObject* obj) {
    (void)obj;
    return gNarrationOn != 0 ? QV_IMAGE_PRESSED : QV_IMAGE_NORMAL;
}

static int oppositeNarrationSlot(const QVObject* obj) {
    (void)obj;
    return gNarrationOn != 0 ? QV_IMAGE_NORMAL : QV_IMAGE_PRESSED;
}

static void hoverNarrationButton(const QVObject* obj, bool inside) {
    if (inside) {
        drawSlotOnWindow(obj, QV_IMAGE_HOVER);
        setCursorSlot(CURSOR_HAND);
    } else {
        drawSlotOnWindow(obj, narrationSlot(obj));
    }
}

static const ButtonKind kNarrationButton = {narrationSlot, narrationSlot, oppositeNarrationSlot,
                                            hoverNarrationButton, false};

u8 handleNarrationToggle(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    return handleButtonMessage(msg, x, y, obj, &kNarrationButton);
}

// ---- Option button (type 23) ------------------------------------------------------------------

// Slot 0 normal, 1 pressed and current choice, 2 disabled, 3 hover and lit.
static int optionStateSlot(const QVObject* obj) {
    bool enabled = obj->states[1] != 0, lit = obj->states[2] != 0;
    if (enabled) return lit ? QV_IMAGE_HOVER : QV_IMAGE_NORMAL;
    return lit ? QV_IMAGE_PRESSED : QV_IMAGE_DISABLED;
}

static int normalSlot(const QVObject* obj) {
    (void)obj;
    return QV_IMAGE_NORMAL;
}

static int pressedSlot(const QVObject* obj) {
    (void)obj;
    return QV_IMAGE_PRESSED;
}

// One option button at a time shows its hover image.
static void hoverOptionButton(const QVObject* obj, bool inside) {
    if (inside) {
        if (gHoveredOptionButton != 0) return;
        gHoveredOptionButton = i16(obj->params[7]);
        drawSlotOnWindow(obj, QV_IMAGE_HOVER);
        setCursorSlot(CURSOR_HAND);
    } else if (gHoveredOptionButton != 0) {
        gHoveredOptionButton = 0;
        drawSlotOnWindow(obj, QV_IMAGE_NORMAL);
        setCursorSlot(CURSOR_NORMAL);
    }
}

static const ButtonKind kOptionButton = {optionStateSlot, normalSlot, pressedSlot,
                                         hoverOptionButton, true};

u8 handleOptionButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    return handleButtonMessage(msg, x, y, obj, &kOptionButton);
}
