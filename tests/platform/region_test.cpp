// Regions: combinations checked pixel by pixel against a plain coverage grid.
#include "platform/internal.h"

#include <gtest/gtest.h>

#include <random>

using namespace pf;

namespace {

// Coverage of the grid [-kPad, kSize + kPad) squared, one counter per pixel.
constexpr int kPad = 4;
// Coordinates used in these tests must stay in [-4, 28), as a rectangle outside that range would
// index past the counters.
constexpr int kSize = 24;
constexpr int kSide = kSize + 2 * kPad;

struct Grid {
    int count[kSide][kSide] = {};
    // Shifts both coordinates by kPad, so (-4, -4) is count[0][0] and (27, 27) is count[31][31].
    // There is no range check.
    int& at(int x, int y) { return count[y + kPad][x + kPad]; }
};

// Counts by brute force, with right and bottom exclusive. An empty rectangle runs no loop and adds
// nothing, while overlapping rectangles add up, so a pixel under two of them counts 2.
Grid coverageOf(const std::vector<Rect>& rects) {
    Grid g;
    for (const Rect& r : rects) {
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) ++g.at(x, y);
        }
    }
    return g;
}

// The truth table for one pixel, given whether a and b cover it. RGN_COPY falls to the default,
// where b does not matter.
bool expectedInside(int op, bool a, bool b) {
    switch (op) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
    }
}

// Builds the union one rectangle at a time, with rgn as both destination and first operand.
// Overlapping input is therefore allowed. The caller owns the result and must delete it.
Region* regionOf(const std::vector<Rect>& rects) {
    Region* rgn = createEmptyRegion();
    for (const Rect& r : rects) {
        Region* one = createRectRegion(r);
        combineRegion(rgn, rgn, one, RGN_OR);
        deleteRegion(one);
    }
    return rgn;
}

// Every pixel of the result is covered exactly once where the op says, never elsewhere.
void expectCombination(const std::vector<Rect>& a, const std::vector<Rect>& b, int op) {
    Region* ra = regionOf(a);
    Region* rb = regionOf(b);
    Region* out = createEmptyRegion();
    ASSERT_TRUE(combineRegion(out, ra, rb, op));
    // Operands may overlap themselves, so their counts are only tested for being above 0. The
    // result's count is compared as it is, so a pixel covered by two result rectangles gives 2 and
    // fails.
    Grid ga = coverageOf(a), gb = coverageOf(b), got = coverageOf(regionRects(out));
    for (int y = -kPad; y < kSize + kPad; ++y) {
        for (int x = -kPad; x < kSize + kPad; ++x) {
            int want = expectedInside(op, ga.at(x, y) > 0, gb.at(x, y) > 0) ? 1 : 0;
            ASSERT_EQ(got.at(x, y), want) << "op " << op << " at " << x << "," << y;
            // Hit testing has to agree with the rectangle list at the same pixel, including the
            // padding around the shapes.
            ASSERT_EQ(ptInRegion(out, x, y), want == 1) << "op " << op << " at " << x << "," << y;
        }
    }
    // An empty rectangle adds no coverage, so the grid cannot reveal one and the list is checked
    // for it separately.
    for (const Rect& r : regionRects(out)) EXPECT_FALSE(rectEmpty(r));
    deleteRegion(ra);
    deleteRegion(rb);
    deleteRegion(out);
}

struct CombineCase {
    const char* name;
    std::vector<Rect> a, b;
};

// In "several overlapping" the first two rectangles of a share the pixels 4 and 5 in both
// directions, so the operand itself has to be merged before the operation.
const CombineCase kCombineCases[] = {
    {"overlapping squares", {{0, 0, 10, 10}}, {{5, 5, 15, 15}}},
    {"disjoint", {{0, 0, 4, 4}}, {{10, 10, 14, 14}}},
    {"touching edges", {{0, 0, 5, 10}}, {{5, 0, 10, 10}}},
    {"b inside a (hole)", {{0, 0, 20, 20}}, {{5, 5, 10, 10}}},
    {"a inside b", {{6, 6, 8, 8}}, {{0, 0, 20, 20}}},
    {"cross", {{8, 0, 12, 20}}, {{0, 8, 20, 12}}},
    {"identical", {{3, 3, 9, 9}}, {{3, 3, 9, 9}}},
    {"empty b", {{1, 2, 3, 4}}, {}},
    {"empty a", {}, {{1, 2, 3, 4}}},
    {"negative coordinates", {{-4, -4, 2, 2}}, {{-2, 0, 4, 6}}},
    {"several overlapping", {{0, 0, 6, 6}, {4, 4, 12, 8}, {10, 0, 14, 14}}, {{2, 2, 11, 11}, {13, 13, 20, 20}}},
    {"stairs", {{0, 0, 3, 3}, {2, 2, 5, 5}, {4, 4, 7, 7}}, {{1, 1, 6, 6}}},
};

}  // namespace

TEST(RectHelpers, EmptyIntersectOffset) {
    EXPECT_TRUE(rectEmpty(Rect{5, 5, 5, 9}));
    // A bottom above the top counts as empty too, not just a zero width or height.
    EXPECT_TRUE(rectEmpty(Rect{5, 5, 9, 4}));
    EXPECT_FALSE(rectEmpty(Rect{5, 5, 6, 6}));
    Rect i = intersectRect(Rect{0, 0, 10, 10}, Rect{5, -5, 20, 7});
    EXPECT_EQ(i.left, 5);
    EXPECT_EQ(i.top, 0);
    EXPECT_EQ(i.right, 10);
    EXPECT_EQ(i.bottom, 7);
    // The two rectangles meet at x = 5, which the first excludes, so they share no pixel.
    EXPECT_TRUE(rectEmpty(intersectRect(Rect{0, 0, 5, 5}, Rect{5, 0, 9, 5})));
    Rect o = offsetRect(Rect{1, 2, 3, 4}, -3, 10);
    EXPECT_EQ(o.left, -2);
    EXPECT_EQ(o.top, 12);
    EXPECT_EQ(o.right, 0);
    EXPECT_EQ(o.bottom, 14);
}

TEST(Region, EveryOperationCoversExactlyTheRightPixelsOnce) {
    for (const CombineCase& c : kCombineCases) {
        SCOPED_TRACE(c.name);
        for (int op : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) expectCombination(c.a, c.b, op);
    }
}

TEST(Region, RandomCombinationsMatchTheGrid) {
    std::mt19937 random(12345);
    // The distribution includes both ends. The largest draw is 27, which becomes an exclusive edge
    // of 28 after the + 1 below and still fits the grid.
    std::uniform_int_distribution<int> coord(-kPad, kSize + kPad - 1);
    auto randomRects = [&](int n) {
        std::vector<Rect> rects;
        for (int i = 0; i < n; ++i) {
            int x0 = coord(random), x1 = coord(random), y0 = coord(random), y1 = coord(random);
            // Sorting the two draws and adding 1 gives at least one pixel in each direction: draws
            // of 7 and 7 make [7, 8).
            rects.push_back(Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1});
        }
        return rects;
    };
    for (int round = 0; round < 200; ++round) {
        // Operand a gets 1 to 5 rectangles and b 1 to 3. As 5 and 3 have no common factor, each of
        // the 15 pairs of sizes turns up within 15 rounds.
        std::vector<Rect> a = randomRects(1 + round % 5), b = randomRects(1 + round % 3);
        for (int op : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) expectCombination(a, b, op);
    }
}

TEST(Region, DestinationMayBeAnOperand) {
    Region* a = createRectRegion(Rect{0, 0, 10, 10});
    Region* b = createRectRegion(Rect{5, 0, 15, 10});
    // Leaves a as columns 0 to 4, which the next union with b extends to [0, 15).
    ASSERT_TRUE(combineRegion(a, a, b, RGN_DIFF));
    EXPECT_TRUE(ptInRegion(a, 4, 5));
    EXPECT_FALSE(ptInRegion(a, 5, 5));
    ASSERT_TRUE(combineRegion(b, a, b, RGN_OR));
    Rect box = regionBox(b);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 15);
    EXPECT_EQ(regionRects(b).size(), 1u);  // the two halves join into one rectangle
    // A copy takes only the first source, so the second may be null here, unlike in the union
    // refused further down.
    ASSERT_TRUE(combineRegion(a, b, nullptr, RGN_COPY));
    EXPECT_TRUE(ptInRegion(a, 14, 9));
    deleteRegion(a);
    deleteRegion(b);
}

TEST(Region, AdjacentRowsJoinSoUpdateRegionsStaySmall) {
    // Three strips of the same width, 5, 5 and 1 rows high, stacked without a gap. They have to
    // merge into one rectangle from 0 to 11.
    Region* rgn = regionOf({{0, 0, 10, 5}, {0, 5, 10, 10}, {0, 10, 10, 11}});
    ASSERT_EQ(regionRects(rgn).size(), 1u);
    Rect r = regionRects(rgn)[0];
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 11);
    deleteRegion(rgn);
}

TEST(Region, BadArgumentsAreRefused) {
    Region* a = createRectRegion(Rect{0, 0, 4, 4});
    Region* dst = createEmptyRegion();
    EXPECT_FALSE(combineRegion(nullptr, a, a, RGN_OR));
    EXPECT_FALSE(combineRegion(dst, nullptr, a, RGN_OR));
    EXPECT_FALSE(combineRegion(dst, a, nullptr, RGN_OR));
    // 0 and 6 must be refused as operation codes even though all three regions are valid.
    EXPECT_FALSE(combineRegion(dst, a, a, 0));
    EXPECT_FALSE(combineRegion(dst, a, a, 6));
    EXPECT_TRUE(regionEmpty(dst));  // a refused call leaves the destination alone
    deleteRegion(a);
    deleteRegion(dst);
}

TEST(Region, EmptyRectOffsetAndBox) {
    // Zero width gives a region object that holds nothing, not a null pointer, so it is deleted
    // like the others.
    Region* empty = createRectRegion(Rect{3, 3, 3, 8});
    EXPECT_TRUE(regionEmpty(empty));
    Rect none = regionBox(empty);
    EXPECT_TRUE(rectEmpty(none));
    EXPECT_TRUE(regionRects(empty).empty());

    Region* rgn = regionOf({{0, 0, 2, 2}, {6, 4, 9, 5}});
    // The box before the move is (0, 0)-(9, 5). Adding (10, -1) gives (10, -1)-(19, 4), and the
    // first square becomes (10, -1)-(12, 1).
    offsetRegion(rgn, 10, -1);
    Rect box = regionBox(rgn);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 19);
    EXPECT_EQ(box.bottom, 4);
    EXPECT_TRUE(ptInRegion(rgn, 11, 0));
    EXPECT_FALSE(ptInRegion(rgn, 12, 0));  // right edge is outside
    EXPECT_FALSE(ptInRegion(rgn, 11, 1));  // bottom edge is outside
    EXPECT_FALSE(ptInRegion(nullptr, 0, 0));
    deleteRegion(empty);
    deleteRegion(rgn);
}
