// Display-mode arithmetic, the scaling rule and the "-d" option.
#include "core_title.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the float's bytes into an integer so that factors are compared bit for bit: a scale one
// rounding step off fails, where a tolerant comparison would pass it. 0.78125, which is 800 /
// 1024, gives 0x3F480000.
uint32_t bitsOf(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

struct GeometryCase {
    i32 mode;
    i32 width, height;
    i32 screenClass;
    uint32_t scaleBits;  // 0: no scale
    // Non-zero origins are half of the desktop size less the canvas size: 900 x 590 around 800 x
    // 600 gives 50 and -5, the minus meaning the canvas overhangs. Rows with a scale expect 0, 0,
    // and so does the unscaled 640 x 480 canvas on 700 x 500.
    i32 originX, originY;
};

// Each class boundary on both axes, for the three canvases.
const GeometryCase kGeometry[] = {
    {4, 1280, 1024, 4, 0, 128, 128},
    {4, 1024, 768, 4, 0, 0, 0},
    {4, 1023, 768, 4, 0, 0, 0},  // H not below 768: large
    {4, 1023, 767, 3, 0x3F480000, 0, 0},
    {4, 800, 599, 3, 0x3F480000, 0, 0},  // W not below 800: class 3
    {4, 799, 599, 2, 0x3F200000, 0, 0},
    {4, 639, 479, 1, 0x3F000000, 0, 0},
    {4, 640, 479, 2, 0x3F200000, 0, 0},
    {3, 700, 500, 2, 0x3F451EB8, 0, 0},
    {3, 900, 590, 3, 0, 50, -5},
    {3, 1024, 768, 4, 0, 112, 84},
    {3, 600, 400, 1, 0x3F1EB852, 0, 0},
    {3, 799, 600, 3, 0, 0, 0},
    {2, 600, 400, 1, 0x3F4CCCCD, 0, 0},
    {2, 700, 500, 2, 0, 0, 0},
    {2, 900, 700, 3, 0, 130, 110},
    {2, 1280, 1024, 4, 0, 320, 272},
    {7, 1280, 1024, 4, 0, 320, 272},  // any other mode is 640 x 480
    {0, 600, 400, 1, 0x3F4CCCCD, 0, 0},
};

TEST(CoreDisplayGeometry, ClassScaleAndOriginFollowTheTables) {
    for (const GeometryCase& c : kGeometry) {
        // Set before the call, which is passed only the desktop size and has to find the canvas
        // through this global.
        gDisplayMode = c.mode;
        QVsetDisplayGeometry(c.width, c.height);
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " " << c.width << "x" << c.height);
        EXPECT_EQ(gScreenClass, c.screenClass);
        EXPECT_EQ(bitsOf(gScale), c.scaleBits);
        EXPECT_EQ(gOriginX, c.originX);
        EXPECT_EQ(gOriginY, c.originY);
        EXPECT_EQ(gScreenWidth, c.width);
        EXPECT_EQ(gScreenHeight, c.height);
    }
    // The last row leaves 0.8 in this global, which would scale values in later tests of the same
    // process.
    gScale = 0;
}

struct ScaleCase {
    float scale;
    i32 value;
    i32 scaled;
};

// The expected value is the product plus 0.5, cut toward zero. 0.77f lies just below 0.77, so 150
// gives 115.499997, then 115.999997, then 115. The product needs more than single precision:
// rounded to a float it would be 115.5, and the result 116.
const ScaleCase kScale[] = {
    {0.77f, 150, 115},  // 115.99999... truncates
    {0.77f, 100, 77},
    {0.77f, 50, 38},    // 38.99999...
    {0.77f, 0, 0},
    {0.77f, -150, -114},  // -114.99999... toward zero
    {0.62f, 800, 496},
    {0.8f, 5, 4},         // 4.0000000596 + 0.5
    {0.625f, 3, 2},       // 1.875 + 0.5
    {0.78125f, 1024, 800},
    {0.0f, 1234, 1234},   // no scaling
};

TEST(CoreDisplayGeometry, ScalingRuleUsesTheSinglePrecisionFactor) {
    for (const ScaleCase& c : kScale) {
        gScale = c.scale;
        EXPECT_EQ(QVscale(c.value), c.scaled) << c.scale << " x " << c.value;
    }
    gScale = 0;
}

struct FolderCase {
    const char* name;
    std::vector<std::string> words;  // as the shell split them
    std::string baseDir;
    bool reported;  // a line on the error stream
};

// Must stay above kFolders, which copies it: both are built at start-up, in order of definition.
const std::string kLongFolder = "/" + std::string(299, 'x');  // 300 bytes

// A word ending in either slash is kept as it is; otherwise a backslash is added and counts toward
// the limit. So 258 bytes become 259 and fit, while 259 would become 260 and leave the old folder
// in place.
const std::vector<FolderCase> kFolders = {
    {"folder and -800", {"-d", "C:\\ART\\", "-800"}, "C:\\ART\\", false},
    {"host folder", {"-d", "/media/disc/", "-800"}, "/media/disc/", false},
    {"separator appended", {"-d", "/media/disc"}, "/media/disc\\", false},
    {"space inside the word", {"-d", "/media/disc copy/"}, "/media/disc copy/", false},
    {"several spaces", {"-d", "/two  spaces   here/"}, "/two  spaces   here/", false},
    {"quotes the shell left", {"-d", "\"/quoted\"/"}, "\"/quoted\"/", false},
    {"-d last", {"-800", "-d"}, "START\\", false},
    {"no words", {}, "START\\", false},
    {"not exactly -d", {"-dx", "/other"}, "START\\", false},
    {"-d inside a word", {"x -d /other"}, "START\\", false},
    {"later words not examined", {"-d", "/first", "-d", "/second"}, "/first\\", false},
    {"empty folder word", {"-d", ""}, "START\\", false},
    {"300-byte folder", {"-d", kLongFolder}, "START\\", true},
    {"258 bytes fit with the separator", {"-d", "/" + std::string(257, 'y')}, "/" + std::string(257, 'y') + "\\", false},
    {"259 bytes do not", {"-d", "/" + std::string(258, 'y')}, "START\\", true},
};

TEST(CoreFolderOption, TakesTheWordAfterDashD) {
    for (const FolderCase& c : kFolders) {
        SCOPED_TRACE(c.name);
        // Restored for each row, so that a row expecting no change can't pass or fail on the
        // folder left by the row before.
        QVcopyText(gBaseDir, sizeof gBaseDir, "START\\");
        testing::internal::CaptureStderr();
        QVapplyFolderOption(c.words);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::string(gBaseDir), c.baseDir);
        if (c.reported) {
            // Reported rows need "-d" as their first word, since the folder is looked up at index
            // 1.
            EXPECT_NE(said.find(c.words[1]), std::string::npos) << said;  // names the folder
            EXPECT_NE(said.find(std::to_string(c.words[1].size()) + " bytes"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

}  // namespace
