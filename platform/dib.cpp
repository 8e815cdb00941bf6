// Packed device-independent bitmaps: checking the header and drawing the pixels stretched.
#include "platform/internal.h"
#include "platform/stretch_internal.h"

#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define HANAMO_SHUFFLE 1
#endif

namespace pf {

static constexpr uint32_t kInfoHeaderSize = 40;
static constexpr uint32_t kBiRgb = 0;
static constexpr uint32_t kBiBitfields = 3;
// With both sides held to 16384 and at most 32 bits a pixel, a row takes at most 65536 bytes and
// the whole image 2^30, so the size arithmetic in parseDib cannot overflow.
static constexpr int kMaxDibSide = 16384;

static uint32_t readU16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

static uint32_t readU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- Parsing -----------------------------------------------------------------------------

static bool knownBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Fills in the masks of a 16- or 32-bit DIB; false for a compression the depth cannot have.
static bool readMasks(const uint8_t* block, size_t size, uint32_t compression, DibInfo* info) {
    if (compression == kBiRgb) {
        if (info->bitCount == 16) {
            info->masks[0] = 0x7C00, info->masks[1] = 0x03E0, info->masks[2] = 0x001F;
        } else if (info->bitCount == 32) {
            info->masks[0] = 0xFF0000, info->masks[1] = 0x00FF00, info->masks[2] = 0x0000FF;
        }
        return true;
    }
    if (compression != kBiBitfields || (info->bitCount != 16 && info->bitCount != 32)) return false;
    if (size < kInfoHeaderSize + 12) return false;
    for (int i = 0; i < 3; ++i) info->masks[i] = readU32(block + kInfoHeaderSize + 4 * i);
    return true;
}

// The colour table's entry count; -1 when the header claims more than the depth can index.
static int64_t colorTableCount(int bitCount, uint32_t compression, uint32_t clrUsed) {
    if (compression == kBiBitfields) return 0;
    // Above 8 bits the table is not used for drawing, yet its entries still sit before the pixels,
    // so they must be counted to find where the pixels start.
    if (bitCount > 8) return clrUsed;
    int64_t full = int64_t(1) << bitCount;
    // Zero stands for a full table: 2, 16 or 256 entries for 1, 4 or 8 bits.
    if (clrUsed == 0) return full;
    return clrUsed <= full ? int64_t(clrUsed) : -1;
}

// The fields go into a local DibInfo and *out is written only after the last check, so a refused
// block leaves the caller's structure unchanged. A block that passes has its header, colour table
// and all its rows inside size bytes; the row readers rely on this, as they do no bounds checks of
// their own.
bool parseDib(const uint8_t* block, size_t size, DibInfo* out) {
    if (!block || !out || size < kInfoHeaderSize) return false;
    if (readU32(block) != kInfoHeaderSize) return false;
    // The sizes are signed 32-bit fields held in 64 bits, so negating the lowest possible height
    // does not overflow before the range check turns it away.
    int64_t width = int32_t(readU32(block + 4));
    int64_t height = int32_t(readU32(block + 8));
    uint32_t planes = readU16(block + 12);
    int bitCount = int(readU16(block + 14));
    uint32_t compression = readU32(block + 16);
    uint32_t clrUsed = readU32(block + 32);

    DibInfo info;
    info.topDown = height < 0;
    if (height < 0) height = -height;
    if (width < 1 || width > kMaxDibSide || height < 1 || height > kMaxDibSide) return false;
    if (planes != 1 || !knownBitCount(bitCount)) return false;
    info.width = int(width);
    info.height = int(height);
    info.bitCount = bitCount;
    info.compression = compression;
    if (!readMasks(block, size, compression, &info)) return false;

    int64_t count = colorTableCount(bitCount, compression, clrUsed);
    if (count < 0) return false;
    uint64_t tableOffset = kInfoHeaderSize + (compression == kBiBitfields ? 12 : 0);
    uint64_t pixelOffset = tableOffset + 4 * uint64_t(count);
    // Rows are padded to whole 32-bit words: a 24-bit image 5 pixels wide has 120 bits a row, (120
    // + 31) / 32 = 4 words, so 16 bytes.
    uint64_t stride = (uint64_t(width) * uint64_t(bitCount) + 31) / 32 * 4;
    // Testing pixelOffset first keeps size - pixelOffset from wrapping round below zero.
    if (pixelOffset > size || stride * uint64_t(height) > size - pixelOffset) return false;

    info.colorTableOffset = size_t(tableOffset);
    info.colorCount = int(count);
    info.pixelOffset = size_t(pixelOffset);
    info.stride = size_t(stride);
    *out = info;
    return true;
}

// ---- Pixel formats -----------------------------------------------------------------------

// One colour channel of a bit-field pixel, widened to 8 bits by repeating its bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// bits spans from the lowest to the highest set bit: 0x03E0 gives shift 5 and bits 5. An empty
// mask returns early with bits 0, which channelValue tests for; otherwise the shift would come out
// as 32.
static Channel channelOf(uint32_t mask) {
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    c.shift = std::countr_zero(mask);
    c.bits = 32 - std::countl_zero(mask) - c.shift;
    return c;
}

static uint32_t channelValue(const Channel& c, uint32_t pixel) {
    if (c.bits == 0) return 0;
    uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits >= 8) return v >> (c.bits - 8);
    uint32_t wide = v << (8 - c.bits);
    // The value now at the top of the byte is repeated into the empty low bits, doubling the
    // filled length each turn, so that full intensity becomes 255. For 5 bits, 0x10 becomes 0x80 |
    // 0x04 = 0x84 and 0x1F becomes 0xF8 | 0x07 = 0xFF. A single bit takes three turns: 0x80, 0xC0,
    // 0xF0, 0xFF.
    for (int filled = c.bits; filled < 8; filled *= 2) wide |= wide >> filled;
    return wide & 0xFF;
}

// Everything a row reader needs: where rows are, their order, the palette, the channels.
struct DibSource {
    const uint8_t* pixels;
    size_t stride;
    int height;
    bool topDown;
    uint32_t palette[256];  // XRGB; entries past the table's end are black
    Channel channels[3];
};

// sy counts from the top of the picture. Bottom-up storage keeps the last picture row first, so
// with height 10 picture row 0 is stored row 9.
static const uint8_t* dibRow(const DibSource* s, int sy) {
    int stored = s->topDown ? sy : s->height - 1 - sy;
    return s->pixels + size_t(stored) * s->stride;
}

static void readRow1(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const DibSource* s = static_cast<const DibSource*>(source);
    const uint8_t* row = dibRow(s, sy);
    // The leftmost pixel is the byte's highest bit: column 10 is in byte 1, shifted right by 7 - 2
    // = 5.
    for (int i = 0; i < count; ++i) out[i] = s->palette[(row[cols[i] >> 3] >> (7 - (cols[i] & 7))) & 1];
}

static void readRow4(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const DibSource* s = static_cast<const DibSource*>(source);
    const uint8_t* row = dibRow(s, sy);
    for (int i = 0; i < count; ++i) out[i] = s->palette[(row[cols[i] >> 1] >> ((cols[i] & 1) ? 0 : 4)) & 15];
}

static void readRow8(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const DibSource* s = static_cast<const DibSource*>(source);
    const uint8_t* row = dibRow(s, sy);
    for (int i = 0; i < count; ++i) out[i] = s->palette[row[cols[i]]];
}

static uint32_t maskedColor(const DibSource* s, uint32_t pixel) {
    return channelValue(s->channels[0], pixel) << 16 | channelValue(s->channels[1], pixel) << 8 |
           channelValue(s->channels[2], pixel);
}

static void readRow16(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const DibSource* s = static_cast<const DibSource*>(source);
    const uint8_t* row = dibRow(s, sy);
    for (int i = 0; i < count; ++i) out[i] = maskedColor(s, readU16(row + 2 * size_t(cols[i])));
}

static uint32_t readPixel24(const uint8_t* p) {
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

#ifdef HANAMO_SHUFFLE
// Sixteen pixels (48 bytes) a step with a byte shuffle, on processors that have it; stops
// where a 16-byte load would pass the run's end.
__attribute__((target("ssse3"))) static int readRun24Shuffled(const uint8_t* p, int count, uint32_t* out) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    // The last of the four loads starts at byte 36 and ends at byte 52, past the 48 bytes
    // consumed, so two more pixels (54 bytes in all) must remain in the run.
    for (; i + 16 + 2 <= count; i += 16, p += 48) {
        for (int k = 0; k < 4; ++k) {
            __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12 * k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * k), _mm_shuffle_epi8(in, spread));
        }
    }
    return i;
}

// Eight pixels (24 bytes) a step on processors with 256-bit shuffles: the words of each half
// placed by a permute, then spread within the halves; stops where a 32-byte load would pass
// the run's end.
__attribute__((target("avx2"))) static int readRun24Wide(const uint8_t* p, int count, uint32_t* out) {
    // The byte shuffle cannot move data between the 128-bit halves, and pixel 4 starts at byte 12,
    // so word 3 goes into both: the lower half gets words 0 to 3, the upper one words 3 to 6.
    const __m256i halves = _mm256_setr_epi32(0, 1, 2, 3, 3, 4, 5, 6);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    for (; i + 8 + 3 <= count; i += 8, p += 24) {
        __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        __m256i placed = _mm256_permutevar8x32_epi32(in, halves);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_shuffle_epi8(placed, spread));
    }
    return i;
}

static const bool gHasShuffle = __builtin_cpu_supports("ssse3");
static const bool gHasWideShuffle = __builtin_cpu_supports("avx2");
#else
static int readRun24Shuffled(const uint8_t*, int, uint32_t*) { return 0; }
static int readRun24Wide(const uint8_t*, int, uint32_t*) { return 0; }
static const bool gHasShuffle = false;
static const bool gHasWideShuffle = false;
#endif

// An unscaled run, without the column table: four pixels from three words at a time.
static void readRun24(const uint8_t* p, int count, uint32_t* out) {
    // The vector reader returns how many pixels it finished, and the loops below carry on from
    // there: words for groups of four, single pixels for the last three or fewer.
    int i = gHasWideShuffle ? readRun24Wide(p, count, out) : gHasShuffle ? readRun24Shuffled(p, count, out) : 0;
    p += 3 * size_t(i);
    for (; i + 4 <= count; i += 4, p += 12) {
        uint32_t a = readU32(p), b = readU32(p + 4), c = readU32(p + 8);
        out[i] = a & 0xFFFFFF;
        // Twelve bytes hold four pixels: the second takes its blue from the top byte of a, its
        // green and red from the low half of b.
        out[i + 1] = (a >> 24 | b << 8) & 0xFFFFFF;
        out[i + 2] = (b >> 16 | c << 16) & 0xFFFFFF;
        out[i + 3] = c >> 8;
    }
    for (; i < count; ++i, p += 3) out[i] = readPixel24(p);
}

static void readRow24(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const uint8_t* row = dibRow(static_cast<const DibSource*>(source), sy);
    if (unscaledRun(cols, count)) return readRun24(row + 3 * size_t(cols[0]), count, out);
    for (int i = 0; i < count; ++i) out[i] = readPixel24(row + 3 * size_t(cols[i]));
}

static void readRow32(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const DibSource* s = static_cast<const DibSource*>(source);
    const uint8_t* row = dibRow(s, sy);
    for (int i = 0; i < count; ++i) out[i] = maskedColor(s, readU32(row + 4 * size_t(cols[i])));
}

// 32-bit XRGB as stored: only the top byte goes.
static void readRow32Plain(const void* source, int sy, const int* cols, int count, uint32_t* out) {
    const uint8_t* row = dibRow(static_cast<const DibSource*>(source), sy);
    for (int i = 0; i < count; ++i) out[i] = readU32(row + 4 * size_t(cols[i])) & 0xFFFFFF;
}

static StretchRowReader rowReaderFor(const DibInfo& info) {
    switch (info.bitCount) {
    case 1: return readRow1;
    case 4: return readRow4;
    case 8: return readRow8;
    case 16: return readRow16;
    case 24: return readRow24;
    default:
        // parseDib lets through only known depths, so this is 32 bits. With these masks the stored
        // value needs only its top byte cleared, which spares three channel computations a pixel.
        bool plain = info.masks[0] == 0xFF0000 && info.masks[1] == 0x00FF00 && info.masks[2] == 0x0000FF;
        return plain ? readRow32Plain : readRow32;
    }
}

static void loadPalette(const uint8_t* block, const DibInfo& info, uint32_t* palette) {
    // Above 8 bits colorCount may exceed 256 and the readers do not use the palette, so nothing is
    // taken from the table. For the paletted depths the entries from used on become black, so a
    // pixel that points past a short table draws black.
    int used = info.bitCount <= 8 ? info.colorCount : 0;
    for (int i = 0; i < 256; ++i) {
        const uint8_t* e = block + info.colorTableOffset + 4 * size_t(i);
        palette[i] = i < used ? uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0] : 0;
    }
}

// ---- Drawing -----------------------------------------------------------------------------

bool drawDib(DC* dc, const Rect& dr, const uint8_t* block, size_t size, const Rect& sr) {
    DibInfo info;
    if (!dc || !parseDib(block, size, &info)) return false;
    DibSource source;
    // source points into block and lives on the stack; that is enough, because stretchInto calls
    // the row reader before it returns and keeps no pointer to either.
    source.pixels = block + info.pixelOffset;
    source.stride = info.stride;
    source.height = info.height;
    source.topDown = info.topDown;
    loadPalette(block, info, source.palette);
    for (int i = 0; i < 3; ++i) source.channels[i] = channelOf(info.masks[i]);
    // An image drawn straight on a window again and again (a held button's) sends nothing
    // when it is already there.
    std::vector<Rect> parts = stretchInto(dc, dr, info.width, info.height, sr, rowReaderFor(info), &source, true);
    noteBitmap(dc, offsetRect(dr, dc->origin.x, dc->origin.y), parts, block);
    return true;
}

}  // namespace pf
