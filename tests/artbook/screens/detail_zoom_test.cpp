// The detail gallery and its zoom view: the cells' detail cards, the zoom objects placed for
// the canvas, panning by the pointer's distance with its limits and cursors, the pace of the
// idle pass, a picture smaller than the canvas, the bar, the close button and what the
// picture leaves behind.
#include "artbook/screens/detail_gallery.h"
#include "artbook/types/zoom.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/handlers.h"
#include "platform/headless/headless.h"
#include "records/mok_writer.h"
#include "tests/artbook/screens/screen_driver.h"
#include "tests/framework/image_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

enum : i16 { PICTURE = 1, BAR = 2, CLOSE = 3 };

pf::Rgb backPixel(i32 x, i32 y) {
    pf::Surface* s = pf::dcSurface(gWindows[0].backDC);
    return pf::surfacePixels(s)[size_t(y) * pf::surfaceWidth(s) + x] & 0xFFFFFF;
}

pf::Rgb screenPixel(i32 x, i32 y) {
    pf::Point p = pf::clientToScreen(QVgetWindowHandle(1), {x + gOriginX, y + gOriginY});
    pf::Surface* s = pf::desktopSurface();
    return pf::surfacePixels(s)[size_t(p.y) * pf::surfaceWidth(s) + p.x] & 0xFFFFFF;
}

i32 panX() { return QVgetObject(PICTURE)->params[ZOOM_PAN_X]; }
i32 panY() { return QVgetObject(PICTURE)->params[ZOOM_PAN_Y]; }

bool sameRectAs(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A canvas point on the desktop.
POINT canvasPoint(i32 x, i32 y) {
    return pf::clientToScreen(QVgetWindowHandle(1), {x + gOriginX, y + gOriginY});
}

u8 send(i16 object, u32 msg, i32 x, i32 y) {
    return QVsendObjectMessage(QVgetObject(object), msg, 0, x, y);
}

// ---- On the sample content ---------------------------------------------------------------

class Zoom : public StartedArtBookTest {
protected:
    Zoom(int w, int h) : StartedArtBookTest(w, h, "", sampleFolder()) {}

    void SetUp() override {
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_DETAIL_GALLERY, 12);
        ASSERT_EQ(gCurrentScene, SCENE_DETAIL_GALLERY);
    }
    void openZoom(i16 cell) {
        dispatch(EV_DETAIL_CELL, cell);
        ASSERT_EQ(gCurrentScene, SCENE_DETAIL_ZOOM);
    }
    // The sample's zoom pictures are 1100 x 840.
    i32 maxX() const { return 1100 - canvasRect().right; }
    i32 maxY() const { return 840 - canvasRect().bottom; }
};

class Zoom800 : public Zoom {
protected:
    Zoom800() : Zoom(800, 600) {}
};

class Zoom1024 : public Zoom {
protected:
    Zoom1024() : Zoom(1024, 768) {}
};

// The first 960 bytes of record id of the details file, read on their own.
std::vector<char> storedDetail(i32 id) {
    char paths[1][MOK_PATH_SIZE] = {};
    std::snprintf(paths[0], MOK_PATH_SIZE, "%sMOK/009.MOK", sampleFolder().c_str());
    MokHandle handle = 0;
    const int16_t load = 1;
    std::vector<char> record(960);
    EXPECT_EQ(mokOpen(paths, 1, &handle, &load), 0);
    EXPECT_EQ(mokReadRecords(handle, id, id, record.data(), i32(record.size())), 0);
    mokClose(&handle, 1);
    return record;
}

// The size bytes at offset of a record, up to the first zero byte.
std::string field(const std::vector<char>& record, size_t offset, size_t size) {
    return std::string(record.data() + offset, strnlen(record.data() + offset, size));
}

TEST_F(Zoom800, CellsCarryTheFourLineDetailCardOfTheirRecord) {
    for (i16 cell = 2; cell <= 21; cell++) {
        SCOPED_TRACE(cell);
        // Title, genre, owner, size, year and form at 0, 128, 160, 288, 320 and 384.
        std::vector<char> r = storedDetail(cell - 1);
        std::string expected = cp932("◆作品名：") + field(r, 0, 128) + "\r" + cp932("◆ジャンル：") +
                               field(r, 128, 32) + cp932("  ◆所蔵先：") + field(r, 160, 128) + "\r" +
                               cp932("◆サイズ（cm）：") + field(r, 288, 32) + cp932("  ◆制作年：") +
                               field(r, 320, 64) + "\r" + cp932("◆形状　材質・発行所・版元：") + field(r, 384, 576);
        EXPECT_EQ(objectText(cell), expected);
        EXPECT_TRUE(objectShown(cell));
        EXPECT_TRUE(objectEnabled(cell));
    }
}

TEST_F(Zoom800, TheZoomViewOpensTheCellsPictureWithItsObjectsPlacedForTheCanvas) {
    openZoom(21);
    EXPECT_EQ(objectPicture(PICTURE), contentFile("RES\\ZOOM\\020.BMP"));
    EXPECT_EQ(gRecordFile, 0);
    const QVObject* p = QVgetObject(PICTURE);
    EXPECT_EQ(p->params[ZOOM_LOADED], 1);
    EXPECT_EQ(p->params[ZOOM_WIDTH], 1100);
    EXPECT_EQ(p->params[ZOOM_HEIGHT], 840);
    EXPECT_EQ(panX(), 0);
    EXPECT_EQ(panY(), 0);
    EXPECT_TRUE(sameRectAs(QVgetObject(BAR)->drawRect, {0, 540, 800, 600}));
    EXPECT_TRUE(sameRectAs(QVgetObject(CLOSE)->hitRect, {381, 552, 418, 588}));
}

TEST_F(Zoom1024, TheZoomObjectsCoverTheLargerCanvas) {
    openZoom(2);
    EXPECT_EQ(objectPicture(PICTURE), contentFile("RES\\ZOOM\\001.BMP"));
    EXPECT_TRUE(sameRectAs(QVgetObject(PICTURE)->hitRect, {0, 0, 1024, 768}));
    EXPECT_TRUE(sameRectAs(QVgetObject(BAR)->drawRect, {0, 708, 1024, 768}));
    EXPECT_TRUE(sameRectAs(QVgetObject(CLOSE)->hitRect, {493, 720, 530, 756}));
}

TEST_F(Zoom800, AButtonHeldStillAwayFromThePressPointPansOncePerIdlePass) {
    openZoom(2);
    QVObject* p = QVgetObject(PICTURE);
    p->params[ZOOM_PAN_X] = u16(maxX());
    // The program's own loop, one pass after another, as the main loop runs it.
    auto runTicks = [](QVTick ticks) {
        QVTick end = QVgetTick() + ticks;
        while (QVgetTick() < end) QVrunOnce();
    };
    POINT press = canvasPoint(400, 300);
    pf::headless::mouseMove(press.x, press.y);
    pf::headless::mouseButton(0, true);
    runTicks(2);
    POINT held = canvasPoint(300, 300);
    pf::headless::mouseMove(held.x, held.y);
    runTicks(20);
    i32 steps = (maxX() - panX()) / 10;
    // Twenty ticks, twenty steps of 10 pixels (one more when the move lands late in a tick),
    // however many passes the loop runs meanwhile.
    EXPECT_GE(steps, 20);
    EXPECT_LE(steps, 21);
    EXPECT_EQ(pf::headless::cursorId(), 206);
    pf::headless::mouseButton(0, false);
    runTicks(2);
}

TEST_F(Zoom800, TheBarSlidesInAtTheBottomEdgeAndGoesWhenThePointerGoesUp) {
    openZoom(2);
    EXPECT_EQ(gZoomBarShown, 0);
    send(BAR, QV_MSG_HOVER, 200, 570);
    EXPECT_EQ(gZoomBarShown, 1);
    ASSERT_NE(gZoomBarBitmap, nullptr);
    EXPECT_NE(screenPixel(200, 570), backPixel(200, 570));  // the bar lies on the screen only
    EXPECT_EQ(screenPixel(200, 300), backPixel(200, 300));
    send(BAR, QV_MSG_HOVER, -1, -1);
    send(PICTURE, QV_MSG_HOVER, 200, 300);
    EXPECT_EQ(gZoomBarShown, 0);
    EXPECT_EQ(screenPixel(200, 570), backPixel(200, 570));
    EXPECT_EQ(pf::headless::cursorId(), 201);
    // A press on the picture wipes a bar drawn on the screen too.
    send(BAR, QV_MSG_HOVER, 200, 570);
    send(PICTURE, QV_MSG_BUTTON_DOWN, 200, 300);
    EXPECT_EQ(screenPixel(200, 570), backPixel(200, 570));
    EXPECT_EQ(pf::headless::cursorId(), 202);
}

TEST_F(Zoom800, TheCloseButtonClosesOnlyWhenReleasedInside) {
    openZoom(2);
    const RECT r = QVgetObject(CLOSE)->hitRect;
    const i32 x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    QVclearEventQueue();
    send(CLOSE, QV_MSG_HOVER, x, y);
    EXPECT_EQ(pf::headless::cursorId(), 130);
    send(CLOSE, QV_MSG_BUTTON_DOWN, x, y);
    send(CLOSE, QV_MSG_DRAG, 200, 300);
    EXPECT_EQ(gZoomBarPressed, 0);
    send(CLOSE, QV_MSG_BUTTON_UP, 200, 300);
    QVEvent event;
    u32 source = 0;
    EXPECT_FALSE(QVpopEvent(&event, &source));
    send(CLOSE, QV_MSG_BUTTON_DOWN, x, y);
    send(CLOSE, QV_MSG_DRAG, x, y);
    EXPECT_EQ(gZoomBarPressed, 1);
    send(CLOSE, QV_MSG_BUTTON_UP, x, y);
    EXPECT_EQ(gZoomBarPressed, 0);
    ASSERT_TRUE(QVpopEvent(&event, &source));
    EXPECT_EQ(event.code, u32(EV_ZOOM_CLOSE));
    EXPECT_EQ(source, u32(CLOSE));
    QVclearEventQueue();
    dispatch(EV_ZOOM_CLOSE, CLOSE);
    EXPECT_EQ(gCurrentScene, SCENE_DETAIL_GALLERY);
    EXPECT_NE(gRecordFile, 0);
    EXPECT_FALSE(objectText(2).empty());
}

TEST_F(Zoom800, LeavingTheViewFreesThePictureAndForgetsIt) {
    i32 before = gOffscreenCount;
    openZoom(3);
    EXPECT_EQ(gOffscreenCount, before + 1);
    ASSERT_NE(gZoomOffscreen, nullptr);
    dispatch(EV_ZOOM_CLOSE, CLOSE);
    EXPECT_EQ(gOffscreenCount, before);
    EXPECT_EQ(gZoomOffscreen, nullptr);
    EXPECT_EQ(gZoomBarBitmap, nullptr);
}

// ---- On content made for the test --------------------------------------------------------

// A picture whose every pixel tells where it is: red and green the low bytes of x and y, blue
// their high bytes.
pf::Rgb patternAt(i32 x, i32 y) {
    return pf::rgb(u8(x), u8(y), u8(((x >> 8) << 4) | (y >> 8)));
}

std::string patternBmpFile(i32 w, i32 h) {
    return imagetest::bmpFileOf(w, h, [](i32 x, i32 y) { return uint32_t(patternAt(x, y)); });
}

// Details whose every field is filled to its last byte without a zero, and zoom pictures
// smaller than the canvas.
class ZoomOnMadeContent : public StartedArtBookTest {
protected:
    ZoomOnMadeContent() : StartedArtBookTest(800, 600, "") {
        MokTable t;
        t.recordLength = 960;
        mokAddField(&t, MOK_FIELD_TEXT, 0, 128);
        mokAddRecord(&t);
        std::memset(mokRecordBytes(&t, 1), 'a', 960);
        std::vector<uint8_t> bytes = mokEncode(t, MOK_LITTLE_ENDIAN);
        content.write("MOK/009.MOK", std::string(bytes.begin(), bytes.end()));
        content.write("RES/ZOOM/001.BMP", imagetest::solidBmpFile(300, 200, pf::rgb(200, 30, 30)));
        content.write("RES/ZOOM/004.BMP", patternBmpFile(1100, 840));
    }
    void openZoom(i16 cell) {
        dispatch(EV_DETAIL_CELL, cell);
        ASSERT_EQ(gCurrentScene, SCENE_DETAIL_ZOOM);
    }
    // The patterned picture's pan limits on the 800 x 600 canvas.
    static constexpr i32 kMaxPanX = 1100 - 800;
    static constexpr i32 kMaxPanY = 840 - 600;
    void SetUp() override {
        StartedArtBookTest::SetUp();
        dispatch(EV_MENU_DETAIL_GALLERY, 12);
        ASSERT_EQ(gCurrentScene, SCENE_DETAIL_GALLERY);
    }
};

TEST_F(ZoomOnMadeContent, EachCardFieldStopsAtItsOwnSize) {
    std::string expected = cp932("◆作品名：") + std::string(128, 'a') + "\r" + cp932("◆ジャンル：") +
                           std::string(32, 'a') + cp932("  ◆所蔵先：") + std::string(128, 'a') + "\r" +
                           cp932("◆サイズ（cm）：") + std::string(32, 'a') + cp932("  ◆制作年：") +
                           std::string(64, 'a') + "\r" + cp932("◆形状　材質・発行所・版元：") + std::string(576, 'a');
    EXPECT_EQ(objectText(2), expected);
    // A record the file does not have gives the card's labels alone, not the card before it.
    EXPECT_EQ(objectText(21), cp932("◆作品名：\r◆ジャンル：  ◆所蔵先：\r◆サイズ（cm）：  ◆制作年：\r"
                                    "◆形状　材質・発行所・版元："));
}

TEST_F(ZoomOnMadeContent, APictureSmallerThanTheCanvasIsShownWithTheRestBlackAndDoesNotPan) {
    dispatch(EV_DETAIL_CELL, 2);
    ASSERT_EQ(gCurrentScene, SCENE_DETAIL_ZOOM);
    EXPECT_EQ(QVgetObject(PICTURE)->params[ZOOM_LOADED], 1);
    EXPECT_EQ(backPixel(10, 10), pf::rgb(200, 30, 30));
    EXPECT_EQ(backPixel(299, 199), pf::rgb(200, 30, 30));
    EXPECT_EQ(backPixel(300, 100), 0u);
    EXPECT_EQ(backPixel(100, 200), 0u);
    EXPECT_EQ(backPixel(799, 599), 0u);
    send(PICTURE, QV_MSG_BUTTON_DOWN, 400, 300);
    send(PICTURE, QV_MSG_DRAG, 500, 300);
    EXPECT_EQ(panX(), 0);
    EXPECT_EQ(pf::headless::cursorId(), 211);
    send(PICTURE, QV_MSG_DRAG, 400, 200);
    EXPECT_EQ(panY(), 0);
    EXPECT_EQ(pf::headless::cursorId(), 202);
    // The bar's copy of the upper area keeps to the picture as well.
    send(BAR, QV_MSG_HOVER, 100, 570);
    EXPECT_EQ(backPixel(500, 300), 0u);
    EXPECT_EQ(backPixel(10, 10), pf::rgb(200, 30, 30));
}

TEST_F(ZoomOnMadeContent, AMissingPictureDrawsNothingAndDraggingDoesNothing) {
    dispatch(EV_DETAIL_CELL, 3);
    ASSERT_EQ(gCurrentScene, SCENE_DETAIL_ZOOM);
    EXPECT_EQ(QVgetObject(PICTURE)->params[ZOOM_LOADED], 0);
    ASSERT_NE(gZoomOffscreen, nullptr);
    EXPECT_EQ(gZoomOffscreen->dc, nullptr);
    send(PICTURE, QV_MSG_BUTTON_DOWN, 400, 300);
    send(PICTURE, QV_MSG_DRAG, 500, 400);
    EXPECT_EQ(panX(), 0);
    send(BAR, QV_MSG_HOVER, 100, 570);
    EXPECT_EQ(gZoomBarShown, 1);
    dispatch(EV_ZOOM_CLOSE, CLOSE);
    EXPECT_EQ(gCurrentScene, SCENE_DETAIL_GALLERY);
}

TEST_F(ZoomOnMadeContent, TheCanvasShowsThePictureAtThePan) {
    openZoom(5);
    send(PICTURE, QV_MSG_BUTTON_DOWN, 400, 300);
    for (int k = 0; k < 5; k++) {
        send(PICTURE, QV_MSG_DRAG, 500, 400);
        send(PICTURE, QV_MSG_DRAG, 500, 400);  // a second drag in the same tick: no step
        pf::headless::advance(17);
    }
    ASSERT_EQ(panX(), 50);
    ASSERT_EQ(panY(), 50);
    // The picture's point (50 + x, 50 + y) is at (x, y) in the back buffer and on the screen.
    for (POINT at : {POINT{0, 0}, POINT{123, 77}, POINT{700, 500}, POINT{799, 599}}) {
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
        pf::Rgb expected = patternAt(50 + at.x, 50 + at.y);
        EXPECT_EQ(backPixel(at.x, at.y), expected);
        EXPECT_EQ(screenPixel(at.x, at.y), expected);
    }
}

TEST_F(ZoomOnMadeContent, OneDragPansByATenthOfTheDistanceWithinTheLimitsAndPicksTheCursor) {
    openZoom(5);
    struct Case {
        i32 startX, startY;  // pan before the drag; -1: at the limit (max)
        i32 dx, dy;          // pointer from the press point
        i32 panX, panY;      // -1: at the limit
        int cursor;
    };
    const Case cases[] = {
        {50, 50, 9, 9, 50, 50, 202},      // inside the dead zone
        {50, 50, -9, 9, 50, 50, 202},
        {50, 50, 10, 3, 51, 50, 204},     // right only, a pixel a message
        {50, 50, 25, 0, 52, 50, 204},
        {50, 50, -100, 0, 40, 50, 206},
        {5, 50, -100, 0, 0, 50, 213},     // reaches the left edge
        {0, 50, -100, 0, 0, 50, 213},
        {-1, 50, 30, 0, -1, 50, 211},     // at the right edge
        {-1, 50, -30, 0, 297, 50, 206},
        {50, 50, 0, 40, 50, 54, 205},
        {50, -1, 0, 40, 50, -1, 212},     // at the bottom edge
        {50, 50, 0, -40, 50, 46, 203},
        {50, 0, 0, -40, 50, 0, 202},      // the top edge shows the still cursor
        {50, 50, 20, 20, 52, 52, 208},
        {50, 50, 20, -20, 52, 48, 207},
        {50, 50, -20, 20, 48, 52, 209},
        {50, 50, -20, -20, 48, 48, 210},
        {50, -1, 20, 20, 52, -1, 204},    // y blocked: the sideways cursor
        {50, 0, -20, -20, 48, 0, 206},
        {-1, 50, 20, 20, -1, 52, 205},    // x blocked: as down only
        {0, 50, -20, -20, 0, 48, 203},
        {-1, -1, 20, 20, -1, -1, 212},    // the bottom-right corner: nothing moves
        {0, 0, -20, -20, 0, 0, 202},
    };
    const i32 ax = 400, ay = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.startX << "," << c.startY << " by " << c.dx << "," << c.dy);
        QVObject* p = QVgetObject(PICTURE);
        p->params[ZOOM_PAN_X] = u16(c.startX < 0 ? kMaxPanX : c.startX);
        p->params[ZOOM_PAN_Y] = u16(c.startY < 0 ? kMaxPanY : c.startY);
        gZoomPanX = i16(p->params[ZOOM_PAN_X]);
        gZoomPanY = i16(p->params[ZOOM_PAN_Y]);
        send(PICTURE, QV_MSG_BUTTON_DOWN, ax, ay);
        send(PICTURE, QV_MSG_DRAG, ax + c.dx, ay + c.dy);
        EXPECT_EQ(panX(), c.panX < 0 ? kMaxPanX : c.panX);
        EXPECT_EQ(panY(), c.panY < 0 ? kMaxPanY : c.panY);
        EXPECT_EQ(pf::headless::cursorId(), c.cursor);
        // The bar brings the upper area back at the pan it keeps for itself.
        send(BAR, QV_MSG_HOVER, 200, 570);
        EXPECT_EQ(backPixel(10, 10), patternAt(10 + panX(), 10 + panY()));
        send(BAR, QV_MSG_HOVER, -1, -1);
        send(PICTURE, QV_MSG_HOVER, 200, 300);
    }
}

}  // namespace
