// Scenes: the scene change that releases and builds runtime objects, the redraw of dirty
// objects into the back buffers, the layout editors and the check of the scene tables.
#include "qv_core.h"
#include "qv_effect.h"
#include "qv_image.h"

#include <cstring>

// Turns the scene tables into live objects and keeps their pictures current. A scene change
// releases the old objects and rebuilds gObjects from the next scene's records; a redraw then
// draws marked, visible objects into their window's back buffer and invalidates that part of the
// window, or runs a transition. For create, draw and destroy, a type that takes the message does
// the work itself, otherwise the default here runs. Scene and object numbers count from 1, so 0
// finds nothing. The layout editors change the scene records, not the live objects.
QVObjectTable* gObjects = nullptr;
u32 gCurrentScene = 0;
u8 gLayoutChanged = 0;
i32 gPaintPending = 0;

const QVSceneDef* QVgetSceneDef(u32 n) {
    if (!gScenes || n < 1 || n > gSceneCount) return nullptr;
    return &gScenes[n - 1];
}

// The sign is tested before the cast, since a negative number would turn into a huge unsigned one.
// The pointer refers to a table slot, which the next rebuild overwrites in place.
QVObject* QVgetObject(i32 i) {
    if (!gObjects || i < 1 || u32(i) > gObjects->count) return nullptr;
    return &gObjects->objects[i - 1];
}

// Type 0 passes, window 0 does not: the window number is used less 1 as an index into gWindows.
static bool objectRecordFits(const QVObjectDef& def) {
    return def.window >= 1 && def.window <= QV_WINDOW_COUNT && def.type <= QV_TYPE_COUNT;
}

// The object limit matters because buildObjects fills the table without a check of its own. A
// nextScene of 0 passes; with 5 scenes, 5 passes and 6 fails.
static bool sceneFits(const QVSceneDef& scene, u32 sceneCount) {
    if (scene.objectCount > QV_MAX_OBJECTS) return false;
    if (scene.objectCount > 0 && !scene.objects) return false;
    if (scene.eventCount > 0 && !scene.events) return false;
    for (u32 i = 0; i < scene.objectCount; i++)
        if (!objectRecordFits(scene.objects[i])) return false;
    for (u32 k = 0; k < scene.eventCount; k++)
        if (scene.events[k].nextScene > sceneCount) return false;
    return true;
}

bool QVvalidateScenes(const QVSceneDef* scenes, u32 count) {
    if (!scenes || count == 0) return false;
    for (u32 s = 0; s < count; s++)
        if (!sceneFits(scenes[s], count)) return false;
    return true;
}

// ---- Scene change ------------------------------------------------------------------------

static void freeImageSlot(QVObject* obj, int k) {
    // A picture marked as not owned is only forgotten, never freed here. Clearing the slot lets a
    // second release pass over it.
    if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
    obj->images[k] = nullptr;
}

void QVreleaseObjectDefault(QVObject* obj) {
    for (int k = 0; k < 4; k++) freeImageSlot(obj, k);
    if (obj->data) QVfree(obj->data);
    obj->data = nullptr;
    if (obj->region) pf::deleteRegion(obj->region);
    obj->region = nullptr;
}

void QVreleaseObjects() {
    if (!gObjects) return;
    for (u32 i = 1; i <= gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i - 1];
        // The default release is not run after the message, so a type that takes it must give up
        // pictures, data and region itself.
        if (QVtypeTakes(obj, QV_MSG_DESTROY))
            QVsendObjectMessage(obj, QV_MSG_DESTROY, 0, 0, 0);
        else
            QVreleaseObjectDefault(obj);
    }
}

// Scales the edges, not the width and height, so that neighbours stay joined: an object at x 10
// with width 5 and one at x 15 both get QVscale(15) as their common edge.
static RECT scaledRect(i32 x, i32 y, i32 w, i32 h) {
    return {QVscale(x), QVscale(y), QVscale(x + w), QVscale(y + h)};
}

// Overwrites the slot without freeing anything, so the old object must have been released before.
// Numbers keep their low 16 bits: 0x10002 becomes 2. Without states all four stay 0, and states[0]
// = 0 keeps the object out of the redraw.
static void buildObject(QVObject* obj, const QVObjectDef& def, const i32* states) {
    *obj = QVObject{};
    obj->window = i16(def.window & 0xFFFF);
    obj->group = i16(def.group & 0xFFFF);
    obj->type = i16(def.type & 0xFFFF);
    obj->eventCode = def.eventCode;
    for (int k = 0; k < 4; k++) obj->imageIds[k] = u16(def.imageIds[k] & 0xFFFF);
    for (int k = 0; k < 8; k++) obj->params[k] = u16(def.params[k] & 0xFFFF);
    if (states)
        for (int k = 0; k < 4; k++) obj->states[k] = u16(states[k] & 0xFFFF);
    obj->drawRect = scaledRect(def.x, def.y, def.w, def.h);
    obj->hitRect = obj->drawRect;
    // Sent last, when numbers, states and rectangles are filled in. The return skips the default
    // loading, so such a type provides its own pictures and dirty mark.
    if (QVtypeTakes(obj, QV_MSG_CREATE)) {
        QVsendObjectMessage(obj, QV_MSG_CREATE, 0, 0, 0);
        return;
    }
    for (int k = 0; k < 4; k++)
        if (obj->imageIds[k] != 0) obj->images[k] = QVloadBitmap(i16(obj->imageIds[k]));
    obj->dirty = 1;
}

static void buildObjects(const QVSceneDef& scene) {
    // Set before the loop so that QVgetObject already goes by the new scene's count while create
    // messages run.
    gObjects->count = scene.objectCount;
    for (u32 i = 0; i < scene.objectCount; i++) {
        // The states lie in one flat array, four to an object: the third object (i = 2) starts at
        // entry 8.
        const i32* states = scene.initialStates ? &scene.initialStates[i * 4] : nullptr;
        buildObject(&gObjects->objects[i], scene.objects[i], states);
    }
}

// Returns true even for an unknown scene, which changes nothing. While objects are released and
// built, gCurrentScene still holds the old number.
bool QVchangeScene(u32 scene) {
    const QVSceneDef* next = QVgetSceneDef(scene);
    if (!next || !gObjects) return true;
    gPaintPending = 1;
    gHoveredObject = 0;
    const QVSceneDef* current = QVgetSceneDef(gCurrentScene);
    // Scenes that point to the same record array share their live objects, which then keep their
    // states, pictures and positions; changing to the current scene is such a case.
    bool shared = current && current->objects == next->objects;
    if (!shared) {
        if (current) QVreleaseObjects();
        // The old scene's pictures go back to the system before the new scene's are loaded.
        pf::releaseFreedMemory();
        QVendPress();
        buildObjects(*next);
    }
    QVtraceScene(gCurrentScene, scene);
    gCurrentScene = scene;
    return true;
}

// ---- Redraw ------------------------------------------------------------------------------

static bool onWindow(const QVObject* obj) {
    return obj->window >= 1 && obj->window <= QV_WINDOW_COUNT;
}

static HDC backBufferOf(const QVObject* obj) {
    return onWindow(obj) ? gWindows[obj->window - 1].backDC : nullptr;
}

// states[1] = 0 means disabled, but without a disabled picture the choice falls through to
// states[2], pressed or normal. The result may be null, and drawObject then draws no picture.
static QVDIB* stateImage(const QVObject* obj) {
    if (!obj->states[1] && obj->images[QV_IMAGE_DISABLED]) return obj->images[QV_IMAGE_DISABLED];
    return obj->states[2] ? obj->images[QV_IMAGE_PRESSED] : obj->images[QV_IMAGE_NORMAL];
}

static void drawObject(QVObject* obj, bool withPalette) {
    if (QVtypeTakes(obj, QV_MSG_DRAW)) {
        QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
        return;
    }
    if (withPalette && QVgetScreenDepth() == 8 && gAutoDither == 0 && obj->params[0] == 1)
        QVusePaletteOf(obj->images[QV_IMAGE_NORMAL]);
    QVDIB* image = stateImage(obj);
    HDC dc = backBufferOf(obj);
    if (image && dc) QVdrawDIB(image, dc, &obj->drawRect);
}

static void invalidateObject(const QVObject* obj) {
    HWND wnd = QVgetWindowHandle(obj->window);
    if (!wnd) return;
    if (obj->region) {
        // The object's region is relative to the back buffer. A copy is shifted by the origin for
        // window 1, so the original stays valid for the next redraw.
        pf::Region* shifted = pf::createEmptyRegion();
        pf::combineRegion(shifted, obj->region, nullptr, pf::RGN_COPY);
        if (obj->window == 1) pf::offsetRegion(shifted, gOriginX, gOriginY);
        pf::invalidateRegion(wnd, shifted, false);
        pf::deleteRegion(shifted);
    } else {
        QVinvalidateWindowRect(obj->window, &obj->drawRect);
    }
    HWND mainWnd = QVgetWindowHandle(1);
    if (mainWnd && pf::isWindowVisible(mainWnd)) gPaintPending = 1;
}

static bool takenForRedraw(const QVObject* obj) {
    return (obj->dirty || gLayoutChanged) && obj->states[0] && onWindow(obj);
}

// The low byte is the effect, counted from 1, the high byte its variant: 0x0203 is effect 3,
// variant 2. Both fields are cleared before the checks, so a request is used up even when it is
// refused.
static void runTransition(QVObject* obj) {
    i16 effect = i16(obj->transition & 0xFF);
    i16 variant = i16(obj->transition >> 8);
    i16 speed = i16(obj->transitionSpeed);
    obj->transition = 0;
    obj->transitionSpeed = 0;
    if (effect < 1 || effect > QV_EFFECT_COUNT) return;
    const QVEffect& entry = gEffects[effect - 1];
    if (!entry.fn || variant > entry.variants) return;
    // The effect reads the finished picture from the back buffer, so the object must be drawn
    // there first.
    drawObject(obj, false);
    obj->dirty = 0;
    HWND wnd = QVgetWindowHandle(obj->window);
    if (!wnd) return;
    RECT target = obj->drawRect;
    if (obj->window == 1) target = {target.left + gOriginX, target.top + gOriginY,
                                    target.right + gOriginX, target.bottom + gOriginY};
    entry.fn(variant, backBufferOf(obj), wnd, &obj->drawRect, &target, speed);
}

static void showDeferred() {
    for (u32 i = 0; i < gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i];
        if (!obj->dirty || !obj->states[0] || !onWindow(obj) || obj->transition) continue;
        obj->dirty = 0;
        HWND wnd = QVgetWindowHandle(obj->window);
        if (wnd) QVblitToWindow(backBufferOf(obj), wnd, 0, &obj->drawRect);
    }
    // Transitions run one after another in table order, once the plain objects are in the back
    // buffers.
    for (u32 i = 0; i < gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i];
        if (obj->states[0] && onWindow(obj) && obj->transition) runTransition(obj);
    }
}

bool QVredrawScene() {
    if (!gObjects) return true;
    bool deferred = false;
    for (u32 i = 0; i < gObjects->count; i++) {
        QVObject* obj = &gObjects->objects[i];
        if (!takenForRedraw(obj)) continue;
        if (obj->transition) {
            deferred = true;
            continue;
        }
        drawObject(obj, true);
        obj->dirty = 0;
        invalidateObject(obj);
    }
    if (!deferred) {
        // Hidden objects lose their mark here too; one shown later needs a new mark or
        // gLayoutChanged to be drawn.
        for (u32 i = 0; i < gObjects->count; i++) gObjects->objects[i].dirty = 0;
    } else {
        showDeferred();
    }
    gLayoutChanged = 0;
    return true;
}

// ---- Layout editors ----------------------------------------------------------------------

static QVObjectDef* sceneObjectDef(u32 scene, i32 object) {
    const QVSceneDef* def = QVgetSceneDef(scene);
    if (!def || object < 1 || u32(object) > def->objectCount) return nullptr;
    return &def->objects[object - 1];
}

bool QVoffsetSceneObject(u32 scene, i32 object, i32 dx, i32 dy) {
    QVObjectDef* def = sceneObjectDef(scene, object);
    if (!def) return false;
    def->x += dx;
    def->y += dy;
    return true;
}

bool QVoffsetSceneGroup(u32 scene, u32 group, i32 dx, i32 dy) {
    const QVSceneDef* def = QVgetSceneDef(scene);
    if (!def) return true;
    for (u32 i = 0; i < def->objectCount; i++) {
        QVObjectDef& record = def->objects[i];
        // Only the low word of the record's group is compared, as in buildObject, so a group above
        // 0xFFFF matches nothing.
        if ((record.group & 0xFFFF) != group) continue;
        record.x += dx;
        record.y += dy;
    }
    return true;
}

bool QVsetSceneObjectRect(u32 scene, i32 object, i32 x, i32 y, i32 w, i32 h) {
    QVObjectDef* def = sceneObjectDef(scene, object);
    if (!def) return false;
    def->x = x;
    def->y = y;
    def->w = w;
    def->h = h;
    return true;
}
