// Fonts, the fixed-pitch metric model, CP932 decoding and text output on memory DCs.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compared directly with the surface's 32-bit pixels, so a drawn pixel must have a zero top byte.
// Red sits in the high colour byte, unlike in a Win32 COLORREF.
constexpr pf::Rgb kWhite = 0xFFFFFF;
constexpr pf::Rgb kBlack = 0x000000;
constexpr pf::Rgb kRed = 0xFF0000;

// "あ", "漢", "ｱ" (half-width katakana) and "ＭＳ 明朝" in CP932.
const std::string kHiraganaA = "\x82\xa0";
// Joined to other text with + rather than in one literal: a hex escape takes in every hex digit
// after it, so an "a" written straight after \xbf would become part of the escape.
const std::string kKanji = "\x8a\xbf";
// A single byte and half a cell wide, although it is not ASCII.
const std::string kHalfKana = "\xb1";
const std::string kMinchoFace = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

// A white 200 by 80 surface with a DC drawing on it. Several tests repeat these dimensions as
// numbers, so a change of size has to reach them as well.
struct Canvas {
    pf::Surface* surface = pf::createSurface(200, 80);
    pf::DC* dc = pf::createMemoryDC();
    Canvas() {
        pf::selectSurface(dc, surface);
        pf::fillRect(dc, pf::Rect{0, 0, 200, 80}, kWhite);
        pf::setTextColor(dc, kBlack);
        // Leaves the glyphs' own pixels as the ink. Tests that measure whole cells switch to
        // OPAQUE.
        pf::setBkMode(dc, pf::TRANSPARENT);
    }
    ~Canvas() {
        // The DC goes first because the surface is still selected into it.
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
    // Rows follow each other without padding. Nothing checks the range, so x must stay below 200
    // and y below 80.
    uint32_t at(int x, int y) const { return pf::surfacePixels(surface)[y * 200 + x]; }
    // The bounding box of pixels that are not the given colour.
    pf::Rect inkBox(pf::Rgb background) const {
        // Starts inside out, so a blank canvas gives left 200 and right 0, which a test can detect
        // as left >= right. Right and bottom are exclusive: one pixel at (10, 20) gives 10, 20,
        // 11, 21.
        pf::Rect box{200, 80, 0, 0};
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                if (at(x, y) != background) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }
};

TEST(TextModel, WidthsFollowTheFixedPitchModel) {
    // A single-byte character is size / 2 wide, and a double-byte one takes two such halves at the
    // even sizes here. The extra is added after each character, the last included: two kanji at
    // size 12 with extra 1 give 2 * (12 + 1) = 26.
    struct Case {
        std::string text;
        int size;
        int extra;
        int width;
    } cases[] = {
        {"abc", 12, 0, 18},
        {"abc", 13, 0, 18},           // odd sizes round the half width down
        {kHiraganaA, 12, 0, 12},
        {kHiraganaA + "a", 16, 0, 24},
        {kHalfKana + kHalfKana, 12, 0, 12},
        {kKanji + kKanji, 12, 1, 26},  // the extra counts once per double-byte character
        {"ab", 12, 2, 16},
        {"\x82", 12, 0, 6},            // a lead byte at the end is one single-byte character
        {std::string("\x82\x20", 2), 12, 0, 12},  // an invalid trail: two single-byte characters
        {"", 12, 0, 0},
    };
    for (const Case& c : cases) {
        // A new canvas for each case keeps the character extra of one case out of the next.
        Canvas canvas;
        pf::Font* font = pf::createFont("", c.size, 400, false, false);
        pf::selectFont(canvas.dc, font);
        pf::setTextCharacterExtra(canvas.dc, c.extra);
        // The length is in bytes, not characters.
        pf::Point size = pf::measureText(canvas.dc, c.text.data(), int(c.text.size()));
        EXPECT_EQ(size.x, c.width) << "text of " << c.text.size() << " bytes at size " << c.size;
        // The height is the font size even for empty text.
        EXPECT_EQ(size.y, c.size);
        pf::selectFont(canvas.dc, nullptr);
        pf::deleteFont(font);
    }
}

TEST(TextModel, CharacterBytes) {
    // A character has two bytes if a lead byte is followed, within the given length, by a valid
    // trail byte; otherwise it has one. At the end of the text the answer is 0, so a loop that
    // steps by it must check for the end itself.
    EXPECT_EQ(pf::charBytes("\x82\xa0", 2), 2);
    EXPECT_EQ(pf::charBytes("\xe0\x40", 2), 2);
    EXPECT_EQ(pf::charBytes("\x82\xa0", 1), 1);  // the trail lies outside the text
    EXPECT_EQ(pf::charBytes("\xa0\xa0", 2), 1);  // not a lead byte
    EXPECT_EQ(pf::charBytes("\x81\x7f", 2), 1);  // 0x7F is no trail byte
    EXPECT_EQ(pf::charBytes("", 0), 0);
}

TEST(TextOutput, GlyphsStayInsideTheirCells) {
    Canvas canvas;
    pf::Font* font = pf::createFont("", 24, 400, false, false);
    pf::selectFont(canvas.dc, font);
    std::string text = kHiraganaA + kKanji;
    ASSERT_TRUE(pf::textOut(canvas.dc, 10, 20, text.data(), int(text.size())));
    pf::Rect ink = canvas.inkBox(kWhite);
    // Fatal, because an empty box would pass some of the edge checks below: its right edge is 0.
    ASSERT_LT(ink.left, ink.right) << "nothing was drawn";
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + 48);
    EXPECT_GE(ink.top, 20);
    EXPECT_LE(ink.bottom, 20 + 24);
    // Both characters left ink: the glyphs come from the font, not a box.
    EXPECT_LT(ink.left, 10 + 24);
    // The two cells span 10 to 34 and 34 to 58, so ink beyond 34 belongs to the second character.
    EXPECT_GT(ink.right, 10 + 24);
    pf::deleteFont(font);
}

TEST(TextOutput, OpaqueModeFillsExactlyTheMeasuredExtent) {
    Canvas canvas;
    pf::Font* font = pf::createFont("", 16, 400, false, false);
    pf::selectFont(canvas.dc, font);
    pf::setBkMode(canvas.dc, pf::OPAQUE);
    pf::setBkColor(canvas.dc, kRed);
    // Text and background share one colour, so the ink box is the filled area, and a glyph pixel
    // outside it would widen the box. At size 16 with extra 3 the width is 8 + 3 + 16 + 3 = 30, so
    // the fill ends at 35 and includes the gap after the last character.
    pf::setTextColor(canvas.dc, kRed);
    pf::setTextCharacterExtra(canvas.dc, 3);
    std::string text = "a" + kKanji;
    pf::textOut(canvas.dc, 5, 7, text.data(), int(text.size()));
    pf::Point extent = pf::measureText(canvas.dc, text.data(), int(text.size()));
    pf::Rect ink = canvas.inkBox(kWhite);
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 7);
    EXPECT_EQ(ink.right, 5 + extent.x);
    EXPECT_EQ(ink.bottom, 7 + extent.y);
    pf::deleteFont(font);
}

TEST(TextOutput, ClipRectangleLimitsDrawing) {
    Canvas canvas;
    pf::Font* font = pf::createFont("", 24, 400, false, false);
    pf::selectFont(canvas.dc, font);
    pf::setBkMode(canvas.dc, pf::OPAQUE);
    pf::setBkColor(canvas.dc, kRed);
    // Cuts the character's cell, 10 to 34, in the middle. The opaque fill reaches the clip edge
    // whatever the glyph's shape, so the box must end at exactly 22.
    pf::Rect clip{0, 0, 22, 80};
    pf::setClipRect(canvas.dc, &clip);
    pf::textOut(canvas.dc, 10, 10, kKanji.data(), 2);
    EXPECT_EQ(canvas.inkBox(kWhite).right, 22);
    pf::deleteFont(font);
}

// Screens draw hover feedback again over itself without clearing it first: a text drawn a
// second time must leave the pixels as the first drawing did, so every pixel is either the
// background or the text colour, at every size and style the title uses.
TEST(TextOutput, DrawingTheSameTextAgainChangesNoPixel) {
    struct Case {
        int size;
        int weight;
        bool mincho;
    } cases[] = {{12, 400, false}, {12, 700, false}, {14, 400, true}, {13, 400, false}, {24, 400, false}};
    std::string text = kHiraganaA + kKanji + "Ag";
    for (const Case& c : cases) {
        Canvas canvas;
        pf::Font* font = pf::createFont(c.mincho ? kMinchoFace.c_str() : "", c.size, c.weight, false, false);
        pf::selectFont(canvas.dc, font);
        pf::setTextColor(canvas.dc, kRed);
        pf::textOut(canvas.dc, 3, 4, text.data(), int(text.size()));
        // A copy, since the pixel pointer would show the later drawings too and the comparison
        // would always hold.
        std::vector<uint32_t> once(pf::surfacePixels(canvas.surface), pf::surfacePixels(canvas.surface) + 200 * 80);
        int inked = 0, other = 0;
        for (uint32_t p : once) {
            inked += p == kRed;
            // Counts blended edge pixels. A half-covered pixel would move closer to the text
            // colour with each drawing, so the picture would change.
            other += p != kRed && p != kWhite;
        }
        // Without this a text that draws nothing would pass the other checks.
        EXPECT_GT(inked, 20) << "size " << c.size;
        EXPECT_EQ(other, 0) << "size " << c.size << ": pixels between text and background";
        for (int again = 0; again < 3; ++again) pf::textOut(canvas.dc, 3, 4, text.data(), int(text.size()));
        std::vector<uint32_t> after(pf::surfacePixels(canvas.surface), pf::surfacePixels(canvas.surface) + 200 * 80);
        EXPECT_EQ(once, after) << "size " << c.size;
        pf::selectFont(canvas.dc, nullptr);
        pf::deleteFont(font);
    }
}

TEST(TextOutput, MinchoAndGothicDrawDifferently) {
    Canvas gothic, mincho;
    pf::Font* g = pf::createFont("", 24, 400, false, false);
    pf::Font* m = pf::createFont(kMinchoFace.c_str(), 24, 400, false, false);
    // An empty face name falls back to Gothic, while Mincho is recognised from its CP932 name.
    EXPECT_FALSE(pf::fontIsMincho(g));
    EXPECT_TRUE(pf::fontIsMincho(m));
    pf::selectFont(gothic.dc, g);
    pf::selectFont(mincho.dc, m);
    pf::textOut(gothic.dc, 0, 0, kKanji.data(), 2);
    pf::textOut(mincho.dc, 0, 0, kKanji.data(), 2);
    int differing = 0;
    // Covers the one 24 by 24 cell that each canvas has drawn, at the same origin.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) differing += gothic.at(x, y) != mincho.at(x, y);
    EXPECT_GT(differing, 10);
    pf::deleteFont(g);
    pf::deleteFont(m);
}

TEST(TextOutput, DrawTextAlignsAndCentresASingleLine) {
    struct Case {
        uint32_t format;
        // The character is 24 wide in a rectangle 100 wide: centred it starts at 20 + 38 = 58,
        // right-aligned at 96. Vertically it starts at (10 + 70 - 24) / 2 = 28. The opaque fill
        // makes the ink box equal to the cell, so these edges can be compared exactly.
        int expectLeft;
    } cases[] = {{pf::DT_LEFT, 20}, {pf::DT_CENTER, 20 + (100 - 24) / 2}, {pf::DT_RIGHT, 120 - 24}};
    for (const Case& c : cases) {
        Canvas canvas;
        pf::Font* font = pf::createFont("", 24, 400, false, false);
        pf::selectFont(canvas.dc, font);
        pf::setBkMode(canvas.dc, pf::OPAQUE);
        pf::setBkColor(canvas.dc, kRed);
        pf::drawText(canvas.dc, kKanji.data(), 2, pf::Rect{20, 10, 120, 70},
                     c.format | pf::DT_SINGLELINE | pf::DT_VCENTER);
        pf::Rect ink = canvas.inkBox(kWhite);
        EXPECT_EQ(ink.left, c.expectLeft) << "format " << c.format;
        EXPECT_EQ(ink.top, (10 + 70 - 24) / 2);
        pf::deleteFont(font);
    }
}

TEST(TextOutput, DrawTextBreaksOnlyAtLineBreaks) {
    Canvas canvas;
    pf::Font* font = pf::createFont("", 12, 400, false, false);
    pf::selectFont(canvas.dc, font);
    std::string text = "ab\r\ncd\ref";
    int height = pf::drawText(canvas.dc, text.data(), int(text.size()), pf::Rect{0, 0, 200, 80}, pf::DT_LEFT);
    // "\r\n" counts as one break and the lone "\r" as another, which gives three lines of 12.
    // Counting the pair twice would give 48.
    EXPECT_EQ(height, 36);
    EXPECT_LE(canvas.inkBox(kWhite).bottom, 36);
    EXPECT_GT(canvas.inkBox(kWhite).bottom, 24);  // the third line was drawn
    pf::deleteFont(font);
}

TEST(TextConversion, Cp932ToUtf8) {
    std::string flowers = "\x89\xd4\x91\x94";  // "花藻"
    EXPECT_EQ(pf::cp932ToUtf8(flowers.data(), int(flowers.size())), "\xe8\x8a\xb1\xe8\x97\xbb");
    // The half-width kana is one byte in CP932 but three in UTF-8, so the result can be longer
    // than the input.
    EXPECT_EQ(pf::cp932ToUtf8("A\xb1", 2), "A\xef\xbd\xb1");
    // A byte that stands for no character here becomes a question mark instead of being dropped.
    EXPECT_EQ(pf::cp932ToUtf8("\x80", 1), "?");
}

}  // namespace
