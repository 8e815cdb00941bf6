// Memory blocks, DIBs and their drawing, the palette tables and the ordered dither.
#include "framework/qv_image.h"

#include "framework/qv_core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

// Builds, loads, recolours and draws device-independent bitmaps, each a QVDIB descriptor over one
// memory block that begins with the header. A load takes its bytes from a resource or through
// QVreadBMP, and ditherStep may then swap the result for an 8-bit one. Code that touches pixels
// asks parse for their place first, and changes in place are limited to owned DIBs, because
// resource bytes are shared. The palette functions delete and replace gPalette, so a pointer to it
// lasts until the next switch. Blocks are recorded in gBlocks and have to go back through QVfree.
QVPalette* gPalette = nullptr;
// 1 makes ditherStep convert 24-bit loads on an 8-bit display. 0 lets QVusePaletteOf adopt a
// picture's own palette and makes QVloadBitmap ask for negated ids there. Other values do neither.
u8 gAutoDither = 1;

// ---- Memory blocks -----------------------------------------------------------------------

// Live QValloc blocks, so that freeing can tell a block from any other pointer. Pictures
// decoded ahead are made on a thread of their own, hence the lock; the set is never torn
// down, so that such a thread may still finish while the program exits.
static std::mutex gBlocksLock;
static std::unordered_set<void*>& gBlocks = *new std::unordered_set<void*>;

// Both callers refuse size 0 beforehand, since malloc and calloc may answer that with null or with
// a pointer. A failed allocation leaves no entry in the set.
static void* allocBlock(size_t size, bool zeroed) {
    void* p = zeroed ? std::calloc(1, size) : std::malloc(size);
    if (!p) return nullptr;
    std::lock_guard<std::mutex> hold(gBlocksLock);
    gBlocks.insert(p);
    return p;
}

void* QValloc(u32 size) {
    if (size == 0) return nullptr;
    return allocBlock(size, true);
}

bool QVfree(void* p) {
    if (!p) return false;
    {
        std::lock_guard<std::mutex> hold(gBlocksLock);
        // The entry goes before the memory does: once std::free has run, another thread may get
        // the same address from allocBlock, and a late erase would drop that new block's entry. Of
        // two calls racing for one pointer, the second returns false.
        if (gBlocks.erase(p) == 0) return false;
    }
    std::free(p);
    return true;
}

// ---- DIB basics --------------------------------------------------------------------------

size_t QVdibStride(i32 width, i32 bpp) {
    // Rounds a row up to whole 32-bit words: width 5 at 24 bits gives (120 + 31) / 32 = 4 words,
    // so 16 bytes for 15 bytes of pixels.
    return ((size_t(width) * size_t(bpp) + 31) / 32) * 4;
}

static u32 read32(const u8* p) {
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

static void write32(u8* p, u32 v) {
    p[0] = u8(v);
    p[1] = u8(v >> 8);
    p[2] = u8(v >> 16);
    p[3] = u8(v >> 24);
}

QVBitmapInfoHeader QVgetDIBHeader(const QVDIB* dib) {
    QVBitmapInfoHeader h{};
    if (dib && dib->block && dib->size >= sizeof h) std::memcpy(&h, dib->block, sizeof h);
    return h;
}

static bool parse(const QVDIB* dib, pf::DibInfo* info) {
    return dib && dib->block && pf::parseDib(dib->block, dib->size, info);
}

const u8* QVgetDIBPixels(const QVDIB* dib) {
    pf::DibInfo info;
    if (!parse(dib, &info)) return nullptr;
    return dib->block + info.pixelOffset;
}

// A descriptor over a new zero-filled block of size bytes; null when memory runs out.
static QVDIB* newOwnedDIB(size_t size, bool zeroed = true) {
    if (size == 0 || size > 0xFFFFFFFFu) return nullptr;
    u8* block = static_cast<u8*>(allocBlock(size, zeroed));
    if (!block) return nullptr;
    QVDIB* dib = new (std::nothrow) QVDIB{block, size, 1};
    if (!dib) QVfree(block);
    return dib;
}

// Same rule as the BMP loader: sides 1..16384, at most 64 Mi pixels.
static bool sizeAcceptable(int64_t width, int64_t height) {
    return width >= 1 && width <= 16384 && height >= 1 && height <= 16384 &&
           width * height <= int64_t(64) * 1024 * 1024;
}

static void writeHeader(u8* block, i32 width, i32 height, i32 bpp, u32 compression,
                        u32 sizeImage, u32 colorsUsed) {
    QVBitmapInfoHeader h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = u16(bpp);
    h.biCompression = compression;
    h.biSizeImage = sizeImage;
    h.biClrUsed = colorsUsed;
    std::memcpy(block, &h, sizeof h);
}

// The 16 colours a new DIB's table repeats.
static const u8 kStandardColors[16][3] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// The 1064 bytes added to the rows are the 40-byte header and room for 256 four-byte entries. The
// pixels follow the table the depth needs, so 8 bits fill the block exactly, whereas 4 bits start
// them at 104 and leave 960 unused bytes at the end.
static QVDIB* createDIB(i32 bpp, i32 width, i32 height, bool zeroed) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
    if (!sizeAcceptable(width, height)) return nullptr;
    size_t stride = QVdibStride(width, bpp);
    size_t sizeImage = stride * size_t(height);
    QVDIB* dib = newOwnedDIB(sizeImage + 1064, zeroed);
    if (!dib) return nullptr;
    u32 colors = bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    if (!zeroed) {
        // Zero all that the caller's rows leave: header, table, row padding and the unused tail.
        size_t pixelsAt = 40 + 4 * size_t(colors);
        std::memset(dib->block, 0, pixelsAt);
        size_t used = (size_t(width) * size_t(bpp) + 7) / 8;
        u8* pixels = dib->block + pixelsAt;
        if (used < stride) {
            for (i32 y = 0; y < height; ++y) std::memset(pixels + size_t(y) * stride + used, 0, stride - used);
        }
        std::memset(pixels + sizeImage, 0, dib->size - pixelsAt - sizeImage);
    }
    writeHeader(dib->block, width, height, bpp, QV_BI_RGB, u32(sizeImage), colors);
    for (u32 i = 0; i < colors; ++i) {
        u8* entry = dib->block + 40 + 4 * i;
        entry[0] = kStandardColors[i % 16][2];
        entry[1] = kStandardColors[i % 16][1];
        entry[2] = kStandardColors[i % 16][0];
    }
    return dib;
}

QVDIB* QVcreateDIB(i32 bpp, i32 width, i32 height) {
    return createDIB(bpp, width, height, true);
}

// The pixel bytes start out undefined here, so the caller must write each row in full; QVcreateDIB
// hands out zeroed ones.
QVDIB* QVcreateDIBForRows(i32 bpp, i32 width, i32 height) {
    return createDIB(bpp, width, height, false);
}

bool QVfreeDIB(QVDIB* dib) {
    if (!dib || !dib->owned) return false;
    QVfree(dib->block);
    delete dib;
    return true;
}

// The result is one static rectangle that the next call overwrites. A DIB that cannot be parsed
// gives an empty one.
RECT* QVgetDIBRect(const QVDIB* dib) {
    static RECT rect;
    rect = RECT{};
    pf::DibInfo info;
    if (parse(dib, &info)) rect = RECT{0, 0, info.width, info.height};
    return &rect;
}

// ---- Bitmap resources --------------------------------------------------------------------

// One descriptor per resource, made on first use and kept, like the resource, for good.
static std::unordered_map<const u8*, QVDIB> gResourceDIBs;

static QVDIB* resourceDIB(int id) {
    const pf::BitmapResource* res = pf::findBitmap(id);
    if (!res || !res->dib || res->size == 0) return nullptr;
    // References to unordered_map elements survive a rehash, so the address returned stays good as
    // more resources are added. Two loads of one resource share this descriptor.
    QVDIB& dib = gResourceDIBs[res->dib];
    dib = QVDIB{const_cast<u8*>(res->dib), res->size, 0};
    return &dib;
}

static bool paletteDisplay() {
    return QVgetScreenDepth() == 8;
}

// A successful dither leaves an owned 8-bit copy in *dib, and QVfreeDIB refuses the resource
// descriptor it replaces. On failure the DIB goes on as it was loaded.
static void ditherStep(QVDIB** dib) {
    if (*dib && gAutoDither == 1 && paletteDisplay()) QVditherDIBTo8(dib, gPalette);
}

// A resource name: a small number cast to a pointer, "#digits" or (signed) decimal digits.
static bool resourceIdOf(const char* name, int* id) {
    uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value < 0x10000) {
        *id = int(value);
        return value != 0;
    }
    const char* p = name[0] == '#' ? name + 1 : name;
    char* end = nullptr;
    long n = std::strtol(p, &end, 10);
    // Refuses text without digits, trailing characters and numbers outside the signed and unsigned
    // 16-bit ranges: "#120" gives 120, "-12" gives -12, "12a" fails.
    if (end == p || *end != '\0' || n < -32768 || n > 65535) return false;
    *id = int(n);
    return true;
}

static QVDIB* loadBMPFile(const char* path);

QVDIB* QVloadDIB(const char* name, u32 fromResource) {
    if (!name) return nullptr;
    QVDIB* dib = nullptr;
    if (fromResource) {
        int id = 0;
        if (resourceIdOf(name, &id)) dib = resourceDIB(id);
    } else {
        dib = loadBMPFile(name);
    }
    ditherStep(&dib);
    return dib;
}

// On an 8-bit display without dithering the id is negated through text, because the small-number
// form of a name cannot be negative: 12 asks for resource -12. Eight bytes hold even the longest
// text, "--32768", which resourceIdOf then rejects. Otherwise the id travels as a number cast to a
// pointer and must be positive.
QVDIB* QVloadBitmap(i16 id) {
    if (paletteDisplay() && gAutoDither == 0) {
        char name[8];
        std::snprintf(name, sizeof name, "-%d", int(id));
        return QVloadDIB(name, 1);
    }
    if (id <= 0) return nullptr;
    return QVloadDIB(reinterpret_cast<const char*>(uintptr_t(id)), 1);
}

// ---- Drawing -----------------------------------------------------------------------------

bool QVdrawDIB(const QVDIB* dib, HDC dc, const RECT* r) {
    pf::DibInfo info;
    if (!dc || !r || !parse(dib, &info)) return false;
    return pf::drawDib(dc, *r, dib->block, dib->size, RECT{0, 0, info.width, info.height});
}

bool QVdrawDIBToWindow(const QVDIB* dib, HWND wnd, const RECT* r) {
    if (!dib || !wnd || !r) return false;
    HDC dc = pf::getWindowDC(wnd);
    if (!dc) return false;
    RECT dst = *r;
    // Window 1 shows its canvas shifted by the origin, so canvas coordinates are moved there. dst
    // is a copy, and the caller's rectangle keeps its values.
    if (QVwindowNumber(wnd) == 1) {
        dst.left += gOriginX;
        dst.right += gOriginX;
        dst.top += gOriginY;
        dst.bottom += gOriginY;
    }
    bool drawn = QVdrawDIB(dib, dc, &dst);
    pf::releaseDC(wnd, dc);
    return drawn;
}

// ---- Palette tables ----------------------------------------------------------------------

static constexpr bool isStaticCubeColor(int r, int g, int b) {
    // Black and the seven pure colours sit in the static entries 0 and 249..255.
    return (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
}

// Together with the eight colours of isStaticCubeColor these are left out of the cube run, which
// leaves 216 - 8 - 4 = 204 entries.
static constexpr bool isMissingCubeColor(int r, int g, int b) {
    return (r == 51 && g == 255 && b == 0) || (r == 0 && g == 255 && b == 51) ||
           (r == 51 && g == 0 && b == 255) || (r == 0 && g == 51 && b == 255);
}

// Fills the entries in order: 29 fixed ones, 204 cube colours, 13 greys and 10 fixed ones, 256 in
// all. A change to the size of one group must be balanced in another, or n runs past the array or
// stops short. makeTranslateTable also relies on pure green at 250 and pure blue at 252.
static constexpr QVPalette makeBuiltinPalette() {
    QVPalette p{0x300, 256, {}};
    const u8 head[29][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 0},     {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {164, 200, 240},
        {4, 4, 4},       {8, 8, 8},       {12, 12, 12},    {17, 17, 17},    {22, 22, 22},
        {28, 28, 28},    {34, 34, 34},    {41, 41, 41},    {85, 85, 85},    {77, 77, 77},
        {66, 66, 66},    {57, 57, 57},    {129, 129, 129}, {129, 0, 0},     {0, 129, 0},
        {129, 129, 0},   {0, 0, 129},     {129, 0, 129},   {0, 129, 129},
    };
    const u8 greys[13] = {193, 95, 119, 134, 150, 203, 178, 215, 221, 227, 234, 241, 248};
    const u8 tail[10][3] = {
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
    };
    int n = 0;
    for (const auto& c : head) {
        p.entries[n] = {c[0], c[1], c[2], u8(n >= 10 ? QV_PC_NOCOLLAPSE : 0)};
        ++n;
    }
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                if (isStaticCubeColor(51 * r, 51 * g, 51 * b) ||
                    isMissingCubeColor(51 * r, 51 * g, 51 * b))
                    continue;
                p.entries[n++] = {u8(51 * r), u8(51 * g), u8(51 * b), QV_PC_NOCOLLAPSE};
            }
    for (u8 grey : greys) p.entries[n++] = {grey, grey, grey, QV_PC_NOCOLLAPSE};
    for (const auto& c : tail) p.entries[n++] = {c[0], c[1], c[2], 0};
    return p;
}

constexpr QVPalette gBuiltinPalette = makeBuiltinPalette();

static constexpr int builtinIndexOf(int r, int g, int b) {
    for (int i = 0; i < 256; ++i) {
        const QVPaletteEntry& e = gBuiltinPalette.entries[i];
        if (e.red == r && e.green == g && e.blue == b) return i;
    }
    return -1;
}

struct QVTranslateTable {
    u8 entries[216];
};

// The index is r + 6 * g + 36 * b with levels 0 to 5, and QVditherDIBTo8 must use the same
// formula. White is 5 + 30 + 180 = 215 and maps to entry 255.
static constexpr QVTranslateTable makeTranslateTable() {
    QVTranslateTable t{};
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r) {
                int index = builtinIndexOf(51 * r, 51 * g, 51 * b);
                // The four cube colours the palette lacks go to pure green or pure blue.
                if (index < 0) index = g == 5 ? 250 : 252;
                t.entries[r + 6 * g + 36 * b] = u8(index);
            }
    return t;
}

static constexpr QVTranslateTable kTranslate = makeTranslateTable();
const u8 (&gDitherTranslate)[216] = kTranslate.entries;

// The standard 8 x 8 Bayer matrix; the dither thresholds are floor(51 * B / 64).
static constexpr u8 kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

struct QVThresholdTable {
    u8 rows[8][8];
};

// The results run from 0 to 50, as 51 * 63 / 64 is 50 in whole numbers. That is the range of the
// remainders ditherLevel compares with them.
static constexpr QVThresholdTable makeThresholdTable() {
    QVThresholdTable t{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) t.rows[y][x] = u8(51 * kBayer[y][x] / 64);
    return t;
}

static constexpr QVThresholdTable kThreshold = makeThresholdTable();
const u8 (&gDitherThreshold)[8][8] = kThreshold.rows;

// ---- Palettes ----------------------------------------------------------------------------

void QVdeletePalette(QVPalette* palette) {
    delete palette;
}

QVPalette* QVcreateDIBPalette(const QVDIB* dib) {
    pf::DibInfo info;
    if (!paletteDisplay() || !parse(dib, &info) || info.bitCount != 8) return nullptr;
    QVPalette* palette = new (std::nothrow) QVPalette{0x300, 256, {}};
    if (!palette) return nullptr;
    // A shorter table leaves the remaining entries black.
    const u8* table = dib->block + info.colorTableOffset;
    for (int i = 0; i < info.colorCount && i < 256; ++i)
        palette->entries[i] = {table[4 * i + 2], table[4 * i + 1], table[4 * i], table[4 * i + 3]};
    return palette;
}

// True does not mean that gPalette changed: other displays and depths return true as well. If
// QVcreateDIBPalette fails, the old palette is gone and gPalette is null.
bool QVusePaletteOf(const QVDIB* dib) {
    if (!dib || gAutoDither != 0) return false;
    if (paletteDisplay() && QVgetDIBHeader(dib).biBitCount == 8) {
        QVdeletePalette(gPalette);
        gPalette = QVcreateDIBPalette(dib);
    }
    return true;
}

void QVclearSystemPalette() {
    // The window system shows every colour directly: no hardware palette to clear.
}

// gPalette keeps ownership of the copy returned, so callers must not delete it. On displays of
// other depths the result is null and gPalette stays as it was.
QVPalette* QVuseDefaultPalette() {
    if (!paletteDisplay()) return nullptr;
    QVdeletePalette(gPalette);
    gPalette = new (std::nothrow) QVPalette(gBuiltinPalette);
    return gPalette;
}

// Stops at the smallest of count, the palette's own count and 256. Table entries beyond that keep
// their bytes, and palette flags are not stored.
static void writePaletteTable(u8* table, const QVPalette* palette, u32 count) {
    for (u32 i = 0; i < count && i < palette->count && i < 256; ++i) {
        const QVPaletteEntry& e = palette->entries[i];
        table[4 * i] = e.blue;
        table[4 * i + 1] = e.green;
        table[4 * i + 2] = e.red;
        table[4 * i + 3] = 0;
    }
}

// Splits c into steps of 51 and a remainder, and goes one level up where the remainder beats the
// threshold. For 128 that is level 2, remainder 26: 33 of the 64 cells give 3 and 31 give 2, about
// 128 on average. 255 has remainder 0, so the level does not pass 5.
static u8 ditherLevel(u8 c, u8 threshold) {
    return u8(c / 51 + (c % 51 > threshold ? 1 : 0));
}

// Success puts a new bottom-up DIB in *pdib and frees the old one if owned, so other pointers to
// that one are dead; failure leaves *pdib alone. palette fills the colour table, while the pixel
// values come from gDitherTranslate.
bool QVditherDIBTo8(QVDIB** pdib, const QVPalette* palette) {
    pf::DibInfo info;
    if (!pdib || !parse(*pdib, &info) || info.bitCount != 24) return false;
    if (!palette) palette = &gBuiltinPalette;
    const QVDIB* src = *pdib;
    size_t stride = (size_t(info.width) + 3) & ~size_t(3);
    QVDIB* dst = newOwnedDIB(stride * size_t(info.height) + 1064);
    if (!dst) return false;
    writeHeader(dst->block, info.width, info.height, 8, QV_BI_RGB,
                u32(stride * size_t(info.height)), 256);
    writePaletteTable(dst->block + 40, palette, 256);
    u8* pixels = dst->block + 1064;
    for (int row = 0; row < info.height; ++row) {
        // y counts stored rows from the bottom row of the picture.
        int y = info.topDown ? info.height - 1 - row : row;
        const u8* in = src->block + info.pixelOffset + size_t(row) * info.stride;
        u8* out = pixels + size_t(y) * stride;
        for (int x = 0; x < info.width; ++x) {
            // With y counted from the bottom, the pattern falls on the same picture pixels whether
            // the source rows are stored top-down or bottom-up. Source bytes come as blue, green,
            // red.
            u8 t = gDitherThreshold[y % 8][x % 8];
            u8 b = ditherLevel(in[3 * x], t);
            u8 g = ditherLevel(in[3 * x + 1], t);
            u8 r = ditherLevel(in[3 * x + 2], t);
            out[x] = gDitherTranslate[r + 6 * g + 36 * b];
        }
    }
    QVfreeDIB(*pdib);
    *pdib = dst;
    return true;
}

bool QVsetDIBColorTable(QVDIB* dib, const QVPalette* palette, u32 mode) {
    pf::DibInfo info;
    if (!parse(dib, &info) || !dib->owned) return false;
    // With bit fields, colour masks can follow the header, and colours written over them would
    // change how the pixels are read.
    u32 count = info.compression == QV_BI_BITFIELDS ? 0 : u32(info.colorCount);
    if (count < 1) return true;
    u8* table = dib->block + info.colorTableOffset;
    if (mode == 1) {
        for (u32 i = 0; i < count; ++i) write32(table + 4 * i, i);
        return true;
    }
    writePaletteTable(table, palette ? palette : &gBuiltinPalette, count);
    return true;
}

// Compares squared distances. The strict comparison keeps the lowest index on a tie, -1 means
// nothing measured yet, and an empty palette gives 0.
static u8 nearestPaletteIndex(const QVPalette* palette, u8 r, u8 g, u8 b) {
    int best = 0;
    long bestDistance = -1;
    for (u32 i = 0; i < palette->count && i < 256; ++i) {
        const QVPaletteEntry& e = palette->entries[i];
        long dr = long(e.red) - r, dg = long(e.green) - g, db = long(e.blue) - b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return u8(best);
}

// Searches the palette once per table entry and then sends the pixels through map into a new
// block, since the table may grow or shrink. Nothing is reported: with a null palette, a resource
// DIB, more than 8 bits or no memory, the DIB stays unchanged.
void QVmapDIBToPalette(QVDIB* dib, const QVPalette* palette) {
    pf::DibInfo info;
    if (!palette || !parse(dib, &info) || !dib->owned || info.bitCount > 8) return;
    u8 map[256];
    const u8* table = dib->block + info.colorTableOffset;
    // Pixel values past the end of the table have no colour to match, so they map to themselves.
    for (int i = 0; i < 256; ++i)
        map[i] = i < info.colorCount
                     ? nearestPaletteIndex(palette, table[4 * i + 2], table[4 * i + 1], table[4 * i])
                     : u8(i);
    u32 newCount = palette->count < 256 ? palette->count : 256;
    size_t pixelBytes = info.stride * size_t(info.height);
    QVDIB* mapped = newOwnedDIB(40 + 4 * size_t(newCount) + pixelBytes);
    if (!mapped) return;
    // The copy keeps the depth and the sign of the height, which still fits because the pixel
    // bytes are written in their stored order.
    std::memcpy(mapped->block, dib->block, 40);
    write32(mapped->block + 32, newCount);  // biClrUsed
    writePaletteTable(mapped->block + 40, palette, newCount);
    const u8* in = dib->block + info.pixelOffset;
    u8* out = mapped->block + 40 + 4 * size_t(newCount);
    for (size_t i = 0; i < pixelBytes; ++i) {
        if (info.bitCount == 8)
            out[i] = map[in[i]];
        else  // 1 and 4 bits: each half byte on its own
            out[i] = u8(map[in[i] >> 4] << 4 | (map[in[i] & 15] & 15));
    }
    // The caller keeps its pointer: the descriptor takes over the new block.
    std::swap(dib->block, mapped->block);
    // mapped now holds the old block, so freeing it ends pointers got earlier from QVgetDIBPixels.
    std::swap(dib->size, mapped->size);
    QVfreeDIB(mapped);
}

// ---- Screen and sound resources ----------------------------------------------------------

void QVgetScreenRect(RECT* r) {
    if (!r) return;
    *r = RECT{};
    *r = pf::desktopRect();
}

const void* QVloadWave(u16) {
    return nullptr;
}

bool QVfreeWave(const void* wave) {
    return wave != nullptr;
}

// ---- BMP files ---------------------------------------------------------------------------

// What the loader takes from a file's headers before it builds the DIB.
struct QVBmpLayout {
    int64_t width, height;  // height positive; topDown says the row order
    bool topDown;
    bool coreHeader;        // 12-byte header, 3-byte colour entries
    u32 bitCount, compression;
    i32 xPels, yPels;
    u32 masks[3];
    u32 colors;             // colour-table entries kept (0 above 8 bits)
    size_t tableAt;         // file offset of the colour table
    // Above 8 bits colors is 0, yet a table in the file still counts here, because the pixels come
    // after it.
    size_t tableBytes;      // bytes of the table in the file
    size_t pixelsAt;        // file offset of the pixel data
};

// Every header field lies within the file header and the largest information header, so the
// header readers below are given just these first bytes and the file's whole size.
constexpr size_t kBmpHeadBytes = 14 + 124;

static u16 read16(const u8* p) {
    return u16(p[0] | p[1] << 8);
}

static bool depthAcceptable(u32 bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

static bool compressionAcceptable(u32 compression, u32 bpp, bool topDown) {
    switch (compression) {
    case QV_BI_RGB: return true;
    case QV_BI_RLE8: return bpp == 8 && !topDown;
    case QV_BI_RLE4: return bpp == 4 && !topDown;
    case QV_BI_BITFIELDS: return bpp == 16 || bpp == 32;
    default: return false;
    }
}

// Reads the information header at h (of the file's size n); the larger known versions are
// reduced to the 40-byte form, keeping their masks.
static bool readInfoHeader(const u8* f, size_t n, size_t h, QVBmpLayout* out) {
    if (n < h + 4) return false;
    u32 headerSize = read32(f + h);
    size_t tableAt = h + headerSize;
    if (headerSize == 12) {
        if (n < h + 12 || read16(f + h + 8) != 1) return false;
        out->width = read16(f + h + 4);
        out->height = read16(f + h + 6);
        out->topDown = false;
        out->coreHeader = true;
        out->bitCount = read16(f + h + 10);
        out->compression = QV_BI_RGB;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
               headerSize == 124) {
        if (n < h + headerSize || read16(f + h + 12) != 1) return false;
        int64_t height = i32(read32(f + h + 8));
        out->width = i32(read32(f + h + 4));
        // Negated in 64 bits, as -2147483648 has no positive 32-bit form; sizeAcceptable then
        // turns it down.
        out->height = height < 0 ? -height : height;
        out->topDown = height < 0;
        out->coreHeader = false;
        out->bitCount = read16(f + h + 14);
        out->compression = read32(f + h + 16);
        out->xPels = i32(read32(f + h + 24));
        out->yPels = i32(read32(f + h + 28));
        u32 used = read32(f + h + 32);
        if (out->compression == QV_BI_BITFIELDS) {
            // A 40-byte header is followed by the masks; later versions hold them.
            size_t at = h + 40;
            // The longer headers contain the masks, so the table moves back for the short one
            // alone: after a 14-byte file header it is expected at 14 + 40 + 12 = 66.
            if (headerSize == 40) tableAt += 12;
            if (n < at + 12) return false;
            for (int i = 0; i < 3; ++i) out->masks[i] = read32(f + at + 4 * i);
        }
        out->colors = used;
    } else {
        return false;
    }
    if (!depthAcceptable(out->bitCount) || !sizeAcceptable(out->width, out->height) ||
        !compressionAcceptable(out->compression, out->bitCount, out->topDown))
        return false;
    uint64_t fileColors = out->coreHeader ? 0 : out->colors;
    if (out->bitCount <= 8) {
        // A count of zero, or one too large for the depth, means the full table: at 8 bits both 0
        // and 300 give 256.
        uint64_t limit = uint64_t(1) << out->bitCount;
        if (fileColors == 0 || fileColors > limit) fileColors = limit;
        out->colors = u32(fileColors);
    } else {
        out->colors = 0;  // a table beside true colours only helps palette displays
    }
    out->tableAt = tableAt;
    out->tableBytes = size_t(fileColors) * (out->coreHeader ? 3 : 4);
    // The order matters: n - tableAt is unsigned and would wrap if tableAt had not first been
    // found to lie within n.
    return out->tableAt <= n && out->tableBytes <= n - out->tableAt;
}

// Finds the headers, the colour table and the pixel data of a file; false when they do not
// fit it. A file without "BM" is a packed DIB: its header starts at 0.
static bool readBmpLayout(const u8* f, size_t n, QVBmpLayout* out) {
    *out = QVBmpLayout{};
    bool fileHeader = n >= 2 && f[0] == 'B' && f[1] == 'M';
    if (fileHeader && n < 14) return false;
    if (!readInfoHeader(f, n, fileHeader ? 14 : 0, out)) return false;
    size_t tableEnd = out->tableAt + out->tableBytes;
    // The offset may leave a gap after the table but not reach into it. An offset equal to n
    // passes too: the picture then has no pixel data and stays zero.
    out->pixelsAt = fileHeader ? read32(f + 10) : tableEnd;
    return out->pixelsAt >= tableEnd && out->pixelsAt <= n;
}

static void copyColorTable(const u8* in, const QVBmpLayout& bmp, u8* table) {
    for (u32 i = 0; i < bmp.colors; ++i) {
        if (bmp.coreHeader) {
            std::memcpy(table + 4 * i, in + 3 * i, 3);
            table[4 * i + 3] = 0;
        } else {
            std::memcpy(table + 4 * i, in + 4 * i, 4);
        }
    }
}

// A BMP's bytes come from the whole file in memory, or from an open file read piece by piece
// straight into the DIB, so that a large picture is never held twice.
using QVBmpSource = pf::ByteSource;

// Rows as stored, as far as the file goes; top-down files are turned bottom-up.
static bool readRows(const QVBmpSource& src, size_t at, size_t stride, int64_t height,
                     bool topDown, u8* pixels) {
    size_t available = src.size - at;
    if (!topDown) {
        size_t bytes = available < stride * size_t(height) ? available : stride * size_t(height);
        return pf::readBytes(src, at, pixels, bytes);
    }
    for (int64_t row = 0; row < height && available > 0; ++row) {
        size_t bytes = available < stride ? available : stride;
        if (!pf::readBytes(src, at, pixels + size_t(height - 1 - row) * stride, bytes)) return false;
        at += bytes;
        available -= bytes;
    }
    return true;
}

// The pixel grid that run-length data is decoded into; writes outside it are dropped.
struct QVRleTarget {
    u8* pixels;
    size_t stride;
    int64_t width, height;
    u32 bitCount;
};

static void putPixel(const QVRleTarget& t, int64_t x, int64_t y, u8 value) {
    // decodeRle does not clip its runs and deltas, so this test is what keeps the writes inside
    // the block.
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return;
    u8* row = t.pixels + size_t(y) * t.stride;
    if (t.bitCount == 8) {
        row[x] = value;
    } else {
        u8& b = row[x / 2];
        // The left pixel of a pair is the high half of the byte, and each write leaves the other
        // half alone.
        b = (x % 2) ? u8((b & 0xF0) | (value & 15)) : u8((b & 0x0F) | (value << 4));
    }
}

// The i-th pixel of a run or of absolute data: RLE4 alternates the two halves of a byte.
static u8 rlePixel(const QVRleTarget& t, const u8* data, size_t i, bool absolute) {
    // A 4-bit run with the byte 0x12 gives 1, 2, 1, 2 and so on, while absolute data moves on a
    // byte every two pixels.
    if (t.bitCount == 8) return absolute ? data[i] : data[0];
    u8 b = absolute ? data[i / 2] : data[0];
    return (i % 2) ? u8(b & 15) : u8(b >> 4);
}

// Reads byte pairs: a count above 0 repeats the second byte, and a count of 0 makes it a command.
// At 8 bits, 03 07 gives three pixels of 7. y grows upwards from the bottom row, and skipped
// pixels keep the block's zeros. Decoding stops without an error where the input ends or y passes
// the top row.
static void decodeRle(const u8* in, size_t n, const QVRleTarget& t) {
    size_t p = 0;
    int64_t x = 0, y = 0;
    while (p + 2 <= n && y < t.height) {
        u8 count = in[p], value = in[p + 1];
        p += 2;
        if (count > 0) {
            for (size_t i = 0; i < count; ++i) putPixel(t, x++, y, rlePixel(t, &in[p - 1], i, false));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return;
        } else if (value == 2) {  // delta
            if (p + 2 > n) return;
            x += in[p];
            y += in[p + 1];
            p += 2;
        } else {  // absolute run, padded to a whole 16-bit word
            // At 8 bits, 5 pixels take 5 bytes and p moves on by 6; at 4 bits they take 3 and p
            // moves by 4. If the input ends without the padding byte, p lands one past n, and the
            // loop condition stops before n - p is formed again.
            size_t bytes = t.bitCount == 8 ? value : (size_t(value) + 1) / 2;
            if (bytes > n - p) return;
            for (size_t i = 0; i < value; ++i) putPixel(t, x++, y, rlePixel(t, in + p, i, true));
            p += (bytes + 1) & ~size_t(1);
        }
    }
}

// Run-length data runs to the end of the file: used in place from memory, else read into hold.
// There may be none at all.
static bool readRleData(const QVBmpSource& src, size_t at, std::vector<u8>* hold, const u8** in) {
    if (src.bytes) {
        *in = src.bytes + at;
        return true;
    }
    try {
        hold->resize(src.size - at);
    } catch (const std::bad_alloc&) {
        return false;
    }
    *in = hold->data();
    return pf::readBytes(src, at, hold->data(), hold->size());
}

static bool readPixels(const QVBmpSource& src, const QVBmpLayout& bmp, size_t stride, u8* pixels) {
    if (bmp.compression != QV_BI_RLE8 && bmp.compression != QV_BI_RLE4)
        return readRows(src, bmp.pixelsAt, stride, bmp.height, bmp.topDown, pixels);
    std::vector<u8> hold;
    const u8* in = nullptr;
    if (!readRleData(src, bmp.pixelsAt, &hold, &in)) return false;
    decodeRle(in, src.size - bmp.pixelsAt,
              QVRleTarget{pixels, stride, bmp.width, bmp.height, bmp.bitCount});
    return true;
}

// The headers and the colour entries of a source; false when they do not fit it.
static bool readBmpHead(const QVBmpSource& src, QVBmpLayout* bmp, u8* entries) {
    u8 head[kBmpHeadBytes];
    size_t headBytes = src.size < kBmpHeadBytes ? src.size : kBmpHeadBytes;
    if (!pf::readBytes(src, 0, head, headBytes) || !readBmpLayout(head, src.size, bmp)) return false;
    return pf::readBytes(src, bmp->tableAt, entries, size_t(bmp->colors) * (bmp->coreHeader ? 3 : 4));
}

static size_t bmpStride(const QVBmpLayout& bmp) {
    return QVdibStride(i32(bmp.width), i32(bmp.bitCount));
}

static size_t bmpTableBytes(const QVBmpLayout& bmp) {
    return bmp.compression == QV_BI_BITFIELDS ? 12 : 4 * size_t(bmp.colors);
}

// The header a DIB of the file's kind holds for rows rows.
static void writeBmpHeader(u8* block, const QVBmpLayout& bmp, int64_t rows) {
    bool bitFields = bmp.compression == QV_BI_BITFIELDS;
    writeHeader(block, i32(bmp.width), i32(rows), i32(bmp.bitCount), bitFields ? QV_BI_BITFIELDS : QV_BI_RGB,
                u32(bmpStride(bmp) * size_t(rows)), bmp.colors);
    write32(block + 24, u32(bmp.xPels));
    write32(block + 28, u32(bmp.yPels));
}

// A zero-filled DIB of the file's kind, with its table or masks, room for rows rows.
static QVDIB* newBmpDIB(const QVBmpLayout& bmp, const u8* entries, int64_t rows) {
    size_t tableBytes = bmpTableBytes(bmp);
    QVDIB* dib = newOwnedDIB(40 + tableBytes + bmpStride(bmp) * size_t(rows));
    if (!dib) return nullptr;
    writeBmpHeader(dib->block, bmp, rows);
    u8* table = dib->block + 40;
    if (bmp.compression == QV_BI_BITFIELDS)
        for (int i = 0; i < 3; ++i) write32(table + 4 * i, bmp.masks[i]);
    else
        copyColorTable(entries, bmp, table);
    return dib;
}

static u8* bmpPixels(const QVDIB* dib, const QVBmpLayout& bmp) {
    return dib->block + 40 + bmpTableBytes(bmp);
}

static QVDIB* readBMP(const QVBmpSource& src) {
    QVBmpLayout bmp;
    u8 entries[256 * 4];
    if (!readBmpHead(src, &bmp, entries)) return nullptr;
    QVDIB* dib = newBmpDIB(bmp, entries, bmp.height);
    if (!dib) return nullptr;
    pf::DibInfo info;
    if (!readPixels(src, bmp, bmpStride(bmp), bmpPixels(dib, bmp)) || !parse(dib, &info)) {
        QVfreeDIB(dib);
        return nullptr;
    }
    return dib;
}

QVDIB* QVreadBMP(const u8* f, size_t n) {
    if (!f) return nullptr;
    return readBMP(QVBmpSource{f, -1, n});
}

// The file is read as it is when opened: bytes added later are not read, and one that
// shrinks while it is read is refused.
static QVDIB* loadBMPFile(const char* path) {
    QVBmpSource src;
    if (!pf::openByteSource(path, &src)) return nullptr;
    QVDIB* dib = readBMP(src);
    pf::closeByteSource(&src);
    return dib;
}

// ---- A BMP file straight into an offscreen ---------------------------------------------------

// Rows are read and drawn this many at a time: the picture is never held whole beside its
// offscreen, whose own pixels are the larger of the two.
constexpr int64_t kBandRows = 64;

// count rows from the file's row first on, bottom-up as a DIB holds them, zero where the
// file ends before them (as the whole loader leaves them).
static bool readBand(const QVBmpSource& src, const QVBmpLayout& bmp, int64_t first, int64_t count,
                     u8* pixels) {
    size_t stride = bmpStride(bmp);
    std::memset(pixels, 0, stride * size_t(count));
    size_t at = bmp.pixelsAt + size_t(first) * stride;
    if (at >= src.size) return true;
    return readRows(src, at, stride, count, bmp.topDown, pixels);
}

// Draws the rows band by band at their places in dc; false when a read or a draw fails.
static bool drawBands(const QVBmpSource& src, const QVBmpLayout& bmp, const u8* entries, HDC dc) {
    int64_t bandRows = bmp.height < kBandRows ? bmp.height : kBandRows;
    QVDIB* band = newBmpDIB(bmp, entries, bandRows);
    if (!band) return false;
    bool drawn = true;
    for (int64_t first = 0; drawn && first < bmp.height; first += bandRows) {
        int64_t count = bmp.height - first < bandRows ? bmp.height - first : bandRows;
        writeBmpHeader(band->block, bmp, count);
        // File rows run bottom-up unless the file says otherwise.
        int top = int(bmp.topDown ? first : bmp.height - first - count);
        drawn = readBand(src, bmp, first, count, bmpPixels(band, bmp)) &&
                pf::drawDib(dc, RECT{0, top, int(bmp.width), top + int(count)}, band->block, band->size,
                            RECT{0, 0, int(bmp.width), int(count)});
    }
    QVfreeDIB(band);
    return drawn;
}

// The whole picture first, then its offscreen: run-length data and pictures dithered for a
// palette display.
static HDC wholeDIBToOffscreen(QVDIB* dib, RECT* size) {
    if (!dib) return nullptr;
    *size = *QVgetDIBRect(dib);
    HDC dc = QVcreateOffscreen(size);
    if (dc) QVdrawDIB(dib, dc, size);
    QVfreeDIB(dib);
    return dc;
}

static HDC readBMPToOffscreen(const QVBmpSource& src, RECT* size) {
    QVBmpLayout bmp;
    u8 entries[256 * 4];
    if (!readBmpHead(src, &bmp, entries)) return nullptr;
    if (bmp.compression == QV_BI_RLE8 || bmp.compression == QV_BI_RLE4)
        return wholeDIBToOffscreen(readBMP(src), size);
    *size = RECT{0, 0, int(bmp.width), int(bmp.height)};
    HDC dc = QVcreateOffscreen(size);
    if (dc && !drawBands(src, bmp, entries, dc)) {
        QVdeleteOffscreen(dc);
        *size = RECT{};
        return nullptr;
    }
    return dc;
}

HDC QVloadDIBToOffscreen(const char* path, RECT* size) {
    if (!size) return nullptr;
    *size = RECT{};
    if (!path) return nullptr;
    if (paletteDisplay()) return wholeDIBToOffscreen(QVloadDIB(path, 0), size);
    QVBmpSource src;
    if (!pf::openByteSource(path, &src)) return nullptr;
    HDC dc = readBMPToOffscreen(src, size);
    pf::closeByteSource(&src);
    return dc;
}
