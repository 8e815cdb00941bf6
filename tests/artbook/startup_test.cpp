// Start-up rules: the design canvas from the desktop and the command line, and the saved
// bookmarks as read from the bookmark file.
#include "artbook/screens/art_book.h"
#include "artbook/app_state.h"
#include "artbook/startup.h"
#include "platform/headless/headless.h"
#include "platform/text.h"
#include "tests/artbook/content_fixture.h"
#include "tests/platform/memory_limit.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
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
    if (!pf::prepareText()) std::_Exit(3);  // the fonts first, so that the window is what fails
    limitAddressSpace(size_t(1) << 20);
    bool started = QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), 1);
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

// ---- The program under a memory limit ------------------------------------------------------

// One run of the program, headless on the sample content, with its address space limited
// to megabytes MB from the start; its error stream goes to a file of its own.
struct LimitedRun {
    int megabytes;
    pid_t pid = -1;
    std::string errors;
};

void startLimited(LimitedRun* run, const std::string& profile) {
    run->errors = profile + "/errors-" + std::to_string(run->megabytes) + ".txt";
    run->pid = fork();
    if (run->pid != 0) return;
    int out = open(run->errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDERR_FILENO);
    rlim_t bytes = rlim_t(run->megabytes) << 20;
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    setenv("HANAMO_BACKEND", "headless", 1);
    setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
    std::string program = std::string(HANAMO_BUILD_DIR) + "/artbook/hanamo";
    std::string folder = sampleFolder();
    execl(program.c_str(), program.c_str(), "-d", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Started with no input, the program runs until it is ended. Under a limit it either runs
// on or ends with a reason and a failure status: never on a signal, never as a success.
TEST(StartupMemory, EveryLimitEndsWithAReasonOrRunsOn) {
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than any of these limits";
#else
    TempFolder profile;
    std::vector<LimitedRun> runs;
    for (int mb = 34; mb <= 56; mb += 2) runs.push_back({mb});
    for (LimitedRun& run : runs) startLimited(&run, profile.path);
    std::this_thread::sleep_for(std::chrono::seconds(4));
    int runningOn = 0, refused = 0;
    for (LimitedRun& run : runs) {
        int status = 0;
        pid_t ended = waitpid(run.pid, &status, WNOHANG);
        if (ended == 0) {  // still running: it ran on
            runningOn++;
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            continue;
        }
        std::string errors = readText(run.errors);
        ASSERT_FALSE(WIFSIGNALED(status)) << run.megabytes << " MB: signal " << WTERMSIG(status) << "\n" << errors;
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0) << run.megabytes << " MB: a refusal that exits as a success\n" << errors;
        bool memory = errors.find("hanamo: not enough memory for ") != std::string::npos;
        bool noStart = errors.find("could not start") != std::string::npos ||
                       errors.find("error while loading shared libraries") != std::string::npos;
        EXPECT_TRUE(memory || noStart) << run.megabytes << " MB: no reason given\n" << errors;
        refused += memory;
    }
    // The range holds refusals for memory and runs that go on.
    EXPECT_GT(refused, 0);
    EXPECT_GT(runningOn, 0);
#endif
}
