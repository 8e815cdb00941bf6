// The combo box (drop-down list) and the single-line edit control as child windows: their
// messages, what a user's input does, the notifications the parent gets and the colours
// the parent gives.
#include "platform/controls.h"
#include "platform/headless/headless.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = pf::headless;

// The colours are far apart in both red and blue, so a blended glyph pixel can still be told apart
// by comparing those two channels.
constexpr pf::Rgb kBlue = pf::rgb(0, 0, 200);
constexpr pf::Rgb kRed = pf::rgb(220, 0, 0);
constexpr pf::Rgb kWhite = pf::rgb(255, 255, 255);

// One WM_COMMAND, unpacked: wParam holds the control's id in its low 16 bits and the notification
// code in the next 16, and lParam holds the control's window.
struct Command {
    int id;
    int code;
    pf::Window* control;
};

// parentProc is a plain function with no link to the fixture, so what it records lives in globals.
// SetUp must empty them, or one test would see the notifications of the test before it.
std::vector<Command> gCommands;
std::vector<pf::Window*> gColourAsks;
pf::Brush* gAnswerBrush = nullptr;  // null: the parent leaves the colours alone

// Stands in for a program's window: it logs what its controls send. WM_COMMAND is logged and still
// goes on to defWindowProc, while WM_CTLCOLOREDIT is answered here, either with 0 for no colours
// or with a brush.
intptr_t parentProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg == pf::WM_COMMAND)
        gCommands.push_back(Command{int(wParam & 0xFFFF), int((wParam >> 16) & 0xFFFF), reinterpret_cast<pf::Window*>(lParam)});
    if (msg == pf::WM_CTLCOLOREDIT) {
        gColourAsks.push_back(reinterpret_cast<pf::Window*>(lParam));
        if (!gAnswerBrush) return 0;
        pf::DC* dc = reinterpret_cast<pf::DC*>(wParam);
        // The text background and the brush are the same blue, so once the parent has answered,
        // the colour test can demand that no white pixel is left.
        pf::setBkColor(dc, kBlue);
        pf::setTextColor(dc, kRed);
        return reinterpret_cast<intptr_t>(gAnswerBrush);
    }
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// Each test gets a platform of its own with a visible parent as large as the 640 x 480 desktop.
// The controls' rectangles therefore serve as screen positions too, and a click beside a control
// lands on the parent.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        pf::Options options;
        options.desktopWidth = 640;
        options.desktopHeight = 480;
        // A failed ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(pf::init(options));
        pf::WindowClass wc;
        wc.name = "PARENT";
        wc.proc = parentProc;
        wc.background = pf::rgb(0, 80, 0);
        ASSERT_TRUE(pf::registerClass(wc));
        parent = pf::createWindow("PARENT", "parent", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::desktopRect(), nullptr);
        ASSERT_NE(parent, nullptr);
        // Cleared once the parent exists, so nothing parentProc logged during its creation counts.
        // The pump that follows then works off the first messages before the test body starts.
        gCommands.clear();
        gColourAsks.clear();
        gAnswerBrush = nullptr;
        pump();
    }
    void TearDown() override {
        // The windows go first and the brush after them: until shutdown is done, parentProc may
        // still hand gAnswerBrush to a control that paints. In tests that made no brush,
        // deleteBrush gets null.
        pf::shutdown();
        pf::deleteBrush(gAnswerBrush);
        gAnswerBrush = nullptr;
    }

    // Works off the waiting messages, with translateMessage before the dispatch so that key
    // presses can become characters. The bound of 10000 makes a queue that keeps refilling itself
    // end in a failed check and not in a hang.
    static void pump() {
        pf::Msg m;
        for (int i = 0; i < 10000 && pf::peekMessage(&m, nullptr, 0, 0, true); ++i) {
            pf::translateMessage(&m);
            pf::dispatchMessage(&m);
        }
    }

    // The press is handled completely before the release is sent. A control that takes the mouse
    // capture on the press therefore already has it when the release arrives.
    static void clickAt(int x, int y) {
        hl::mouseMove(x, y);
        hl::mouseButton(0, true);
        pump();
        hl::mouseButton(0, false);
        pump();
    }

    static void typeKey(int vk) {
        hl::key(vk, true);
        hl::key(vk, false);
        pump();
    }

    // Pixels are stored row by row: on the 640 wide desktop (10, 2) is element 2 * 640 + 10 =
    // 1290. There is no range check, so callers must stay on the desktop.
    static uint32_t pixel(int x, int y) {
        const pf::Surface* desk = pf::desktopSurface();
        return pf::surfacePixels(desk)[size_t(y) * size_t(pf::surfaceWidth(desk)) + size_t(x)];
    }

    // Glyph edges are blended, so text shows as pixels of neither the background nor black.
    static int pixelsOtherThan(const pf::Rect& r, pf::Rgb a, pf::Rgb b) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pixel(x, y) != a && pixel(x, y) != b ? 1 : 0;
        return n;
    }

    static int redPixels(const pf::Rect& r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                // Red above 120 with blue below 120 accepts glyph edges that are mostly red: 60%
                // kRed over kBlue is about (132, 0, 80). Grey edges of dark text on white have
                // equal channels and can't pass. The shift has no mask, so the top byte must be
                // zero.
                uint32_t p = pixel(x, y);
                n += (p >> 16) > 120 && (p & 0xFF) < 120 ? 1 : 0;
            }
        return n;
    }

    static int pixelsIn(const pf::Rect& r, pf::Rgb c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += pixel(x, y) == c ? 1 : 0;
        return n;
    }

    // Makes a combo box with id 0. itemCount must be 0 to 4, as names has four entries and the
    // loop doesn't check. The rectangle is 370 high, but the closed control takes only the height
    // of its field.
    pf::Window* makeCombo(int itemCount) {
        pf::Window* combo = pf::createControl("COMBOBOX", "", uint32_t(pf::WS_BORDER) | pf::CBS_DROPDOWNLIST | pf::CBS_HASSTRINGS | pf::WS_VISIBLE,
                                              pf::Rect{40, 40, 340, 60 + 350}, parent, 0);
        const char* names[] = {"one", "two", "three", "four"};
        for (int i = 0; i < itemCount; ++i) pf::sendMessage(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(names[i]));
        pump();
        return combo;
    }

    // The id 7 matters: the tests look for it in each notification of the edit control.
    pf::Window* makeEdit() {
        pf::Window* edit = pf::createControl("EDIT", "", uint32_t(pf::ES_OEMCONVERT) | pf::WS_VISIBLE, pf::Rect{20, 100, 220, 120}, parent, 7);
        pump();
        return edit;
    }

    // The buffer size passed includes the terminator, so at most 63 bytes of text come back. The
    // zero fill keeps the result a valid string even if nothing is written.
    static std::string textOf(pf::Window* edit) {
        char buf[64] = {};
        pf::sendMessage(edit, pf::WM_GETTEXT, sizeof buf, reinterpret_cast<intptr_t>(buf));
        return buf;
    }

    // Start and end are byte offsets. They begin as 99, so a message that writes nothing can't be
    // mistaken for a caret at 0.
    static std::pair<uint32_t, uint32_t> selectionOf(pf::Window* edit) {
        uint32_t start = 99, end = 99;
        pf::sendMessage(edit, pf::EM_GETSEL, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
        return {start, end};
    }

    // Counts the EN_CHANGE notifications since gCommands was last cleared, not since the control
    // was made.
    int changes() const {
        int n = 0;
        for (const Command& c : gCommands) n += c.code == int(pf::EN_CHANGE) ? 1 : 0;
        return n;
    }

    pf::Window* parent = nullptr;
};

// ---- Combo box ---------------------------------------------------------------------------

TEST_F(ControlsTest, ComboKeepsItemsAndSetsTheSelectionWithoutNotifying) {
    pf::Window* combo = makeCombo(0);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<intptr_t>("a")), 0);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_ADDSTRING, 0, reinterpret_cast<intptr_t>("b")), 1);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), pf::CB_ERR);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), 1);
    std::string item;
    // Here lParam points to a std::string, not to a character buffer as in the Windows message of
    // that name.
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETLBTEXT, 1, reinterpret_cast<intptr_t>(&item)), 1);
    EXPECT_EQ(item, "b");
    // An index past the end is not ignored: it removes the selection, so item 1 is no longer
    // current afterwards.
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_SETCURSEL, 5, 0), pf::CB_ERR);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), pf::CB_ERR);
    // Pumping first means that a notification which was posted, not sent, would be caught as well.
    pump();
    EXPECT_TRUE(gCommands.empty());
}

TEST_F(ControlsTest, ComboIsOneFieldHighAndFollowsItsFont) {
    pf::Window* combo = makeCombo(4);
    pf::Rect r = pf::windowRect(combo);
    EXPECT_EQ(r.right - r.left, 300);
    // The field is the font size plus 8, so the font of 20 below gives 28. The height passed to
    // createControl plays no part.
    EXPECT_EQ(r.bottom - r.top, pf::fontSize(pf::systemFont()) + 8);
    pf::Font* big = pf::createFont("", 20, 400, false, false);
    pf::sendMessage(combo, pf::WM_SETFONT, reinterpret_cast<uintptr_t>(big), 1);
    r = pf::windowRect(combo);
    EXPECT_EQ(r.bottom - r.top, 28);
    EXPECT_EQ(reinterpret_cast<pf::Font*>(pf::sendMessage(combo, pf::WM_GETFONT, 0, 0)), big);
    // The combo box still holds the font, so it has to go before the font is deleted.
    pf::destroyWindow(combo);
    pf::deleteFont(big);
}

TEST_F(ControlsTest, AUsersChoiceFromTheListNotifiesTheParent) {
    pf::Window* combo = makeCombo(4);
    pf::Rect field = pf::windowRect(combo);
    int fieldHeight = field.bottom - field.top;
    // A row is the font size plus 2. With a font of 16, a row is 18 and four rows plus 2 for the
    // borders make a list 74 high.
    int row = pf::fontSize(pf::systemFont()) + 2;
    clickAt(field.left + 10, field.top + 5);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 1);
    EXPECT_EQ(pf::windowRect(combo).bottom - field.top, fieldHeight + 4 * row + 2);
    // Skips the list's one pixel border, two whole rows and half of the third: 1 + 36 + 9 = 46
    // below the field for a row of 18.
    clickAt(field.left + 10, field.bottom + 1 + 2 * row + row / 2);  // the third row
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 0);
    // The list is part of the combo box's own window, which grows when it drops and must shrink
    // back when it closes.
    EXPECT_EQ(pf::windowRect(combo).bottom, field.bottom);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(gCommands.size(), 1u);
    EXPECT_EQ(gCommands[0].code, int(pf::CBN_SELCHANGE));
    EXPECT_EQ(gCommands[0].id, 0);
    EXPECT_EQ(gCommands[0].control, combo);
}

TEST_F(ControlsTest, APressOutsideTheDroppedListCancelsIt) {
    pf::Window* combo = makeCombo(4);
    pf::sendMessage(combo, pf::CB_SETCURSEL, 1, 0);
    pf::Rect field = pf::windowRect(combo);
    clickAt(field.left + 10, field.top + 5);
    ASSERT_EQ(pf::sendMessage(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 1);
    // The list covers x from 40 to 340, so this press misses it. It still reaches the combo box
    // through the capture, which has to be released as the list closes.
    clickAt(600, 400);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(pf::getCapture(), nullptr);
    EXPECT_TRUE(gCommands.empty());
}

TEST_F(ControlsTest, ArrowKeysOnTheFocusedComboChooseAndNotify) {
    pf::Window* combo = makeCombo(4);
    // Setting the selection by message doesn't notify, so the two commands counted below come from
    // the keys alone: 2 to 3, no move at the end, then 3 back to 2.
    pf::sendMessage(combo, pf::CB_SETCURSEL, 2, 0);
    pf::setFocus(combo);
    pump();
    typeKey(pf::VK_DOWN);
    typeKey(pf::VK_DOWN);  // already the last: no change, no notification
    typeKey(pf::VK_UP);
    EXPECT_EQ(pf::sendMessage(combo, pf::CB_GETCURSEL, 0, 0), 2);
    ASSERT_EQ(gCommands.size(), 2u);
    EXPECT_EQ(gCommands[0].code, int(pf::CBN_SELCHANGE));
    EXPECT_EQ(gCommands[1].code, int(pf::CBN_SELCHANGE));
}

TEST_F(ControlsTest, DestroyingADroppedComboLetsGoOfTheMouse) {
    pf::Window* combo = makeCombo(2);
    pf::sendMessage(combo, pf::CB_SHOWDROPDOWN, 1, 0);
    EXPECT_EQ(pf::getCapture(), combo);
    // Destroyed with the list down, the combo box still owns the capture. Left in place, it would
    // send later mouse input to a window that no longer exists.
    pf::destroyWindow(combo);
    EXPECT_EQ(pf::getCapture(), nullptr);
    EXPECT_FALSE(pf::isWindow(combo));
}

// ---- Edit control ------------------------------------------------------------------------

TEST_F(ControlsTest, EditTextAndSelectionMessages) {
    pf::Window* edit = makeEdit();
    EXPECT_EQ(pf::controlId(edit), 7);
    pf::sendMessage(edit, pf::WM_SETTEXT, 0, reinterpret_cast<intptr_t>("hello"));
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(pf::sendMessage(edit, pf::WM_GETTEXTLENGTH, 0, 0), 5);
    char small[3] = {'x', 'x', 'x'};
    // Room for 3 bytes gives two characters and the terminator, and the result counts only the
    // characters. The x filling shows that the terminator was really written.
    EXPECT_EQ(pf::sendMessage(edit, pf::WM_GETTEXT, sizeof small, reinterpret_cast<intptr_t>(small)), 2);
    EXPECT_EQ(std::string(small), "he");
    using Sel = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(selectionOf(edit), (Sel{0, 0}));
    pf::sendMessage(edit, pf::EM_SETSEL, 1, 3);
    EXPECT_EQ(selectionOf(edit), (Sel{1, 3}));
    pf::sendMessage(edit, pf::EM_SETSEL, 2, 99);  // clamped to the text
    EXPECT_EQ(selectionOf(edit), (Sel{2, 5}));
    pf::sendMessage(edit, pf::EM_SETSEL, 0, -1);
    EXPECT_EQ(selectionOf(edit), (Sel{0, 5}));
    // The selection 0 to 5 covers the whole text, so XY replaces it and the caret ends behind it
    // at 2. This is the second change, as moving the selection sends none.
    pf::sendMessage(edit, pf::EM_REPLACESEL, 0, reinterpret_cast<intptr_t>("XY"));
    EXPECT_EQ(textOf(edit), "XY");
    EXPECT_EQ(selectionOf(edit), (Sel{2, 2}));
    EXPECT_EQ(changes(), 2);
    for (const Command& c : gCommands) {
        EXPECT_EQ(c.id, 7);
        EXPECT_EQ(c.control, edit);
    }
}

TEST_F(ControlsTest, TypingGoesToTheFocusedEditAndKeepsDoubleByteCharactersWhole) {
    pf::Window* edit = makeEdit();
    // "あい" in CP932 after "x".
    pf::sendMessage(edit, pf::WM_SETTEXT, 0, reinterpret_cast<intptr_t>("x\x82\xa0\x82\xa2"));
    pf::setFocus(edit);
    pf::sendMessage(edit, pf::EM_SETSEL, 5, 5);
    pump();
    // Drops the EN_CHANGE that setting the text caused, so the count at the end covers the keys
    // only.
    gCommands.clear();
    // The text is 5 bytes: x and two characters of 2 bytes. Backspace at 5 takes both bytes of the
    // last one and leaves the caret at 3, from where the left arrow jumps to 1, not into the
    // middle of a character.
    typeKey(pf::VK_BACK);
    EXPECT_EQ(textOf(edit), "x\x82\xa0");
    typeKey(pf::VK_LEFT);
    EXPECT_EQ(selectionOf(edit), (std::pair<uint32_t, uint32_t>{1, 1}));
    // This is a key code, not a character: without Shift the A key types a small a.
    typeKey('A');
    typeKey(pf::VK_SPACE);
    EXPECT_EQ(textOf(edit), "xa \x82\xa0");
    typeKey(pf::VK_DELETE);
    EXPECT_EQ(textOf(edit), "xa ");
    EXPECT_EQ(changes(), 4);  // backspace, two characters, delete; the caret move changes nothing
}

TEST_F(ControlsTest, EditLimitCutsAnInsertionAtAWholeCharacter) {
    pf::Window* edit = makeEdit();
    pf::sendMessage(edit, pf::EM_LIMITTEXT, 3, 0);
    // The insertion is 4 bytes and the limit 3. Cutting after 3 would leave half a character, so
    // only ab goes in and one byte stays free for the c typed next.
    pf::sendMessage(edit, pf::EM_REPLACESEL, 0, reinterpret_cast<intptr_t>("ab\x82\xa0"));
    EXPECT_EQ(textOf(edit), "ab");
    pf::setFocus(edit);
    pump();
    typeKey('C');
    typeKey('D');  // over the limit
    EXPECT_EQ(textOf(edit), "abc");
}

TEST_F(ControlsTest, EditAsksItsParentForColours) {
    pf::Window* edit = makeEdit();
    pf::sendMessage(edit, pf::WM_SETTEXT, 0, reinterpret_cast<intptr_t>("WWWW"));
    pump();
    pf::Rect r = pf::windowRect(edit);
    ASSERT_FALSE(gColourAsks.empty());
    EXPECT_EQ(gColourAsks.back(), edit);
    EXPECT_GT(pixelsIn(r, kWhite), 0);  // no answer: dark text on white
    EXPECT_EQ(redPixels(r), 0);
    EXPECT_GT(pixelsOtherThan(r, kWhite, kBlue), 0);
    gAnswerBrush = pf::createSolidBrush(kBlue);
    // Changing gAnswerBrush doesn't repaint anything by itself. The control must be invalidated to
    // ask its parent again, and erased so that the old white goes.
    pf::invalidateRect(edit, nullptr, true);
    pump();
    EXPECT_EQ(pixelsIn(r, kWhite), 0);
    EXPECT_GT(pixelsIn(r, kBlue), 0);
    EXPECT_GT(redPixels(r), 0);
}

}  // namespace
