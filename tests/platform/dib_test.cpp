// Packed DIBs: every pixel format drawn pixel-exact, stretched draws, and headers that lie
// about their block refused without a read outside it.
#include "platform/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

using namespace pf;

namespace {

// Builds bitmap blocks byte by byte in memory and passes them to parseDib and drawDib, then
// compares the reported layout or the drawn pixels with values worked out separately here. A
// DibSpec describes a block and buildDib turns it, with a top-down list of pixel values, into
// bytes. kFormats supplies, for each format, both the stored values and the colours they should
// show. Canvas gives a draw a surface prefilled with kBackground, so an untouched pixel can be
// told from a drawn one. The refusal tests start from validBlock, confirm that it parses, and then
// break one thing.
constexpr uint32_t kBackground = 0x00ABCDEF;
constexpr uint8_t kPadByte = 0xEE;  // fills row padding, so reading it shows

// Stores the low 16 bits of v, low byte first. The vector must already reach at + 1, since
// indexing does not grow it.
void put16(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    (*b)[at] = uint8_t(v);
    (*b)[at + 1] = uint8_t(v >> 8);
}

// Little-endian like put16. Negative header values go through it as their two's complement bits,
// so -3 is stored as FD FF FF FF.
void put32(std::vector<uint8_t>* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + i] = uint8_t(v >> (8 * i));
}

// The defaults describe a 1 x 1, 24-bit, bottom-up block without masks or table, so a test sets
// just the fields it is about. Nothing checks that the fields agree: clrUsed is written as given,
// whatever the size of table.
struct DibSpec {
    int width = 1, height = 1;
    bool topDown = false;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;  // written right after the header
    std::vector<uint32_t> table;  // XRGB, written as blue, green, red, 0
};

// Rows are padded to a multiple of 4 bytes. Three 24-bit pixels are 72 bits: (72 + 31) / 32 is 3,
// times 4 is 12 bytes, of which 9 hold pixels and 3 are padding. The width is widened to size_t
// before the multiplication.
size_t rowBytes(int width, int bits) {
    return (size_t(width) * bits + 31) / 32 * 4;
}

// values are top-down, one per pixel: a colour index (8 bits or fewer), the raw pixel
// (16 and 32 bits) or XRGB (24 bits).
std::vector<uint8_t> buildDib(const DibSpec& spec, const std::vector<uint32_t>& values) {
    size_t stride = rowBytes(spec.width, spec.bits);
    // Must match the order of the writes below: the 40-byte header, the masks, the table, then the
    // rows. With 3 masks and no table the pixels start at 52.
    size_t pixelsAt = 40 + 4 * spec.masks.size() + 4 * spec.table.size();
    std::vector<uint8_t> b(pixelsAt + stride * spec.height, kPadByte);
    // Everything before the pixels goes back to zero, so header fields not written below read as 0
    // and kPadByte is left in the pixel area alone.
    std::fill(b.begin(), b.begin() + pixelsAt, 0);
    put32(&b, 0, 40);
    put32(&b, 4, uint32_t(spec.width));
    // The sign of the height carries the row order: 4 rows stored top-down are written as -4.
    put32(&b, 8, uint32_t(spec.topDown ? -spec.height : spec.height));
    put16(&b, 12, 1);
    put16(&b, 14, uint32_t(spec.bits));
    put32(&b, 16, spec.compression);
    put32(&b, 20, uint32_t(stride * spec.height));
    put32(&b, 32, spec.clrUsed);
    size_t at = 40;
    for (uint32_t m : spec.masks) put32(&b, at, m), at += 4;
    for (uint32_t c : spec.table) put32(&b, at, c & 0xFFFFFF), at += 4;  // XRGB is BGR0 in memory
    for (int y = 0; y < spec.height; ++y) {
        // values run top-down whatever the storage order, so a bottom-up block puts y = 0 in its
        // last stored row. With height 3, y = 0 goes to stored row 2 and y = 2 to stored row 0.
        uint8_t* row = b.data() + pixelsAt + stride * size_t(spec.topDown ? y : spec.height - 1 - y);
        for (int x = 0; x < spec.width; ++x) {
            uint32_t v = values[size_t(y) * spec.width + x];
            switch (spec.bits) {
            case 1:
                // The byte still holds kPadByte, so it is cleared when its first pixel arrives.
                // Without this the OR below would mix the padding's bits into the pixels.
                if (x % 8 == 0) row[x / 8] = 0;
                // The leftmost pixel takes the top bit: x = 0 shifts by 7 and x = 7 by 0. The
                // value must be 0 or 1, or it would spill into its neighbours.
                row[x / 8] |= uint8_t(v << (7 - x % 8));
                break;
            case 4:
                if (x % 2 == 0) row[x / 2] = 0;
                // Even columns take the high half of the byte, odd ones the low half. Indices 3
                // and 10 side by side become 0x3A.
                row[x / 2] |= uint8_t(x % 2 ? v : v << 4);
                break;
            case 8: row[x] = uint8_t(v); break;
            case 16: row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8); break;
            case 24: row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16); break;
            // 32-bit pixels keep their fourth byte as given, so a test can put noise there and see
            // that it does not reach the colour.
            default: for (int i = 0; i < 4; ++i) row[4 * x + i] = uint8_t(v >> (8 * i));
            }
        }
    }
    return b;
}

// Widening a channel of n bits to 8 by repeating its top bits, as the display does.
uint32_t widen(uint32_t v, int bits) {
    // Copies of the channel are laid from the top bit down until 8 bits are filled. For v = 16 at
    // 5 bits, 16 << 3 is 0x80, and the second copy, shifted down by 5, adds 0x04, giving 0x84. v
    // must fit in the given number of bits.
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) out |= (v << (8 - bits)) >> filled;
    return out & 0xFF;
}

// A fixed hash of the position, so a failure repeats exactly from run to run. The salt gives each
// format its own picture. The arithmetic is unsigned, so overflow wraps and is well defined.
uint32_t noise(int x, int y, uint32_t salt) {
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Entry i depends on i alone, so a shorter palette is the start of a longer one. The top byte is
// masked off because the expected screen colours have it clear.
std::vector<uint32_t> paletteOf(int n) {
    std::vector<uint32_t> table;
    for (int i = 0; i < n; ++i) table.push_back(noise(i, 0, 99) & 0xFFFFFF);
    return table;
}

// One format together with its own oracle. value picks what is stored at a position, and colour
// says what that stored value should look like, without calling the code under test.
struct FormatCase {
    const char* name;
    int bits;
    uint32_t compression;
    std::vector<uint32_t> masks;
    int tableSize;     // entries written; also the used-colour count unless usedZero
    bool usedZero;     // leave the used-colour count 0, so the full table is implied
    std::function<uint32_t(int x, int y)> value;                                 // stored value
    std::function<uint32_t(uint32_t v, const std::vector<uint32_t>& t)> colour;  // what it shows
};

// There is no range check: a format that uses this must keep value below tableSize, as % 5 does
// for the table of 5 entries.
uint32_t fromTable(uint32_t v, const std::vector<uint32_t>& t) {
    return t[v];
}

// noisyDib24 takes the 24-bit format by its position, index 7, so adding or moving an entry before
// it means changing that index too.
const FormatCase kFormats[] = {
    {"1 bit, implied table", 1, 0, {}, 2, true, [](int x, int y) { return noise(x, y, 1) & 1; }, fromTable},
    {"4 bits, implied table", 4, 0, {}, 16, true, [](int x, int y) { return noise(x, y, 2) & 15; }, fromTable},
    {"4 bits, 5 colours", 4, 0, {}, 5, false, [](int x, int y) { return noise(x, y, 3) % 5; }, fromTable},
    {"8 bits, implied table", 8, 0, {}, 256, true, [](int x, int y) { return noise(x, y, 4) & 255; }, fromTable},
    {"8 bits, 20 colours", 8, 0, {}, 20, false, [](int x, int y) { return noise(x, y, 5) % 20; }, fromTable},
    {"16 bits 5-5-5", 16, 0, {}, 0, true, [](int x, int y) { return noise(x, y, 6) & 0xFFFF; },
     [](uint32_t v, const std::vector<uint32_t>&) {
         // Bit 15 takes part in none of the channels, though value sets it at random, so a reader
         // that lets it leak into red fails.
         return widen(v >> 10 & 31, 5) << 16 | widen(v >> 5 & 31, 5) << 8 | widen(v & 31, 5);
     }},
    {"16 bits 5-6-5 bit fields", 16, 3, {0xF800, 0x07E0, 0x001F}, 0, true,
     [](int x, int y) { return noise(x, y, 7) & 0xFFFF; },
     [](uint32_t v, const std::vector<uint32_t>&) {
         // Green has 6 bits here, so it widens with a shift of 2 and a second copy of its top 2
         // bits, unlike the 5-bit red and blue.
         return widen(v >> 11 & 31, 5) << 16 | widen(v >> 5 & 63, 6) << 8 | widen(v & 31, 5);
     }},
    {"24 bits", 24, 0, {}, 0, true, [](int x, int y) { return noise(x, y, 8) & 0xFFFFFF; },
     [](uint32_t v, const std::vector<uint32_t>&) { return v; }},
    {"32 bits", 32, 0, {}, 0, true, [](int x, int y) { return noise(x, y, 9); },
     [](uint32_t v, const std::vector<uint32_t>&) { return v & 0xFFFFFF; }},
    {"32 bits, blue-green-red bit fields", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0, true,
     [](int x, int y) { return noise(x, y, 10); },
     [](uint32_t v, const std::vector<uint32_t>&) { return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF); }},
};

DibSpec specFor(const FormatCase& f, int width, int height, bool topDown) {
    DibSpec spec;
    spec.width = width;
    spec.height = height;
    spec.topDown = topDown;
    spec.bits = f.bits;
    spec.compression = f.compression;
    spec.masks = f.masks;
    spec.table = paletteOf(f.tableSize);
    // With usedZero the header says 0 colours although the table is written in full, so the reader
    // has to work out the size from the bit depth.
    spec.clrUsed = f.usedZero ? 0 : uint32_t(f.tableSize);
    return spec;
}

// Owns a surface and the memory DC it is selected into. Copying one would free both twice, so it
// is meant to live as a local in a test.
struct Canvas {
    Surface* surface;
    DC* dc;
    explicit Canvas(int w, int h) : surface(createSurface(w, h)), dc(createMemoryDC()) {
        std::fill_n(surfacePixels(surface), size_t(w) * h, kBackground);
        selectSurface(dc, surface);
    }
    // The DC goes first, because the surface is still selected into it.
    ~Canvas() {
        deleteDC(dc);
        deleteSurface(surface);
    }
    // Reads the surface directly, without getPixel, its clipping or its origin. The caller keeps x
    // and y inside the surface.
    uint32_t at(int x, int y) const { return surfacePixels(surface)[size_t(y) * surface->width + x]; }
};

}  // namespace

// ---- Formats -----------------------------------------------------------------------------

TEST(DibFormats, EveryFormatDrawsPixelExactInBothRowOrdersAndOddWidths) {
    // Ten formats, twelve widths, three heights and two row orders make 720 draws, each on a fresh
    // canvas.
    for (const FormatCase& f : kFormats) {
        // Widths around the runs that 24-bit rows are converted in (4 and 16 pixels).
        for (int width : {1, 3, 4, 5, 7, 9, 17, 18, 19, 33, 35, 50}) {
            for (int height : {1, 2, 3}) {
                for (bool topDown : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << f.name << ", " << width << " x " << height
                                                      << (topDown ? " top-down" : " bottom-up"));
                    DibSpec spec = specFor(f, width, height, topDown);
                    std::vector<uint32_t> values;
                    for (int y = 0; y < height; ++y) {
                        for (int x = 0; x < width; ++x) values.push_back(f.value(x, y));
                    }
                    std::vector<uint8_t> dib = buildDib(spec, values);
                    // The one-pixel margin around the picture catches a draw that runs past its
                    // rectangle on any side.
                    Canvas canvas(width + 2, height + 2);
                    // Source and destination have the same size, so this is the unscaled path.
                    // ASSERT stops at the first failure, which avoids a flood of pixel messages.
                    ASSERT_TRUE(drawDib(canvas.dc, Rect{1, 1, width + 1, height + 1}, dib.data(), dib.size(),
                                        Rect{0, 0, width, height}));
                    for (int y = 0; y < height + 2; ++y) {
                        for (int x = 0; x < width + 2; ++x) {
                            bool in = x >= 1 && x <= width && y >= 1 && y <= height;
                            // Canvas pixel (1, 1) is picture pixel (0, 0), hence the two
                            // subtractions. At width 3, canvas pixel (2, 2) is values[1 * 3 + 1],
                            // the fifth value.
                            uint32_t want = in ? f.colour(values[size_t(y - 1) * width + x - 1], spec.table) : kBackground;
                            ASSERT_EQ(canvas.at(x, y), want) << "pixel " << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// Unscaled 24-bit runs that start and end inside a row, up to the block's last byte.
TEST(DibFormats, TwentyFourBitRunsFromAnyColumnToTheRowsEnd) {
    // Takes the first 24-bit entry by its depth, and so does not depend on the order of kFormats.
    const FormatCase& f = *std::find_if(std::begin(kFormats), std::end(kFormats),
                                        [](const FormatCase& c) { return c.bits == 24; });
    // 53 pixels are 159 bytes in a 160-byte row, so one padding byte follows the last pixel. The
    // picture is bottom-up, so the top row is stored last and column 52 of that row ends one byte
    // before the end of the block. A wide read there would leave the block.
    const int width = 53, height = 2;
    DibSpec spec = specFor(f, width, height, false);
    std::vector<uint32_t> values;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) values.push_back(f.value(x, y));
    }
    std::vector<uint8_t> dib = buildDib(spec, values);
    for (int from : {0, 1, 2, 3, 5, 17, 34, 35, 36, 50, 52}) {
        // For each start: a single pixel, a run that stops one short of the row's end, and one
        // that reaches it.
        for (int to : {from + 1, width - 1, width}) {
            // Drops the empty run, which arises when from is 52 and to is width - 1, also 52.
            if (to <= from || to > width) continue;
            SCOPED_TRACE(::testing::Message() << "columns " << from << " to " << to);
            Canvas canvas(width, height);
            // Both rectangles use the same columns, so each pixel should land in the column it
            // came from and the rest should stay background.
            ASSERT_TRUE(drawDib(canvas.dc, Rect{from, 0, to, height}, dib.data(), dib.size(),
                                Rect{from, 0, to, height}));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    uint32_t want = x >= from && x < to ? values[size_t(y) * width + x] : kBackground;
                    ASSERT_EQ(canvas.at(x, y), want) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(DibFormats, FiveBitChannelsWidenToTheFullRange) {
    // Full channels must reach 255 and not stop at 248, which a plain shift by 3 would give.
    // 0x0010 shows the repeated bits: blue 10000 becomes 10000100, or 0x84.
    struct Case { uint32_t pixel; uint32_t colour; } cases[] = {
        {0x0000, 0x000000}, {0x7FFF, 0xFFFFFF}, {0x7C00, 0xFF0000}, {0x03E0, 0x00FF00},
        {0x001F, 0x0000FF}, {0x0010, 0x000084}, {0x8000, 0x000000},  // the top bit is unused
    };
    for (const Case& c : cases) {
        DibSpec spec;
        spec.bits = 16;
        std::vector<uint8_t> dib = buildDib(spec, {c.pixel});
        Canvas canvas(1, 1);
        ASSERT_TRUE(drawDib(canvas.dc, Rect{0, 0, 1, 1}, dib.data(), dib.size(), Rect{0, 0, 1, 1}));
        EXPECT_EQ(canvas.at(0, 0), c.colour) << std::hex << c.pixel;
    }
}

// Index 2 is the first one past the two entries and 255 the largest a byte can hold. The pixels
// follow the table directly as bytes 1, 2, 255 and 0xEE, so reading a third entry out of the block
// would show 0xFF0201 and not black.
TEST(DibFormats, IndexPastAShortColourTableDrawsBlack) {
    DibSpec spec;
    spec.width = 3;
    spec.bits = 8;
    spec.table = {0x102030, 0x405060};
    spec.clrUsed = 2;
    std::vector<uint8_t> dib = buildDib(spec, {1, 2, 255});
    Canvas canvas(3, 1);
    ASSERT_TRUE(drawDib(canvas.dc, Rect{0, 0, 3, 1}, dib.data(), dib.size(), Rect{0, 0, 3, 1}));
    EXPECT_EQ(canvas.at(0, 0), 0x405060u);
    EXPECT_EQ(canvas.at(1, 0), 0u);
    EXPECT_EQ(canvas.at(2, 0), 0u);
}

// ---- Stretched draws ---------------------------------------------------------------------

// A 24-bit DIB of w x h noise pixels stored either way up; values gets them top row first.
std::vector<uint8_t> noisyDib24(int w, int h, bool topDown, std::vector<uint32_t>* values) {
    // values must come in empty: the noise is appended, while buildDib reads from the front.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) values->push_back(noise(x, y, 11) & 0xFFFFFF);
    }
    // Index 7 of kFormats is the 24-bit entry.
    return buildDib(specFor(kFormats[7], w, h, topDown), *values);
}

TEST(DibStretch, SourceRectangleIsTopDownAndFollowsTheNearestPixelRule) {
    const int w = 6, h = 5;
    // Source coordinates count from the top of the picture even when it is stored bottom-up, so
    // both row orders must give the same result for each case.
    struct Case { Rect sr, dr; } cases[] = {
        {{0, 0, 6, 5}, {0, 0, 13, 11}},   // up
        {{0, 0, 6, 5}, {2, 1, 5, 4}},     // down
        {{1, 2, 5, 4}, {0, 0, 9, 9}},     // part of the picture
        {{4, 3, 9, 8}, {1, 1, 11, 11}},   // partly off the picture: the rest stays
        {{-2, -1, 3, 2}, {0, 0, 10, 6}},  // partly off the other side
        {{0, 0, 6, 5}, {-4, -3, 9, 8}},   // destination partly off the canvas
    };
    for (bool topDown : {false, true}) {
        std::vector<uint32_t> values;
        std::vector<uint8_t> dib = noisyDib24(w, h, topDown, &values);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (topDown ? "top-down " : "bottom-up ") << "sr " << c.sr.left << ","
                                              << c.sr.top << " dr " << c.dr.left << "," << c.dr.top);
            Canvas canvas(14, 12);
            ASSERT_TRUE(drawDib(canvas.dc, c.dr, dib.data(), dib.size(), c.sr));
            int sw = c.sr.right - c.sr.left, sh = c.sr.bottom - c.sr.top;
            int dw = c.dr.right - c.dr.left, dh = c.dr.bottom - c.dr.top;
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 14; ++x) {
                    uint32_t want = kBackground;
                    if (x >= c.dr.left && x < c.dr.right && y >= c.dr.top && y < c.dr.bottom) {
                        // The offset inside the destination is not negative, so the division
                        // rounds down, and the source's left or top is added afterwards. For the
                        // source starting at -2, 5 wide and drawn 10 wide, x = 3 gives -2 + 15 /
                        // 10 = -1, which is off the picture, and x = 4 gives 0.
                        int fx = c.sr.left + (x - c.dr.left) * sw / dw, fy = c.sr.top + (y - c.dr.top) * sh / dh;
                        // A destination pixel whose source falls outside the picture keeps the
                        // background. It is not clamped to the nearest edge.
                        if (fx >= 0 && fx < w && fy >= 0 && fy < h) want = values[size_t(fy) * w + fx];
                    }
                    ASSERT_EQ(canvas.at(x, y), want) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// The source column and row of each destination pixel worked out by hand, for a picture
// stored either way up.
TEST(DibStretch, HandWorkedColumnsAndRows) {
    const int w = 6, h = 5;
    struct Case {
        Rect sr, dr;
        std::vector<int> columns, rows;
    };
    // Literal columns and rows check the rounding without repeating the formula the other test
    // uses. Going from 6 to 13 wide, x = 3 gives 18 / 13 = 1 and x = 12 gives 72 / 13 = 5.
    const Case cases[] = {
        // 6 x 5 up to 13 x 11.
        {{0, 0, 6, 5}, {0, 0, 13, 11}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4}},
        // 4 x 2 from (1, 2) up to 9 x 9.
        {{1, 2, 5, 4}, {0, 0, 9, 9}, {1, 1, 1, 2, 2, 3, 3, 4, 4}, {2, 2, 2, 2, 2, 3, 3, 3, 3}},
    };
    for (bool topDown : {false, true}) {
        std::vector<uint32_t> values;
        std::vector<uint8_t> dib = noisyDib24(w, h, topDown, &values);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (topDown ? "top-down " : "bottom-up ") << "dr " << c.dr.right << "," << c.dr.bottom);
            Canvas canvas(14, 12);
            ASSERT_TRUE(drawDib(canvas.dc, c.dr, dib.data(), dib.size(), c.sr));
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 14; ++x) {
                    // Both destinations start at (0, 0), so canvas coordinates index columns and
                    // rows directly. A case that starts elsewhere would need an offset here.
                    bool inside = x < int(c.columns.size()) && y < int(c.rows.size());
                    uint32_t want = inside ? values[size_t(c.rows[size_t(y)]) * w + size_t(c.columns[size_t(x)])] : kBackground;
                    ASSERT_EQ(canvas.at(x, y), want) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

// ---- Header checks -----------------------------------------------------------------------

TEST(DibParse, LayoutOfTheBlock) {
    // pixelOffset is 40 plus 4 for each mask and table entry: 256 entries give 40 + 1024 = 1064,
    // and 3 masks give 52. A 24-bit block may carry a table it does not need for its pixels, and
    // that still moves them.
    struct Case {
        const char* name;
        int bits;
        uint32_t compression;
        int masks, tableEntries;
        uint32_t clrUsed;
        size_t pixelOffset;
        int colorCount;
    } cases[] = {
        {"1 bit, implied", 1, 0, 0, 2, 0, 48, 2},
        {"4 bits, implied", 4, 0, 0, 16, 0, 104, 16},
        {"8 bits, implied", 8, 0, 0, 256, 0, 1064, 256},
        {"8 bits, 16 used", 8, 0, 0, 16, 16, 104, 16},
        {"24 bits", 24, 0, 0, 0, 0, 40, 0},
        {"24 bits with a table", 24, 0, 0, 3, 3, 52, 3},
        {"16 bits, bit fields", 16, 3, 3, 0, 0, 52, 0},
        {"32 bits", 32, 0, 0, 0, 0, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DibSpec spec;
        spec.width = 3;
        spec.height = 2;
        spec.bits = c.bits;
        spec.compression = c.compression;
        spec.clrUsed = c.clrUsed;
        // The masks all get the same value, so the parser is expected to accept masks that
        // overlap.
        spec.masks.assign(size_t(c.masks), 0x0F0);
        spec.table = paletteOf(c.tableEntries);
        std::vector<uint8_t> dib = buildDib(spec, std::vector<uint32_t>(6, 0));
        DibInfo info;
        ASSERT_TRUE(parseDib(dib.data(), dib.size(), &info));
        EXPECT_EQ(info.width, 3);
        EXPECT_EQ(info.height, 2);
        EXPECT_FALSE(info.topDown);
        EXPECT_EQ(info.bitCount, c.bits);
        EXPECT_EQ(info.pixelOffset, c.pixelOffset);
        EXPECT_EQ(info.colorCount, c.colorCount);
        EXPECT_EQ(info.stride, rowBytes(3, c.bits));
        // No spare bytes follow the pixels, so a size check that is off by one and demands more
        // would refuse these blocks.
        EXPECT_EQ(info.pixelOffset + info.stride * 2, dib.size());  // the block exactly fits
    }
}

// No masks are written, as compression stays 0, so the values read back are the parser's own
// defaults for 16 and 32 bits.
TEST(DibParse, DefaultMasksAndTopDownHeight) {
    DibSpec spec;
    spec.bits = 16;
    spec.height = 4;
    spec.topDown = true;
    std::vector<uint8_t> dib = buildDib(spec, std::vector<uint32_t>(4, 0));
    DibInfo info;
    ASSERT_TRUE(parseDib(dib.data(), dib.size(), &info));
    EXPECT_TRUE(info.topDown);
    // The header holds -4. The parser reports the size as positive and keeps the direction in
    // topDown.
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(info.masks[0], 0x7C00u);
    EXPECT_EQ(info.masks[1], 0x03E0u);
    EXPECT_EQ(info.masks[2], 0x001Fu);
    // The spec is reused with its 4 top-down rows, and the same info is filled a second time, so
    // the 16-bit masks must be replaced.
    spec.bits = 32;
    dib = buildDib(spec, std::vector<uint32_t>(4, 0));
    ASSERT_TRUE(parseDib(dib.data(), dib.size(), &info));
    EXPECT_EQ(info.masks[0], 0xFF0000u);
    EXPECT_EQ(info.masks[1], 0x00FF00u);
    EXPECT_EQ(info.masks[2], 0x0000FFu);
}

namespace {

// A valid 3 x 2 block of the given depth, then one lie told about it.
struct BadCase {
    const char* name;
    int bits;
    // Changes the block in place and may also shorten or lengthen it.
    std::function<void(std::vector<uint8_t>*)> lie;
};

// Up to 8 bits the full table is written and clrUsed stays 0. The pixel value 1 is a valid index
// even at 1 bit. At 24 bits the block is 40 + 2 * 12 = 64 bytes.
std::vector<uint8_t> validBlock(int bits) {
    DibSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bits = bits;
    if (bits <= 8) spec.table = paletteOf(1 << bits);
    return buildDib(spec, std::vector<uint32_t>(6, 1));
}

void truncateTo(std::vector<uint8_t>* b, size_t size) {
    b->resize(size);
}

// The sizes are chosen just past what fits. At 24 bits there are 24 pixel bytes: width 4 still
// needs 12 a row, while width 5 needs 16, or 32 in all. Bit fields on the 32-bit block move the
// pixels to 52, and 52 + 24 passes its 64 bytes. A count of 0x40000000 entries of 4 bytes is 2 to
// the 32nd, which wraps to 0 in 32 bits and would make the table look empty.
const BadCase kBadCases[] = {
    {"shorter than the header", 24, [](auto* b) { truncateTo(b, 39); }},
    {"header only, no colour table", 8, [](auto* b) { truncateTo(b, 40); }},
    {"colour table cut short", 8, [](auto* b) { truncateTo(b, 40 + 1023); }},
    {"pixels one byte short", 24, [](auto* b) { truncateTo(b, b->size() - 1); }},
    {"pixels one byte short, 8 bits", 8, [](auto* b) { truncateTo(b, b->size() - 1); }},
    {"core header size", 24, [](auto* b) { put32(b, 0, 12); }},
    {"larger header size", 24, [](auto* b) { put32(b, 0, 108); }},
    {"zero header size", 24, [](auto* b) { put32(b, 0, 0); }},
    {"width 0", 24, [](auto* b) { put32(b, 4, 0); }},
    {"negative width", 24, [](auto* b) { put32(b, 4, uint32_t(-3)); }},
    {"width 16385", 24, [](auto* b) { put32(b, 4, 16385); }},
    {"width INT_MIN", 24, [](auto* b) { put32(b, 4, 0x80000000u); }},
    {"height 0", 24, [](auto* b) { put32(b, 8, 0); }},
    {"height 16385", 24, [](auto* b) { put32(b, 8, 16385); }},
    {"height -16385", 24, [](auto* b) { put32(b, 8, uint32_t(-16385)); }},
    {"height INT_MIN", 24, [](auto* b) { put32(b, 8, 0x80000000u); }},
    {"more rows than the block holds", 24, [](auto* b) { put32(b, 8, 3); }},
    {"wider than the block holds", 24, [](auto* b) { put32(b, 4, 5); }},
    {"huge picture, tiny block", 32, [](auto* b) { put32(b, 4, 16384), put32(b, 8, 16384); }},
    {"planes 0", 24, [](auto* b) { put16(b, 12, 0); }},
    {"planes 2", 24, [](auto* b) { put16(b, 12, 2); }},
    {"bit count 0", 24, [](auto* b) { put16(b, 14, 0); }},
    {"bit count 2", 24, [](auto* b) { put16(b, 14, 2); }},
    {"bit count 64", 24, [](auto* b) { put16(b, 14, 64); }},
    {"more bits than the pixels hold", 1, [](auto* b) { put16(b, 14, 24); }},
    {"more bits than the table holds", 4, [](auto* b) { put16(b, 14, 8); }},
    {"run-length 8", 8, [](auto* b) { put32(b, 16, 1); }},
    {"run-length 4", 4, [](auto* b) { put32(b, 16, 2); }},
    {"bit fields at 8 bits", 8, [](auto* b) { put32(b, 16, 3); }},
    {"bit fields at 24 bits", 24, [](auto* b) { put32(b, 16, 3); }},
    {"compression 4", 24, [](auto* b) { put32(b, 16, 4); }},
    {"bit fields cut inside the masks", 16, [](auto* b) { put32(b, 16, 3), truncateTo(b, 48); }},
    {"bit fields push the pixels out", 32, [](auto* b) { put32(b, 16, 3); }},
    // More colours than the depth can index, with the block holding every entry it claims.
    {"257 colours at 8 bits", 8, [](auto* b) { b->insert(b->begin() + 40 + 1024, 4, 0), put32(b, 32, 257); }},
    {"3 colours at 1 bit", 1, [](auto* b) { b->insert(b->begin() + 48, 4, 0), put32(b, 32, 3); }},
    {"colour count overflowing 32 bits", 24, [](auto* b) { put32(b, 32, 0xFFFFFFFFu); }},
    {"colour count past the block", 24, [](auto* b) { put32(b, 32, 0x40000000u); }},
};

}  // namespace

TEST(DibParse, LyingHeadersAreRefusedWithoutReadingOutsideTheBlock) {
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = validBlock(c.bits);
        DibInfo probe;
        ASSERT_TRUE(parseDib(block.data(), block.size(), &probe));  // the lie alone makes it bad
        c.lie(&block);
        block.shrink_to_fit();  // a read past the end hits the sanitizer
        // shrink_to_fit is a request that may be ignored, so the bytes are also copied into a new
        // vector. The copy is what the calls below read.
        std::vector<uint8_t> exact(block.begin(), block.end());
        DibInfo info;
        // A marker that the valid 3-pixel width cannot match, so a parse that writes before it has
        // finished checking shows up.
        info.width = 77;
        EXPECT_FALSE(parseDib(exact.data(), exact.size(), &info));
        EXPECT_EQ(info.width, 77);  // a refused block leaves the result alone
        Canvas canvas(4, 3);
        // The rectangles are reasonable, so the refusal has to come from the block. The loop below
        // then checks that nothing was drawn before it was noticed.
        EXPECT_FALSE(drawDib(canvas.dc, Rect{0, 0, 4, 3}, exact.data(), exact.size(), Rect{0, 0, 3, 2}));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 4; ++x) ASSERT_EQ(canvas.at(x, y), kBackground);
        }
    }
}

TEST(DibParse, NullArgumentsAreRefused) {
    std::vector<uint8_t> block = validBlock(24);
    DibInfo info;
    EXPECT_FALSE(parseDib(nullptr, block.size(), &info));
    EXPECT_FALSE(parseDib(block.data(), block.size(), nullptr));
    // One argument is bad at a time here, with the rest valid, so no other check can account for
    // the refusal.
    EXPECT_FALSE(drawDib(nullptr, Rect{0, 0, 1, 1}, block.data(), block.size(), Rect{0, 0, 1, 1}));
    Canvas canvas(1, 1);
    EXPECT_FALSE(drawDib(canvas.dc, Rect{0, 0, 1, 1}, nullptr, 0, Rect{0, 0, 1, 1}));
}
