// Test helpers for pictures: BMP files written byte by byte, and drawing a DIB into a surface.
#pragma once

#include "framework/qvlib.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace imagetest {

// 0x00RRGGBB pixels, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

inline void append(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) {
    b.insert(b.end(), bytes);
}

// Everything a BMP file may say; the defaults are a plain 40-byte-header file.
struct BmpFile {
    uint32_t headerSize = 40;  // 12, 40, 52, 56, 108, 124 or anything else
    int32_t width = 0;
    int32_t height = 0;        // negative: top-down
    uint16_t planes = 1;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> table;   // 0x00RRGGBB entries written to the file
    uint32_t masks[3] = {0, 0, 0}; // written when compression is 3
    std::vector<uint8_t> pixels;   // the pixel data as stored in the file
    bool fileHeader = true;
    int64_t offBits = -1;          // -1: right after the table
};

inline std::vector<uint8_t> writeBmp(const BmpFile& f) {
    std::vector<uint8_t> b;
    size_t h = f.fileHeader ? 14 : 0;
    bool core = f.headerSize == 12;
    size_t headerBytes = f.headerSize < 12 ? 12 : f.headerSize;
    b.resize(h + headerBytes);
    put32(b, h, f.headerSize);
    if (core) {
        put16(b, h + 4, uint32_t(f.width));
        put16(b, h + 6, uint32_t(f.height));
        put16(b, h + 8, f.planes);
        put16(b, h + 10, f.bitCount);
    } else if (headerBytes >= 40) {
        put32(b, h + 4, uint32_t(f.width));
        put32(b, h + 8, uint32_t(f.height));
        put16(b, h + 12, f.planes);
        put16(b, h + 14, f.bitCount);
        put32(b, h + 16, f.compression);
        put32(b, h + 20, f.sizeImage);
        put32(b, h + 32, f.clrUsed);
        if (f.compression == 3) {
            if (headerBytes >= 52)
                for (int i = 0; i < 3; ++i) put32(b, h + 40 + 4 * i, f.masks[i]);
            else
                for (int i = 0; i < 3; ++i) {
                    b.resize(b.size() + 4);
                    put32(b, b.size() - 4, f.masks[i]);
                }
        }
    }
    for (uint32_t c : f.table) {
        if (core)
            append(b, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
        else
            append(b, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0});
    }
    size_t off = f.offBits >= 0 ? size_t(f.offBits) : b.size();
    if (b.size() < off) b.resize(off);
    b.insert(b.end(), f.pixels.begin(), f.pixels.end());
    if (f.fileHeader) {
        b[0] = 'B';
        b[1] = 'M';
        put32(b, 2, uint32_t(b.size()));
        put32(b, 10, uint32_t(off));
    }
    return b;
}

// Draws the whole DIB 1:1 into a fresh surface of its size; the picture read back.
inline Picture drawnPixels(const QVDIB* dib, int width, int height) {
    Picture out{width, height, {}};
    pf::Surface* s = pf::createSurface(width, height);
    pf::DC* dc = pf::createMemoryDC();
    pf::selectSurface(dc, s);
    pf::fillRect(dc, pf::Rect{0, 0, width, height}, 0xABCDEF);
    RECT r{0, 0, width, height};
    QVdrawDIB(dib, dc, &r);
    const uint32_t* p = pf::surfacePixels(s);
    for (int i = 0; i < width * height; ++i) out.pixels.push_back(p[i] & 0xFFFFFF);
    pf::deleteDC(dc);
    pf::deleteSurface(s);
    return out;
}

// A 24-bit BMP file, with its file header, whose pixel (x, y) (top row first) is
// colourAt(x, y) as 0x00RRGGBB; stored bottom row first.
inline std::string bmpFileOf(int32_t w, int32_t h, const std::function<uint32_t(int32_t, int32_t)>& colourAt) {
    BmpFile f;
    f.width = w;
    f.height = h;
    size_t stride = size_t((w * 3 + 3) / 4 * 4);
    f.pixels.assign(stride * size_t(h), 0);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++) {
            uint32_t colour = colourAt(x, y);
            uint8_t* p = &f.pixels[size_t(h - 1 - y) * stride + size_t(x) * 3];
            p[0] = uint8_t(colour);
            p[1] = uint8_t(colour >> 8);
            p[2] = uint8_t(colour >> 16);
        }
    std::vector<uint8_t> bytes = writeBmp(f);
    return std::string(bytes.begin(), bytes.end());
}

// A 24-bit BMP file, with its file header, of one 0x00RRGGBB colour.
inline std::string solidBmpFile(int32_t w, int32_t h, uint32_t colour) {
    return bmpFileOf(w, h, [colour](int32_t, int32_t) { return colour; });
}

}  // namespace imagetest
