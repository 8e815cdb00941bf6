// Display-mode arithmetic, the scaling rule and the "-d" option.
#include "core_title.h"

#include <cstring>

namespace {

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
    gScale = 0;
}

struct ScaleCase {
    float scale;
    i32 value;
    i32 scaled;
};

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
    const char* commandLine;
    const char* baseDir;
};

const FolderCase kFolders[] = {
    {"-d C:\\ART\\ -800", "C:\\ART\\"},
    {"-d /media/disc/ -800", "/media/disc/"},
    {"-d /media/disc", "/media/disc\\"},  // a separator is appended
    {"-800 -d", "START\\"},                // nothing after -d
    {"", "START\\"},
    {"-dx /other", "START\\"},             // not exactly -d
    {"  -d   /two  spaces", "/two\\"},
    {"-d /first -d /second", "/first\\"},  // later words are not examined
};

TEST(CoreFolderOption, ReplacesTheContentFolder) {
    for (const FolderCase& c : kFolders) {
        QVcopyText(gBaseDir, sizeof gBaseDir, "START\\");
        QVapplyFolderOption(c.commandLine);
        EXPECT_STREQ(gBaseDir, c.baseDir) << c.commandLine;
    }
}

TEST(CoreFolderOption, TheCommandLineIsCutAt259Characters) {
    std::string line = "-d /" + std::string(300, 'x');
    QVcopyText(gBaseDir, sizeof gBaseDir, "START\\");
    QVapplyFolderOption(line.c_str());
    EXPECT_EQ(std::string(gBaseDir), "/" + std::string(255, 'x') + "\\");
    QVapplyFolderOption(nullptr);
    EXPECT_EQ(std::strlen(gBaseDir), 257u);
}

}  // namespace
