// Helpers of the content tests: CP932 texts written as UTF-8, regions of a page, how well
// one colour reads on another, and the generated sample folders and their files.
#pragma once

#include "artbook/content.h"
#include "tools/cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The CP932 bytes of a UTF-8 text.
inline std::string cp932(const char* utf8) {
    std::string out;
    EXPECT_TRUE(convertToCp932(utf8, &out)) << utf8;
    return out;
}

// Whether two regions share a pixel.
inline bool overlaps(const PageRegion& a, const PageRegion& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// ---- Colours, as 0xRRGGBB ----------------------------------------------------------------

// Channel k (0 red, 1 green, 2 blue) made linear from its sRGB value, 0..1.
inline double linearChannel(uint32_t rgb, int k) {
    double c = double((rgb >> (16 - 8 * k)) & 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The relative luminance of a colour, 0 for black and 1 for white.
inline double relativeLuminance(uint32_t rgb) {
    return 0.2126 * linearChannel(rgb, 0) + 0.7152 * linearChannel(rgb, 1) + 0.0722 * linearChannel(rgb, 2);
}

// The contrast ratio of two colours, 1 (the same) to 21 (black on white); text reads
// from 4.5 on.
inline double contrastRatio(uint32_t a, uint32_t b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour in CIE L*a*b* (D65 white).
inline void labOf(uint32_t rgb, double out[3]) {
    double r = linearChannel(rgb, 0), g = linearChannel(rgb, 1), b = linearChannel(rgb, 2);
    double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047, 0.2126 * r + 0.7152 * g + 0.0722 * b,
                     (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3];
    for (int k = 0; k < 3; ++k) f[k] = xyz[k] > 0.008856 ? std::cbrt(xyz[k]) : 7.787 * xyz[k] + 16.0 / 116.0;
    out[0] = 116 * f[1] - 16;
    out[1] = 500 * (f[0] - f[1]);
    out[2] = 200 * (f[1] - f[2]);
}

// The distance of two colours in L*a*b*, about 2.3 where an eye first tells them apart; it
// counts hue as well as lightness.
inline double colourDistance(uint32_t a, uint32_t b) {
    double p[3], q[3];
    labOf(a, p);
    labOf(b, q);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The folders the build generates (the sample_content target).
inline std::string sampleFolder() {
    return std::string(HANAMO_BUILD_DIR) + "/sample/";
}
inline std::string damagedFolder() {
    return std::string(HANAMO_BUILD_DIR) + "/sample-damaged/";
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
