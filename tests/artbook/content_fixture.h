// Helpers of the content tests: CP932 texts written as UTF-8, regions of a page, and the
// generated sample folders and their files.
#pragma once

#include "artbook/content.h"
#include "tools/cp932.h"

#include <gtest/gtest.h>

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
