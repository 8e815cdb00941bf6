// The program's own resources as the executable carries them: the 613 drawn bitmaps, the
// state images of each control, the cursors with their hot spots, the icon and the dialog
// templates.
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "tests/artbook/content_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Probes the ids one by one in rising order, so the list comes back sorted and without repeats.
// Ids above 4999 lie outside the scan, and a bitmap there would not enter the count of 613.
std::vector<int> bitmapIds() {
    std::vector<int> ids;
    for (int id = 1; id <= 4999; ++id)
        if (pf::findBitmap(id)) ids.push_back(id);
    return ids;
}

// Uses EXPECT because GoogleTest's ASSERT macros return without a value and so do not compile in a
// function that returns one. With a missing bitmap the && stops before parseDib, so b is not
// dereferenced, and the test goes on with the failure recorded.
pf::DibInfo infoOf(int id) {
    const pf::BitmapResource* b = pf::findBitmap(id);
    pf::DibInfo info;
    EXPECT_TRUE(b && pf::parseDib(b->dib, b->size, &info)) << "bitmap " << id;
    return info;
}

// Count of bytes in which two bitmaps of one size differ.
size_t differingBytes(int a, int b) {
    const pf::BitmapResource* x = pf::findBitmap(a);
    const pf::BitmapResource* y = pf::findBitmap(b);
    // SIZE_MAX means "not comparable". A caller's greater-than check takes it as different, so the
    // width and height checks of the state-image test have to report unequal sizes themselves.
    if (!x || !y || x->size != y->size) return SIZE_MAX;
    size_t n = 0;
    // Compares the whole resource, header included. Two images of one format and size have like
    // headers, so the count then comes from their pixels.
    for (size_t i = 0; i < x->size; ++i) n += x->dib[i] != y->dib[i];
    return n;
}

TEST(ProgramBitmaps, SixHundredThirteenTwentyFourBitImagesWithTheTitlesIds) {
    std::vector<int> ids = bitmapIds();
    // ASSERT, since the checks per id say little once the set itself is wrong.
    ASSERT_EQ(ids.size(), 613u);
    for (int id : ids) {
        // 1004 stands alone below the main range; an id of 2000 would fail, as the range starts at
        // 2001.
        EXPECT_TRUE(id == 1004 || (id >= 2001 && id <= 4999)) << "bitmap " << id;
        EXPECT_EQ(infoOf(id).bitCount, 24) << "bitmap " << id;
    }
    // The dialog ids are never bitmaps.
    for (int id = 129; id <= 133; ++id) EXPECT_EQ(pf::findBitmap(id), nullptr) << id;
}

// Every second-state, hover or disabled image has a normal image with the same last three
// digits, of the same size, and is visibly different from it.
TEST(ProgramBitmaps, StateImagesShareTheControlsDigitsAndDiffer) {
    int pairs = 0;
    for (int id : bitmapIds()) {
        // Ids below 3000 are the normal images themselves, and 1004 falls out here too.
        if (id < 3000) continue;
        // The last three digits name the control: 3012 and 4012 both lead to 2012. An image from
        // 3000 up therefore needs a partner in the 2000s, or the ASSERT below stops the test.
        int normal = 2000 + id % 1000;
        // The zoom bar exists in two widths, one for each canvas; it is no state image.
        if (normal == 2376) continue;
        // Must come before infoOf(normal) and the byte comparison, which have nothing to measure
        // without the normal image.
        ASSERT_NE(pf::findBitmap(normal), nullptr) << id << " has no normal image " << normal;
        pf::DibInfo a = infoOf(id), b = infoOf(normal);
        EXPECT_EQ(a.width, b.width) << id;
        EXPECT_EQ(a.height, b.height) << id;
        // At least a tenth of the pixel bytes change, so the states show at a glance.
        size_t pixelBytes = pf::findBitmap(id)->size - a.pixelOffset;
        // For a 24-bit image of 100 by 20 pixels a row takes 300 bytes and the picture 6000, so
        // more than 600 bytes must differ. A state drawn with a slight change of one edge does not
        // pass.
        EXPECT_GT(differingBytes(id, normal), pixelBytes / 10) << id << " looks like " << normal;
        ++pairs;
    }
    // Keeps the test from passing on an empty or nearly empty loop, for example when the ids no
    // longer reach 3000.
    EXPECT_GT(pairs, 300);
}

TEST(ProgramBitmaps, TheDigitsOfTheCounterDifferFromOneAnother) {
    // Three runs of ten bitmaps, where the id is the base plus the digit: 2967 is digit 7 of the
    // second run. Digits are compared within a run, 45 pairs each, not between runs.
    for (int place : {2950, 2960, 2970})
        for (int d = 0; d < 10; ++d)
            for (int e = d + 1; e < 10; ++e)
                EXPECT_GT(differingBytes(place + d, place + e), 0u) << place + d << " and " << place + e;
}

TEST(ProgramBitmaps, ZoomBarsFitTheirCanvases) {
    // These two ids share the digits 376 but differ in width, which is why the state-image test
    // leaves them out.
    EXPECT_EQ(infoOf(2376).width, 1024);
    EXPECT_EQ(infoOf(3376).width, 800);
    EXPECT_EQ(infoOf(2376).height, 60);
    EXPECT_EQ(infoOf(3376).height, 60);
}

// The pixel of a 24-bit bitmap at (x, y) from its top left, as 0xRRGGBB.
uint32_t bitmapPixel(int id, int x, int y) {
    const pf::BitmapResource* b = pf::findBitmap(id);
    pf::DibInfo info = infoOf(id);
    int row = info.topDown ? y : info.height - 1 - y;
    const uint8_t* p = b->dib + info.pixelOffset + info.stride * size_t(row) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// The search list draws its rows 20 pixels apart from 2 below its top, each a 12-pixel line
// centred in its 20 pixels, over the paper at the list's top left: white headings, black
// rows, the chosen row red (255, 0, 0), the row under the pointer orange (250, 101, 17).
// Under every line the paper reads white and black at 4.5 : 1 or better and lies far in hue
// from red and orange.
TEST(ProgramBitmaps, TheSearchListsPaperReadsEveryRowColour) {
    pf::DibInfo paper = infoOf(2550);
    ASSERT_EQ(paper.width, 355);
    ASSERT_EQ(paper.height, 491);
    const uint32_t white = 0xFFFFFF, black = 0x000000, red = 0xFF0000, orange = 0xFA6511;
    for (int row = 0; row < 24; ++row) {
        int top = 2 + 20 * row + 4;
        for (int y = top; y < top + 12; ++y)
            for (int x = 2; x < paper.width; ++x) {
                uint32_t p = bitmapPixel(2550, x, y);
                ASSERT_GE(contrastRatio(p, white), 4.5) << "row " << row << " at " << x << ", " << y;
                ASSERT_GE(contrastRatio(p, black), 4.5) << "row " << row << " at " << x << ", " << y;
                ASSERT_GE(colourDistance(p, red), 100.0) << "row " << row << " at " << x << ", " << y;
                ASSERT_GE(colourDistance(p, orange), 100.0) << "row " << row << " at " << x << ", " << y;
            }
    }
}

// The text panes draw their lines, each ended by a return, 16 pixels apart (12 for the line,
// 2 of spacing, 2 for the return) from 3 below the top of their text rectangle, which lies
// 10 pixels into the paper. The paper is plain under every line, black reads on it, and a
// rule runs in each gap between two lines.
TEST(ProgramBitmaps, TheTextPanesPaperIsRuledBetweenItsLines) {
    struct Pane {
        int paper, textRight, lines;
    };
    // Chronology: paper 494 x 251, text 10..486 by 10..241, 14 lines; poems: 273 x 259, text
    // 10..265 by 10..249, 14 lines too.
    for (Pane pane : {Pane{2640, 486, 14}, Pane{2720, 265, 14}}) {
        uint32_t ground = bitmapPixel(pane.paper, 10, 13);
        EXPECT_GE(contrastRatio(ground, 0x000000), 15.0) << pane.paper;
        for (int line = 0; line < pane.lines; ++line) {
            int top = 13 + 16 * line;
            for (int y = top; y < top + 12; ++y)
                for (int x = 10; x < pane.textRight; ++x)
                    ASSERT_EQ(bitmapPixel(pane.paper, x, y), ground) << pane.paper << " line " << line << " at " << x << ", " << y;
            if (line + 1 == pane.lines) break;
            // The gap down to the next line holds one darker row across the text.
            int ruled = 0;
            for (int y = top + 12; y < top + 16; ++y) {
                int darker = 0;
                for (int x = 10; x < pane.textRight; ++x) darker += relativeLuminance(bitmapPixel(pane.paper, x, y)) < relativeLuminance(ground) - 0.05;
                ruled += darker > (pane.textRight - 10) * 9 / 10;
            }
            EXPECT_EQ(ruled, 1) << pane.paper << " after line " << line;
        }
    }
}

TEST(ProgramCursors, AllTwentyFiveWithHotSpotsOnTheirPictures) {
    // Eight single ids and the 17 from 201 to 217 make the 25. The gap at 134 and 135 is intended:
    // 134 is checked for absence further down.
    std::vector<int> ids = {128, 129, 130, 131, 132, 133, 136, 137};
    for (int id = 201; id <= 217; ++id) ids.push_back(id);
    for (int id : ids) {
        const pf::CursorResource* c = pf::findCursor(id);
        ASSERT_NE(c, nullptr) << "cursor " << id;
        EXPECT_GT(c->width, 0);
        EXPECT_LE(c->width, 64);
        EXPECT_GE(c->hotX, 0) << id;
        // The hot spot is a pixel index, so a 32-pixel-wide cursor allows 0 to 31. A hot spot
        // equal to the width would lie beside the picture.
        EXPECT_LT(c->hotX, c->width) << id;
        EXPECT_GE(c->hotY, 0) << id;
        EXPECT_LT(c->hotY, c->height) << id;
        int opaque = 0;
        // The top byte of an ARGB pixel is its alpha. A pixel counts as soon as it is not fully
        // transparent, so soft edges count as well.
        for (int k = 0; k < c->width * c->height; ++k) opaque += (c->argb[k] >> 24) != 0;
        EXPECT_GT(opaque, 20) << "cursor " << id << " is almost empty";
    }
    // The ids right after two of the runs must stay free, which catches a table that has grown or
    // shifted.
    EXPECT_EQ(pf::findCursor(134), nullptr);
    EXPECT_EQ(pf::findCursor(218), nullptr);
    // Each pan direction has a picture of its own.
    for (int a = 203; a <= 210; ++a)
        for (int b = a + 1; b <= 210; ++b) {
            const pf::CursorResource* x = pf::findCursor(a);
            const pf::CursorResource* y = pf::findCursor(b);
            // The length comes from x alone, so the eight pan cursors 203 to 210 have to be of one
            // size for this comparison to hold.
            EXPECT_NE(0, std::memcmp(x->argb, y->argb, sizeof(uint32_t) * size_t(x->width * x->height)))
                << a << " and " << b;
        }
}

TEST(ProgramIcon, IconOneTwentyEightIsABitmap) {
    // The icon comes back in the same resource type as the bitmaps, so the same DIB parser reads
    // it.
    const pf::BitmapResource* icon = pf::findIcon(128);
    ASSERT_NE(icon, nullptr);
    pf::DibInfo info;
    ASSERT_TRUE(pf::parseDib(icon->dib, icon->size, &info));
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 32);
}

// ---- Dialog templates -----------------------------------------------------------------------

struct DialogShape {
    int id;
    // UTF-8 here; the test converts it to CP932 before comparing, because the templates hold CP932
    // bytes.
    const char* caption;
    int cx, cy;
    // Counts the statics too, not just the controls a user can operate.
    int itemCount;
};

// One row for each dialog id from 129 to 133. The same ids must be free among the bitmaps, as the
// first bitmap test checks.
const DialogShape kDialogs[] = {
    {129, "ＢＧＭ設定", 274, 246, 22},
    {130, "解像度を変更してください。", 250, 62, 3},
    {131, "スライド設定", 154, 138, 11},
    {132, "音量設定", 145, 68, 4},
    {133, "表示色を変更してください。", 261, 63, 3},
};

TEST(ProgramDialogs, CaptionsSizesAndFonts) {
    for (const DialogShape& d : kDialogs) {
        const pf::DialogTemplate* t = pf::findDialog(d.id);
        ASSERT_NE(t, nullptr) << "dialog " << d.id;
        // Wrapped in std::string so that the bytes are compared and not two pointers.
        EXPECT_EQ(std::string(t->caption), cp932(d.caption)) << d.id;
        EXPECT_EQ(t->cx, d.cx) << d.id;
        EXPECT_EQ(t->cy, d.cy) << d.id;
        EXPECT_EQ(t->itemCount, d.itemCount) << d.id;
        EXPECT_EQ(std::string(t->fontName), cp932("ＭＳ ゴシック")) << d.id;
        EXPECT_EQ(t->fontSize, 10) << d.id;
    }
}

struct ControlCase {
    int dialog;
    int id;
    const char* className;
    const char* text;  // null: not checked
    // Dialog units, as the template stores them, not pixels.
    int x, y, cx, cy;
};

// A selection, not the full templates. Controls 5 to 9 of dialog 129 are missing here, and 4 and
// 10 have a null text, because the music dialog test checks the track titles by their prefix.
const ControlCase kControls[] = {
    {129, 1, "BUTTON", "OK", 70, 224, 48, 14},
    {129, 2, "BUTTON", "Cancel", 156, 224, 48, 14},
    {129, 3, "SCROLLBAR", nullptr, 96, 2, 105, 11},
    {129, 4, "BUTTON", nullptr, 6, 66, 138, 8},
    {129, 10, "BUTTON", nullptr, 6, 138, 190, 8},
    {129, 11, "BUTTON", "全曲ループ", 92, 20, 55, 8},
    {129, 12, "BUTTON", "１曲ループ", 150, 20, 55, 8},
    {129, 13, "BUTTON", "有効", 90, 36, 35, 8},
    {130, 1, "BUTTON", "OK", 100, 40, 50, 14},
    {131, 1, "BUTTON", "OK", 26, 114, 40, 14},
    {131, 3, "SCROLLBAR", nullptr, 33, 18, 89, 12},
    {131, 4, "BUTTON", "ループする", 28, 53, 91, 9},
    {131, 5, "BUTTON", "黒", 28, 82, 35, 10},
    {131, 6, "BUTTON", "白", 28, 96, 35, 10},
    {132, 1, "BUTTON", "OK", 24, 41, 42, 14},
    {132, 2, "BUTTON", "Cancel", 78, 41, 40, 13},
    {132, 3, "SCROLLBAR", nullptr, 21, 18, 105, 11},
    {133, 1, "BUTTON", "OK", 105, 41, 50, 14},
};

// Returns the first item with the id, or null. Callers must test for null before they use the
// result.
const pf::DialogItemTemplate* controlOf(const pf::DialogTemplate* t, int id) {
    for (int k = 0; k < t->itemCount; ++k)
        if (t->items[k].id == id) return &t->items[k];
    return nullptr;
}

// A check box or radio button: its text stands right of its mark.
bool isMarkButton(const pf::DialogItemTemplate& item) {
    const uint32_t kTypeMask = 0xF, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3, BS_RADIOBUTTON = 4,
                   BS_AUTORADIOBUTTON = 9;
    uint32_t type = item.style & kTypeMask;
    return std::strcmp(item.className, "BUTTON") == 0 &&
           (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// A memory DC with a dialog template's font selected, as the window system measures with it.
struct DialogFontDC {
    pf::Font* font;
    pf::DC* dc;
    explicit DialogFontDC(const pf::DialogTemplate* t)
        : font(pf::createFont(t->fontName, pf::dialogFontPixels(t->fontSize), 400, false, false)),
          dc(pf::createMemoryDC()) {
        pf::selectFont(dc, font);
    }
    ~DialogFontDC() {
        pf::deleteDC(dc);
        pf::deleteFont(font);
    }
};

// Every control's text fits the control, in the dialog's font as the window system measures
// and draws it: a check box's or radio button's text has the room right of its mark.
TEST(ProgramDialogs, EveryTextFitsItsControl) {
    for (int id = 129; id <= 133; ++id) {
        const pf::DialogTemplate* t = pf::findDialog(id);
        ASSERT_NE(t, nullptr) << id;
        DialogFontDC measure(t);
        for (int k = 0; k < t->itemCount; ++k) {
            const pf::DialogItemTemplate& item = t->items[k];
            if (std::strcmp(item.className, "STATIC") != 0 && std::strcmp(item.className, "BUTTON") != 0) continue;
            pf::Rect r = pf::dialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
            pf::Point text = pf::measureText(measure.dc, item.text, int(std::strlen(item.text)));
            int room = r.right - r.left - (isMarkButton(item) ? pf::kMarkLabelLeft : 0);
            EXPECT_LE(text.x, room) << "dialog " << id << " item " << k + 1 << " (" << item.cx << " units wide)";
            EXPECT_LE(text.y, r.bottom - r.top) << "dialog " << id << " item " << k + 1;
        }
    }
}

// Where a static text or a check box's or radio button's text is drawn, in pixels of the
// dialog's client.
pf::Rect textInk(const pf::DialogItemTemplate& item, pf::DC* dc) {
    const uint32_t SS_ALIGN = 3, SS_CENTER = 1, SS_RIGHT = 2;
    pf::Rect r = pf::dialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
    int width = pf::measureText(dc, item.text, int(std::strlen(item.text))).x;
    int left = r.left;
    if (isMarkButton(item)) left += pf::kMarkLabelLeft;
    else if ((item.style & SS_ALIGN) == SS_CENTER) left = (r.left + r.right - width) / 2;
    else if ((item.style & SS_ALIGN) == SS_RIGHT) left = r.right - width;
    return pf::Rect{left, r.top, left + width, r.bottom};
}

// No text runs up to another control beside it or to the dialog's edge: at least 3 pixels
// lie between, in the window system's dialog units and text widths.
TEST(ProgramDialogs, EveryTextKeepsClearOfItsNeighboursAndTheEdges) {
    const int kGap = 3;
    for (int id = 129; id <= 133; ++id) {
        const pf::DialogTemplate* t = pf::findDialog(id);
        ASSERT_NE(t, nullptr) << id;
        DialogFontDC measure(t);
        pf::Rect client = pf::dialogUnitsToPixels(0, 0, t->cx, t->cy);
        for (int k = 0; k < t->itemCount; ++k) {
            const pf::DialogItemTemplate& item = t->items[k];
            if (std::strcmp(item.className, "STATIC") != 0 && !isMarkButton(item)) continue;
            pf::Rect ink = textInk(item, measure.dc);
            EXPECT_GE(ink.left, client.left + kGap) << "dialog " << id << " item " << k + 1;
            EXPECT_LE(ink.right, client.right - kGap) << "dialog " << id << " item " << k + 1;
            for (int j = 0; j < t->itemCount; ++j) {
                if (j == k) continue;
                const pf::DialogItemTemplate& other = t->items[j];
                pf::Rect o = pf::dialogUnitsToPixels(other.x, other.y, other.cx, other.cy);
                if (o.bottom <= ink.top || o.top >= ink.bottom) continue;  // another row
                bool clear = o.left >= ink.right + kGap || o.right + kGap <= ink.left;
                EXPECT_TRUE(clear) << "dialog " << id << ": item " << k + 1 << "'s text (x " << ink.left << " to "
                                   << ink.right << ") and item " << j + 1 << " (x " << o.left << " to " << o.right
                                   << ")";
            }
        }
    }
}

TEST(ProgramDialogs, ControlsWithTheirIdsAndPlaces) {
    for (const ControlCase& c : kControls) {
        const pf::DialogTemplate* t = pf::findDialog(c.dialog);
        ASSERT_NE(t, nullptr);
        const pf::DialogItemTemplate* item = controlOf(t, c.id);
        ASSERT_NE(item, nullptr) << "dialog " << c.dialog << " control " << c.id;
        EXPECT_STREQ(item->className, c.className) << c.dialog << "/" << c.id;
        // A null text in the table leaves the item's text to other tests; place and class are
        // still checked.
        if (c.text) {
            EXPECT_EQ(std::string(item->text), cp932(c.text)) << c.dialog << "/" << c.id;
        }
        EXPECT_EQ(item->x, c.x) << c.dialog << "/" << c.id;
        EXPECT_EQ(item->y, c.y) << c.dialog << "/" << c.id;
        EXPECT_EQ(item->cx, c.cx) << c.dialog << "/" << c.id;
        EXPECT_EQ(item->cy, c.cy) << c.dialog << "/" << c.id;
    }
}

// The track radio buttons 4..10 are one group, 12 and 11 another, each started by WS_GROUP,
// and every track title begins with the note sign and the track's full-width number.
TEST(ProgramDialogs, MusicDialogGroupsAndTrackTitles) {
    // In a dialog, WS_GROUP starts a group that runs to the next control with the style. A stray
    // one among the tracks would split them, and two tracks could then be chosen at once.
    const uint32_t WS_GROUP = 0x00020000, BS_AUTORADIOBUTTON = 0x0009;
    const pf::DialogTemplate* t = pf::findDialog(129);
    ASSERT_NE(t, nullptr);
    static const char* const kNumbers[] = {"１", "２", "３", "４", "５", "６", "７"};
    // Ids 4 to 12 are nine radio buttons: seven tracks and the two loop modes.
    for (int id = 4; id <= 12; ++id) {
        const pf::DialogItemTemplate* item = controlOf(t, id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->style & 0xF, BS_AUTORADIOBUTTON) << id;
        EXPECT_EQ((item->style & WS_GROUP) != 0, id == 4 || id == 12) << id;
        if (id <= 10) {
            // Track numbers start at id 4, so id 4 takes kNumbers[0] and id 10 takes kNumbers[6].
            // The three characters are double-byte in CP932, which makes a prefix of 6 bytes.
            std::string prefix = cp932("♪") + cp932(kNumbers[id - 4]) + cp932("．");
            // rfind with position 0 can match just at the start, so it is a starts-with test and
            // gives npos otherwise.
            EXPECT_EQ(std::string(item->text).rfind(prefix, 0), 0u) << id;
            EXPECT_GT(std::strlen(item->text), prefix.size()) << "track " << id - 3 << " has no title";
        }
    }
    // Statics: the four headings and the five credit lines.
    int statics = 0;
    // The nine statics and the 13 controls with ids 1 to 13 make up the 22 items that kDialogs
    // expects.
    for (int k = 0; k < t->itemCount; ++k) statics += std::strcmp(t->items[k].className, "STATIC") == 0;
    EXPECT_EQ(statics, 9);
}

TEST(ProgramDialogs, WarningTextsAsTheProgramShowsThem) {
    struct Line {
        int dialog;
        const char* text;
    };
    // The match is exact, so the trailing spaces of the third line belong to the expected text.
    const Line lines[] = {
        {130, "このプログラムは現在の画面解像度では動作しません。"},
        {130, "画面解像度を800×600以上に設定をしてからご利用下さい。"},
        {133, "このプログラムは、現在の色数では動作しません。   "},
        {133, "３万２０００色（１６Bit）以上に設定してからご利用下さい。"},
    };
    for (const Line& line : lines) {
        const pf::DialogTemplate* t = pf::findDialog(line.dialog);
        ASSERT_NE(t, nullptr);
        bool found = false;
        // Compares contents, since one side is a std::string. The line may stand in any item; its
        // position is not checked.
        for (int k = 0; k < t->itemCount; ++k) found = found || t->items[k].text == cp932(line.text);
        EXPECT_TRUE(found) << "dialog " << line.dialog << " lacks a line";
    }
}

}  // namespace
