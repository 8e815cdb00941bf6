// Allocations whose size comes from content or the desktop fail as their operation fails
// when the memory is not there, never by ending the program: each case runs in a child
// process under an address-space limit.
#include "platform/platform.h"
#include "platform/sound.h"
#include "memory_limit.h"
#include "temp_folder.h"
#include "wave_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct LimitCase {
    const char* name;
    bool (*failsCleanly)(const TempFolder& files);  // run under the limit
};

// A 32 MiB 8-bit sound: its file fits in the memory left, its 16-bit samples do not.
std::string writeLargeWave(const TempFolder& files) {
    std::string path = files.at("LARGE.WAV");
    wavetest::Bytes head = wavetest::riff({wavetest::chunk("fmt ", wavetest::fmtBody(1, 1, 22050, 8)),
                                           wavetest::chunk("data", {}, 32 << 20)}, (32 << 20) + 36);
    wavetest::writeFile(path, head);
    std::filesystem::resize_file(path, head.size() + (32 << 20));
    return path;
}

const LimitCase kCases[] = {
    {"a surface larger than the memory left",
     [](const TempFolder&) {
         bool refused = pf::createSurface(8192, 8192) == nullptr;
         return refused && pf::createSurface(64, 64) != nullptr;
     }},
    {"a desktop larger than the memory left",
     [](const TempFolder&) {
         pf::shutdown();
         pf::Options options;
         options.backend = pf::BackendKind::Headless;
         options.desktopWidth = 16384;
         options.desktopHeight = 16384;
         return !pf::init(options) && pf::desktopRect().right == 0;
     }},
    {"a file larger than the memory left",
     [](const TempFolder& files) {
         std::vector<uint8_t> bytes;
         return !pf::readWholeFile(files.at("BIG.DAT").c_str(), &bytes) && bytes.empty();
     }},
    {"a sound whose samples take more than the memory left",
     [](const TempFolder& files) { return pf::waveOpen(files.at("LARGE.WAV").c_str()) == 0; }},
};

TEST(MemoryLimit, ContentSizedAllocationsFailWithoutEndingTheProgram) {
    TempFolder files;
    writeLargeWave(files);
    files.write("BIG.DAT", "x");
    std::filesystem::resize_file(files.at("BIG.DAT"), uint64_t(256) << 20);
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    ASSERT_TRUE(pf::init(options));
    for (const LimitCase& c : kCases) {
        SCOPED_TRACE(c.name);
#if HANAMO_NO_MEMORY_LIMIT
        GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
        EXPECT_EXIT(
            {
                limitAddressSpace(size_t(64) << 20);
                std::_Exit(c.failsCleanly(files) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
#endif
    }
    // Outside the limit the same sound plays.
    uint32_t device = pf::waveOpen(files.at("LARGE.WAV").c_str());
    EXPECT_NE(device, 0u);
    pf::waveClose(device);
    pf::shutdown();
}

}  // namespace
