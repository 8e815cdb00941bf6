// The picture view (type 22): a picture file centred in the object, with the cursor its
// click does.
#include "artbook/types/object_types.h"

#include "artbook/app_state.h"
#include "artbook/types/kit.h"

#include <cstring>

// ---- Picture view (type 22) -------------------------------------------------------------------

// Only an upper-case ".JPG" anywhere makes the file a JPEG; everything else is read as BMP.
static QVDIB* loadViewPicture(const char* path) {
    if (std::strstr(path, ".JPG")) return QVloadJPEG(path);
    return QVloadDIB(path, 0);
}

static void drawPictureView(QVObject* obj) {
    // A nonzero P1 leaves only the cursor and the click to this object; nothing is loaded or
    // drawn.
    if (obj->params[1] != 0 || !objectVisible(obj) || obj->string[0] == 0) return;
    char path[256];
    objectPath(obj, path);
    QVDIB* picture = loadViewPicture(path);
    if (!picture) return;
    RECT size = *QVgetDIBRect(picture);
    const RECT& d = obj->drawRect;
    // The right and bottom edges serve as width and height, which relies on the picture's
    // rectangle starting at 0, 0.
    i32 w = size.right, h = size.bottom;
    RECT placed;
    // With an object from 100 to 500 and a picture 300 wide, left is 100 + (200 - 150) = 150. A
    // picture 600 wide starts at 0 and overhangs both sides.
    placed.left = d.left + ((d.right - d.left) / 2 - w / 2);
    placed.top = d.top + ((d.bottom - d.top) / 2 - h / 2);
    placed.right = placed.left + w;
    placed.bottom = placed.top + h;
    // The hit area shrinks or grows to the picture itself, so the cursor and the click follow its
    // edges and not the object's.
    obj->hitRect = placed;
    HDC dc = windowBackBuffer(obj->window);
    if (dc) QVdrawDIB(picture, dc, &placed);
    // The picture is not kept: each draw reads the file again.
    QVfreeDIB(picture);
}

static void showPictureViewCursor(const QVObject* obj, i32 x, i32 y) {
    if (!inHitRect(obj, x, y))
        setCursorSlot(CURSOR_NORMAL);
    else if (obj->params[1] == 1)
        setCursorHandle(gReturnCursor);
    else if (obj->params[1] == 2)
        setCursorSlot(CURSOR_HAND);
    else
        setCursorHandle(gMagnifierCursor);
}

u8 handlePictureView(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    switch (msg) {
    case QV_MSG_DRAW:
        drawPictureView(obj);
        break;
    case QV_MSG_HOVER:
    case QV_MSG_DRAG:
        showPictureViewCursor(obj, x, y);
        break;
    case QV_MSG_BUTTON_UP:
        if (inHitRect(obj, x, y) && obj->eventCode != 0) {
            // Both parameters before the object number carry the current scene, and the event is
            // posted with source 0, unlike postPressEvent.
            QVEvent event = {obj->eventCode, gCurrentScene, gCurrentScene, i32(objectNumber(obj)), 0, 0};
            QVpostEvent(&event, 0);
        }
        break;
    }
    return true;
}
