// Object operations: states, images, strings, rectangles and data blocks of the live objects
// of the current scene, addressed by 1-based index.
#include "qv_core.h"
#include "qv_edit.h"
#include "qv_image.h"

#include <cstring>

// Changes live objects of the current scene in place and records that something has to be redrawn.
// The single-object calls look their target up through QVgetObject and give up when it returns
// null, while the group call walks gObjects itself. Changes of appearance set the object's dirty
// word; changes of position or size raise the shared gLayoutChanged instead. State changes pass
// through one common setter that also keeps the edit-box control in step. Image and data calls
// free what a slot held before, so ownership follows imageIds and the data pointer.
static bool kindInRange(i16 kind) {
    return kind >= QV_STATE_VISIBLE && kind <= QV_STATE_VISIBLE_QUIET;
}

// Kinds 1 to 4 map to words 0 to 3. Kind 5 shares word 0 with kind 1 but skips the side effects
// tied to kind 1: no control is hidden and no window is marked for redraw.
static int stateWord(i16 kind) {
    return kind == QV_STATE_VISIBLE_QUIET ? 0 : kind - 1;
}

// Gives the 1-based table entry, or 0 when the object has none. The bound of 4 keeps the scan
// inside the entries array whatever count says.
static i32 editBoxEntry(i32 object) {
    for (i32 k = 1; k <= gEditBoxes.count && k <= 4; k++)
        if (gEditBoxes.entries[k - 1].object == u32(object)) return k;
    return 0;
}

// The edit-box side effects of a state change (kinds 1 and 2).
static void updateEditBox(i16 object, const QVObject* obj, i16 kind, i16 value) {
    if (obj->type != QV_TYPE_EDIT_BOX) return;
    i32 k = editBoxEntry(object);
    if (k == 0) return;
    QVEditBox& box = gEditBoxes.entries[k - 1];
    // Reads states[0] after setStateWord has stored the new value, so the store must come first.
    // Only hiding is handled here; making the object visible does not show the control again.
    if (kind == QV_STATE_VISIBLE && !obj->states[0] && pf::isWindowVisible(box.hwnd)) {
        pf::showWindow(box.hwnd, pf::SW_HIDE);
        HWND mainWnd = QVgetWindowHandle(1);
        if (mainWnd) {
            RECT r = pf::windowRect(mainWnd);
            QVblitToWindow(gWindows[0].backDC, mainWnd, 0, &r);
        }
    } else if (kind == QV_STATE_ENABLED) {
        QVfocusEditBox(object, value);
    }
}

static void setStateWord(i16 object, QVObject* obj, i16 kind, i16 value) {
    u16& word = obj->states[stateWord(kind)];
    if (word != u16(value)) obj->dirty = 1;
    word = value != 0 ? 1 : 0;
    updateEditBox(object, obj, kind, value);
}

// Hiding an object uncovers whatever shares its window, so the others there must be drawn again.
// Objects with an empty drawRect have nothing to draw and are left alone.
static void markWindowDirty(i16 window) {
    for (u32 i = 0; i < gObjects->count; i++) {
        QVObject& other = gObjects->objects[i];
        if (other.window != window) continue;
        if (other.drawRect.right - other.drawRect.left > 0 &&
            other.drawRect.bottom - other.drawRect.top > 0)
            other.dirty = 1;
    }
}

bool QVsetObjectState(i16 object, i16 kind, i16 value) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !kindInRange(kind)) return false;
    setStateWord(object, obj, kind, value);
    if (kind == QV_STATE_VISIBLE && value == 0) markWindowDirty(obj->window);
    return true;
}

// Returns true even when no object belongs to the group. Unlike the single-object call, hiding a
// group marks just its own members, not the rest of their window.
bool QVsetGroupState(i16 group, i16 kind, i16 value) {
    if (!kindInRange(kind) || !gObjects) return false;
    for (u32 i = 1; i <= gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i - 1];
        if (obj->group == group) setStateWord(i16(i), obj, kind, value);
    }
    return true;
}

bool QVgetObjectStates(i16 object, u16 out[4]) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !out) return false;
    std::memcpy(out, obj->states, sizeof obj->states);
    return true;
}

static void replaceImage(QVObject* obj, int k, u16 id) {
    // Must run before the id is overwritten, because the old id tells whether the old image may be
    // freed.
    if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
    obj->images[k] = nullptr;
    obj->imageIds[k] = id;
    // Id 0 and QV_IMAGE_NOT_OWNED load nothing and leave the slot null.
    if (id != 0 && id != QV_IMAGE_NOT_OWNED) obj->images[k] = QVloadBitmap(i16(id));
}

bool QVsetObjectBitmaps(i16 object, u16 id0, u16 id1, u16 id2, u16 id3) {
    QVObject* obj = QVgetObject(object);
    if (!obj) return false;
    const u16 ids[4] = {id0, id1, id2, id3};
    u32 changed = 0;
    for (int k = 0; k < 4; k++)
        if (ids[k] != obj->imageIds[k]) changed |= 1u << k;
    if (changed == 0) return false;
    // A type that takes this message finds the new ids already stored and gets the mask as its
    // argument; images and dirty are left to its handler.
    if (QVtypeTakes(obj, QV_MSG_SET_IMAGES)) {
        for (int k = 0; k < 4; k++)
            if (changed & (1u << k)) obj->imageIds[k] = ids[k];
        QVsendObjectMessage(obj, QV_MSG_SET_IMAGES, changed, 0, 0);
        return true;
    }
    for (int k = 0; k < 4; k++)
        if (changed & (1u << k)) replaceImage(obj, k, ids[k]);
    obj->dirty = 1;
    return true;
}

static void storeString(QVObject* obj, const u8* text) {
    // Clearing the whole field leaves no tail of a longer earlier string. It also means text must
    // not point into this object's own string.
    std::memset(obj->string, 0, sizeof obj->string);
    u32 length = QVcountedLength(text);
    obj->string[0] = u8(length);
    std::memcpy(obj->string + 1, text + 1, length);
}

bool QVsetObjectString(i16 object, const u8* text) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !text || !QVtypeTakes(obj, QV_MSG_SET_STRING)) return false;
    u32 length = QVcountedLength(text);
    if (obj->string[0] == length && std::memcmp(obj->string + 1, text + 1, length) == 0)
        return false;
    storeString(obj, text);
    obj->dirty = 1;
    return true;
}

bool QVputObjectString(i16 object, const u8* text) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !text) return false;
    storeString(obj, text);
    return true;
}

bool QVsetObjectRect(i16 object, i16 which, i16 x, i16 y, i16 w, i16 h) {
    QVObject* obj = QVgetObject(object);
    if (!obj) return false;
    if (which < 1 || which > 3) return true;
    i16 sx = i16(QVscale(x)), sy = i16(QVscale(y)), sw = i16(QVscale(w)), sh = i16(QVscale(h));
    // Width and height are scaled apart from the position, so equal sizes stay equal wherever they
    // stand. At scale 1.5, x 3 and w 3 both become 5, giving right 10, whereas scaling the edge 6
    // would give 9.
    RECT r = {sx, sy, sx + sw, sy + sh};
    if (which != 3) obj->drawRect = r;
    if (which != 2) obj->hitRect = r;
    gLayoutChanged = 1;
    return true;
}

bool QVsetObjectData(i16 object, const void* data, i16 size) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !data || size == 0) return false;
    // A negative size allocates nothing: the old block is freed, data becomes null and the result
    // is false. A failed allocation ends the same way, whereas size 0 is refused earlier with the
    // old block kept.
    void* block = size > 0 ? QValloc(u32(size)) : nullptr;
    if (block) std::memcpy(block, data, size_t(size));
    // Freed only after the copy, so data may point into the object's current block.
    if (obj->data) QVfree(obj->data);
    obj->data = block;
    if (!block) return false;
    obj->dirty = 1;
    return true;
}

// The object keeps ownership; the pointer is good only until QVsetObjectData replaces the block or
// the object is released.
void* QVgetObjectData(i16 object) {
    QVObject* obj = QVgetObject(object);
    return obj ? obj->data : nullptr;
}

// Points straight into the live object, so writing through it does not set dirty.
u16* QVgetObjectParams(i16 object) {
    QVObject* obj = QVgetObject(object);
    return obj ? obj->params : nullptr;
}

bool QVmoveObject(i16 object, i16 x, i16 y) {
    QVObject* obj = QVgetObject(object);
    if (!obj) return false;
    if (x == obj->drawRect.left && y == obj->drawRect.top) return false;
    i32 sx = QVscale(x), sy = QVscale(y);
    RECT* rects[2] = {&obj->drawRect, &obj->hitRect};
    for (RECT* r : rects) {
        // Each rectangle keeps its own size, already scaled, but both get the same top-left
        // corner.
        i32 w = r->right - r->left, h = r->bottom - r->top;
        *r = {sx, sy, sx + w, sy + h};
    }
    gLayoutChanged = 1;
    return true;
}

bool QVresizeObject(i16 object, i16 w, i16 h) {
    QVObject* obj = QVgetObject(object);
    if (!obj) return false;
    if (w < 1 && h < 1) return false;
    i32 sw = QVscale(w), sh = QVscale(h);
    RECT* rects[2] = {&obj->drawRect, &obj->hitRect};
    // The corners stay where they are; draw and hit rectangles end up the same size.
    for (RECT* r : rects) {
        r->right = r->left + sw;
        r->bottom = r->top + sh;
    }
    gLayoutChanged = 1;
    return true;
}

bool QVsetObjectImages(i16 object, QVDIB* d0, QVDIB* d1, QVDIB* d2, QVDIB* d3) {
    QVObject* obj = QVgetObject(object);
    if (!obj) return false;
    QVDIB* images[4] = {d0, d1, d2, d3};
    for (int k = 0; k < 4; k++) {
        // An image passed again for the same slot is kept, not freed.
        if (obj->images[k] && obj->images[k] != images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED)
            QVfreeDIB(obj->images[k]);
        obj->images[k] = images[k];
    }
    obj->dirty = 1;
    return true;
}

static bool isTextObject(const QVObject* obj) {
    return obj->type == QV_TYPE_TEXT_LABEL || obj->type == QV_TYPE_EDIT_BOX;
}

bool QVsetObjectTextParams(i16 object, u16 a, i16 b, u16 c) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !isTextObject(obj)) return false;
    obj->params[0] = a;
    // The low byte of b goes into both P1 and P3, so -1 is stored as 255.
    obj->params[1] = u16(b & 0xFF);
    obj->params[2] = c;
    obj->params[3] = u16(b & 0xFF);
    obj->dirty = 1;
    return true;
}

// The label's text colour lives in P4..P6, the edit box's in P5..P7.
bool QVsetObjectColor(i16 object, const QVColor* colour) {
    QVObject* obj = QVgetObject(object);
    if (!obj || !colour || !isTextObject(obj)) return false;
    int first = obj->type == QV_TYPE_TEXT_LABEL ? 4 : 5;
    obj->params[first] = u16(colour->r & 0xFF);
    obj->params[first + 1] = u16(colour->g & 0xFF);
    obj->params[first + 2] = u16(colour->b & 0xFF);
    obj->dirty = 1;
    return true;
}
