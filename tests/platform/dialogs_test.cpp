// Modal dialogs from templates: dialog units, placement, how a dialog ends, the keyboard
// interface, the toolkit's buttons and scroll bar, ownership and the dialog loop, and the
// headless driver that runs them.
#include "platform/dialogs.h"
#include "platform/headless/dialog_driver.h"
#include "platform/headless/headless.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace hl = pf::headless;
using Step = hl::DialogStep;

constexpr int kDesktopW = 640;
constexpr int kDesktopH = 480;
// The id under which kTemplates lists the dialog and dialogBox looks it up.
constexpr int kSettings = 300;
constexpr uint32_t kDialogStyle = pf::WS_POPUP | pf::WS_CAPTION | pf::WS_SYSMENU;
// Put on the controls where Tab stops. The second button of each radio group is only visible, so
// Tab reaches it just when it is the checked one.
constexpr uint32_t kTab = uint32_t(pf::WS_TABSTOP) | pf::WS_VISIBLE;

// A settings dialog in the shape of the program's own: OK, Cancel, a label, a scroll bar, a
// check box, two radio groups and an edit control.
const pf::DialogItemTemplate kSettingsItems[] = {
    {"BUTTON", 1, "OK", pf::BS_DEFPUSHBUTTON | kTab, 26, 114, 40, 14},
    {"BUTTON", 2, "Cancel", pf::BS_PUSHBUTTON | kTab, 88, 114, 40, 14},
    {"STATIC", -1, "Interval", uint32_t(pf::SS_LEFT) | pf::WS_VISIBLE, 22, 4, 101, 8},
    {"SCROLLBAR", 3, "", pf::SBS_HORZ | kTab, 33, 18, 89, 12},
    {"BUTTON", 4, "Loop", pf::BS_AUTOCHECKBOX | kTab, 28, 53, 40, 9},
    {"BUTTON", 5, "Black", uint32_t(pf::BS_AUTORADIOBUTTON) | pf::WS_GROUP | kTab, 28, 82, 35, 10},
    {"BUTTON", 6, "White", uint32_t(pf::BS_AUTORADIOBUTTON) | pf::WS_VISIBLE, 28, 96, 35, 10},
    {"BUTTON", 7, "Fast", uint32_t(pf::BS_AUTORADIOBUTTON) | pf::WS_GROUP | kTab, 80, 82, 35, 10},
    {"BUTTON", 8, "Slow", uint32_t(pf::BS_AUTORADIOBUTTON) | pf::WS_VISIBLE, 80, 96, 35, 10},
    {"EDIT", 9, "", pf::WS_BORDER | kTab, 80, 53, 60, 12},
};

// Positions and sizes are in dialog units. With base units of 6 x 13, the 154 x 138 dialog has a
// client area of 231 x 224 pixels.
const pf::DialogTemplate kTemplates[] = {
    {kSettings, "Settings", kDialogStyle, 0, 0, 154, 138, "", 10, kSettingsItems,
     int(sizeof kSettingsItems / sizeof kSettingsItems[0])},
};

// A pack with dialog templates only. The 1 is the length of kTemplates and must grow with it.
const pf::ResourcePack kPack = {nullptr, 0, nullptr, 0, kTemplates, 1, nullptr, 0};

// ---- What the dialog procedure saw -------------------------------------------------------

struct Seen {
    uint32_t msg;
    uintptr_t wParam;
    intptr_t lParam;
    bool visible;  // the dialog at that moment
};

// Outlives the dialog, so a test can read it after dialogBox has returned and the windows are
// gone.
std::vector<Seen> gSeen;
// Runs inside WM_INITDIALOG, before the dialog shows and before the first scripted step. It is a
// plain function pointer, so the lambdas given to it can't capture and must pass their results
// through globals.
void (*gOnInit)(pf::Window* dlg) = nullptr;

// In WM_COMMAND the low word is the control's id and the high word its notification code. In
// WM_HSCROLL the low word is the request and the high word the thumb position.
int low(uintptr_t v) {
    return int(v & 0xFFFF);
}

int high(uintptr_t v) {
    return int((v >> 16) & 0xFFFF);
}

// Records the dialog's own messages and ends it on IDOK or IDCANCEL with that id.
intptr_t recordingProc(pf::Window* dlg, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Logged before the message is acted on, so visible tells the state the dialog was in when the
    // message came.
    if (msg == pf::WM_INITDIALOG || msg == pf::WM_COMMAND || msg == pf::WM_HSCROLL)
        gSeen.push_back(Seen{msg, wParam, lParam, pf::isWindowVisible(dlg)});
    if (msg == pf::WM_INITDIALOG) {
        if (gOnInit) gOnInit(dlg);
        // A result of 1 leaves the first focus to the dialog code, which gives it to the first tab
        // stop.
        return 1;
    }
    if (msg == pf::WM_COMMAND && (low(wParam) == pf::IDOK || low(wParam) == pf::IDCANCEL)) {
        // The id becomes the result of dialogBox, which is why the tests compare that result with
        // IDOK and IDCANCEL.
        pf::endDialog(dlg, low(wParam));
        return 1;
    }
    return 0;
}

std::vector<Seen> seenOf(uint32_t msg) {
    std::vector<Seen> out;
    for (const Seen& s : gSeen)
        if (s.msg == msg) out.push_back(s);
    return out;
}

// ---- Input on controls -------------------------------------------------------------------

pf::Point controlPoint(pf::Window* dlg, int id, int x, int y) {
    // Takes a point relative to the control and returns a screen position, which is what the
    // headless mouse works with.
    pf::Rect r = pf::windowRect(pf::getDlgItem(dlg, id));
    return pf::Point{r.left + x, r.top + y};
}

// Only queues the input. The dialog's own loop handles it after the scripted step returns, so a
// test must look at the effect in a later step.
void clickAt(pf::Point p) {
    hl::mouseMove(p.x, p.y);
    hl::mouseButton(0, true);
    hl::mouseButton(0, false);
}

void clickCentre(pf::Window* dlg, int id) {
    pf::Rect r = pf::windowRect(pf::getDlgItem(dlg, id));
    clickAt(pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// Fills the fields most steps need. A Call step also needs call and a SetText step needs text,
// which the caller sets afterwards.
Step step(Step::Kind kind, int id, int value) {
    Step s;
    s.kind = kind;
    s.id = id;
    s.value = value;
    return s;
}

// Wraps a function that the driver runs with the open dialog. It is the way to look at windows
// that no longer exist once dialogBox returns.
Step call(void (*fn)(pf::Window*)) {
    Step s = step(Step::Call, 0, 0);
    s.call = fn;
    return s;
}

Step press(int id) {
    return step(Step::Press, id, 0);
}

// The meaning of value depends on the control: a position for a scroll bar, 0 or 1 for a check
// box.
Step setValue(int id, int value) {
    return step(Step::SetValue, id, value);
}

// The key code travels in value. The id stays 0, because a key goes to whatever has the focus.
Step keyStep(int vk) {
    return step(Step::Key, 0, vk);
}

Step closeStep() {
    return step(Step::Close, 0, 0);
}

std::vector<int> gFocusIds;

// Appends to gFocusIds, so calls placed between key steps give the path the focus took.
void noteFocus(pf::Window*) {
    gFocusIds.push_back(pf::controlId(pf::focusWindow()));
}

int checkOf(pf::Window* dlg, int id) {
    return int(pf::sendDlgItemMessage(dlg, id, pf::BM_GETCHECK, 0, 0));
}

uint32_t desktopPixel(int x, int y) {
    const pf::Surface* desk = pf::desktopSurface();
    return pf::surfacePixels(desk)[size_t(y) * size_t(pf::surfaceWidth(desk)) + size_t(x)];
}

// Pixels of colour c inside control id's rectangle.
int pixelsOf(pf::Window* dlg, int id, pf::Rgb c) {
    pf::Rect r = pf::windowRect(pf::getDlgItem(dlg, id));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += desktopPixel(x, y) == c ? 1 : 0;
    return n;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts and stops the platform, but the pack is added once in the process and
        // stays known, so a second call would add the same templates again.
        static bool added = false;
        if (!added) pf::addResourcePack(&kPack);
        added = true;
        pf::Options options;
        options.desktopWidth = kDesktopW;
        options.desktopHeight = kDesktopH;
        ASSERT_TRUE(pf::init(options));
        // A script left over from a failed test would otherwise drive the first dialog of this
        // one.
        hl::clearDialogScripts();
        gSeen.clear();
        gFocusIds.clear();
        gOnInit = nullptr;
    }
    void TearDown() override { pf::shutdown(); }

    // The script must be queued first, since dialogBox doesn't return until the dialog has ended.
    // The steps should therefore finish with one that ends it.
    static intptr_t run(const std::vector<Step>& steps, pf::Window* owner = nullptr, intptr_t init = 0) {
        hl::scriptDialog(steps);
        return pf::dialogBox(kSettings, owner, recordingProc, init);
    }
};

// ---- Dialog units and placement ----------------------------------------------------------

TEST_F(DialogTest, BaseUnitsComeFromTheTenPointModelFont) {
    // At 96 pixels an inch, 10 points are 10 * 96 / 72 = 13.3, so 13 pixels, and 9 points are
    // exactly 12.
    EXPECT_EQ(pf::dialogFontPixels(10), 13);
    EXPECT_EQ(pf::dialogFontPixels(9), 12);
    // The average letter of the fixed-pitch model is half the size wide.
    EXPECT_EQ(pf::dialogBaseUnitX(), pf::charAdvance(1, 13));
    EXPECT_EQ(pf::dialogBaseUnitX(), 6);
    EXPECT_EQ(pf::dialogBaseUnitY(), 13);
    // Across, a unit is 6 / 4 of a pixel and down 13 / 8. So left is 26 * 6 / 4 = 39 and top 114 *
    // 13 / 8 = 185.25, cut to 185. The bottom is (114 + 14) * 13 / 8 = 208; a height cut to 22 and
    // added to 185 would miss it by one.
    pf::Rect r = pf::dialogUnitsToPixels(26, 114, 40, 14);
    EXPECT_EQ(r.left, 39);
    EXPECT_EQ(r.top, 185);
    EXPECT_EQ(r.right, 99);
    EXPECT_EQ(r.bottom, 208);
}

pf::Rect gClient, gWindow, gOk;

// Measures while the dialog is open. The OK button's rectangle is moved from screen to client
// coordinates, so it can be compared with its template position wherever the dialog stands.
void notePlacement(pf::Window* dlg) {
    gClient = pf::clientRect(dlg);
    gWindow = pf::windowRect(dlg);
    pf::Point origin = pf::clientToScreen(dlg, pf::Point{0, 0});
    pf::Rect ok = pf::windowRect(pf::getDlgItem(dlg, 1));
    gOk = pf::Rect{ok.left - origin.x, ok.top - origin.y, ok.right - origin.x, ok.bottom - origin.y};
}

TEST_F(DialogTest, DialogIsSizedInDialogUnitsAndCentredOnTheDesktop) {
    ASSERT_EQ(run({call(notePlacement), press(1)}), pf::IDOK);
    EXPECT_EQ(gClient.right, 154 * 6 / 4);
    EXPECT_EQ(gClient.bottom, 138 * 13 / 8);
    int w = gWindow.right - gWindow.left, h = gWindow.bottom - gWindow.top;
    EXPECT_GT(h, gClient.bottom);  // the caption
    // The whole window with its caption is centred, not the client area.
    EXPECT_EQ(gWindow.left, (kDesktopW - w) / 2);
    EXPECT_EQ(gWindow.top, (kDesktopH - h) / 2);
    EXPECT_EQ(gOk.left, 39);
    EXPECT_EQ(gOk.top, 185);
    EXPECT_EQ(gOk.right, 99);
    EXPECT_EQ(gOk.bottom, 208);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOneAndShowsNothing) {
    EXPECT_EQ(pf::dialogBox(999, nullptr, recordingProc, 0), -1);
    EXPECT_TRUE(gSeen.empty());
    EXPECT_TRUE(pf::windowsInZOrder().empty());
}

// ---- Opening and ending ------------------------------------------------------------------

TEST_F(DialogTest, InitDialogComesOnceBeforeTheDialogShowsAndFocusGoesToTheFirstTabStop) {
    // The 77 is the init value of dialogBox and must arrive as lParam of WM_INITDIALOG.
    ASSERT_EQ(run({call(noteFocus), press(1)}, nullptr, 77), pf::IDOK);
    ASSERT_FALSE(gSeen.empty());
    EXPECT_EQ(gSeen[0].msg, uint32_t(pf::WM_INITDIALOG));
    EXPECT_EQ(gSeen[0].lParam, 77);
    EXPECT_FALSE(gSeen[0].visible);
    EXPECT_EQ(seenOf(pf::WM_INITDIALOG).size(), 1u);
    // OK is the first item of the template with WS_TABSTOP, and nothing else asked for the focus.
    EXPECT_EQ(gFocusIds, std::vector<int>{1});
}

struct EndCase {
    const char* name;
    std::vector<Step> steps;
    intptr_t result;
};

TEST_F(DialogTest, EndsByButtonsKeysAndTheCloseBox) {
    const EndCase cases[] = {
        {"OK button", {press(1)}, pf::IDOK},
        {"Cancel button", {press(2)}, pf::IDCANCEL},
        {"Enter presses the default button", {keyStep(pf::VK_RETURN)}, pf::IDOK},
        {"Escape is Cancel", {keyStep(pf::VK_ESCAPE)}, pf::IDCANCEL},
        {"the close request is Cancel", {closeStep()}, pf::IDCANCEL},
        // The close box sits at the right end of the caption bar.
        {"a click on the close box is Cancel", {call([](pf::Window* dlg) {
             pf::Rect r = pf::windowRect(dlg);
             // Ten pixels in from the top right corner of the window lies within the close box.
             clickAt(pf::Point{r.right - 10, r.top + 10});
         })},
         pf::IDCANCEL},
        {"Enter presses the focused push button", {keyStep(pf::VK_TAB), keyStep(pf::VK_RETURN)}, pf::IDCANCEL},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test and so one gSeen. Without this, the second case would find two
        // commands.
        gSeen.clear();
        EXPECT_EQ(run(c.steps), c.result);
        std::vector<Seen> commands = seenOf(pf::WM_COMMAND);
        // Whichever way the dialog ends, the procedure sees a single WM_COMMAND that looks like a
        // click on the button. Code that handles the buttons therefore covers Enter, Escape and
        // the close box too.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(low(commands[0].wParam), c.result);
        EXPECT_EQ(high(commands[0].wParam), int(pf::BN_CLICKED));
        EXPECT_TRUE(pf::windowsInZOrder().empty());
    }
}

TEST_F(DialogTest, AButtonClickNamesTheButtonInTheCommand) {
    // Saves the OK button's window while it exists, in an entry with message 0 that seenOf won't
    // mistake for a command. recordingProc logs WM_INITDIALOG before it calls gOnInit, so the
    // entry is at index 1.
    gOnInit = [](pf::Window* dlg) { gSeen.push_back(Seen{0, 0, reinterpret_cast<intptr_t>(pf::getDlgItem(dlg, 1)), false}); };
    ASSERT_EQ(run({call([](pf::Window* dlg) { clickCentre(dlg, 1); })}), pf::IDOK);
    pf::Window* okButton = reinterpret_cast<pf::Window*>(gSeen[1].lParam);
    std::vector<Seen> commands = seenOf(pf::WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The whole wParam equals the id because BN_CLICKED is 0 and leaves the high word empty.
    EXPECT_EQ(commands[0].wParam, uintptr_t(pf::IDOK));
    EXPECT_EQ(reinterpret_cast<pf::Window*>(commands[0].lParam), okButton);
}

// ---- Keyboard ----------------------------------------------------------------------------

TEST_F(DialogTest, TabWalksTheTabStopsAndEntersARadioGroupAtItsCheckedButton) {
    // Button 6 has no WS_TABSTOP of its own. Checking it makes Tab enter its group there and not
    // at 5, while the group of 7 and 8, with nothing checked, is entered at 7.
    gOnInit = [](pf::Window* dlg) { pf::sendDlgItemMessage(dlg, 6, pf::BM_SETCHECK, pf::BST_CHECKED, 0); };
    std::vector<Step> steps = {call(noteFocus)};
    // Seven tabs go once round: from 1 over 2, 3, 4, 6, 7 and 9 back to 1. The label is passed
    // over.
    for (int i = 0; i < 7; ++i) {
        steps.push_back(keyStep(pf::VK_TAB));
        steps.push_back(call(noteFocus));
    }
    for (int i = 0; i < 2; ++i) {
        steps.push_back(call([](pf::Window*) {
            // Shift is held around the Tab and let go in the same step, so the following steps
            // start without it.
            hl::key(pf::VK_SHIFT, true);
            hl::key(pf::VK_TAB, true);
            hl::key(pf::VK_TAB, false);
            hl::key(pf::VK_SHIFT, false);
        }));
        steps.push_back(call(noteFocus));
    }
    steps.push_back(keyStep(pf::VK_ESCAPE));
    ASSERT_EQ(run(steps), pf::IDCANCEL);
    EXPECT_EQ(gFocusIds, (std::vector<int>{1, 2, 3, 4, 6, 7, 9, 1, 9, 7}));  // Shift+Tab goes back
}

std::vector<int> gChecks;

void noteChecks(pf::Window* dlg) {
    // Adds five values for each call, in the order of ids 4 to 8, so each row of the expected list
    // is one call.
    for (int id = 4; id <= 8; ++id) gChecks.push_back(checkOf(dlg, id));
}

TEST_F(DialogTest, AutoButtonsChangeStateOnClicksAndArrowKeys) {
    gChecks.clear();
    gOnInit = [](pf::Window* dlg) { pf::sendDlgItemMessage(dlg, 8, pf::BM_SETCHECK, pf::BST_CHECKED, 0); };
    ASSERT_EQ(run({call([](pf::Window* dlg) { clickCentre(dlg, 6); }), call(noteChecks),
                   call([](pf::Window* dlg) { clickCentre(dlg, 4); }), call(noteChecks),
                   call([](pf::Window* dlg) { pf::setFocus(pf::getDlgItem(dlg, 6)); }), keyStep(pf::VK_UP), call(noteChecks),
                   call(noteFocus), press(4), call(noteChecks), press(2)}),
              pf::IDCANCEL);
    // Check box 4, radio group 5-6, radio group 7-8.
    EXPECT_EQ(gChecks, (std::vector<int>{0, 0, 1, 0, 1,   // 6 clicked: 5 cleared, 8 untouched
                                         1, 0, 1, 0, 1,   // 4 clicked on
                                         1, 1, 0, 0, 1,   // up arrow from 6 checks 5
                                         0, 1, 0, 0, 1}));  // 4 clicked off
    // The arrow key moves the focus along with the check mark, from 6 to 5.
    EXPECT_EQ(gFocusIds, std::vector<int>{5});
    // Every user's change was a BN_CLICKED from that button.
    std::vector<int> clicked;
    // The arrow key counts as a click on 5. Checking 8 with BM_SETCHECK and setting the focus to 6
    // leave no entry, since the program did those and not the user.
    for (const Seen& s : seenOf(pf::WM_COMMAND)) clicked.push_back(low(s.wParam));
    EXPECT_EQ(clicked, (std::vector<int>{6, 4, 5, 4, 2}));
}

// ---- Scroll bar --------------------------------------------------------------------------

void setUpBar(pf::Window* dlg) {
    // At position 3 of 0 to 7 the thumb starts at 19 + 3 * 77 / 7 = 52 and ends before 71. The x
    // values used on the bar below rest on this.
    pf::Window* bar = pf::getDlgItem(dlg, 3);
    pf::setScrollRange(bar, 0, 7, false);
    pf::setScrollPos(bar, 3, false);
}

std::vector<int> gPositions;

void notePosition(pf::Window* dlg) {
    gPositions.push_back(pf::getScrollPos(pf::getDlgItem(dlg, 3)));
}

// The bar is 134 x 19 pixels: arrows of 19, a thumb of 19 at 19 + pos * 77 / 7.
void clickBar(pf::Window* dlg, int x) {
    // The height 9 is the middle of the bar. By x, 5 is on the left arrow, 30 between it and the
    // thumb, 100 between the thumb and the right arrow, and 127 on the right arrow.
    clickAt(controlPoint(dlg, 3, x, 9));
}

// Input is routed when it arrives, so the capture the press sets must be there before the
// moves; and waiting moves merge, so each one is a step of its own.
void grabThumb(pf::Window* dlg) {
    // x = 61 is inside the thumb, which covers 52 to 70.
    pf::Point thumb = controlPoint(dlg, 3, 61, 9);
    hl::mouseMove(thumb.x, thumb.y);
    hl::mouseButton(0, true);
}

void dragThumbRight(pf::Window* dlg) {
    pf::Point thumb = controlPoint(dlg, 3, 61, 9);
    // The thumb would start at 52 + 30 = 82, which is 63 into its track: 63 * 7 / 77 = 5.7,
    // reported as position 6.
    hl::mouseMove(thumb.x + 30, thumb.y);
}

void releaseThumbFarRight(pf::Window* dlg) {
    pf::Point thumb = controlPoint(dlg, 3, 61, 9);
    // Far past the end of the bar, so the position stops at the maximum of 7. The bar still gets
    // the move and the release because it holds the capture since the press.
    hl::mouseMove(thumb.x + 200, thumb.y);
    hl::mouseButton(0, false);
}

TEST_F(DialogTest, ScrollBarReportsLinePageAndThumbRequestsButDoesNotMoveItself) {
    gPositions.clear();
    gOnInit = setUpBar;
    ASSERT_EQ(run({call([](pf::Window* d) { clickBar(d, 127); }), call([](pf::Window* d) { clickBar(d, 5); }),
                   call([](pf::Window* d) { clickBar(d, 100); }), call([](pf::Window* d) { clickBar(d, 30); }),
                   call(grabThumb), call(dragThumbRight), call(releaseThumbFarRight), call(notePosition), press(2)}),
              pf::IDCANCEL);
    std::vector<std::pair<int, int>> requests;
    // Pairs of request and position. Only the two thumb requests carry a position; the others have
    // 0 there.
    for (const Seen& s : seenOf(pf::WM_HSCROLL)) requests.emplace_back(low(s.wParam), high(s.wParam));
    using P = std::pair<int, int>;
    EXPECT_EQ(requests, (std::vector<P>{P{pf::SB_LINERIGHT, 0}, P{pf::SB_ENDSCROLL, 0}, P{pf::SB_LINELEFT, 0},
                                        P{pf::SB_ENDSCROLL, 0}, P{pf::SB_PAGERIGHT, 0}, P{pf::SB_ENDSCROLL, 0},
                                        P{pf::SB_PAGELEFT, 0}, P{pf::SB_ENDSCROLL, 0}, P{pf::SB_THUMBTRACK, 6},
                                        P{pf::SB_THUMBTRACK, 7}, P{pf::SB_THUMBPOSITION, 7},
                                        P{pf::SB_ENDSCROLL, 0}}));
    // The bar sends requests and leaves the move to the dialog procedure, which here does nothing.
    // That also keeps the thumb at 52 for the whole script, so the fixed click positions stay
    // right.
    EXPECT_EQ(gPositions, std::vector<int>{3});
}

TEST_F(DialogTest, ScrollBarKeepsItsPositionInsideItsRange) {
    gOnInit = [](pf::Window* dlg) {
        pf::Window* bar = pf::getDlgItem(dlg, 3);
        pf::setScrollRange(bar, 7, 30, false);
        gPositions.push_back(pf::getScrollPos(bar));           // raised to the new minimum
        // Returns 7, the position before the call, while the 40 asked for is cut to 30. The -3
        // further down is raised to 7 in the same way.
        gPositions.push_back(pf::setScrollPos(bar, 40, true));  // the old position
        gPositions.push_back(pf::getScrollPos(bar));
        pf::setScrollPos(bar, -3, true);
        gPositions.push_back(pf::getScrollPos(bar));
        // 12 fits the range 7 to 30, but not 0 to 7, so the change of range itself has to pull the
        // position down to 7.
        pf::setScrollPos(bar, 12, true);
        pf::setScrollRange(bar, 0, 7, false);
        gPositions.push_back(pf::getScrollPos(bar));           // lowered to the new maximum
    };
    gPositions.clear();
    ASSERT_EQ(run({press(1)}), pf::IDOK);
    EXPECT_EQ(gPositions, (std::vector<int>{7, 7, 30, 7, 7}));
}

// ---- Disabled state and drawing ----------------------------------------------------------

constexpr pf::Rgb kFace = pf::rgb(192, 192, 192);
constexpr pf::Rgb kGrey = pf::rgb(128, 128, 128);
constexpr pf::Rgb kBlack = pf::rgb(0, 0, 0);

// noteLabels adds to the first two, so a test must set them to zero before it runs the dialog.
int gGreyLabel = 0, gBlackLabel = 0, gBlackOnCancel = 0;

void noteLabels(pf::Window* dlg) {
    pf::Rect r = pf::windowRect(pf::getDlgItem(dlg, 4));
    for (int y = r.top; y < r.bottom; ++y) {
        // Leaves out the 17 pixels at the left, where the box is drawn, so only the label's pixels
        // are counted.
        for (int x = r.left + 17; x < r.right; ++x) {
            gGreyLabel += desktopPixel(x, y) == kGrey ? 1 : 0;
            gBlackLabel += desktopPixel(x, y) == kBlack ? 1 : 0;
        }
    }
    gBlackOnCancel = pixelsOf(dlg, 2, kBlack);
}

TEST_F(DialogTest, DisabledControlsTakeNoInputAndAreDrawnGrey) {
    gGreyLabel = gBlackLabel = gBlackOnCancel = 0;
    gOnInit = [](pf::Window* dlg) {
        // Both controls are off before the script begins: the check box to be clicked, and the
        // default button that Enter would press.
        pf::enableWindow(pf::getDlgItem(dlg, 4), false);
        pf::enableWindow(pf::getDlgItem(dlg, 1), false);
    };
    // Enter with the focus off the push buttons would press the default one.
    ASSERT_EQ(run({call([](pf::Window* d) { clickCentre(d, 4); }),
                   call([](pf::Window* d) { pf::setFocus(pf::getDlgItem(d, 3)); }), keyStep(pf::VK_RETURN), call(noteLabels),
                   call([](pf::Window* d) { gChecks = {checkOf(d, 4)}; }), press(2)}),
              pf::IDCANCEL);
    // The click on the disabled check box left it unchecked.
    EXPECT_EQ(gChecks, std::vector<int>{0});
    std::vector<Seen> commands = seenOf(pf::WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);  // only Cancel
    EXPECT_EQ(low(commands[0].wParam), pf::IDCANCEL);
    EXPECT_GT(gGreyLabel, 0);
    EXPECT_EQ(gBlackLabel, 0);
    // Shows that black text is found when a control is enabled, so the zero for the disabled label
    // means something.
    EXPECT_GT(gBlackOnCancel, 0);  // an enabled label is black
}

uint32_t gFacePixel = 0, gDefaultFrame = 0, gCancelEdge = 0;

void noteStyle(pf::Window* dlg) {
    pf::Point origin = pf::clientToScreen(dlg, pf::Point{0, 0});
    // Two pixels into the client area no control is near, so this is the bare dialog background.
    gFacePixel = desktopPixel(origin.x + 2, origin.y + 2);
    pf::Rect ok = pf::windowRect(pf::getDlgItem(dlg, 1));
    // The leftmost column at half height meets the button's outer edge and no text. The default
    // button has its black frame there, and Cancel begins directly with its raised edge.
    gDefaultFrame = desktopPixel(ok.left, (ok.top + ok.bottom) / 2);
    pf::Rect cancel = pf::windowRect(pf::getDlgItem(dlg, 2));
    gCancelEdge = desktopPixel(cancel.left, (cancel.top + cancel.bottom) / 2);
}

TEST_F(DialogTest, DrawnInThePlainGreyStyle) {
    ASSERT_EQ(run({call(noteStyle), press(1)}), pf::IDOK);
    EXPECT_EQ(gFacePixel, kFace);
    EXPECT_EQ(gDefaultFrame, kBlack);                   // the default button's extra frame
    EXPECT_EQ(gCancelEdge, pf::rgb(255, 255, 255));     // a raised edge, light on the left
}

// Each row of a radio button's mark as the screen shows it: its leftmost and rightmost pixel
// that is not the dialog's face, -1 for a row with none. The outer ring is drawn in edge
// colours all round, so these are the circle's outline.
std::vector<std::pair<int, int>> gMarkRows[2];

void noteRadioMarks(pf::Window* dlg) {
    for (int k = 0; k < 2; ++k) {
        pf::Rect r = pf::windowRect(pf::getDlgItem(dlg, 5 + k));
        gMarkRows[k].clear();
        for (int y = r.top; y < r.bottom; ++y) {
            std::pair<int, int> row{-1, -1};
            for (int x = r.left; x < r.left + pf::kMarkSize; ++x) {
                if (desktopPixel(x, y) == kFace) continue;
                if (row.first < 0) row.first = x - r.left;
                row.second = x - r.left;
            }
            if (row.first >= 0) gMarkRows[k].push_back(row);
        }
    }
}

// Checked or not, the circle is round and whole: symmetric left to right and top to bottom,
// no row of a single stray pixel, no row wider than its neighbour by more than two pixels a
// side, and as high as it is wide.
TEST_F(DialogTest, RadioCirclesAreRoundWithoutStrayPixels) {
    gOnInit = [](pf::Window* dlg) { pf::sendDlgItemMessage(dlg, 5, pf::BM_SETCHECK, 1, 0); };
    ASSERT_EQ(run({call(noteRadioMarks), press(2)}), pf::IDCANCEL);
    for (const auto& rows : gMarkRows) {
        ASSERT_GE(rows.size(), 10u);
        int width = rows[rows.size() / 2].second - rows[rows.size() / 2].first + 1;
        EXPECT_EQ(int(rows.size()), width);
        int axis = rows[0].first + rows[0].second;
        for (size_t y = 0; y < rows.size(); ++y) {
            EXPECT_EQ(rows[y].first + rows[y].second, axis) << "row " << y;
            EXPECT_EQ(rows[y], rows[rows.size() - 1 - y]) << "row " << y;
            EXPECT_GT(rows[y].second, rows[y].first + 1) << "row " << y << " is a lone pixel or two";
            if (y > 0) EXPECT_LE(std::abs(rows[y].first - rows[y - 1].first), 2) << "row " << y;
        }
    }
}

// ---- Ownership and the loop --------------------------------------------------------------

std::vector<uint32_t> gOwnerSeen;
// Starts as true, so the check for false passes only if the step really ran and found the owner
// disabled.
bool gOwnerEnabledMeanwhile = true;

intptr_t ownerProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Logs one posted message and one kind of mouse input, to show that the first gets through to
    // a disabled owner and the second doesn't.
    if (msg == pf::WM_USER + 1 || msg == pf::WM_LBUTTONDOWN) gOwnerSeen.push_back(msg);
    return pf::defWindowProc(wnd, msg, wParam, lParam);
}

// A desktop-wide window that notes what reaches it, to own the dialog.
pf::Window* makeOwner() {
    pf::WindowClass wc;
    wc.name = "OWNER";
    wc.proc = ownerProc;
    pf::registerClass(wc);
    return pf::createWindow("OWNER", "owner", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::desktopRect(), nullptr);
}

TEST_F(DialogTest, OwnerIsDisabledWhileOtherWindowsKeepTheirNonInputMessages) {
    static pf::Window* owner;
    owner = makeOwner();
    ASSERT_NE(owner, nullptr);
    gOwnerSeen.clear();
    int beeps = hl::beeps();
    ASSERT_EQ(run({call([](pf::Window*) {
                       gOwnerEnabledMeanwhile = pf::isWindowEnabled(owner);
                       pf::postMessage(owner, pf::WM_USER + 1, 0, 0);
                       clickAt(pf::Point{5, 5});  // outside the dialog, on the owner
                   }),
                   press(1)},
                  owner),
              pf::IDOK);
    EXPECT_FALSE(gOwnerEnabledMeanwhile);
    EXPECT_TRUE(pf::isWindowEnabled(owner));
    EXPECT_EQ(gOwnerSeen, std::vector<uint32_t>{pf::WM_USER + 1});
    EXPECT_EQ(hl::beeps(), beeps + 1);
    EXPECT_EQ(pf::activeWindow(), owner);
}

// A press on another of the program's windows, taken in while the dialog is up but not
// handed out before it ends, is dropped all the same: those windows are disabled meanwhile,
// as the owner is.
TEST_F(DialogTest, APressOnAnyOtherWindowDuringTheDialogIsDroppedAsItComes) {
    pf::Window* owner = makeOwner();
    pf::Window* palette =
        pf::createWindow("OWNER", "palette", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::Rect{0, 0, 40, 200}, owner);
    ASSERT_NE(palette, nullptr);
    gOwnerSeen.clear();
    int beeps = hl::beeps();
    // The press is taken in, left queued, and the dialog ends before its loop looks again.
    ASSERT_EQ(run({call([](pf::Window* dlg) {
                  clickAt(pf::Point{20, 100});  // on the palette, outside the dialog
                  pf::Msg m;
                  pf::peekMessage(&m, nullptr, pf::WM_USER + 99, pf::WM_USER + 99, false);
                  pf::sendMessage(dlg, pf::WM_COMMAND, pf::IDOK, 0);
              })},
                  owner),
              pf::IDOK);
    pf::Msg m;
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);
    EXPECT_EQ(gOwnerSeen, std::vector<uint32_t>{});
    EXPECT_EQ(hl::beeps(), beeps + 1);
    EXPECT_TRUE(pf::isWindowEnabled(palette));
    EXPECT_TRUE(pf::isWindowEnabled(owner));
}

// Posted messages come before paints in the dialog's loop: the dialog and its controls are
// painted as it is shown, so that no present between shows a frame around what was beneath.
constexpr uint32_t kPaintProbe = pf::WM_USER + 9;
bool gDialogUnpainted = false;
pf::Window* gShownDialog = nullptr;

intptr_t paintProbeProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg != kPaintProbe) return pf::defWindowProc(wnd, msg, wParam, lParam);
    gDialogUnpainted = pf::getUpdateRect(gShownDialog, nullptr);
    for (int id = 1; id <= 9; ++id) gDialogUnpainted |= pf::getUpdateRect(pf::getDlgItem(gShownDialog, id), nullptr);
    return 0;
}

TEST_F(DialogTest, IsPaintedWholeBeforeItsLoopDeliversAnything) {
    pf::WindowClass wc;
    wc.name = "PAINTPROBE";
    wc.proc = paintProbeProc;
    ASSERT_TRUE(pf::registerClass(wc));
    static pf::Window* probe;
    probe = pf::createWindow("PAINTPROBE", "", pf::WS_POPUP, 0, pf::Rect{0, 0, 8, 8}, nullptr);
    gOnInit = [](pf::Window* dlg) {
        gShownDialog = dlg;
        pf::postMessage(probe, kPaintProbe, 0, 0);
    };
    gDialogUnpainted = true;
    ASSERT_EQ(run({press(1)}), pf::IDOK);
    EXPECT_FALSE(gDialogUnpainted);
}

TEST_F(DialogTest, RunsBeforeAnyWindowExists) {
    ASSERT_TRUE(pf::windowsInZOrder().empty());
    EXPECT_EQ(run({press(1)}), pf::IDOK);
    // With no owner to return to, the dialog must leave neither a current dialog nor a window
    // behind.
    EXPECT_EQ(pf::currentDialog(), nullptr);
    EXPECT_TRUE(pf::windowsInZOrder().empty());
}

// ---- The headless driver -----------------------------------------------------------------

TEST_F(DialogTest, DriverSetsValuesAsAUserWould) {
    gOnInit = setUpBar;
    // Built by hand, as the helpers above have no way to set the text of a step.
    Step text;
    text.kind = Step::SetText;
    text.id = 9;
    text.text = "abc";
    std::vector<Step> steps = {setValue(3, 6), setValue(4, 1), setValue(4, 1), text};  // the second: no click
    steps.push_back(call([](pf::Window*) {
        // Read from inside the dialog, as the controls are gone after run. There is no control 42,
        // and the driver answers -1 for it.
        gPositions = {hl::controlValue(3), hl::controlValue(4), hl::controlValue(42)};
        gChecks = {hl::controlText(9) == "abc" ? 1 : 0};
    }));
    steps.push_back(press(1));
    ASSERT_EQ(run(steps), pf::IDOK);
    std::vector<std::pair<int, int>> scroll;
    for (const Seen& s : seenOf(pf::WM_HSCROLL)) scroll.emplace_back(low(s.wParam), high(s.wParam));
    using P = std::pair<int, int>;
    // The driver moves the bar as a drag would: track, final position, end. recordingProc doesn't
    // set the position on these, so the bar still stands at 3.
    EXPECT_EQ(scroll, (std::vector<P>{P{pf::SB_THUMBTRACK, 6}, P{pf::SB_THUMBPOSITION, 6}, P{pf::SB_ENDSCROLL, 0}}));
    EXPECT_EQ(gPositions, (std::vector<int>{3, 1, -1}));  // the bar moved not: nobody set it
    EXPECT_EQ(gChecks, std::vector<int>{1});
    int checkBoxClicks = 0;
    // The first step turns the check box on with one click. The second finds it at 1 already and
    // clicks nothing, since another click would turn it off.
    for (const Seen& s : seenOf(pf::WM_COMMAND)) checkBoxClicks += low(s.wParam) == 4 ? 1 : 0;
    EXPECT_EQ(checkBoxClicks, 1);
}

TEST_F(DialogTest, ScriptsGoToDialogsInTurn) {
    // Scripts wait in a queue and each dialog takes the oldest. The first one therefore ends by
    // Cancel and the second by OK, and none is left over.
    hl::scriptDialog({press(2)});
    hl::scriptDialog({press(1)});
    EXPECT_EQ(hl::pendingDialogScripts(), 2);
    EXPECT_EQ(pf::dialogBox(kSettings, nullptr, recordingProc, 0), pf::IDCANCEL);
    EXPECT_EQ(pf::dialogBox(kSettings, nullptr, recordingProc, 0), pf::IDOK);
    EXPECT_EQ(hl::pendingDialogScripts(), 0);
}

TEST_F(DialogTest, ADialogNobodyDrivesIsClosedAfterAMinuteOfVirtualTime) {
    // The count is compared with its value before, so dialogs abandoned by other tests don't
    // disturb it.
    int abandoned = hl::abandonedDialogs();
    uint64_t start = pf::clockMs();
    // No script is queued, as SetUp cleared them. The dialog ends as if closed by the user, so a
    // forgotten script shows up as IDCANCEL and not as a test that hangs.
    EXPECT_EQ(pf::dialogBox(kSettings, nullptr, recordingProc, 0), pf::IDCANCEL);
    EXPECT_EQ(hl::abandonedDialogs(), abandoned + 1);
    // clockMs is the virtual clock, which the headless platform moves on by itself, so the minute
    // isn't spent in real time.
    EXPECT_GE(pf::clockMs() - start, 60000u);
}

}  // namespace
