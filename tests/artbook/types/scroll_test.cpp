// The scroll list and the scroll text on the art book started headless: the search list of
// scene 16 and the text panes of scenes 18 and 20, driven by messages sent to their types.
#include "artbook/codes.h"
#include "artbook/screens/search.h"
#include "artbook/types/scroll_list.h"
#include "artbook/types/scroll_text.h"
#include "platform/headless/headless.h"
#include "tests/artbook/started_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

class ScrollTypes : public StartedArtBookTest {
protected:
    ScrollTypes() : StartedArtBookTest(1024, 768, "-800") {}

    // Registers both handlers before a test enters a scene, so the messages sent to object 2 reach
    // the code under test. Nothing is registered when the fixture did not start.
    void SetUp() override {
        StartedArtBookTest::SetUp();
        if (!started_) return;
        QVregisterObjectType(TYPE_SCROLL_LIST, SCROLL_TYPE_MASK, handleScrollList);
        QVregisterObjectType(TYPE_SCROLL_TEXT, SCROLL_TYPE_MASK, handleScrollText);
    }

    // Enters the scene and returns its object 2 with its block, shown and enabled.
    QVObject* enter(u32 scene) {
        QVchangeScene(scene);
        // The scene change is carried out by the event loop, so the object is looked up after the
        // loop has gone idle.
        QVrunUntilIdle();
        QVObject* obj = QVgetObject(2);
        if (!obj) return nullptr;
        obj->states[0] = 1;
        obj->states[1] = 1;
        // Events left over from entering the scene are dropped, so a later QVpopEvent sees what
        // the test itself caused.
        QVclearEventQueue();
        return obj;
    }
    // Unchecked cast: it is valid for objects of the two scroll types, and a null data pointer
    // comes back as null.
    static ScrollState* block(QVObject* obj) { return static_cast<ScrollState*>(obj->data); }
    static u8 send(QVObject* obj, u32 msg, i32 x, i32 y) {
        return QVsendObjectMessage(obj, msg, 0, x, y);
    }
    static void ticks(u32 n) { pf::headless::advance(u64ms(n)); }
    // A tick is taken as 17 ms. 29 ticks give 493 ms, just short of half a second, and 31 give 527
    // ms, just past it; the repeat and tooltip tests depend on falling on those two sides.
    static uint64_t u64ms(u32 n) { return uint64_t(n) * 17; }
    static i32 midX(const RECT& r) { return (r.left + r.right) / 2; }
    static i32 midY(const RECT& r) { return (r.top + r.bottom) / 2; }
};

// A search list of count rows, every row a work of chapter 1 unless blank says otherwise.
void fillSearchList(QVObject* obj, i16 count, const char* text = "row") {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    // Rows count from 1 while the arrays count from 0. The loop stops at the capacity of the
    // arrays even when count is larger.
    for (i16 r = 1; r <= count && r <= SEARCH_ROW_CAPACITY; r++) {
        gSearchChapters[r - 1] = 1;
        gSearchNumbers[r - 1] = r;
        // Each row owns a fixed slot of params[4] bytes, so row r starts at byte (r - 1) *
        // params[4].
        QVcopyText(s->text + (r - 1) * obj->params[4], obj->params[4], text);
    }
    // The count is stored as given, not cut to the capacity, which lets a test claim more rows
    // than were filled.
    s->rowCount = count;
    s->topRow = 1;
    // Drawing brings barShown and the thumb's place up to date with the new count, so callers can
    // read them straight afterwards.
    QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
}

TEST_F(ScrollTypes, SearchListIsBuiltFromItsRecord) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    ASSERT_NE(s, nullptr);
    const RECT& d = obj->drawRect;
    // 491 pixels of 20-pixel rows.
    EXPECT_EQ(s->visibleRows, 24);
    EXPECT_EQ(s->topRow, 1);
    EXPECT_EQ(s->rowCount, 0);
    EXPECT_NE(s->text, nullptr);
    EXPECT_NE(s->trackImage, nullptr);
    EXPECT_NE(s->thumbImage, nullptr);
    EXPECT_NE(gSearchListBackground, nullptr);
    EXPECT_EQ(s->upRect.left, d.right - 17);
    EXPECT_EQ(s->upRect.bottom, d.top + 17);
    EXPECT_EQ(s->downRect.top, d.bottom - 17);
    EXPECT_EQ(s->trackRect.top, d.top + 17);
    EXPECT_EQ(s->trackRect.bottom, d.bottom - 17);
    // Leaving the scene frees the list's background with the block.
    QVchangeScene(SCENE_TOP_MENU);
    QVrunUntilIdle();
    EXPECT_EQ(gSearchListBackground, nullptr);
}

TEST_F(ScrollTypes, BarOnlyWhenRowsDoNotFit) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    const i16 fit = s->visibleRows;
    fillSearchList(obj, fit);
    EXPECT_EQ(s->barShown, 0);
    // The arrow rectangles are set even while the bar is hidden, so this press lands where the
    // arrow would be and must be ignored.
    send(obj, QV_MSG_BUTTON_DOWN, midX(s->downRect), midY(s->downRect));
    EXPECT_EQ(s->topRow, 1);
    EXPECT_EQ(s->pressedPart, SCROLL_PART_NONE);

    // One row more: two positions, the thumb under the up arrow, then over the down arrow.
    fillSearchList(obj, fit + 1);
    // The number of positions is rowCount - visibleRows + 1, here 2, so one step takes the thumb
    // from one end of the track to the other.
    EXPECT_EQ(s->barShown, 1);
    EXPECT_EQ(s->thumbRect.top, s->upRect.bottom);
    send(obj, QV_MSG_BUTTON_DOWN, midX(s->downRect), midY(s->downRect));
    EXPECT_EQ(s->topRow, 2);
    EXPECT_EQ(s->pressedPart, SCROLL_PART_DOWN);
    EXPECT_EQ(s->thumbRect.bottom, s->downRect.top);
    send(obj, QV_MSG_BUTTON_UP, midX(s->downRect), midY(s->downRect));
    EXPECT_EQ(s->pressedPart, SCROLL_PART_NONE);
    // Zero means that no repeat is pending; a value left here would let later tick messages go on
    // scrolling.
    EXPECT_EQ(s->repeatAt, 0u);
    // The list copies its top row to this global, so the position can be read without the block.
    EXPECT_EQ(gSearchListTop, 2);
}

TEST_F(ScrollTypes, HeldArrowRepeatsAfterHalfASecondThenEveryTwoTicks) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, s->visibleRows + 3);  // positions 1..4
    i32 x = midX(s->downRect), y = midY(s->downRect);
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    // The press itself moves one row at once; the half second delay applies to the repeats that
    // follow.
    EXPECT_EQ(s->topRow, 2);
    ticks(29);
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 2);
    ticks(2);
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 3);
    // The clock has not moved since the last message, so this shows that repeats follow the time
    // and not the number of tick messages.
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 3) << "the next repeat is 2 ticks away";
    ticks(3);
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 4);
    // At the last position the list stays there but keeps repeating.
    u32 due = s->repeatAt;
    ticks(3);
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 4);
    // The due time still moves forward at the end of the list, so the hold stays active although
    // the row no longer changes.
    EXPECT_GT(s->repeatAt, due);
    send(obj, QV_MSG_BUTTON_UP, x, y);
    ticks(40);
    send(obj, QV_MSG_TICK, x, y);
    EXPECT_EQ(s->topRow, 4);
}

// While an arrow is held the framework sends a drag message at every idle pass, and each one
// draws the pressed arrow straight on the window: where it already shows, nothing goes to the
// screen.
TEST_F(ScrollTypes, AHeldArrowSendsNothingToTheScreenWhileNothingChanges) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, s->visibleRows + 3);
    i32 x = midX(s->upRect), y = midY(s->upRect);
    send(obj, QV_MSG_BUTTON_DOWN, x, y);  // at the top already: the list stays
    ASSERT_EQ(s->pressedPart, SCROLL_PART_UP);
    QVrunUntilIdle();
    send(obj, QV_MSG_DRAG, x, y);
    pf::present();
    for (int pass = 0; pass < 5; pass++) {
        pf::headless::clearPresented();
        send(obj, QV_MSG_DRAG, x, y);
        pf::present();
        EXPECT_TRUE(pf::regionEmpty(pf::headless::presentedDamage())) << pass;
    }
    send(obj, QV_MSG_BUTTON_UP, x, y);
}

TEST_F(ScrollTypes, HeldTrackPagesUntilTheThumbReachesThePointer) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, 200);
    i32 x = midX(s->trackRect);
    // A third of the way down the track lies below the thumb, which starts at the top, so the
    // press counts as paging down.
    i32 y = s->trackRect.top + (s->trackRect.bottom - s->trackRect.top) / 3;
    send(obj, QV_MSG_BUTTON_DOWN, x, y);
    EXPECT_EQ(s->pressedPart, SCROLL_PART_PAGE_DOWN);
    // A page is 5 rows, whatever the number of visible rows.
    EXPECT_EQ(s->topRow, 1 + 5);
    ticks(31);
    i16 last = s->topRow;
    int pages = 0;
    // The clock stands still in this loop. Sixty pages of 5 rows would cover 300 rows, more than
    // the list has, so there are enough messages to reach the pointer and to expose paging that
    // fails to stop there.
    for (int k = 0; k < 60; k++) {
        send(obj, QV_MSG_TICK, x, y);
        if (s->topRow != last) pages++;
        EXPECT_TRUE(s->topRow == last || s->topRow == last + 5);
        last = s->topRow;
    }
    EXPECT_GT(pages, 0);
    EXPECT_GE(s->thumbRect.top, y) << "paging stops once the thumb passes the pointer";
    // The last position is 200 - visibleRows + 1. Staying below it proves that the pointer stopped
    // the paging and not the end of the list.
    EXPECT_LT(s->topRow, 200 - s->visibleRows + 1);
    send(obj, QV_MSG_BUTTON_UP, x, y);
    EXPECT_EQ(s->pressedPart, SCROLL_PART_NONE);
    EXPECT_EQ(s->repeatAt, 0u);
}

// The bar as drawn into the main window's back buffer, arrows included.
std::vector<uint32_t> barPixels(const ScrollState* s) {
    std::vector<uint32_t> pixels;
    for (i32 y = s->upRect.top; y < s->downRect.bottom; y++)
        for (i32 x = s->upRect.left; x < s->upRect.right; x++)
            pixels.push_back(pf::getPixel(gWindows[0].backDC, x, y) & 0xFFFFFF);
    return pixels;
}

void click(QVObject* obj, i32 x, i32 y) {
    QVsendObjectMessage(obj, QV_MSG_BUTTON_DOWN, 0, x, y);
    QVsendObjectMessage(obj, QV_MSG_BUTTON_UP, 0, x, y);
}

// Brings row to the top from the first row as a user would without the thumb: pages by the
// track below the thumb, then single steps by the down arrow.
void reachByArrows(QVObject* obj, i16 row) {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    s->topRow = 1;
    QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
    while (row - s->topRow >= 5 && s->thumbRect.bottom < s->trackRect.bottom - 1)
        click(obj, s->upRect.left + 8, s->trackRect.bottom - 1);
    while (s->topRow < row) click(obj, s->downRect.left + 8, s->downRect.top + 8);
}

// Presses the thumb in its middle, drags it by moveBy (and sideways) and lets go there.
void dragThumb(QVObject* obj, i32 moveBy, i32 sideways = 0) {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    i32 x = (s->thumbRect.left + s->thumbRect.right) / 2, y = (s->thumbRect.top + s->thumbRect.bottom) / 2;
    QVsendObjectMessage(obj, QV_MSG_BUTTON_DOWN, 0, x, y);
    ASSERT_EQ(s->pressedPart, SCROLL_PART_THUMB);
    QVsendObjectMessage(obj, QV_MSG_DRAG, 0, x + sideways, y + moveBy);
    QVsendObjectMessage(obj, QV_MSG_BUTTON_UP, 0, x + sideways, y + moveBy);
    EXPECT_EQ(s->pressedPart, SCROLL_PART_NONE);
}

// After a drag, the row on top is the one whose thumb place (as its arrows show it) is the last
// at or above where the thumb was let go, and the bar is drawn as those arrows draw it.
void expectThumbShowsItsRow(QVObject* obj, i32 releasedTop, const std::string& what) {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    i16 row = s->topRow;
    std::vector<uint32_t> dragged = barPixels(s);
    reachByArrows(obj, row);
    EXPECT_EQ(s->topRow, row) << what;
    EXPECT_LE(s->thumbRect.top, releasedTop) << what << ": row " << row << " stands below the thumb";
    EXPECT_TRUE(dragged == barPixels(s)) << what << ": the bar differs from row " << row << " reached by arrows";
    if (row < s->rowCount - s->visibleRows + 1) {
        click(obj, s->downRect.left + 8, s->downRect.top + 8);
        EXPECT_GT(s->thumbRect.top, releasedTop) << what << ": row " << row + 1 << " stands at or above the thumb";
    }
}

// The search list's 210 rows: 187 positions on a 440-pixel travel, 440 / 187 pixels each; row
// t's thumb stands trunc((t - 1) * 440 / 187) below the first place, the last row's at 440.
TEST_F(ScrollTypes, ReleasedThumbPicksTheRowOfItsPlace) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, 210);
    ASSERT_EQ(s->visibleRows, 24);
    struct Case {
        i16 from;
        i32 moveBy, sideways;
        i16 row;
    };
    const Case cases[] = {
        {11, 0, 0, 11},       // let go where pressed
        {1, 0, 0, 1},         {187, 0, 0, 187},
        {11, 100, 0, 53},     // 23 + 100 = 123: row 53 at 122, row 54 at 124
        {11, 1, 0, 11},       // 24: row 12 stands at 25
        {11, 2, 0, 12},       {100, -50, 0, 78},  // 232 - 50 = 182: row 78 at 181, row 79 at 183
        {186, 4, 0, 186},     // 435 + 4 = 439, short of the last row's 440
        {186, 5, 0, 187},     {11, -1000, 0, 1},  {11, 1000, 0, 187},
        {11, 100, 17 * 4 + 20, 11},  // too far to the side: the thumb snaps back
    };
    for (const Case& c : cases) {
        std::string what = "from row " + std::to_string(c.from) + " moved by " + std::to_string(c.moveBy);
        reachByArrows(obj, c.from);
        ASSERT_EQ(s->topRow, c.from);
        RECT pressed = s->thumbRect;
        std::vector<uint32_t> before = barPixels(s);
        dragThumb(obj, c.moveBy, c.sideways);
        EXPECT_EQ(s->topRow, c.row) << what;
        if (c.row == c.from) {
            EXPECT_TRUE(before == barPixels(s)) << what << ": the thumb moved";
        }
        i32 releasedTop = c.sideways ? pressed.top : pressed.top + c.moveBy;
        releasedTop = std::clamp(releasedTop, s->upRect.bottom, s->downRect.top - 17);
        expectThumbShowsItsRow(obj, releasedTop, what);
    }
}

TEST_F(ScrollTypes, PressedSearchRowPostsItsNumberAndWritesTheSearchGlobals) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, 40);
    // Row 3 gets a chapter and number unlike the filled ones, so a preview taken from the wrong
    // row would show.
    gSearchChapters[2] = 3;
    gSearchNumbers[2] = 17;
    gSearchChapters[3] = 0;  // a heading row
    s->topRow = 2;
    send(obj, QV_MSG_DRAW, 0, 0);
    const RECT& d = obj->drawRect;
    struct Case {
        i32 k;         // visible row pressed
        bool posted;
        i16 row;
    };
    // With topRow 2, visible row k is list row 2 + k: k = 1 is row 3, k = 2 is the heading in row
    // 4, which cannot be chosen, and k = 0 is row 2.
    const Case cases[] = {{1, true, 3}, {2, false, 0}, {0, true, 2}};
    for (const Case& c : cases) {
        QVclearEventQueue();
        // Cleared before each press, so a selection from the previous case cannot pass for a new
        // one.
        gSearchSelection = 0;
        // Adding 10 aims at the middle of a 20 pixel row; k = 1 presses 30 pixels below the top of
        // the list.
        send(obj, QV_MSG_BUTTON_DOWN, d.left + 5, d.top + 20 * c.k + 10);
        QVEvent event = {};
        u32 source = 0;
        ASSERT_EQ(QVpopEvent(&event, &source), c.posted) << "row " << c.k;
        if (!c.posted) {
            EXPECT_EQ(gSearchSelection, 0);
            continue;
        }
        EXPECT_EQ(event.code, u32(EV_SEARCH_LIST));
        // The event carries the list row counted from 1, not the visible row that was pressed.
        EXPECT_EQ(event.p2, c.row);
        EXPECT_EQ(source, 2u);
        EXPECT_EQ(gSearchSelection, c.row);
        EXPECT_EQ(gSearchPreviewChapter, gSearchChapters[c.row - 1]);
        EXPECT_EQ(gSearchPreviewNumber, gSearchNumbers[c.row - 1]);
        EXPECT_EQ(gSearchListTop, 2);
    }
    // Past the last row nothing is posted.
    s->rowCount = 3;
    s->topRow = 1;
    QVclearEventQueue();
    // Visible row 5 from topRow 1 is row 6, beyond the 3 rows counted, although its slot still
    // holds text from the fill.
    send(obj, QV_MSG_BUTTON_DOWN, d.left + 5, d.top + 20 * 5 + 10);
    QVEvent event = {};
    u32 source = 0;
    EXPECT_FALSE(QVpopEvent(&event, &source));
}

// Pixels of one colour in r of the main window's back buffer.
int pixelsOf(const RECT& r, pf::Rgb colour) {
    int n = 0;
    // The right and bottom edges are left out, and the comparison ignores the top byte of the
    // pixel value.
    for (i32 y = r.top; y < r.bottom; y++)
        for (i32 x = r.left; x < r.right; x++)
            if ((pf::getPixel(gWindows[0].backDC, x, y) & 0xFFFFFF) == colour) n++;
    return n;
}

TEST_F(ScrollTypes, SearchRowsTakeTheirColours) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    // Solid glyphs give a large area in the pure text colour, so exact colour matching finds
    // enough pixels.
    fillSearchList(obj, 10, "\x81\xa1\x81\xa1\x81\xa1");  // three full-width squares
    gSearchChapters[2] = 0;
    gSearchSelection = 2;
    QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
    const RECT& d = obj->drawRect;
    // The text band of visible row k starts 2 pixels below the row's top: k = 1 covers 22 to 42
    // pixels below the top of the list.
    auto row = [&](i32 k) { return RECT{d.left + 2, d.top + 2 + 20 * k, d.left + 120, d.top + 22 + 20 * k}; };
    struct Case {
        i32 k;
        pf::Rgb colour;
    };
    // An ordinary row, the selected row and a heading row with chapter 0, in that order.
    const Case cases[] = {{0, 0x000000}, {1, 0xFF0000}, {2, 0xFFFFFF}};
    for (const Case& c : cases) {
        EXPECT_GT(pixelsOf(row(c.k), c.colour), 20) << "row " << c.k + 1;
        // Each band must also be free of the other two colours, which catches a text colour
        // carried over from the row before.
        for (const Case& other : cases) {
            if (other.colour != c.colour) {
                EXPECT_EQ(pixelsOf(row(c.k), other.colour), 0) << "row " << c.k + 1;
            }
        }
    }
}

TEST_F(ScrollTypes, CountBeyondTheRowBufferDrawsOnlyTheRowsItHolds) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillSearchList(obj, 210);
    // Set directly in the block to reach a state beyond the buffer: the text of row 3000 would
    // start at 2999 * params[4] bytes.
    s->rowCount = 3000;
    s->topRow = 3000;
    EXPECT_TRUE(send(obj, QV_MSG_DRAW, 0, 0));
    EXPECT_EQ(s->topRow, 3000) << "drawing alone does not move the list";
    // A press and a hover work out a row number from topRow as well, so both must turn down a row
    // the buffer does not hold.
    send(obj, QV_MSG_BUTTON_DOWN, obj->drawRect.left + 5, obj->drawRect.top + 10);
    send(obj, QV_MSG_HOVER, obj->drawRect.left + 5, obj->drawRect.top + 10);
    QVEvent event = {};
    u32 source = 0;
    EXPECT_FALSE(QVpopEvent(&event, &source));
}

// ---- The full-text box, as the screen shows it ----------------------------------------------

const pf::Rgb kBoxColour = 0xEDE4CD;

// Pixels of one colour in r of the desktop.
int screenPixelsOf(const RECT& r, pf::Rgb colour) {
    const pf::Surface* desktop = pf::desktopSurface();
    const uint32_t* pixels = pf::surfacePixels(desktop);
    int w = pf::surfaceWidth(desktop), h = pf::surfaceHeight(desktop), n = 0;
    for (i32 y = std::max(r.top, 0); y < std::min(r.bottom, h); y++)
        for (i32 x = std::max(r.left, 0); x < std::min(r.right, w); x++)
            if ((pixels[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF) == colour) n++;
    return n;
}

// A canvas rectangle of the main window where the desktop shows it.
RECT onDesktop(const RECT& r) {
    return {r.left + gOriginX, r.top + gOriginY, r.right + gOriginX, r.bottom + gOriginY};
}

// The box lies exactly at box (desktop): its top and bottom rows are of the box's colour, the
// black text is inside, and nothing of the colour lies just outside any side.
void expectBoxAt(const RECT& box, const std::string& what) {
    i32 w = box.right - box.left;
    EXPECT_EQ(screenPixelsOf({box.left, box.top, box.right, box.top + 1}, kBoxColour), w) << what << ": top row";
    EXPECT_EQ(screenPixelsOf({box.left, box.bottom - 1, box.right, box.bottom}, kBoxColour), w) << what << ": bottom row";
    EXPECT_GT(screenPixelsOf(box, 0x000000), w / 4) << what << ": its text";
    EXPECT_EQ(screenPixelsOf({box.left, box.top - 1, box.right, box.top}, kBoxColour), 0) << what << ": above";
    EXPECT_EQ(screenPixelsOf({box.left, box.bottom, box.right, box.bottom + 1}, kBoxColour), 0) << what << ": below";
    EXPECT_EQ(screenPixelsOf({box.left - 1, box.top, box.left, box.bottom}, kBoxColour), 0) << what << ": left";
    EXPECT_EQ(screenPixelsOf({box.right, box.top, box.right + 1, box.bottom}, kBoxColour), 0) << what << ": right";
}

// The search list's row k as drawn, (L + 2, T + 2 + 20k) on, 20 high, and its box of a text
// w pixels wide, on the desktop.
RECT rowBox(const QVObject* obj, i32 k, i32 w) {
    const RECT& d = obj->drawRect;
    return onDesktop({d.left + 2, d.top + 2 + 20 * k, d.left + 2 + w, d.top + 22 + 20 * k});
}

// 60 single-byte characters are 360 pixels at size 12, wider than the 355 of the rows beside
// the bar: after the pointer rests 30 ticks on the row, the box with the whole text covers the
// row from its left edge, and stays while the pointer does.
TEST_F(ScrollTypes, WideRowShowsItsTooltipAfterThePointerRests) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    std::string wide(60, 'W');
    fillSearchList(obj, 40, wide.c_str());
    const RECT& d = obj->drawRect;
    const RECT list = onDesktop(d);
    i32 x = d.left + 10, y = d.top + 10;
    send(obj, QV_MSG_HOVER, x, y);  // enters the row: highlight redraw
    send(obj, QV_MSG_HOVER, x, y);
    EXPECT_GT(screenPixelsOf(rowBox(obj, 0, 355), 0xFA6511), 50) << "the row is lit";
    ticks(28);
    send(obj, QV_MSG_HOVER, x, y);
    EXPECT_EQ(screenPixelsOf(list, kBoxColour), 0) << "not yet, 28 ticks on";
    ticks(3);
    send(obj, QV_MSG_HOVER, x, y);
    expectBoxAt(rowBox(obj, 0, 360), "after the rest");
    for (int k = 0; k < 6; k++) {
        ticks(10);
        send(obj, QV_MSG_HOVER, x + 40 * k, y);
    }
    expectBoxAt(rowBox(obj, 0, 360), "a second later, the pointer moved along the row");
    // Another row takes the box away and shows its own only after its own rest.
    send(obj, QV_MSG_HOVER, x, y + 20);
    send(obj, QV_MSG_HOVER, x, y + 20);
    EXPECT_EQ(screenPixelsOf(rowBox(obj, 0, 360), kBoxColour), 0) << "the first box is gone";
    EXPECT_EQ(screenPixelsOf(list, kBoxColour), 0);
    ticks(31);
    send(obj, QV_MSG_HOVER, x, y + 20);
    expectBoxAt(rowBox(obj, 1, 360), "the second row's box");
    // Leaving the list redraws it: the box goes with the repaint.
    send(obj, QV_MSG_HOVER, -1, -1);
    pf::invalidateRect(QVgetWindowHandle(1), nullptr, false);
    QVrunUntilIdle();
    EXPECT_EQ(screenPixelsOf(list, kBoxColour), 0);
}

// Only a text wider than the rows gets a box: the rows are 355 pixels wide beside the bar
// (more than 24 rows) and 372 without it.
TEST_F(ScrollTypes, NarrowRowShowsNoTooltip) {
    struct Case {
        i16 rows;
        int characters;  // 6 pixels each
        bool box;
    };
    const Case cases[] = {{40, 5, false}, {40, 59, false}, {40, 60, true}, {10, 62, false}, {10, 63, true}};
    for (const Case& c : cases) {
        QVObject* obj = enter(SCENE_WORK_SEARCH);
        ASSERT_NE(obj, nullptr);
        std::string what = std::to_string(c.characters) + " characters in " + std::to_string(c.rows) + " rows";
        fillSearchList(obj, c.rows, std::string(size_t(c.characters), 'W').c_str());
        pf::invalidateRect(QVgetWindowHandle(1), nullptr, false);
        QVrunUntilIdle();
        const RECT& d = obj->drawRect;
        send(obj, QV_MSG_HOVER, d.left + 10, d.top + 30);
        send(obj, QV_MSG_HOVER, d.left + 10, d.top + 30);
        ticks(40);
        send(obj, QV_MSG_HOVER, d.left + 10, d.top + 30);
        if (c.box) {
            expectBoxAt(rowBox(obj, 1, 6 * c.characters), what);
        } else {
            EXPECT_EQ(screenPixelsOf(pf::desktopRect(), kBoxColour), 0) << what;
        }
        // Onto another row, which takes a box away, then off the list.
        send(obj, QV_MSG_HOVER, d.left + 10, d.top + 110);
        send(obj, QV_MSG_HOVER, -1, -1);
    }
}

// A box that would run past the canvas's right edge ends there; it shows once due, stays while
// the pointer is in its anchor and goes when the pointer leaves.
TEST_F(ScrollTypes, TooltipStateMachine) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    pf::invalidateRect(QVgetWindowHandle(1), nullptr, false);
    QVrunUntilIdle();
    RECT anchor = {700, 100, 790, 120};
    u8 text[256] = {};
    text[0] = 40;
    std::memset(text + 1, 'A', 40);
    // 40 characters are 240 pixels: (700, 100)-(940, 120) moved left to end at 800.
    const RECT box = onDesktop({560, 100, 800, 120});
    const RECT desktop = pf::desktopRect();
    u32 state = 0;
    updateTooltip(1, 10, 10, &anchor, text, &state);
    updateTooltip(1, 710, 110, &anchor, text, &state);
    ticks(29);
    updateTooltip(1, 710, 110, &anchor, text, &state);
    EXPECT_EQ(screenPixelsOf(desktop, kBoxColour), 0) << "29 ticks after the pointer came";
    ticks(2);
    updateTooltip(1, 710, 110, &anchor, text, &state);
    expectBoxAt(box, "due");
    ticks(100);
    updateTooltip(1, 780, 115, &anchor, text, &state);
    expectBoxAt(box, "still in the anchor");
    updateTooltip(1, 10, 10, &anchor, text, &state);
    EXPECT_EQ(screenPixelsOf(desktop, kBoxColour), 0) << "the pointer left";
    // Once gone, it takes a new rest.
    updateTooltip(1, 710, 110, &anchor, text, &state);
    updateTooltip(1, 710, 110, &anchor, text, &state);
    EXPECT_EQ(screenPixelsOf(desktop, kBoxColour), 0) << "back in the anchor, not yet due";
    // Refused arguments draw nothing and leave the state alone.
    u8 empty[256] = {};
    state = 5;
    updateTooltip(1, 710, 110, &anchor, empty, &state);
    updateTooltip(9, 710, 110, &anchor, text, &state);
    updateTooltip(1, 710, 110, nullptr, text, &state);
    EXPECT_EQ(state, 5u);
    EXPECT_EQ(screenPixelsOf(desktop, kBoxColour), 0);
}

TEST_F(ScrollTypes, MeasuredWidthFollowsTheFixedPitchAndRefusesBadStyles) {
    HDC dc = gWindows[0].backDC;
    ASSERT_NE(dc, nullptr);
    QVTextStyle style = {QV_FONT_GOTHIC, 12, QV_TEXT_LEFT, {0, 0, 0}, {0, 0, 0}};
    // A single-byte character is half the font size wide, so four characters at size 12 measure 24
    // pixels.
    EXPECT_EQ(measureTextWidth("abcd", dc, &style), 4 * 6);
    EXPECT_EQ(measureTextWidth("", dc, &style), 0);
    // Each bad style differs from the good one in a single field, so the -1 can be traced to that
    // field. An empty text measures 0 and is not an error.
    QVTextStyle noFont = style;
    noFont.fontId = 0;
    QVTextStyle noSize = style;
    noSize.size = 0;
    EXPECT_EQ(measureTextWidth("abcd", dc, &noFont), -1);
    EXPECT_EQ(measureTextWidth("abcd", dc, &noSize), -1);
    EXPECT_EQ(measureTextWidth(nullptr, dc, &style), -1);
    EXPECT_EQ(measureTextWidth("abcd", nullptr, &style), -1);
}

TEST_F(ScrollTypes, HandlersRefuseWithoutUserWordObjectOrBlock) {
    QVObject* obj = enter(SCENE_WORK_SEARCH);
    ASSERT_NE(obj, nullptr);
    u32 word = 0;
    EXPECT_FALSE(handleScrollList(QV_MSG_DRAW, 0, 0, 0, nullptr, obj));
    EXPECT_FALSE(handleScrollList(QV_MSG_DRAW, 0, 0, 0, &word, nullptr));
    EXPECT_FALSE(handleScrollText(QV_MSG_DRAW, 0, 0, 0, nullptr, obj));
    // A copy is stripped of its block, which leaves the scene's own object whole for the last
    // check and for leaving the scene.
    QVObject bare = *obj;
    bare.data = nullptr;
    EXPECT_FALSE(handleScrollList(QV_MSG_BUTTON_DOWN, 0, 0, 0, &word, &bare));
    EXPECT_FALSE(handleScrollText(QV_MSG_BUTTON_DOWN, 0, 0, 0, &word, &bare));
    // The same draw with user word, object and block in place succeeds, so the refusals above come
    // from what was missing.
    EXPECT_TRUE(handleScrollList(QV_MSG_DRAW, 0, 0, 0, &word, obj));
}

// ---- The text pane -----------------------------------------------------------------------

// Puts lines short lines into the pane as the screens do, then draws it.
void fillPane(QVObject* obj, int lines) {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    // The pane's text is one block of params[4] * params[5] bytes, not separate row slots as in
    // the search list.
    size_t size = size_t(obj->params[4]) * obj->params[5];
    std::memset(s->text, 0, size);
    std::string text;
    // Lines are parted by a carriage return with none after the last: 3 lines become 14
    // characters, and 0 lines leave the text empty.
    for (int k = 1; k <= lines; k++) text += (k > 1 ? "\r" : "") + std::string("line");
    QVcopyText(s->text, u32(size), text.c_str());
    // A placeholder: the draw counts the lines and overwrites it, with 0 for an empty text.
    s->rowCount = 1;
    // The line table is built when drawing from the top, so topRow must be 1 before the draw for
    // the new text to be counted.
    s->topRow = 1;
    QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
}

struct PaneCase {
    u32 scene;
    i16 creationRows;   // 16-pixel lines in the pane's height: 251 and 259 pixels
    i16 firstPageRows;  // lines in the text rectangle: 231 and 239 pixels
};

TEST_F(ScrollTypes, TextPaneCountsLinesAndShowsTheBarOnlyWhenTheyDoNotFit) {
    const PaneCase cases[] = {{SCENE_CHRONOLOGY, 15, 14}, {SCENE_POEMS, 16, 14}};
    for (const PaneCase& c : cases) {
        QVObject* obj = enter(c.scene);
        ASSERT_NE(obj, nullptr);
        ScrollState* s = block(obj);
        ASSERT_NE(s, nullptr);
        EXPECT_NE(gTextPaneBackground, nullptr);
        EXPECT_EQ(s->visibleRows, c.creationRows);

        fillPane(obj, 3);
        EXPECT_EQ(gTextStopOffset, 0);
        EXPECT_EQ(s->rowCount, 3);
        EXPECT_EQ(s->visibleRows, c.creationRows);
        EXPECT_EQ(s->barShown, 0);

        fillPane(obj, 40);
        EXPECT_NE(gTextStopOffset, 0);
        EXPECT_EQ(s->rowCount, 40);
        // The drawer stops at the next line's start, after that many "line\r" of 5 bytes.
        EXPECT_EQ(gTextStopOffset, 5 * c.firstPageRows);
        EXPECT_EQ(s->visibleRows, c.firstPageRows);
        EXPECT_EQ(s->barShown, 1);

        send(obj, QV_MSG_BUTTON_DOWN, midX(s->downRect), midY(s->downRect));
        EXPECT_EQ(s->topRow, 2);
        EXPECT_EQ(s->rowCount, 40) << "the table stays from the drawing at the top";
        send(obj, QV_MSG_BUTTON_UP, midX(s->downRect), midY(s->downRect));
        send(obj, QV_MSG_BUTTON_DOWN, midX(s->upRect), midY(s->upRect));
        EXPECT_EQ(s->topRow, 1);
        send(obj, QV_MSG_BUTTON_UP, midX(s->upRect), midY(s->upRect));

        // Paging by the track.
        send(obj, QV_MSG_BUTTON_DOWN, midX(s->trackRect), s->trackRect.bottom - 2);
        EXPECT_EQ(s->topRow, 6);
        send(obj, QV_MSG_BUTTON_UP, midX(s->trackRect), s->trackRect.bottom - 2);

        // No text: no lines, no bar.
        fillPane(obj, 0);
        EXPECT_EQ(s->rowCount, 0);
        EXPECT_EQ(s->barShown, 0);
    }
}

TEST_F(ScrollTypes, TextPaneThumbShowsTheLineItPutsOnTop) {
    QVObject* obj = enter(SCENE_CHRONOLOGY);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    fillPane(obj, 90);
    ASSERT_EQ(s->barShown, 1);
    const i16 last = i16(s->rowCount - s->visibleRows + 1);
    struct Case {
        i16 from;
        i32 moveBy;
    };
    const Case cases[] = {{1, 0}, {7, 0}, {last, 0}, {1, 9}, {7, 1}, {7, 50}, {30, -20}, {1, 120}, {7, 1000}};
    for (const Case& c : cases) {
        std::string what = "from line " + std::to_string(c.from) + " moved by " + std::to_string(c.moveBy);
        reachByArrows(obj, c.from);
        ASSERT_EQ(s->topRow, c.from);
        RECT pressed = s->thumbRect;
        dragThumb(obj, c.moveBy);
        if (c.moveBy == 0) {
            EXPECT_EQ(s->topRow, c.from) << what;
        }
        i32 releasedTop = std::clamp(pressed.top + c.moveBy, s->upRect.bottom, s->downRect.top - 17);
        expectThumbShowsItsRow(obj, releasedTop, what);
    }
}

// The desktop as the main window shows its back buffer once painted.
std::vector<uint32_t> paintedDesktop() {
    pf::invalidateRect(QVgetWindowHandle(1), nullptr, false);
    QVrunUntilIdle();
    const pf::Surface* desktop = pf::desktopSurface();
    const uint32_t* pixels = pf::surfacePixels(desktop);
    return std::vector<uint32_t>(pixels, pixels + size_t(pf::surfaceWidth(desktop)) * size_t(pf::surfaceHeight(desktop)));
}

// "line a" to "line b", one a line.
std::string numberedLines(int a, int b) {
    std::string text;
    for (int k = a; k <= b; k++) text += (k > a ? "\r" : "") + std::string("line ") + std::to_string(k);
    return text;
}

// Puts text into the pane from its first line, as the screens do, and draws it.
void putPaneText(QVObject* obj, const std::string& text) {
    ScrollState* s = static_cast<ScrollState*>(obj->data);
    std::memset(s->text, 0, size_t(obj->params[4]) * obj->params[5]);
    std::memcpy(s->text, text.c_str(), text.size());
    s->rowCount = 1;
    s->topRow = 1;
    QVsendObjectMessage(obj, QV_MSG_DRAW, 0, 0, 0);
}

// Which pixels left of the bar differ from the pane without text. Drawn from its first line
// the pane draws its text twice, which may change the shades but not which pixels are inked.
std::vector<bool> inkedText(const QVObject* obj, const std::vector<uint32_t>& empty) {
    const ScrollState* s = static_cast<const ScrollState*>(obj->data);
    std::vector<bool> ink;
    size_t k = 0;
    for (i32 y = obj->drawRect.top; y < obj->drawRect.bottom; y++)
        for (i32 x = obj->drawRect.left; x < s->upRect.left; x++, k++)
            ink.push_back(k < empty.size() && (pf::getPixel(gWindows[0].backDC, x, y) & 0xFFFFFF) != empty[k]);
    return ink;
}

std::vector<uint32_t> textAreaPixels(const QVObject* obj) {
    const ScrollState* s = static_cast<const ScrollState*>(obj->data);
    std::vector<uint32_t> pixels;
    for (i32 y = obj->drawRect.top; y < obj->drawRect.bottom; y++)
        for (i32 x = obj->drawRect.left; x < s->upRect.left; x++)
            pixels.push_back(pf::getPixel(gWindows[0].backDC, x, y) & 0xFFFFFF);
    return pixels;
}

// 150 lines, more than a table of 99 would describe: the down arrow pages to the last line,
// the pane then shows what a text starting at the top line shows, and the up arrow goes back.
TEST_F(ScrollTypes, TextPaneOfManyLinesPagesToItsLastLineAndBack) {
    QVObject* obj = enter(SCENE_CHRONOLOGY);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    putPaneText(obj, "");
    const std::vector<uint32_t> empty = textAreaPixels(obj);
    putPaneText(obj, numberedLines(1, 150));
    ASSERT_EQ(s->barShown, 1);
    EXPECT_EQ(s->rowCount, 150);
    const i16 shown = s->visibleRows;
    const std::vector<bool> first = inkedText(obj, empty);
    i16 before = 0;
    for (int k = 0; k < 300 && s->topRow != before; k++) {
        before = s->topRow;
        click(obj, s->downRect.left + 8, s->downRect.top + 8);
    }
    const i16 end = s->topRow;
    EXPECT_EQ(end, 150 - shown + 1) << "the last page ends with line 150";
    EXPECT_EQ(s->thumbRect.bottom, s->downRect.top) << "the thumb at the bar's end";
    const std::vector<bool> last = inkedText(obj, empty);
    for (int k = 0; k < 300 && s->topRow != 1; k++) click(obj, s->upRect.left + 8, s->upRect.top + 8);
    EXPECT_EQ(s->topRow, 1);
    EXPECT_TRUE(inkedText(obj, empty) == first) << "back at the first line";

    putPaneText(obj, numberedLines(end, 150));
    EXPECT_EQ(gTextStopOffset, 0) << "lines " << end << " to 150 fill one page";
    EXPECT_TRUE(inkedText(obj, empty) == last) << "the last page shows lines " << end << " to 150";
}

TEST_F(ScrollTypes, TextPaneWithoutATerminatorDrawsWithinItsBlock) {
    QVObject* obj = enter(SCENE_POEMS);
    ASSERT_NE(obj, nullptr);
    ScrollState* s = block(obj);
    size_t size = size_t(obj->params[4]) * obj->params[5];
    std::memset(s->text, 0, size);
    s->topRow = 1;
    EXPECT_TRUE(send(obj, QV_MSG_DRAW, 0, 0));
    std::vector<uint32_t> blank = paintedDesktop();
    // Every byte of the block is text: no terminator anywhere.
    std::memset(s->text, 'a', size);
    s->topRow = 1;
    EXPECT_TRUE(send(obj, QV_MSG_DRAW, 0, 0));
    std::vector<uint32_t> full = paintedDesktop();
    ASSERT_EQ(blank.size(), full.size());
    // The pane on the desktop: its rectangle on the canvas, shifted by the drawing origin.
    const RECT& d = obj->drawRect;
    const RECT pane = {d.left + gOriginX, d.top + gOriginY, d.right + gOriginX, d.bottom + gOriginY};
    const int width = pf::surfaceWidth(pf::desktopSurface());
    size_t inside = 0, outside = 0;
    for (size_t k = 0; k < full.size(); k++) {
        if (full[k] == blank[k]) continue;
        int x = int(k % size_t(width)), y = int(k / size_t(width));
        bool in = x >= pane.left && x < pane.right && y >= pane.top && y < pane.bottom;
        (in ? inside : outside)++;
    }
    EXPECT_GT(inside, 0u) << "the lines of the block are drawn in the pane";
    EXPECT_EQ(outside, 0u) << "nothing is drawn outside the pane";
    // The text area is (502, 303)-(757, 542): 253 pixels inside its 1-pixel margin hold 36
    // characters of 6 pixels and 1 of spacing, and its 237 rows from y 306 on hold 16 lines
    // of 12 pixels and 2 between them (the last at 516-528). So lines stand in their bands,
    // the rows between them are clear, and so are the pane's rows above the first and below
    // the last (the bar beside them comes with the lines, which do not fit).
    auto changedRows = [&](i32 top, i32 bottom) {
        size_t n = 0;
        for (i32 y = top + gOriginY; y < bottom + gOriginY; y++)
            for (i32 x = 502 + gOriginX; x < 757 + gOriginX; x++) n += full[size_t(y) * size_t(width) + size_t(x)] != blank[size_t(y) * size_t(width) + size_t(x)];
        return n;
    };
    for (i32 k = 0; k < 16; k++) {
        EXPECT_GT(changedRows(306 + 14 * k, 318 + 14 * k), 36u) << "line " << k + 1;
        EXPECT_EQ(changedRows(318 + 14 * k, 320 + 14 * k), 0u) << "below line " << k + 1;
    }
    EXPECT_EQ(changedRows(d.top, 306), 0u) << "above the first line";
    EXPECT_EQ(changedRows(529, d.bottom), 0u) << "below the last line";
}

}  // namespace
