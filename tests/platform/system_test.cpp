// Start-up and shut-down, the command line, version and directory, the virtual clock
// through the one wait call, and beeps.
#include "winsys_fixture.h"

#include <filesystem>

namespace winsys_test {
namespace {

struct LineCase {
    std::vector<std::string> args;
    const char* line;
};

// The arguments are joined without quoting, so "a b" and "c" read the same as three separate
// words.
const LineCase kLines[] = {
    {{}, ""},
    {{"-800"}, "-800"},
    {{"-d", "C:\\DISC\\", "-800"}, "-d C:\\DISC\\ -800"},
    {{"a b", "c"}, "a b c"},
};

TEST(SystemStart, CommandLineIsTheArgumentsJoinedBySpaces) {
    for (const LineCase& c : kLines) {
        pf::Options options;
        options.args = c.args;
        // The arguments are handed over at start-up, so each case needs its own run of init and
        // shutdown.
        ASSERT_TRUE(pf::init(options));
        EXPECT_STREQ(pf::commandLine(), c.line);
        pf::shutdown();
    }
}

TEST(SystemStart, DesktopVersionAndDepthComeFromTheBackend) {
    pf::Options options;
    options.desktopWidth = 800;
    options.desktopHeight = 600;
    options.colorDepth = 8;
    ASSERT_TRUE(pf::init(options));
    pf::Rect desk = pf::desktopRect();
    EXPECT_EQ(desk.right, 800);
    EXPECT_EQ(desk.bottom, 600);
    EXPECT_EQ(pf::surfaceWidth(pf::desktopSurface()), 800);
    EXPECT_EQ(pf::surfacePixels(pf::desktopSurface())[0], 0u);  // starts black
    EXPECT_EQ(pf::screenDepth(), 8);
    // Looks at the low byte alone, so the higher bits of the value may be anything.
    EXPECT_GE(pf::version() & 0xFF, 4u);
    EXPECT_EQ(pf::currentDirectory(), std::filesystem::current_path().string());
    pf::shutdown();
    // The desktop surface belongs to the session, and a pointer to it must not be kept past
    // shutdown.
    EXPECT_EQ(pf::desktopSurface(), nullptr);
}

TEST(SystemStart, ShutdownDestroysWindowsAndInitStartsAfresh) {
    pf::Options options;
    ASSERT_TRUE(pf::init(options));
    pf::WindowClass wc;
    wc.name = "PLAIN";
    wc.proc = plainProc;
    ASSERT_TRUE(pf::registerClass(wc));
    seen().clear();
    pf::Window* w = pf::createWindow("PLAIN", "w", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::Rect{0, 0, 10, 10}, nullptr);
    ASSERT_NE(w, nullptr);
    // Leaves a quit pending on purpose, so that the check after the second init can show it was
    // dropped.
    pf::postQuitMessage(0);
    pf::shutdown();
    // The pointer is now just a value to look up; the window behind it is gone.
    EXPECT_FALSE(pf::isWindow(w));
    bool destroyed = false;
    // The log belongs to the test, not the session, so it can still be read after shutdown;
    // WM_DESTROY shows that the window procedure was called on the way down.
    for (const Seen& s : seen()) destroyed |= s.wnd == w && s.message == pf::WM_DESTROY;
    EXPECT_TRUE(destroyed);
    ASSERT_TRUE(pf::init(options));
    EXPECT_TRUE(pf::windowsInZOrder().empty());
    EXPECT_TRUE(pf::registerClass(wc));  // the classes went with the old session
    pf::Msg m;
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, 0, 0, true));  // so did the quit
    pf::shutdown();
}

TEST(SystemStart, WaitsMoveTheVirtualClockAndBeepsAreCounted) {
    pf::Options options;
    ASSERT_TRUE(pf::init(options));
    uint64_t start = pf::clockMs();
    pf::waitUntil(start + 250, false);
    EXPECT_EQ(pf::clockMs(), start + 250);
    pf::waitUntil(start + 100, true);  // already past: returns at once
    EXPECT_EQ(pf::clockMs(), start + 250);
    pf::beep(0x30);
    pf::beep(0);
    // The module's count and the headless backend's must agree, and both count the two sound types
    // alike.
    EXPECT_EQ(pf::beepCount(), 2);
    EXPECT_EQ(hl::beeps(), 2);
    pf::shutdown();
}

TEST(SystemStart, RegisterClassRefusesBadRecords) {
    pf::Options options;
    ASSERT_TRUE(pf::init(options));
    pf::WindowClass wc;
    wc.proc = plainProc;
    // The record is completed field by field, so each refusal has a single cause.
    EXPECT_FALSE(pf::registerClass(wc));  // no name
    wc.name = "X";
    wc.proc = nullptr;
    EXPECT_FALSE(pf::registerClass(wc));  // no procedure
    wc.proc = plainProc;
    EXPECT_TRUE(pf::registerClass(wc));
    // The same name is refused while registered; after a shutdown it is free again, as the test
    // above shows.
    EXPECT_FALSE(pf::registerClass(wc));  // twice
    pf::shutdown();
}

}  // namespace
}  // namespace winsys_test
