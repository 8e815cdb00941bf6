// The art book's small object types on the art book started headless: the objects of its
// scenes driven by messages sent to their types, checked on the back buffers, the window,
// the cursor and the event queue.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/music.h"
#include "artbook/types/object_types.h"
#include "artbook/types/scroll_list.h"
#include "artbook/types/scroll_text.h"
#include "artbook/types/zoom.h"
#include "platform/controls.h"
#include "platform/text.h"
#include "platform/headless/headless.h"
#include "tests/artbook/content_fixture.h"
#include "tests/framework/image_fixture.h"
#include "tests/artbook/started_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The four slot colours are kRed, kGreen, kBlue and kGrey; kYellow is not one of them, so a yellow
// fill that survives a message shows that no painted slot was drawn over it.
const pf::Rgb kRed = pf::rgb(255, 0, 0);
const pf::Rgb kGreen = pf::rgb(0, 255, 0);
const pf::Rgb kBlue = pf::rgb(0, 0, 255);
const pf::Rgb kGrey = pf::rgb(128, 128, 128);
const pf::Rgb kYellow = pf::rgb(255, 255, 0);
const pf::Rgb kBlackPixel = pf::rgb(0, 0, 0);
const pf::Rgb kWhitePixel = pf::rgb(255, 255, 255);

// Glyph edges are blended: a pixel counts as ink when every channel is close to it.
bool nearColour(pf::Rgb a, pf::Rgb b) {
    // Each 8-bit channel is compared as a signed int, because an unsigned difference would wrap
    // when b is the larger. The tolerance includes its ends: 255 against 215 differs by 40 and
    // passes, 255 against 214 fails.
    for (int shift : {0, 8, 16}) {
        int d = int((a >> shift) & 255) - int((b >> shift) & 255);
        if (d < -40 || d > 40) return false;
    }
    return true;
}

// One colour per image slot, so a pixel tells which slot was drawn.
const pf::Rgb kSlotColours[4] = {kRed, kGreen, kBlue, kGrey};

// A w x h DIB of one colour.
QVDIB* solidDIB(i32 w, i32 h, pf::Rgb colour) {
    // A depth of 32 makes a pixel one u32, so the flat loop over w * h covers the whole image, and
    // row order does not matter with a single colour. The caller owns the DIB and gets null when
    // it could not be created.
    QVDIB* dib = QVcreateDIB(32, w, h);
    if (!dib) return nullptr;
    auto* pixels = reinterpret_cast<u32*>(const_cast<u8*>(QVgetDIBPixels(dib)));
    for (i32 k = 0; k < w * h; k++) pixels[k] = colour;
    return dib;
}

// Drives one object at a time by sending messages straight to its type, so a test decides the
// exact order. Two pictures are checked separately: backPixel reads the back buffer, where
// QV_MSG_DRAW paints, and windowPixel reads the desktop, where the pointer messages show their
// result at once. A test that draws and then looks at the window has to blit in between.
class ObjectTypes : public StartedArtBookTest {
protected:
    ObjectTypes() : StartedArtBookTest(1024, 768, "-800") {}

    // Enters the scene with an empty queue; object n of it.
    static QVObject* enter(u32 scene, i32 n) {
        // The queue is cleared last, so that an event posted while the scene was being entered
        // cannot be taken by a test for the answer to its own message.
        QVchangeScene(scene);
        QVrunUntilIdle();
        QVclearEventQueue();
        return QVgetObject(n);
    }
    // Object n of the scene, shown and enabled; null unless it has that type.
    static QVObject* liveObject(u32 scene, i32 n, i16 type) {
        QVObject* obj = enter(scene, n);
        // A missing object and one of another type give the same null, so the caller's single
        // ASSERT_NE covers both before any type-specific field is touched.
        if (!obj || obj->type != type) return nullptr;
        obj->states[0] = obj->states[1] = 1;
        return obj;
    }
    // For QV_MSG_HOVER the tests pass (-1, -1) to say that the pointer has left the object.
    static u8 send(QVObject* obj, u32 msg, i32 x = 0, i32 y = 0) {
        return QVsendObjectMessage(obj, msg, 0, x, y);
    }
    static i32 midX(const RECT& r) { return (r.left + r.right) / 2; }
    static i32 midY(const RECT& r) { return (r.top + r.bottom) / 2; }
    // Object numbers start at 1, hence the + 1. The subtraction is meaningful only for a pointer
    // into the current scene's table, such as QVgetObject returns, and not for a copied QVObject.
    static i16 indexOf(const QVObject* obj) { return i16(obj - gObjects->objects + 1); }

    // The object's four slots replaced by DIBs of the slot colours.
    static void paintSlots(QVObject* obj) {
        // The DIBs take the size of drawRect, so a pixel in its middle falls on the slot's colour
        // whichever slot is drawn.
        i32 w = obj->drawRect.right - obj->drawRect.left, h = obj->drawRect.bottom - obj->drawRect.top;
        for (int k = 0; k < 4; k++) {
            // A slot marked QV_IMAGE_NOT_OWNED is replaced without freeing its image, which
            // belongs to someone else. The id written below overwrites that mark, because the new
            // DIB does belong to the object. This must not be used on a combo box, whose slots
            // hold a window and a font instead of DIBs.
            if (obj->images[k] && obj->imageIds[k] != QV_IMAGE_NOT_OWNED) QVfreeDIB(obj->images[k]);
            obj->images[k] = solidDIB(w, h, kSlotColours[k]);
            obj->imageIds[k] = u16(9000 + k);
        }
    }
    static pf::Rgb backPixel(i16 window, i32 x, i32 y) {
        // Window numbers start at 1 and gWindows at 0. The pixels are one row-major array, so (x,
        // y) is at y * width + x; the coordinates are those of drawRect and hitRect, without the
        // drawing origin.
        pf::Surface* s = pf::dcSurface(gWindows[window - 1].backDC);
        return pf::surfacePixels(s)[size_t(y) * pf::surfaceWidth(s) + x];
    }
    // What the main window shows at a point of its drawing area.
    static pf::Rgb windowPixel(i32 x, i32 y) {
        // The drawing area starts at (gOriginX, gOriginY) within the client area, so the origin is
        // added before the change to screen coordinates. The pixel comes from the desktop and
        // therefore shows just what has reached the window.
        pf::Point p = pf::clientToScreen(QVgetWindowHandle(1), {x + gOriginX, y + gOriginY});
        pf::Surface* s = pf::desktopSurface();
        return pf::surfacePixels(s)[size_t(p.y) * pf::surfaceWidth(s) + p.x];
    }
    static void fillBack(i16 window, const RECT& r, pf::Rgb colour) {
        // This changes the back buffer alone; a test that needs the colour on the window follows
        // it with QVblitToWindow.
        pf::fillRect(gWindows[window - 1].backDC, r, colour);
    }
    static bool popEvent(QVEvent* event, u32* source) { return QVpopEvent(event, source); }
};

// ---- Registration ----------------------------------------------------------------------------

TEST_F(ObjectTypes, RegistrationTable) {
    struct Row {
        u32 type;
        u32 mask;
        QVObjectProc handler;
    };
    // The masks differ in two places: types 19 and 20 add 0x8000 to the common 0xCCF80000, and
    // type 24 lacks its 0x00100000 bit. The rows with a null handler name numbers that
    // registration has to leave empty.
    const Row rows[] = {
        {18, 0xCCF80000, handleNarrationToggle}, {19, 0xCCF88000, handleScrollList},
        {20, 0xCCF88000, handleScrollText},      {21, 0xCCF80000, handleTextBlock},
        {22, 0xCCF80000, handlePictureView},     {23, 0xCCF80000, handleOptionButton},
        {24, 0xCCE80000, handleComboBox},        {26, 0xCCF80000, handleThumbnailCell},
        {27, 0xCCF80000, handleZoomBarButton},   {28, 0xCCF80000, handleZoomImage},
        {17, 0, nullptr},                        {25, 0, nullptr},
        {29, 0, nullptr},                        {48, 0, nullptr},
    };
    // The started art book may already have filled the table. Zeroing it first means that the
    // entries found below come from this call, and that the empty rows are really left untouched
    // by it.
    std::memset(gObjectTypes, 0, sizeof gObjectTypes);
    EXPECT_TRUE(registerObjectTypes());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        const QVObjectType& entry = gObjectTypes[row.type - 1];
        EXPECT_EQ(entry.mask, row.mask);
        EXPECT_EQ(entry.handler, row.handler);
        EXPECT_EQ(entry.userWord, 0u);
    }
}

TEST_F(ObjectTypes, HandlersRefuseMissingUserWordOrObject) {
    // The scroll list and the scroll text are checked in their own tests. One top menu object
    // serves for every handler here, whatever its type, so a handler has to refuse before it
    // relies on fields of its own type.
    const QVObjectProc handlers[] = {handleNarrationToggle, handleTextBlock,    handlePictureView,
                                     handleOptionButton,    handleComboBox,     handleThumbnailCell,
                                     handleZoomBarButton,   handleZoomImage};
    QVObject* obj = enter(SCENE_TOP_MENU, 1);
    ASSERT_NE(obj, nullptr);
    u32 word = 0;
    for (QVObjectProc handler : handlers) {
        EXPECT_FALSE(handler(QV_MSG_DRAW, 0, 0, 0, nullptr, obj));
        EXPECT_FALSE(handler(QV_MSG_DRAW, 0, 0, 0, &word, nullptr));
    }
}

// ---- Narration toggle ------------------------------------------------------------------------

TEST_F(ObjectTypes, NarrationButtonShowsItsStateAndPostsOnReleaseInside) {
    QVObject* obj = enter(SCENE_PROLOGUE, 5);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->type, TYPE_NARRATION_TOGGLE);
    // This has to be checked before paintSlots, which fills slot 0 itself and would hide a failed
    // load.
    EXPECT_NE(obj->images[0], nullptr);  // loaded by the type itself
    obj->states[0] = obj->states[1] = 1;
    paintSlots(obj);
    const RECT r = obj->hitRect;
    const i32 x = midX(r), y = midY(r);

    // Slot 0 (red) stands for off and slot 1 (green) for on. With on = 0 the drawing is red, the
    // press previews green, and dragging out or letting go outside brings red back. gNarrationOn
    // is not changed by any of it, so the second round with on = 1 mirrors the first.
    for (i16 on : {0, 1}) {
        SCOPED_TRACE(on);
        gNarrationOn = on;
        send(obj, QV_MSG_DRAW);
        EXPECT_EQ(backPixel(1, x, y), on ? kGreen : kRed);
        send(obj, QV_MSG_BUTTON_DOWN, x, y);
        EXPECT_EQ(windowPixel(x, y), on ? kRed : kGreen);  // the opposite state
        send(obj, QV_MSG_DRAG, r.right + 5, y);
        EXPECT_EQ(windowPixel(x, y), on ? kGreen : kRed);
        send(obj, QV_MSG_BUTTON_UP, r.right + 5, y);
        EXPECT_EQ(windowPixel(x, y), on ? kGreen : kRed);
        QVEvent event;
        u32 source = 0;
        EXPECT_FALSE(popEvent(&event, &source));  // released outside: nothing
    }

    // The loop ended with gNarrationOn at 1, which is why leaving the button brings back green,
    // slot 1, after the grey hover image of slot 3.
    send(obj, QV_MSG_HOVER, x, y);
    EXPECT_EQ(windowPixel(x, y), kGrey);
    EXPECT_EQ(pf::currentCursor(), gCursors[0]);
    send(obj, QV_MSG_HOVER, -1, -1);
    EXPECT_EQ(windowPixel(x, y), kGreen);

    // The release inside posts (see OnlyAReleaseInsidePostsTheObjectsCode) and forgets the
    // option button that showed its hover image.
    gHoveredOptionButton = 7;
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    send(obj, QV_MSG_BUTTON_UP, x, y);
    EXPECT_EQ(gHoveredOptionButton, 0);
    // The setting is a global that outlives the object, so it is put back to off.
    gNarrationOn = 0;
}

TEST_F(ObjectTypes, HiddenOrDisabledNarrationButtonIgnoresThePointer) {
    QVObject* obj = enter(SCENE_PROLOGUE, 5);
    ASSERT_NE(obj, nullptr);
    paintSlots(obj);
    const i32 x = midX(obj->hitRect), y = midY(obj->hitRect);
    // Yellow goes to the back buffer and to the window, because the two halves of the test look at
    // different ones: the pointer messages to the disabled button are checked on the window, the
    // drawing of the hidden button in the back buffer.
    fillBack(1, obj->drawRect, kYellow);
    QVblitToWindow(gWindows[0].backDC, QVgetWindowHandle(1), 0, &obj->drawRect);
    obj->states[0] = 1;
    obj->states[1] = 0;
    send(obj, QV_MSG_HOVER, x, y);
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    send(obj, QV_MSG_BUTTON_UP, x, y);
    EXPECT_EQ(windowPixel(x, y), kYellow);
    QVEvent event;
    u32 source = 0;
    EXPECT_FALSE(popEvent(&event, &source));
    obj->states[0] = 0;
    send(obj, QV_MSG_DRAW);
    EXPECT_EQ(backPixel(1, x, y), kYellow);
}

// ---- Press and release -----------------------------------------------------------------------

// The buttons of the application's types post on release inside only: pressed, dragged out and
// let go there, they post nothing; pressed and let go inside, their code with their index.
TEST_F(ObjectTypes, OnlyAReleaseInsidePostsTheObjectsCode) {
    struct Case {
        const char* name;
        u32 scene;
        i32 object;
        i16 type;
        u32 code;
    };
    const Case cases[] = {
        {"narration button", SCENE_PROLOGUE, 5, TYPE_NARRATION_TOGGLE, 0x2054},
        {"option button", SCENE_WORK_SEARCH, 11, TYPE_OPTION_BUTTON, 0x2501},
        {"thumbnail cell", SCENE_ART_BOOK, 21, TYPE_THUMBNAIL_CELL, 0x2911},
        {"zoom bar button", SCENE_DETAIL_ZOOM, 3, TYPE_ZOOM_BAR_BUTTON, 0x2377},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVObject* obj = liveObject(c.scene, c.object, c.type);
        ASSERT_NE(obj, nullptr);
        const RECT r = obj->hitRect;
        const i32 x = midX(r), y = midY(r);
        send(obj, QV_MSG_BUTTON_DOWN, x, y);
        // A RECT's right edge lies outside it, so r.right is already a miss; the 5 pixels more
        // leave no doubt.
        send(obj, QV_MSG_DRAG, r.right + 5, y);
        send(obj, QV_MSG_BUTTON_UP, r.right + 5, y);
        QVEvent event;
        u32 source = 0;
        EXPECT_FALSE(popEvent(&event, &source));
        // The second press follows an abandoned one on the same object, so a press state left over
        // from the first would show up here. The last pop then proves that a single release posts
        // a single event.
        send(obj, QV_MSG_BUTTON_DOWN, x, y);
        send(obj, QV_MSG_DRAG, x, y);
        send(obj, QV_MSG_BUTTON_UP, x, y);
        ASSERT_TRUE(popEvent(&event, &source));
        EXPECT_EQ(event.code, c.code);
        EXPECT_EQ(event.p1, c.object);
        EXPECT_EQ(source, u32(c.object));
        EXPECT_FALSE(popEvent(&event, &source));
    }
}

// ---- Option button ---------------------------------------------------------------------------

TEST_F(ObjectTypes, OptionButtonDrawsTheSlotOfItsStates) {
    QVObject* obj = enter(SCENE_CHRONOLOGY, 21);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->type, TYPE_OPTION_BUTTON);
    paintSlots(obj);
    struct Case {
        u16 enabled, lit;
        pf::Rgb shown;
    };
    // states[1] is enabled and states[2] is lit. Enabled and unlit shows slot 0, enabled and lit
    // slot 3, the hover image; disabled and lit shows slot 1, the current choice, and disabled and
    // unlit slot 2.
    const Case cases[] = {{1, 0, kRed}, {1, 1, kGrey}, {0, 1, kGreen}, {0, 0, kBlue}};
    const i32 x = midX(obj->drawRect), y = midY(obj->drawRect);
    obj->states[0] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.lit);
        obj->states[1] = c.enabled;
        obj->states[2] = c.lit;
        send(obj, QV_MSG_DRAW);
        EXPECT_EQ(backPixel(1, x, y), c.shown);
        // Without this fill the pixel would still hold the colour from QV_MSG_DRAW, and the check
        // after QV_MSG_NOTIFY would pass even if that message drew nothing.
        fillBack(1, obj->drawRect, kYellow);
        send(obj, QV_MSG_NOTIFY);
        EXPECT_EQ(backPixel(1, x, y), c.shown);
    }
}

TEST_F(ObjectTypes, PointerMovedStraightOntoTheNextOptionButton) {
    QVObject* first = enter(SCENE_CHRONOLOGY, 21);
    QVObject* second = QVgetObject(22);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (QVObject* obj : {first, second}) {
        paintSlots(obj);
        obj->states[0] = obj->states[1] = 1;
        obj->states[2] = 0;
    }
    // The buttons share gHoveredOptionButton, which holds params[7] of the one showing its hover
    // image, or 0 for none. A button takes the hover only while it is 0, so the first one's leave
    // has to clear it before the second can light up.
    const i32 x1 = midX(first->hitRect), y1 = midY(first->hitRect);
    const i32 x2 = midX(second->hitRect), y2 = midY(second->hitRect);

    send(first, QV_MSG_HOVER, x1, y1);
    EXPECT_EQ(gHoveredOptionButton, i16(first->params[7]));
    EXPECT_EQ(windowPixel(x1, y1), kGrey);
    // The framework sends the leave to the first button before the second hears the pointer.
    send(first, QV_MSG_HOVER, -1, -1);
    EXPECT_EQ(gHoveredOptionButton, 0);
    EXPECT_EQ(windowPixel(x1, y1), kRed);
    EXPECT_EQ(pf::currentCursor(), gCursors[1]);
    send(second, QV_MSG_HOVER, x2, y2);
    EXPECT_EQ(gHoveredOptionButton, i16(second->params[7]));
    EXPECT_EQ(windowPixel(x2, y2), kGrey);
    EXPECT_EQ(pf::currentCursor(), gCursors[0]);
    // While one shows its hover image, another one does not take over.
    send(first, QV_MSG_HOVER, x1, y1);
    EXPECT_EQ(gHoveredOptionButton, i16(second->params[7]));
    EXPECT_EQ(windowPixel(x1, y1), kRed);
}

TEST_F(ObjectTypes, CurrentChoiceNeverShowsTheHoverImage) {
    QVObject* obj = enter(SCENE_CHRONOLOGY, 21);
    ASSERT_NE(obj, nullptr);
    paintSlots(obj);
    obj->states[0] = 1;
    obj->states[1] = 0;
    obj->states[2] = 1;
    send(obj, QV_MSG_DRAW);
    // QV_MSG_DRAW painted slot 1 into the back buffer only. The check below reads the window, so
    // the button has to be blitted there before the hover is sent.
    QVblitToWindow(gWindows[0].backDC, QVgetWindowHandle(1), 0, &obj->drawRect);
    const i32 x = midX(obj->hitRect), y = midY(obj->hitRect);
    send(obj, QV_MSG_HOVER, x, y);
    EXPECT_EQ(gHoveredOptionButton, 0);
    EXPECT_EQ(windowPixel(x, y), kGreen);
}

TEST_F(ObjectTypes, OptionButtonPressDragAndRelease) {
    QVObject* obj = enter(SCENE_WORK_SEARCH, 11);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(obj->type, TYPE_OPTION_BUTTON);
    paintSlots(obj);
    obj->states[0] = obj->states[1] = 1;
    const RECT r = obj->hitRect;
    const i32 x = midX(r), y = midY(r);
    // Slot 1 (green) is the pressed image and slot 0 (red) the released one. The drag switches
    // between them as the pointer crosses the edge, so a press carried out and back in is still a
    // press.
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    EXPECT_EQ(windowPixel(x, y), kGreen);
    send(obj, QV_MSG_DRAG, x, r.bottom + 3);
    EXPECT_EQ(windowPixel(x, y), kRed);
    send(obj, QV_MSG_DRAG, x, y);
    EXPECT_EQ(windowPixel(x, y), kGreen);
    send(obj, QV_MSG_BUTTON_UP, x, r.bottom + 3);
    EXPECT_EQ(windowPixel(x, y), kRed);
    QVEvent event;
    u32 source = 0;
    EXPECT_FALSE(popEvent(&event, &source));

    // The release inside posts (see OnlyAReleaseInsidePostsTheObjectsCode) and forgets the
    // hovered button.
    gHoveredOptionButton = i16(obj->params[7]);
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    send(obj, QV_MSG_BUTTON_UP, x, y);
    EXPECT_EQ(gHoveredOptionButton, 0);
    // Leaving the scene clears the hovered button.
    gHoveredOptionButton = 3;
    enter(SCENE_TOP_MENU, 1);
    EXPECT_EQ(gHoveredOptionButton, 0);
}

TEST_F(ObjectTypes, NewImagesReloadOptionButtonsOnly) {
    QVObject* option = enter(SCENE_WORK_SEARCH, 11);
    ASSERT_NE(option, nullptr);
    gHoveredOptionButton = 4;
    // The three ids fill slots 0 to 2 and the 0 leaves slot 3 empty. A button that has just lost
    // its hover image cannot go on showing it, so gHoveredOptionButton goes back to 0 as well.
    ASSERT_TRUE(QVsetObjectBitmaps(indexOf(option), 2531, 3531, 4531, 0));
    EXPECT_EQ(gHoveredOptionButton, 0);
    EXPECT_NE(option->images[0], nullptr);
    EXPECT_EQ(option->images[3], nullptr);

    QVObject* narration = enter(SCENE_PROLOGUE, 5);
    ASSERT_NE(narration, nullptr);
    QVDIB* shown = narration->images[0];
    ASSERT_NE(shown, nullptr);
    gHoveredOptionButton = 4;
    // Four zero ids would empty the slots of an option button. The narration button ignores the
    // message: the same DIB pointer stays in slot 0 and the global keeps its 4, which is why the
    // test resets it by hand.
    QVsetObjectBitmaps(indexOf(narration), 0, 0, 0, 0);
    EXPECT_EQ(narration->images[0], shown);
    EXPECT_EQ(gHoveredOptionButton, 4);
    gHoveredOptionButton = 0;
}

// ---- Text block ------------------------------------------------------------------------------

TEST_F(ObjectTypes, TextBlockColoursByStyleAndBackground) {
    struct Case {
        i32 object;       // in scene 3
        i16 black;        // gAppState.backgroundBlack
        bool filled;      // the box takes the back colour
        pf::Rgb ink;      // the text's colour
    };
    const Case cases[] = {
        {24, 1, true, kWhitePixel},   // data card, P7 2, on the black viewer background
        {24, 0, true, kBlackPixel},
        {30, 1, false, kBlackPixel},  // page label, P7 5: black whatever the background
        {30, 0, false, kBlackPixel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.black);
        QVObject* obj = enter(SCENE_VIEWER, c.object);
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->type, TYPE_TEXT_BLOCK);
        // A row of M gives plenty of strokes, so some pixel comes close to the full ink colour in
        // spite of blended edges. sizeof passes the terminating zero along with the 20 letters.
        const char text[] = "MMMMMMMMMMMMMMMMMMMM";
        ASSERT_TRUE(QVsetObjectData(indexOf(obj), text, sizeof text));
        gAppState.backgroundBlack = c.black;
        const RECT& d = obj->drawRect;
        // Red is neither of the two back colours, so the corner pixel tells a filled box, black or
        // white, from an unfilled one, where red stays.
        fillBack(obj->window, d, kRed);
        send(obj, QV_MSG_DRAW);
        pf::Rgb corner = backPixel(obj->window, d.right - 1, d.bottom - 1);
        EXPECT_EQ(corner, c.filled ? (c.black ? kBlackPixel : kWhitePixel) : kRed);
        bool inked = false;
        // The search stops at the first pixel close to the ink. The ink must also differ clearly
        // from the corner, or the plain background of a filled box would count as text.
        for (i32 y = d.top; y < d.bottom && !inked; y++)
            for (i32 x = d.left; x < d.right && !inked; x++)
                inked = nearColour(backPixel(obj->window, x, y), c.ink) && !nearColour(c.ink, corner);
        EXPECT_TRUE(inked);
        // The text set above belongs to the object; destroying it has to release the data and
        // leave a null pointer.
        send(obj, QV_MSG_DESTROY);
        EXPECT_EQ(obj->data, nullptr);
    }
    gAppState.backgroundBlack = 0;
}

TEST_F(ObjectTypes, TextBlockWithoutTextDrawsNothing) {
    QVObject* obj = enter(SCENE_VIEWER, 24);
    ASSERT_NE(obj, nullptr);
    // Object 24 fills its box when it has text. Here no data was set, and even that fill is left
    // out: the top left pixel stays red.
    fillBack(obj->window, obj->drawRect, kRed);
    send(obj, QV_MSG_DRAW);
    EXPECT_EQ(backPixel(obj->window, obj->drawRect.left, obj->drawRect.top), kRed);
}

// ---- Picture view ----------------------------------------------------------------------------

class PictureView : public ObjectTypes {
protected:
    // Scene 16's search preview (200 x 200, P1 0), shown and enabled.
    QVObject* preview() { return liveObject(SCENE_WORK_SEARCH, 7, TYPE_PICTURE_VIEW); }
    static void setPath(QVObject* obj, const std::string& path) {
        // The path is stored as a counted string: its length in the first byte, then the
        // characters without a terminating zero. It may be at most 255 bytes long, which is what
        // the count and the buffer can hold.
        u8 counted[256];
        counted[0] = u8(path.size());
        std::memcpy(counted + 1, path.data(), path.size());
        QVputObjectString(indexOf(obj), counted);
    }
};

TEST_F(PictureView, SmallPictureIsCentredAndOnlyItIsClickable) {
    QVObject* obj = preview();
    ASSERT_NE(obj, nullptr);
    // The odd width shows how the centring rounds: 51 / 2 is 25, so in the 200-pixel box the
    // picture runs from 100 - 25 = 75 to 126, and its 30 rows from 100 - 15 = 85 to 115.
    content.write("P.BMP", imagetest::solidBmpFile(51, 30, kBlue));
    setPath(obj, content.at("P.BMP"));
    const RECT d = obj->drawRect;
    fillBack(1, d, kRed);
    send(obj, QV_MSG_DRAW);
    const i32 w = d.right - d.left, h = d.bottom - d.top;
    const RECT expected = {d.left + (w / 2 - 25), d.top + (h / 2 - 15), d.left + (w / 2 - 25) + 51,
                           d.top + (h / 2 - 15) + 30};
    // The drawing itself moves hitRect onto the picture, so the clickable area is known only after
    // a QV_MSG_DRAW.
    EXPECT_EQ(obj->hitRect.left, expected.left);
    EXPECT_EQ(obj->hitRect.top, expected.top);
    EXPECT_EQ(obj->hitRect.right, expected.right);
    EXPECT_EQ(obj->hitRect.bottom, expected.bottom);
    EXPECT_EQ(backPixel(1, expected.left, expected.top), kBlue);
    EXPECT_EQ(backPixel(1, expected.left - 1, expected.top), kRed);

    // This point is inside drawRect but outside the picture, so it posts nothing. The picture view
    // acts on the release alone; no press has to come before it.
    send(obj, QV_MSG_BUTTON_UP, d.left + 1, d.top + 1);
    QVEvent event;
    // The starting 7 is not a value the event may bring, so the final check for 0 shows that the
    // pop wrote it. Unlike the buttons, this type carries its index in p1 alone.
    u32 source = 7;
    EXPECT_FALSE(popEvent(&event, &source));
    send(obj, QV_MSG_BUTTON_UP, midX(expected), midY(expected));
    ASSERT_TRUE(popEvent(&event, &source));
    EXPECT_EQ(event.code, 0x2540u);
    EXPECT_EQ(event.from, gCurrentScene);
    EXPECT_EQ(event.to, gCurrentScene);
    EXPECT_EQ(event.p1, indexOf(obj));
    EXPECT_EQ(source, 0u);
}

TEST_F(PictureView, FileKindComesFromAnUpperCaseJpgInThePath) {
    const std::string jpeg = sampleFolder() + "RES/SHIIKA/008.JPG";
    ASSERT_TRUE(std::filesystem::exists(jpeg));
    // The A files hold a JPEG and the B files a bitmap. Only the upper-case spelling selects the
    // JPEG reader, so B.jpg is read as the bitmap it is and loads, while A.jpg is also read as a
    // bitmap and fails. The folder has to tell names apart by letter case, since A.JPG and A.jpg
    // exist side by side.
    std::filesystem::copy_file(jpeg, content.at("A.JPG"));
    std::filesystem::copy_file(jpeg, content.at("A.jpg"));
    content.write("B.BMP", imagetest::solidBmpFile(20, 10, kBlue));
    content.write("B.jpg", imagetest::solidBmpFile(20, 10, kGreen));
    struct Case {
        const char* file;
        bool loads;
    };
    const Case cases[] = {{"A.JPG", true}, {"B.BMP", true}, {"B.jpg", true}, {"A.jpg", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QVObject* obj = preview();
        ASSERT_NE(obj, nullptr);
        // hitRect starts equal to drawRect, and a picture that loads moves it to the picture's own
        // smaller place. A failed load leaves it alone, so any change in its bytes is the sign of
        // success.
        obj->hitRect = obj->drawRect;
        const RECT before = obj->hitRect;
        setPath(obj, content.at(c.file));
        send(obj, QV_MSG_DRAW);
        bool moved = std::memcmp(&before, &obj->hitRect, sizeof before) != 0;
        EXPECT_EQ(moved, c.loads);
    }
}

TEST_F(PictureView, ClickCatcherDrawsNothingAndCursorFollowsP1) {
    QVObject* obj = preview();
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(gReturnCursor, nullptr);
    ASSERT_NE(gMagnifierCursor, nullptr);
    content.write("P.BMP", imagetest::solidBmpFile(20, 20, kBlue));
    setPath(obj, content.at("P.BMP"));
    const RECT d = obj->drawRect;
    const i32 x = midX(d), y = midY(d);
    struct Case {
        u16 p1;
        HCURSOR inside;
    };
    // P1 0 is the one value here that draws the picture. 1 and 2 choose other cursors, and 7 shows
    // that an unlisted value falls back to the magnifier while still drawing nothing.
    const Case cases[] = {{1, gReturnCursor}, {2, gCursors[0]}, {0, gMagnifierCursor}, {7, gMagnifierCursor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1);
        obj->params[1] = c.p1;
        obj->hitRect = d;
        fillBack(1, d, kRed);
        send(obj, QV_MSG_DRAW);
        EXPECT_EQ(backPixel(1, x, y), c.p1 == 0 ? kBlue : kRed);
        // With P1 0 the drawing has just shrunk hitRect to the 20 x 20 picture; it is widened
        // again so that each case is tested on the same area.
        obj->hitRect = d;
        send(obj, QV_MSG_HOVER, x, y);
        EXPECT_EQ(pf::currentCursor(), c.inside);
        send(obj, QV_MSG_DRAG, d.right + 2, y);
        EXPECT_EQ(pf::currentCursor(), gCursors[1]);
    }
}

// ---- Chapter combo box -----------------------------------------------------------------------

TEST_F(ObjectTypes, ChapterBoxListsTheChaptersAndSelectsP1) {
    struct Case {
        u16 p1;
        int selected;
    };
    // P1 is the index of the selected item, counted from 0. u16(-3) is stored as 65533 and, like
    // 0, selects the first item.
    const Case cases[] = {{2, 2}, {1, 1}, {0, 0}, {u16(-3), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1);
        QVObject* obj = enter(SCENE_VISUAL_INDEX, 10);
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->type, TYPE_COMBO_BOX);
        send(obj, QV_MSG_DRAW);
        // This type keeps handles in its image slots: the control's window in images[0] and its
        // font in images[1]. They are not DIBs and must not be treated as such.
        HWND control = reinterpret_cast<HWND>(obj->images[0]);
        ASSERT_TRUE(pf::isWindow(control));  // made by the first drawing
        EXPECT_EQ(pf::sendMessage(control, pf::CB_GETCOUNT, 0, 0), 4);
        const char* const names[4] = {"◆第一章：青春　夢の始まり", "◆第二章：大正ロマン　憧れと女性",
                                      "◆第三章：モダンアート　デザイナーの先駆け",
                                      "◆第四章：漂泊　世界から新しい日本への旅立ち"};
        for (int k = 0; k < 4; k++) {
            std::string item;
            // The platform layer's CB_GETLBTEXT writes into a std::string, not into a character
            // buffer as the Windows message of that name does.
            pf::sendMessage(control, pf::CB_GETLBTEXT, uintptr_t(k), reinterpret_cast<intptr_t>(&item));
            EXPECT_EQ(item, cp932(names[k])) << "item " << k;
        }
        // Destroyed with the object; the next drawing makes it again with P1's selection.
        send(obj, QV_MSG_DESTROY);
        EXPECT_FALSE(pf::isWindow(control));
        EXPECT_EQ(obj->images[0], nullptr);
        // P1 is read when the control is made, so the new value is set between the destroy and the
        // next drawing; a control that already exists would keep its selection.
        obj->params[1] = c.p1;
        send(obj, QV_MSG_DRAW);
        control = reinterpret_cast<HWND>(obj->images[0]);
        ASSERT_TRUE(pf::isWindow(control));
        EXPECT_EQ(pf::sendMessage(control, pf::CB_GETCURSEL, 0, 0), c.selected);
        // windowRect gives screen coordinates. Taking away the client area's origin leaves
        // drawRect shifted by the drawing origin, as for everything painted in the window.
        pf::Rect r = pf::windowRect(control);
        pf::Point origin = pf::clientToScreen(QVgetWindowHandle(1), {0, 0});
        EXPECT_EQ(r.left - origin.x, obj->drawRect.left + gOriginX);
        EXPECT_EQ(r.top - origin.y, obj->drawRect.top + gOriginY);
        EXPECT_EQ(r.right - r.left, obj->drawRect.right - obj->drawRect.left);
        send(obj, QV_MSG_DRAW);
        EXPECT_EQ(reinterpret_cast<HWND>(obj->images[0]), control);  // only one control
        // The control's own 12-pixel Gothic font, kept beside it and gone with it.
        auto* font = reinterpret_cast<HFONT>(pf::sendMessage(control, pf::WM_GETFONT, 0, 0));
        EXPECT_EQ(font, reinterpret_cast<HFONT>(obj->images[1]));
        ASSERT_NE(font, pf::systemFont());
        EXPECT_EQ(pf::fontSize(font), 12);
        EXPECT_FALSE(pf::fontIsMincho(font));
        send(obj, QV_MSG_DESTROY);
        EXPECT_EQ(obj->images[1], nullptr);
        // The control is made once more, so that after the last case there is a live one for the
        // check that leaving the scene destroys it.
        send(obj, QV_MSG_DRAW);
    }
    HWND control = reinterpret_cast<HWND>(QVgetObject(10)->images[0]);
    enter(SCENE_TOP_MENU, 1);
    EXPECT_FALSE(pf::isWindow(control));
}

// ---- Thumbnail cell --------------------------------------------------------------------------

class ThumbnailCells : public ObjectTypes {
protected:
    // Scene 13's first cell, shown and enabled, with the screen's page drawn grey.
    QVObject* firstCell() {
        QVObject* obj = liveObject(SCENE_ART_BOOK, 21, TYPE_THUMBNAIL_CELL);
        if (!obj) return nullptr;
        // The page is painted after the scene has been entered, so it covers whatever that drew. A
        // uniform grey on both the back buffer and the window makes the yellow frame, the caption
        // and their removal show up as plain colour changes.
        RECT whole = {0, 0, 800, 600};
        fillBack(1, whole, kGrey);
        QVblitToWindow(gWindows[0].backDC, QVgetWindowHandle(1), 0, &whole);
        return obj;
    }
};

TEST_F(ThumbnailCells, CaptionBoxesByKind) {
    struct Case {
        u16 kind;
        bool has;
        RECT box;
    };
    const Case cases[] = {{1, true, {375, 12, 782, 96}}, {3, true, {75, 52, 396, 140}},
                          {4, true, {375, 12, 782, 76}}, {0, false, {}}, {5, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Kinds without a caption return false, and the rectangles are then not looked at.
        RECT box = {}, text = {};
        EXPECT_EQ(thumbnailCaptionRects(c.kind, &box, &text), c.has);
        if (!c.has) continue;
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
    }
}

TEST_F(ThumbnailCells, HoverFramesAndCaptionsThenLeaveRestores) {
    QVObject* obj = firstCell();
    ASSERT_NE(obj, nullptr);
    ASSERT_NE(gCaptionBackground, nullptr);
    const char caption[] = "MMMMMMMMMMMM";
    ASSERT_TRUE(QVsetObjectData(indexOf(obj), caption, sizeof caption));
    RECT box, text;
    ASSERT_TRUE(thumbnailCaptionRects(obj->params[0], &box, &text));
    const RECT r = obj->hitRect;

    send(obj, QV_MSG_HOVER, midX(r), midY(r));
    EXPECT_EQ(gCellFramed, 1);
    // The frame is an outline: the corner pixel of hitRect turns yellow while the middle of the
    // cell keeps the page's grey.
    EXPECT_EQ(windowPixel(r.left, r.top), kYellow);
    EXPECT_EQ(windowPixel(midX(r), midY(r)), kGrey);
    EXPECT_EQ(pf::currentCursor(), gCursors[0]);
    bool white = false;
    for (i32 y = text.top; y < text.bottom && !white; y++)
        for (i32 x = text.left; x < text.right && !white; x++)
            white = nearColour(windowPixel(x, y), kWhitePixel);
    EXPECT_TRUE(white);

    send(obj, QV_MSG_HOVER, -1, -1);
    EXPECT_EQ(gCellFramed, 0);
    EXPECT_EQ(windowPixel(r.left, r.top), kGrey);
    EXPECT_EQ(pf::currentCursor(), gCursors[1]);
    // The empty box is back, on the window and in the back buffer.
    for (i32 y = box.top; y < box.bottom; y += 7)
        for (i32 x = box.left; x < box.right; x += 7) ASSERT_EQ(windowPixel(x, y), backPixel(1, x, y));
    // The loop above would also pass if both pictures showed the grey page. This check adds that
    // the back buffer now holds the caption's empty background there.
    EXPECT_NE(backPixel(1, midX(box), midY(box)), kGrey);
}

TEST_F(ThumbnailCells, CellWithoutCaptionShowsOnlyTheFrame) {
    QVObject* obj = firstCell();
    ASSERT_NE(obj, nullptr);
    RECT box;
    // The text rectangle is optional: a null pointer in its place is accepted when just the box is
    // wanted.
    ASSERT_TRUE(thumbnailCaptionRects(obj->params[0], &box, nullptr));
    const RECT r = obj->hitRect;
    send(obj, QV_MSG_HOVER, midX(r), midY(r));
    EXPECT_EQ(windowPixel(r.left, r.top), kYellow);
    // With no data set, the cell keeps the ordinary cursor and leaves the caption box's area as it
    // was; the frame is the whole hover effect.
    EXPECT_EQ(pf::currentCursor(), gCursors[1]);
    EXPECT_EQ(windowPixel(midX(box), midY(box)), kGrey);
}

TEST_F(ThumbnailCells, DragOutRemovesTheFrameAndReleaseInsidePosts) {
    QVObject* obj = firstCell();
    ASSERT_NE(obj, nullptr);
    const RECT r = obj->hitRect;
    // A drag inside draws the frame by itself, with no hover or press before it. The release
    // further down needs no press either: the cell goes by where the pointer is let go.
    send(obj, QV_MSG_DRAG, midX(r), midY(r));
    EXPECT_EQ(windowPixel(r.left, r.top), kYellow);
    send(obj, QV_MSG_DRAG, r.right + 4, midY(r));
    EXPECT_EQ(windowPixel(r.left, r.top), kGrey);
    send(obj, QV_MSG_BUTTON_UP, r.right + 4, midY(r));
    QVEvent event;
    u32 source = 0;
    EXPECT_FALSE(popEvent(&event, &source));
    send(obj, QV_MSG_BUTTON_UP, midX(r), midY(r));
    EXPECT_TRUE(popEvent(&event, &source));  // what it posts: OnlyAReleaseInsidePostsTheObjectsCode
    // Leaving the screen frees the shared background.
    enter(SCENE_TOP_MENU, 1);
    // The background is one global shared by the cells, so it goes with the screen, and the null
    // pointer keeps a later scene from using a freed image.
    EXPECT_EQ(gCaptionBackground, nullptr);
}

}  // namespace
