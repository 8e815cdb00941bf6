// Edit boxes: the type handler that creates, notifies and destroys the controls of type-10
// objects, and the operations on their text and focus.
#include "qv_edit.h"
#include "platform/controls.h"

// Ties native edit controls to scene objects through a table of four entries, each naming its
// object by 1-based index. The type handler adds an entry on create and releases the controls
// together once the last one is destroyed. The text and focus operations find their entry through
// entryOf and then send messages to its control. QVfocusEditBox records the focused entry, which
// the notify message uses to decide whether to post an event.
QVEditBoxTable gEditBoxes;

static const u32 kEditStyle = pf::ES_OEMCONVERT;  // a hidden, borderless child

// The entry (1..count) of object index obj, 0 when it holds none or is no edit box.
static i32 entryOf(i16 obj) {
    const QVObject* o = QVgetObject(obj);
    if (!o || o->type != QV_TYPE_EDIT_BOX) return 0;
    for (i32 k = 1; k <= gEditBoxes.count && k <= 4; k++)
        if (gEditBoxes.entries[k - 1].object == u32(obj)) return k;
    return 0;
}

// The object's own index in the current scene, 0 when the record is not one of the table's.
static i32 indexOf(const QVObject* obj) {
    // The bounds test comes before the subtraction, which has meaning only inside the array. The
    // third record gives 3.
    if (!gObjects || obj < gObjects->objects || obj >= gObjects->objects + gObjects->count) return 0;
    return i32(obj - gObjects->objects) + 1;
}

static void focusAndEnable(HWND control) {
    if (pf::focusWindow() != control) pf::setFocus(control);
    if (!pf::isWindowEnabled(control)) pf::enableWindow(control, true);
}

// Repaints the main window from its back buffer, covering the places where hidden controls stood.
static void copyMainBackBuffer() {
    HWND mainWnd = QVgetWindowHandle(1);
    if (!mainWnd) return;
    RECT r = pf::windowRect(mainWnd);
    QVblitToWindow(gWindows[0].backDC, mainWnd, 0, &r);
}

// ---- Type handler ------------------------------------------------------------------------

static void createEditBox(QVObject* obj) {
    i32 index = indexOf(obj);
    // With a full table, or a record from outside the scene, no control is created.
    if (gEditBoxes.count >= 4 || index == 0) return;
    QVEditBox& box = gEditBoxes.entries[gEditBoxes.count];
    box.object = u32(index);
    box.rect = obj->drawRect;
    // On window 1 the rectangle is relative to the origin: left 10 with an origin of 80 becomes
    // 90. The object's own rectangle stays unchanged.
    if (obj->window == 1) {
        box.rect.left += gOriginX;
        box.rect.right += gOriginX;
        box.rect.top += gOriginY;
        box.rect.bottom += gOriginY;
    }
    box.textColor = QVColor{obj->params[5], obj->params[6], obj->params[7]};
    box.backColor = QVColor{obj->params[2], obj->params[3], obj->params[4]};
    // The entry owns this brush until destroyEditBox deletes it.
    box.brush = pf::createSolidBrush(QVcolorToRgb(&box.backColor));
    // The control starts one pixel above the stored rectangle and keeps its bottom: 40..60 becomes
    // 39..60.
    RECT place{box.rect.left, box.rect.top - 1, box.rect.right, box.rect.bottom};
    // The count is raised afterwards, so the control's id equals the 1-based entry number.
    box.hwnd = pf::createControl("EDIT", "", kEditStyle, place, QVgetWindowHandle(obj->window),
                                 gEditBoxes.count + 1);
    gEditBoxes.count++;
}

static void notifyEditBox(const QVObject* obj) {
    i32 k = gEditBoxes.focused;
    if (k < 1 || k > 4) return;
    const QVObject* focusedObj = QVgetObject(i32(gEditBoxes.entries[k - 1].object));
    // The match is by event code, not by object, so an object sharing the focused box's code also
    // posts.
    if (!focusedObj || focusedObj->eventCode != obj->eventCode) return;
    QVEvent event = {obj->eventCode, gCurrentScene, gCurrentScene, 0, 0, 0};
    QVpostEvent(&event, 0);
}

// The edit boxes of a scene all go together, with the last one. Only an object that holds
// an entry counts, and only once: its entry stays until then, but no longer names it.
static void destroyEditBox(const QVObject* obj) {
    i32 index = indexOf(obj);
    QVEditBox* held = nullptr;
    // All four slots are searched, because the count falls while entries stay in place: after the
    // first of three goes, the count is 2 but the third is still in slot 3. Cleared slots hold 0,
    // hence the test on index.
    for (QVEditBox& box : gEditBoxes.entries)
        if (index != 0 && box.object == u32(index)) held = &box;
    if (!held) return;
    held->object = 0;
    gEditBoxes.count--;
    if (gEditBoxes.count > 0) return;
    HWND mainWnd = QVgetWindowHandle(1);
    // Focus moves away before the controls that may hold it are disabled and destroyed.
    if (mainWnd) pf::setFocus(mainWnd);
    for (QVEditBox& box : gEditBoxes.entries) {
        if (pf::isWindowEnabled(box.hwnd)) pf::enableWindow(box.hwnd, false);
        pf::showWindow(box.hwnd, pf::SW_HIDE);
    }
    // The controls must be hidden by now, or they would still cover the restored picture.
    copyMainBackBuffer();
    for (QVEditBox& box : gEditBoxes.entries) {
        pf::deleteBrush(static_cast<pf::Brush*>(box.brush));
        pf::destroyWindow(box.hwnd);
    }
    // Also clears the focused entry, which would otherwise refer to a destroyed control.
    gEditBoxes = QVEditBoxTable{};
}

u8 QVhandleEditBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    (void)userWord;
    if (!obj) return false;
    switch (msg) {
    case QV_MSG_CREATE:
        createEditBox(obj);
        break;
    case QV_MSG_NOTIFY:
        notifyEditBox(obj);
        break;
    case QV_MSG_DESTROY:
        destroyEditBox(obj);
        break;
    default:
        break;  // the control draws itself and takes its own input
    }
    return true;
}

// ---- Operations --------------------------------------------------------------------------

i16 QVgetEditText(i16 obj, char* buf) {
    i32 k = entryOf(obj);
    if (k == 0 || !buf) return 0;
    HWND control = gEditBoxes.entries[k - 1].hwnd;
    // Leaves an empty string if the message writes nothing.
    buf[0] = '\0';
    i16 length = i16(pf::sendMessage(control, pf::WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buf)));
    focusAndEnable(control);
    return length;
}

void QVsetEditText(i16 obj, u16 caret, const char* text) {
    i32 k = entryOf(obj);
    // A caret below 1 refuses the whole call and the text stays as it was.
    if (k == 0 || caret < 1) return;
    HWND control = gEditBoxes.entries[k - 1].hwnd;
    focusAndEnable(control);
    pf::sendMessage(control, pf::WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    // Equal start and end place the caret without selecting: 3 puts it after the third character.
    // This follows the new text, as setting text resets the selection.
    pf::sendMessage(control, pf::EM_SETSEL, caret, caret);
}

void QVclearEditText(i16 obj) {
    i32 k = entryOf(obj);
    if (k == 0) return;
    HWND control = gEditBoxes.entries[k - 1].hwnd;
    focusAndEnable(control);
    if (pf::sendMessage(control, pf::WM_GETTEXTLENGTH, 0, 0) == 0) return;
    // The range 0 to -1 selects everything, so the empty replacement deletes it all.
    pf::sendMessage(control, pf::EM_SETSEL, 0, -1);
    pf::sendMessage(control, pf::EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void QVfocusEditBox(i16 obj, i16 on) {
    i32 k = entryOf(obj);
    const QVObject* o = QVgetObject(obj);
    // A nonzero entry means entryOf already found the object, so the pointer can be read here.
    if (k == 0 || !o->states[0]) return;
    HWND control = gEditBoxes.entries[k - 1].hwnd;
    // Exactly 1 takes the focus; other values release it.
    if (on == 1) {
        focusAndEnable(control);
        LRESULT end = pf::sendMessage(control, pf::WM_GETTEXTLENGTH, 0, 0);
        // The length as both ends puts the caret behind the last character: 5 characters give 5,
        // 5.
        pf::sendMessage(control, pf::EM_SETSEL, WPARAM(end), end);
        gEditBoxes.focused = k;
        return;
    }
    // A late release of one box must not take the focus from another that has gained it since.
    if (gEditBoxes.focused != k) return;
    HWND mainWnd = QVgetWindowHandle(1);
    if (mainWnd && pf::focusWindow() != mainWnd) pf::setFocus(mainWnd);
    if (pf::isWindowEnabled(control)) pf::enableWindow(control, false);
    gEditBoxes.focused = 0;
}

void QVapplyEditColors(i16 obj) {
    i32 k = entryOf(obj);
    if (k == 0) return;
    const QVEditBox& box = gEditBoxes.entries[k - 1];
    HDC dc = pf::getWindowDC(box.hwnd);
    if (!dc) return;
    pf::setTextColor(dc, QVcolorToRgb(&box.textColor));
    pf::setBkColor(dc, QVcolorToRgb(&box.backColor));
    pf::releaseDC(box.hwnd, dc);
}
