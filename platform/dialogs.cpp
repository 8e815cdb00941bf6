// Modal dialogs from templates: dialog units, the dialog window and its loop with the
// keyboard interface, and the dialog toolkit's controls: buttons (push, default, check box,
// radio), static text and the horizontal scroll bar.
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pf {

// ---- Dialog units ------------------------------------------------------------------------

// "ＭＳ ゴシック" in CP932.
constexpr const char* kModelFace = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr int kModelPoints = 10;

int dialogFontPixels(int points) {
    // Adding 36, half of 72, rounds the division to the nearest pixel at 96 dots per inch: 11
    // points give 1092 / 72 = 15, where the exact size is 14.67, and 10 points give 13.
    return (points * 96 + 36) / 72;
}

// Measured once: the model never changes.
static Point modelBaseUnits() {
    static Point units;
    // A width of zero marks the units as not measured yet, so the font and the memory DC are
    // created on the first call and later calls reuse the static value.
    if (units.x == 0) {
        Font* font = createFont(kModelFace, dialogFontPixels(kModelPoints), 400, false, false);
        DC* dc = createMemoryDC();
        selectFont(dc, font);
        const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        Point extent = measureText(dc, letters, 52);
        deleteDC(dc);
        deleteFont(font);
        // The horizontal unit is the average width of the 52 letters, with 26 added to round to
        // nearest: an extent of 340 gives 366 / 52 = 7. The vertical unit is the measured text
        // height.
        units = Point{(extent.x + 26) / 52, extent.y};
    }
    return units;
}

int dialogBaseUnitX() {
    return modelBaseUnits().x;
}

int dialogBaseUnitY() {
    return modelBaseUnits().y;
}

Rect dialogUnitsToPixels(int x, int y, int cx, int cy) {
    int bx = dialogBaseUnitX(), by = dialogBaseUnitY();
    // The right and bottom edges are scaled from x + cx and y + cy, not from a scaled width, so
    // neighbours in the template meet without a gap. With a base unit of 7, an item at x 5, cx 6
    // spans pixels 8 to 19, and one starting at x 11 also begins at 19. Scaling the width by
    // itself would end the first at 18.
    return Rect{x * bx / 4, y * by / 8, (x + cx) * bx / 4, (y + cy) * by / 8};
}

// ---- Dialog state ------------------------------------------------------------------------

constexpr const char* kDialogClass = "#Dialog";

// One of these lives on the stack of each running dialogBox call, and gDialogs points to it.
// endDialog writes done and result here, and the dialog loop and dialogBox read them.
struct DialogState {
    int templateId = 0;
    DialogProc proc = nullptr;
    bool done = false;
    intptr_t result = 0;
    Font* font = nullptr;
};

// Dialogs up now, innermost last.
static std::vector<std::pair<Window*, DialogState*>> gDialogs;

// The handle is compared and not dereferenced, so a window that is already gone may be passed.
// Null means the window is not a running dialog, or that dialogBox has not registered it yet.
static DialogState* dialogOf(const Window* dlg) {
    for (auto& d : gDialogs) {
        if (d.first == dlg) return d.second;
    }
    return nullptr;
}

Window* currentDialog() {
    // The innermost dialog can have been destroyed while dialogBox is still unwinding; liveWindow
    // guards against handing out that handle.
    return gDialogs.empty() ? nullptr : liveWindow(gDialogs.back().first);
}

int dialogTemplateId(const Window* dlg) {
    DialogState* s = dialogOf(dlg);
    return s ? s->templateId : 0;
}

bool endDialog(Window* dlg, intptr_t result) {
    DialogState* s = dialogOf(dlg);
    if (!s) return false;
    // This leaves the window standing: the loop sees the flag on its next round and dialogBox then
    // cleans up. It may be called during WM_INITDIALOG, in which case the dialog is not shown at
    // all. A second call replaces the result.
    s->done = true;
    s->result = result;
    return true;
}

static uint32_t buttonType(const Window* w) {
    // The window is dereferenced without a test, so it must be live. The predicates below ask
    // isButton first, and the && order matters for that reason.
    return uint32_t(liveWindow(w)->style & BS_TYPEMASK);
}

static bool isButton(const Window* w) {
    return liveWindow(w) && windowClassName(w) == "BUTTON";
}

static bool isPushButton(const Window* w) {
    return isButton(w) && (buttonType(w) == BS_PUSHBUTTON || buttonType(w) == BS_DEFPUSHBUTTON);
}

static bool isRadio(const Window* w) {
    return isButton(w) && (buttonType(w) == BS_AUTORADIOBUTTON || buttonType(w) == BS_RADIOBUTTON);
}

int defaultButtonId(Window* dlg) {
    for (Window* c : controlsOf(dlg)) {
        if (isButton(c) && buttonType(c) == BS_DEFPUSHBUTTON) return controlId(c);
    }
    // Without a default push button Enter still stands for IDOK, even if the dialog has no control
    // with that id.
    return IDOK;
}

Window* getDlgItem(Window* dlg, int id) {
    return findControl(dlg, id);
}

intptr_t sendDlgItemMessage(Window* dlg, int id, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    Window* c = getDlgItem(dlg, id);
    // A missing control answers 0, which a caller cannot tell apart from a control that really
    // returned 0.
    return c ? sendMessage(c, msg, wParam, lParam) : 0;
}

bool setDlgItemText(Window* dlg, int id, const char* textCp932) {
    Window* c = getDlgItem(dlg, id);
    if (!c) return false;
    sendMessage(c, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(textCp932 ? textCp932 : ""));
    return true;
}

void setScrollRange(Window* bar, int min, int max, bool redraw) {
    // SBM_SETRANGE does not repaint the bar, hence the separate invalidation below. The cast
    // through intptr_t sign-extends min, so a negative minimum survives the trip through the
    // unsigned wParam.
    sendMessage(bar, SBM_SETRANGE, uintptr_t(intptr_t(min)), max);
    if (redraw) invalidateRect(bar, nullptr, false);
}

int setScrollPos(Window* bar, int pos, bool redraw) {
    return int(sendMessage(bar, SBM_SETPOS, uintptr_t(intptr_t(pos)), redraw ? 1 : 0));
}

int getScrollPos(Window* bar) {
    return int(sendMessage(bar, SBM_GETPOS, 0, 0));
}

// ---- Groups and tab order ----------------------------------------------------------------

// The radio buttons of w's group: from the nearest control at or before w with WS_GROUP up
// to the next one with WS_GROUP, in template order.
static std::vector<Window*> radioGroupOf(Window* w) {
    std::vector<Window*> all = controlsOf(liveWindow(w)->parent);
    size_t at = size_t(std::find(all.begin(), all.end(), w) - all.begin());
    // The search backwards begins at w itself, so a button that carries WS_GROUP starts its own
    // group. If no control before w has the style, the group begins at the parent's first control.
    size_t start = at;
    while (start > 0 && !(all[start]->style & WS_GROUP)) --start;
    std::vector<Window*> group;
    for (size_t i = start; i < all.size(); ++i) {
        // The first control is exempt because it normally carries the WS_GROUP that opened this
        // group; the next one with the style belongs to the following group.
        if (i > start && (all[i]->style & WS_GROUP)) break;
        if (isRadio(all[i])) group.push_back(all[i]);
    }
    return group;
}

static bool takesFocus(const Window* w) {
    return (w->style & WS_TABSTOP) && isWindowEnabled(w) && isWindowVisible(w);
}

// A radio group is entered at its checked button.
static Window* focusTargetOf(Window* w) {
    if (!isRadio(w)) return w;
    for (Window* r : radioGroupOf(w)) {
        // A disabled checked button cannot take the focus, so the group is then entered at the tab
        // stop that was found, as it is when nothing is checked.
        if (sendMessage(r, BM_GETCHECK, 0, 0) == BST_CHECKED && isWindowEnabled(r)) return r;
    }
    return w;
}

static Window* nextTabStop(Window* dlg, Window* from, bool backwards) {
    std::vector<Window*> all = controlsOf(dlg);
    if (all.empty()) return nullptr;
    // The other buttons of the group being left are skipped, so that one Tab leaves the whole
    // group instead of stopping at each radio button; the arrow keys move within it.
    std::vector<Window*> fromGroup = from && isRadio(from) ? radioGroupOf(from) : std::vector<Window*>{};
    long n = long(all.size());
    long at = long(std::find(all.begin(), all.end(), from) - all.begin());
    // When from is null or not one of the controls, the start is placed so that the first step
    // lands on an end of the list: going forwards from n - 1 wraps to 0, going backwards from 0
    // wraps to n - 1.
    if (at == n) at = backwards ? 0 : n - 1;
    for (long step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, so n is added and the remainder
        // taken again. With 5 controls, one step back from 0 gives -1, then 4. The loop runs to n
        // steps, so it ends by trying from itself, which may be the sole tab stop.
        Window* w = all[size_t(((at + (backwards ? -step : step)) % n + n) % n)];
        bool sameGroup = std::find(fromGroup.begin(), fromGroup.end(), w) != fromGroup.end();
        if (takesFocus(w) && !sameGroup) return focusTargetOf(w);
    }
    return nullptr;
}

// ---- Dialog window and loop --------------------------------------------------------------

static intptr_t dialogWindowProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    DialogState* s = dialogOf(wnd);
    // The dialog's procedure sees each message first, and any non-zero answer stops the handling
    // below and becomes 1. During window creation there is no state yet, so those messages go
    // straight to the switch.
    if (s && s->proc && s->proc(wnd, msg, wParam, lParam)) return 1;
    switch (msg) {
    case WM_SYSCOMMAND:
        // Closing is turned into the cancel command and nothing is destroyed here: the dialog ends
        // when its procedure answers with endDialog. Other system commands that the procedure
        // leaves alone have no effect.
        if (wParam == SC_CLOSE) sendMessage(wnd, WM_COMMAND, IDCANCEL, reinterpret_cast<intptr_t>(findControl(wnd, IDCANCEL)));
        return 0;
    case WM_CLOSE:
        sendMessage(wnd, WM_COMMAND, IDCANCEL, reinterpret_cast<intptr_t>(findControl(wnd, IDCANCEL)));
        return 0;
    default:
        return defWindowProc(wnd, msg, wParam, lParam);
    }
}

static void sendButtonCommand(Window* dlg, int id) {
    Window* button = findControl(dlg, id);
    // A disabled button swallows its key, but a missing one does not: the command is then sent
    // with a null control, so Escape works in a dialog without a cancel button.
    if (button && !isWindowEnabled(button)) return;
    // The high word stays 0, which is BN_CLICKED, so the procedure cannot tell a key from a real
    // click by the code.
    sendMessage(dlg, WM_COMMAND, uintptr_t(uint32_t(id) & 0xFFFF), reinterpret_cast<intptr_t>(button));
}

// Tab, Enter and Escape belong to the dialog, whichever control has the focus; true when the
// message was one of them.
static bool dialogKey(Window* dlg, const Msg& m) {
    if (m.message != WM_KEYDOWN || !belongsTo(m.wnd, dlg)) return false;
    Window* focus = focusWindow();
    // While a combo box has its list open, Enter and Escape must reach it as ordinary keys;
    // otherwise they would confirm or cancel the whole dialog.
    bool comboOpen = focus && windowClassName(focus) == "COMBOBOX" && sendMessage(focus, CB_GETDROPPEDSTATE, 0, 0);
    switch (m.wParam) {
    case VK_TAB:
        if (Window* next = nextTabStop(dlg, focus, (getKeyState(VK_SHIFT) & 0x8000) != 0)) setFocus(next);
        // Tab is consumed even when there is nowhere to move, so no control receives it as input.
        return true;
    case VK_RETURN:
        if (comboOpen) return false;
        // A focused push button takes Enter for itself. With the focus on anything else, such as
        // an edit control or a check box, the default button is meant.
        sendButtonCommand(dlg, focus && isPushButton(focus) && belongsTo(focus, dlg) ? controlId(focus) : defaultButtonId(dlg));
        return true;
    case VK_ESCAPE:
        if (comboOpen) return false;
        sendButtonCommand(dlg, IDCANCEL);
        return true;
    default:
        return false;
    }
}

static bool isInput(uint32_t msg) {
    // Both tests are ranges, so they depend on the numeric order of the message constants: every
    // message numbered between the two ends counts as input.
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

static bool isPress(uint32_t msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

// Input for other windows is withheld (a press beeps); everything else is delivered.
static void runDialogLoop(Window* dlg, DialogState* s) {
    constexpr uint64_t kWaitSliceMs = 1000;
    // Both conditions are checked again after each message, since any handler may have called
    // endDialog or destroyed the window.
    while (!s->done && liveWindow(dlg)) {
        Msg m;
        if (!peekMessage(&m, nullptr, 0, 0, true)) {
            // With the queue empty the backend is first offered the chance to drive the dialog. If
            // it declines, the loop waits with a deadline one second ahead and then looks at its
            // conditions again.
            if (!backend()->driveModal(dlg)) waitUntil(clockMs() + kWaitSliceMs, true);
            continue;
        }
        if (m.message == WM_QUIT) {
            // The quit request was taken off the queue, so it is posted again for the loop outside
            // this dialog. Returning without done set leaves the result at 0 unless a procedure
            // had set one.
            postQuitMessage(int(m.wParam));
            return;
        }
        if (isInput(m.message) && !belongsTo(m.wnd, dlg)) {
            if (isPress(m.message)) beep(0);
            continue;
        }
        // This comes before translation, so a Tab, Enter or Escape that the dialog uses does not
        // also produce a character message.
        if (dialogKey(dlg, m)) continue;
        translateMessage(&m);
        dispatchMessage(&m);
    }
}

static Window* createDialogWindow(const DialogTemplate* t, Window* owner) {
    WindowClass wc;
    wc.name = kDialogClass;
    wc.proc = dialogWindowProc;
    wc.background = kFaceColour;
    wc.cursor = arrowCursor();
    registerClass(wc);  // already there after the first dialog
    // The window starts hidden whatever the template says, so that the procedure can fill in the
    // controls during WM_INITDIALOG before anything appears; dialogBox shows it afterwards.
    uint32_t style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    // The template's size describes the client area, so the frame is added around it. The dialog
    // is then centred on the desktop: 300 pixels wide on a desktop of 640 gives a left edge of
    // 170.
    Rect client = dialogUnitsToPixels(0, 0, t->cx, t->cy);
    Rect frame = frameAround(style, client);
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    Rect desk = desktopRect();
    int left = (desk.right - w) / 2, top = (desk.bottom - h) / 2;
    uint32_t exStyle = owner ? 0u : uint32_t(WS_EX_TOPMOST);
    return createWindow(kDialogClass, t->caption, style, exStyle,
                        Rect{left, top, left + w, top + h}, owner);
}

static void createTemplateControls(Window* dlg, const DialogTemplate* t, Font* font) {
    for (int i = 0; i < t->itemCount; ++i) {
        const DialogItemTemplate& item = t->items[i];
        Rect r = dialogUnitsToPixels(item.x, item.y, item.cx, item.cy);
        Window* c = createControl(item.className, item.text, item.style, r, dlg, item.id);
        // All controls share the dialog's one font, so dialogBox must keep it until their windows
        // are destroyed. An item whose class createControl does not know is skipped.
        if (c) sendMessage(c, WM_SETFONT, reinterpret_cast<uintptr_t>(font), 0);
    }
}

intptr_t dialogBox(int templateId, Window* owner, DialogProc proc, intptr_t initParam) {
    const DialogTemplate* t = findDialog(templateId);
    // Failure is reported as -1 before anything has been created, so there is nothing to undo; a
    // procedure that ends its dialog with -1 looks the same to the caller.
    if (!t || !started()) return -1;
    // The owner may be given as a child control, so its top-level window is used. A dead owner
    // counts as none, which makes the dialog topmost.
    Window* ownerTop = owner && liveWindow(owner) ? topLevelOf(liveWindow(owner)) : nullptr;
    DialogState state;
    state.templateId = templateId;
    state.proc = proc;
    state.font = createFont(t->fontName, dialogFontPixels(t->fontSize > 0 ? t->fontSize : kModelPoints), 400, false, false);
    Window* dlg = createDialogWindow(t, ownerTop);
    if (!dlg) {
        deleteFont(state.font);
        return -1;
    }
    // Registration must precede the controls and WM_INITDIALOG, because dialogWindowProc finds the
    // procedure through this list. The pointer to the local state stays valid since the entry is
    // erased before this function returns.
    gDialogs.emplace_back(dlg, &state);
    createTemplateControls(dlg, t, state.font);
    // The owner and the program's other windows, as the owner's own pop-ups: only the
    // dialog takes input meanwhile.
    std::vector<Window*> disabled = disableTopLevelsBut(dlg);
    Window* first = nextTabStop(dlg, nullptr, false);
    intptr_t focusFirst = sendMessage(dlg, WM_INITDIALOG, reinterpret_cast<uintptr_t>(first), initParam);
    // The procedure may have ended or destroyed the dialog while initialising. Showing and looping
    // are then skipped, but the clean-up below still runs in full.
    if (!state.done && liveWindow(dlg)) {
        showWindow(dlg, SW_SHOW);
        first = nextTabStop(dlg, nullptr, false);  // the procedure may have changed the controls
        // A zero answer to WM_INITDIALOG puts the focus on the dialog window itself, and so does a
        // dialog without any tab stop.
        setFocus(focusFirst && first ? first : dlg);
        paintWhole(dlg);
        runDialogLoop(dlg, &state);
    }
    backend()->endModal(dlg);
    // The owner comes back first, so that activation can pass to it.
    for (Window* w : disabled) enableWindow(w, true);
    destroyWindow(dlg);
    // Erasing comes after destroyWindow, so the procedure can still be found for messages sent
    // during destruction. The entry is looked up by the state's address, which is unique to this
    // call even when dialogs are nested.
    gDialogs.erase(std::find_if(gDialogs.begin(), gDialogs.end(), [&](auto& d) { return d.second == &state; }));
    deleteFont(state.font);
    // The owner is tested again because handlers ran in the meantime and may have destroyed it.
    if (liveWindow(ownerTop)) setActiveWindow(ownerTop);
    return state.result;
}

// ---- Drawing helpers ---------------------------------------------------------------------

// A dotted frame just inside r: the keyboard focus.
static void drawFocusFrame(DC* dc, const Rect& r) {
    // A step of 2 with one-pixel squares gives the dots: from left 3 to right 8 the pixels at 3, 5
    // and 7 are drawn. The sides work the same way downwards.
    for (int x = r.left; x < r.right; x += 2) {
        fillRect(dc, Rect{x, r.top, x + 1, r.top + 1}, kDarkEdge);
        fillRect(dc, Rect{x, r.bottom - 1, x + 1, r.bottom}, kDarkEdge);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        fillRect(dc, Rect{r.left, y, r.left + 1, y + 1}, kDarkEdge);
        fillRect(dc, Rect{r.right - 1, y, r.right, y + 1}, kDarkEdge);
    }
}

static void drawLabel(DC* dc, const Window* w, const Rect& r, uint32_t format) {
    std::string text = windowTitle(w);
    selectFont(dc, controlFont(w));
    // The background stays transparent because the callers have already painted the face under the
    // text.
    setBkMode(dc, TRANSPARENT);
    setTextColor(dc, isWindowEnabled(w) ? kDarkEdge : kGreyText);
    drawText(dc, text.data(), int(text.size()), r, format);
}

// ---- Buttons -----------------------------------------------------------------------------

struct ButtonState {
    bool checked = false;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the mouse button went down on it
};

static ButtonState* buttonOf(Window* w) {
    return static_cast<ButtonState*>(controlState(w));
}

static void paintPushButton(DC* dc, Window* w, const ButtonState& s) {
    Rect r = clientRect(w);
    fillRect(dc, r, kFaceColour);
    Rect face = r;
    if (buttonType(w) == BS_DEFPUSHBUTTON) {
        frameRect(dc, r, kDarkEdge);
        // The black ring of a default button takes one pixel on each side, so the edge, label and
        // focus frame are all laid out within the smaller face.
        face = Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    if (s.pressed) {
        frameRect(dc, face, kShadowEdge);
    } else {
        drawEdge3d(dc, face, true);
    }
    Rect label = face;
    if (s.pressed) label = offsetRect(label, 1, 1);
    drawLabel(dc, w, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The frame is placed from the face and not from the label, so it stays still when a press
    // shifts the text by one pixel. Three pixels in, it clears the two-pixel edge.
    if (focusWindow() == w) drawFocusFrame(dc, Rect{face.left + 3, face.top + 3, face.right - 3, face.bottom - 3});
}

static void paintCheckMark(DC* dc, const Rect& box) {
    for (int i = 0; i < 7; ++i) {
        int x = box.left + 3 + i;
        // Seven columns, each three pixels tall, start at offsets 5, 6, 7, 6, 5, 4, 3 from the
        // top: a short stroke down and a longer one up, all within the 13-pixel box.
        int y = i < 3 ? box.top + 5 + i : box.top + 7 - (i - 2);
        fillRect(dc, Rect{x, y, x + 1, y + 3}, kDarkEdge);
    }
}

// The radio circle, 12 pixels across like the era's: o the outer ring, i the inner ring, w
// the inside, x the dot of a checked button. The rings are shaded as the check box's sunken
// edge is, dark above and to the left of the diagonal, light below and to the right.
static const char* const kRadioMark[] = {
    "....oooo....",
    "..ooiiiioo..",
    ".oiiwwwwiio.",
    ".oiwwwwwwio.",
    "oiwwwxxwwwio",
    "oiwwxxxxwwio",
    "oiwwxxxxwwio",
    "oiwwwxxwwwio",
    ".oiwwwwwwio.",
    ".oiiwwwwiio.",
    "..ooiiiioo..",
    "....oooo....",
};

static void paintRadioMark(DC* dc, const Rect& box, bool checked, bool enabled) {
    // The number of rows also serves as the number of columns, so the pattern has to stay square.
    int size = int(std::size(kRadioMark));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            char part = kRadioMark[y][x];
            // The sum x + y is constant along the diagonal that divides light from dark. In row 1
            // the ring pixel at column 8 sums to 9 and is shaded, while the one at column 9 sums
            // to 10 and is light.
            bool upperLeft = x + y < size - 2;
            Rgb colour;
            if (part == 'o') colour = upperLeft ? kShadowEdge : kHighlightEdge;
            else if (part == 'i') colour = upperLeft ? kDarkEdge : kFaceColour;
            else if (part == 'x' && checked) colour = enabled ? kDarkEdge : kGreyText;
            else if (part == 'w' || part == 'x') colour = enabled ? rgb(255, 255, 255) : kFaceColour;
            else continue;
            fillRect(dc, Rect{box.left + x, box.top + y, box.left + x + 1, box.top + y + 1}, colour);
        }
    }
}

static void paintMarkButton(DC* dc, Window* w, const ButtonState& s) {
    Rect r = clientRect(w);
    fillRect(dc, r, kFaceColour);
    // The mark is centred vertically: a control 20 pixels high gives (20 - 13) / 2 = 3, so the box
    // covers rows 3 to 15.
    int top = (r.bottom - kMarkSize) / 2;
    Rect box{0, top, kMarkSize, top + kMarkSize};
    bool enabled = isWindowEnabled(w);
    if (isRadio(w)) {
        paintRadioMark(dc, box, s.checked, enabled);
    } else {
        fillRect(dc, box, enabled && !s.pressed ? rgb(255, 255, 255) : kFaceColour);
        drawEdge3d(dc, box, false);
        if (s.checked) paintCheckMark(dc, box);
    }
    Rect label{kMarkLabelLeft, 0, r.right, r.bottom};
    drawLabel(dc, w, label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focusWindow() == w) drawFocusFrame(dc, Rect{label.left - 1, label.top, r.right, label.bottom});
}

static void paintButton(Window* w, DC* dc, void* state) {
    const ButtonState& s = *static_cast<ButtonState*>(state);
    if (isPushButton(w)) paintPushButton(dc, w, s);
    else paintMarkButton(dc, w, s);
}

static void setChecked(Window* w, bool checked) {
    ButtonState* s = buttonOf(w);
    // Leaving early when nothing changes spares a repaint, which matters when clickButton runs
    // through a whole radio group.
    if (!s || s->checked == checked) return;
    s->checked = checked;
    invalidateRect(w, nullptr, false);
}

// A user's click: automatic buttons change state first, then the parent hears BN_CLICKED.
static void clickButton(Window* w) {
    ButtonState* s = buttonOf(w);
    if (!s || !isWindowEnabled(w)) return;
    // Plain check boxes and radio buttons match neither test: they keep their state, and the
    // parent sets it with BM_SETCHECK after hearing of the click.
    if (buttonType(w) == BS_AUTOCHECKBOX) setChecked(w, !s->checked);
    if (buttonType(w) == BS_AUTORADIOBUTTON) {
        for (Window* other : radioGroupOf(w)) setChecked(other, other == w);
    }
    notifyParent(w, BN_CLICKED);
}

// Arrow keys walk a radio group, checking as they go.
static void stepRadio(Window* w, int delta) {
    std::vector<Window*> group = radioGroupOf(w);
    long n = long(group.size());
    long at = long(std::find(group.begin(), group.end(), w) - group.begin());
    for (long step = 1; step < n; ++step) {
        // The index wraps at both ends: in a group of 3, one step back from 0 gives -1, then 2.
        // Disabled buttons are passed over, and since step stays below n the walk does not come
        // back to w.
        Window* next = group[size_t(((at + delta * step) % n + n) % n)];
        if (!isWindowEnabled(next)) continue;
        setFocus(next);
        clickButton(next);
        return;
    }
}

static void buttonMouse(Window* w, ButtonState* s, uint32_t msg, intptr_t lParam) {
    Point p = mousePoint(lParam);
    Rect c = clientRect(w);
    bool inside = p.x >= 0 && p.y >= 0 && p.x < c.right && p.y < c.bottom;
    if (msg == WM_LBUTTONDOWN) {
        s->tracking = true;
        s->pressed = true;
        // The capture keeps moves and the release coming to this button even when the pointer has
        // left it.
        setCapture(w);
        setFocus(w);
        invalidateRect(w, nullptr, false);
    } else if (msg == WM_MOUSEMOVE && s->tracking && s->pressed != inside) {
        // Dragging off the button lets it rise and coming back pushes it in again; tracking stays
        // set throughout, so this can repeat until the release.
        s->pressed = inside;
        invalidateRect(w, nullptr, false);
    } else if (msg == WM_LBUTTONUP && s->tracking) {
        s->tracking = false;
        s->pressed = false;
        releaseCapture();
        invalidateRect(w, nullptr, false);
        // A release outside cancels the click. This is the last step because the parent's handler
        // may destroy the button, and its state block goes with it.
        if (inside) clickButton(w);
    }
}

static void* newButton(Window*) {
    return new ButtonState;
}

static void deleteButton(Window*, void* state) {
    delete static_cast<ButtonState*>(state);
}

static intptr_t buttonMessage(Window* wnd, void* state, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                              bool* handled) {
    auto* s = static_cast<ButtonState*>(state);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        buttonMouse(wnd, s, msg, lParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) clickButton(wnd);
        if (isRadio(wnd) && (wParam == VK_DOWN || wParam == VK_RIGHT)) stepRadio(wnd, 1);
        if (isRadio(wnd) && (wParam == VK_UP || wParam == VK_LEFT)) stepRadio(wnd, -1);
        return 0;
    case BM_GETCHECK:
        return s->checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Any value other than BST_CHECKED clears the button. Unlike a click, this neither
        // notifies the parent nor unchecks the rest of a radio group.
        setChecked(wnd, wParam == BST_CHECKED);
        return 0;
    case BM_CLICK:
        clickButton(wnd);
        return 0;
    case WM_SETTEXT:
        setWindowTitle(wnd, reinterpret_cast<const char*>(lParam));
        invalidateRect(wnd, nullptr, false);
        return 1;
    default:
        *handled = false;
        return 0;
    }
}

// The entries are positional and must follow the member order of ControlBehaviour: create,
// destroy, paint, message.
static const ControlBehaviour kButton = {newButton, deleteButton, paintButton, buttonMessage};

intptr_t buttonProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return runControl(kButton, wnd, msg, wParam, lParam);
}

// ---- Static text -------------------------------------------------------------------------

intptr_t staticProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    intptr_t result = 0;
    // Static text keeps no state block, so it calls the shared handling directly instead of going
    // through runControl.
    if (commonControlMessage(wnd, msg, wParam, lParam, &result)) return result;
    switch (msg) {
    case WM_PAINT: {
        PaintStruct ps;
        DC* dc = beginPaint(wnd, &ps);
        if (!dc) return 0;
        fillRect(dc, clientRect(wnd), kFaceColour);
        // The low two bits of the style select the alignment; SS_LEFT is 0, so anything but centre
        // and right is drawn from the left.
        uint32_t align = liveWindow(wnd)->style & 3;
        drawLabel(dc, wnd, clientRect(wnd), align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT);
        endPaint(wnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        setWindowTitle(wnd, reinterpret_cast<const char*>(lParam));
        invalidateRect(wnd, nullptr, true);
        return 1;
    default:
        return defWindowProc(wnd, msg, wParam, lParam);
    }
}

// ---- Horizontal scroll bar ---------------------------------------------------------------

// The bar reports what the user does as WM_HSCROLL and moves only when told its position.
enum class BarPart { None, LeftArrow, RightArrow, PageLeft, PageRight, Thumb };

// The range and pos belong to the program, while part, trackPos and dragOffset describe the user's
// current press. Both setters keep pos between min and max; equal ends mean there is nothing to
// scroll.
struct ScrollState {
    int min = 0, max = 0, pos = 0;
    BarPart part = BarPart::None;
    int trackPos = 0;    // where the dragged thumb is drawn
    int dragOffset = 0;  // pointer x minus the thumb's left edge at the press
};

struct BarLayout {
    int arrow;       // width of each arrow button
    int trackLeft;   // the track lies between the arrows
    int trackRight;
    int thumbWidth;
};

static BarLayout barLayout(const Window* w) {
    Rect c = clientRect(w);
    BarLayout l;
    // The arrows are square unless the bar is too short for two of them. A bar of 200 by 16 gets
    // arrows of 16, a track from 16 to 184 and a thumb of 16; one of 20 by 16 gets arrows of 10,
    // an empty track and a thumb of width 0.
    l.arrow = std::min(c.bottom, c.right / 2);
    l.trackLeft = l.arrow;
    l.trackRight = c.right - l.arrow;
    l.thumbWidth = std::min(std::max(8, c.bottom), std::max(0, l.trackRight - l.trackLeft));
    return l;
}

static int thumbLeftAt(const BarLayout& l, const ScrollState& s, int pos) {
    int room = l.trackRight - l.trackLeft - l.thumbWidth;
    // This also guards the division below, since an empty range would divide by zero.
    if (s.max <= s.min || room <= 0) return l.trackLeft;
    // On a 200 by 16 bar the thumb has 152 pixels of room, so with a range of 0 to 100 position 50
    // puts its left edge at 16 + 50 * 152 / 100 = 92.
    return l.trackLeft + int((long(pos - s.min) * room) / (s.max - s.min));
}

// The position whose thumb lies nearest to left.
static int positionAt(const BarLayout& l, const ScrollState& s, int left) {
    int room = l.trackRight - l.trackLeft - l.thumbWidth;
    if (s.max <= s.min || room <= 0) return s.min;
    long offset = std::clamp(left - l.trackLeft, 0, room);
    // Adding half of room rounds to the nearest position. With 152 pixels of room and a range of 0
    // to 100, a left edge of 93 gives (77 * 100 + 76) / 152 = 51. The clamp above holds drags
    // beyond the track at its ends.
    return s.min + int((offset * (s.max - s.min) + room / 2) / room);
}

static BarPart partAt(const Window* w, const ScrollState& s, int x) {
    BarLayout l = barLayout(w);
    if (x < l.trackLeft) return BarPart::LeftArrow;
    if (x >= l.trackRight) return BarPart::RightArrow;
    int thumb = thumbLeftAt(l, s, s.pos);
    if (x < thumb) return BarPart::PageLeft;
    if (x >= thumb + l.thumbWidth) return BarPart::PageRight;
    return BarPart::Thumb;
}

static void sendScroll(Window* bar, uint32_t request, int pos) {
    Window* w = liveWindow(bar);
    if (!w || !w->parent) return;
    // The position travels in 16 bits, so values from 0 to 65535 arrive whole; a handler that
    // needs more can ask with SBM_GETPOS once the position is set.
    uintptr_t wParam = (uintptr_t(uint16_t(pos)) << 16) | request;
    sendMessage(w->parent, WM_HSCROLL, wParam, reinterpret_cast<intptr_t>(bar));
}

static void drawArrowButton(DC* dc, const Rect& r, bool pointsLeft, bool pressed, bool enabled) {
    fillRect(dc, r, kFaceColour);
    if (pressed) frameRect(dc, r, kShadowEdge);
    else drawEdge3d(dc, r, true);
    int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        // Four columns of heights 1, 3, 5 and 7 form the triangle. The tip is at cx - 2 when it
        // points left and at cx + 1 when it points right.
        int x = pointsLeft ? cx - 2 + i : cx + 1 - i;
        fillRect(dc, Rect{x, cy - i, x + 1, cy + i + 1}, enabled ? kDarkEdge : kGreyText);
    }
}

static void paintScrollBar(Window* w, DC* dc, void* state) {
    const ScrollState& s = *static_cast<ScrollState*>(state);
    Rect c = clientRect(w);
    BarLayout l = barLayout(w);
    bool enabled = isWindowEnabled(w);
    fillRect(dc, Rect{l.trackLeft, 0, l.trackRight, c.bottom}, rgb(224, 224, 224));
    if (s.part == BarPart::PageLeft || s.part == BarPart::PageRight) {
        int thumb = thumbLeftAt(l, s, s.pos);
        Rect pressedPage = s.part == BarPart::PageLeft ? Rect{l.trackLeft, 0, thumb, c.bottom}
                                                      : Rect{thumb + l.thumbWidth, 0, l.trackRight, c.bottom};
        fillRect(dc, pressedPage, kDarkEdge);
    }
    drawArrowButton(dc, Rect{0, 0, l.arrow, c.bottom}, true, s.part == BarPart::LeftArrow, enabled);
    drawArrowButton(dc, Rect{l.trackRight, 0, c.right, c.bottom}, false, s.part == BarPart::RightArrow, enabled);
    if (enabled && s.max > s.min) {
        // During a drag the thumb follows trackPos. After the release it is drawn at pos again, so
        // it jumps back unless the parent has answered by setting the position.
        int left = thumbLeftAt(l, s, s.part == BarPart::Thumb ? s.trackPos : s.pos);
        Rect thumb{left, 0, left + l.thumbWidth, c.bottom};
        fillRect(dc, thumb, kFaceColour);
        drawEdge3d(dc, thumb, true);
        if (focusWindow() == w) drawFocusFrame(dc, Rect{thumb.left + 2, 2, thumb.right - 2, c.bottom - 2});
    }
}

static uint32_t requestOf(BarPart part) {
    switch (part) {
    case BarPart::LeftArrow: return SB_LINELEFT;
    case BarPart::RightArrow: return SB_LINERIGHT;
    case BarPart::PageLeft: return SB_PAGELEFT;
    // The default stands for the right-hand page. The caller must keep the thumb away from here,
    // as its requests carry a position and are sent separately.
    default: return SB_PAGERIGHT;
    }
}

static void scrollMouse(Window* w, ScrollState* s, uint32_t msg, intptr_t lParam) {
    Point p = mousePoint(lParam);
    BarLayout l = barLayout(w);
    if (msg == WM_LBUTTONDOWN) {
        // With nothing to scroll the press is ignored completely: no focus, no capture and no
        // message.
        if (s->max <= s->min) return;
        setFocus(w);
        setCapture(w);
        s->part = partAt(w, *s, p.x);
        s->trackPos = s->pos;
        // Remembering where the thumb was gripped keeps that point under the pointer. A thumb at
        // 92 pressed at x 97 stores 5, so moving to x 112 asks for a left edge of 107 and not 112.
        s->dragOffset = p.x - thumbLeftAt(l, *s, s->pos);
        invalidateRect(w, nullptr, false);
        if (s->part != BarPart::Thumb) sendScroll(w, requestOf(s->part), 0);
    } else if (msg == WM_MOUSEMOVE && s->part == BarPart::Thumb) {
        int pos = positionAt(l, *s, p.x - s->dragOffset);
        // Small moves often map to the same position, and the parent hears of a drag just when the
        // position changes.
        if (pos == s->trackPos) return;
        s->trackPos = pos;
        invalidateRect(w, nullptr, false);
        sendScroll(w, SB_THUMBTRACK, pos);
    } else if (msg == WM_LBUTTONUP && s->part != BarPart::None) {
        BarPart ended = s->part;
        // The part is cleared before the messages go out, so a repaint during them already shows
        // the bar at rest. A drag reports its final position first, and SB_ENDSCROLL closes every
        // kind of press.
        s->part = BarPart::None;
        releaseCapture();
        invalidateRect(w, nullptr, false);
        if (ended == BarPart::Thumb) sendScroll(w, SB_THUMBPOSITION, s->trackPos);
        sendScroll(w, SB_ENDSCROLL, 0);
    }
}

static void scrollKey(Window* w, ScrollState* s, uintptr_t vk) {
    if (s->max <= s->min) return;
    if (vk == VK_LEFT) sendScroll(w, SB_LINELEFT, 0);
    else if (vk == VK_RIGHT) sendScroll(w, SB_LINERIGHT, 0);
    else if (vk == VK_PRIOR) sendScroll(w, SB_PAGELEFT, 0);
    else if (vk == VK_NEXT) sendScroll(w, SB_PAGERIGHT, 0);
    else return;
    // A key press counts as a complete gesture, so its request is followed at once by the end
    // message; keys that do not scroll return above without sending either.
    sendScroll(w, SB_ENDSCROLL, 0);
}

static void* newScrollBar(Window*) {
    return new ScrollState;
}

static void deleteScrollBar(Window*, void* state) {
    delete static_cast<ScrollState*>(state);
}

static intptr_t scrollBarMessage(Window* wnd, void* state, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                 bool* handled) {
    auto* s = static_cast<ScrollState*>(state);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        scrollMouse(wnd, s, msg, lParam);
        return 0;
    case WM_KEYDOWN:
        scrollKey(wnd, s, wParam);
        return 0;
    case SBM_SETRANGE:
        s->min = int(intptr_t(wParam));
        // The order matters: max is raised to at least min before pos is clamped, because
        // std::clamp needs ordered bounds. A range of 10 to 5 becomes 10 to 10, with pos at 10.
        s->max = std::max(s->min, int(lParam));
        s->pos = std::clamp(s->pos, s->min, s->max);
        return 0;
    case SBM_SETPOS: {
        int old = s->pos;
        // A position outside the range is moved to the nearer end, not refused; the old one is
        // returned either way.
        s->pos = std::clamp(int(intptr_t(wParam)), s->min, s->max);
        if (lParam) invalidateRect(wnd, nullptr, false);
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_GETRANGE:
        // Either pointer may be null when the caller wants one end of the range.
        if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
        if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

static const ControlBehaviour kScrollBar = {newScrollBar, deleteScrollBar, paintScrollBar, scrollBarMessage};

intptr_t scrollBarProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return runControl(kScrollBar, wnd, msg, wParam, lParam);
}

}  // namespace pf
