// Surfaces and memory device contexts: fills, clipping, blits and the stretch rule, each
// checked pixel by pixel against a plain model of what should have happened.
#include "platform/internal.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pf;

namespace {

// Draws on small surfaces through memory DCs and compares the result with a model that decides
// each pixel by itself from half-open rectangles and the nearest-pixel formula. patternedSurface
// makes sources whose pixels can be told apart, plainSurface makes destinations filled with
// kBackground, and expectPixels compares whole surfaces. kDrawers holds the drawing calls in one
// common form, so the clipping tests and the desktop damage test run the same set. The desktop
// tests also start the window system, and call present before a draw to flush old damage and after
// it to collect the new.
constexpr uint32_t kBackground = 0x00ABCDEF;

// Every pixel distinct, so a wrong source pixel cannot pass unnoticed.
uint32_t patternAt(int x, int y) {
    // x sits above the low 12 bits, so coordinates up to 4095 do not mix. kBackground would be the
    // pattern at x = 2748, y = 3567, far outside the surfaces used here, so a copied pixel cannot
    // be taken for an untouched one.
    return uint32_t(x) << 12 | uint32_t(y);
}

// The caller owns the surface and deletes it.
Surface* patternedSurface(int w, int h) {
    Surface* s = createSurface(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) surfacePixels(s)[y * w + x] = patternAt(x, y);
    }
    return s;
}

// The colour is compared later as a full 32-bit value, top byte included.
Surface* plainSurface(int w, int h, uint32_t c) {
    Surface* s = createSurface(w, h);
    std::fill_n(surfacePixels(s), size_t(w) * h, c);
    return s;
}

// The caller owns the DC and still owns the surface, so both need deleting. The tests delete the
// DC first.
DC* dcOn(Surface* s) {
    DC* dc = createMemoryDC();
    selectSurface(dc, s);
    return dc;
}

// A copy, not a view, so it can serve as a snapshot from before a draw that changes the same
// surface.
std::vector<uint32_t> pixelsOf(const Surface* s) {
    return std::vector<uint32_t>(surfacePixels(s), surfacePixels(s) + size_t(s->width) * s->height);
}

// Compares a surface with a model, naming the first pixel that differs.
void expectPixels(const Surface* s, const std::vector<uint32_t>& want) {
    // ASSERT returns from this helper and not from the test, so the caller goes on to free its DC
    // and surface after a mismatch.
    std::vector<uint32_t> got = pixelsOf(s);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // The index is turned back into a position: on a surface 8 wide, i = 19 is reported as (3,
        // 2).
        ASSERT_EQ(got[i], want[i]) << "pixel (" << i % s->width << ", " << i / s->width << ")";
    }
}

// Right and bottom are exclusive, so a rectangle with right <= left or bottom <= top contains no
// pixel. The models rely on this for empty and inverted rectangles.
bool inside(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// ---- Surfaces and DCs --------------------------------------------------------------------

TEST(Surface, SizesOutsideOneTo16384AreRefused) {
    // Both sides of each limit are tried in each direction: 1 and 16384 pass, 0 and 16385 do not.
    struct Case { int w, h; bool ok; } cases[] = {
        {1, 1, true}, {16384, 1, true}, {1, 16384, true}, {0, 1, false}, {1, 0, false},
        {-1, 5, false}, {5, -1, false}, {16385, 1, false}, {1, 16385, false},
    };
    for (const Case& c : cases) {
        Surface* s = createSurface(c.w, c.h);
        EXPECT_EQ(s != nullptr, c.ok) << c.w << " x " << c.h;
        if (!s) continue;
        EXPECT_EQ(surfaceWidth(s), c.w);
        EXPECT_EQ(surfaceHeight(s), c.h);
        // A new surface starts with its pixels all zero, which this checks by counting zeros over
        // the whole area.
        EXPECT_EQ(std::count(surfacePixels(s), surfacePixels(s) + size_t(c.w) * c.h, 0u), int64_t(c.w) * c.h);
        deleteSurface(s);
    }
}

TEST(MemoryDC, StartsWithOnePixelAndHandsBackThePreviousSurface) {
    DC* dc = createMemoryDC();
    Surface* initial = dcSurface(dc);
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(surfaceWidth(initial), 1);
    EXPECT_EQ(surfaceHeight(initial), 1);
    Surface* s = createSurface(4, 4);
    EXPECT_EQ(selectSurface(dc, s), initial);
    // Selecting null is refused: it returns null, and the next line shows that the current surface
    // stays selected.
    EXPECT_EQ(selectSurface(dc, nullptr), nullptr);
    EXPECT_EQ(dcSurface(dc), s);
    EXPECT_EQ(selectSurface(dc, initial), s);
    // s is selected again so that it is the current surface when the DC is deleted, which is the
    // case the write below depends on.
    selectSurface(dc, s);
    deleteDC(dc);
    surfacePixels(s)[0] = 1;  // the selected surface outlives the DC
    deleteSurface(s);
}

TEST(MemoryDC, StateSettersReturnThePreviousValue) {
    DC* dc = createMemoryDC();
    // These are the defaults of a fresh DC: black text on an opaque white background.
    EXPECT_EQ(textColor(dc), 0x000000u);
    EXPECT_EQ(bkColor(dc), 0xFFFFFFu);
    EXPECT_EQ(bkMode(dc), OPAQUE);
    EXPECT_EQ(setTextColor(dc, 0x112233), 0x000000u);
    // The second call shows that the value returned is the last one set and not the default.
    EXPECT_EQ(setTextColor(dc, 0x445566), 0x112233u);
    EXPECT_EQ(setBkColor(dc, 0x010203), 0xFFFFFFu);
    EXPECT_EQ(setBkMode(dc, TRANSPARENT), OPAQUE);
    EXPECT_EQ(setTextCharacterExtra(dc, 3), 0);
    EXPECT_EQ(textColor(dc), 0x445566u);
    EXPECT_EQ(bkColor(dc), 0x010203u);
    EXPECT_EQ(bkMode(dc), TRANSPARENT);
    EXPECT_EQ(textCharacterExtra(dc), 3);
    Font* fake = reinterpret_cast<Font*>(dc);  // only stored, never used
    // The font slot starts out null. The fake stays selected until the DC is deleted, so the test
    // counts on deleteDC not looking into it.
    EXPECT_EQ(selectFont(dc, fake), nullptr);
    EXPECT_EQ(dcFont(dc), fake);
    deleteDC(dc);
}

TEST(MemoryDC, GetPixelOutsideTheSurfaceIsAllOnes) {
    Surface* s = patternedSurface(5, 4);
    DC* dc = dcOn(s);
    EXPECT_EQ(getPixel(dc, 4, 3), patternAt(4, 3));
    // One point just past each of the four edges of the 5 x 4 surface.
    for (Point p : {Point{-1, 0}, Point{0, -1}, Point{5, 0}, Point{0, 4}}) {
        EXPECT_EQ(getPixel(dc, p.x, p.y), 0xFFFFFFFFu) << p.x << "," << p.y;
    }
    // getPixel adds the origin first and checks the bounds afterwards. With origin (2, 1), DC x =
    // 3 is surface x = 5, one past the last column, though 3 itself would be inside.
    dc->origin = Point{2, 1};
    EXPECT_EQ(getPixel(dc, 0, 0), patternAt(2, 1));
    EXPECT_EQ(getPixel(dc, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(getPixel(nullptr, 0, 0), 0xFFFFFFFFu);
    deleteDC(dc);
    deleteSurface(s);
}

// ---- Fills -------------------------------------------------------------------------------

namespace {

// Draws each rectangle on a fresh 8 x 6 surface and compares with the pixels that drawn
// names as covered.
void expectRectDrawing(const std::vector<Rect>& cases, void (*draw)(DC*, const Rect&, Rgb),
                       bool (*drawn)(const Rect& r, int x, int y)) {
    // A fresh surface for each rectangle keeps one case from hiding what another left undone.
    for (const Rect& r : cases) {
        Surface* s = plainSurface(8, 6, kBackground);
        DC* dc = dcOn(s);
        draw(dc, r, 0x123456);
        // 48 is 8 x 6, the size of the surface. The loops below set each entry.
        std::vector<uint32_t> want(48);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) want[y * 8 + x] = drawn(r, x, y) ? 0x123456 : kBackground;
        }
        SCOPED_TRACE(::testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
        expectPixels(s, want);
        deleteDC(dc);
        deleteSurface(s);
    }
}

}  // namespace

TEST(Fill, CoversLeftTopInclusiveRightBottomExclusiveAndClipsToTheSurface) {
    // The last two cases are a rectangle of zero width and an inverted one. inside is false
    // everywhere for both, so the fill must draw nothing and must not swap the edges.
    expectRectDrawing({{2, 1, 5, 4}, {-3, -2, 2, 2}, {6, 5, 20, 20}, {0, 0, 8, 6}, {3, 3, 3, 5}, {4, 4, 2, 2}},
                      fillRect, inside);
}

TEST(Fill, FrameIsOnePixelJustInside) {
    // Thin rectangles come out solid, since their opposite edges coincide. In the last case the
    // edges lie at columns -1 and 8 and rows -1 and 6, just outside the surface, so nothing is
    // drawn.
    expectRectDrawing({{1, 1, 7, 5}, {2, 2, 3, 6}, {0, 3, 8, 4}, {4, 4, 5, 5}, {-1, -1, 9, 7}}, frameRect,
                      [](const Rect& r, int x, int y) {
                          // right - 1 and bottom - 1 are the last column and row still inside, so
                          // the frame does not grow the rectangle.
                          return inside(r, x, y) && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
                      });
}

TEST(Fill, RegionFillCoversTheUnionAndLeavesTheHoleOfADifference) {
    Region* a = createRectRegion(Rect{1, 1, 9, 9});
    Region* b = createRectRegion(Rect{5, 5, 12, 11});
    Region* hole = createRectRegion(Rect{3, 3, 6, 6});
    Region* shape = createEmptyRegion();
    combineRegion(shape, a, b, RGN_OR);
    // shape is both the target and the first operand, so combineRegion has to work when they are
    // the same region.
    combineRegion(shape, shape, hole, RGN_DIFF);

    Surface* s = plainSurface(14, 12, kBackground);
    DC* dc = dcOn(s);
    fillRegion(dc, shape, 0xFF0000);
    std::vector<uint32_t> want(14 * 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 14; ++x) {
            // Pixel (5, 5) lies in both rectangles and in the hole. It must stay background,
            // because the difference is taken after the union.
            bool in = (inside(Rect{1, 1, 9, 9}, x, y) || inside(Rect{5, 5, 12, 11}, x, y)) &&
                      !inside(Rect{3, 3, 6, 6}, x, y);
            want[y * 14 + x] = in ? 0xFF0000 : kBackground;
        }
    }
    expectPixels(s, want);
    deleteDC(dc);
    deleteSurface(s);
    for (Region* r : {a, b, hole, shape}) deleteRegion(r);
}

// ---- Clipping ----------------------------------------------------------------------------

namespace {

// Each drawer tries to cover the whole 12 x 10 destination.
struct Drawer {
    const char* name;
    // src holds the 12 x 10 pattern, and the drawers that need no source ignore it. What a drawer
    // writes must differ from kBackground, or the tests would count the pixel as untouched.
    std::function<void(DC* dst, DC* src)> draw;
};

// A 40-byte header with no colour table, then one row of 3 pixel bytes and 1 of padding. The
// drawDib drawer stretches this pixel over the whole destination.
const uint8_t kRedDib[] = {
    40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,  // 1 x 1, 24 bits
    0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 255, 0,  // one red pixel, padded row
};

// The fills reach far past the destination and the blits match it exactly, with stretchBlt
// doubling a 6 x 5 source. Both clip tests and the damage test use this list, so a new drawer must
// cover 12 x 10 from the DC's origin.
const Drawer kDrawers[] = {
    {"fillRect", [](DC* dst, DC*) { fillRect(dst, Rect{-5, -5, 50, 50}, 0x010101); }},
    {"frameRect", [](DC* dst, DC*) {
         // Nested frames fill the area ring by ring. Frames 0 to 4 cover the 10 rows from both
         // sides, ending with the 4 x 2 rectangle {4, 4, 8, 6}. Frame 5 is the empty {5, 5, 7, 5}
         // and adds nothing.
         for (int i = 0; i < 6; ++i) frameRect(dst, Rect{i, i, 12 - i, 10 - i}, 0x020202);
     }},
    {"fillRegion", [](DC* dst, DC*) {
         Region* r = createRectRegion(Rect{-5, -5, 50, 50});
         fillRegion(dst, r, 0x030303);
         deleteRegion(r);
     }},
    {"bitBlt", [](DC* dst, DC* src) { bitBlt(dst, 0, 0, 12, 10, src, 0, 0); }},
    {"stretchBlt", [](DC* dst, DC* src) { stretchBlt(dst, Rect{0, 0, 12, 10}, src, Rect{0, 0, 6, 5}); }},
    {"drawDib", [](DC* dst, DC*) { drawDib(dst, Rect{0, 0, 12, 10}, kRedDib, sizeof kRedDib, Rect{0, 0, 1, 1}); }},
};

// Runs every drawer on a DC prepared by setup and checks that only pixels inside
// allowed (surface coordinates) changed, and all of those did.
void expectDrawersLimitedTo(const std::function<void(DC*)>& setup, const std::function<bool(int, int)>& allowed) {
    // One source serves all the drawers, as they only read from it, while the destination is made
    // anew for each.
    Surface* source = patternedSurface(12, 10);
    DC* src = dcOn(source);
    for (const Drawer& d : kDrawers) {
        SCOPED_TRACE(d.name);
        Surface* s = plainSurface(12, 10, kBackground);
        DC* dst = dcOn(s);
        // setup runs once the surface is selected and before the draw, so it can set the clip, the
        // region and the origin.
        setup(dst);
        d.draw(dst, src);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                bool changed = surfacePixels(s)[y * 12 + x] != kBackground;
                // The equality works both ways: it catches a pixel drawn outside the allowed area
                // and one missed inside it.
                ASSERT_EQ(changed, allowed(x, y)) << "pixel " << x << "," << y;
            }
        }
        deleteDC(dst);
        deleteSurface(s);
    }
    deleteDC(src);
    deleteSurface(source);
}

}  // namespace

TEST(Clip, ClipRectLimitsEveryDrawer) {
    Rect clip{3, 2, 8, 7};
    // The DC's origin is left unset here, so the clip rectangle can be tested directly against
    // surface coordinates.
    expectDrawersLimitedTo([&](DC* dc) { setClipRect(dc, &clip); },
                           [&](int x, int y) { return inside(clip, x, y); });
}

TEST(Clip, RemovingTheClipRectRestoresTheWholeSurface) {
    Rect clip{3, 2, 8, 7};
    // Passing null takes the clip away. The rectangle is set first so that there is something to
    // remove.
    expectDrawersLimitedTo([&](DC* dc) { setClipRect(dc, &clip); setClipRect(dc, nullptr); },
                           [](int, int) { return true; });
}

TEST(Clip, ClipRectIsInDcCoordinatesAndMeetsTheDcRegion) {
    // A DC with an origin and a clip region, as window DCs have.
    Rect clip{0, 0, 6, 6};  // DC coordinates: surface (2, 1) to (8, 7)
    // Unlike clip, these are surface coordinates, as is the DC's region: the origin does not move
    // them.
    Rect band{0, 3, 12, 5}, corner{7, 0, 12, 10};
    expectDrawersLimitedTo(
        [&](DC* dc) {
            dc->origin = Point{2, 1};
            // The region counts only while this flag is set. The flag alone, with the region still
            // empty, would block all drawing.
            dc->clipped = true;
            Region* a = createRectRegion(band);
            Region* b = createRectRegion(corner);
            // The result goes straight into the region held in the DC, so a and b can be deleted
            // before the draw.
            combineRegion(&dc->clip, a, b, RGN_OR);
            deleteRegion(a);
            deleteRegion(b);
            setClipRect(dc, &clip);
        },
        [&](int x, int y) { return inside(Rect{2, 1, 8, 7}, x, y) && (inside(band, x, y) || inside(corner, x, y)); });
}

TEST(Clip, DrawableRectsAreLimitedToSurfaceRegionAndClipRect) {
    Surface* s = createSurface(10, 10);
    DC* dc = dcOn(s);
    // Without a region or a clip rectangle, the whole surface comes back as one rectangle.
    std::vector<Rect> whole = drawableRects(dc);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].right, 10);
    EXPECT_EQ(whole[0].bottom, 10);
    dc->clipped = true;
    EXPECT_TRUE(drawableRects(dc).empty());  // an empty visible region draws nothing
    // Sticks out of the surface on the left, right and bottom, so the 10 x 10 surface cuts it to
    // {0, 8, 10, 10}.
    Region* r = createRectRegion(Rect{-5, 8, 20, 30});
    // With RGN_COPY the second source is not needed and may be null.
    combineRegion(&dc->clip, r, nullptr, RGN_COPY);
    std::vector<Rect> rects = drawableRects(dc);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].top, 8);
    EXPECT_EQ(rects[0].right, 10);
    EXPECT_EQ(rects[0].bottom, 10);
    // Covers rows 0 to 2 while the region holds rows 8 and 9. They do not meet, so the list is
    // empty.
    Rect user{0, 0, 3, 3};
    setClipRect(dc, &user);
    EXPECT_TRUE(drawableRects(dc).empty());
    EXPECT_TRUE(drawableRects(nullptr).empty());
    deleteRegion(r);
    deleteDC(dc);
    deleteSurface(s);
}

// ---- Blits -------------------------------------------------------------------------------

namespace {

struct BlitCase {
    const char* name;
    // Destination position, size, then source position. One size serves both sides because a plain
    // blit does not scale.
    int dx, dy, w, h, sx, sy;
};

// Source 10 x 8, destination 16 x 12.
const BlitCase kBlitCases[] = {
    {"inside", 2, 3, 5, 4, 1, 2},
    {"source off the left", 4, 2, 6, 4, -3, 1},
    {"source off the top", 4, 2, 4, 6, 2, -4},
    {"source off the right", 1, 1, 6, 3, 7, 0},
    {"source off the bottom", 1, 1, 3, 6, 0, 5},
    {"source larger on every side", 0, 0, 16, 12, -3, -2},
    {"destination off the left", -4, 2, 8, 3, 0, 0},
    {"destination off the top", 2, -3, 4, 6, 1, 1},
    {"destination off the right", 13, 2, 6, 4, 0, 0},
    {"destination off the bottom", 2, 10, 4, 5, 0, 0},
    {"both clipped", -2, 9, 14, 6, -1, 3},
    {"nothing of the source", 0, 0, 5, 5, 10, 0},
    {"zero width", 0, 0, 0, 5, 0, 0},
    {"negative height", 0, 0, 5, -2, 0, 0},
};

}  // namespace

TEST(BitBlt, CopiesOnlyPixelsThatHaveASourceAndLandInTheDestination) {
    Surface* source = patternedSurface(10, 8);
    DC* src = dcOn(source);
    for (const BlitCase& c : kBlitCases) {
        SCOPED_TRACE(c.name);
        Surface* s = plainSurface(16, 12, kBackground);
        DC* dst = dcOn(s);
        // A blit that copies nothing still succeeds, as with the zero width, the negative height
        // and the source that starts past the last column.
        EXPECT_TRUE(bitBlt(dst, c.dx, c.dy, c.w, c.h, src, c.sx, c.sy));
        std::vector<uint32_t> want(16 * 12, kBackground);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The model goes backwards, from a destination pixel to its source. In "source off
                // the left", x = 4 comes from column -3 and stays background, and x = 7 is the
                // first with a source, column 0.
                int fx = x - c.dx + c.sx, fy = y - c.dy + c.sy;
                bool inBlit = inside(Rect{c.dx, c.dy, c.dx + c.w, c.dy + c.h}, x, y);
                if (inBlit && inside(Rect{0, 0, 10, 8}, fx, fy)) want[y * 16 + x] = patternAt(fx, fy);
            }
        }
        expectPixels(s, want);
        deleteDC(dst);
        deleteSurface(s);
    }
    deleteDC(src);
    deleteSurface(source);
}

TEST(BitBlt, OverlappingCopyWithinOneSurfaceReadsTheOriginalPixels) {
    // Each direction is present because one fixed copying order can get some right and others
    // wrong. In "right", column 0 goes to 3 and column 3 to 6, so copying left to right in place
    // would put column 0's pixel in column 6.
    const BlitCase cases[] = {
        {"right", 3, 0, 12, 10, 0, 0},  {"left", 0, 0, 12, 10, 3, 0},   {"down", 0, 2, 14, 9, 0, 0},
        {"up", 0, 0, 14, 9, 0, 2},      {"diagonal", 1, 1, 13, 10, 0, 0}, {"clipped", 5, 4, 20, 20, -2, -1},
        {"onto itself", 0, 0, 14, 11, 0, 0},
    };
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface* s = patternedSurface(14, 11);
        // Taken before the blit, as the surface is both source and destination.
        std::vector<uint32_t> before = pixelsOf(s);
        DC* dc = dcOn(s);
        // Two DCs on one surface, one of them clipped to two parts, so the copy runs in pieces.
        DC* clipped = dcOn(s);
        clipped->clipped = true;
        Region* top = createRectRegion(Rect{0, 0, 14, 5});
        Region* bottom = createRectRegion(Rect{0, 5, 14, 11});
        // The two halves do not overlap, so XOR gives the same area as a union: the whole 14 x 11
        // surface. The clip therefore takes nothing from the expected result.
        combineRegion(&clipped->clip, top, bottom, RGN_XOR);
        // Accepts one rectangle as well as several, so the test does not depend on whether
        // touching halves are merged.
        ASSERT_GE(clipped->clip.rects.size(), 1u);
        EXPECT_TRUE(bitBlt(clipped, c.dx, c.dy, c.w, c.h, dc, c.sx, c.sy));
        std::vector<uint32_t> want = before;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 14; ++x) {
                int fx = x - c.dx + c.sx, fy = y - c.dy + c.sy;
                if (inside(Rect{c.dx, c.dy, c.dx + c.w, c.dy + c.h}, x, y) && inside(Rect{0, 0, 14, 11}, fx, fy)) {
                    // Reads from the snapshot, so the model itself cannot pick up pixels that were
                    // already copied.
                    want[y * 14 + x] = before[fy * 14 + fx];
                }
            }
        }
        expectPixels(s, want);
        deleteRegion(top);
        deleteRegion(bottom);
        deleteDC(clipped);
        deleteDC(dc);
        deleteSurface(s);
    }
}

TEST(BitBlt, NullDcIsRefusedAndOriginsShiftBothSides) {
    Surface* a = patternedSurface(8, 8);
    Surface* b = plainSurface(8, 8, kBackground);
    DC* src = dcOn(a);
    DC* dst = dcOn(b);
    EXPECT_FALSE(bitBlt(nullptr, 0, 0, 1, 1, src, 0, 0));
    EXPECT_FALSE(bitBlt(dst, 0, 0, 1, 1, nullptr, 0, 0));
    EXPECT_FALSE(stretchBlt(dst, Rect{0, 0, 1, 1}, nullptr, Rect{0, 0, 1, 1}));
    EXPECT_FALSE(stretchBlt(nullptr, Rect{0, 0, 1, 1}, src, Rect{0, 0, 1, 1}));
    // The origins differ so that mixing them up shows. Source (0, 0) reads surface pixel (3, 2),
    // and destination (0, 0) writes (1, 4), which is index 4 * 8 + 1.
    src->origin = Point{3, 2};
    dst->origin = Point{1, 4};
    bitBlt(dst, 0, 0, 1, 1, src, 0, 0);
    EXPECT_EQ(surfacePixels(b)[4 * 8 + 1], patternAt(3, 2));
    deleteDC(src);
    deleteDC(dst);
    deleteSurface(a);
    deleteSurface(b);
}

// ---- Stretch -----------------------------------------------------------------------------

namespace {

struct StretchCase {
    // Source first, then destination, each in the coordinates of its own surface.
    Rect sr, dr;
};

// Source 9 x 7, destination 20 x 16.
const StretchCase kStretchCases[] = {
    {{0, 0, 4, 3}, {0, 0, 9, 7}},       // up by odd factors
    {{0, 0, 9, 7}, {2, 3, 6, 6}},       // down
    {{4, 4, 5, 5}, {1, 1, 6, 6}},       // one pixel blown up
    {{0, 0, 9, 7}, {5, 5, 6, 6}},       // everything into one pixel
    {{1, 2, 8, 7}, {3, 1, 10, 6}},      // same size, offset
    {{2, 1, 5, 6}, {0, 4, 20, 6}},      // wide and flat
    {{0, 0, 9, 7}, {-7, -5, 13, 9}},    // destination partly off the top left
    {{0, 0, 9, 7}, {10, 9, 27, 21}},    // destination partly off the bottom right
    {{-3, -2, 6, 5}, {0, 0, 18, 14}},   // source partly off the top left: those stay
    {{5, 4, 14, 12}, {1, 1, 19, 15}},   // source partly off the bottom right
    {{20, 20, 30, 30}, {0, 0, 8, 8}},   // no source at all
    {{0, 0, 0, 5}, {0, 0, 8, 8}},       // empty source
    {{0, 0, 5, 5}, {4, 4, 4, 9}},       // empty destination
};

}  // namespace

TEST(StretchBlt, EveryPixelFollowsTheNearestPixelRule) {
    Surface* source = patternedSurface(9, 7);
    DC* src = dcOn(source);
    for (const StretchCase& c : kStretchCases) {
        SCOPED_TRACE(::testing::Message() << "sr " << c.sr.left << "," << c.sr.top << "," << c.sr.right << ","
                                          << c.sr.bottom << " dr " << c.dr.left << "," << c.dr.top << ","
                                          << c.dr.right << "," << c.dr.bottom);
        Surface* s = plainSurface(20, 16, kBackground);
        DC* dst = dcOn(s);
        // True is expected for the empty source and destination as well. They draw nothing but are
        // not errors.
        EXPECT_TRUE(stretchBlt(dst, c.dr, src, c.sr));
        int sw = c.sr.right - c.sr.left, sh = c.sr.bottom - c.sr.top;
        int dw = c.dr.right - c.dr.left, dh = c.dr.bottom - c.dr.top;
        std::vector<uint32_t> want(20 * 16, kBackground);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 20; ++x) {
                // Runs before the division: a pixel inside c.dr means that dw and dh are above 0,
                // and the other two tests skip an empty source.
                if (!inside(c.dr, x, y) || sw <= 0 || sh <= 0) continue;
                // The source 9 wide that starts at -3 and is drawn 18 wide doubles each column, so
                // x = 0 to 5 map to -3 to -1 and stay background, and x = 6 is the first to show
                // column 0.
                int fx = c.sr.left + (x - c.dr.left) * sw / dw, fy = c.sr.top + (y - c.dr.top) * sh / dh;
                if (inside(Rect{0, 0, 9, 7}, fx, fy)) want[y * 20 + x] = patternAt(fx, fy);
            }
        }
        expectPixels(s, want);
        deleteDC(dst);
        deleteSurface(s);
    }
    deleteDC(src);
    deleteSurface(source);
}

// Rows wide enough to be read eight pixels at a time: shrunk by less than a half, by a half,
// by more (wider than sixteen source pixels per eight), grown, and reaching the row's end.
TEST(StretchBlt, WideRowsFollowTheNearestPixelRuleAtEveryRatio) {
    const int kW = 301, kH = 9, kOutW = 420, kOutH = 12;
    Surface* source = patternedSurface(kW, kH);
    DC* src = dcOn(source);
    // These are 301, 253 and 101 pixels wide, so the widths below both shrink and grow them. The
    // first and last end at the surface's right edge, where reading ahead would pass the end of
    // the row.
    const Rect sources[] = {{0, 0, kW, kH}, {37, 1, 290, 8}, {200, 0, kW, kH}};
    // From 301 wide, 234 and 157 shrink by less than a half, 150 by slightly more, and 120 takes
    // about 20 source pixels for 8 drawn. 419 ends at the destination's last column, because the
    // drawing starts at column 1.
    const int widths[] = {234, 157, 150, 120, 97, 301, 419};
    for (const Rect& sr : sources) {
        for (int width : widths) {
            SCOPED_TRACE(::testing::Message() << "source from " << sr.left << " to width " << width);
            Surface* s = plainSurface(kOutW, kOutH, kBackground);
            DC* dst = dcOn(s);
            const Rect dr{1, 2, 1 + width, 11};
            EXPECT_TRUE(stretchBlt(dst, dr, src, sr));
            int sw = sr.right - sr.left, sh = sr.bottom - sr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
            std::vector<uint32_t> want(size_t(kOutW) * kOutH, kBackground);
            // No bounds check is needed, as the source rectangles lie inside the surface. For the
            // last one drawn 419 wide, offset 418 gives 200 + 418 * 101 / 419 = 300, the final
            // column.
            for (int y = dr.top; y < dr.bottom; ++y)
                for (int x = dr.left; x < dr.right; ++x)
                    want[size_t(y) * kOutW + x] =
                        patternAt(sr.left + (x - dr.left) * sw / dw, sr.top + (y - dr.top) * sh / dh);
            expectPixels(s, want);
            deleteDC(dst);
            deleteSurface(s);
        }
    }
    deleteDC(src);
    deleteSurface(source);
}

// The source column and row of each destination pixel worked out by hand from the nearest-
// pixel rule (source = left + offset x width / destination width, rounded down).
TEST(StretchBlt, HandWorkedColumnsAndRows) {
    struct Case {
        Rect sr, dr;
        // Source positions counted from the source surface's own corner, one entry for each
        // destination column or row starting at dr's left and top.
        std::vector<int> columns, rows;
    };
    // Shrinking 9 to 4 columns takes offsets 0, 9 / 4 = 2, 18 / 4 = 4 and 27 / 4 = 6, so the last
    // source columns do not appear. In the third case the two rows come from 1 + 0 and 1 + 5 / 2 =
    // 3.
    const Case cases[] = {
        // 4 x 3 up to 9 x 7.
        {{0, 0, 4, 3}, {0, 0, 9, 7}, {0, 0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 0, 1, 1, 2, 2}},
        // 9 x 7 down to 4 x 3 at (2, 3).
        {{0, 0, 9, 7}, {2, 3, 6, 6}, {0, 2, 4, 6}, {0, 2, 4}},
        // 3 x 5 from (2, 1) out to 20 x 2.
        {{2, 1, 5, 6}, {0, 4, 20, 6}, {2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4}, {1, 3}},
    };
    Surface* source = patternedSurface(9, 7);
    DC* src = dcOn(source);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dr " << c.dr.left << "," << c.dr.top << "," << c.dr.right << "," << c.dr.bottom);
        Surface* s = plainSurface(20, 16, kBackground);
        DC* dst = dcOn(s);
        EXPECT_TRUE(stretchBlt(dst, c.dr, src, c.sr));
        std::vector<uint32_t> want(20 * 16, kBackground);
        // Fills just the listed pixels, so anything drawn outside dr is caught against the
        // background.
        for (size_t j = 0; j < c.rows.size(); ++j)
            for (size_t i = 0; i < c.columns.size(); ++i)
                want[(c.dr.top + j) * 20 + c.dr.left + i] = patternAt(c.columns[i], c.rows[j]);
        expectPixels(s, want);
        deleteDC(dst);
        deleteSurface(s);
    }
    deleteDC(src);
    deleteSurface(source);
}

TEST(StretchBlt, WithinOneSurfaceReadsTheOriginalPixels) {
    Surface* s = patternedSurface(12, 12);
    std::vector<uint32_t> before = pixelsOf(s);
    DC* dc = dcOn(s);
    // The rectangles overlap in columns and rows 2 to 5. Column 7 reads column 3, which is itself
    // overwritten from column 0, so scaling in place from left to right would give column 7 the
    // wrong pixel.
    Rect sr{0, 0, 6, 6}, dr{2, 2, 12, 12};
    stretchBlt(dc, dr, dc, sr);
    std::vector<uint32_t> want = before;
    for (int y = 2; y < 12; ++y) {
        for (int x = 2; x < 12; ++x) {
            int fx = (x - 2) * 6 / 10, fy = (y - 2) * 6 / 10;
            want[y * 12 + x] = before[fy * 12 + fx];
        }
    }
    expectPixels(s, want);
    deleteDC(dc);
    deleteSurface(s);
}

// ---- Drawing into the desktop --------------------------------------------------------------

// The window system on a 40 x 30 headless desktop.
static bool startSmallDesktop() {
    // A caller that gets true has to end with shutdown, so that the next test can start its own
    // desktop.
    Options options;
    options.desktopWidth = 40;
    options.desktopHeight = 30;
    return init(options);
}

// A picture drawn straight on the screen again where it already stands changes nothing and
// sends nothing; one whose lower half differs sends those rows only.
TEST(DesktopDC, APictureDrawnWhereItAlreadyStandsSendsNothing) {
    ASSERT_TRUE(startSmallDesktop());
    // The region spans the whole desktop, so nothing is clipped and the damage depends on the
    // pixels alone. The origin puts the picture at (5, 4).
    DC* dc = makeDesktopDC(nullptr, Point{5, 4}, Region{{Rect{0, 0, 40, 30}}});
    auto presentedAfter = [&](const std::function<void()>& draw) {
        // Sends whatever is still pending, and the next call forgets it, so the region returned
        // holds just what draw caused.
        present();
        headless::clearPresented();
        draw();
        present();
        // Returned by value, so an earlier result survives the next clearPresented.
        return *headless::presentedDamage();
    };
    // 1 x 2, 24 bits, bottom-up: the lower pixel stored first.
    uint8_t dib[] = {
        40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 0,  // lower: red
        255, 0, 0, 0,  // upper: blue
    };
    // Captures dib by reference, so the change made to it below is seen by the third draw. The two
    // pixels fill 12 x 10: the upper one rows 0 to 4 and the lower one rows 5 to 9.
    auto draw = [&] { drawDib(dc, Rect{0, 0, 12, 10}, dib, sizeof dib, Rect{0, 0, 1, 2}); };
    Region first = presentedAfter(draw);
    EXPECT_FALSE(regionEmpty(&first));
    Region again = presentedAfter(draw);
    EXPECT_TRUE(regionEmpty(&again));
    dib[41] = 255;  // the lower pixel yellow: destination rows 5 to 9, on the desktop 9 to 13
    Region changed = presentedAfter(draw);
    // Left and right are 5 and 5 + 12. Top and bottom are 4 + 5 and 4 + 10, with the bottom
    // exclusive.
    Rect box = regionBox(&changed);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.top, 9);
    EXPECT_EQ(box.right, 17);
    EXPECT_EQ(box.bottom, 14);
    // The box would look the same if the region had holes, so each pixel inside it is checked as
    // well.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) EXPECT_TRUE(ptInRegion(&changed, x, y)) << x << "," << y;
    deleteDC(dc);
    shutdown();
}

TEST(DesktopDC, EveryDrawerReportsWhatItChangedAsDamage) {
    ASSERT_TRUE(startSmallDesktop());
    Surface* source = patternedSurface(12, 10);
    DC* src = dcOn(source);
    const Point origin{5, 4};
    Region* clip = createRectRegion(Rect{5, 4, 17, 14});
    // clip is the 12 x 10 area the drawers cover from the origin (5, 4), and the hole cut from it
    // makes them draw in several pieces.
    Region* hole = createRectRegion(Rect{8, 6, 11, 12});
    combineRegion(clip, clip, hole, RGN_DIFF);
    for (const Drawer& d : kDrawers) {
        SCOPED_TRACE(d.name);
        Surface* desktop = desktopSurface();
        // Written straight to the pixels, past any DC. The drawers' colours differ from this one,
        // so each pixel they reach counts as changed.
        std::fill(desktop->pixels, desktop->pixels + size_t(desktop->width) * size_t(desktop->height), kBackground);
        // Flushes the pending damage and then discards it, or the area of the previous drawer
        // would still be reported for this one.
        present();
        headless::clearPresented();
        DC* dc = makeDesktopDC(nullptr, origin, *clip);
        EXPECT_EQ(dcSurface(dc), desktop);
        d.draw(dc, src);
        // The DC is gone before present runs, so the damage has to be recorded outside it by then.
        deleteDC(dc);
        present();
        const Region* damage = headless::presentedDamage();
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                bool changed = desktop->pixels[size_t(y) * 40 + x] != kBackground;
                // Both the drawn area and the clip are in desktop coordinates, so no offset is
                // needed.
                ASSERT_EQ(changed, ptInRegion(clip, x, y)) << "pixel " << x << "," << y;
                // Damage must match the changed pixels exactly. A bounding box would fail here,
                // because it would include the hole.
                ASSERT_EQ(ptInRegion(damage, x, y), changed) << "damage at " << x << "," << y;
            }
        }
    }
    deleteRegion(clip);
    deleteRegion(hole);
    deleteDC(src);
    deleteSurface(source);
    shutdown();
}
