// JPEG pictures: baseline, progressive and greyscale decodes against the library's own, the
// error box, refused pictures and the mouse clicks discarded while decoding.
#include "core_title.h"
#include "framework/qvlib.h"
#include "jpeg_fixture.h"
#include "platform/headless/headless.h"
#include "tests/platform/memory_limit.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace jpegtest;

namespace {

constexpr uint32_t kWatchBox = pf::WM_USER + 7;

// Message boxes seen by the watcher window: text and caption.
std::vector<std::pair<std::string, std::string>> gBoxes;

// The box's own loop delivers posted messages to other windows: the watcher notes the box
// that is up and closes it with the Return key.
intptr_t watcherProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == kWatchBox) {
        std::string text, caption;
        if (pf::currentMessageBox(&text, &caption)) {
            gBoxes.emplace_back(text, caption);
            EXPECT_EQ(gJpegErrorBoxUp, 1);
            pf::headless::key(pf::VK_RETURN, true);
            pf::headless::key(pf::VK_RETURN, false);
        } else {
            pf::postMessage(wnd, kWatchBox, 0, 0);  // not up yet: look again
        }
        return 0;
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

class Jpeg : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.backend = pf::BackendKind::Headless;
        ASSERT_TRUE(pf::init(options));
        pf::WindowClass wc;
        wc.name = "JpegWatcher";
        wc.proc = watcherProc;
        pf::registerClass(wc);
        watcher = pf::createWindow("JpegWatcher", "", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::Rect{0, 0, 50, 50}, nullptr);
        ASSERT_NE(watcher, nullptr);
        dir = std::filesystem::temp_directory_path() / ("hanamo_jpeg_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        gBoxes.clear();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        pf::shutdown();
    }

    std::string file(const char* name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // Decodes with the watcher on duty; the watch message is taken back afterwards.
    QVDIB* load(const std::string& path) {
        pf::postMessage(watcher, kWatchBox, 0, 0);
        QVDIB* dib = QVloadJPEG(path.c_str());
        pf::Msg m;
        while (pf::peekMessage(&m, watcher, kWatchBox, kWatchBox, true)) {
        }
        return dib;
    }

    // In a child process: margin more address space than now; exits 0 for null and no box.
    void loadWithLittleMemory(const std::string& path, size_t margin) {
        malloc_trim(0);  // what earlier pictures left free is not to count as room
        limitAddressSpace(margin);
        QVDIB* dib = load(path);
        std::_Exit(dib == nullptr && gBoxes.empty() ? 0 : 1);
    }

    // In a child process: margin more address space than now; exits 0 for null and the
    // one box that names the largest frame taken.
    void loadRefusedForItsFrame(const std::string& path, size_t margin) {
        limitAddressSpace(margin);
        QVDIB* dib = load(path);
        bool refused = dib == nullptr && gBoxes.size() == 1 &&
                       gBoxes[0].first == "Maximum supported image dimension is 2048 pixels";
        std::_Exit(refused ? 0 : 1);
    }

    pf::Window* watcher = nullptr;
    std::filesystem::path dir;
};

struct Decode {
    const char* name;
    int width, height;
    Kind kind;
    size_t stride;
};

const Decode kDecodes[] = {
    {"baseline", 37, 23, Kind::Colour, 112},
    {"progressive", 37, 23, Kind::Progressive, 112},
    {"greyscale", 37, 23, Kind::Grey, 112},
    {"width_1", 1, 9, Kind::Colour, 4},
    {"width_5", 5, 3, Kind::Colour, 16},
};

TEST_F(Jpeg, DecodesLikeTheLibraryIntoBottomUpBgrRows) {
    for (const Decode& c : kDecodes) {
        std::vector<uint8_t> bytes = encodeJpeg(c.width, c.height, c.kind);
        int w = 0, h = 0;
        std::vector<uint8_t> reference = libraryDecode(bytes, &w, &h);
        QVDIB* dib = load(file("PIC.JPG", bytes));
        ASSERT_NE(dib, nullptr) << c.name;
        EXPECT_TRUE(gBoxes.empty()) << c.name;
        QVBitmapInfoHeader hd = QVgetDIBHeader(dib);
        EXPECT_EQ(hd.biWidth, c.width);
        EXPECT_EQ(hd.biHeight, c.height);
        EXPECT_EQ(hd.biBitCount, 24);
        EXPECT_EQ(hd.biClrUsed, 0u);
        EXPECT_EQ(hd.biSizeImage, c.stride * size_t(c.height)) << c.name;
        const uint8_t* px = QVgetDIBPixels(dib);
        ASSERT_EQ(px, dib->block + 40);
        int mismatches = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const uint8_t* want = &reference[(size_t(y) * c.width + x) * 3];
                const uint8_t* got = px + size_t(c.height - 1 - y) * c.stride + 3 * x;
                if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0]) ++mismatches;
                if (c.kind == Kind::Grey && (got[0] != got[1] || got[1] != got[2])) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0) << c.name;
        QVfreeDIB(dib);
    }
}

TEST_F(Jpeg, RowPaddingAndTheUnusedTailAreZeroWhateverTheMemoryHeldBefore) {
    std::vector<uint8_t> bytes = encodeJpeg(5, 3, Kind::Colour);
    const size_t stride = 16, blockSize = stride * 3 + 1064;
    // Freed blocks of the same size full of ones, which the allocator is likely to hand out again.
    std::vector<void*> dirty(64);
    for (void*& p : dirty) p = std::memset(std::malloc(blockSize), 0xFF, blockSize);
    for (void* p : dirty) std::free(p);
    QVDIB* dib = load(file("PIC.JPG", bytes));
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->size, blockSize);
    const uint8_t* px = QVgetDIBPixels(dib);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(px[size_t(y) * stride + 15], 0) << "row " << y;
    for (size_t i = 40 + stride * 3; i < dib->size; ++i) ASSERT_EQ(dib->block[i], 0) << "tail byte " << i;
    QVfreeDIB(dib);
}

struct Failure {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    const char* message;
};

std::vector<uint8_t> cutInHeader() {
    std::vector<uint8_t> b = encodeJpeg(16, 16, Kind::Colour);
    b.resize(40);
    return b;
}

const Failure kFailures[] = {
    {"empty", [] { return std::vector<uint8_t>{}; }, "Empty input file"},
    {"not_jpeg", [] { return std::vector<uint8_t>{'B', 'M', 1, 2, 3}; }, "Not a JPEG file: starts with 0x42 0x4d"},
    {"cmyk", [] { return encodeJpeg(8, 8, Kind::Cmyk); }, "Unsupported color conversion request"},
    {"ycck", [] { return encodeJpeg(8, 8, Kind::Ycck); }, "Unsupported color conversion request"},
    {"header_cut", cutInHeader, nullptr},
};

TEST_F(Jpeg, AnUndecodableFileShowsExactlyOneBoxWithTheLibrarysMessage) {
    for (const Failure& c : kFailures) {
        gBoxes.clear();
        QVDIB* dib = load(file("BAD.JPG", c.bytes()));
        EXPECT_EQ(dib, nullptr) << c.name;
        ASSERT_EQ(gBoxes.size(), 1u) << c.name;
        EXPECT_EQ(gBoxes[0].second, "JPEG FILE ACCESS ERROR");
        if (c.message) {
            EXPECT_EQ(gBoxes[0].first, c.message) << c.name;
        } else {
            std::string expected = libraryErrorMessage(c.bytes());
            EXPECT_FALSE(expected.empty()) << c.name;
            EXPECT_EQ(gBoxes[0].first, expected) << c.name;
        }
        EXPECT_EQ(gJpegErrorBoxUp, 0);
    }
}

// A header patched to w x h; baseline data is read only line by line, so the picture's
// memory is asked for before the library notices the data is short.
std::vector<uint8_t> claimingSize(int width, int height) {
    std::vector<uint8_t> b = encodeJpeg(16, 8, Kind::Colour);
    for (size_t i = 0; i + 8 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
            b[i + 5] = uint8_t(height >> 8), b[i + 6] = uint8_t(height & 255);
            b[i + 7] = uint8_t(width >> 8), b[i + 8] = uint8_t(width & 255);
            break;
        }
    return b;
}

TEST_F(Jpeg, TooLargeAPictureIsRefusedWithTheLibrarysSizeMessage) {
    EXPECT_EQ(load(file("WIDE.JPG", claimingSize(20000, 8))), nullptr);
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_EQ(gBoxes[0].first, "Maximum supported image dimension is 2048 pixels");
}

// The largest picture taken is twice the largest canvas (1024 x 768) each way, either way up.
struct Frame {
    const char* name;
    int width, height;
    bool taken;
};

const Frame kFrames[] = {
    {"largest canvas", 1024, 768, true},
    {"twice the canvas", 2048, 1536, true},
    {"twice the canvas, upright", 1536, 2048, true},
    {"one column too wide", 2049, 8, false},
    {"one row too tall", 8, 2049, false},
    {"sides that fit, a row too many", 2048, 1537, false},
    {"sixty-four million pixels", 16384, 4096, false},
};

TEST_F(Jpeg, AFrameLargerThanAnyPictureShownIsRefusedWithTheSizeMessage) {
    for (const Frame& f : kFrames) {
        gBoxes.clear();
        QVDIB* dib = load(file("FRAME.JPG", claimingSize(f.width, f.height)));
        if (f.taken) {
            ASSERT_NE(dib, nullptr) << f.name;
            EXPECT_EQ(QVgetDIBHeader(dib).biWidth, f.width) << f.name;
            EXPECT_EQ(QVgetDIBHeader(dib).biHeight, f.height) << f.name;
            EXPECT_TRUE(gBoxes.empty()) << f.name;
            QVfreeDIB(dib);
        } else {
            EXPECT_EQ(dib, nullptr) << f.name;
            ASSERT_EQ(gBoxes.size(), 1u) << f.name;
            EXPECT_EQ(gBoxes[0].first, "Maximum supported image dimension is 2048 pixels") << f.name;
        }
    }
}

TEST_F(Jpeg, AHugeFrameIsRefusedBeforeItsMemoryIsAskedFor) {
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // 192 MB of pixels, with 64 MB to spare: asking for them would fail without the box.
    std::string path = file("BOMB.JPG", claimingSize(16384, 4096));
    EXPECT_EXIT(loadRefusedForItsFrame(path, size_t(64) << 20), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Jpeg, OutOfMemoryForThePictureGivesNullWithoutABox) {
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // The largest picture taken is 9 MB of pixels; 4 MB are left.
    std::string path = file("HUGE.JPG", claimingSize(2048, 1536));
    EXPECT_EXIT(loadWithLittleMemory(path, size_t(4) << 20), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Jpeg, AMissingFileGivesNullAndNoBox) {
    EXPECT_EQ(load((dir / "NONE.JPG").string()), nullptr);
    EXPECT_EQ(QVloadJPEG(nullptr), nullptr);
    EXPECT_TRUE(gBoxes.empty());
}

TEST_F(Jpeg, AFileThatEndsEarlyStillGivesAPicture) {
    std::vector<uint8_t> b = encodeJpeg(64, 64, Kind::Colour);
    b.resize(b.size() * 2 / 3);
    QVDIB* dib = load(file("CUT.JPG", b));
    ASSERT_NE(dib, nullptr);
    EXPECT_TRUE(gBoxes.empty());
    EXPECT_EQ(QVgetDIBHeader(dib).biHeight, 64);
    QVfreeDIB(dib);
}

// A picture the library had to patch up is reported on the error stream once, naming its file
// and in the program's words, whether decoded when shown or ahead; a whole picture is not.
TEST_F(Jpeg, ADamagedPictureIsReportedOnceByItsFileName) {
    struct Case {
        const char* name;
        bool cut, ahead;
    };
    const Case cases[] = {
        {"cut, shown", true, false},
        {"cut, ahead", true, true},
        {"whole, shown", false, false},
        {"whole, ahead", false, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = encodeJpeg(64, 64, Kind::Colour);
        if (c.cut) b.resize(b.size() * 2 / 3);
        std::string path = file("PART.JPG", b);
        testing::internal::CaptureStderr();
        if (c.ahead) QVprefetchJPEG(path.c_str());
        QVDIB* dib = load(path);
        std::string said = testing::internal::GetCapturedStderr();
        ASSERT_NE(dib, nullptr) << c.name;
        QVfreeDIB(dib);
        std::string expected =
            c.cut ? "hanamo: the picture " + path + " is damaged; it is shown as far as it could be read\n" : "";
        EXPECT_EQ(said, expected) << c.name;
    }
}

TEST_F(Jpeg, DiscardsOneMouseButtonMessagePerScanLine) {
    struct Case {
        int lines, posted, left;
    };
    const Case cases[] = {{10, 25, 15}, {10, 4, 0}};
    std::string path = file("LINES.JPG", encodeJpeg(8, 10, Kind::Colour));
    for (const Case& c : cases) {
        for (int i = 0; i < c.posted; ++i)
            pf::postMessage(watcher, i % 2 ? pf::WM_RBUTTONUP : pf::WM_LBUTTONDOWN, 0, 0);
        pf::postMessage(watcher, pf::WM_KEYDOWN, pf::VK_SPACE, 0);  // other messages stay
        QVDIB* dib = QVloadJPEG(path.c_str());
        ASSERT_NE(dib, nullptr);
        QVfreeDIB(dib);
        pf::Msg m;
        int left = 0;
        while (pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true)) ++left;
        EXPECT_EQ(left, c.left) << c.posted;
        EXPECT_TRUE(pf::peekMessage(&m, nullptr, pf::WM_KEYDOWN, pf::WM_KEYDOWN, true));
    }
}

// The host is asked for new input at the first line and then whenever 4 ms have passed since
// the last ask; each empty ask moves the headless clock on by 1 ms, so a decode during which
// nothing else moves the clock asks once, however many lines it has.
TEST_F(Jpeg, AsksTheHostForClicksByTheClockNotByTheLines) {
    pf::Msg m;
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    for (int lines : {1, 16, 17, 64, 768}) {
        std::string path = file("ASKS.JPG", encodeJpeg(8, lines, Kind::Colour));
        uint64_t before = pf::clockMs();
        QVfreeDIB(QVloadJPEG(path.c_str()));
        EXPECT_EQ(pf::clockMs() - before, 1u) << lines << " lines";
    }
}

// A press the host has at the first line, or one that comes while the decode goes on for
// longer than the asks' interval, is discarded like a queued one; one that comes in the
// last few milliseconds of a picture waits for the program.
TEST_F(Jpeg, APressDuringALongDecodeIsDiscarded) {
    struct Case {
        const char* name;
        int lines;
        uint64_t decodeMs;  // how far the clock moves on after the first line's ask
        uint64_t pressAfterMs;
        bool discarded;
    };
    const Case cases[] = {
        {"at_the_start", 8, 0, 0, true},
        {"during_a_long_decode", 8, 10, 1, true},
        {"near_the_end", 8, 2, 1, false},
        {"after_the_last_line", 1, 10, 1, false},
    };
    pf::Msg m;
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    for (const Case& c : cases) {
        std::string path = file("HOST.JPG", encodeJpeg(8, c.lines, Kind::Colour));
        pf::InputEvent press;
        press.kind = pf::InputEvent::ButtonDown;
        press.x = press.y = 10;
        if (c.decodeMs == 0) {
            pf::headless::schedule(0, press);
        } else {
            // Runs at the first line's ask: the decode then takes decodeMs, and the press
            // arrives on the way.
            pf::headless::scheduleCall(0, [&c, press] {
                pf::headless::advance(c.decodeMs);
                pf::headless::schedule(c.pressAfterMs, press);
            });
        }
        QVfreeDIB(QVloadJPEG(path.c_str()));
        pf::headless::advance(20);
        bool left = false;
        while (pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true)) left = true;
        EXPECT_EQ(left, !c.discarded) << c.name;
        while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    }
}

// ---- Decoding ahead ------------------------------------------------------------------------

// The header and pixel rows of a decoded picture, to compare two decodes.
std::vector<uint8_t> dibBytes(const QVDIB* dib) {
    size_t size = 40 + QVgetDIBHeader(dib).biSizeImage;
    return std::vector<uint8_t>(dib->block, dib->block + size);
}

// The file goes after it was asked for, so a picture that still comes can only be the one
// decoded ahead; the next load of that path finds nothing ahead any more.
TEST_F(Jpeg, APictureDecodedAheadIsTakenOnceAndEqualsADirectDecode) {
    for (const Decode& c : kDecodes) {
        std::string path = file("AHEAD.JPG", encodeJpeg(c.width, c.height, c.kind));
        QVDIB* direct = load(path);
        ASSERT_NE(direct, nullptr) << c.name;
        QVprefetchJPEG(path.c_str());
        EXPECT_TRUE(QVisJPEGPrefetched(path.c_str())) << c.name;
        std::filesystem::remove(path);
        QVDIB* ahead = load(path);
        ASSERT_NE(ahead, nullptr) << c.name;
        EXPECT_EQ(dibBytes(ahead), dibBytes(direct)) << c.name;
        EXPECT_FALSE(QVisJPEGPrefetched(path.c_str())) << c.name;
        EXPECT_EQ(load(path), nullptr) << c.name;
        EXPECT_TRUE(gBoxes.empty()) << c.name;
        QVfreeDIB(ahead);
        QVfreeDIB(direct);
    }
}

TEST_F(Jpeg, AFileThatFailsAheadShowsItsOneBoxWhenLoaded) {
    for (const Failure& c : kFailures) {
        gBoxes.clear();
        std::string path = file("BAD.JPG", c.bytes());
        QVprefetchJPEG(path.c_str());
        EXPECT_TRUE(gBoxes.empty()) << c.name;
        EXPECT_EQ(load(path), nullptr) << c.name;
        ASSERT_EQ(gBoxes.size(), 1u) << c.name;
        EXPECT_EQ(gBoxes[0].second, "JPEG FILE ACCESS ERROR");
        if (c.message) EXPECT_EQ(gBoxes[0].first, c.message) << c.name;
    }
}

// Taken from ahead, a picture drops the clicks and asks the host as often as its decode would.
TEST_F(Jpeg, APictureTakenFromAheadDropsTheClicksOfADirectDecode) {
    struct Case {
        int lines, posted;
    };
    const Case cases[] = {{10, 25}, {10, 4}, {17, 40}, {100, 3}};
    pf::Msg m;
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    auto run = [&](const std::string& path, int posted, bool ahead, int* left) {
        if (ahead) QVprefetchJPEG(path.c_str());
        for (int i = 0; i < posted; ++i) pf::postMessage(watcher, pf::WM_LBUTTONDOWN, 0, 0);
        uint64_t before = pf::clockMs();
        QVfreeDIB(QVloadJPEG(path.c_str()));
        uint64_t asks = pf::clockMs() - before;
        *left = 0;
        while (pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true)) ++*left;
        return asks;
    };
    for (const Case& c : cases) {
        std::string path = file("CLICKS.JPG", encodeJpeg(8, c.lines, Kind::Colour));
        int leftDirect = 0, leftAhead = 0;
        uint64_t asksDirect = run(path, c.posted, false, &leftDirect);
        uint64_t asksAhead = run(path, c.posted, true, &leftAhead);
        EXPECT_EQ(leftAhead, leftDirect) << c.lines << " lines, " << c.posted << " clicks";
        EXPECT_EQ(leftDirect, std::max(0, c.posted - c.lines));
        EXPECT_EQ(asksAhead, asksDirect) << c.lines << " lines";
    }
}

TEST_F(Jpeg, TwoPicturesAreKeptAheadAndAThirdCallsOffTheOldest) {
    std::vector<std::string> paths;
    for (const char* name : {"A.JPG", "B.JPG", "C.JPG", "D.JPG"}) paths.push_back(file(name, encodeJpeg(16, 16, Kind::Colour)));
    std::string big = file("BIG.JPG", encodeJpeg(2000, 2000, Kind::Colour));
    auto ahead = [](const std::string& path) { return QVisJPEGPrefetched(path.c_str()); };
    for (int i = 0; i < 3; ++i) QVprefetchJPEG(paths[size_t(i)].c_str());
    EXPECT_FALSE(ahead(paths[0]));
    EXPECT_TRUE(ahead(paths[1]));
    EXPECT_TRUE(ahead(paths[2]));
    QVprefetchJPEG(paths[1].c_str());  // asked again: kept, and not made newer
    QVfreeDIB(load(paths[3]));          // another path's load leaves both
    EXPECT_TRUE(ahead(paths[1]) && ahead(paths[2]));
    QVprefetchJPEG((dir / "NONE.JPG").string().c_str());
    EXPECT_FALSE(ahead((dir / "NONE.JPG").string()));
    QVprefetchJPEG(big.c_str());
    EXPECT_FALSE(ahead(paths[1]));
    EXPECT_TRUE(ahead(paths[2]) && ahead(big));
    QVdropPrefetchedJPEG();  // calls off the large one mid-decode as well
    EXPECT_FALSE(ahead(paths[2]) || ahead(big));
    QVprefetchJPEG(nullptr);
    QVprefetchJPEG("");
    EXPECT_FALSE(QVisJPEGPrefetched(nullptr));
    EXPECT_TRUE(gBoxes.empty());
}

// ---- The error box inside a running title -------------------------------------------------

// One object bound to recordA, on the main window.
QVObjectDef gBoxObjects[] = {
    {1, 1, 5, {coretest::kRed, 0, 0, 0}, 0x2001, 100, 100, 20, 10, {}},
};
const QVEventDef kBoxEvents[] = {{0x2001, coretest::recordA, 1}, {QV_EVENT_KEY, coretest::recordA, 1}};

// What the title's windows did while the box was up.
struct WhileBoxUp {
    int phase = 0;
    size_t callsBefore = 0, callsDuring = 0;
    pf::Rgb painted = 0;
};
WhileBoxUp gWhileUp;
pf::Window* gTitleWatcher = nullptr;

// Round 1 (the box is up): an event waits in the queue, a key reaches the main window and a
// part of its back buffer changes and is invalidated. Round 2: what happened, then close.
intptr_t titleWatcherProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg != kWatchBox) return pf::defWindowProc(wnd, msg, wParam, lParam);
    if (!pf::currentMessageBox(nullptr, nullptr)) {
        pf::postMessage(wnd, kWatchBox, 0, 0);
        return 0;
    }
    HWND main = gWindows[0].hwnd;
    if (gWhileUp.phase == 0) {
        gWhileUp.callsBefore = coretest::gCalls.size();
        QVEvent e{0x2001, 0, 0, 1, 0, 0};
        QVpostEvent(&e, 1);
        pf::postMessage(main, pf::WM_KEYDOWN, 'A', 0);
        pf::fillRect(gWindows[0].backDC, pf::Rect{0, 0, 30, 30}, pf::rgb(1, 2, 3));
        pf::invalidateRect(main, nullptr, false);
        gWhileUp.phase = 1;
        pf::postMessage(wnd, kWatchBox, 0, 0);
        return 0;
    }
    pf::updateWindow(main);  // the paint, without waiting for the queue to run dry
    gWhileUp.callsDuring = coretest::gCalls.size() - gWhileUp.callsBefore;
    gWhileUp.painted = coretest::desktopPixel(gOriginX + 5, gOriginY + 5);
    pf::headless::key(pf::VK_RETURN, true);
    pf::headless::key(pf::VK_RETURN, false);
    return 0;
}

using JpegErrorBox = coretest::CoreTest;

TEST_F(JpegErrorBox, FrameworkWindowsTakeNoInputAndDispatchNothingButStillPaint) {
    coretest::Title title;
    title.scenes = {{1, gBoxObjects, nullptr, 2, kBoxEvents}};
    ASSERT_TRUE(coretest::startTitle(title));
    coretest::settle();
    pf::WindowClass wc;
    wc.name = "JpegTitleWatcher";
    wc.proc = titleWatcherProc;
    pf::registerClass(wc);
    gTitleWatcher = pf::createWindow("JpegTitleWatcher", "", pf::WS_POPUP | pf::WS_VISIBLE, 0,
                                     pf::Rect{0, 0, 8, 8}, nullptr);
    ASSERT_NE(gTitleWatcher, nullptr);
    coretest::settle();

    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("hanamo_jpeg_box_" + std::to_string(::getpid()) + ".JPG");
    ASSERT_TRUE(writeFile(path.string(), {}));
    gWhileUp = WhileBoxUp{};
    pf::postMessage(gTitleWatcher, kWatchBox, 0, 0);
    EXPECT_EQ(QVloadJPEG(path.string().c_str()), nullptr);
    std::filesystem::remove(path);
    ASSERT_EQ(gWhileUp.phase, 1);
    EXPECT_EQ(gWhileUp.callsDuring, 0u);
    EXPECT_EQ(gWhileUp.painted, pf::rgb(1, 2, 3));
    EXPECT_EQ(gJpegErrorBoxUp, 0);

    // Afterwards the waiting event is dispatched; the key sent meanwhile was not taken.
    coretest::settle();
    std::vector<u32> codes;
    for (const coretest::Call& c : coretest::gCalls)
        if (c.what == "A") codes.push_back(c.event.code);
    EXPECT_EQ(codes, std::vector<u32>{0x2001});
    pf::destroyWindow(gTitleWatcher);
}

}  // namespace
