// Modal dialogs run by the framework: the id model, filling and reading back every item
// kind, how a dialog ends, the callback and its scroll-bar previews, the refused arguments,
// and a dialog over the framework's own windows.
#include "core_title.h"
#include "platform/dialogs.h"
#include "platform/headless/dialog_driver.h"

#include <cstring>

namespace {

using namespace coretest;
namespace hl = pf::headless;
using Step = hl::DialogStep;

// Dialog ids must be 128 or higher, since the runner refuses anything lower.
constexpr u16 kSlide = 401;  // OK, Cancel, scroll bar 3, check box 4, radio 5-6
constexpr u16 kMusic = 402;  // OK, Cancel, scroll bar 3, radio 4-10, radio 12/11, check box 13
constexpr u16 kNotice = 403; // OK, static 2
constexpr uint32_t kStyle = pf::WS_POPUP | pf::WS_CAPTION | pf::WS_SYSMENU;
constexpr uint32_t kShown = pf::WS_VISIBLE;
constexpr uint32_t kRadio = uint32_t(pf::BS_AUTORADIOBUTTON) | kShown;
// WS_GROUP starts a new group. Pressing an automatic radio button clears the others of its own
// group only, so the first button of each group has to carry this style.
constexpr uint32_t kFirstRadio = kRadio | pf::WS_GROUP | pf::WS_TABSTOP;

const pf::DialogItemTemplate kSlideItems[] = {
    {"BUTTON", 1, "OK", pf::BS_DEFPUSHBUTTON | kShown, 26, 114, 40, 14},
    {"BUTTON", 2, "Cancel", pf::BS_PUSHBUTTON | kShown, 88, 114, 40, 14},
    {"SCROLLBAR", 3, "", kShown, 33, 18, 89, 12},
    {"BUTTON", 4, "Loop", pf::BS_AUTOCHECKBOX | kShown, 28, 53, 91, 9},
    {"BUTTON", 5, "Black", kFirstRadio, 28, 82, 35, 10},
    {"BUTTON", 6, "White", kRadio, 28, 96, 35, 10},
};

// Button 12 stands before 11 here and carries the group style, so template order and id order
// differ. The runner goes by the ids: 11 is the first choice of that group and 12 the second.
const pf::DialogItemTemplate kMusicItems[] = {
    {"BUTTON", 1, "OK", pf::BS_DEFPUSHBUTTON | kShown, 70, 224, 48, 14},
    {"BUTTON", 2, "Cancel", pf::BS_PUSHBUTTON | kShown, 156, 224, 48, 14},
    {"SCROLLBAR", 3, "", kShown, 96, 2, 105, 11},
    {"BUTTON", 4, "1", kFirstRadio, 6, 66, 138, 8},
    {"BUTTON", 5, "2", kRadio, 6, 78, 138, 8},
    {"BUTTON", 6, "3", kRadio, 6, 90, 138, 8},
    {"BUTTON", 7, "4", kRadio, 6, 102, 138, 8},
    {"BUTTON", 8, "5", kRadio, 6, 114, 138, 8},
    {"BUTTON", 9, "6", kRadio, 6, 126, 138, 8},
    {"BUTTON", 10, "7", kRadio, 6, 138, 138, 8},
    {"BUTTON", 12, "one", kFirstRadio, 150, 20, 51, 8},
    {"BUTTON", 11, "all", kRadio, 92, 20, 53, 8},
    {"BUTTON", 13, "on", pf::BS_AUTOCHECKBOX | kShown, 90, 36, 35, 8},
};

const pf::DialogItemTemplate kNoticeItems[] = {
    {"BUTTON", 1, "OK", pf::BS_DEFPUSHBUTTON | kShown, 100, 40, 50, 14},
    {"STATIC", 2, "old", kShown, 10, 8, 230, 8},
};

// The last number of each row is the length of its item array and has to be changed along with it:
// 6, 13 and 2.
const pf::DialogTemplate kTemplates[] = {
    {kSlide, "Slides", kStyle, 0, 0, 154, 138, "", 10, kSlideItems, 6},
    {kMusic, "Music", kStyle, 0, 0, 274, 246, "", 10, kMusicItems, 13},
    {kNotice, "Notice", kStyle, 0, 0, 250, 62, "", 10, kNoticeItems, 2},
};

const pf::ResourcePack kPack = {nullptr, 0, nullptr, 0, kTemplates, 3, nullptr, 0};

// The scroll bar item points at this range through its data field; without it the runner refuses
// the dialog.
QVScrollRange gVolumeRange = {0, 7};

// The music dialog's items: {OK, Cancel, scroll bar 0..7, radio group of 7, radio group of 2,
// check box}.
struct MusicItems {
    QVDialogItem items[6] = {
        {QV_ITEM_OK, 1, 0, 0, nullptr},
        {QV_ITEM_CANCEL, 1, 0, 0, nullptr},
        {QV_ITEM_SCROLLBAR, 1, 2, 0, &gVolumeRange},
        {QV_ITEM_RADIO_GROUP, 1, 3, 7, nullptr},
        {QV_ITEM_RADIO_GROUP, 1, 2, 2, nullptr},
        {QV_ITEM_CHECKBOX, 1, 1, 0, nullptr},
    };
    std::vector<i32> values() const {
        std::vector<i32> v;
        for (const QVDialogItem& i : items) v.push_back(i.value);
        return v;
    }
};

Step step(Step::Kind kind, int id = 0, int value = 0) {
    Step s;
    s.kind = kind;
    s.id = id;
    s.value = value;
    return s;
}

// The script takes a plain function pointer, so a lambda passed here cannot capture anything. That
// is why the tests hand data in and out through globals such as gScroll and gLooked.
Step call(void (*fn)(pf::Window*)) {
    Step s = step(Step::Call);
    s.call = fn;
    return s;
}

// What the callback heard.
struct Heard {
    HWND dialog;
    u32 control;
    u32 command;
    bool scratch;        // a scratch area was given
    bool scratchZeroed;  // and it held only zeros
    // Is -1 when gWatched is not set.
    i32 okValue;         // the scroll-bar item's value at that moment
    u8 dialogActive;
};

std::vector<Heard> gHeard;
// Points at the items of the running test so that the callback can read their values while the
// dialog is still open. SetUp resets it, because those items live on the stack of a single test.
QVDialogItem* gWatched = nullptr;

// Records each call for the test to check afterwards. With no scratch area the loop is skipped and
// zeroed stays true, so scratchZeroed means something only when scratch is true.
u8 hearCallback(HWND dialog, u32 control, u32 command, void* scratch) {
    bool zeroed = true;
    for (int i = 0; scratch && i < 256; i++) zeroed = zeroed && static_cast<u8*>(scratch)[i] == 0;
    gHeard.push_back(Heard{dialog, control, command, scratch != nullptr, zeroed,
                           gWatched ? gWatched[2].value : -1, gDialogActive});
    return 1;
}

std::vector<int> gLooked;

int check(pf::Window* dlg, int id) {
    return int(pf::sendDlgItemMessage(dlg, id, pf::BM_GETCHECK, 0, 0));
}

// Appends eleven numbers: the scroll position, then the check state of ids 4 to 13 in that order,
// so id n is found at index n - 3.
void lookAtMusicControls(pf::Window* dlg) {
    gLooked.push_back(pf::getScrollPos(pf::getDlgItem(dlg, 3)));
    for (int id = 4; id <= 13; id++) gLooked.push_back(check(dlg, id));
}

class DialogRunTest : public CoreTest {
protected:
    // Adds the resource pack once per process, since this runs before every test. No window system
    // is started here: each test does that itself, or starts a whole title.
    void SetUp() override {
        static bool added = false;
        if (!added) pf::addResourcePack(&kPack);
        added = true;
        hl::clearDialogScripts();
        gHeard.clear();
        gLooked.clear();
        gWatched = nullptr;
    }
    void TearDown() override {
        // A script that no dialog took would otherwise be played by the next dialog to open.
        hl::clearDialogScripts();
        CoreTest::TearDown();
    }
};

// ---- Ids, filling and reading back -------------------------------------------------------

TEST_F(DialogRunTest, ItemsTakeIdsInOrderAndRadioGroupsTakeOnePerButton) {
    startWindowSystem();
    MusicItems m;
    // The script has to be queued first, because QVrunDialog returns only when the dialog has
    // ended. The first step looks at the controls as they were filled, before the later ones
    // change them.
    hl::scriptDialog({call(lookAtMusicControls), step(Step::SetValue, 3, 5), step(Step::Press, 9),
                      step(Step::Press, 11), step(Step::SetValue, 13, 0), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), 1);
    // Scroll bar 2; radio 4-10 with the third (6) checked; radio 11-12 with the second (12); 13.
    EXPECT_EQ(gLooked, (std::vector<int>{2, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(gDialogOkId, 1u);
    EXPECT_EQ(gDialogCancelId, 2u);
    // Button 9 is the sixth of ids 4 to 10 and button 11 the first of its pair, hence 6 and 1. The
    // scroll bar was set to 5 and the check box cleared, while the OK and Cancel items keep 0.
    EXPECT_EQ(m.values(), (std::vector<i32>{0, 0, 5, 6, 1, 0}));
    EXPECT_EQ(gDialogActive, 0);
}

struct EndCase {
    const char* name;
    std::vector<Step> steps;
    i16 result;
    std::vector<i32> values;
};

TEST_F(DialogRunTest, OkReadsBackAndEveryOtherEndingLeavesTheValues) {
    startWindowSystem();
    const std::vector<i32> unchanged = {0, 0, 2, 3, 2, 1};
    // Takes the scroll bar to 7, the first radio group to its first button and the check box from
    // on to off. The second group is left alone, so its value stays 2 even after OK.
    std::vector<Step> moves = {step(Step::SetValue, 3, 7), step(Step::Press, 4), step(Step::Press, 13)};
    auto then = [&](Step last) {
        std::vector<Step> s = moves;
        s.push_back(last);
        return s;
    };
    const EndCase cases[] = {
        {"OK with nothing changed", {step(Step::Press, 1)}, 1, unchanged},
        {"OK after moves", then(step(Step::Press, 1)), 1, {0, 0, 7, 1, 2, 0}},
        {"Cancel after moves", then(step(Step::Press, 2)), 0, unchanged},
        {"Escape after moves", then(step(Step::Key, 0, pf::VK_ESCAPE)), 0, unchanged},
        {"Enter is OK", then(step(Step::Key, 0, pf::VK_RETURN)), 1, {0, 0, 7, 1, 2, 0}},
        {"the close box", then(step(Step::Close)), 0, unchanged},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for every case, so that values read back by one ending cannot pass for the
        // untouched values of the next.
        MusicItems m;
        hl::scriptDialog(c.steps);
        EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), c.result);
        EXPECT_EQ(m.values(), c.values);
    }
}

TEST_F(DialogRunTest, TheFirstCheckedButtonOfAGroupCounts) {
    startWindowSystem();
    MusicItems m;
    // Set without the automatic clearing, as a procedure could.
    hl::scriptDialog({call([](pf::Window* dlg) {
                          // BM_SETCHECK changes only the button it is sent to, unlike a press.
                          // Button 6 is still checked from the starting value 3, so three buttons
                          // are on, and the lowest, id 5, gives 5 - 4 + 1 = 2.
                          pf::sendDlgItemMessage(dlg, 8, pf::BM_SETCHECK, pf::BST_CHECKED, 0);
                          pf::sendDlgItemMessage(dlg, 5, pf::BM_SETCHECK, pf::BST_CHECKED, 0);
                      }),
                      step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), 1);
    EXPECT_EQ(m.items[3].value, 2);  // 5, 6 and 8 were checked
}

TEST_F(DialogRunTest, AGroupWithNothingCheckedKeepsItsValue) {
    startWindowSystem();
    MusicItems m;
    // Neither 0 nor 9 names a button, 9 being beyond the group's two. Nothing is checked in either
    // group, so OK has nothing to read back and both numbers survive, even the one out of range.
    m.items[3].value = 0;  // checks no button
    m.items[4].value = 9;
    hl::scriptDialog({call(lookAtMusicControls), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), 1);
    EXPECT_EQ(gLooked, (std::vector<int>{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m.items[3].value, 0);
    EXPECT_EQ(m.items[4].value, 9);
}

TEST_F(DialogRunTest, DisabledItemsDisableTheirControls) {
    startWindowSystem();
    MusicItems m;
    // One item can stand for several controls: item 2 is id 3, item 4 is both ids 11 and 12, and
    // item 5 is id 13. Those four are the zeros in the expected list.
    m.items[2].enabled = 0;
    m.items[4].enabled = 0;
    m.items[5].enabled = 0;
    hl::scriptDialog({call([](pf::Window*) {
                          for (int id = 1; id <= 13; id++) gLooked.push_back(hl::controlEnabled(id) ? 1 : 0);
                      }),
                      step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), 1);
    EXPECT_EQ(gLooked, (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(DialogRunTest, TextItemsSetTheirControlWhenGivenAText) {
    startWindowSystem();
    // Static so that the lambda below can write to it without a capture and still be passed as a
    // function pointer.
    static std::string shown;
    char text[] = "new";
    QVDialogItem items[2] = {{QV_ITEM_OK, 1, 0, 0, nullptr}, {QV_ITEM_TEXT, 1, 0, 0, text}};
    auto noteText = [](pf::Window*) { shown = hl::controlText(2); };
    hl::scriptDialog({call(noteText), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kNotice, "", 2, items, nullptr), 1);
    EXPECT_EQ(shown, "new");
    // Without a text the control keeps what the template gave it, here \"old\".
    items[1].data = nullptr;
    hl::scriptDialog({call(noteText), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kNotice, "", 2, items, nullptr), 1);
    EXPECT_EQ(shown, "old");
}

// ---- Scroll bar --------------------------------------------------------------------------

struct ScrollCase {
    i32 start;
    u32 request;
    int thumb;
    i32 after;
};

ScrollCase gScroll;

TEST_F(DialogRunTest, TheRunnerMovesTheScrollBarAndTheCallbackHearsEachMove) {
    startWindowSystem();
    // A line and a page both move by one. Results are held within 0 to 7: a line right from 7
    // stays at 7, and a thumb dropped at 9 ends at 7.
    const ScrollCase cases[] = {
        {7, pf::SB_LINERIGHT, 0, 7}, {0, pf::SB_LINELEFT, 0, 0},   {3, pf::SB_PAGERIGHT, 0, 4},
        {3, pf::SB_PAGELEFT, 0, 2},  {3, pf::SB_THUMBTRACK, 5, 5}, {3, pf::SB_THUMBPOSITION, 9, 7},
        {3, pf::SB_LINERIGHT, 0, 4},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << " from " << c.start);
        gScroll = c;
        gHeard.clear();
        MusicItems m;
        m.items[2].value = c.start;
        hl::scriptDialog({call([](pf::Window* dlg) {
                              pf::Window* bar = pf::getDlgItem(dlg, 3);
                              // WM_HSCROLL carries the request in the low 16 bits and the thumb
                              // position in the bits above, so tracking to 5 is 5 << 16 with
                              // SB_THUMBTRACK added.
                              uintptr_t wParam = (uintptr_t(gScroll.thumb) << 16) | gScroll.request;
                              pf::sendMessage(dlg, pf::WM_HSCROLL, wParam, reinterpret_cast<intptr_t>(bar));
                              pf::sendMessage(dlg, pf::WM_HSCROLL, pf::SB_ENDSCROLL, reinterpret_cast<intptr_t>(bar));
                          }),
                          step(Step::Press, 1)});
        EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, hearCallback), 1);
        EXPECT_EQ(m.items[2].value, c.after);
        // Opening, the one move (end-scroll is no move), OK.
        ASSERT_EQ(gHeard.size(), 3u);
        // For a scroll move the callback gets the id of the bar as control and the new position as
        // command. It is called even when the position did not change, as in the rows that start
        // at an end of the range.
        EXPECT_EQ(gHeard[1].control, 3u);
        EXPECT_EQ(gHeard[1].command, u32(c.after));
    }
}

// ---- Callback ----------------------------------------------------------------------------

TEST_F(DialogRunTest, CallbackHearsTheOpeningEveryCommandAndTheMovesInOrder) {
    startWindowSystem();
    MusicItems m;
    // Has to be set before the dialog runs, or okValue would record -1.
    gWatched = m.items;
    hl::scriptDialog({step(Step::Press, 5), step(Step::SetValue, 3, 4), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, hearCallback), 1);
    ASSERT_EQ(gHeard.size(), 5u);
    HWND dialog = gHeard[0].dialog;
    ASSERT_NE(dialog, nullptr);
    // A command arrives as control 0 with the button's id, a scroll move as the bar's id with its
    // position, and the opening as two zeros. Setting the bar to 4 therefore gives {3, 4} twice
    // and pressing OK gives {0, 1}.
    const u32 expected[5][2] = {{0, 0}, {0, 5}, {3, 4}, {3, 4}, {0, 1}};  // track and release
    for (size_t i = 0; i < gHeard.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gHeard[i].dialog, dialog);
        EXPECT_EQ(gHeard[i].control, expected[i][0]);
        EXPECT_EQ(gHeard[i].command, expected[i][1]);
        // The opening call is the only one that comes without a scratch area.
        EXPECT_EQ(gHeard[i].scratch, i != 0);
        EXPECT_EQ(gHeard[i].dialogActive, 1);
    }
    EXPECT_TRUE(gHeard[1].scratchZeroed);
    EXPECT_EQ(gHeard[4].okValue, 4);  // the values were read back before the OK callback
}

TEST_F(DialogRunTest, ADialogWithoutItemsClosesOnAClickAndNeverCallsBack) {
    startWindowSystem();
    // Compared again after the run, so that the dialog must have been ended by the click.
    int abandoned = hl::abandonedDialogs();
    hl::scriptDialog({call([](pf::Window* dlg) {
        // The mouse works in screen coordinates, so a point just inside the dialog's client area
        // is converted first.
        pf::Point p = pf::clientToScreen(dlg, pf::Point{2, 2});
        hl::mouseMove(p.x, p.y);
        hl::mouseButton(0, true);
        hl::mouseButton(0, false);
    })});
    EXPECT_EQ(QVrunDialog(kSlide, "", 0, nullptr, hearCallback), 0);
    EXPECT_TRUE(gHeard.empty());
    EXPECT_EQ(hl::abandonedDialogs(), abandoned);
}

// ---- Refused arguments -------------------------------------------------------------------

struct BadCase {
    const char* name;
    // Tested as a signed 16-bit number: 0x8001 becomes -32767 and is refused for being below 128,
    // just as 127 is.
    u16 dialogId;
    i16 count;
    bool items;
    bool rangeGiven;
};

TEST_F(DialogRunTest, BadArgumentsBeepAndShowNothing) {
    startWindowSystem();
    const BadCase cases[] = {
        {"dialog id below 128", 127, 6, true, true},
        {"dialog id negative as 16 bits", 0x8001, 6, true, true},
        {"negative count", kMusic, -1, true, true},
        {"no items for a count", kMusic, 6, false, true},
        {"a scroll bar without its range", kMusic, 6, true, false},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MusicItems m;
        if (!c.rangeGiven) m.items[2].data = nullptr;
        // Every refused case leaves its script in the queue, so without this the pending count
        // below would grow from row to row.
        hl::clearDialogScripts();
        // If a dialog did open by mistake, this script would close it with OK, and the pending
        // count would then show that it had been taken.
        hl::scriptDialog({step(Step::Press, 1)});
        int beeps = hl::beeps();
        EXPECT_EQ(QVrunDialog(c.dialogId, "", c.count, c.items ? m.items : nullptr, hearCallback), 0);
        EXPECT_EQ(hl::beeps(), beeps + 1);
        EXPECT_EQ(hl::pendingDialogScripts(), 1);  // no dialog took it
        EXPECT_TRUE(gHeard.empty());
        EXPECT_EQ(gDialogActive, 0);
    }
}

TEST_F(DialogRunTest, AMissingTemplateGives255) {
    startWindowSystem();
    MusicItems m;
    int beeps = hl::beeps();
    // 999 passes the argument checks, so there is no beep. The failure shows only in the result,
    // 255, which differs from the 0 of a cancelled or refused dialog.
    EXPECT_EQ(QVrunDialog(999, "", 6, m.items, hearCallback), 255);
    EXPECT_EQ(hl::beeps(), beeps);
    EXPECT_EQ(gDialogActive, 0);
}

// ---- Over the framework's windows --------------------------------------------------------

const QVEventDef kEvents[] = {{0x1001, recordA, 1}};
QVSceneDef kScene = {0, nullptr, nullptr, 1, kEvents};

// Starts as true so that the check for false fails if the scripted step never ran.
bool gMainEnabled = true;
int gBeepsBefore = 0, gBeepsAfter = 0;

TEST_F(DialogRunTest, OverTheMainWindowTheFrameworkKeepsDispatchingAndTheMainWindowBeeps) {
    Title t;
    t.scenes = {kScene};
    ASSERT_TRUE(startTitle(t));
    QVrunUntilIdle();
    // Drops whatever start-up recorded, so that an A found at the end must have been dispatched
    // while the dialog was open.
    gCalls.clear();
    MusicItems m;
    hl::scriptDialog({call([](pf::Window*) {
                          // The main window is disabled for as long as the dialog runs and must be
                          // enabled again once QVrunDialog has returned.
                          gMainEnabled = pf::isWindowEnabled(QVgetWindowHandle(1));
                          QVEvent e = {0x1001, 0, 0, 0, 0, 0};
                          QVpostEvent(&e, 0);
                          // A message the framework window handles drains the queue.
                          RECT r = {0, 0, 10, 10};
                          pf::invalidateRect(QVgetWindowHandle(1), &r, false);
                          // The click goes to the disabled main window. The second count is taken
                          // in a separate step, so that the dialog's message loop can handle the
                          // click in between.
                          gBeepsBefore = hl::beeps();
                          hl::mouseMove(5, 5);
                          hl::mouseButton(0, true);
                          hl::mouseButton(0, false);
                      }),
                      call([](pf::Window*) { gBeepsAfter = hl::beeps(); }), step(Step::Press, 1)});
    EXPECT_EQ(QVrunDialog(kMusic, "Music", 6, m.items, nullptr), 1);
    EXPECT_FALSE(gMainEnabled);
    EXPECT_TRUE(pf::isWindowEnabled(QVgetWindowHandle(1)));
    EXPECT_GT(gBeepsAfter, gBeepsBefore);
    std::vector<std::string> names = callNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "A"), names.end());
}

}  // namespace
