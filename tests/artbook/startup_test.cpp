// Start-up rules: the design canvas from the desktop and the command line, and the saved
// bookmarks as read from the bookmark file.
#include "artbook/screens/art_book.h"
#include "artbook/app_state.h"
#include "artbook/startup.h"
#include "platform/headless/headless.h"
#include "tests/artbook/content_fixture.h"
#include "tests/platform/memory_limit.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

// Checks three parts of the start: the choice of canvas from desktop size and command line, the
// reading of saved bookmarks, and a start that runs out of memory. The canvas rule is called
// directly with a table of cases. The bookmark tests write an INI file into a temporary profile
// folder, which must be set before the read, and then inspect the global list. The memory test
// runs in a child process and reports through its exit code.
struct DisplayCase {
    i32 width;
    i32 height;
    std::vector<std::string> words;
    i32 mode;
};

TEST(StartupDisplayMode, DesktopSizeAndCommandLineChooseTheCanvas) {
    // Both sides must exceed a limit to reach the larger canvas: above 832 x 624 gives 1024 x 768,
    // and above 640 x 480 gives 800 x 600. So 833 x 624 stays at 800 x 600. The word "-800" counts
    // only when it stands alone and exact; it lowers the large canvas but never raises the small
    // one.
    const DisplayCase cases[] = {
        {832, 624, {}, QV_DISPLAY_800X600},
        {833, 625, {}, QV_DISPLAY_1024X768},
        {833, 624, {}, QV_DISPLAY_800X600},
        {641, 481, {}, QV_DISPLAY_800X600},
        {640, 600, {}, QV_DISPLAY_640X480},
        {1024, 768, {"-800"}, QV_DISPLAY_800X600},
        {1024, 768, {"-d", "/x", "-800"}, QV_DISPLAY_800X600},
        {1024, 768, {"-d", "/disc copy/", "-800"}, QV_DISPLAY_800X600},
        {1024, 768, {"-d", "/a -800 b/"}, QV_DISPLAY_1024X768},  // inside the folder's word
        {1024, 768, {"-8000"}, QV_DISPLAY_1024X768},
        {1024, 768, {"x-800"}, QV_DISPLAY_1024X768},
        {1024, 768, {"-800x"}, QV_DISPLAY_1024X768},
        {1024, 768, {"-800 "}, QV_DISPLAY_1024X768},
        {640, 480, {"-800"}, QV_DISPLAY_640X480},
    };
    for (const DisplayCase& c : cases) {
        std::string words;
        // The brackets make word limits and trailing spaces visible in a failure message, as in
        // "[-800 ]".
        for (const std::string& w : c.words) words += "[" + w + "]";
        EXPECT_EQ(chooseDisplayMode(c.width, c.height, c.words), c.mode) << c.width << " x " << c.height << " " << words;
    }
}

class StartupBookmarks : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override { pf::setProfileFolder(folder.path); }
    void TearDown() override { pf::setProfileFolder(""); }
    void writeIni(const std::string& text) { folder.write("HANAMO.INI", text); }
};

TEST_F(StartupBookmarks, KeepsWorksOnlyOnceEachPackedInKeyOrder) {
    writeIni("[Config]\nSiori1=5\nSiori2=0\nSiori3=17\nSiori4=5\nSiori5=203\nSiori6=-3\n"
             "Siori7=x\nSiori8=65541\nSiori9=1\nSiori202=202\n");
    readSavedBookmarks();
    // Values stay in the order of their keys, not sorted. The 0, the second 5, 203 (above the last
    // work, 202), -3 and the non-number are dropped, and 65541 adds no entry either; the rest move
    // up without gaps.
    const i16 expected[] = {5, 17, 1, 202};
    ASSERT_EQ(gSavedBookmarkCount, 4);
    for (int k = 0; k < 4; k++) EXPECT_EQ(gSavedBookmarks[k], expected[k]) << "slot " << k;
    for (int k = 4; k < BOOKMARK_SLOTS; k++) EXPECT_EQ(gSavedBookmarks[k], 0) << "slot " << k;
}

TEST_F(StartupBookmarks, MissingFileGivesAnEmptyList) {
    // Leftovers from an earlier read, which must be cleared even when there is no file.
    gSavedBookmarks[0] = 9;
    gSavedBookmarkCount = 1;
    readSavedBookmarks();
    EXPECT_EQ(gSavedBookmarkCount, 0);
    EXPECT_EQ(gSavedBookmarks[0], 0);
}

TEST_F(StartupBookmarks, PreInitialisationNamesTheProgramAndReadsTheBookmarks) {
    writeIni("[Config]\nSiori1=30\n");
    gCommandLine = nullptr;
    // Pre-initialisation may choose a display mode of its own, so the global is put back for the
    // tests that follow.
    i32 savedMode = gDisplayMode;
    ASSERT_TRUE(preInitApplication());
    gDisplayMode = savedMode;
    EXPECT_STREQ(gClassName, "HANAMO");
    // The title as Shift-JIS bytes.
    EXPECT_STREQ(gWindowTitle, "\x89\xd4\x91\x94\x20\x89\xe6\x8f\x57");
    EXPECT_EQ(gHooks[QV_HOOK_INIT - 1], startApplication);
    EXPECT_EQ(gHooks[QV_HOOK_EXIT - 1], shutDownApplication);
    EXPECT_EQ(gSavedBookmarkCount, 1);
    EXPECT_EQ(gSavedBookmarks[0], 30);
    // The hooks are global; left set, they would still point at the art book's start and exit
    // functions in later tests.
    std::fill(std::begin(gHooks), std::end(gHooks), nullptr);
}

// In a child process: the art book started on the sample content with less than the
// 3 MiB of the canvas's pixels to spare.
void startWithLittleMemory(const std::string& profileFolder) {
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    options.desktopWidth = 1280;
    options.desktopHeight = 1024;
    options.args = {"-d", sampleFolder()};
    if (!pf::init(options)) std::_Exit(2);
    pf::setProfileFolder(profileFolder);
    // The limit comes after the platform has started, so that the shortage hits the start of the
    // art book: 1 MiB to spare against the 3 MiB that the canvas needs.
    limitAddressSpace(size_t(1) << 20);
    bool started = QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), 1);
    // Code 0 needs all three: the start refused, the failure flag set and no window left behind.
    // Code 2 above means that the platform itself did not start. _Exit ends the child without
    // running destructors.
    std::_Exit(!started && gStartFailed == 1 && pf::windowsInZOrder().empty() ? 0 : 1);
}

TEST(StartupMemory, NoMemoryForTheMainWindowEndsTheStartWithAReason) {
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    TempFolder profile;
    // The child process keeps the memory limit away from the other tests, and the text is matched
    // against what the child writes to its error output.
    EXPECT_EXIT(startWithLittleMemory(profile.path), ::testing::ExitedWithCode(0),
                "not enough memory for the main window");
#endif
}
