// The framework: memory blocks, bitmaps, DIBs, palettes and JPEG pictures.
#pragma once

#include "qv_types.h"

#include <cstddef>
#include <cstdio>

// ---- Memory blocks -----------------------------------------------------------------------

// A zero-filled block of size bytes; null on failure or for size 0.
void* QValloc(u32 size);
// Frees a block from QValloc; false (and nothing done) for any other pointer.
bool QVfree(void* p);

// ---- DIBs --------------------------------------------------------------------------------

// The 40-byte information header at the start of every packed DIB, little-endian.
struct QVBitmapInfoHeader {
    u32 biSize;
    i32 biWidth;
    i32 biHeight;  // positive: rows bottom-up
    u16 biPlanes;
    u16 biBitCount;
    u32 biCompression;  // 0 uncompressed, 1 RLE8, 2 RLE4, 3 bit fields
    u32 biSizeImage;
    i32 biXPelsPerMeter;
    i32 biYPelsPerMeter;
    u32 biClrUsed;
    u32 biClrImportant;
};
static_assert(sizeof(QVBitmapInfoHeader) == 40);

enum : u32 { QV_BI_RGB = 0, QV_BI_RLE8 = 1, QV_BI_RLE4 = 2, QV_BI_BITFIELDS = 3 };

// A packed DIB (header, colour table or masks, pixel rows) in one block. The framework's own
// DIBs live in a QValloc block that QVfreeDIB releases; a bitmap resource is used in place,
// read-only, and is never freed or converted.
struct QVDIB {
    u8* block;    // the packed DIB; read-only when owned is 0
    size_t size;  // bytes of block
    u8 owned;     // 1: a QValloc block of the framework; 0: a resource of the program
};

// The bitmap resource with that id, used in place; null when it is missing.
QVDIB* QVloadBitmap(i16 id);
// fromResource != 0: the bitmap resource named by name (decimal digits, "#" and digits, or
// a number below 0x10000 cast to a pointer); 0: the BMP file at that content path, read
// into a new block. Null when missing, unreadable or malformed.
QVDIB* QVloadDIB(const char* name, u32 fromResource);
// A BMP file's bytes (with or without the 14-byte file header) as a new DIB: 40-byte header,
// bottom-up, run-length data decoded, bit-field masks kept; null for anything malformed or
// too large.
QVDIB* QVreadBMP(const u8* data, size_t size);
// The BMP file at that content path drawn into a new offscreen of its own size, *size (set
// even when no offscreen could be made), without holding the whole picture beside it; the
// pixels are those of QVloadDIB drawn with QVdrawDIB. Null, and *size empty, when the file is
// missing, unreadable or malformed. Freed with QVdeleteOffscreen.
HDC QVloadDIBToOffscreen(const char* path, RECT* size);
// Frees a DIB of the framework; false for null and for a resource DIB (nothing released).
bool QVfreeDIB(QVDIB* dib);
// A zero-filled bottom-up DIB of bpp 1, 4, 8, 16, 24 or 32 with room for a 256-entry
// colour table; null for a bad size or depth or when memory runs out.
QVDIB* QVcreateDIB(i32 bpp, i32 width, i32 height);
// The same, for a caller that writes every pixel of every row itself: only the pixel bytes
// are left unset, so that a large picture is not written twice.
QVDIB* QVcreateDIBForRows(i32 bpp, i32 width, i32 height);
// (0, 0, width, height) of the DIB, (0, 0, 0, 0) for null, in one shared rectangle that the
// next call overwrites.
RECT* QVgetDIBRect(const QVDIB* dib);
// The information header of the DIB (copied out: resources need not be aligned).
QVBitmapInfoHeader QVgetDIBHeader(const QVDIB* dib);
// Where the pixel rows start in the block (the one rule every drawer uses); null when the
// DIB does not parse.
const u8* QVgetDIBPixels(const QVDIB* dib);
// Bytes per stored row: ((width * bpp + 31) / 32) * 4.
size_t QVdibStride(i32 width, i32 bpp);

// ---- Drawing -----------------------------------------------------------------------------

// Stretches the whole DIB into r of dc; false when an argument is null or the DIB is bad.
bool QVdrawDIB(const QVDIB* dib, HDC dc, const RECT* r);
// The same onto the window's own DC, r shifted by the origin on the main window.
bool QVdrawDIBToWindow(const QVDIB* dib, HWND wnd, const RECT* r);

// ---- Palettes ----------------------------------------------------------------------------

enum : u8 { QV_PC_NOCOLLAPSE = 4 };

struct QVPaletteEntry {
    u8 red;
    u8 green;
    u8 blue;
    u8 flags;
};

// A logical palette: version 0x300, count entries.
struct QVPalette {
    u32 version;
    u32 count;
    QVPaletteEntry entries[256];
};

// The compiled-in 256-colour palette.
extern const QVPalette gBuiltinPalette;
// Cube colour (51r, 51g, 51b) -> index of gBuiltinPalette, at r + 6g + 36b.
extern const u8 (&gDitherTranslate)[216];
// T(x, y) = gDitherThreshold[y % 8][x % 8], values 0..50.
extern const u8 (&gDitherThreshold)[8][8];

// The palette drawing selects on displays of 256 colours; null until one is made.
extern QVPalette* gPalette;
// 1: images loaded on a 256-colour display are dithered to gPalette.
extern u8 gAutoDither;

// True when the DIB is not null and gAutoDither is 0; on a 256-colour display an 8-bit DIB
// then supplies gPalette.
bool QVusePaletteOf(const QVDIB* dib);
// A new palette from an 8-bit DIB's colour table on a 256-colour display, else null. The
// caller frees it with QVdeletePalette.
QVPalette* QVcreateDIBPalette(const QVDIB* dib);
void QVdeletePalette(QVPalette* palette);
// Replaces a 24-bit DIB by an 8-bit one dithered onto the built-in layout; false (DIB kept)
// for other depths or when memory runs out. A resource source is left in place.
bool QVditherDIBTo8(QVDIB** dib, const QVPalette* palette);
// The window system keeps no hardware palette: there is nothing to clear.
void QVclearSystemPalette();
// On a 256-colour display gPalette becomes a copy of the built-in palette; returns gPalette.
QVPalette* QVuseDefaultPalette();
// mode 1: entries 0..count-1 get their own index; else the palette's colours (null: the
// built-in palette). False for null or a resource DIB.
bool QVsetDIBColorTable(QVDIB* dib, const QVPalette* palette, u32 mode);
// Re-expresses an owned DIB's pixels as indices of the palette, table included.
void QVmapDIBToPalette(QVDIB* dib, const QVPalette* palette);

// ---- Screen and sound resources ----------------------------------------------------------

// Zeroed, then the desktop rectangle; null ignored.
void QVgetScreenRect(RECT* r);
// The program carries no "WAVE" resources: always null.
const void* QVloadWave(u16 id);
// False for null; true otherwise.
bool QVfreeWave(const void* wave);

// ---- JPEG pictures -----------------------------------------------------------------------

// Decodes a baseline or progressive JPEG file (content path) into a new 24-bit DIB. Null when
// the file does not open or memory runs out (nothing shown), or after the box "JPEG FILE
// ACCESS ERROR" with the decoder's message when the data cannot be decoded.
QVDIB* QVloadJPEG(const char* path);
// The same from an open stream, which the caller closes.
QVDIB* QVdecodeJPEG(FILE* file);
// Starts decoding path on a thread of its own, so that the next QVloadJPEG of that same path
// takes the picture ready (and drops the clicks its decode would have dropped). Two pictures
// are kept ahead; a third path calls off and frees the one asked for first. A file that does
// not decode is left to QVloadJPEG, which then shows the box.
void QVprefetchJPEG(const char* path);
// Calls off and frees every picture decoded ahead.
void QVdropPrefetchedJPEG();
// Whether path is decoded ahead (or being decoded).
bool QVisJPEGPrefetched(const char* path);
// 1 while the JPEG error box is up: framework windows take no input and nothing is
// dispatched (the box may sit inside a redraw); paints are still served.
extern u8 gJpegErrorBoxUp;
