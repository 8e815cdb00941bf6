// What was drawn, as tests read it: texts standing on surfaces, carried by copies and hidden
// by what is drawn over most of them, and the log of drawings made straight on a window.
#include "platform/drawn.h"
#include "platform/text.h"
#include "winsys_fixture.h"

#include <iterator>
#include <string>
#include <vector>

namespace winsys_test {
namespace {

// Checks the drawing record from two sides: the texts that stand on a surface, and the ordered log
// of drawings made straight on a window. The fixture turns recording on before the test body and
// off again afterwards. A text starts on an off-screen back buffer, reaches the desktop through a
// blit, and is then read back from the desktop surface, where later drawings or a window paint may
// have removed it. Both carrying and hiding turn on whether more than half of the text's rectangle
// is involved, so the cases sit close to that half.
class DrawnTest : public WinsysTest {
protected:
    void SetUp() override {
        WinsysTest::SetUp();
        // Has to come before the test body draws, since nothing drawn while recording is off is
        // kept.
        pf::recordDrawing(true);
    }
    void TearDown() override {
        // Turning recording off also empties the log, so no drawings of this test are left for the
        // next one.
        pf::recordDrawing(false);
        WinsysTest::TearDown();
    }
};

// A back buffer of 200 x 100 with "abc" drawn at (10, 10) in the system font: 12 pixels high,
// 6 wide a character, so the run covers (10, 10)-(28, 22).
struct BackBuffer {
    // Members are initialised in this order before the constructor body runs, so surface and DC
    // both exist when one is selected into the other.
    pf::Surface* surface = pf::createSurface(200, 100);
    pf::DC* dc = pf::createMemoryDC();
    BackBuffer() {
        pf::selectSurface(dc, surface);
        pf::setBkMode(dc, pf::TRANSPARENT);
        pf::setTextColor(dc, 0x123456);
        pf::textOut(dc, 10, 10, "abc", 3);
    }
    // Frees the DC first, while the surface selected into it still exists. The struct owns both,
    // so pass it by reference: a copy would free them a second time.
    ~BackBuffer() {
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
};

std::vector<std::string> textsOnDesktop() {
    std::vector<std::string> out;
    for (const pf::DrawnText& t : pf::textsOn(pf::desktopSurface())) out.push_back(t.text);
    return out;
}

// Copies the back buffer's (0, 0)-(100, 50) to (50, 40) of the main window's client, which
// covers the desktop from (0, 0).
void copyToWindow(pf::Window* main, const BackBuffer& back) {
    pf::DC* dc = pf::getWindowDC(main);
    // Shifts everything by (50, 40), so the run at (10, 10)-(28, 22) lands at (60, 50)-(78, 62).
    // The copied area holds the whole run.
    pf::bitBlt(dc, 50, 40, 100, 50, back.dc, 0, 0);
    pf::releaseDC(main, dc);
}

TEST_F(DrawnTest, ATextTravelsWithItsPixelsToTheScreen) {
    pf::Window* main = makeMain();
    BackBuffer back;
    std::vector<pf::DrawnText> drawn = pf::textsOn(back.surface);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "abc");
    EXPECT_EQ(drawn[0].colour, 0x123456u);
    EXPECT_EQ(drawn[0].rect.left, 10);
    EXPECT_EQ(drawn[0].rect.top, 10);
    EXPECT_EQ(drawn[0].rect.right, 28);
    EXPECT_EQ(drawn[0].rect.bottom, 22);
    EXPECT_FALSE(drawn[0].direct);
    EXPECT_TRUE(textsOnDesktop().empty()) << "not on the screen before the copy";

    copyToWindow(main, back);
    std::vector<pf::DrawnText> shown = pf::textsOn(pf::desktopSurface());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "abc");
    EXPECT_EQ(shown[0].rect.left, 60);
    EXPECT_EQ(shown[0].rect.top, 50);
    EXPECT_EQ(shown[0].rect.right, 78);
    EXPECT_EQ(shown[0].rect.bottom, 62);
    EXPECT_FALSE(shown[0].direct) << "copied from a back buffer";
    EXPECT_EQ(pf::textsOn(back.surface).size(), 1u) << "the back buffer keeps its own";

    // A paint of the whole window fills it with the class colour: the text goes.
    pf::invalidateRect(main, nullptr, false);
    // The text is still on the desktop until the pump lets the requested paint run.
    pump();
    EXPECT_TRUE(textsOnDesktop().empty());
}

// The run (60, 50)-(78, 62) on the screen, 18 x 12 = 216 pixels, and drawings over part of it.
TEST_F(DrawnTest, ATextGoesUnderWhatCoversMostOfIt) {
    struct Case {
        const char* what;
        pf::Rect r;  // client coordinates (the desktop's)
        bool frame;
        bool stays;
    };
    // A text goes when more than half its pixels are covered: 10 columns cover 120 of 216 and
    // remove it, 9 cover exactly 108 and leave it, 5 rows cover 90. A frame counts by its outline,
    // not the box it encloses, or the frame round the run would remove it. Right and bottom edges
    // are exclusive, so a fill starting at x = 78 does not touch the run.
    const Case cases[] = {
        {"all of it", {60, 50, 78, 62}, false, false},
        {"10 of its 18 columns", {60, 40, 70, 70}, false, false},
        {"9 of its 18 columns", {60, 40, 69, 70}, false, true},
        {"its bottom 5 rows", {0, 57, 200, 62}, false, true},
        {"a frame round it", {59, 49, 79, 63}, true, true},
        {"a frame through it", {55, 45, 70, 58}, true, true},
        {"beside it", {78, 50, 100, 62}, false, true},
    };
    pf::Window* main = makeMain();
    BackBuffer back;
    for (const Case& c : cases) {
        // Puts the text back for this case. Where the previous case left it standing, the new copy
        // replaces it, so the count below is 1 and not 2.
        copyToWindow(main, back);
        ASSERT_EQ(textsOnDesktop().size(), 1u) << c.what;
        pf::DC* dc = pf::getWindowDC(main);
        if (c.frame) pf::frameRect(dc, c.r, kMarkColour);
        else pf::fillRect(dc, c.r, kMarkColour);
        pf::releaseDC(main, dc);
        EXPECT_EQ(textsOnDesktop().size(), c.stays ? 1u : 0u) << c.what;
    }
}

TEST_F(DrawnTest, OnlyACopyOfMostOfATextCarriesIt) {
    // Carrying also needs more than half of the run: columns 10 to 19 are 120 of 216 pixels and
    // carry it, columns 19 to 27 are exactly 108 and do not, and the bottom 5 rows are 90.
    struct Case {
        pf::Rect from;  // of the back buffer, copied to the same place on the window
        bool carried;
    };
    // The run is (10, 10)-(28, 22).
    const Case cases[] = {{{0, 0, 100, 50}, true}, {{10, 10, 28, 22}, true}, {{10, 10, 20, 22}, true},
                          {{19, 10, 28, 22}, false}, {{10, 17, 28, 22}, false}, {{30, 0, 100, 50}, false}};
    pf::Window* main = makeMain();
    BackBuffer back;
    for (const Case& c : cases) {
        // Clears the window between cases. Otherwise the text carried by the third case could
        // outlive the fourth, narrower copy and be counted there.
        pf::invalidateRect(main, nullptr, false);
        pump();
        pf::DC* dc = pf::getWindowDC(main);
        pf::bitBlt(dc, c.from.left, c.from.top, c.from.right - c.from.left, c.from.bottom - c.from.top, back.dc,
                   c.from.left, c.from.top);
        pf::releaseDC(main, dc);
        EXPECT_EQ(textsOnDesktop().size(), c.carried ? 1u : 0u) << c.from.left << " " << c.from.top;
    }
}

TEST_F(DrawnTest, DrawingsStraightOnAWindowAreLoggedAndPaintsAreNot) {
    pf::Window* main = makeMain();
    pf::Window* popup = makePopup(main, pf::Rect{100, 100, 200, 160});  // client (101, 101) on
    // Drops whatever creating the windows may have logged, so the check after the pump concerns
    // the paint alone.
    pf::clearWindowDrawings();
    pf::invalidateRect(main, nullptr, false);
    pump();
    EXPECT_TRUE(pf::windowDrawings().empty()) << "a paint is not drawn straight on the window";

    const pf::BitmapResource* picture = pf::findBitmap(2001);
    ASSERT_NE(picture, nullptr);
    // Same bytes at another address: the log names a bitmap by the memory block it is drawn from,
    // not by its content, so this copy gets id 0.
    std::vector<uint8_t> copy(picture->dib, picture->dib + picture->size);
    // Its own text goes to a memory DC and must not be logged; it would make a seventh entry.
    BackBuffer back;
    pf::DC* dc = pf::getWindowDC(popup);
    // The log holds the destination rectangle moved by the popup's client origin: (2, 3) becomes
    // (103, 104). The source rectangle does not appear in it.
    pf::drawDib(dc, {2, 3, 12, 13}, picture->dib, picture->size, {0, 0, 3, 2});
    pf::drawDib(dc, {2, 3, 12, 13}, copy.data(), copy.size(), {0, 0, 3, 2});
    pf::fillRect(dc, {0, 0, 5, 6}, kMarkColour);
    pf::frameRect(dc, {1, 1, 21, 11}, kFrameColour);
    pf::bitBlt(dc, 4, 5, 30, 20, back.dc, 0, 0);
    pf::setTextColor(dc, 0x00FF00);
    pf::textOut(dc, 7, 8, "de", 2);
    pf::releaseDC(popup, dc);

    struct Want {
        pf::DrawingKind kind;
        pf::Rect rect;  // on the desktop
        int bitmapId;
        const char* text;
        pf::Rgb colour;
    };
    const Want wants[] = {
        {pf::DrawingKind::Bitmap, {103, 104, 113, 114}, 2001, "", 0},
        {pf::DrawingKind::Bitmap, {103, 104, 113, 114}, 0, "", 0},  // not the resource's block
        {pf::DrawingKind::Fill, {101, 101, 106, 107}, 0, "", kMarkColour},
        {pf::DrawingKind::Frame, {102, 102, 122, 112}, 0, "", kFrameColour},
        {pf::DrawingKind::Copy, {105, 106, 135, 126}, 0, "", 0},
        {pf::DrawingKind::Text, {108, 109, 120, 121}, 0, "de", 0x00FF00},
    };
    const std::vector<pf::WindowDrawing>& log = pf::windowDrawings();
    // Stops here on a mismatch, because the loop indexes both lists with the same k.
    ASSERT_EQ(log.size(), std::size(wants));
    for (size_t k = 0; k < log.size(); k++) {
        const Want& w = wants[k];
        EXPECT_EQ(log[k].kind, w.kind) << k;
        EXPECT_EQ(log[k].rect.left, w.rect.left) << k;
        EXPECT_EQ(log[k].rect.top, w.rect.top) << k;
        EXPECT_EQ(log[k].rect.right, w.rect.right) << k;
        EXPECT_EQ(log[k].rect.bottom, w.rect.bottom) << k;
        EXPECT_EQ(log[k].bitmapId, w.bitmapId) << k;
        EXPECT_EQ(log[k].text, w.text) << k;
        // Bitmaps and copies have no single colour to expect, so the 0 in their rows is not
        // compared.
        if (w.kind != pf::DrawingKind::Bitmap && w.kind != pf::DrawingKind::Copy) EXPECT_EQ(log[k].colour, w.colour) << k;
    }
    // The text drawn straight on the window stands on the screen as such.
    std::vector<pf::DrawnText> shown = pf::textsOn(pf::desktopSurface());
    ASSERT_FALSE(shown.empty());
    // The blit above took 10 of the 12 rows of "abc", enough to carry it, so the newest text is
    // looked for at the end of the list.
    EXPECT_EQ(shown.back().text, "de");
    EXPECT_TRUE(shown.back().direct);
}

TEST_F(DrawnTest, TheLogKeepsTheLast64AndNothingIsKeptWhileRecordingIsOff) {
    pf::Window* main = makeMain();
    pf::clearWindowDrawings();
    // The left edge numbers the drawings 0 to 69, which shows below which ones were dropped: 70 -
    // 64 = 6 from the front.
    for (int k = 0; k < 70; k++) drawOn(main, pf::Rect{k, 0, k + 1, 1}, kMarkColour);
    const std::vector<pf::WindowDrawing>& log = pf::windowDrawings();
    ASSERT_EQ(log.size(), 64u);
    EXPECT_EQ(log.front().rect.left, 6) << "the oldest kept is the 7th";
    EXPECT_EQ(log.back().rect.left, 69);

    pf::recordDrawing(false);
    EXPECT_TRUE(pf::windowDrawings().empty()) << "turning it off forgets";
    drawOn(main, pf::Rect{0, 0, 5, 5}, kMarkColour);
    // Made while recording is off, so even the text on its own surface goes unrecorded.
    BackBuffer back;
    copyToWindow(main, back);
    EXPECT_TRUE(pf::windowDrawings().empty());
    EXPECT_TRUE(pf::textsOn(back.surface).empty());
    EXPECT_TRUE(textsOnDesktop().empty());
}

}  // namespace
}  // namespace winsys_test
