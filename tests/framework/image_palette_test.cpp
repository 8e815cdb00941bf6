// New DIBs, memory blocks, the built-in palette, the dither tables and the ordered dither.
#include "image_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace imagetest;

namespace {

TEST(MemoryBlocks, AreZeroFilledAndFreedOnce) {
    u8* p = static_cast<u8*>(QValloc(100));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0);
    EXPECT_TRUE(QVfree(p));
    // Compares addresses and does not touch the memory. A block is forgotten once freed, so a
    // second call finds nothing and returns false.
    EXPECT_FALSE(QVfree(p));
    int local = 0;
    // An address that QValloc never handed out is turned away instead of reaching the allocator.
    EXPECT_FALSE(QVfree(&local));
    EXPECT_FALSE(QVfree(nullptr));
    EXPECT_EQ(QValloc(0), nullptr);
}

struct NewDib {
    i32 bpp, width, height;
    // Rows pad to 4 bytes: 33 pixels at 1 bpp need 5 bytes, stored as 8, so two rows give 16.
    // clrUsed is what the new header reports, and at 1 bpp that is 0 although the table has 2
    // entries.
    u32 sizeImage, clrUsed;
};

const NewDib kNewDibs[] = {
    {24, 3, 2, 24, 0}, {1, 33, 2, 16, 0}, {4, 5, 3, 12, 16}, {8, 5, 1, 8, 256}, {16, 3, 1, 8, 0}, {32, 2, 2, 16, 0},
};

TEST(CreateDib, HasTheHeaderTableAndZeroPixelsOfItsDepth) {
    for (const NewDib& c : kNewDibs) {
        QVDIB* dib = QVcreateDIB(c.bpp, c.width, c.height);
        ASSERT_NE(dib, nullptr) << c.bpp;
        QVBitmapInfoHeader h = QVgetDIBHeader(dib);
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, c.width);
        EXPECT_EQ(h.biHeight, c.height);
        EXPECT_EQ(h.biBitCount, c.bpp);
        EXPECT_EQ(h.biSizeImage, c.sizeImage) << c.bpp;
        EXPECT_EQ(h.biClrUsed, c.clrUsed) << c.bpp;
        // 1064 is 40 header bytes plus room for 256 table entries of 4 bytes. The block has that
        // room at each depth tested, even where the table is shorter or absent.
        EXPECT_EQ(dib->size, c.sizeImage + 1064u);
        // An empty table still counts 2^bpp entries below 16 bits.
        u32 tableEntries = c.clrUsed ? c.clrUsed : c.bpp <= 8 ? 1u << c.bpp : 0;
        const u8* pixels = QVgetDIBPixels(dib);
        // Pixels follow the table in use, not the reserved room: at 4 bpp they begin at 40 + 64 =
        // 104, at 1 bpp at 48, at 24 bpp at 40.
        EXPECT_EQ(pixels, dib->block + 40 + 4 * tableEntries);
        // EXPECT_EQ does not stop the test, so a null pointer has to be skipped before the loop
        // reads through it.
        if (!pixels) continue;
        for (u32 i = 0; i < c.sizeImage; ++i) EXPECT_EQ(pixels[i], 0);
        QVfreeDIB(dib);
    }
}

TEST(CreateDib, TableRepeatsTheSixteenStandardColours) {
    QVDIB* dib = QVcreateDIB(8, 2, 2);
    ASSERT_NE(dib, nullptr);
    // The table starts right after the 40-byte header. The comparisons below use memcmp with a
    // length because the expected bytes contain zeros, which would end a string comparison early.
    const u8* t = dib->block + 40;
    // Entry 1 dark red, 8 grey, 15 white, as {blue, green, red, 0}; entry 17 repeats 1.
    EXPECT_EQ(std::memcmp(t + 4 * 1, "\x00\x00\x80\x00", 4), 0);
    EXPECT_EQ(std::memcmp(t + 4 * 8, "\x80\x80\x80\x00", 4), 0);
    EXPECT_EQ(std::memcmp(t + 4 * 15, "\xFF\xFF\xFF\x00", 4), 0);
    EXPECT_EQ(std::memcmp(t + 4 * 17, t + 4 * 1, 4), 0);
    // 255 = 15 * 16 + 15, so the last entry repeats entry 15: the sixteen colours fill the table
    // exactly 16 times.
    EXPECT_EQ(std::memcmp(t + 4 * 255, t + 4 * 15, 4), 0);
    QVfreeDIB(dib);
}

TEST(CreateDib, RefusesBadDepthsAndSizes) {
    // Each row is depth, width, height. The limits match those of the BMP loader: 16384 on a side
    // and 64 Mi pixels, which 16384 x 4097 exceeds by one row.
    const i32 bad[][3] = {{0, 2, 2}, {2, 2, 2}, {24, 0, 2}, {24, 2, 0}, {24, -1, 2}, {24, 16385, 1}, {24, 16384, 4097}};
    for (const auto& b : bad) EXPECT_EQ(QVcreateDIB(b[0], b[1], b[2]), nullptr) << b[0] << " " << b[1] << " " << b[2];
}

TEST(DibRect, IsOneSharedRectangleHoldingTheLastSize) {
    QVDIB* a = QVcreateDIB(24, 7, 9);
    QVDIB* b = QVcreateDIB(24, 30, 4);
    RECT* first = QVgetDIBRect(nullptr);
    // Has to be checked before the next call, since first points at the shared rectangle and later
    // calls overwrite it. A caller that needs two sizes at once must copy them.
    EXPECT_EQ(first->right, 0);
    EXPECT_EQ(first->bottom, 0);
    QVgetDIBRect(a);
    RECT* second = QVgetDIBRect(b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->left, 0);
    EXPECT_EQ(second->top, 0);
    EXPECT_EQ(second->right, 30);
    EXPECT_EQ(second->bottom, 4);
    QVfreeDIB(a);
    QVfreeDIB(b);
    EXPECT_FALSE(QVfreeDIB(nullptr));
}

TEST(DrawDib, StretchesTheWholeBitmapAndRefusesNulls) {
    QVDIB* dib = QVcreateDIB(24, 4, 4);
    ASSERT_NE(dib, nullptr);
    // A 24-bit DIB has no table, so its pixels come directly after the header.
    u8* px = dib->block + 40;
    // The bottom-left quarter (stored rows 0 and 1) red, the top-right one blue.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Rows are 12 bytes and pixels are blue, green, red: offset + 2 sets red. Stored rows
            // 0 and 1 are the bottom of the picture.
            px[y * 12 + 3 * x + 2] = 255;
            // Offset + 0 is blue; stored rows 2 and 3 with columns 2 and 3 make the top-right
            // quarter.
            px[(y + 2) * 12 + 3 * (x + 2)] = 255;
        }
    Picture full = drawnPixels(dib, 4, 4);
    EXPECT_EQ(full.at(0, 3), 0xFF0000u);
    EXPECT_EQ(full.at(1, 2), 0xFF0000u);
    EXPECT_EQ(full.at(3, 0), 0x0000FFu);
    EXPECT_EQ(full.at(0, 0), 0x000000u);

    pf::Surface* s = pf::createSurface(2, 2);
    pf::DC* dc = pf::createMemoryDC();
    pf::selectSurface(dc, s);
    // At half size each target pixel covers one quarter of a single colour, so the result is the
    // same whichever source pixels the stretch picks or mixes.
    RECT half{0, 0, 2, 2};
    EXPECT_TRUE(QVdrawDIB(dib, dc, &half));
    EXPECT_EQ(pf::getPixel(dc, 0, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pf::getPixel(dc, 1, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(QVdrawDIB(nullptr, dc, &half));
    EXPECT_FALSE(QVdrawDIB(dib, nullptr, &half));
    EXPECT_FALSE(QVdrawDIB(dib, dc, nullptr));
    EXPECT_FALSE(QVdrawDIBToWindow(dib, nullptr, &half));
    pf::deleteDC(dc);
    pf::deleteSurface(s);
    QVfreeDIB(dib);
}

// ---- The built-in palette and the dither tables ------------------------------------------

int indexOfColour(int r, int g, int b) {
    // The lowest matching index wins, which matters for repeated colours: entry 5 holds the same
    // colour as entry 1, so looking that colour up gives 1. A colour that is absent gives -1.
    for (int i = 0; i < 256; ++i) {
        const QVPaletteEntry& e = gBuiltinPalette.entries[i];
        if (e.red == r && e.green == g && e.blue == b) return i;
    }
    return -1;
}

TEST(BuiltinPalette, HoldsTheStaticEntriesTheGreysAndTwoHundredTwelveCubeColours) {
    EXPECT_EQ(gBuiltinPalette.version, 0x300u);
    EXPECT_EQ(gBuiltinPalette.count, 256u);
    const QVPaletteEntry* e = gBuiltinPalette.entries;
    EXPECT_EQ(e[5].red, 128);  // repeats entry 1
    EXPECT_EQ(e[5].green, 0);
    EXPECT_EQ(e[9].blue, 240);
    EXPECT_EQ(e[13].red, 17);
    EXPECT_EQ(e[18].red, 85);
    EXPECT_EQ(e[28].green, 129);
    EXPECT_EQ(e[233].red, 193);
    EXPECT_EQ(e[245].red, 248);
    EXPECT_EQ(e[246].green, 251);
    EXPECT_EQ(e[250].green, 255);
    EXPECT_EQ(e[250].red, 0);
    EXPECT_EQ(e[255].blue, 255);
    for (int i = 0; i < 256; ++i) {
        // The ten entries at each end carry no flag; the 236 between them must all be marked
        // QV_PC_NOCOLLAPSE.
        bool noCollapse = i >= 10 && i <= 245;
        EXPECT_EQ(e[i].flags, noCollapse ? QV_PC_NOCOLLAPSE : 0) << i;
    }
    // The cube has 6 * 6 * 6 = 216 colours, with components in steps of 51 from 0 to 255. Four
    // have no entry, which leaves 212. The set checks that no two colours share a place.
    int cube = 0;
    std::set<int> places;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                int i = indexOfColour(51 * r, 51 * g, 51 * b);
                if (i < 0) continue;
                ++cube;
                places.insert(i);
            }
    EXPECT_EQ(cube, 212);
    EXPECT_EQ(places.size(), 212u);
    EXPECT_EQ(indexOfColour(51, 255, 0), -1);
    EXPECT_EQ(indexOfColour(0, 51, 255), -1);
}

TEST(DitherTables, TranslateEveryCubeColourToItsEntry) {
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                int expected = indexOfColour(51 * r, 51 * g, 51 * b);
                // The four absent colours fall back to the nearest pure one: the two with full
                // green to entry 250, the two with full blue to entry 252.
                if (expected < 0) expected = g == 5 ? 250 : 252;
                // Red varies fastest: the index is r + 6g + 36b with levels 0 to 5, so (51, 255,
                // 0) sits at 1 + 30 = 31.
                EXPECT_EQ(gDitherTranslate[r + 6 * g + 36 * b], expected) << r << g << b;
            }
    EXPECT_EQ(gDitherTranslate[1 + 6 * 5], 250);       // (51, 255, 0)
    EXPECT_EQ(gDitherTranslate[5 * 6 + 36 * 1], 250);  // (0, 255, 51)
    EXPECT_EQ(gDitherTranslate[1 + 36 * 5], 252);      // (51, 0, 255)
    EXPECT_EQ(gDitherTranslate[6 + 36 * 5], 252);      // (0, 51, 255)
    EXPECT_EQ(gDitherThreshold[0][0], 0);
    EXPECT_EQ(gDitherThreshold[0][1], 25);
    EXPECT_EQ(gDitherThreshold[1][0], 38);
    EXPECT_EQ(gDitherThreshold[7][7], 16);
    // The dither compares thresholds with a remainder modulo 51, which runs from 0 to 50. A
    // component that is an exact multiple of 51 has remainder 0 and never rises a level.
    for (const auto& row : gDitherThreshold)
        for (u8 t : row) EXPECT_LE(t, 50);
}

// Builds a one-colour 24-bit DIB that the caller must free. It writes through the result without a
// null check, so pass sizes that QVcreateDIB accepts.
QVDIB* flatDib(int width, int height, u8 r, u8 g, u8 b) {
    QVDIB* dib = QVcreateDIB(24, width, height);
    u8* px = dib->block + 40;
    size_t stride = QVdibStride(width, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            px[y * stride + 3 * x] = b;
            px[y * stride + 3 * x + 1] = g;
            px[y * stride + 3 * x + 2] = r;
        }
    return dib;
}

TEST(Dither, WhiteAndBlackAreSingleEntriesAndGreyFollowsTheThresholds) {
    struct Case {
        u8 value;
        int below, above;  // entries for rest <= T and rest > T
    };
    // 255 and 0 are multiples of 51, so below and above name the same entry. 128 = 2 * 51 + 26
    // lies between the levels 102 and 153 and becomes a mix of both.
    const Case cases[] = {{255, 255, 255}, {0, 0, 0}, {128, indexOfColour(102, 102, 102), indexOfColour(153, 153, 153)}};
    for (const Case& c : cases) {
        // 10 x 9 is larger than the 8 x 8 threshold table in both directions, so the pattern has
        // to wrap, and the 10-pixel rows need 2 bytes of padding.
        QVDIB* dib = flatDib(10, 9, c.value, c.value, c.value);
        // Takes the address of the pointer because the conversion can put another DIB in its
        // place. Pointers into the old block must not be used afterwards.
        ASSERT_TRUE(QVditherDIBTo8(&dib, &gBuiltinPalette));
        QVBitmapInfoHeader h = QVgetDIBHeader(dib);
        EXPECT_EQ(h.biBitCount, 8);
        EXPECT_EQ(h.biClrUsed, 256u);
        EXPECT_EQ(h.biSizeImage, 12u * 9);
        const u8* px = QVgetDIBPixels(dib);
        // 40 + 4 * 256: the dithered DIB has a full table ahead of its pixels.
        ASSERT_EQ(px, dib->block + 1064);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 10; ++x) {
                // y counts stored rows, bottom first, and so does the threshold pattern. For 128
                // the remainder is 26: thresholds 0 and 25 at the start of row 0 give the 153
                // grey, while 38 at the start of row 1 gives the 102 grey.
                int expected = c.value % 51 > gDitherThreshold[y % 8][x % 8] ? c.above : c.below;
                EXPECT_EQ(px[y * 12 + x], expected) << int(c.value) << " " << x << "," << y;
            }
        // The table is the palette's colours as {blue, green, red, 0}.
        EXPECT_EQ(dib->block[40 + 4 * 9], 240);
        EXPECT_EQ(dib->block[40 + 4 * 9 + 2], 164);
        EXPECT_EQ(dib->block[40 + 4 * 9 + 3], 0);
        QVfreeDIB(dib);
    }
}

TEST(Dither, LeavesEightBitDibsAndResourcesAlone) {
    QVDIB* eight = QVcreateDIB(8, 4, 4);
    QVDIB* before = eight;
    // A false result means nothing was converted, and the caller's pointer must be unchanged.
    EXPECT_FALSE(QVditherDIBTo8(&eight, &gBuiltinPalette));
    EXPECT_EQ(eight, before);
    QVfreeDIB(eight);

    // Static, because the pack stays registered after the test ends and resource DIBs point into
    // these bytes.
    static const uint8_t resource[] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                                       0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
    static const pf::BitmapResource res[] = {{31101, resource, sizeof resource}};
    static const pf::ResourcePack pack = {res, 1, nullptr, 0, nullptr, 0, nullptr, 0};
    pf::addResourcePack(&pack);
    QVDIB* dib = QVloadBitmap(31101);
    QVDIB* original = dib;
    ASSERT_NE(dib, nullptr);
    // A null palette is accepted; the white pixel still comes out as entry 255, its place in the
    // built-in palette.
    ASSERT_TRUE(QVditherDIBTo8(&dib, nullptr));
    // Resource memory cannot be rewritten, so the dithered picture has to be a separate DIB. That
    // one belongs to the caller, who frees it below.
    EXPECT_NE(dib, original);
    EXPECT_EQ(QVgetDIBPixels(dib)[0], 255);
    EXPECT_EQ(QVloadBitmap(31101), original);  // the resource itself is untouched
    EXPECT_EQ(resource[40], 255);
    QVfreeDIB(dib);
}

// ---- Palette operations on a true-colour display -----------------------------------------

TEST(Palettes, UsePaletteOfAnswersByTheDitherFlagAndChangesNothingHere) {
    QVDIB* dib = QVcreateDIB(8, 2, 2);
    // gAutoDither is global and shared with other tests, so its value is put back at the end.
    u8 saved = gAutoDither;
    gAutoDither = 1;
    EXPECT_FALSE(QVusePaletteOf(dib));
    gAutoDither = 0;
    EXPECT_FALSE(QVusePaletteOf(nullptr));
    // True means only that the DIB may keep its own colours. On this true-colour display no
    // palette is created or adopted, as the checks below show.
    EXPECT_TRUE(QVusePaletteOf(dib));
    EXPECT_EQ(gPalette, nullptr);  // no palette display: nothing adopted
    EXPECT_EQ(QVcreateDIBPalette(dib), nullptr);
    EXPECT_EQ(QVuseDefaultPalette(), nullptr);
    gAutoDither = saved;
    QVfreeDIB(dib);
}

TEST(Palettes, SetColorTableWritesIndicesOrColours) {
    QVDIB* dib = QVcreateDIB(4, 2, 2);
    // With the last argument 1 the table holds palette indices instead of colours: entry 7 becomes
    // the number 7, low byte first. No palette is needed for that.
    ASSERT_TRUE(QVsetDIBColorTable(dib, nullptr, 1));
    const u8* t = dib->block + 40;
    EXPECT_EQ(t[4 * 7], 7);
    EXPECT_EQ(t[4 * 7 + 1], 0);
    ASSERT_TRUE(QVsetDIBColorTable(dib, &gBuiltinPalette, 0));
    EXPECT_EQ(t[4 * 9], 240);  // entry 9 of the palette, blue first
    EXPECT_EQ(t[4 * 9 + 2], 164);
    EXPECT_FALSE(QVsetDIBColorTable(nullptr, nullptr, 0));
    QVDIB* rgb = QVcreateDIB(24, 2, 2);
    EXPECT_TRUE(QVsetDIBColorTable(rgb, nullptr, 0));  // no table: nothing to do
    QVfreeDIB(rgb);
    QVfreeDIB(dib);
}

TEST(Palettes, MapDibToPaletteRewritesPixelsAndTable) {
    QVDIB* dib = QVcreateDIB(8, 4, 1);
    // The pixels start after the complete table of 256 * 4 = 1024 bytes.
    u8* px = dib->block + 40 + 1024;
    // Table entries 1 (dark red) and 15 (white) are in the built-in palette at 1 and 255.
    px[0] = 15, px[1] = 1, px[2] = 0, px[3] = 12;  // 12: blue (0, 0, 255)
    // Works in place: the colour behind each pixel is looked up in the palette and the pixel
    // becomes that entry's index. White moves from 15 to 255 and blue from 12 to 252, while dark
    // red and black keep their numbers.
    QVmapDIBToPalette(dib, &gBuiltinPalette);
    QVBitmapInfoHeader h = QVgetDIBHeader(dib);
    EXPECT_EQ(h.biClrUsed, 256u);
    const u8* mapped = QVgetDIBPixels(dib);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[0], 255);
    EXPECT_EQ(mapped[1], 1);
    EXPECT_EQ(mapped[2], 0);
    EXPECT_EQ(mapped[3], 252);
    // The table must be replaced together with the pixels; new indices read through the old table
    // would show different colours.
    EXPECT_EQ(dib->block[40 + 4 * 246 + 1], 251);  // the palette's entry 246 now in the table
    QVfreeDIB(dib);
}

TEST(ScreenRect, IsZeroedThenTheDesktopAndNullIsIgnored) {
    // Starts with values other than zero so that fields left unwritten would be noticed.
    RECT r{5, 5, 5, 5};
    QVgetScreenRect(&r);
    pf::Rect d = pf::desktopRect();
    EXPECT_EQ(r.left, d.left);
    EXPECT_EQ(r.right, d.right);
    EXPECT_EQ(r.bottom, d.bottom);
    QVgetScreenRect(nullptr);
}

}  // namespace

// ---- On a display of 256 colours ---------------------------------------------------------

namespace {

// Runs each test on a headless display of 8 bits, where palettes are really created. gPalette and
// gAutoDither are globals, so they are put back afterwards for the tests that expect a true-colour
// display.
class PaletteDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.backend = pf::BackendKind::Headless;
        options.colorDepth = 8;
        ASSERT_TRUE(pf::init(options));
        ASSERT_EQ(QVgetScreenDepth(), 8);
        savedDither = gAutoDither;
    }
    void TearDown() override {
        // The palette goes before the shutdown, while the platform is still running. Clearing the
        // pointer keeps later tests from seeing a deleted palette; one of them expects gPalette to
        // be null.
        QVdeletePalette(gPalette);
        gPalette = nullptr;
        gAutoDither = savedDither;
        pf::shutdown();
    }
    // The initial value counts when SetUp fails early: gtest still calls TearDown, which then
    // restores 1.
    u8 savedDither = 1;
};

// A 2 x 1 8-bit DIB whose table holds two colours.
QVDIB* twoColourDib() {
    QVDIB* dib = QVcreateDIB(8, 2, 1);
    u8* t = dib->block + 40;
    // The fourth byte is set to 4 on purpose: it has to reappear as the flags of palette entry 0.
    t[0] = 10, t[1] = 20, t[2] = 30, t[3] = 4;  // entry 0: red 30, green 20, blue 10
    t[4] = 200, t[5] = 100, t[6] = 50;          // entry 1: red 50, green 100, blue 200
    return dib;
}

TEST_F(PaletteDisplay, DefaultPaletteIsACopyOfTheBuiltInOne) {
    QVPalette* p = QVuseDefaultPalette();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, gPalette);
    // It has to be a separate copy because TearDown deletes gPalette, and the built-in palette is
    // a global object that must not be deleted.
    EXPECT_NE(p, &gBuiltinPalette);
    EXPECT_EQ(std::memcmp(p, &gBuiltinPalette, sizeof gBuiltinPalette), 0);
}

TEST_F(PaletteDisplay, AnEightBitDibBringsItsOwnPaletteWhenDitherIsOff) {
    QVDIB* dib = twoColourDib();
    // Creates a palette without adopting it, so the caller has to delete it. Table bytes are blue,
    // green, red, and the palette entry has them sorted by name.
    QVPalette* p = QVcreateDIBPalette(dib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 256u);
    EXPECT_EQ(p->entries[0].red, 30);
    EXPECT_EQ(p->entries[0].blue, 10);
    EXPECT_EQ(p->entries[0].flags, 4);
    EXPECT_EQ(p->entries[1].green, 100);
    QVdeletePalette(p);

    gAutoDither = 0;
    QVuseDefaultPalette();
    // With dithering off the DIB's own colours replace the default palette in gPalette, which then
    // belongs to the fixture's cleanup.
    EXPECT_TRUE(QVusePaletteOf(dib));
    ASSERT_NE(gPalette, nullptr);
    EXPECT_EQ(gPalette->entries[1].blue, 200);
    QVDIB* rgb = QVcreateDIB(24, 2, 2);
    QVPalette* before = gPalette;
    EXPECT_EQ(QVcreateDIBPalette(rgb), nullptr);
    // Still true, because a 24-bit DIB can be shown without a palette of its own. The pointer
    // comparison proves that the current palette was kept and not rebuilt.
    EXPECT_TRUE(QVusePaletteOf(rgb));  // a 24-bit DIB brings none
    EXPECT_EQ(gPalette, before);
    QVfreeDIB(rgb);
    QVfreeDIB(dib);
}

TEST_F(PaletteDisplay, LoadedPicturesAreDitheredOnlyWhileAutoDitherIsOn) {
    // The lambda is called on the spot to build a 3 x 2 white picture; 255 throughout also fills
    // the row padding, which the loader ignores.
    std::vector<uint8_t> bmp = writeBmp([] {
        BmpFile f;
        f.width = 3, f.height = 2, f.bitCount = 24;
        f.pixels.assign(QVdibStride(3, 24) * 2, 255);
        return f;
    }());
    std::string path = ::testing::TempDir() + "hanamo_palette_white.bmp";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bmp.data(), 1, bmp.size(), out);
    std::fclose(out);
    // A palette is put in use before loading, so the dithered round has one to map to.
    QVuseDefaultPalette();
    for (u8 dither : {u8(1), u8(0)}) {
        gAutoDither = dither;
        QVDIB* dib = QVloadDIB(path.c_str(), 0);
        ASSERT_NE(dib, nullptr);
        // The same path gives 8 bits with the flag on and the stored 24 bits with it off, so the
        // flag is read at load time and not at startup.
        EXPECT_EQ(QVgetDIBHeader(dib).biBitCount, dither ? 8 : 24);
        if (dither) {
            EXPECT_EQ(QVgetDIBPixels(dib)[0], 255);  // white
        }
        QVfreeDIB(dib);
    }
    std::remove(path.c_str());
}

// This one is a single black pixel and the next a single white one. They are otherwise the same,
// so the pixel tells which resource was loaded.
const uint8_t kPlainResource[] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const uint8_t kMinusResource[] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0};
// The pair shares one number with opposite signs. Callers ask for 31201, and the loader picks the
// sign from gAutoDither.
const pf::BitmapResource kSigned[] = {{31201, kPlainResource, sizeof kPlainResource},
                                      {-31201, kMinusResource, sizeof kMinusResource}};
const pf::ResourcePack kSignedPack = {kSigned, 2, nullptr, 0, nullptr, 0, nullptr, 0};

TEST_F(PaletteDisplay, BitmapsComeFromTheMinusNamedResourceWhenDitherIsOff) {
    pf::addResourcePack(&kSignedPack);
    gAutoDither = 0;
    QVDIB* dib = QVloadBitmap(31201);
    ASSERT_NE(dib, nullptr);
    // Used in place from the resource, so there is nothing to free before dib is assigned again.
    EXPECT_EQ(dib->block, kMinusResource);
    gAutoDither = 1;
    QVuseDefaultPalette();
    dib = QVloadBitmap(31201);  // the plain one, dithered into a block of its own
    ASSERT_NE(dib, nullptr);
    // Dithering moved the picture into a block of its own, so unlike the first result this one has
    // to be freed.
    EXPECT_EQ(dib->owned, 1);
    EXPECT_EQ(QVgetDIBHeader(dib).biBitCount, 8);
    EXPECT_EQ(QVgetDIBPixels(dib)[0], 0);  // black
    // Byte 14 is the bit count in the resource's header. It must still say 24, which shows that
    // the conversion did not write into the resource.
    EXPECT_EQ(kPlainResource[14], 24);
    QVfreeDIB(dib);
}

}  // namespace
