// Drawing helpers shared by the artwork and sample-content generators.
#include "tools/paint.h"

#include "tools/cp932.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

// Lays out CP932 text, paints shapes straight into a surface's pixels, and turns surfaces into DIB
// or BMP bytes on disk. Text is cut into characters before it is measured or stacked, because one
// character may take more than one byte; fittingSize picks a size that drawLabel then draws with.
// The pixel helpers need no DC and drop whatever falls outside the surface. Pixels are 32-bit
// values with red in bits 16-23, green in 8-15 and blue in 0-7, stored row by row from the top
// without padding.
std::string utf8ToCp932(const std::string& utf8) {
    std::string out;
    convertToCp932(utf8, &out);  // a character CP932 lacks is drawn as '?'
    return out;
}

std::vector<std::string> splitCharacters(const std::string& cp932) {
    std::vector<std::string> chars;
    int i = 0, len = int(cp932.size());
    while (i < len) {
        // The loop ends only because each character takes at least one byte; n must never be 0
        // here.
        int n = pf::charBytes(cp932.data() + i, len - i);
        chars.push_back(cp932.substr(size_t(i), size_t(n)));
        i += n;
    }
    return chars;
}

int textWidth(const std::string& cp932, int size) {
    int width = 0;
    for (const std::string& c : splitCharacters(cp932)) width += pf::charAdvance(int(c.size()), size);
    return width;
}

// Tries sizes downwards from maxSize and returns the first that fits. Five characters in a column
// 24 wide and 100 high, from 24: 5 * 24 = 120 is too tall, and 20 is the first to fit. Size 6 is
// the floor and comes back untested, so the text may still overflow.
int fittingSize(const std::string& cp932, int w, int h, bool vertical, int maxSize) {
    int size = maxSize;
    size_t count = splitCharacters(cp932).size();
    for (; size > 6; --size) {
        bool fits = vertical ? size <= w && int(count) * size <= h
                             : size <= h && textWidth(cp932, size) <= w;
        if (fits) break;
    }
    return size;
}

void drawLabel(pf::DC* dc, const pf::Rect& r, const std::string& cp932, int size, pf::Rgb color,
               bool vertical, bool mincho) {
    pf::Font* font = pf::createFont(mincho ? "\x82\x6c\x82\x72 \x96\xbe\x92\xa9" : "gothic", size, 400,
                                    false, false);
    pf::Font* old = pf::selectFont(dc, font);
    pf::setTextColor(dc, color);
    pf::setBkMode(dc, pf::TRANSPARENT);
    int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    if (vertical) {
        std::vector<std::string> chars = splitCharacters(cp932);
        // Three characters of size 20 around cy = 50 start at 50 - 30 = 20 and have their tops at
        // 20, 40 and 60.
        int y = cy - int(chars.size()) * size / 2;
        for (std::string c : chars) {
            // The long-vowel mark stands upright in a column.
            if (c == "\x81\x5b") c = "\x81\x62";
            // Each character is centred by its own advance, so narrow and wide ones share the
            // column's axis.
            int w = pf::charAdvance(int(c.size()), size);
            pf::textOut(dc, cx - w / 2, y, c.data(), int(c.size()));
            y += size;
        }
    } else {
        pf::textOut(dc, cx - textWidth(cp932, size) / 2, cy - size / 2, cp932.data(), int(cp932.size()));
    }
    // The old font goes back first, so that the DC does not hold a deleted one.
    pf::selectFont(dc, old);
    pf::deleteFont(font);
}

void drawClippedLine(pf::DC* dc, const pf::Rect& r, const std::string& cp932, int size, pf::Rgb color,
                     bool mincho) {
    int width = textWidth(cp932, size);
    if (width <= r.right - r.left) {
        drawLabel(dc, r, cp932, size, color, false, mincho);
        return;
    }
    // Centred on a rectangle as wide as the text whose left edge is r's.
    pf::setClipRect(dc, &r);
    // drawLabel centres, so this width makes the text start at r.left: left 10 and width 101 give
    // 60 - 50 = 10. The clip cuts the rest at r's right edge.
    drawLabel(dc, {r.left, r.top, r.left + width, r.bottom}, cp932, size, color, false, mincho);
    pf::setClipRect(dc, nullptr);
}

static void putPixel(pf::Surface* s, int x, int y, pf::Rgb color) {
    if (x < 0 || y < 0 || x >= pf::surfaceWidth(s) || y >= pf::surfaceHeight(s)) return;
    pf::surfacePixels(s)[size_t(y) * size_t(pf::surfaceWidth(s)) + size_t(x)] = color;
}

void fillEllipse(pf::Surface* s, const pf::Rect& r, pf::Rgb color) {
    // The -1 puts the centre between pixel indices: columns 0 to 7 give cx = 3.5, which keeps both
    // halves equal.
    double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            double dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) putPixel(s, x, y, color);
        }
    }
}

void fillArrow(pf::Surface* s, const pf::Rect& r, char direction, pf::Rgb color) {
    int w = r.right - r.left, h = r.bottom - r.top;
    bool horizontal = direction == 'l' || direction == 'r';
    int along = horizontal ? w : h, across = horizontal ? h : w;
    // The triangle's tip lies at the far end of the 'along' axis; its base spans 'across'.
    for (int a = 0; a < along; ++a) {
        // Counts from the base (0) to the tip (along - 1). With along 5 and across 9, half is 4 at
        // the base, covering all 9 pixels, and 0 at the tip, where the odd middle pixel remains.
        int from = direction == 'l' || direction == 'u' ? along - 1 - a : a;
        int half = (across * (along - from)) / (2 * std::max(1, along));
        for (int b = across / 2 - half; b < across / 2 + half + (across & 1); ++b) {
            int x = horizontal ? r.left + a : r.left + b;
            int y = horizontal ? r.top + b : r.top + a;
            putPixel(s, x, y, color);
        }
    }
}

// Blends color over what is there: alpha 0 keeps the pixel, 255 replaces it. A channel of 100
// under 200 at alpha 70 becomes 127. Alpha must stay within 0 to 255, or a channel would spill
// into its neighbours.
void tintRect(pf::Surface* s, const pf::Rect& r, pf::Rgb color, int alpha) {
    int w = pf::surfaceWidth(s), h = pf::surfaceHeight(s);
    uint32_t* pixels = pf::surfacePixels(s);
    for (int y = std::max(0, r.top); y < std::min(h, r.bottom); ++y) {
        for (int x = std::max(0, r.left); x < std::min(w, r.right); ++x) {
            uint32_t& p = pixels[size_t(y) * size_t(w) + size_t(x)];
            uint32_t out = 0;
            for (int shift : {16, 8, 0}) {
                int a = int((p >> shift) & 255), b = int((color >> shift) & 255);
                out |= uint32_t((a * (255 - alpha) + b * alpha) / 255) << shift;
            }
            p = out;
        }
    }
}

// Each target pixel is the average of the source box it covers; when enlarging, the box shrinks to
// one source pixel, which repeats.
void drawScaled(pf::Surface* dst, const pf::Rect& r, const pf::Surface* src) {
    int sw = pf::surfaceWidth(src), sh = pf::surfaceHeight(src);
    int dw = r.right - r.left, dh = r.bottom - r.top;
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1) return;
    const uint32_t* from = pf::surfacePixels(src);
    for (int y = 0; y < dh; ++y) {
        // Five source rows on two target rows give boxes 0-1 and 2-4. The minimum of one row keeps
        // the divisor n above zero, and the 64-bit product keeps large sizes from overflowing.
        int y0 = int(int64_t(y) * sh / dh), y1 = std::max(y0 + 1, int(int64_t(y + 1) * sh / dh));
        for (int x = 0; x < dw; ++x) {
            int x0 = int(int64_t(x) * sw / dw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * sw / dw));
            uint32_t sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    uint32_t p = from[size_t(sy) * size_t(sw) + size_t(sx)];
                    sum[0] += (p >> 16) & 255, sum[1] += (p >> 8) & 255, sum[2] += p & 255;
                }
            uint32_t n = uint32_t((y1 - y0) * (x1 - x0));
            putPixel(dst, r.left + x, r.top + y, pf::rgb(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)));
        }
    }
}

void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

std::vector<uint8_t> packedDib24(const pf::Surface* s) {
    int w = pf::surfaceWidth(s), h = pf::surfaceHeight(s);
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> out;
    out.reserve(40 + stride * size_t(h));
    putLe32(out, 40);
    putLe32(out, uint32_t(w));
    // A positive height means the bottom row comes first, hence the loop from h - 1 down to 0.
    putLe32(out, uint32_t(h));
    putLe16(out, 1);
    putLe16(out, 24);
    putLe32(out, 0);
    putLe32(out, uint32_t(stride * size_t(h)));
    putLe32(out, 2835);
    putLe32(out, 2835);
    putLe32(out, 0);
    putLe32(out, 0);
    const uint32_t* pixels = pf::surfacePixels(s);
    for (int y = h - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < w; ++x) {
            uint32_t p = pixels[size_t(y) * size_t(w) + size_t(x)];
            // Blue, green, red is the byte order of a 24-bit DIB.
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
        }
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<uint8_t> bmpFile24(const pf::Surface* s) {
    std::vector<uint8_t> dib = packedDib24(s);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putLe32(out, uint32_t(14 + dib.size()));
    putLe32(out, 0);
    // Pixels follow the two headers directly, as 24-bit images here carry no colour table.
    putLe32(out, 14 + 40);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

bool makeParentFolders(const std::string& path) {
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing; folders that
    // already exist are no error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!makeParentFolders(path)) return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may fail only on closing, so fclose counts too; it stands first so that the
    // file is closed even after a short write.
    return fclose(f) == 0 && ok;
}
