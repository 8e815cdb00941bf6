// The art book's small object types and the registration of all its own types. Each type
// loads its own images; state images go into the back buffer, hover and press feedback
// straight onto the window, where the next repaint from the back buffer removes it.
#include "artbook/object_types.h"

#include "artbook/app_state.h"
#include "artbook/music.h"
#include "artbook/scroll.h"
#include "platform/controls.h"
#include "platform/text.h"

#include <cstring>

// Implements the art book's small controls as message handlers: two kinds of image button, text
// blocks, picture views, a chapter combo box and thumbnail cells with captions.
// registerObjectTypes ties each type number to its handler, which from then on prepares, draws and
// releases its object as messages arrive. For the buttons, picture views and cells, a release
// inside the hit rectangle posts the object's event, which is how a click reaches the rest of the
// program. The hovered option button, the framed cell and the caption background are single
// globals shared by all objects of a kind, so creation and destruction have to reset them.
i16 gHoveredOptionButton = 0;
i16 gCellFramed = 0;
QVDIB* gCaptionBackground = nullptr;

// ---- Registration ----------------------------------------------------------------------------

struct TypeRow {
    u32 type;
    u32 mask;
    QVObjectProc handler;
};

// The two zoom-view types (27, 28) are not registered: the zoom view does not exist yet.
static const TypeRow kTypeRows[] = {
    {TYPE_NARRATION_TOGGLE, 0xCCF80000, handleNarrationToggle},
    {TYPE_SCROLL_LIST, SCROLL_TYPE_MASK, handleScrollList},
    {TYPE_SCROLL_TEXT, SCROLL_TYPE_MASK, handleScrollText},
    {TYPE_TEXT_BLOCK, 0xCCF80000, handleTextBlock},
    {TYPE_PICTURE_VIEW, 0xCCF80000, handlePictureView},
    {TYPE_OPTION_BUTTON, 0xCCF80000, handleOptionButton},
    {TYPE_COMBO_BOX, 0xCCE80000, handleComboBox},
    {TYPE_THUMBNAIL_CELL, 0xCCF80000, handleThumbnailCell},
};

bool registerObjectTypes() {
    for (const TypeRow& row : kTypeRows) QVregisterObjectType(row.type, row.mask, row.handler);
    return true;
}

// ---- Small shared steps ----------------------------------------------------------------------

enum { CURSOR_HAND = 0, CURSOR_NORMAL = 1 };

static void setCursorSlot(int k) {
    // An empty cursor slot leaves the present cursor in place.
    if (gCursors[k]) pf::setCursor(gCursors[k]);
}

static void setCursorHandle(HCURSOR c) {
    if (c) pf::setCursor(c);
}

static bool visible(const QVObject* obj) {
    return obj->states[0] != 0;
}

// states[0] is visible and states[1] enabled. Input needs both, while the buttons' drawing asks
// only for the first.
static bool liveForInput(const QVObject* obj) {
    return obj->states[0] != 0 && obj->states[1] != 0;
}

static bool inHitRect(const QVObject* obj, i32 x, i32 y) {
    return QVptInRect(x, y, &obj->hitRect);
}

static HDC backBuffer(i16 window) {
    // Window numbers start at 1 and the array at 0. A number outside the range gives null, which
    // the callers test before drawing.
    if (window < 1 || window > QV_WINDOW_COUNT) return nullptr;
    return gWindows[window - 1].backDC;
}

static void freeSlotImages(QVObject* obj) {
    for (int k = 0; k < 4; k++) {
        // An image marked QV_IMAGE_NOT_OWNED belongs to someone else: its pointer is dropped below
        // but the picture is not freed.
        if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
        obj->images[k] = nullptr;
    }
}

static void loadSlotImages(QVObject* obj) {
    // The old images go first, so a repeated load does not leak them. A slot with id 0 then stays
    // null, and the drawing functions skip it.
    freeSlotImages(obj);
    for (int k = 0; k < 4; k++)
        if (obj->imageIds[k] != 0) obj->images[k] = QVloadBitmap(i16(obj->imageIds[k]));
}

static void drawSlotOnWindow(const QVObject* obj, int k) {
    HWND wnd = QVgetWindowHandle(obj->window);
    if (obj->images[k] && wnd) QVdrawDIBToWindow(obj->images[k], wnd, &obj->drawRect);
}

// The buttons of this title all live on the main window.
static void drawSlotIntoMainBuffer(const QVObject* obj, int k) {
    HDC dc = backBuffer(1);
    if (obj->images[k] && dc) QVdrawDIB(obj->images[k], dc, &obj->drawRect);
}

static RECT shifted(RECT r, i32 dx, i32 dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// Object numbers start at 1: the first array element gives 1. A pointer outside the array, or no
// array at all, gives 0.
static u32 indexOf(const QVObject* obj) {
    if (!gObjects || obj < gObjects->objects || obj >= gObjects->objects + QV_MAX_OBJECTS) return 0;
    return u32(obj - gObjects->objects) + 1;
}

// {code, p1 = the pressed object} with the pressed object as source; none for code 0.
static void postPressEvent(const QVObject* obj) {
    if (obj->eventCode == 0) return;
    QVEvent event = {obj->eventCode, 0, 0, i32(indexOf(obj)), 0, 0};
    QVpostEvent(&event, indexOf(obj));
}

// ---- Narration and option buttons (types 18, 23) ---------------------------------------------

// What differs between the two buttons; their message handling is shared.
struct ButtonKind {
    int (*stateSlot)(const QVObject* obj);    // drawn into the back buffer
    int (*restingSlot)(const QVObject* obj);  // onto the window when the pointer leaves
    int (*pressedSlot)(const QVObject* obj);  // onto the window while pressed inside
    void (*hover)(const QVObject* obj, bool inside);
    bool optionRules;  // set images reloads too, and loading clears the hovered button
};

static u8 handleButtonMessage(u32 msg, i32 x, i32 y, QVObject* obj, const ButtonKind* kind) {
    // Loading, release and drawing come before the input test, so a disabled button still gets its
    // images, is drawn and is cleaned up.
    switch (msg) {
    case QV_MSG_SET_IMAGES:
        // The narration button ignores this message and loads its images only on create.
        if (!kind->optionRules) return true;
        [[fallthrough]];
    case QV_MSG_CREATE:
        if (kind->optionRules) gHoveredOptionButton = 0;
        loadSlotImages(obj);
        return true;
    case QV_MSG_DESTROY:
        // A button destroyed under the pointer may get no leaving message, and its leftover number
        // would keep other option buttons from showing their hover image. The narration button
        // clears it as well.
        gHoveredOptionButton = 0;
        freeSlotImages(obj);
        return true;
    case QV_MSG_DRAW:
    case QV_MSG_NOTIFY:
        if (visible(obj)) drawSlotIntoMainBuffer(obj, kind->stateSlot(obj));
        return true;
    }
    // Messages from here on are pointer input, which a hidden or disabled button ignores.
    if (!liveForInput(obj)) return true;
    bool inside = inHitRect(obj, x, y);
    switch (msg) {
    case QV_MSG_HOVER:
        kind->hover(obj, inside);
        break;
    case QV_MSG_BUTTON_DOWN:
        drawSlotOnWindow(obj, kind->pressedSlot(obj));
        break;
    case QV_MSG_DRAG:
        // With the button held, the image follows the pointer: pressed inside, resting outside,
        // and pressed again on return.
        drawSlotOnWindow(obj, inside ? kind->pressedSlot(obj) : kind->restingSlot(obj));
        break;
    case QV_MSG_BUTTON_UP:
        if (inside) {
            // Without this reset hoverOptionButton would treat the button as still hovered and not
            // draw its hover image again.
            gHoveredOptionButton = 0;
            postPressEvent(obj);
        } else {
            drawSlotOnWindow(obj, kind->restingSlot(obj));
        }
        break;
    }
    return true;
}

// The narration button: slot 0 narration off, slot 1 on, slot 3 hover.
static int narrationSlot(const QVObject* obj) {
    (void)obj;
    // The state comes from the global flag, not from the object, so a redraw is enough to show a
    // change made elsewhere.
    return gNarrationOn != 0 ? QV_IMAGE_PRESSED : QV_IMAGE_NORMAL;
}

static int oppositeNarrationSlot(const QVObject* obj) {
    (void)obj;
    // Pressing shows the state that a release will bring: the off image while the narration is on,
    // the on image while it is off.
    return gNarrationOn != 0 ? QV_IMAGE_NORMAL : QV_IMAGE_PRESSED;
}

// Unlike the option button, this one remembers nothing and draws on every hover message, inside or
// outside.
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
    // Without an object or its userWord nothing is touched and false is returned. The handlers
    // below open with the same test.
    if (!userWord || !obj) return false;
    return handleButtonMessage(msg, x, y, obj, &kNarrationButton);
}

// ---- Text block (type 21) ---------------------------------------------------------------------

static const QVColor kWhite = {65535, 65535, 65535};
static const QVColor kBlack = {0, 0, 0};

static QVTextStyle textBlockStyle(const QVObject* obj) {
    u16 kind = obj->params[7];
    u32 flags = QV_TEXT_FILL | QV_TEXT_MULTILINE | QV_TEXT_LEFT;
    // The flags are replaced, not extended: centred kinds lose fill and multiline.
    if (kind == 1 || kind == 5 || kind == 6) flags = QV_TEXT_CENTER;
    // Kinds 1 and 2 turn white on black when the background is black. Kind 1 is centred as well,
    // kind 2 stays left-aligned, and kinds 5 and 6 are centred but keep black on white.
    bool followsBackground = (kind == 1 || kind == 2) && gAppState.backgroundBlack != 0;
    QVTextStyle style = {QV_FONT_GOTHIC, obj->params[0], flags, kBlack, kWhite};
    if (followsBackground) {
        style.text = kWhite;
        style.back = kBlack;
    }
    return style;
}

u8 handleTextBlock(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    if (!userWord || !obj) return false;
    if (msg == QV_MSG_DRAW) {
        HDC dc = backBuffer(obj->window);
        QVTextStyle style = textBlockStyle(obj);
        if (obj->data && dc)
            QVdrawTextBox(static_cast<const char*>(obj->data), dc, &obj->drawRect, &style, nullptr,
                          nullptr, 0);
    } else if (msg == QV_MSG_DESTROY) {
        // The block owns its text, so whoever sets data must hand over memory that QVfree can
        // release. Clearing the pointer keeps a second destroy from freeing it twice.
        if (obj->data) QVfree(obj->data);
        obj->data = nullptr;
    }
    return true;
}

// ---- Picture view (type 22) -------------------------------------------------------------------

// The counted string as a C string.
static void objectPath(const QVObject* obj, char out[256]) {
    // The first byte is the length. A count of 5 copies bytes 1 to 5 and puts the terminator at
    // out[5]; the largest count, 255, just fits the 256 bytes.
    u32 length = obj->string[0];
    std::memcpy(out, obj->string + 1, length);
    out[length] = 0;
}

// Only an upper-case ".JPG" anywhere makes the file a JPEG; everything else is read as BMP.
static QVDIB* loadViewPicture(const char* path) {
    if (std::strstr(path, ".JPG")) return QVloadJPEG(path);
    return QVloadDIB(path, 0);
}

static void drawPictureView(QVObject* obj) {
    // A view with params[1] other than 0 draws no picture and serves only as an area for the
    // pointer and clicks.
    if (obj->params[1] != 0 || !visible(obj) || obj->string[0] == 0) return;
    char path[256];
    objectPath(obj, path);
    QVDIB* picture = loadViewPicture(path);
    if (!picture) return;
    RECT size = *QVgetDIBRect(picture);
    const RECT& d = obj->drawRect;
    // Right and bottom stand for width and height, which relies on the picture's rectangle
    // starting at 0, 0.
    i32 w = size.right, h = size.bottom;
    RECT placed;
    // Centres the picture without scaling. In a frame from 100 to 500, a width of 300 gives 100 +
    // (200 - 150) = 150 to 450. A width of 500 gives 50 to 550, so a larger picture overhangs both
    // sides equally.
    placed.left = d.left + ((d.right - d.left) / 2 - w / 2);
    placed.top = d.top + ((d.bottom - d.top) / 2 - h / 2);
    placed.right = placed.left + w;
    placed.bottom = placed.top + h;
    // The hit rectangle shrinks or grows to the picture itself, so the empty margin of the frame
    // neither changes the cursor nor takes clicks.
    obj->hitRect = placed;
    HDC dc = backBuffer(obj->window);
    if (dc) QVdrawDIB(picture, dc, &placed);
    // The picture is loaded anew for each draw and not kept, so a changed path shows at the next
    // draw.
    QVfreeDIB(picture);
}

static void showPictureViewCursor(const QVObject* obj, i32 x, i32 y) {
    // params[1] is the kind of view: 0 draws a picture and gets the magnifier, 1 gets the return
    // cursor and 2 the hand. Outside the hit rectangle the normal cursor comes back.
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
            // Unlike postPressEvent, this names the current scene as both origin and target and
            // posts with source 0; the object number travels only inside the event.
            QVEvent event = {obj->eventCode, gCurrentScene, gCurrentScene, i32(indexOf(obj)), 0, 0};
            QVpostEvent(&event, 0);
        }
        break;
    }
    return true;
}

// ---- Option button (type 23) ------------------------------------------------------------------

// Slot 0 normal, 1 pressed and current choice, 2 disabled, 3 hover and lit.
static int optionStateSlot(const QVObject* obj) {
    bool enabled = obj->states[1] != 0, lit = obj->states[2] != 0;
    if (enabled) return lit ? QV_IMAGE_HOVER : QV_IMAGE_NORMAL;
    // A lit but disabled button is the current choice. It looks pressed, and being disabled it
    // ignores the pointer, so it cannot be chosen twice.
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
        // Repeated hover messages stop here, and so does a second button until the first has been
        // left.
        if (gHoveredOptionButton != 0) return;
        // params[7] has to be a number other than 0. With 0 the button would count as not hovered,
        // and leaving it would not restore its image.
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

// ---- Chapter combo box (type 24) --------------------------------------------------------------

enum : u16 { COMBO_CHAPTERS = 128 };
enum { COMBO_LIST_ROOM = 350, COMBO_FONT_SIZE = 12 };
static const u32 kComboStyle = pf::WS_CHILD | pf::WS_BORDER | pf::CBS_DROPDOWNLIST | pf::CBS_HASSTRINGS;
// CP932 "ＭＳ ゴシック".
static const char kGothicFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

// One font serves every combo box for the program's life.
static HFONT comboFont() {
    static HFONT font = nullptr;
    // If the creation fails, the pointer stays null and the next call tries again.
    if (!font) font = pf::createFont(kGothicFace, COMBO_FONT_SIZE, 0, false, false);
    return font;
}

static void addChapterItems(HWND control) {
    const char* line = gChapterNames;
    // Names are separated by line feeds. For "One\nTwo" the first pass takes 3 characters and
    // advances 4, past the line feed; the second advances 3, to the terminator, and the loop ends.
    // An empty list adds nothing.
    while (*line) {
        const char* end = std::strchr(line, '\n');
        size_t length = end ? size_t(end - line) : std::strlen(line);
        char item[256];
        // The size counts the terminator and is capped at the buffer's 256, so an overlong name is
        // cut. The advance below uses the uncut length, so the next name still starts in the right
        // place.
        QVcopyText(item, length + 1 < sizeof item ? u32(length + 1) : u32(sizeof item), line);
        pf::sendMessage(control, pf::WM_SETFONT, reinterpret_cast<uintptr_t>(comboFont()), 1);
        // The control keeps its own copy of the string, so the local buffer can be reused for the
        // next name.
        pf::sendMessage(control, pf::CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(item));
        line += end ? length + 1 : length;
    }
}

static void createComboControl(QVObject* obj) {
    HWND parent = QVgetWindowHandle(obj->window);
    if (!parent) return;
    // drawRect is in canvas coordinates, while a child control is placed in those of its window,
    // hence the shift by the canvas origin.
    RECT r = shifted(obj->drawRect, gOriginX, gOriginY);
    // The height of a drop-down combo box includes its open list; without the extra room the list
    // would have no space to unfold.
    r.bottom += COMBO_LIST_ROOM;
    HWND control = pf::createControl("COMBOBOX", "", kComboStyle, r, parent, 0);
    if (!control) return;
    pf::showWindow(control, pf::SW_SHOW);
    if (obj->params[0] == COMBO_CHAPTERS) addChapterItems(control);
    u16 first = obj->params[1];
    // params[1] is the row to select, read as signed: 0xFFFF counts as -1 and falls back to row 0.
    pf::sendMessage(control, pf::CB_SETCURSEL, i16(first) >= 1 ? first : 0, 0);
    // The image slot holds a window handle here, so this object must never go through
    // freeSlotImages or the slot drawing functions.
    obj->images[0] = reinterpret_cast<QVDIB*>(control);
}

u8 handleComboBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    if (!userWord || !obj) return false;
    // The control is made at the first draw, and the filled slot keeps later draws from making
    // another. If the creation failed, the next draw tries again.
    if (msg == QV_MSG_DRAW && !obj->images[0]) {
        createComboControl(obj);
    } else if (msg == QV_MSG_DESTROY) {
        HWND control = reinterpret_cast<HWND>(obj->images[0]);
        if (control) pf::destroyWindow(control);
        // An empty slot lets a later draw create the control afresh instead of using a destroyed
        // window.
        obj->images[0] = nullptr;
    }
    return true;
}

// ---- Thumbnail cell (type 26) -----------------------------------------------------------------

struct CaptionLayout {
    // The area restored from the background and copied to the window. It has to enclose text, or
    // parts of an old caption would stay behind; kind 3, for example, leaves 2 pixels above and
    // below.
    RECT box;
    RECT text;
};

// By the cell's P0, 1..4, on the 800 x 600 canvas.
static const CaptionLayout kCaptionLayouts[] = {
    {{375, 12, 782, 96}, {375, 13, 782, 95}},
    {{375, 12, 782, 96}, {375, 13, 782, 95}},
    {{75, 52, 396, 140}, {75, 54, 396, 138}},
    {{375, 12, 782, 76}, {375, 12, 782, 76}},
};

bool thumbnailCaptionRects(u16 kind, RECT* box, RECT* text) {
    // Kinds outside 1 to 4 have no caption box, and the output rectangles are then left unset.
    // Either pointer may be null when only one rectangle is wanted.
    if (kind < 1 || kind > 4) return false;
    // The boxes move with the centred design area on the larger canvas; they do not scale.
    if (box) *box = onDesignArea(kCaptionLayouts[kind - 1].box);
    if (text) *text = onDesignArea(kCaptionLayouts[kind - 1].text);
    return true;
}

static const QVTextStyle kCaptionStyle = {QV_FONT_GOTHIC, 12, QV_TEXT_MULTILINE | QV_TEXT_LEFT,
                                          {255, 255, 255}, {0, 0, 0}};
static const pf::Rgb kFrameYellow = pf::rgb(255, 255, 0);

static void copyBackToWindow(i16 window, const RECT* r) {
    HDC dc = backBuffer(window);
    HWND wnd = QVgetWindowHandle(window);
    if (dc && wnd) QVblitToWindow(dc, wnd, 0, r);
}

static void restoreCaptionBox(const QVObject* obj) {
    RECT box;
    HDC dc = backBuffer(1);
    if (!gCaptionBackground || !dc || !thumbnailCaptionRects(obj->params[0], &box, nullptr)) return;
    // The caption was drawn into the back buffer, so the background has to cover it there before
    // the box is copied; copying alone would bring the old text back.
    QVdrawDIB(gCaptionBackground, dc, &box);
    copyBackToWindow(1, &box);
}

// Frame off and the empty caption box back.
static void unframeCell(const QVObject* obj) {
    // The frame exists only on the window, so copying the cell's area from the back buffer is
    // enough to remove it.
    copyBackToWindow(obj->window, &obj->hitRect);
    restoreCaptionBox(obj);
}

static void drawCellFrame(const QVObject* obj) {
    HWND wnd = QVgetWindowHandle(obj->window);
    HDC dc = wnd ? pf::getWindowDC(wnd) : nullptr;
    if (!dc) return;
    // The window's device context counts from the window's corner, and on window 1 the canvas
    // starts at gOriginX, gOriginY. Other windows use the cell's coordinates as they are.
    RECT r = obj->window == 1 ? shifted(obj->hitRect, gOriginX, gOriginY) : obj->hitRect;
    pf::frameRect(dc, r, kFrameYellow);
    pf::releaseDC(wnd, dc);
}

// False when the cell has no caption text.
static bool showCaption(const QVObject* obj) {
    // The result says only whether there is text. It is true even if no buffer or layout was
    // available for drawing, and the hover code picks the cursor by it.
    if (!obj->data) return false;
    RECT box, text;
    HDC dc = backBuffer(1);
    if (dc && thumbnailCaptionRects(obj->params[0], &box, &text)) {
        QVdrawTextBox(static_cast<const char*>(obj->data), dc, &text, &kCaptionStyle, nullptr,
                      nullptr, 0);
        copyBackToWindow(1, &box);
    }
    return true;
}

static void hoverThumbnailCell(const QVObject* obj, bool inside) {
    if (!inside) {
        gCellFramed = 0;
        unframeCell(obj);
        setCursorSlot(CURSOR_NORMAL);
        return;
    }
    // The frame is drawn once per visit. The flag is shared by all cells, so the next cell gets
    // its frame only after an outside message or a newly created cell has cleared it.
    if (gCellFramed == 0) {
        gCellFramed = 1;
        drawCellFrame(obj);
    }
    setCursorSlot(showCaption(obj) ? CURSOR_HAND : CURSOR_NORMAL);
}

static void createThumbnailCell(const QVObject* obj) {
    if (obj->params[1] != 0) {
        // A cell that names a background replaces the shared one, and the old picture is freed
        // first. Cells with params[1] at 0 leave it as it is, so one cell can supply it for the
        // whole screen.
        if (gCaptionBackground) QVfreeDIB(gCaptionBackground);
        gCaptionBackground = QVloadBitmap(i16(obj->params[1]));
    }
    gCellFramed = 0;
}

u8 handleThumbnailCell(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    if (!userWord || !obj) return false;
    bool inside = inHitRect(obj, x, y);
    switch (msg) {
    case QV_MSG_CREATE:
        createThumbnailCell(obj);
        break;
    case QV_MSG_DESTROY:
        if (obj->data) QVfree(obj->data);
        obj->data = nullptr;
        // The first cell destroyed releases the shared background and the others find it null.
        // From then on restoreCaptionBox does nothing until a new cell loads one.
        if (gCaptionBackground) QVfreeDIB(gCaptionBackground);
        gCaptionBackground = nullptr;
        break;
    case QV_MSG_HOVER:
        if (liveForInput(obj)) hoverThumbnailCell(obj, inside);
        break;
    case QV_MSG_DRAG:
        if (!inside) {
            unframeCell(obj);
        } else {
            // With the button held, the frame and caption are drawn again on each inside message,
            // without the gCellFramed test and without a change of cursor.
            drawCellFrame(obj);
            showCaption(obj);
        }
        break;
    case QV_MSG_BUTTON_UP:
        // A release outside posts nothing and only removes the frame, so dragging off a cell
        // cancels the click.
        if (inside)
            postPressEvent(obj);
        else
            copyBackToWindow(obj->window, &obj->hitRect);
        break;
    }
    return true;
}
