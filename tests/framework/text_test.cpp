// The text drawer: fitting single lines, wrapping with the line-start rule, line tables for
// paging, line positions, keyword hits, and the limits that keep narrow boxes finite.
#include "framework/qv_text.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// CP932 characters used below.
const std::string A = "\x82\xa0";     // あ
// Each of these characters takes two bytes, which is why the line lengths expected below count 2
// for each of them.
const std::string I = "\x82\xa2";     // い
const std::string U = "\x82\xa4";     // う
const std::string E = "\x82\xa6";     // え
const std::string O = "\x82\xa8";     // お
const std::string kMaru = "\x81\x42";  // 。
const std::string kBar = "\x81\x5b";   // ー (its trail byte is '[', which the list holds)
const std::string kOpen = "\x81\x75";  // 「

constexpr pf::Rgb kWhite = 0xFFFFFF;

// Each object owns its surface and its DC and frees them itself, so helpers take a canvas by
// reference. The background is white, and whatever pixel is not white counts as ink.
struct Canvas {
    pf::Surface* surface = pf::createSurface(320, 240);
    pf::DC* dc = pf::createMemoryDC();
    Canvas() {
        pf::selectSurface(dc, surface);
        pf::fillRect(dc, pf::Rect{0, 0, 320, 240}, kWhite);
    }
    ~Canvas() {
        // The DC goes first, because the surface is still selected into it.
        pf::deleteDC(dc);
        pf::deleteSurface(surface);
    }
    bool rowHasInk(int y, int left = 0, int right = 320) const {
        for (int x = left; x < right; ++x)
            if (pf::surfacePixels(surface)[y * 320 + x] != kWhite) return true;
        return false;
    }
    // Returns one past the rightmost inked column in rows top..bottom-1, or 0 when those rows are
    // blank.
    int inkRight(int top, int bottom) const {
        int right = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 320; ++x)
                if (pf::surfacePixels(surface)[y * 320 + x] != kWhite) right = std::max(right, x + 1);
        return right;
    }
};

QVTextStyle style(u32 flags, u32 size = 12) {
    return QVTextStyle{QV_FONT_GOTHIC, size, flags, QVColor{0, 0, 0}, QVColor{255, 255, 255}};
}

// Inner width 60 at size 12: four double-byte characters (13 px each with the 1-pixel
// spacing) fit, a fifth reaches the width.
const RECT kFourWide{0, 0, 62, 200};

// Entry 0 of the result is the number of lines, and the entries after it are their lengths in
// bytes. With a table the drawer returns 0 and measures the whole text even where the box is too
// low for it. The buffer takes 63 lines, so texts passed here must stay below that.
std::vector<u16> lineTable(const std::string& text, const RECT& r, u32 size = 12) {
    Canvas canvas;
    QVTextStyle s = style(QV_TEXT_MULTILINE, size);
    std::vector<u16> info(64, 0);
    EXPECT_EQ(QVdrawTextBox(text.c_str(), canvas.dc, &r, &s, nullptr, info.data(), int(info.size())), 0);
    info.resize(size_t(info[0]) + 1);
    return info;
}

TEST(TextBox, BadArgumentsAreRefused) {
    Canvas canvas;
    QVTextStyle good = style(0);
    // Each bad style differs from the good one in a single field, so a refusal can only come from
    // that field.
    QVTextStyle noFont = good, noSize = good;
    noFont.fontId = 0;
    noSize.size = 0;
    RECT r{0, 0, 100, 20};
    EXPECT_EQ(QVdrawTextBox(nullptr, canvas.dc, &r, &good, nullptr, nullptr, 0), -1);
    EXPECT_EQ(QVdrawTextBox("a", nullptr, &r, &good, nullptr, nullptr, 0), -1);
    EXPECT_EQ(QVdrawTextBox("a", canvas.dc, nullptr, &good, nullptr, nullptr, 0), -1);
    EXPECT_EQ(QVdrawTextBox("a", canvas.dc, &r, nullptr, nullptr, nullptr, 0), -1);
    EXPECT_EQ(QVdrawTextBox("a", canvas.dc, &r, &noFont, nullptr, nullptr, 0), -1);
    EXPECT_EQ(QVdrawTextBox("a", canvas.dc, &r, &noSize, nullptr, nullptr, 0), -1);
    // A text of exactly QV_TEXT_MAX_BYTES bytes is already refused; the longest accepted text is
    // shorter.
    std::string huge(QV_TEXT_MAX_BYTES, 'a');
    EXPECT_EQ(QVdrawTextBox(huge.c_str(), canvas.dc, &r, &good, nullptr, nullptr, 0), -1);
    EXPECT_FALSE(canvas.rowHasInk(10));
}

TEST(TextBox, SingleLineResults) {
    // The result is the length in bytes when the line fits, as 3 characters * 2 = 6, and 1 when it
    // does not. The number in the flags from bit 16 up is how many pixels the font may shrink: 12
    // - 3 = 9.
    struct Case {
        std::string text;
        int boxWidth;
        u32 flags;
        int result;
    } cases[] = {
        {A + I + U, 40, 0, 6},                           // 36 px fits
        {A + I + U + E, 40, 0, 1},                       // 48 px does not
        {"a", 40, 0, 1},                                 // one byte that fits: also 1
        {A + I + U + E, 40, 3u << 16, 8},                // 9 px characters after the shrink: 36 px
        {A + I + U + E + O, 40, 3u << 16, 1},            // 45 px still too wide
    };
    for (const Case& c : cases) {
        // A new canvas for each case, so that ink from an earlier one cannot satisfy the checks.
        Canvas canvas;
        QVTextStyle s = style(c.flags);
        RECT r{0, 0, c.boxWidth, 20};
        EXPECT_EQ(QVdrawTextBox(c.text.c_str(), canvas.dc, &r, &s, nullptr, nullptr, 0), c.result)
            << c.text.size() << " bytes, flags " << c.flags;
        EXPECT_TRUE(canvas.rowHasInk(10, 0, c.boxWidth)) << "drawn in any case";
        EXPECT_FALSE(canvas.rowHasInk(10, c.boxWidth, 320)) << "clipped to the rectangle";
    }
}

TEST(TextBox, SingleLineIsCentredVertically) {
    Canvas canvas;
    QVTextStyle s = style(QV_TEXT_FILL | QV_TEXT_CENTER, 12);
    // Red tells the fill apart from both the white canvas and the black glyphs.
    s.back = QVColor{255, 0, 0};
    // The box is 100 by 40. One 12 px line starts at 10 + (40 - 12) / 2 = 24, and two characters
    // of 12 px start at 10 + (100 - 24) / 2 = 48 and end at 72, the ranges searched below.
    RECT r{10, 10, 110, 50};
    pf::setBkMode(canvas.dc, pf::OPAQUE);
    QVdrawTextBox((A + A).c_str(), canvas.dc, &r, &s, nullptr, nullptr, 0);
    // The fill covers the rectangle; the glyphs sit in rows 24..35, centred.
    EXPECT_EQ(pf::surfacePixels(canvas.surface)[12 * 320 + 12], 0xFF0000u);
    EXPECT_EQ(pf::bkMode(canvas.dc), pf::OPAQUE) << "the background mode is restored";
    bool inkAbove = false, inkInside = false;
    for (int y = 10; y < 24; ++y)
        for (int x = 10; x < 110; ++x)
            inkAbove |= pf::surfacePixels(canvas.surface)[y * 320 + x] != 0xFF0000;
    for (int y = 24; y < 36; ++y)
        for (int x = 48; x < 72; ++x)
            inkInside |= pf::surfacePixels(canvas.surface)[y * 320 + x] != 0xFF0000;
    EXPECT_FALSE(inkAbove);
    EXPECT_TRUE(inkInside);
}

TEST(TextBox, LineTables) {
    // A return counts in the length of the line it ends, and a final one opens an empty line. When
    // the next character may not begin a line, the last one that fitted moves down with it: four
    // characters and a maru give 6 bytes, not 8. The bar shows that a trail byte is not mistaken
    // for a listed single byte. ASCII advances 7 px, so eight letters (56 px) fit and "h)" moves
    // down.
    struct Case {
        const char* what;
        std::string text;
        std::vector<u16> expected;  // entry 0 and the line lengths
    } cases[] = {
        {"empty text", "", {1, 0}},
        {"plain wrap", A + I + U + E + O, {2, 8, 2}},
        {"final return", A + "\r", {2, 3, 0}},
        {"two returns give an empty line", A + "\r\r" + I, {3, 3, 1, 2}},
        {"line feed is ordinary", "a\nb", {1, 3}},
        {"maru moves the previous character down", A + I + U + E + kMaru + O, {2, 6, 6}},
        {"bar may begin a line", A + I + U + E + kBar, {2, 8, 2}},
        {"an opening bracket never begins a line", A + I + U + E + kOpen + O, {2, 6, 6}},
        {"a line may end with an opening bracket", A + I + U + kOpen + E, {2, 8, 2}},
        {"ascii from the list", std::string("abcdefgh") + ")", {2, 7, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(lineTable(c.text, kFourWide), c.expected) << c.what;
}

// Each line must take at least one character, even a maru that may not begin a line; otherwise the
// wrapping would never move on.
TEST(TextBox, NarrowBoxesStillEnd) {
    // Inner width 4: no character fits, each stands alone on its line.
    RECT narrow{0, 0, 6, 200};
    EXPECT_EQ(lineTable(A + I + "ab", narrow), (std::vector<u16>{4, 2, 2, 1, 1}));
    EXPECT_EQ(lineTable(A + kMaru + kMaru, narrow), (std::vector<u16>{3, 2, 2, 2}));
    // Inner width 20: one character fits; the line-start rule would empty the line, so it
    // is not applied.
    RECT oneWide{0, 0, 22, 200};
    EXPECT_EQ(lineTable(A + kMaru + kMaru, oneWide), (std::vector<u16>{3, 2, 2, 2}));
}

TEST(TextBox, LineTableCapacityIsRespected) {
    Canvas canvas;
    QVTextStyle s = style(QV_TEXT_MULTILINE);
    std::string text = A + "\r" + A + "\r" + A + "\r" + A + "\r" + A;
    // A capacity of 3 covers the count and two lengths. The 0xBEEF entries stand behind it to
    // catch a write too far.
    u16 info[6] = {0, 0, 0, 0xBEEF, 0xBEEF, 0xBEEF};
    EXPECT_EQ(QVdrawTextBox(text.c_str(), canvas.dc, &kFourWide, &s, nullptr, info, 3), 0);
    EXPECT_EQ(info[0], 5) << "every line is counted";
    EXPECT_EQ(info[1], 3);
    EXPECT_EQ(info[2], 3);
    EXPECT_EQ(info[3], 0xBEEF) << "nothing is written past the capacity";
}

TEST(TextBox, PagingAgreesWithTheLineTable) {
    // Height for exactly three lines of 12 px: 3 * 12 + 2 * 2 + 2 = 42 inner pixels.
    RECT box{0, 0, 62, 44};
    std::string text;
    for (int i = 0; i < 7; ++i) text += A + I + U + E + O;
    Canvas canvas;
    QVTextStyle s = style(QV_TEXT_MULTILINE);
    i16 firstPage = QVdrawTextBox(text.c_str(), canvas.dc, &box, &s, nullptr, nullptr, 0);
    std::vector<u16> lines = lineTable(text, box);
    ASSERT_GE(lines.size(), 4u);
    // Without a table the drawer returns how many bytes the page took, here 3 lines * 8 = 24,
    // which is where the next page starts.
    EXPECT_EQ(firstPage, lines[1] + lines[2] + lines[3]);
}

TEST(TextBox, ReturnOnTheLastFittingLineGivesTheTextLength) {
    RECT box{0, 0, 62, 48};  // three lines, each lowered by the returns before it
    std::string text = A + "\r" + I + "\r" + U + "\r";
    Canvas canvas;
    QVTextStyle s = style(QV_TEXT_MULTILINE);
    // Each line is 3 bytes, so the result is 9, an offset with no text left behind it.
    EXPECT_EQ(QVdrawTextBox(text.c_str(), canvas.dc, &box, &s, nullptr, nullptr, 0), i16(text.size()));
}

TEST(TextBox, LinesStandAtTheirPitch) {
    // Size 12, top 0: lines at y = 3, 17, 31 without returns; a return lowers the next by 2.
    Canvas wrapped, returned;
    QVTextStyle s = style(QV_TEXT_MULTILINE);
    RECT box{0, 0, 62, 200};
    std::string three;
    for (int i = 0; i < 12; ++i) three += A;
    QVdrawTextBox(three.c_str(), wrapped.dc, &box, &s, nullptr, nullptr, 0);
    std::string afterReturn = A + "\r" + A;
    QVdrawTextBox(afterReturn.c_str(), returned.dc, &box, &s, nullptr, nullptr, 0);
    // Returns -1 when the rows from..to-1 are blank; the ASSERT_GE below rejects that for the
    // first line. Each line holds the same character, so the gap between a line's top and its
    // first ink cancels out in the differences.
    auto firstInkRow = [](const Canvas& c, int from, int to) {
        for (int y = from; y < to; ++y)
            if (c.rowHasInk(y)) return y;
        return -1;
    };
    int line1 = firstInkRow(wrapped, 0, 16);
    int line2 = firstInkRow(wrapped, 16, 30);
    int line3 = firstInkRow(wrapped, 30, 44);
    ASSERT_GE(line1, 3);
    EXPECT_EQ(line2 - line1, 14);
    EXPECT_EQ(line3 - line2, 14);
    EXPECT_EQ(firstInkRow(returned, 16, 40) - firstInkRow(returned, 0, 16), 16);
}

TEST(TextBox, ShortenedLineIsSpreadByTwoPixels) {
    QVTextStyle s = style(QV_TEXT_MULTILINE);
    Canvas plain, spread;
    std::string plainText = A + I + U + "\r";
    std::string spreadText = A + I + U + E + kMaru;
    QVdrawTextBox(plainText.c_str(), plain.dc, &kFourWide, &s, nullptr, nullptr, 0);
    QVdrawTextBox(spreadText.c_str(), spread.dc, &kFourWide, &s, nullptr, nullptr, 0);
    EXPECT_EQ(spread.inkRight(0, 16) - plain.inkRight(0, 16), 2);
}

TEST(TextBox, KeywordHitsAreRecordedAndBounded) {
    Canvas canvas;
    QVLink keyword{};
    std::string key = I;
    std::copy(key.begin(), key.end(), keyword.text);
    keyword.color = QVColor{255, 0, 0};
    QVLinkSet links{};
    links.count = 1;
    links.keywords = &keyword;
    QVTextStyle s = style(QV_TEXT_MULTILINE | QV_TEXT_LINKS);
    std::string text = A + I + U;
    QVdrawTextBox(text.c_str(), canvas.dc, &kFourWide, &s, &links, nullptr, 0);
    // Keywords are numbered from 1, and a 0 marks the first unused entry. The byte positions count
    // from 0 and include the last byte, so the second character is 2..3.
    EXPECT_EQ(links.hits[0].keyword, 1);
    EXPECT_EQ(links.hits[0].firstByte, 2);
    EXPECT_EQ(links.hits[0].lastByte, 3);
    EXPECT_EQ(links.hits[0].rect.left, 1 + 13);
    EXPECT_EQ(links.hits[0].rect.right - links.hits[0].rect.left, 13);
    EXPECT_EQ(links.hits[1].keyword, 0);

    // All 40 characters are hits, so the last entry is reached.
    std::string many;
    for (int i = 0; i < 40; ++i) many += I;
    QVdrawTextBox(many.c_str(), canvas.dc, &kFourWide, &s, &links, nullptr, 0);
    EXPECT_EQ(links.hits[QV_LINK_HITS - 1].keyword, 1) << "the table fills up and stops";
}

}  // namespace
