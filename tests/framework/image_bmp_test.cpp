// BMP loading: every format pixel-exact after load and draw, malformed and short files.
#include "image_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace imagetest;

namespace {

// Builds BMP bytes from a known picture, loads them and compares the result pixel by pixel.
// colourAt and indexAt define the expected picture, encodeRows packs it into stored rows, fileFor
// adds the header fields and writeBmp turns that into bytes. The bytes then go through loadBmp and
// drawnPixels, or through offscreenPicture, and are checked against colourAt again. Tables of
// formats, damaged files and run-length streams drive the parameterised tests. The loads from a
// path in loadBmp and offscreenPicture switch the global gAutoDither off and put it back
// afterwards.
struct Format {
    const char* name;
    uint32_t headerSize;
    uint16_t bitCount;
    uint32_t compression;
    // Red, green, blue, in the order pack reads them; used only when compression is 3.
    uint32_t masks[3];
    bool topDown;
    // When false the bytes start at the info header, without the 14-byte "BM" header.
    bool fileHeader;
    bool fullTable;  // write 2^bpp entries and leave biClrUsed 0
};

// Tests below pick entries by position (1, 2, 3, 6 and 14), so add new formats at the end. The
// names become test names and must stay unique, with letters, digits and underscores only.
const Format kFormats[] = {
    {"1bpp", 40, 1, 0, {}, false, true, false},
    {"4bpp", 40, 4, 0, {}, false, true, false},
    {"8bpp", 40, 8, 0, {}, false, true, false},
    {"8bpp_full_table", 40, 8, 0, {}, false, true, true},
    {"16bpp_555", 40, 16, 0, {}, false, true, false},
    {"16bpp_565_bitfields", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, false, true, false},
    {"24bpp", 40, 24, 0, {}, false, true, false},
    {"32bpp", 40, 32, 0, {}, false, true, false},
    {"32bpp_bitfields_swapped", 40, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, false, true, false},
    {"core_1bpp", 12, 1, 0, {}, false, true, true},
    {"core_4bpp", 12, 4, 0, {}, false, true, true},
    {"core_8bpp", 12, 8, 0, {}, false, true, true},
    {"core_24bpp", 12, 24, 0, {}, false, true, false},
    {"top_down_8bpp", 40, 8, 0, {}, true, true, false},
    {"top_down_24bpp", 40, 24, 0, {}, true, true, false},
    {"top_down_32bpp_bitfields", 40, 32, 3, {0xFF0000, 0xFF00, 0xFF}, true, true, false},
    {"v2_header_52_565", 52, 16, 3, {0xF800, 0x07E0, 0x001F}, false, true, false},
    {"v3_header_56_8bpp", 56, 8, 0, {}, false, true, false},
    {"v4_header_108_565", 108, 16, 3, {0xF800, 0x07E0, 0x001F}, false, true, false},
    {"v5_header_124_24bpp", 124, 24, 0, {}, false, true, false},
    {"packed_dib_8bpp", 40, 8, 0, {}, false, false, false},
    {"packed_dib_32bpp_bitfields", 40, 32, 3, {0xFF0000, 0xFF00, 0xFF}, false, false, false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Format's namespace;
// failures then print the name instead of raw bytes.
void PrintTo(const Format& f, std::ostream* os) {
    *os << f.name;
}

constexpr int kWidth = 11;  // crosses byte boundaries at 1 and 4 bits, odd at every depth
constexpr int kHeight = 3;
// Bytes of one stored row of kWidth pixels, padded to 4: 11 pixels are 2, 6, 11, 22, 33 and 44
// bytes at 1, 4, 8, 16, 24 and 32 bits.
size_t rowBytes(int bitCount) {
    switch (bitCount) {
    case 1: return 4;
    case 4: return 8;
    case 8: return 12;
    case 16: return 24;
    case 24: return 36;
    // 32 bits lands here, 11 * 4 = 44, and so would an unlisted depth: a new one needs its own
    // case.
    default: return 44;
    }
}
// A row of 4 pixels at 24 bits: 12 bytes, already a multiple of 4.
constexpr size_t kFourPixelRow = 12;

// The entries all differ, so a wrong index shows up as a wrong colour. 1-bit pictures use the
// first two.
const uint32_t kPalette[8] = {0x102030, 0xF0E0D0, 0x00FF00, 0x808080,
                              0x0A0B0C, 0xFF00FF, 0x123456, 0xFEDCBA};
// Colours every 16-bit layout holds exactly.
const uint32_t kCorners[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                              0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// 4 and 8 bit pictures also use just eight indices, 0 to 7, so kPalette covers them and the rest
// of a full table is filler.
int colourCount(const Format& f) {
    return f.bitCount == 1 ? 2 : 8;
}

// Neighbouring pixels and neighbouring rows get different indices, so a shift by one shows. With
// eight colours (4, 1) gives 12 + 5 = 17, index 1.
int indexAt(const Format& f, int x, int y) {
    return (x * 3 + y * 5) % colourCount(f);
}

// The expected value for both encoding and checking. At 24 and 32 bits (4, 1) gives red 99, green
// 74 and blue 57, that is 0x634A39. At 16 bits only kCorners are used, because 5 or 6 bits can't
// hold every 8-bit value.
uint32_t colourAt(const Format& f, int x, int y) {
    if (f.bitCount <= 8) return kPalette[indexAt(f, x, y)];
    if (f.bitCount == 16) return kCorners[(x + 2 * y) % 8];
    return uint32_t((x * 23 + 7) & 255) << 16 | uint32_t((y * 71 + 3) & 255) << 8 |
           uint32_t((x * y * 13 + 5) & 255);
}

// A full-intensity-or-zero component (or any at 8 bits) placed into its mask.
uint32_t pack(uint32_t colour, const uint32_t masks[3]) {
    // Pure red under the 565 masks: c is 255, the mask 0xF800 gives shift 11 and max 31, and 255 *
    // 31 / 255 = 31 lands as 0xF800. Under an 8-bit mask max is 255 and the component passes
    // unchanged.
    uint32_t v = 0;
    for (int i = 0; i < 3; ++i) {
        uint32_t c = (colour >> (16 - 8 * i)) & 255;
        uint32_t mask = masks[i];
        // The mask must be non-zero and its bits contiguous: for 0 this gives 32, and shifting a
        // 32-bit value by 32 is undefined.
        int shift = std::countr_zero(mask);
        uint32_t max = mask >> shift;
        v |= (c * max / 255) << shift;
    }
    return v;
}

std::vector<uint8_t> encodeRows(const Format& f, int height) {
    static const uint32_t k555[3] = {0x7C00, 0x03E0, 0x001F};
    static const uint32_t k888[3] = {0xFF0000, 0xFF00, 0xFF};
    // Bitfield formats bring their own masks; plain 16-bit is 5-5-5, and 32-bit uses 8 bits each
    // with red highest.
    const uint32_t* masks = f.compression == 3 ? f.masks : f.bitCount == 16 ? k555 : k888;
    size_t stride = rowBytes(f.bitCount);
    // The zero fill matters: the 1 and 4 bit cases OR pixels into their bytes, and the padding at
    // the end of each row is never written.
    std::vector<uint8_t> out(stride * size_t(height));
    for (int r = 0; r < height; ++r) {
        // Turns the stored row into the picture row. With height 3, stored row 0 is picture row 2,
        // unless the file is top-down.
        int y = f.topDown ? r : height - 1 - r;
        uint8_t* row = out.data() + size_t(r) * stride;
        for (int x = 0; x < kWidth; ++x) {
            uint32_t c = colourAt(f, x, y);
            switch (f.bitCount) {
            // The leftmost pixel sits in the highest bit: x = 9 goes to byte 1, shifted by 6.
            case 1: row[x / 8] |= uint8_t(indexAt(f, x, y) << (7 - x % 8)); break;
            // Even x takes the high half of the byte, odd x the low half.
            case 4: row[x / 2] |= uint8_t(indexAt(f, x, y) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = uint8_t(indexAt(f, x, y)); break;
            case 16: {
                uint32_t v = pack(c, masks);
                row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
                break;
            }
            // Stored blue, green, red, the reverse of how 0x00RRGGBB reads.
            case 24: row[3 * x] = uint8_t(c), row[3 * x + 1] = uint8_t(c >> 8), row[3 * x + 2] = uint8_t(c >> 16); break;
            default: {
                uint32_t v = pack(c, masks);
                // Lowest byte first, so the masks decide which byte holds which colour. With the
                // swapped masks byte 0 is the unused one.
                for (int i = 0; i < 4; ++i) row[4 * x + i] = uint8_t(v >> (8 * i));
            }
            }
        }
    }
    return out;
}

// height is a positive row count; the sign in the header comes from topDown alone, and encodeRows
// orders the rows to match.
BmpFile fileFor(const Format& f, int height = kHeight) {
    BmpFile b;
    b.headerSize = f.headerSize;
    b.width = kWidth;
    b.height = f.topDown ? -height : height;
    b.bitCount = f.bitCount;
    b.compression = f.compression;
    for (int i = 0; i < 3; ++i) b.masks[i] = f.masks[i];
    if (f.bitCount <= 8) {
        b.table.assign(kPalette, kPalette + colourCount(f));
        // A full table is padded with black to 2^bpp entries and clrUsed stays 0. Formats with a
        // 12-byte header and a palette need this, as writeBmp stores no clrUsed in that header.
        if (f.fullTable)
            b.table.resize(size_t(1) << f.bitCount, 0x000000);
        else
            b.clrUsed = uint32_t(b.table.size());
    }
    b.pixels = encodeRows(f, height);
    b.fileHeader = f.fileHeader;
    return b;
}

// Bytes in memory are read as they lie, a file piece by piece straight into the DIB: every
// case is loaded both ways.
enum class From { Memory, File };
const From kSources[] = {From::Memory, From::File};

const char* nameOf(From from) {
    return from == From::Memory ? "from memory" : "from a file";
}

// The first n bytes, from memory or written to a file and loaded from its path; without the
// dither step, which a palette display left by another test would take.
QVDIB* loadBmp(From from, const std::vector<uint8_t>& bytes, size_t n) {
    // The caller frees the returned DIB with QVfreeDIB.
    if (from == From::Memory) return QVreadBMP(bytes.data(), n);
    TempFolder folder;
    // The string is built from a byte range, so zero bytes in the file survive. The folder object
    // lives until the function returns, after the load is done.
    folder.write("PIC.BMP", std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
    u8 savedDither = gAutoDither;
    gAutoDither = 0;
    QVDIB* dib = QVloadDIB(folder.at("PIC.BMP").c_str(), 0);
    gAutoDither = savedDither;
    return dib;
}

QVDIB* loadBmp(From from, const std::vector<uint8_t>& bytes) {
    return loadBmp(from, bytes, bytes.size());
}

// The file read straight into an offscreen, as the zoom view reads its picture: the
// offscreen's pixels and the size reported, or no pixels when it gives no offscreen.
Picture offscreenPicture(const std::vector<uint8_t>& bytes, RECT* size) {
    TempFolder folder;
    folder.write("PIC.BMP", std::string(bytes.begin(), bytes.end()));
    u8 savedDither = gAutoDither;
    gAutoDither = 0;
    HDC dc = QVloadDIBToOffscreen(folder.at("PIC.BMP").c_str(), size);
    gAutoDither = savedDither;
    Picture out;
    // An empty Picture tells the caller that the load was refused; size keeps whatever the loader
    // wrote into it.
    if (!dc) return out;
    out.width = size->right;
    out.height = size->bottom;
    const uint32_t* p = pf::surfacePixels(pf::dcSurface(dc));
    // The top byte is dropped so pixels compare equal to 0x00RRGGBB values. The copy must be
    // finished before the offscreen is deleted.
    for (int i = 0; i < out.width * out.height; ++i) out.pixels.push_back(p[i] & 0xFFFFFF);
    QVdeleteOffscreen(dc);
    return out;
}

// The reference for offscreenPicture: the same bytes loaded as a whole DIB and then drawn. A
// refused file gives an empty Picture.
Picture wholeDrawnPicture(const std::vector<uint8_t>& bytes, int width, int height) {
    QVDIB* dib = loadBmp(From::File, bytes);
    Picture out = dib ? drawnPixels(dib, width, height) : Picture{};
    QVfreeDIB(dib);
    return out;
}

// Taller than two of the offscreen reader's bands and part of a third.
constexpr int kTallHeight = 150;

class BmpFormats : public ::testing::TestWithParam<Format> {};

TEST_P(BmpFormats, LoadsAsBottomUpDibAndDrawsEveryPixel) {
    const Format& f = GetParam();
    std::vector<uint8_t> bytes = writeBmp(fileFor(f));
    for (From from : kSources) {
        SCOPED_TRACE(nameOf(from));
        QVDIB* dib = loadBmp(from, bytes);
        // Stops here on null, since the lines below read through dib.
        ASSERT_NE(dib, nullptr);
        QVBitmapInfoHeader h = QVgetDIBHeader(dib);
        // Whatever header the file had, 12 to 124 bytes or none before it, the DIB carries a
        // 40-byte one.
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, kWidth);
        // Positive for top-down files too: the loader turns their rows over.
        EXPECT_EQ(h.biHeight, kHeight);
        EXPECT_EQ(h.biBitCount, f.bitCount);
        EXPECT_EQ(h.biCompression, f.compression);
        EXPECT_EQ(h.biSizeImage, rowBytes(f.bitCount) * kHeight);
        // The count is filled in when the file left it 0: 256 for the full 8-bit table, 8 for the
        // short one, and 0 above 8 bits.
        EXPECT_EQ(h.biClrUsed, f.bitCount <= 8 ? (f.fullTable ? 1u << f.bitCount : uint32_t(colourCount(f))) : 0u);
        EXPECT_EQ(dib->owned, 1);
        if (f.headerSize == 12 && f.bitCount <= 8) {  // widened entries keep a zero reserved byte
            // The table follows the 40-byte header, so the fourth byte of entry i is at 40 + 4 * i
            // + 3. The file stored only three bytes per entry here.
            for (uint32_t i = 0; i < h.biClrUsed; ++i) EXPECT_EQ(dib->block[40 + 4 * i + 3], 0) << i;
        }

        Picture drawn = drawnPixels(dib, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                EXPECT_EQ(drawn.at(x, y), colourAt(f, x, y)) << f.name << " at " << x << "," << y;
        EXPECT_TRUE(QVfreeDIB(dib));
    }
}

TEST_P(BmpFormats, ReadStraightIntoAnOffscreenEveryRowLandsInItsPlace) {
    const Format& f = GetParam();
    RECT size{};
    Picture drawn = offscreenPicture(writeBmp(fileFor(f, kTallHeight)), &size);
    // Must come before the loop, because Picture::at does not check its index.
    ASSERT_EQ(drawn.pixels.size(), size_t(kWidth) * kTallHeight);
    EXPECT_EQ(size.right, kWidth);
    EXPECT_EQ(size.bottom, kTallHeight);
    for (int y = 0; y < kTallHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(drawn.at(x, y), colourAt(f, x, y)) << f.name << " at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(All, BmpFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Malformed files ---------------------------------------------------------------------

struct Malformed {
    const char* name;
    // Changes one good 4 x 4 24-bit file before it is written; a lambda without captures converts
    // to this pointer.
    void (*damage)(BmpFile& f);
    uint32_t offBits = 0;  // written over the file header's pixel offset when not 0
};

// Each entry breaks the base file in its own way. INT32_MIN has no positive counterpart in 32
// bits. 16384 x 4097 is 16384 pixels over 64 Mi, though the width is within the limit of 16384.
// table_beyond_file declares 200 entries in a file that ends after the headers.
// offbits_inside_table points at byte 20 while the table ends at 62. 0xFFFFFFF0 wraps round in 32
// bits once 16 or more is added.
const Malformed kMalformed[] = {
    {"header_size_64", [](BmpFile& f) { f.headerSize = 64; }},
    {"header_size_0", [](BmpFile& f) { f.headerSize = 0; }},
    {"planes_2", [](BmpFile& f) { f.planes = 2; }},
    {"bit_count_7", [](BmpFile& f) { f.bitCount = 7; }},
    {"bit_count_0", [](BmpFile& f) { f.bitCount = 0; }},
    {"width_0", [](BmpFile& f) { f.width = 0; }},
    {"width_negative", [](BmpFile& f) { f.width = -4; }},
    {"width_16385", [](BmpFile& f) { f.width = 16385; }},
    {"height_0", [](BmpFile& f) { f.height = 0; }},
    {"height_min_int", [](BmpFile& f) { f.height = INT32_MIN; }},
    {"height_minus_16385", [](BmpFile& f) { f.height = -16385; }},
    {"more_than_64_mi_pixels", [](BmpFile& f) { f.width = 16384, f.height = 4097; }},
    {"compression_jpeg", [](BmpFile& f) { f.compression = 4; }},
    {"bitfields_on_24bpp", [](BmpFile& f) { f.compression = 3; }},
    {"rle8_on_24bpp", [](BmpFile& f) { f.compression = 1; }},
    {"table_beyond_file", [](BmpFile& f) { f.bitCount = 8, f.clrUsed = 200, f.pixels.clear(); }},
    {"offbits_inside_table", [](BmpFile& f) { f.bitCount = 8, f.clrUsed = 2, f.table = {1, 2}, f.offBits = 20; }},
    {"offbits_beyond_file", [](BmpFile&) {}, 100000},
    {"offbits_huge", [](BmpFile&) {}, 0xFFFFFFF0},
};

class BmpMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(BmpMalformed, IsRefused) {
    BmpFile f;
    // An undamaged file of this shape loads, as the truncated-file tests show, so a refusal comes
    // from the damage.
    f.width = 4, f.height = 4, f.bitCount = 24;
    f.pixels.assign(kFourPixelRow * 4, 0x55);
    GetParam().damage(f);
    std::vector<uint8_t> bytes = writeBmp(f);
    // Patched into the finished bytes at the header's offset field. Setting BmpFile::offBits
    // instead would make writeBmp pad the file up to that offset, and it would no longer point
    // beyond the end.
    if (GetParam().offBits) put32(bytes, 10, GetParam().offBits);
    for (From from : kSources) EXPECT_EQ(loadBmp(from, bytes), nullptr) << nameOf(from);
    // Starts non-zero, so the checks below prove that a refused load clears right and bottom.
    RECT size{1, 2, 3, 4};
    EXPECT_TRUE(offscreenPicture(bytes, &size).pixels.empty());
    EXPECT_EQ(size.right, 0);
    EXPECT_EQ(size.bottom, 0);
}

INSTANTIATE_TEST_SUITE_P(All, BmpMalformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpTruncated, EveryPrefixOfAFileIsSafeAndHeadersMustBeComplete) {
    BmpFile f = fileFor(kFormats[2]);  // 8 bpp with a table
    std::vector<uint8_t> bytes = writeBmp(f);
    // 14 + 40 + 4 * 8 = 86 bytes. The whole file has 122, so prefixes of 86 to 122 bytes must
    // load, even with no pixels at all.
    size_t headersEnd = 14 + 40 + 4 * f.table.size();
    for (From from : kSources)
        for (size_t n = 0; n <= bytes.size(); ++n) {
            QVDIB* dib = loadBmp(from, bytes, n);
            if (n < headersEnd)
                EXPECT_EQ(dib, nullptr) << nameOf(from) << " " << n;
            else
                EXPECT_NE(dib, nullptr) << nameOf(from) << " " << n;
            QVfreeDIB(dib);
        }
}

TEST(BmpTruncated, MissingPixelBytesAreZero) {
    BmpFile f;
    f.width = 4, f.height = 4, f.bitCount = 24;
    size_t stride = kFourPixelRow;
    f.pixels.assign(stride * 4, 0x77);
    f.pixels.resize(stride + 5);  // one whole stored row and 5 bytes of the next
    std::vector<uint8_t> bytes = writeBmp(f);
    for (From from : kSources) {
        QVDIB* dib = loadBmp(from, bytes);
        ASSERT_NE(dib, nullptr) << nameOf(from);
        // The full 48 bytes, although the file holds only 17 of them.
        EXPECT_EQ(QVgetDIBHeader(dib).biSizeImage, stride * 4);
        const uint8_t* pixels = QVgetDIBPixels(dib);
        ASSERT_NE(pixels, nullptr);
        for (size_t i = 0; i < stride * 4; ++i)
            EXPECT_EQ(pixels[i], i < stride + 5 ? 0x77 : 0) << nameOf(from) << " " << i;
        QVfreeDIB(dib);
    }
}

// A top-down file that ends early lacks its bottom rows: the DIB's first rows stay zero.
TEST(BmpTruncated, TopDownFileMissesItsBottomRows) {
    BmpFile f;
    f.width = 4, f.height = -4, f.bitCount = 24;
    size_t stride = kFourPixelRow;
    f.pixels.assign(stride * 4, 0x77);
    f.pixels.resize(stride + 5);  // the top row and 5 bytes of the second
    std::vector<uint8_t> bytes = writeBmp(f);
    for (From from : kSources) {
        QVDIB* dib = loadBmp(from, bytes);
        ASSERT_NE(dib, nullptr) << nameOf(from);
        // The rows are turned over: row r of the file ends up as row 3 - r of the DIB.
        EXPECT_EQ(QVgetDIBHeader(dib).biHeight, 4);
        const uint8_t* pixels = QVgetDIBPixels(dib);
        ASSERT_NE(pixels, nullptr);
        // Stored bottom-up: bytes 36..47 are the top row, 24..28 the start of the second.
        for (size_t i = 0; i < stride * 4; ++i) {
            bool stored = i >= 3 * stride || (i >= 2 * stride && i < 2 * stride + 5);
            EXPECT_EQ(pixels[i], stored ? 0x77 : 0) << nameOf(from) << " " << i;
        }
        QVfreeDIB(dib);
    }
}

// Rows are read up to the file's end, never past it into the bytes beyond the pixel offset.
TEST(BmpTruncated, PixelOffsetAtTheEndGivesAnEmptyPicture) {
    BmpFile f;
    f.width = 2, f.height = 2, f.bitCount = 24;
    std::vector<uint8_t> bytes = writeBmp(f);  // 54 bytes: headers only, pixels at 54
    ASSERT_EQ(bytes.size(), 54u);
    for (From from : kSources) {
        QVDIB* dib = loadBmp(from, bytes);
        ASSERT_NE(dib, nullptr) << nameOf(from);
        const uint8_t* pixels = QVgetDIBPixels(dib);
        // Two pixels take 6 bytes, padded to 8, so two rows are 16.
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(pixels[i], 0) << nameOf(from) << " " << i;
        QVfreeDIB(dib);
    }
    // An offset equal to the file size is still accepted, as above; one more is refused.
    put32(bytes, 10, 55);  // one past the end
    for (From from : kSources) EXPECT_EQ(loadBmp(from, bytes), nullptr) << nameOf(from);
}

// A tall file cut inside its second band, either way up: the offscreen holds what the file
// holds and black for the rest, as the whole picture drawn does.
TEST(BmpTruncated, AnOffscreenReadKeepsTheRowsTheFileHoldsAndBlackForTheRest) {
    for (const Format& f : {kFormats[6], kFormats[14]}) {  // 24 bpp bottom-up and top-down
        SCOPED_TRACE(f.name);
        BmpFile file = fileFor(f, kTallHeight);
        size_t stride = rowBytes(24);
        // 36 * 100 + 7 = 3607 bytes. The 7 are two pixels of 3 bytes and the blue byte of the
        // third.
        file.pixels.resize(stride * 100 + 7);  // 100 whole rows and 2 pixels and a byte of the next
        std::vector<uint8_t> bytes = writeBmp(file);
        RECT size{};
        Picture drawn = offscreenPicture(bytes, &size);
        ASSERT_EQ(drawn.pixels.size(), size_t(kWidth) * kTallHeight);
        EXPECT_EQ(drawn.pixels, wholeDrawnPicture(bytes, kWidth, kTallHeight).pixels);
        for (int stored = 0; stored < kTallHeight; ++stored) {
            // stored counts rows in file order. The cut falls on stored row 100, which is y = 49
            // bottom-up and y = 100 top-down.
            int y = f.topDown ? stored : kTallHeight - 1 - stored;
            for (int x = 0; x < kWidth; ++x) {
                uint32_t held = 0;  // the cut row holds two pixels and the blue of a third
                if (stored < 100 || (stored == 100 && x < 2)) held = colourAt(f, x, y);
                if (stored == 100 && x == 2) held = colourAt(f, x, y) & 0xFF;
                ASSERT_EQ(drawn.at(x, y), held) << x << "," << y;
            }
        }
    }
}

TEST(BmpHeader, SizeImageZeroAndClrUsedZeroAreFilledIn) {
    BmpFile f = fileFor(kFormats[3]);  // 8 bpp, full table, biClrUsed 0
    f.sizeImage = 0;
    std::vector<uint8_t> bytes = writeBmp(f);
    QVDIB* dib = QVreadBMP(bytes.data(), bytes.size());
    ASSERT_NE(dib, nullptr);
    QVBitmapInfoHeader h = QVgetDIBHeader(dib);
    EXPECT_EQ(h.biClrUsed, 256u);
    EXPECT_EQ(h.biSizeImage, rowBytes(8) * kHeight);
    QVfreeDIB(dib);
}

TEST(BmpHeader, ClrUsedAboveTheDepthIsCutToTheDepth) {
    BmpFile f = fileFor(kFormats[1]);  // 4 bpp
    // Keeps the eight palette colours in front and adds twelve entries, four more than 4 bits can
    // address.
    f.table.resize(20, 0x112233);
    f.clrUsed = 20;
    std::vector<uint8_t> bytes = writeBmp(f);
    // 134. Cutting the table to 16 entries must not move the start of the pixels: reading right
    // after entry 16 would take 16 table bytes as picture data.
    put32(bytes, 10, uint32_t(14 + 40 + 4 * 20));  // pixels after the whole written table
    for (From from : kSources) {
        QVDIB* dib = loadBmp(from, bytes);
        ASSERT_NE(dib, nullptr) << nameOf(from);
        EXPECT_EQ(QVgetDIBHeader(dib).biClrUsed, 16u);
        Picture drawn = drawnPixels(dib, kWidth, kHeight);
        EXPECT_EQ(drawn.at(0, 0), colourAt(kFormats[1], 0, 0)) << nameOf(from);
        // Index (15 + 10) % 8 = 1, so 0xF0E0D0.
        EXPECT_EQ(drawn.at(5, 2), colourAt(kFormats[1], 5, 2)) << nameOf(from);
        QVfreeDIB(dib);
    }
}

// ---- Run-length files --------------------------------------------------------------------

struct RleCase {
    const char* name;
    uint16_t bitCount;
    // Pairs of count and value, bottom row first; a count of 0 introduces a command. In
    // rle8_delta, 0 2 2 1 moves two right and one up, then 2 9 writes two nines, giving "009900"
    // in the middle row. A run past the row's end is cut, not carried on: 9 5 gives six fives. An
    // absolute run with bytes missing is dropped whole.
    std::vector<uint8_t> data;
    std::vector<const char*> rows;  // expected indices, top row first, one hex digit each
};

// 6 x 3 pictures; table index 0 is what nothing wrote.
const RleCase kRle[] = {
    {"rle8_runs_and_lines", 8, {3, 1, 3, 2, 0, 0, 6, 3, 0, 0, 2, 4, 0, 1}, {"440000", "333333", "111222"}},
    {"rle8_absolute_run_padded", 8, {0, 3, 5, 6, 7, 0, 3, 1, 0, 1}, {"000000", "000000", "567111"}},
    {"rle8_delta", 8, {0, 2, 2, 1, 2, 9, 0, 1}, {"000000", "009900", "000000"}},
    {"rle8_run_past_the_row_is_cut", 8, {9, 5, 0, 0, 1, 6, 0, 1}, {"000000", "600000", "555555"}},
    {"rle8_delta_past_the_bottom_stops", 8, {1, 3, 0, 2, 0, 200, 2, 4, 0, 1}, {"000000", "000000", "300000"}},
    {"rle8_truncated_absolute_run", 8, {2, 7, 0, 8, 1, 2}, {"000000", "000000", "770000"}},
    {"rle8_no_end_marker", 8, {6, 8}, {"000000", "000000", "888888"}},
    {"rle8_no_data_at_all", 8, {}, {"000000", "000000", "000000"}},
    {"rle4_runs", 4, {5, 0x12, 0, 0, 6, 0x34, 0, 1}, {"000000", "343434", "121210"}},
    {"rle4_absolute_odd", 4, {0, 3, 0x56, 0x70, 0, 1}, {"000000", "000000", "567000"}},
    {"rle4_truncated_absolute_run", 4, {0, 6, 0x12}, {"000000", "000000", "000000"}},
};

class BmpRle : public ::testing::TestWithParam<RleCase> {};

TEST_P(BmpRle, DecodesWithEveryRunBoundsChecked) {
    const RleCase& c = GetParam();
    BmpFile f;
    f.width = 6, f.height = 3, f.bitCount = c.bitCount;
    f.compression = c.bitCount == 8 ? 1 : 2;
    // Greys 0x010101 * (16 * i + 1): index 9 is 0x919191 and index 15 still fits, at 241. Entry 0
    // is not black, so a pixel nothing wrote can be told from one drawn as plain zero.
    for (uint32_t i = 0; i < 16; ++i) f.table.push_back(0x010101 * (i * 16 + 1));
    f.clrUsed = 16;
    f.pixels = c.data;
    std::vector<uint8_t> bytes = writeBmp(f);
    for (From from : kSources) {
        SCOPED_TRACE(nameOf(from));
        QVDIB* dib = loadBmp(from, bytes);
        ASSERT_NE(dib, nullptr);
        // The DIB holds decoded rows, so it no longer says run-length.
        EXPECT_EQ(QVgetDIBHeader(dib).biCompression, 0u);
        Picture drawn = drawnPixels(dib, 6, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                // One hex digit of the expected row is the table index of that pixel.
                uint32_t index = uint32_t(std::stoi(std::string(1, c.rows[y][x]), nullptr, 16));
                EXPECT_EQ(drawn.at(x, y), 0x010101 * (index * 16 + 1)) << c.name << " " << x << "," << y;
            }
        QVfreeDIB(dib);
    }
    // Run-length data is decoded whole before the offscreen is drawn: the same pixels.
    RECT size{};
    EXPECT_EQ(offscreenPicture(bytes, &size).pixels, wholeDrawnPicture(bytes, 6, 3).pixels);
}

INSTANTIATE_TEST_SUITE_P(All, BmpRle, ::testing::ValuesIn(kRle),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpRle, TopDownRunLengthIsRefused) {
    BmpFile f;
    f.width = 2, f.height = -2, f.bitCount = 8, f.compression = 1;
    f.table = {0, 0xFFFFFF};
    f.clrUsed = 2;
    // A complete stream, a run of two and the end mark, so the negative height is what gets it
    // refused.
    f.pixels = {2, 1, 0, 1};
    std::vector<uint8_t> bytes = writeBmp(f);
    EXPECT_EQ(QVreadBMP(bytes.data(), bytes.size()), nullptr);
}

// ---- Files and resources -----------------------------------------------------------------

TEST(BmpFile, LoadsFromAPathAndAMissingPathGivesNull) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "hanamo_image_test";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "PIC.BMP";
    std::vector<uint8_t> bytes = writeBmp(fileFor(kFormats[6]));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before QVloadDIB opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    QVDIB* dib = QVloadDIB(file.string().c_str(), 0);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(drawnPixels(dib, kWidth, kHeight).at(4, 1), colourAt(kFormats[6], 4, 1));
    QVfreeDIB(dib);
    EXPECT_EQ(QVloadDIB((dir / "MISSING.BMP").string().c_str(), 0), nullptr);
    EXPECT_EQ(QVloadDIB(dir.string().c_str(), 0), nullptr);  // a folder is no file
    std::filesystem::remove_all(dir);
}

// A 2 x 2 24-bit resource in the program's own form: header and pixels, no table.
const uint8_t kResourceDib[] = {
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0, 0,  // bottom row
    0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0, 0,  // top row
};
const pf::BitmapResource kResources[] = {{31001, kResourceDib, sizeof kResourceDib}};
// One bitmap; the other three lists are empty.
const pf::ResourcePack kPack = {kResources, 1, nullptr, 0, nullptr, 0, nullptr, 0};

TEST(BmpResource, IsUsedInPlaceAndNeverFreed) {
    pf::addResourcePack(&kPack);
    QVDIB* dib = QVloadBitmap(31001);
    ASSERT_NE(dib, nullptr);
    // The DIB points straight at the constant array, with no copy made, so the array must outlive
    // it.
    EXPECT_EQ(dib->block, kResourceDib);
    EXPECT_EQ(dib->owned, 0);
    // With 1 as the second argument the string is a resource number, with or without "#", and
    // gives the same DIB object as QVloadBitmap.
    EXPECT_EQ(QVloadDIB("31001", 1), dib);
    EXPECT_EQ(QVloadDIB("#31001", 1), dib);
    Picture drawn = drawnPixels(dib, 2, 2);
    // The top row is stored second; its first bytes 0A 0B 0C are blue, green, red.
    EXPECT_EQ(drawn.at(0, 0), 0x0C0B0Au);
    EXPECT_EQ(drawn.at(1, 1), 0x060504u);
    // False because the DIB does not own its block; the loaded files above return true.
    EXPECT_FALSE(QVfreeDIB(dib));
    EXPECT_EQ(QVloadBitmap(31001), dib);  // still there, still the same bytes
    EXPECT_EQ(kResourceDib[40], 0x01);
    EXPECT_EQ(QVloadBitmap(31002), nullptr);
    // Digits followed by other characters do not count as a number.
    EXPECT_EQ(QVloadDIB("31x", 1), nullptr);
}

}  // namespace
