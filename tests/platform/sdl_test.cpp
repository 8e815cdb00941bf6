// The SDL backend against a real X server: each test starts its own Xvfb, looks at the
// screen with xwd and moves the pointer and presses keys with xdotool.
#include "framework/qvlib.h"
#include "platform/backend_internal.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "tests/platform/wave_builder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Size of the virtual screen given to Xvfb. The expected positions in the tests below depend on
// it.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Looks for an executable file in each PATH directory, as the shell would, so that a missing tool
// skips a test instead of failing it.
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets the last entry be handled. For "/usr/bin:/bin", 13 characters long, start goes
    // 0, 9, 14, and 14 ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs a shell command against our display; true when it exits with 0.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// A screenshot of the X root window, as XRGB rows.
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // Drops the top byte, so that the result compares directly with an RGB colour. There is no
    // bounds check, so use it only on a successful screenshot and inside its size.
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// Reads a big-endian 32-bit number. The casts to uint8_t matter where char is signed: 0xFF would
// otherwise widen to 0xFFFFFFFF and spoil the upper bytes. The caller makes sure that four bytes
// are there.
uint32_t be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// Number of zero bits below the mask: 0x00FF0000 gives 16. The test for a zero mask is needed,
// because shifting zero would loop forever.
int maskShift(uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

// Reads an xwd dump of a 32-bits-per-pixel true-colour screen.
bool readXwd(const fs::path& p, Screen* out) {
    std::ifstream in(p, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fixed part of an xwd header is 100 bytes. All the fields read below lie within it, the
    // last one ending at byte 80.
    if (b.size() < 100) return false;
    uint32_t headerSize = be32(b, 0), width = be32(b, 16), height = be32(b, 20);
    uint32_t byteOrder = be32(b, 28), bitsPerPixel = be32(b, 44), bytesPerLine = be32(b, 48);
    uint32_t masks[3] = {be32(b, 56), be32(b, 60), be32(b, 64)};
    uint32_t colours = be32(b, 76);
    if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    // The pixels follow the header, whose stated size may exceed 100 bytes, and the colour table
    // with 12 bytes per entry.
    size_t data = size_t(headerSize) + size_t(colours) * 12;
    // Checks the whole pixel area once, so the loops can index without further checks. A row must
    // hold at least 4 bytes per pixel, which is 4096 for 1024 pixels, and may be longer.
    if (data + size_t(bytesPerLine) * height > b.size() || bytesPerLine < width * 4) return false;
    out->width = int(width);
    out->height = int(height);
    out->pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            size_t o = data + size_t(y) * bytesPerLine + size_t(x) * 4;
            uint32_t v = 0;
            for (int i = 0; i < 4; i++) {
                uint32_t byte = uint8_t(b[o + size_t(i)]);
                // Byte order 0 means the lowest byte comes first, so byte i moves up by 8 * i.
                // Otherwise the first byte is the highest and moves up by 24.
                v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
            }
            uint32_t rgb = 0;
            // Takes red, green and blue in turn, each pushed in from the right, which ends as
            // 0xRRGGBB whatever the server's layout. The shift binds tighter than the &, so each
            // channel is moved down first and then cut to 8 bits.
            for (int c = 0; c < 3; c++) rgb = (rgb << 8) | ((v & masks[c]) >> maskShift(masks[c]) & 255);
            out->pixels[size_t(y) * width + x] = rgb;
        }
    }
    return true;
}

// Gives each test a private X server and scratch directory. Tests call startWindowSystem
// themselves, because the desktop size differs. The members are public since showRedRectangle, a
// free function, uses them.
class SdlBackend : public ::testing::Test {
public:
    // Stays -1 until the fork. TearDown signals only a positive pid, because kill with -1 would
    // reach every process the user may signal.
    pid_t xvfb = -1;
    std::string display;
    fs::path dir;
    // Set once pf::init has succeeded, so that TearDown shuts down only what was started.
    bool started = false;

    // A skip or failed assertion here still leads to TearDown, which is why that method checks
    // each resource before releasing it.
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xwd", "xdotool"})
            if (!onPath(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(startXvfb());
        // These variables must be set before SDL starts, because it reads them when it picks its
        // drivers. The dummy audio driver lets the sound tests run without a sound card.
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id and test name keep parallel runs from overwriting each other's
        // screenshots.
        dir = fs::temp_directory_path() /
              ("sdl_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }

    void TearDown() override {
        // The window system closes before the server is stopped. Xlib ends the whole process by
        // default when its connection breaks.
        if (started) pf::shutdown();
        if (xvfb > 0) {
            kill(xvfb, SIGTERM);
            // Collects the exit status, so that no zombie is left behind for each test.
            waitpid(xvfb, nullptr, 0);
        }
        if (!dir.empty()) fs::remove_all(dir);
    }

    // Xvfb picks a free display itself and writes its number when it is ready.
    bool startXvfb() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        // If fork fails, xvfb is -1 and the parent path runs on. With no writer left the pipe is
        // at its end, the number stays empty and the method returns false.
        xvfb = fork();
        if (xvfb == 0) {
            // The server goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            int quiet = open("/dev/null", O_WRONLY);
            // Silences the server's own messages. The display number is not affected, since it
            // goes through the pipe.
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            // The write end stays open across exec, so the server can be told its descriptor
            // number.
            std::string fd = std::to_string(fds[1]);
            std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit skips the exit handlers and stream buffers copied
            // from the test process, and it closes the pipe, which tells the parent.
            _exit(127);
        }
        // The parent must drop its own copy of the write end. Otherwise a server that dies would
        // never show up as end of file, and the wait would run to its timeout.
        close(fds[1]);
        std::string number;
        pollfd pfd = {fds[0], POLLIN, 0};
        // Reads single characters up to the newline, waiting at most 10 seconds for each. "7" and
        // a newline give the display ":7".
        char c = 0;
        while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }

    // With 0 for both sizes the desktop takes the size of the display. The method returns void
    // because ASSERT_TRUE needs that, so a failure shows in started and in the test result, not to
    // the caller.
    void startWindowSystem(int desktopWidth = 0, int desktopHeight = 0) {
        pf::Options options;
        options.backend = pf::BackendKind::Sdl;
        options.desktopWidth = desktopWidth;
        options.desktopHeight = desktopHeight;
        ASSERT_TRUE(pf::init(options));
        started = true;
    }

    bool screenshot(Screen* s) {
        fs::path file = dir / "root.xwd";
        // xwd is told the display by argument, while xdotool finds it through the DISPLAY variable
        // set in SetUp.
        return run("xwd -root -silent -display " + display + " -out " + file.string()) && readXwd(file, s);
    }

    bool xdotool(const std::string& args) {
        return run("xdotool " + args + " >/dev/null 2>&1");
    }

    // Keeps the window system running until the screen at (x, y) shows colour, or gives up
    // after a few seconds: the X server draws asynchronously.
    bool screenShows(int x, int y, uint32_t colour, Screen* s) {
        // Up to 50 tries, each letting the window system run for 20 ms before a new screenshot. On
        // success s holds the matching picture, so callers can check more pixels without taking
        // another.
        for (int attempt = 0; attempt < 50; attempt++) {
            pf::waitUntil(pf::clockMs() + 20, false);
            if (screenshot(s) && s->at(x, y) == colour) return true;
        }
        return false;
    }
};

constexpr pf::Rgb kRed = pf::rgb(255, 0, 0);
constexpr pf::Rgb kBlue = pf::rgb(0, 0, 255);
constexpr pf::Rgb kGrey = pf::rgb(90, 90, 90);

struct Seen {
    pf::Window* wnd = nullptr;
    uint32_t message = 0;
    intptr_t lParam = 0;
};
// Global because a window procedure is a plain function without a context pointer. It outlives a
// test, so a test that reads it must clear it first.
std::vector<Seen> gSeen;

// Paints nothing but the erased background and records mouse messages.
intptr_t recordingProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Recording does not consume the message: mouse input still goes on to the default procedure.
    if (msg >= pf::WM_MOUSEFIRST && msg <= pf::WM_MOUSELAST) gSeen.push_back({wnd, msg, lParam});
    if (msg == pf::WM_PAINT) {
        pf::PaintStruct ps;
        pf::beginPaint(wnd, &ps);
        pf::endPaint(wnd, &ps);
        return 0;
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// The class name also serves as the window title. WS_VISIBLE is always added, so callers pass only
// the remaining styles.
pf::Window* makeWindow(const char* cls, pf::Rgb background, uint32_t style, uint32_t exStyle,
                       const pf::Rect& rect, pf::Window* owner) {
    pf::WindowClass wc;
    wc.name = cls;
    wc.proc = recordingProc;
    wc.background = background;
    pf::registerClass(wc);
    return pf::createWindow(cls, cls, style | pf::WS_VISIBLE, exStyle, rect, owner);
}

// Lets the window system handle messages until one of the kind was dispatched.
bool dispatchUntil(uint32_t message, Seen* found) {
    // A steady clock keeps the 5-second limit right even if the system time is changed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    pf::Msg msg;
    while (std::chrono::steady_clock::now() < deadline) {
        pf::waitUntil(pf::clockMs() + 20, true);
        while (pf::peekMessage(&msg, nullptr, 0, 0, true)) pf::dispatchMessage(&msg);
        // Searches from the oldest entry, so found is the first message of that kind since gSeen
        // was last cleared, not the newest.
        for (const Seen& s : gSeen)
            if (s.message == message) {
                *found = s;
                return true;
            }
    }
    return false;
}

// ---- Through the window system -----------------------------------------------------------

TEST_F(SdlBackend, DefaultDesktopCoversTheDisplay) {
    startWindowSystem();
    pf::Rect desk = pf::desktopRect();
    EXPECT_EQ(desk.right - desk.left, kScreenWidth);
    EXPECT_EQ(desk.bottom - desk.top, kScreenHeight);
    pf::Window* main = makeWindow("MAIN", kGrey, pf::WS_POPUP, pf::WS_EX_TOPMOST, desk, nullptr);
    ASSERT_NE(main, nullptr);
    pf::updateWindow(main);
    Screen s;
    ASSERT_TRUE(screenShows(0, 0, kGrey, &s));
    ASSERT_EQ(s.width, kScreenWidth);
    // The far corner is the last pixel of the screen. It would not be grey if the window were even
    // one pixel short.
    EXPECT_EQ(s.at(kScreenWidth - 1, kScreenHeight - 1), kGrey);
    EXPECT_EQ(s.at(kScreenWidth / 2, kScreenHeight / 2), kGrey);
}

// Fills r of the window's own DC with colour and presents it.
void fillAndPresent(pf::Window* wnd, const pf::Rect& r, pf::Rgb colour) {
    pf::DC* dc = pf::getWindowDC(wnd);
    pf::fillRect(dc, r, colour);
    pf::releaseDC(wnd, dc);
    pf::present();
}

// Opens a desktop of scale times the screen's size, fills scale times (100, 120)-(300, 200)
// red on a grey window covering it, and checks that the screen shows the red exactly at
// (100, 120)-(300, 200). Returns the window.
pf::Window* showRedRectangle(SdlBackend* test, int scale, Screen* s) {
    test->startWindowSystem(scale * kScreenWidth, scale * kScreenHeight);
    pf::Window* main = makeWindow("MAIN", kGrey, pf::WS_POPUP, pf::WS_EX_TOPMOST, pf::desktopRect(), nullptr);
    EXPECT_NE(main, nullptr);
    pf::updateWindow(main);
    fillAndPresent(main, pf::Rect{100 * scale, 120 * scale, 300 * scale, 200 * scale}, kRed);
    EXPECT_TRUE(test->screenShows(200, 160, kRed, s));
    EXPECT_EQ(s->at(100, 120), kRed);
    EXPECT_EQ(s->at(299, 199), kRed);
    EXPECT_EQ(s->at(99, 160), kGrey);
    EXPECT_EQ(s->at(300, 160), kGrey);
    EXPECT_EQ(s->at(200, 119), kGrey);
    EXPECT_EQ(s->at(200, 200), kGrey);
    return main;
}

TEST_F(SdlBackend, DrawnRectangleIsOnTheScreenWhereItWasDrawn) {
    Screen s;
    showRedRectangle(this, 1, &s);
}

// A desktop larger than the display is shown scaled down: each window pixel shows the desktop
// pixel the mouse maps it back to, for the first present and for later damage alike.
TEST_F(SdlBackend, ScaledDesktopShowsEachDrawingWhereTheMouseFindsIt) {
    Screen s;
    pf::Window* main = showRedRectangle(this, 2, &s);
    ASSERT_NE(main, nullptr);
    // Damage of odd size and place: desktop pixels 1001 to 1005 are shown by window pixels
    // 501 and 502 (desktop 1002 and 1004).
    fillAndPresent(main, pf::Rect{1001, 1001, 1006, 1006}, kBlue);
    ASSERT_TRUE(screenShows(501, 501, kBlue, &s));
    EXPECT_EQ(s.at(502, 502), kBlue);
    EXPECT_EQ(s.at(500, 501), kGrey);
    EXPECT_EQ(s.at(503, 502), kGrey);
    EXPECT_EQ(s.at(200, 160), kRed);
}

// The desktop is drawn straight in the host window's image while that has its size and
// layout. A resize by the host takes that image away: what the desktop held survives it, and
// back at full size the desktop is shown, and drawn in, whole again.
TEST_F(SdlBackend, WhatTheDesktopHeldSurvivesTheHostResizingTheWindow) {
    Screen s;
    pf::Window* main = showRedRectangle(this, 1, &s);
    ASSERT_NE(main, nullptr);
    for (const char* size : {"512 384", "1024 768"}) {
        ASSERT_TRUE(xdotool(std::string("search --sync --name MAIN windowsize --sync %@ ") + size));
        pf::waitUntil(pf::clockMs() + 200, false);  // SDL hears of the new size
    }
    fillAndPresent(main, pf::Rect{600, 500, 640, 540}, kBlue);
    ASSERT_TRUE(screenShows(620, 520, kBlue, &s));
    EXPECT_EQ(s.at(200, 160), kRed);
    EXPECT_EQ(s.at(99, 160), kGrey);
    EXPECT_EQ(s.at(599, 520), kGrey);
    EXPECT_EQ(s.at(1023, 767), kGrey);
}

// The audio thread wakes the program's wait when a sound ends: a long wait for messages
// comes back with the completion instead of sleeping to its deadline.
TEST_F(SdlBackend, ASoundEndingWakesAWaitForMessages) {
    startWindowSystem();
    pf::Window* main = makeWindow("MAIN", kGrey, pf::WS_POPUP, 0, pf::Rect{0, 0, 100, 100}, nullptr);
    ASSERT_NE(main, nullptr);
    pf::Msg m;
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    wavetest::Bytes image = wavetest::constantWave(22050, 200, 1000);
    uint32_t id = pf::waveOpenMemory(image.data(), image.size());
    ASSERT_NE(id, 0u);
    // The window passed here is the one to be told with MM_MCINOTIFY when the sound ends.
    ASSERT_TRUE(pf::wavePlay(id, 0, main));
    uint64_t deadline = pf::clockMs() + 20000;
    bool completed = false;
    while (!completed && pf::clockMs() < deadline) {
        // Waits with the full 20-second deadline instead of short steps, so that a quick return
        // can only come from something waking the wait.
        pf::waitUntil(deadline, true);
        while (pf::peekMessage(&m, nullptr, 0, 0, true)) completed |= m.message == pf::MM_MCINOTIFY;
    }
    EXPECT_TRUE(completed);
    // Finding the message is not enough: a wait that slept to its deadline could still find it
    // queued afterwards. Only the time left shows that the wait was woken.
    EXPECT_LT(pf::clockMs(), deadline);
    pf::waveCloseAll();
}

// The framework's volume changes while the audio thread mixes a sound at that volume: the
// thread sanitizer's run of these tests fails on any value the two share unguarded.
TEST_F(SdlBackend, VolumeChangesWhileTheAudioThreadMixes) {
    startWindowSystem();
    pf::Window* main = makeWindow("MAIN", kGrey, pf::WS_POPUP, 0, pf::Rect{0, 0, 100, 100}, nullptr);
    ASSERT_NE(main, nullptr);
    QVinitMediaChannels();
    wavetest::Bytes image = wavetest::constantWave(22050, 3000, 1000);
    uint32_t id = pf::waveOpenMemory(image.data(), image.size());
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(pf::wavePlay(id, 0, main));
    pf::WaveStatus status;
    ASSERT_TRUE(pf::waveStatus(id, &status));
    uint32_t startMs = status.positionMs;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int k = 0; std::chrono::steady_clock::now() < until; k++) {
        QVsetVolume(i16(k % 8));
        EXPECT_EQ(QVgetVolume(), k % 8);
    }
    ASSERT_TRUE(pf::waveStatus(id, &status));
    EXPECT_GT(status.positionMs, startMs);  // the audio thread mixed meanwhile
    QVsetVolume(7);
    pf::waveCloseAll();
}

TEST_F(SdlBackend, XClickArrivesAtClientCoordinatesOfThePopUp) {
    startWindowSystem();
    // Drops mouse messages recorded by earlier tests, which dispatchUntil would otherwise return
    // first.
    gSeen.clear();
    pf::Window* main = makeWindow("MAIN", kGrey, pf::WS_POPUP, pf::WS_EX_TOPMOST, pf::desktopRect(), nullptr);
    pf::Window* popup = makeWindow("POPUP", kBlue, pf::WS_POPUP | pf::WS_BORDER, 0,
                                   pf::Rect{200, 150, 600, 450}, main);
    ASSERT_NE(popup, nullptr);
    pf::updateWindow(main);
    pf::updateWindow(popup);
    Screen s;
    // The click must not be sent before the pop-up is really on the screen, or it could land on
    // the window behind.
    ASSERT_TRUE(screenShows(400, 300, kBlue, &s));
    ASSERT_TRUE(xdotool("mousemove 321 191 click 1"));
    Seen down;
    ASSERT_TRUE(dispatchUntil(pf::WM_LBUTTONDOWN, &down));
    EXPECT_EQ(down.wnd, popup);
    // The client area is inset by the 1-pixel frame.
    EXPECT_EQ(down.lParam & 0xFFFF, 321 - 201);
    EXPECT_EQ((down.lParam >> 16) & 0xFFFF, 191 - 151);
}

// ---- The backend alone -------------------------------------------------------------------

class SdlBackendAlone : public SdlBackend {
protected:
    // The tests of this fixture call the backend directly and leave out pf::init. The inherited
    // started therefore stays false and the base TearDown does not call pf::shutdown.
    const pf::Backend* b = pf::sdlBackend();
    int width = 0, height = 0, depth = 0;
    bool open = false;

    void startBackend(int desktopWidth, int desktopHeight) {
        pf::Options options;
        options.backend = pf::BackendKind::Sdl;
        options.desktopWidth = desktopWidth;
        options.desktopHeight = desktopHeight;
        // The backend reports the desktop size and depth it really uses through these three
        // members, which the tests then check.
        ASSERT_TRUE(b->start(options, &width, &height, &depth));
        open = true;
    }
    void TearDown() override {
        // The backend stops first, while its X server is still running. The base class ends the
        // server afterwards.
        if (open) b->stop();
        SdlBackend::TearDown();
    }

    // Lets the backend run for ms, dropping the input.
    void pump(uint64_t ms) {
        std::vector<pf::InputEvent> ignored;
        b->waitEvents(b->clockMs() + ms, false, &ignored);
    }

    // Collects input until count events of the kind came, or a few seconds passed.
    std::vector<pf::InputEvent> collect(pf::InputEvent::Kind kind, size_t count) {
        std::vector<pf::InputEvent> all, matching;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (matching.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Emptied before each wait, so that events of one batch are not counted again with the
            // next.
            all.clear();
            b->waitEvents(b->clockMs() + 50, true, &all);
            for (const pf::InputEvent& e : all)
                if (e.kind == kind) matching.push_back(e);
        }
        // May hold fewer than count after a timeout, or more if the last batch brought extra ones,
        // so callers check the size.
        return matching;
    }

    // True when a pointer move to the desktop point arrives within a few seconds.
    bool moveArrivesAt(int x, int y) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<pf::InputEvent> events;
        while (std::chrono::steady_clock::now() < deadline) {
            events.clear();
            b->waitEvents(b->clockMs() + 50, true, &events);
            // Moves to other points are passed over, since the pointer may report places it was at
            // before the awaited one.
            for (const pf::InputEvent& e : events)
                if (e.kind == pf::InputEvent::MouseMove && e.x == x && e.y == y) return true;
        }
        return false;
    }
};

TEST_F(SdlBackendAlone, ChosenDesktopOpensAWindowOfThatSize) {
    startBackend(800, 600);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_GT(depth, 8);
    // The title is how xdotool finds the window below, so the two strings must stay the same.
    b->setTitle("hanamo-sdl-test");
    pump(100);
    std::FILE* p = popen(("xdotool search --name '^hanamo-sdl-test$' getwindowgeometry 2>/dev/null"), "r");
    ASSERT_NE(p, nullptr);
    char text[512] = {};
    // Reads at most 511 bytes into the zeroed buffer, so text stays terminated for the failure
    // message.
    size_t n = std::fread(text, 1, sizeof text - 1, p);
    pclose(p);
    EXPECT_NE(std::string(text, n).find("Geometry: 800x600"), std::string::npos) << text;
}

TEST_F(SdlBackendAlone, DesktopLargerThanTheDisplayIsScaledAndSoIsTheMouse) {
    startBackend(2 * kScreenWidth, 2 * kScreenHeight);
    EXPECT_EQ(width, 2 * kScreenWidth);
    pump(100);
    ASSERT_TRUE(xdotool("mousemove 300 250"));
    // Window pixels map to desktop pixels by doubling: (300, 250) becomes (600, 500). The last
    // pixel (1023, 767) gives (2046, 1534), not the desktop's last pixel (2047, 1535).
    EXPECT_TRUE(moveArrivesAt(600, 500));
    ASSERT_TRUE(xdotool("mousemove 1023 767"));
    EXPECT_TRUE(moveArrivesAt(2046, 1534));
}

// An X key name as xdotool takes it, with the virtual key the backend must report for it.
struct KeyCase {
    const char* xName;
    int vk;
};

// Prior and Next are X's names for Page Up and Page Down. The left Shift, Control and Alt keys
// must arrive as the general codes without a side.
const KeyCase kKeyCases[] = {
    {"a", 'A'},           {"z", 'Z'},          {"0", '0'},          {"9", '9'},
    {"F1", pf::VK_F1},    {"F4", pf::VK_F4},   {"F12", pf::VK_F12}, {"Tab", pf::VK_TAB},
    {"Return", pf::VK_RETURN}, {"Escape", pf::VK_ESCAPE}, {"Left", pf::VK_LEFT}, {"Right", pf::VK_RIGHT},
    {"Up", pf::VK_UP},    {"Down", pf::VK_DOWN}, {"space", pf::VK_SPACE}, {"Prior", pf::VK_PRIOR},
    {"Next", pf::VK_NEXT}, {"Shift_L", pf::VK_SHIFT}, {"Control_L", pf::VK_CONTROL},
    {"Alt_L", pf::VK_MENU},
};

TEST_F(SdlBackendAlone, HostKeysArriveAsVirtualKeys) {
    startBackend(0, 0);
    pump(100);
    // Without a window manager the keyboard follows the pointer.
    ASSERT_TRUE(xdotool("mousemove 500 400"));
    std::string names;
    for (const KeyCase& k : kKeyCases) names += std::string(" ") + k.xName;
    // All keys go out in one command in table order, so the i-th key press received belongs to the
    // i-th entry.
    ASSERT_TRUE(xdotool("key --delay 5" + names));
    size_t count = std::size(kKeyCases);
    // Only presses are collected. The releases that xdotool sends in between are another kind and
    // would upset the index match.
    std::vector<pf::InputEvent> downs = collect(pf::InputEvent::KeyDown, count);
    ASSERT_EQ(downs.size(), count);
    for (size_t i = 0; i < count; i++) EXPECT_EQ(downs[i].vk, kKeyCases[i].vk) << kKeyCases[i].xName;
}

TEST_F(SdlBackendAlone, HostCloseRequestArrivesAsClose) {
    startBackend(0, 0);
    // This must come after the backend has started: until SDL has installed its handler, the
    // signal would end the test program.
    raise(SIGINT);  // SDL turns the terminal's interrupt into its quit request
    std::vector<pf::InputEvent> closes = collect(pf::InputEvent::Close, 1);
    EXPECT_EQ(closes.size(), 1u);
}

// Shared by the audio thread, which adds to it, and the test, which reads it, hence the atomic.
struct Pull {
    std::atomic<long> frames{0};
};

// Counts the frames asked for and supplies silence. One frame is two samples, left and right, so
// 100 frames fill 200 values; this must match the 2 channels passed to startAudio.
void pullMix(int16_t* out, int frames, void* user) {
    static_cast<Pull*>(user)->frames += frames;
    for (int i = 0; i < frames * 2; i++) out[i] = 0;
}

TEST_F(SdlBackendAlone, AudioDevicePullsFromTheMixProcedure) {
    startBackend(0, 0);
    Pull pull;
    ASSERT_TRUE(b->startAudio(22050, 2, pullMix, &pull));
    b->beep();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // 4096 frames are about 0.19 seconds at 22050 Hz, so the 5-second limit leaves ample room for
    // a slow start.
    while (pull.frames < 4096 && std::chrono::steady_clock::now() < deadline)
        pump(20);
    EXPECT_GE(pull.frames, 4096);
    // Under the lock the mix procedure is not called.
    b->lockAudio(true);
    // Read only once the lock is held. Read earlier, a callback could still raise the count and
    // make the comparison fail.
    long held = pull.frames;
    // Long enough for 4410 frames at 22050 Hz, so a device that kept pulling should move the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pull.frames, held);
    b->lockAudio(false);
    // The mix procedure writes to pull, a local variable, so the device has to stop before the
    // test returns.
    b->stopAudio();
}

}  // namespace
