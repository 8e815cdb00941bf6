// The compiled test pack: every resource found by id, bitmaps as packed DIBs with their
// pixels, cursors with hot spots, a dialog template with CP932 texts, later packs winning.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Reads the raw bytes without skipping white space. A file that cannot be opened gives an empty
// vector, so check the size before indexing into it.
std::vector<uint8_t> testFile(const char* name) {
    std::ifstream in(std::string(HANAMO_TEST_DATA) + "/resources/" + name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Copies exactly size bytes, so that two DIBs can be compared as vectors, length included.
std::vector<uint8_t> bytesOf(const pf::BitmapResource* b) {
    return std::vector<uint8_t>(b->dib, b->dib + b->size);
}

// The bytes of pixel (x, y), top-down, of a DIB of 8 bits or more per pixel.
const uint8_t* pixelAt(const pf::BitmapResource* b, const pf::DibInfo& info, int x, int y) {
    // A bottom-up DIB stores its lowest row first: with a height of 2, y = 0 is stored row 1 and y
    // = 1 is stored row 0.
    int row = info.topDown ? y : info.height - 1 - y;
    // The stride includes the padding of a row, so it must come from the parsed header and not
    // from the width. At 24 bits, x = 2 is 6 bytes into the row.
    return b->dib + info.pixelOffset + info.stride * size_t(row) + size_t(x * info.bitCount / 8);
}

TEST(ResourcePack, FindsEveryIdAndNothingElse) {
    for (int id : {1004, 2001, 2002, 2003, 2004, 2999}) {
        const pf::BitmapResource* b = pf::findBitmap(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_EQ(b->id, id);
    }
    for (int id : {128, 201}) {
        ASSERT_NE(pf::findCursor(id), nullptr) << id;
        EXPECT_EQ(pf::findCursor(id)->id, id);
    }
    ASSERT_NE(pf::findDialog(130), nullptr);
    ASSERT_NE(pf::findIcon(128), nullptr);
    // Ids right beside existing ones, such as 1005, 2000 and 2005, show that a search does not
    // settle for the nearest entry. The others try zero, a negative id and large values.
    for (int id : {0, -1, 1, 1005, 2000, 2005, 4999, 65535}) EXPECT_EQ(pf::findBitmap(id), nullptr) << id;
    EXPECT_EQ(pf::findBitmap(128), nullptr);  // an icon's id is not a bitmap's
    EXPECT_EQ(pf::findCursor(130), nullptr);
    EXPECT_EQ(pf::findDialog(131), nullptr);
    // 128 names both a cursor and an icon, yet it must not be found as a dialog: each kind has its
    // own ids.
    EXPECT_EQ(pf::findDialog(128), nullptr);
    EXPECT_EQ(pf::findIcon(129), nullptr);
}

// The header values that parseDib must report for one bitmap, with the file it was packed from.
struct BitmapCase {
    int id;
    const char* file;
    int width, height, bitCount;
    bool topDown;
};

// The widths make row padding matter: 3 pixels of 24 bits are 9 bytes in a 12-byte row, and 9
// pixels of 1 bit are 2 bytes in a 4-byte row.
const BitmapCase kBitmapCases[] = {
    {2001, "rgb24.bmp", 3, 2, 24, false},
    {2002, "pal8_gap.bmp", 5, 3, 8, false},
    {2003, "mono_topdown.bmp", 9, 2, 1, true},
    {2004, "bitfields32.bmp", 2, 2, 32, false},
    {1004, "orange.dib", 1, 1, 24, false},
};

TEST(ResourcePack, BitmapsArePackedDibsOfTheirFiles) {
    for (const BitmapCase& c : kBitmapCases) {
        SCOPED_TRACE(c.file);
        const pf::BitmapResource* b = pf::findBitmap(c.id);
        ASSERT_NE(b, nullptr);
        pf::DibInfo info;
        // Asserted because the checks below read info, which has meaning only after a successful
        // parse.
        ASSERT_TRUE(pf::parseDib(b->dib, b->size, &info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.bitCount, c.bitCount);
        EXPECT_EQ(info.topDown, c.topDown);
        // Nothing after the pixels, nothing between the colour table and them.
        EXPECT_EQ(info.pixelOffset + info.stride * size_t(info.height), b->size);
        std::vector<uint8_t> file = testFile(c.file);
        // Guards both the two signature bytes and the begin() + 14 below.
        ASSERT_GT(file.size(), 14u);
        // A .bmp begins with a 14-byte file header marked BM, which the pack leaves out. 2002 is
        // not compared byte for byte because its file has extra bytes that the pack drops.
        if (file[0] == 'B' && file[1] == 'M' && c.id != 2002) {
            EXPECT_EQ(bytesOf(b), std::vector<uint8_t>(file.begin() + 14, file.end()));
        } else if (c.id != 2002) {
            // A file without the BM mark is already a bare DIB and must be packed unchanged.
            EXPECT_EQ(bytesOf(b), file);
        }
    }
}

TEST(ResourcePack, BitmapPixelsAreWhereTheHeaderSays) {
    pf::DibInfo info;
    const pf::BitmapResource* rgb = pf::findBitmap(2001);
    ASSERT_TRUE(pf::parseDib(rgb->dib, rgb->size, &info));
    const uint8_t* p = pixelAt(rgb, info, 0, 0);  // top left: red, stored B G R
    EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{0, 0, 255}));
    // Bottom right, so it lies in the first stored row at byte 6. The bytes 56 34 12 are blue,
    // green, red, that is the colour 0x123456.
    p = pixelAt(rgb, info, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{0x56, 0x34, 0x12}));

    // The file has junk bytes between its colour table and its pixels; the pack must not.
    const pf::BitmapResource* pal = pf::findBitmap(2002);
    ASSERT_TRUE(pf::parseDib(pal->dib, pal->size, &info));
    // The palette has 4 entries instead of the 256 that 8 bits allow, so the pixel offset has to
    // be worked out from the real count.
    EXPECT_EQ(info.colorCount, 4);
    const uint8_t topRow[5] = {0, 1, 2, 3, 1};
    const uint8_t bottomRow[5] = {2, 0, 1, 0, 2};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(*pixelAt(pal, info, x, 0), topRow[x]) << x;
        // Row 2 is the lowest of three and thus the first stored. A wrong pixel offset or row
        // order would show here or in the top row.
        EXPECT_EQ(*pixelAt(pal, info, x, 2), bottomRow[x]) << x;
    }
    // Searches the whole DIB for the filler value. This works only while the header, palette and
    // pixels of the test file contain no 0xAA of their own.
    for (size_t i = 0; i < pal->size; ++i) EXPECT_NE(pal->dib[i], 0xAA) << i;

    const pf::BitmapResource* fields = pf::findBitmap(2004);
    ASSERT_TRUE(pf::parseDib(fields->dib, fields->size, &info));
    // Compression 3 is BI_BITFIELDS, where colour masks say which bits of a pixel hold each
    // channel. masks[0] is red and masks[2] is blue.
    EXPECT_EQ(info.compression, 3u);
    EXPECT_EQ(info.masks[0], 0x00FF0000u);
    EXPECT_EQ(info.masks[2], 0x000000FFu);
    EXPECT_EQ(pixelAt(fields, info, 0, 1)[0], 3);  // first stored pixel: bottom left
}

TEST(ResourcePack, IconIsAPackedDib) {
    const pf::BitmapResource* icon = pf::findIcon(128);
    ASSERT_NE(icon, nullptr);
    std::vector<uint8_t> file = testFile("icon4.bmp");
    // Icons are packed like bitmaps: the 14-byte file header goes and the rest stays as it is.
    EXPECT_EQ(bytesOf(icon), std::vector<uint8_t>(file.begin() + 14, file.end()));
    pf::DibInfo info;
    ASSERT_TRUE(pf::parseDib(icon->dib, icon->size, &info));
    EXPECT_EQ(info.bitCount, 4);
    // The full palette of 4 bits per pixel, 2 to the power of 4.
    EXPECT_EQ(info.colorCount, 16);
}

struct CursorPixel {
    int id, x, y;
    uint32_t argb;
};

// The top byte is alpha: 0xFF000000 is opaque black, while 0x00000000 is fully transparent. Points
// must lie inside the cursor, which is 8x8 for 128 and 7x5 for 201.
const CursorPixel kCursorPixels[] = {
    {128, 0, 0, 0xFF000000}, {128, 1, 0, 0x00000000}, {128, 1, 2, 0xFFFFFFFF},
    {128, 7, 7, 0x00000000}, {128, 2, 7, 0xFF000000},
    {201, 3, 0, 0xFFFF0000}, {201, 0, 0, 0x00000000}, {201, 6, 2, 0xFFFF0000},
    {201, 6, 4, 0x00000000},
};

TEST(ResourcePack, CursorsHaveTheirPicturesAndHotSpots) {
    const pf::CursorResource* arrow = pf::findCursor(128);
    const pf::CursorResource* cross = pf::findCursor(201);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(arrow->width, 8);
    EXPECT_EQ(arrow->height, 8);
    EXPECT_EQ(arrow->hotX, 0);
    EXPECT_EQ(arrow->hotY, 0);
    EXPECT_EQ(cross->width, 7);
    EXPECT_EQ(cross->height, 5);
    EXPECT_EQ(cross->hotX, 3);
    EXPECT_EQ(cross->hotY, 2);
    for (const CursorPixel& c : kCursorPixels) {
        const pf::CursorResource* cur = pf::findCursor(c.id);
        // Cursor pixels are stored top-down without row padding: (6, 4) of the 7-pixel-wide cursor
        // is element 4 * 7 + 6 = 34.
        EXPECT_EQ(cur->argb[c.y * cur->width + c.x], c.argb) << c.id << " at " << c.x << "," << c.y;
    }
}

TEST(ResourcePack, DialogTemplateHasItsFieldsAndCp932Texts) {
    const pf::DialogTemplate* d = pf::findDialog(130);
    ASSERT_NE(d, nullptr);
    // Compares the raw CP932 bytes, two for each character here. Texts must come out of the pack
    // in that encoding, not converted to UTF-8.
    EXPECT_STREQ(d->caption, "\x83\x65\x83\x58\x83\x67");  // テスト
    EXPECT_EQ(d->style, pf::WS_POPUP | pf::WS_CAPTION | pf::WS_SYSMENU | 0x80u);
    EXPECT_EQ(d->x, 20);
    EXPECT_EQ(d->y, 30);
    EXPECT_EQ(d->cx, 180);
    EXPECT_EQ(d->cy, 90);
    EXPECT_STREQ(d->fontName, "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");  // ＭＳ ゴシック
    EXPECT_EQ(d->fontSize, 9);
    // Asserted because the three items are indexed directly below.
    ASSERT_EQ(d->itemCount, 3);
    const pf::DialogItemTemplate& label = d->items[0];
    EXPECT_STREQ(label.className, "STATIC");
    // The id has to come back as a signed -1, not as 65535.
    EXPECT_EQ(label.id, -1);
    EXPECT_STREQ(label.text, "\x82\xA0\x82\xA2\x82\xA4");  // あいう
    EXPECT_EQ(label.style, pf::WS_VISIBLE | 0x1u);
    const pf::DialogItemTemplate& bar = d->items[1];
    EXPECT_STREQ(bar.className, "SCROLLBAR");
    EXPECT_EQ(bar.id, 100);
    EXPECT_STREQ(bar.text, "");
    const pf::DialogItemTemplate& ok = d->items[2];
    EXPECT_STREQ(ok.className, "BUTTON");
    EXPECT_EQ(ok.id, 1);
    EXPECT_STREQ(ok.text, "OK");
    EXPECT_EQ(ok.style, pf::WS_VISIBLE | 0x00010000u | 0x1u);
    EXPECT_EQ(ok.x, 65);
    EXPECT_EQ(ok.y, 60);
    EXPECT_EQ(ok.cx, 50);
    EXPECT_EQ(ok.cy, 14);
}

TEST(ResourcePack, ALaterPackWinsAndEarlierOnesStayReachable) {
    // Makes sure the id exists beforehand, so that the test shows one pack overriding another and
    // not just a new id being added.
    const pf::BitmapResource* before = pf::findBitmap(2999);
    ASSERT_NE(before, nullptr);
    // The data is static because the pack points at it and must not be left pointing at a dead
    // stack frame when the test returns.
    static const uint8_t replacement[4] = {1, 2, 3, 4};
    // These four bytes are no valid DIB. They serve only to be recognised, so 2999 must not be
    // parsed once this pack is added.
    static const pf::BitmapResource bitmaps[] = {{2999, replacement, sizeof replacement}};
    static pf::ResourcePack pack;
    pack.bitmaps = bitmaps;
    pack.bitmapCount = 1;
    pf::addResourcePack(nullptr);  // ignored
    pf::addResourcePack(&pack);
    const pf::BitmapResource* after = pf::findBitmap(2999);
    ASSERT_NE(after, nullptr);
    // Compares addresses, not contents: the lookup must hand out the very array that the new pack
    // points to.
    EXPECT_EQ(after->dib, replacement);
    EXPECT_NE(pf::findBitmap(2001), nullptr);  // the older pack is still searched
    EXPECT_NE(pf::findCursor(128), nullptr);    // a pack without cursors hides none
}

}  // namespace
