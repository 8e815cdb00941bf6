// Transition effects on the headless desktop: final pixels, step order, waits on the virtual
// clock, clicks discarded during a transition, and the effect table's checks.
#include "core_title.h"
#include "framework/qvlib.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Runs the transition effects from a patterned back surface onto a window of a headless desktop,
// then judges them by the final pixels and by the effect trace, which lists copies, fills, waits
// and discarded clicks in order. The fixture builds window, surface and pattern for each test and
// sets the origin to 0, so that trace coordinates equal the rectangle passed in. The trace keeps
// growing across runs, so tests that run several effects clear it before each one. The last part
// sends transitions through a real title's redraw instead of calling the effects directly.
constexpr int kCanvasW = 1024, kCanvasH = 768;

// Each colour part depends on the position, and one step to the right moves red by 7, so a block
// copied from the wrong place shows up as a wrong pixel.
uint32_t patternAt(int x, int y) {
    return pf::rgb(x * 7 + y, y * 5 + (x >> 5), (x ^ y) + 17);
}

class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.backend = pf::BackendKind::Headless;
        options.desktopWidth = kCanvasW;
        options.desktopHeight = kCanvasH;
        ASSERT_TRUE(pf::init(options));
        pf::WindowClass wc;
        wc.name = "EffectsTest";
        wc.proc = pf::defWindowProc;
        // becomeMainWindow writes window word 0, which needs this extra word to exist.
        wc.extraWords = 1;
        pf::registerClass(wc);
        window = pf::createWindow("EffectsTest", "", pf::WS_POPUP | pf::WS_VISIBLE, 0,
                                  pf::Rect{0, 0, kCanvasW, kCanvasH}, nullptr);
        ASSERT_NE(window, nullptr);
        // Must come before any drawing: a paint message left in the queue could be handled later
        // and change pixels a test is about to compare.
        flushPaint();
        back = pf::createSurface(kCanvasW, kCanvasH);
        backDC = pf::createMemoryDC();
        pf::selectSurface(backDC, back);
        uint32_t* px = pf::surfacePixels(back);
        // Indexing by y * kCanvasW relies on the surface rows being exactly as wide as the canvas.
        for (int y = 0; y < kCanvasH; ++y)
            for (int x = 0; x < kCanvasW; ++x) px[y * kCanvasW + x] = patternAt(x, y);
        QVinitTransitions();
        QVenableEffectTrace(true);
        // The origin is global to the framework, so it is saved here and put back in TearDown.
        savedOriginX = gOriginX, savedOriginY = gOriginY;
        gOriginX = gOriginY = 0;
    }
    void TearDown() override {
        QVenableEffectTrace(false);
        // becomeMainWindow may have stored this window in the global table; the slot is emptied so
        // that no later test finds a handle to a window that is gone.
        gWindows[0].hwnd = nullptr;
        gOriginX = savedOriginX, gOriginY = savedOriginY;
        // The DC goes first because the surface is still selected into it.
        pf::deleteDC(backDC);
        pf::deleteSurface(back);
        pf::shutdown();
    }

    // Paints what creation asked for, so that later reads see only the effect's drawing.
    void flushPaint() {
        pf::Msg m;
        while (pf::peekMessage(&m, nullptr, pf::WM_PAINT, pf::WM_PAINT, true)) pf::dispatchMessage(&m);
    }

    void clearWindow() {
        pf::DC* dc = pf::getWindowDC(window);
        pf::fillRect(dc, pf::Rect{0, 0, kCanvasW, kCanvasH}, 0x000000);
        pf::releaseDC(window, dc);
    }

    // Makes the test window the framework's main window with the given origin.
    void becomeMainWindow(int ox, int oy) {
        // Word 0 holds the window's number counted from 1, which matches slot 0 of gWindows.
        pf::setWindowWord(window, 0, 1);
        gWindows[0].hwnd = window;
        gOriginX = ox, gOriginY = oy;
    }

    std::vector<uint32_t> desktop() const {
        const uint32_t* p = pf::surfacePixels(pf::desktopSurface());
        std::vector<uint32_t> out(p, p + size_t(kCanvasW) * kCanvasH);
        // The top byte is dropped so that pixels compare equal to plain 24-bit colours such as
        // 0xFFFFFF.
        for (uint32_t& v : out) v &= 0xFFFFFF;
        return out;
    }

    int copies() const { return count(QV_EFFECT_TRACE_COPY); }
    int waits() const { return count(QV_EFFECT_TRACE_WAIT); }
    // Counts over the whole trace since it was last cleared, not just the latest run.
    int count(u32 kind) const {
        int n = 0;
        for (const auto& r : QVgetEffectTrace()) n += r.kind == kind;
        return n;
    }

    // Queues mouse-button messages; returns how many are left after run.
    template <typename Run>
    int clicksLeftAfter(int posted, Run run) {
        // The nine button messages from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK have consecutive codes,
        // so i % 9 goes through down, up and double click of all three buttons.
        for (int i = 0; i < posted; ++i) pf::postMessage(window, pf::WM_LBUTTONDOWN + u32(i % 9), 0, 0);
        run();
        pf::Msg m;
        int left = 0;
        while (pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true)) ++left;
        return left;
    }

    // Source and destination are the same rectangle, so a correct copy puts patternAt(x, y) at (x,
    // y).
    bool run(i16 effect, u16 variant, const RECT& r, u16 speed) {
        return QVrunTransition(effect, variant, backDC, window, &r, &r, speed);
    }

    pf::Window* window = nullptr;
    pf::Surface* back = nullptr;
    pf::DC* backDC = nullptr;
    int savedOriginX = 0, savedOriginY = 0;
};

// Every effect and variant ends with the picture in its rectangle and nothing else changed;
// effect 7 paints white instead of copying.
TEST_F(Effects, EveryVariantEndsWithTheExactPictureAndTouchesNothingOutside) {
    // Both sides are multiples of 32, so effects that work in blocks or strips run their full
    // pattern; on other sizes some of them make only a plain copy.
    const RECT r{0, 0, 192, 160};
    for (i16 e = 1; e <= 8; ++e) {
        for (u16 v = 1; v <= u16(gEffects[e - 1].variants); ++v) {
            // Without the clearing, the picture left by the previous variant would let an effect
            // that draws nothing pass.
            clearWindow();
            std::vector<uint32_t> before = desktop();
            ASSERT_TRUE(run(e, v, r, 0));
            std::vector<uint32_t> after = desktop();
            int wrongInside = 0, changedOutside = 0;
            for (int y = 0; y < kCanvasH; ++y)
                for (int x = 0; x < kCanvasW; ++x) {
                    uint32_t got = after[size_t(y) * kCanvasW + x];
                    bool inside = x < r.right && y < r.bottom;
                    // Effect 7 is checked only for staying inside, since it never brings the
                    // picture.
                    if (!inside) changedOutside += got != before[size_t(y) * kCanvasW + x];
                    else if (e != 7) wrongInside += got != patternAt(x, y);
                }
            EXPECT_EQ(wrongInside, 0) << "effect " << e << " variant " << v;
            EXPECT_EQ(changedOutside, 0) << "effect " << e << " variant " << v;
        }
    }
}

TEST_F(Effects, BrushCloseStaysInsideItsDestinationOnAnyAspect) {
    const RECT r{100, 100, 400, 130};  // wide and flat: the crossed rectangle grows again
    std::vector<uint32_t> before = desktop();
    ASSERT_TRUE(run(7, 1, r, 0));
    EXPECT_EQ(copies(), 0);
    std::vector<uint32_t> after = desktop();
    int outside = 0, white = 0;
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x) {
            size_t i = size_t(y) * kCanvasW + x;
            bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            if (!inside) outside += after[i] != before[i];
            else white += after[i] == 0xFFFFFF;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(white, 0);
    for (const auto& rec : QVgetEffectTrace())
        if (rec.kind == QV_EFFECT_TRACE_FILL) {
            // The trace is checked as well as the pixels, because a fill reaching past the
            // window's edge would leave no visible mark.
            EXPECT_GE(rec.dst.left, r.left);
            EXPECT_LE(rec.dst.right, r.right);
            EXPECT_GE(rec.dst.top, r.top);
            EXPECT_LE(rec.dst.bottom, r.bottom);
        }
}

// The counts that a rectangle must produce in the trace, worked out by hand from the effect's
// pattern.
struct Steps {
    const char* name;
    i16 effect;
    u16 variant;
    RECT rect;
    int copies;  // the final full copy included
    int waits;   // at speed 1
};

// Examples of the sums: 8 columns interlaced make 4 steps of two copies plus the full copy, 9 in
// all, while 7 columns leave the last step one copy short, giving 8. A 32-pixel square dissolved
// in 4-pixel blocks has 4 cells of 16 blocks, so 64 copies plus one. Dropping 32 rows moves 4
// strips of 8 through 4, 3, 2 and 1 places, with no full copy after them. A size that does not
// divide evenly falls back to a single copy without waits.
const Steps kSteps[] = {
    {"interlace_columns_even", 1, 1, {10, 10, 18, 14}, 4 * 2 + 1, 4},
    {"interlace_columns_odd", 1, 1, {10, 10, 17, 14}, 4 + 3 + 1, 4},
    {"interlace_rows", 1, 2, {10, 10, 14, 16}, 3 * 2 + 1, 3},
    {"door_802", 2, 1, {0, 0, 802, 4}, 200 * 2 + 1, 199},
    {"door_centre_rows", 2, 4, {0, 0, 6, 40}, 10 * 2 + 1, 9},
    {"slide_in", 3, 1, {0, 0, 84, 20}, 8, 7},
    {"dissolve_4px", 4, 2, {0, 0, 32, 32}, 16 * 4 + 1, 64},
    {"drop_rows_32", 5, 1, {0, 0, 16, 32}, 4 + 3 + 2 + 1, 4},
    {"drop_rows_12_plain", 5, 2, {0, 0, 16, 12}, 1, 0},
    {"drop_rows_100_plain", 5, 3, {0, 0, 16, 100}, 1, 0},
    {"iris_800x600", 6, 1, {0, 0, 800, 600}, 100 + 1, 99},
    {"spiral_64x48", 8, 1, {0, 0, 64, 48}, 48 + 1, 48},
    {"spiral_not_multiple_of_8", 8, 1, {0, 0, 60, 48}, 1, 0},
};

TEST_F(Effects, StepCountsAndWaitsFollowEachPattern) {
    for (const Steps& c : kSteps) {
        QVclearEffectTrace();
        ASSERT_TRUE(run(c.effect, c.variant, c.rect, 1)) << c.name;
        EXPECT_EQ(copies(), c.copies) << c.name;
        EXPECT_EQ(waits(), c.waits) << c.name;
        // The last copy is the whole rectangle; dropped rows end with their last strip.
        const auto& trace = QVgetEffectTrace();
        const QVEffectTraceRecord* last = nullptr;
        for (const auto& rec : trace)
            if (rec.kind == QV_EFFECT_TRACE_COPY) last = &rec;
        ASSERT_NE(last, nullptr) << c.name;
        // More than one copy means the rows really dropped; the last strip to land is then the top
        // one, 8 rows high. The plain cases make one copy of the whole rectangle.
        bool dropped = c.effect == 5 && c.copies > 1;
        EXPECT_EQ(last->dst.left, c.rect.left);
        EXPECT_EQ(last->dst.right, c.rect.right);
        EXPECT_EQ(last->dst.top, c.rect.top);
        EXPECT_EQ(last->dst.bottom, dropped ? c.rect.top + 8 : c.rect.bottom) << c.name;
        for (const auto& rec : trace)  // no step copies outside its rectangle
            if (rec.kind == QV_EFFECT_TRACE_COPY && c.effect != 8) {
                EXPECT_GE(rec.dst.left, c.rect.left) << c.name;
                EXPECT_LE(rec.dst.right, c.rect.right) << c.name;
            }
    }
}

// Keeps the order of the trace and returns its own records, so the result stays valid after the
// trace is cleared.
std::vector<QVEffectTraceRecord> copiesOf(const std::vector<QVEffectTraceRecord>& trace) {
    std::vector<QVEffectTraceRecord> out;
    for (const auto& r : trace)
        if (r.kind == QV_EFFECT_TRACE_COPY) out.push_back(r);
    return out;
}

TEST_F(Effects, InterlaceSweepsMeetFromBothEdges) {
    ASSERT_TRUE(run(1, 1, RECT{10, 0, 18, 4}, 0));
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    // Each step copies one column from the left and one from the right: 10, 12, 14, 16 going right
    // and 17, 15, 13, 11 going left. Together they cover all 8 columns once, and the ninth copy is
    // the full rectangle.
    const int expected[] = {10, 17, 12, 15, 14, 13, 16, 11};
    ASSERT_EQ(c.size(), 9u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c[i].dst.left, expected[i]) << i;
        EXPECT_EQ(c[i].dst.right, expected[i] + 1) << i;
        EXPECT_EQ(c[i].src.left, expected[i]) << i;
    }
}

TEST_F(Effects, DoorWipeLeavesTheMiddleColumnsToTheFinalCopy) {
    ASSERT_TRUE(run(2, 1, RECT{0, 0, 802, 4}, 0));
    std::set<int> columns;
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    // The last copy is left out because it covers every column and would hide the gap.
    for (size_t i = 0; i + 1 < c.size(); ++i)
        for (int x = c[i].dst.left; x < c[i].dst.right; ++x) columns.insert(x);
    // 200 steps of two strips, each 2 columns wide, cover 0 to 399 and 402 to 801. Columns 400 and
    // 401 remain for the full copy.
    EXPECT_EQ(columns.size(), 800u);
    EXPECT_FALSE(columns.count(400));
    EXPECT_FALSE(columns.count(401));
    EXPECT_EQ(c[0].dst.left, 0);
    EXPECT_EQ(c[1].dst.left, 800);
}

TEST_F(Effects, SlideInShowsSevenEighthsAtStepSevenOnWidthsNotDivisibleByEight) {
    ASSERT_TRUE(run(3, 1, RECT{0, 0, 84, 20}, 0));
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    ASSERT_EQ(c.size(), 8u);
    // The width is divided before it is multiplied: 84 / 8 gives 10, so step 7 shows 70 columns,
    // not 73. Step 8 does not follow this rule, or it would stop at 80 and leave 4 columns out.
    EXPECT_EQ(c[6].dst.right - c[6].dst.left, 7 * (84 / 8));
    EXPECT_EQ(c[6].src.right, 84);  // the source's rightmost columns
    EXPECT_EQ(c[6].src.left, 84 - 70);
    EXPECT_EQ(c[7].dst.right, 84);
}

TEST_F(Effects, SlideInComesFromTheEdgeOfItsVariant) {
    struct Case {
        u16 variant;
        RECT src, dst;  // the first step's copy on (0, 0, 80, 40)
    };
    // One eighth of 80 x 40 is 10 columns or 5 rows. Variant 1 puts the picture's rightmost 10
    // columns at the left edge, so the picture enters from the left; variants 2, 3 and 4 enter
    // from the right, top and bottom in the same way.
    const Case cases[] = {
        {1, {70, 0, 80, 40}, {0, 0, 10, 40}},
        {2, {0, 0, 10, 40}, {70, 0, 80, 40}},
        {3, {0, 35, 80, 40}, {0, 0, 80, 5}},
        {4, {0, 0, 80, 5}, {0, 35, 80, 40}},
    };
    for (const Case& c : cases) {
        QVclearEffectTrace();
        ASSERT_TRUE(run(3, c.variant, RECT{0, 0, 80, 40}, 0));
        std::vector<QVEffectTraceRecord> copies = copiesOf(QVgetEffectTrace());
        ASSERT_EQ(copies.size(), 8u);
        const RECT& s = copies[0].src;
        const RECT& d = copies[0].dst;
        EXPECT_TRUE(s.left == c.src.left && s.top == c.src.top && s.right == c.src.right && s.bottom == c.src.bottom) << c.variant;
        EXPECT_TRUE(d.left == c.dst.left && d.top == c.dst.top && d.right == c.dst.right && d.bottom == c.dst.bottom) << c.variant;
    }
}

TEST_F(Effects, DroppedRowsFallFromTheTopAndStackFromTheBottom) {
    ASSERT_TRUE(run(5, 1, RECT{0, 0, 16, 24}, 0));
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    // The bottom strip falls through rows 0, 8, 16; the middle one through 0, 8; the top one lands at 0.
    const int src[] = {16, 16, 16, 8, 8, 0};
    const int dst[] = {0, 8, 16, 0, 8, 0};
    // Three strips make 3 + 2 + 1 copies, and no full copy follows.
    ASSERT_EQ(c.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(c[i].src.top, src[i]) << i;
        EXPECT_EQ(c[i].dst.top, dst[i]) << i;
    }
    // Row 20 belongs to the bottom strip, which lands first; the strips falling after it must stop
    // above it.
    EXPECT_EQ(desktop()[size_t(20) * kCanvasW + 3], patternAt(3, 20));
}

// The blocks show one by one only when the dissolve waits between them.
TEST_F(Effects, DissolveOfTheTitlesSettingCopiesTheBlocksThePictureHolds) {
    ASSERT_TRUE(run(4, 2, RECT{0, 0, 800, 600}, 1));
    EXPECT_EQ(waits(), 8 * 1900 + 8 * 1850);
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    ASSERT_EQ(c.size(), 8u * 1900 + 8u * 1850 + 1);
    std::map<int, int> perRow;  // cell row of the block -> copies
    for (size_t i = 0; i + 1 < c.size(); ++i) perRow[(c[i].src.top % 16) / 4 + 1]++;
    EXPECT_EQ(perRow[1], 4 * 1900);
    EXPECT_EQ(perRow[2], 4 * 1900);
    EXPECT_EQ(perRow[3], 4 * 1850);
    EXPECT_EQ(perRow[4], 4 * 1850);
    // The first pass takes block (1, 1) of each cell, the second (3, 3).
    EXPECT_EQ(c[0].src.left, 0);
    EXPECT_EQ(c[1900].src.left, 8);
    EXPECT_EQ(c[1900].src.top, 8);
}

// At a speed without waits nothing is seen between the blocks: the dissolve is one copy of
// its picture, plus the blocks of the last cell column that reach past its right edge.
TEST_F(Effects, AnInstantDissolveIsOneCopyWithTheFinalPixelsOfTheBlockByBlockOne) {
    struct Case {
        const char* name;
        u16 variant;
        RECT rect;
        RECT beside;  // where blocks reach past the right edge, worked out by hand
        int copies;
    };
    const Case cases[] = {
        {"title_800x600", 2, {0, 0, 800, 600}, {}, 1},
        {"whole_cells", 3, {32, 32, 96, 96}, {}, 1},
        // 40 wide in 16-pixel cells: 3 cells, 8 columns beside; 20 high: 5 block rows fit.
        {"cut_cells", 2, {0, 0, 40, 20}, {40, 0, 48, 20}, 2},
        // 10 wide in 8-pixel cells: 16 - 10 = 6 columns beside; 7 high: 3 rows of 2 fit.
        {"small_blocks", 1, {100, 50, 110, 57}, {110, 50, 116, 56}, 2},
        // The last cell runs off the back buffer: only what it holds is copied.
        {"at_the_edge", 2, {1000, 0, 1020, 32}, {1020, 0, 1024, 32}, 2},
    };
    for (const Case& c : cases) {
        for (u16 speed : {u16(0), u16(60)}) {
            clearWindow();
            std::vector<uint32_t> before = desktop();
            QVclearEffectTrace();
            ASSERT_TRUE(run(4, c.variant, c.rect, speed)) << c.name;
            EXPECT_EQ(copies(), c.copies) << c.name;
            EXPECT_EQ(waits(), 0) << c.name;
            std::vector<uint32_t> after = desktop();
            int wrong = 0;
            for (int y = 0; y < kCanvasH; ++y)
                for (int x = 0; x < kCanvasW; ++x) {
                    auto in = [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
                    uint32_t want = in(c.rect) || in(c.beside) ? patternAt(x, y) : before[size_t(y) * kCanvasW + x];
                    wrong += after[size_t(y) * kCanvasW + x] != want;
                }
            EXPECT_EQ(wrong, 0) << c.name << " at speed " << speed;
        }
        // Block by block the dissolve ends with the same pixels.
        std::vector<uint32_t> instant = desktop();
        clearWindow();
        ASSERT_TRUE(run(4, c.variant, c.rect, 1)) << c.name;
        EXPECT_TRUE(desktop() == instant) << c.name;
    }
}

// Drawn somewhere else than its source rectangle (stretched, or away from it), the blocks
// land where the source says and the final copy goes over the destination.
TEST_F(Effects, AnInstantDissolveAwayFromItsSourceLeavesTheBlocksWhereTheyFell) {
    const RECT s{0, 0, 32, 32}, d{64, 0, 96, 16};
    clearWindow();
    ASSERT_TRUE(QVblockDissolve(2, backDC, window, &s, &d, 1));
    std::vector<uint32_t> stepped = desktop();
    clearWindow();
    QVclearEffectTrace();
    ASSERT_TRUE(QVblockDissolve(2, backDC, window, &s, &d, 0));
    EXPECT_EQ(copies(), 2);
    EXPECT_TRUE(desktop() == stepped);
    // The blocks that fit above d's bottom edge: the top 16 rows of the source, in place.
    EXPECT_EQ(desktop()[size_t(15) * kCanvasW + 31], patternAt(31, 15));
    EXPECT_EQ(desktop()[size_t(16) * kCanvasW + 31], 0u);
}

TEST_F(Effects, SpiralWalksRingsClockwiseAndCopiesEachBlockOnce) {
    struct Case {
        int w, h;
    };
    for (Case k : {Case{64, 48}, Case{16, 48}, Case{24, 48}, Case{8, 8}}) {
        QVclearEffectTrace();
        ASSERT_TRUE(run(8, 1, RECT{0, 0, k.w, k.h}, 0));
        std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
        std::set<std::pair<int, int>> blocks;
        for (size_t i = 0; i + 1 < c.size(); ++i)
            EXPECT_TRUE(blocks.insert({c[i].src.left, c[i].src.top}).second) << k.w << "x" << k.h;
        int rows = k.h / 8, columns = k.w / 8;
        // With an odd number of rows the rings leave part of the middle row to the full copy: 4 x
        // 3 blocks leave 4 - 3 + 1 = 2, so 10 are walked, and a single block leaves itself, so
        // none are. With fewer columns than rows only the upper limit is checked.
        if (columns >= rows) EXPECT_EQ(blocks.size(), size_t(columns * rows - (rows % 2 ? columns - rows + 1 : 0)));
        else EXPECT_LE(blocks.size(), size_t(columns * rows));
    }
    QVclearEffectTrace();
    ASSERT_TRUE(run(8, 1, RECT{0, 0, 32, 24}, 0));
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    // Ring 0 of 4 x 3 blocks: top row, right column down, bottom row back, left column up.
    const int order[][2] = {{0, 0}, {8, 0}, {16, 0}, {24, 0}, {24, 8}, {24, 16}, {16, 16}, {8, 16}, {0, 16}, {0, 8}};
    // Ten blocks and the full copy, which also brings the two middle blocks at (8, 8) and (16, 8).
    ASSERT_EQ(c.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c[i].dst.left, order[i][0]) << i;
        EXPECT_EQ(c[i].dst.top, order[i][1]) << i;
    }
}

// How long an effect waits at a speed, on the tick clock: waits -1 leaves the count unchecked.
TEST_F(Effects, SpeedsSetTheWaitsOnTheTickClock) {
    struct Case {
        const char* name;
        i16 effect;
        u16 variant;
        RECT rect;
        u16 speed;
        int waits;
        QVTick minTicks, maxTicks;
    };
    const Case cases[] = {
        // Slide-in: seven waits between its eight steps, none at speeds 0 and 60.
        {"slide_in_0", 3, 1, {0, 0, 64, 16}, 0, 0, 0, 0},
        {"slide_in_60", 3, 1, {0, 0, 64, 16}, 60, 0, 0, 0},
        {"slide_in_1", 3, 1, {0, 0, 64, 16}, 1, 7, 6, 7},
        {"slide_in_59", 3, 1, {0, 0, 64, 16}, 59, 7, 7 * 58, 7 * 59},
        // The spiral's three rings, each at least speed - 1 ticks.
        {"spiral_rings", 8, 1, {0, 0, 64, 48}, 5, -1, 3 * 4, 3 * 5 + 1},
        // The menu's column wipe at speed 1: about four hundred ticks.
        {"menu_wipe", 1, 1, {0, 0, 800, 600}, 1, 400, 399, 401},
        // The dissolve waits after every block: 8-pixel blocks, 2 x 1 cells of 16.
        {"dissolve_blocks", 4, 3, {0, 0, 64, 32}, 1, 16 * 2, 31, 33},
    };
    for (const Case& c : cases) {
        QVclearEffectTrace();
        QVTick start = QVgetTick();
        ASSERT_TRUE(run(c.effect, c.variant, c.rect, c.speed)) << c.name;
        QVTick elapsed = QVgetTick() - start;
        if (c.waits >= 0) EXPECT_EQ(waits(), c.waits) << c.name;
        EXPECT_GE(elapsed, c.minTicks) << c.name;
        EXPECT_LE(elapsed, c.maxTicks) << c.name;
    }
}

TEST_F(Effects, ClicksDuringWipesAndDissolvesAreDiscardedOnePerStepOrPass) {
    struct Case {
        i16 effect;
        u16 variant;
        RECT rect;
        int posted, left;
    };
    // The number left is the number posted minus the steps or passes, and never less than 0: 20 -
    // 4 = 16 for the wipe over 8 columns, 20 - 16 = 4 for the dissolve, and 0 when only 10 were
    // posted. Effects 3 and 5 to 8 leave the queue alone.
    const Case cases[] = {
        {1, 1, {0, 0, 8, 8}, 20, 16},   // 4 steps
        {2, 2, {0, 0, 8, 12}, 20, 17},  // 3 steps
        {4, 1, {0, 0, 8, 8}, 20, 4},    // 16 passes
        {4, 1, {0, 0, 8, 8}, 10, 0},
        {3, 1, {0, 0, 64, 8}, 20, 20},
        {5, 1, {0, 0, 8, 16}, 20, 20},
        {6, 1, {0, 0, 16, 12}, 20, 20},
        {7, 1, {0, 0, 16, 12}, 20, 20},
        {8, 1, {0, 0, 16, 16}, 20, 20},
    };
    for (const Case& c : cases) {
        // The key message is queued ahead of the clicks and must survive, which shows that only
        // mouse-button messages are discarded.
        pf::postMessage(window, pf::WM_KEYDOWN, pf::VK_SPACE, 0);
        int left = clicksLeftAfter(c.posted, [&] { run(c.effect, c.variant, c.rect, 0); });
        EXPECT_EQ(left, c.left) << "effect " << c.effect;
        pf::Msg m;
        // The peek also removes the key, so the next case starts with an empty queue.
        EXPECT_TRUE(pf::peekMessage(&m, nullptr, pf::WM_KEYDOWN, pf::WM_KEYDOWN, true)) << c.effect;
    }
}

TEST_F(Effects, ClicksMadeWhileAWipeRunsAreLost) {
    // Three clicks on the window at 30, 60 and 90 ms of a wipe of 8 steps of one tick each.
    for (uint64_t at : {30u, 60u, 90u}) {
        pf::InputEvent move{pf::InputEvent::MouseMove, 5, 5};
        pf::headless::schedule(at, move);
        pf::headless::schedule(at, pf::InputEvent{pf::InputEvent::ButtonDown, 5, 5, 0});
        pf::headless::schedule(at + 1, pf::InputEvent{pf::InputEvent::ButtonUp, 5, 5, 0});
    }
    ASSERT_TRUE(run(1, 1, RECT{0, 0, 16, 8}, 1));
    // Three presses and three releases make six messages. The wipe discards one a step, so its 8
    // steps are enough for all of them.
    EXPECT_EQ(count(QV_EFFECT_TRACE_DISCARD), 6);
    pf::Msg m;
    EXPECT_FALSE(pf::peekMessage(&m, nullptr, pf::WM_LBUTTONDOWN, pf::WM_MBUTTONDBLCLK, true));
}

TEST_F(Effects, OnTheMainWindowTheDestinationMovesByTheOrigin) {
    becomeMainWindow(112, 84);
    ASSERT_TRUE(run(1, 2, RECT{0, 0, 800, 600}, 0));
    std::vector<QVEffectTraceRecord> c = copiesOf(QVgetEffectTrace());
    EXPECT_EQ(c.back().dst.left, 112);
    EXPECT_EQ(c.back().dst.top, 84);
    EXPECT_EQ(c.back().src.left, 0);
    std::vector<uint32_t> d = desktop();
    EXPECT_EQ(d[size_t(84) * kCanvasW + 112], patternAt(0, 0));
    EXPECT_EQ(d[size_t(683) * kCanvasW + 911], patternAt(799, 599));

    // Block positions of effects 4 and 8 come from the source, moved by the origin.
    QVclearEffectTrace();
    ASSERT_TRUE(run(4, 1, RECT{0, 0, 16, 16}, 1));
    c = copiesOf(QVgetEffectTrace());
    EXPECT_EQ(c[0].dst.left, 112);
    EXPECT_EQ(c[0].src.left, 0);
}

TEST_F(Effects, RunTransitionIgnoresBadNumbersEmptyEntriesAndMissingArguments) {
    RECT r{0, 0, 16, 16};
    // Covers both sides of each range. 33 and 64 are valid numbers for user effects, but their
    // table entries are empty, so they are passed over too.
    const i16 ignored[] = {0, -1, 9, 32, 33, 64, 65, 1000};
    for (i16 e : ignored) EXPECT_TRUE(QVrunTransition(e, 1, backDC, window, &r, &r, 0)) << e;
    EXPECT_TRUE(QVrunTransition(1, 1, nullptr, window, &r, &r, 0));
    EXPECT_TRUE(QVrunTransition(1, 1, backDC, window, nullptr, &r, 0));
    EXPECT_TRUE(QVrunTransition(1, 1, backDC, window, &r, nullptr, 0));
    EXPECT_TRUE(QVrunTransition(1, 1, backDC, nullptr, &r, &r, 0));
    EXPECT_EQ(copies(), 0);
    // A bad variant draws nothing and the effect says so.
    EXPECT_EQ(QVinterlaceWipe(3, backDC, window, &r, &r, 0), 0);
    // Called directly, an effect returns 0 when it cannot draw, whereas QVrunTransition returns
    // true for the calls it ignores. Dissolve has 3 variants, so 4 is the first bad one.
    EXPECT_EQ(QVblockDissolve(4, backDC, window, &r, &r, 0), 0);
    EXPECT_EQ(QVslideIn(0, backDC, window, &r, &r, 0), 0);
    EXPECT_EQ(QVirisOpen(1, backDC, nullptr, &r, &r, 0), 0);
    EXPECT_EQ(copies(), 0);
    EXPECT_TRUE(QVisUserEffect(33));
    EXPECT_TRUE(QVisUserEffect(64));
    EXPECT_FALSE(QVisUserEffect(32));
    EXPECT_FALSE(QVisUserEffect(65));
}

TEST_F(Effects, TheTableHoldsTheEightBuiltInEffects) {
    // Listed in effect order, so effect 1 has 2 variants and effect 4 has 3; entries 9 to 64 must
    // have neither variants nor a function.
    const i16 variants[8] = {2, 4, 4, 3, 4, 2, 2, 2};
    for (int n = 1; n <= 64; ++n) {
        EXPECT_EQ(gEffects[n - 1].variants, n <= 8 ? variants[n - 1] : 0) << n;
        EXPECT_EQ(gEffects[n - 1].fn != nullptr, n <= 8) << n;
    }
}

TEST_F(Effects, SetObjectTransitionChecksEveryArgument) {
    // The test swaps in a table of its own with two objects, so no title has to be started; the
    // global pointer is put back before the table is deleted.
    QVObjectTable* saved = gObjects;
    QVObjectTable* table = new QVObjectTable{};
    table->count = 2;
    gObjects = table;
    struct Case {
        i16 object, effect, variant, speed;
        bool accepted;
    };
    // Each refused case has one argument out of range, such as variant 3 of an effect that has 2,
    // speed 61, or object 3 of 2. The accepted ones include both ends of the speed range, 0 and
    // 60.
    const Case cases[] = {
        {1, 1, 3, 1, false}, {1, 1, 1, 61, false}, {1, 9, 1, 1, false},   {0, 1, 1, 1, false},
        {3, 1, 1, 1, false}, {1, 0, 1, 1, false},  {1, 65, 1, 1, false}, {1, 1, 0, 1, false},
        {1, 1, 1, -1, false}, {2, 4, 2, 0, true},  {1, 1, 2, 60, true},
    };
    for (const Case& c : cases) {
        // For a bad object number the first object is watched instead, which keeps the index in
        // range and shows that the refused call changed nothing there.
        QVObject& o = table->objects[c.object >= 1 && c.object <= 2 ? c.object - 1 : 0];
        o.transition = 0, o.transitionSpeed = 0, o.dirty = 0;
        EXPECT_EQ(QVsetObjectTransition(c.object, c.effect, c.variant, c.speed), c.accepted)
            << c.object << " " << c.effect << " " << c.variant << " " << c.speed;
        // The effect sits in the low byte and the variant in the high byte: effect 4 with variant
        // 2 is stored as 4 + 2 * 256 = 516.
        EXPECT_EQ(o.transition, c.accepted ? u16(c.effect | c.variant << 8) : 0);
        EXPECT_EQ(o.transitionSpeed, c.accepted ? u16(c.speed) : 0);
        EXPECT_EQ(o.dirty, c.accepted ? 1 : 0);
    }
    gObjects = saved;
    delete table;
}

// ---- Objects through the redraw ----------------------------------------------------------

QVObjectDef gTransitionObjects[] = {
    {1, 1, 5, {coretest::kBig, 0, 0, 0}, 0, 100, 100, 40, 32, {}},  // rows of 8 for effect 5
};
const QVEventDef gTransitionEvents[] = {{0x1001, coretest::recordA, 1}};

using ObjectTransitions = coretest::CoreTest;

// A pending transition of every effect brings the object onto the main window, at its
// rectangle moved by the origin, inside the redraw; effect 7 only paints the window's brush.
TEST_F(ObjectTransitions, EveryEffectBringsTheObjectOntoTheScreenInTheRedraw) {
    coretest::Title title;
    title.scenes = {{1, gTransitionObjects, nullptr, 1, gTransitionEvents}};
    ASSERT_TRUE(coretest::startTitle(title));
    coretest::settle();
    const RECT r = gObjects->objects[0].drawRect;
    const RECT screen{r.left + gOriginX, r.top + gOriginY, r.right + gOriginX, r.bottom + gOriginY};
    const RECT around{screen.left - 4, screen.top - 4, screen.right + 4, screen.bottom + 4};
    QVenableEffectTrace(true);
    for (i16 e = 1; e <= 8; ++e) {
        for (i16 v = 1; v <= gEffects[e - 1].variants; ++v) {
            ASSERT_TRUE(QVsetObjectState(1, QV_STATE_VISIBLE, 0));
            coretest::settle();
            HWND main = gWindows[0].hwnd;
            HDC dc = pf::getWindowDC(main);
            pf::fillRect(dc, pf::Rect{around.left, around.top, around.right, around.bottom}, 0x000000);
            pf::releaseDC(main, dc);
            QVclearEffectTrace();
            ASSERT_TRUE(QVsetObjectTransition(1, e, v, 0));
            ASSERT_TRUE(QVsetObjectState(1, QV_STATE_VISIBLE, 1));
            ASSERT_TRUE(QVredrawScene());
            int wrong = 0, outside = 0;
            for (int y = around.top; y < around.bottom; ++y)
                for (int x = around.left; x < around.right; ++x) {
                    bool inside = x >= screen.left && x < screen.right && y >= screen.top && y < screen.bottom;
                    pf::Rgb got = coretest::desktopPixel(x, y);
                    if (!inside) outside += got != 0;
                    else if (e == 7) wrong += got != 0 && got != 0xFFFFFF;
                    else wrong += got != coretest::backPixel(1, x - gOriginX, y - gOriginY);
                }
            EXPECT_EQ(wrong, 0) << "effect " << e << " variant " << v;
            EXPECT_EQ(outside, 0) << "effect " << e << " variant " << v;
            const QVEffectTraceRecord* last = nullptr;
            for (const auto& rec : QVgetEffectTrace())
                if (rec.kind == QV_EFFECT_TRACE_COPY || rec.kind == QV_EFFECT_TRACE_FILL) last = &rec;
            ASSERT_NE(last, nullptr) << e;
            if (e != 7) {  // the last copy: the whole rectangle, or the top strip for effect 5
                EXPECT_EQ(last->dst.left, screen.left) << e;
                EXPECT_EQ(last->dst.bottom, e == 5 ? screen.top + 8 : screen.bottom) << e;
            }
            EXPECT_EQ(gObjects->objects[0].transition, 0);
        }
    }
    QVenableEffectTrace(false);
}

}  // namespace
