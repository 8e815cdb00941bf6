// Helpers of the content tests: CP932 texts written as UTF-8, regions of a page, and the
// generated sample folders and their files.
#pragma once

#include "artbook/content.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The CP932 bytes of a UTF-8 text.
inline std::string cp932(const char* utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    EXPECT_NE(cd, iconv_t(-1));
    std::string out(std::strlen(utf8) * 2 + 1, '\0');
    char* in = const_cast<char*>(utf8);
    size_t inLeft = std::strlen(utf8);
    char* dst = out.data();
    size_t outLeft = out.size();
    EXPECT_NE(iconv(cd, &in, &inLeft, &dst, &outLeft), size_t(-1)) << utf8;
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Whether two regions share a pixel.
inline bool overlaps(const PageRegion& a, const PageRegion& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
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
