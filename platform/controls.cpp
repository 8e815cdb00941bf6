// Controls as child windows: what every control class shares (ids, fonts, state, 3-D edges,
// brushes), the drop-down-list combo box and the single-line edit control.
#include "platform/controls.h"
#include "platform/text.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <cstring>

namespace pf {

// ---- Control classes ---------------------------------------------------------------------

struct ControlClass {
    // Serves both as the lookup key for findControlClass and as the name the window class is
    // registered under, so isControl can get back from a window to its table entry.
    const char* name;
    WndProc proc;
    Rgb background;
};

// Adding a control class means adding a row here: createControl refuses names that are not in this
// table, and isControl recognises windows by it.
static const ControlClass kControlClasses[] = {
    {"BUTTON", buttonProc, kFaceColour},
    {"STATIC", staticProc, kFaceColour},
    {"SCROLLBAR", scrollBarProc, kFaceColour},
    {"COMBOBOX", comboBoxProc, rgb(255, 255, 255)},
    {"EDIT", editProc, rgb(255, 255, 255)},
};

// The comparison is exact, so case matters. The result points into the static table and stays
// valid for the whole run.
static const ControlClass* findControlClass(const std::string& name) {
    for (const ControlClass& c : kControlClasses) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

Window* createControl(const char* className, const char* textCp932, uint32_t style,
                      const Rect& rect, Window* parent, int id) {
    const ControlClass* cls = findControlClass(className ? className : "");
    // An unknown class or a parent that is no longer live ends the call before anything is
    // registered or created.
    if (!cls || !liveWindow(parent)) return nullptr;
    WindowClass wc;
    wc.name = cls->name;
    wc.proc = cls->proc;
    // The extra words are the storage shared by all controls: word 0 holds the id, word 1 the
    // pointer to the state object, word 2 the font.
    wc.extraWords = kControlWords;
    wc.background = cls->background;
    wc.cursor = arrowCursor();
    registerClass(wc);  // already there after the first control of the class
    // Hidden until its id is known: showing may already paint and notify.
    Window* wnd = createWindow(cls->name, textCp932, (style | WS_CHILD) & ~WS_VISIBLE, 0, rect, parent);
    if (!wnd) return nullptr;
    setWindowWord(wnd, 0, id);
    if (style & WS_VISIBLE) showWindow(wnd, SW_SHOW);
    return wnd;
}

// Name and procedure must both match. A window class that shares a control's name but runs another
// procedure may use its extra words differently, so its words are not read as an id.
static bool isControl(const Window* wnd) {
    const Window* w = liveWindow(wnd);
    return w && findControlClass(w->cls->wc.name) && w->cls->wc.proc == findControlClass(w->cls->wc.name)->proc;
}

// Gives 0 for a window that is not a control, which a caller cannot tell from a control created
// with id 0.
int controlId(const Window* wnd) {
    return isControl(wnd) ? int(getWindowWord(wnd, 0)) : 0;
}

// Gives the direct children that are live controls, back to front, which is creation order as long
// as nothing has restacked them. The list is a copy, so walking it does not depend on the parent's
// own child list staying unchanged.
std::vector<Window*> controlsOf(const Window* parent) {
    std::vector<Window*> out;
    const Window* p = liveWindow(parent);
    if (!p) return out;
    // Children are kept front to back, and a new child goes in front.
    for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
        if ((*it)->alive && isControl(*it)) out.push_back(*it);
    }
    return out;
}

// With duplicate ids the first control in controlsOf order wins. Grandchildren are not searched.
Window* findControl(Window* parent, int id) {
    for (Window* w : controlsOf(parent)) {
        if (controlId(w) == id) return w;
    }
    return nullptr;
}

void notifyParent(Window* control, uint32_t code) {
    Window* wnd = liveWindow(control);
    if (!wnd || !wnd->parent) return;
    // The code goes in the high 16 bits and the id in the low 16: code 1 from control 5 gives
    // 0x00010005. Larger ids are cut to their low 16 bits here, though controlId returns them
    // whole.
    uintptr_t wParam = (uintptr_t(code & 0xFFFF) << 16) | (uint32_t(controlId(wnd)) & 0xFFFF);
    // The parent's handler runs inside this call and may query or change the control, so a control
    // should have its new state in place before it notifies.
    sendMessage(wnd->parent, WM_COMMAND, wParam, reinterpret_cast<intptr_t>(wnd));
}

Point mousePoint(intptr_t lParam) {
    // Each half is sign-extended, because with the mouse captured a point may lie left of or above
    // the client area: a low word of 0xFFFB means x = -5, not 65531.
    return Point{int(int16_t(lParam & 0xFFFF)), int(int16_t((lParam >> 16) & 0xFFFF))};
}

// Null until the create function has returned, and again from the start of WM_DESTROY.
void* controlState(const Window* control) {
    return reinterpret_cast<void*>(getWindowWord(control, 1));
}

static void setControlState(Window* control, void* state) {
    setWindowWord(control, 1, reinterpret_cast<intptr_t>(state));
}

// The common window procedure of the controls: it ties the life of the state object to WM_CREATE
// and WM_DESTROY, brackets painting, and offers other messages first to the control, then to the
// shared handler, then to the default procedure.
intptr_t runControl(const ControlBehaviour& behaviour, Window* control, uint32_t msg, uintptr_t wParam,
                    intptr_t lParam) {
    if (msg == WM_CREATE) {
        // The state is stored after create returns, so messages the control causes from inside
        // create, such as those of a resize, still find no state and get default handling.
        setControlState(control, behaviour.create(control));
        return 0;
    }
    void* state = controlState(control);
    if (!state) return defWindowProc(control, msg, wParam, lParam);
    if (msg == WM_DESTROY) {
        // The word is cleared before the state is freed, so a message sent during destroy cannot
        // reach a half-deleted object.
        setControlState(control, nullptr);
        behaviour.destroy(control, state);
        return 0;
    }
    if (msg == WM_PAINT) {
        PaintStruct ps;
        DC* dc = beginPaint(control, &ps);
        if (!dc) return 0;
        behaviour.paint(control, dc, state);
        endPaint(control, &ps);
        return 0;
    }
    // Handlers count as having dealt with a message unless they clear this flag. A handler can
    // therefore react to a message and still pass it on, and its return value is then ignored.
    bool handled = true;
    intptr_t result = behaviour.message(control, state, msg, wParam, lParam, &handled);
    if (handled) return result;
    if (commonControlMessage(control, msg, wParam, lParam, &result)) return result;
    return defWindowProc(control, msg, wParam, lParam);
}

// Falls back to the system font while word 2 is null, so measuring and painting work before any
// WM_SETFONT.
Font* controlFont(const Window* control) {
    Font* f = reinterpret_cast<Font*>(getWindowWord(control, 2));
    return f ? f : systemFont();
}

bool commonControlMessage(Window* control, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                          intptr_t* result) {
    *result = 0;
    switch (msg) {
    case WM_SETFONT:
        // Just the pointer is kept. The font stays the sender's and has to outlive its use by the
        // control.
        setWindowWord(control, 2, intptr_t(wParam));
        // lParam tells whether to redraw now; a sender that sets several things at once can pass 0
        // and repaint later.
        if (lParam) invalidateRect(control, nullptr, true);
        return true;
    case WM_GETFONT:
        *result = getWindowWord(control, 2);
        return true;
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Enabled state and focus are read at paint time, so a repaint is all these messages need.
        invalidateRect(control, nullptr, true);
        return true;
    default:
        return false;
    }
}

// ---- Drawing and brushes -----------------------------------------------------------------

void drawEdge3d(DC* dc, const Rect& r, bool raised) {
    // The border is two nested one-pixel rings, so it takes two pixels from each side of the
    // rectangle. A sunken edge swaps the roles of the light and dark colours.
    Rgb outerLight = raised ? kHighlightEdge : kShadowEdge;
    Rgb outerDark = raised ? kDarkEdge : kHighlightEdge;
    Rgb innerLight = raised ? kFaceColour : kDarkEdge;
    Rgb innerDark = raised ? kShadowEdge : kFaceColour;
    // The dark sides are drawn after the light ones and so own the top-right and bottom-left
    // corner pixels; changing the order moves the corners to the light colour.
    auto edge = [dc](const Rect& box, Rgb light, Rgb dark) {
        fillRect(dc, Rect{box.left, box.top, box.right, box.top + 1}, light);
        fillRect(dc, Rect{box.left, box.top, box.left + 1, box.bottom}, light);
        fillRect(dc, Rect{box.left, box.bottom - 1, box.right, box.bottom}, dark);
        fillRect(dc, Rect{box.right - 1, box.top, box.right, box.bottom}, dark);
    };
    edge(r, outerLight, outerDark);
    edge(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, innerLight, innerDark);
}

struct Brush {
    Rgb colour;
};

// The caller owns the brush and gives it back through deleteBrush.
Brush* createSolidBrush(Rgb colour) {
    return new Brush{colour};
}

void deleteBrush(Brush* brush) {
    delete brush;
}

// Width in pixels of the first n bytes of text in the fixed-pitch model.
static int textWidth(const std::string& text, size_t n, const Font* font) {
    int width = 0;
    size_t i = 0;
    // Clamping lets callers pass an offset past the end and get the width of the whole text.
    n = std::min(n, text.size());
    while (i < n) {
        // A character is one or two bytes, and its advance depends on that byte count and the font
        // size. The loop needs charBytes to return at least 1 to make progress.
        int bytes = charBytes(text.data() + i, int(n - i));
        width += charAdvance(bytes, fontSize(font));
        i += size_t(bytes);
    }
    return width;
}

// The byte offset of the character boundary nearest to pixel x.
static size_t offsetAtX(const std::string& text, int x, const Font* font) {
    // The boundary flips at the middle of a character: with an advance of 8, x = 3 gives the
    // offset before it and x = 4 the one after it. A negative x gives 0, and an x beyond the text
    // gives its length.
    size_t i = 0;
    int left = 0;
    while (i < text.size()) {
        int bytes = charBytes(text.data() + i, int(text.size() - i));
        int advance = charAdvance(bytes, fontSize(font));
        if (x < left + advance / 2) break;
        left += advance;
        i += size_t(bytes);
    }
    return i;
}

// ---- Combo box (drop-down list) ----------------------------------------------------------

// The closed control is one field high; dropping grows the window by the list below it
// (within the height it was created with) and closing shrinks it back.
struct ComboState {
    std::vector<std::string> items;
    // Either a valid index into items or CB_ERR. Painting tests for >= 0, so CB_ERR must be
    // negative.
    int selection = CB_ERR;
    int hot = CB_ERR;      // the highlighted row of the dropped list
    bool dropped = false;
    int listRoom = 0;      // pixels below the field the list may take
};

constexpr Rgb kSelectionBack = rgb(0, 0, 128);
constexpr Rgb kSelectionText = rgb(255, 255, 255);
constexpr Rgb kWhite = rgb(255, 255, 255);

// Row and field heights follow the font: a size of 16 gives rows of 18 pixels and a field of 24.
static int itemHeight(const Window* wnd) {
    return fontSize(controlFont(wnd)) + 2;
}

static int fieldHeight(const Window* wnd) {
    return itemHeight(wnd) + 6;
}

static Rect rectInParent(const Window* wnd) {
    // windowRect is in screen coordinates while moveWindow takes the parent's, so the corner has
    // to be converted before a control can be resized in place.
    Rect r = windowRect(wnd);
    Point p = screenToClient(wnd->parent, Point{r.left, r.top});
    return Rect{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

static void resizeCombo(Window* wnd, int height) {
    Rect r = rectInParent(wnd);
    moveWindow(wnd, r.left, r.top, r.right - r.left, height, true);
}

static int listHeight(Window* wnd, const ComboState& s) {
    // An empty list still drops with the height of one blank row.
    int rows = std::max<int>(1, int(s.items.size()));
    // The 2 is the frame's top and bottom line. With 18-pixel rows and 100 pixels of room, 3 items
    // take 56 pixels and 10 items are cut to 100. With no room at all the list still gets one row,
    // 20 pixels.
    return std::min(rows * itemHeight(wnd) + 2, std::max(s.listRoom, itemHeight(wnd) + 2));
}

static void dropCombo(Window* wnd, ComboState* s) {
    if (s->dropped) return;
    s->dropped = true;
    // The highlight starts on the current selection, so pressing Enter at once keeps it.
    s->hot = s->selection;
    resizeCombo(wnd, fieldHeight(wnd) + listHeight(wnd, *s));
    // With the capture the combo also receives presses outside its window, which is how comboPress
    // gets to cancel the list.
    setCapture(wnd);
    invalidateRect(wnd, nullptr, true);
}

static void closeCombo(Window* wnd, ComboState* s) {
    if (!s->dropped) return;
    // The flag goes down before the capture is released and the window resized, so a nested call
    // caused by either returns at once.
    s->dropped = false;
    // Another window may have taken the capture meanwhile; that one is left alone.
    if (getCapture() == wnd) releaseCapture();
    resizeCombo(wnd, fieldHeight(wnd));
    invalidateRect(wnd, nullptr, true);
}

// A user's choice: the selection changes and the parent hears of it.
static void chooseItem(Window* wnd, ComboState* s, int index) {
    // The list closes even when the index is invalid, so Enter with no highlighted row just closes
    // it without a notification.
    closeCombo(wnd, s);
    if (index < 0 || index >= int(s->items.size())) return;
    s->selection = index;
    invalidateRect(wnd, nullptr, true);
    // Sent last, when the list is closed and the selection updated, so a parent that asks for
    // CB_GETCURSEL gets the new index. Picking the already selected row from the list also
    // notifies.
    notifyParent(wnd, CBN_SELCHANGE);
}

// The list row under client point p, CB_ERR outside the list.
static int rowAt(Window* wnd, const ComboState& s, Point p) {
    Rect c = clientRect(wnd);
    // The extra pixel skips the frame line. With a 24-pixel field and 18-pixel rows, y 25 to 42 is
    // row 0 and y 43 starts row 1. paintCombo lays rows out by the same sum, and the two must stay
    // in step.
    int top = fieldHeight(wnd) + 1;
    if (p.x < 0 || p.x >= c.right || p.y < top || p.y >= c.bottom - 1) return CB_ERR;
    int row = (p.y - top) / itemHeight(wnd);
    return row < int(s.items.size()) ? row : CB_ERR;
}

static void drawItemText(DC* dc, const std::string& text, const Rect& r, bool highlighted, bool enabled) {
    fillRect(dc, r, highlighted ? kSelectionBack : kWhite);
    // Disabled wins over highlighted for the text colour.
    setTextColor(dc, !enabled ? kGreyText : highlighted ? kSelectionText : kDarkEdge);
    Rect inner{r.left + 2, r.top, r.right - 2, r.bottom};
    drawText(dc, text.data(), int(text.size()), inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

static void drawDropArrow(DC* dc, const Rect& button, bool enabled) {
    fillRect(dc, button, kFaceColour);
    drawEdge3d(dc, button, true);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    for (int row = 0; row < 4; ++row) {
        // Each line loses a pixel on both sides, giving widths of 7, 5, 3 and 1: a triangle
        // pointing down.
        fillRect(dc, Rect{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, enabled ? kDarkEdge : kGreyText);
    }
}

static void paintCombo(Window* wnd, DC* dc, void* state) {
    const ComboState& s = *static_cast<ComboState*>(state);
    Rect c = clientRect(wnd);
    int fh = fieldHeight(wnd);
    bool enabled = isWindowEnabled(wnd);
    Rect field{0, 0, c.right, fh};
    fillRect(dc, field, enabled ? kWhite : kFaceColour);
    drawEdge3d(dc, field, false);
    selectFont(dc, controlFont(wnd));
    setBkMode(dc, TRANSPARENT);
    // The button is a square that fits inside the field's two-pixel edge, hence 4 less than the
    // field height.
    int buttonSize = fh - 4;
    Rect text{3, 3, c.right - buttonSize - 3, fh - 3};
    std::string current = s.selection >= 0 ? s.items[size_t(s.selection)] : std::string();
    // While the list is down the highlight belongs to its hot row, so the field gives it up.
    bool focused = focusWindow() == wnd && !s.dropped;
    drawItemText(dc, current, text, focused, enabled);
    drawDropArrow(dc, Rect{c.right - buttonSize - 2, 2, c.right - 2, fh - 2}, enabled);
    if (s.dropped) {
        Rect list{0, fh, c.right, c.bottom};
        frameRect(dc, list, kDarkEdge);
        for (size_t i = 0; i < s.items.size(); ++i) {
            int top = fh + 1 + int(i) * itemHeight(wnd);
            if (top >= c.bottom - 1) break;
            // The last visible row may be cut short so that it does not paint over the bottom
            // frame line.
            Rect row{1, top, c.right - 1, std::min(top + itemHeight(wnd), c.bottom - 1)};
            drawItemText(dc, s.items[i], row, int(i) == s.hot, true);
        }
    }
}

static void comboKey(Window* wnd, ComboState* s, int vk) {
    int count = int(s->items.size());
    if (count == 0) return;
    // In the dropped list the arrows move just the highlight; the selection waits for Enter, and
    // Escape drops the change.
    if (s->dropped) {
        if (vk == VK_RETURN) chooseItem(wnd, s, s->hot);
        else if (vk == VK_ESCAPE) closeCombo(wnd, s);
        else if (vk == VK_UP || vk == VK_DOWN) {
            s->hot = std::clamp(s->hot + (vk == VK_UP ? -1 : 1), 0, count - 1);
            invalidateRect(wnd, nullptr, false);
        }
        return;
    }
    if (vk == VK_UP || vk == VK_DOWN) {
        // On the closed field the arrows select at once. With nothing selected and CB_ERR as -1,
        // either arrow picks item 0. At either end the clamp yields the same index, and the parent
        // is not notified.
        int next = std::clamp(s->selection + (vk == VK_UP ? -1 : 1), 0, count - 1);
        if (next != s->selection) chooseItem(wnd, s, next);
    }
}

static intptr_t comboMessage(Window* wnd, ComboState* s, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case CB_ADDSTRING:
        s->items.emplace_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
        invalidateRect(wnd, nullptr, false);
        // The index of the item just added.
        return intptr_t(s->items.size()) - 1;
    case CB_GETCOUNT:
        return intptr_t(s->items.size());
    case CB_GETCURSEL:
        return s->selection;
    case CB_SETCURSEL: {
        int index = int(intptr_t(wParam));
        // An index out of range clears the selection. Unlike chooseItem, a selection set by the
        // program does not notify the parent.
        s->selection = index >= 0 && index < int(s->items.size()) ? index : CB_ERR;
        invalidateRect(wnd, nullptr, false);
        return s->selection;
    }
    // lParam is a pointer to a std::string that receives the text, not a character buffer as in
    // Windows.
    case CB_GETLBTEXT: {
        int index = int(intptr_t(wParam));
        if (index < 0 || index >= int(s->items.size()) || !lParam) return CB_ERR;
        *reinterpret_cast<std::string*>(lParam) = s->items[size_t(index)];
        return intptr_t(s->items[size_t(index)].size());
    }
    case CB_RESETCONTENT:
        // Closed while the items still exist; the selection is reset along with them because its
        // index would otherwise point past the empty list.
        closeCombo(wnd, s);
        s->items.clear();
        s->selection = CB_ERR;
        invalidateRect(wnd, nullptr, false);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam) dropCombo(wnd, s);
        else closeCombo(wnd, s);
        return 1;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? 1 : 0;
    }
    return 0;
}

static void* newCombo(Window* wnd) {
    auto* s = new ComboState;
    // The creation height covers field and list together: 124 pixels with a 24-pixel field leave
    // 100 for the list. This must be read before the resize below shrinks the window.
    s->listRoom = std::max(0, (windowRect(wnd).bottom - windowRect(wnd).top) - fieldHeight(wnd));
    resizeCombo(wnd, fieldHeight(wnd));
    return s;
}

static void deleteCombo(Window* wnd, void* state) {
    // A combo destroyed with its list down would otherwise leave the capture on a dead window. The
    // state word is already null at this point, so the release cannot lead back into this state.
    if (getCapture() == wnd) releaseCapture();
    delete static_cast<ComboState*>(state);
}

static void comboPress(Window* wnd, ComboState* s, Point p) {
    if (!s->dropped) {
        // Focus comes first so that the arrow keys, Enter and Escape reach the open list.
        setFocus(wnd);
        dropCombo(wnd, s);
    } else if (p.y < fieldHeight(wnd) && p.y >= 0 && p.x >= 0 && p.x < clientRect(wnd).right) {
        closeCombo(wnd, s);
    } else if (rowAt(wnd, *s, p) == CB_ERR) {
        closeCombo(wnd, s);  // a press outside the list cancels it
    }
}

static void comboTrack(Window* wnd, ComboState* s, uint32_t msg, Point p) {
    // Choosing happens on release, not on press, so one can press on the field, drag to a row and
    // let go there. A release off the rows, such as the one ending the opening click, leaves the
    // list open.
    int row = s->dropped ? rowAt(wnd, *s, p) : CB_ERR;
    if (row == CB_ERR) return;
    if (msg == WM_LBUTTONUP) {
        chooseItem(wnd, s, row);
    } else if (row != s->hot) {
        s->hot = row;
        invalidateRect(wnd, nullptr, false);
    }
}

static intptr_t comboWindowMessage(Window* wnd, void* state, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                   bool* handled) {
    auto* s = static_cast<ComboState*>(state);
    switch (msg) {
    case WM_SETFONT: {
        intptr_t r;
        commonControlMessage(wnd, msg, wParam, lParam, &r);
        // Field and row heights come from the font, so the window is resized after the new font is
        // stored.
        resizeCombo(wnd, s->dropped ? fieldHeight(wnd) + listHeight(wnd, *s) : fieldHeight(wnd));
        return 0;
    }
    case WM_KILLFOCUS:
        // Losing the focus cancels an open list without changing the selection. The message is
        // then passed on so that the shared handler repaints the field.
        closeCombo(wnd, s);
        *handled = false;
        return 0;
    case WM_LBUTTONDOWN:
        comboPress(wnd, s, mousePoint(lParam));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        comboTrack(wnd, s, msg, mousePoint(lParam));
        return 0;
    case WM_KEYDOWN:
        comboKey(wnd, s, int(wParam));
        return 0;
    default:
        // Relies on the numeric order of the constants: a new combo message has to lie between
        // these two to reach comboMessage.
        if (msg >= CB_ADDSTRING && msg <= CB_GETDROPPEDSTATE) return comboMessage(wnd, s, msg, wParam, lParam);
        *handled = false;
        return 0;
    }
}

static const ControlBehaviour kComboBox = {newCombo, deleteCombo, paintCombo, comboWindowMessage};

intptr_t comboBoxProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return runControl(kComboBox, wnd, msg, wParam, lParam);
}

// ---- Edit control (single line) ----------------------------------------------------------

constexpr size_t kDefaultEditLimit = 30000;

struct EditState {
    std::string text;  // CP932
    // Anchor and caret are byte offsets into text, equal when nothing is selected. The caret may
    // lie before the anchor, so code that needs an ordered range uses selectionStart and
    // selectionEnd.
    size_t anchor = 0; // selection from anchor to caret
    size_t caret = 0;
    // In bytes, not characters. It holds for typed and replaced text; WM_SETTEXT does not apply
    // it.
    size_t limit = kDefaultEditLimit;
    int scroll = 0;    // pixels of text scrolled out on the left
};

static size_t selectionStart(const EditState& s) {
    return std::min(s.anchor, s.caret);
}

static size_t selectionEnd(const EditState& s) {
    return std::max(s.anchor, s.caret);
}

// The start of the character before offset i (CP932 lead bytes are found from the start).
static size_t previousChar(const std::string& text, size_t i) {
    // A trail byte can have the value of a lead byte, so stepping back from i would be ambiguous.
    // For two double-byte characters, i = 4 gives 2, and so does i = 3, inside the second. Offset
    // 0 gives 0.
    size_t at = 0, prev = 0;
    while (at < i && at < text.size()) {
        prev = at;
        at += size_t(charBytes(text.data() + at, int(text.size() - at)));
    }
    return prev;
}

static size_t nextChar(const std::string& text, size_t i) {
    if (i >= text.size()) return text.size();
    return i + size_t(charBytes(text.data() + i, int(text.size() - i)));
}

static void keepCaretVisible(Window* wnd, EditState* s) {
    // Two pixels go to the left and right margins; the floor of 1 keeps the sums below valid in a
    // very narrow control.
    int width = std::max(1, clientRect(wnd).right - 2);
    int caretX = textWidth(s->text, s->caret, controlFont(wnd));
    if (caretX < s->scroll) s->scroll = caretX;
    // Scrolls just far enough to put the caret in the last visible column: with a width of 100 and
    // the caret at 130, scroll becomes 31.
    if (caretX > s->scroll + width - 1) s->scroll = caretX - width + 1;
}

static void editChanged(Window* wnd, EditState* s) {
    // Scrolling is settled before the repaint, and the parent is told last, once text, caret and
    // scroll agree.
    keepCaretVisible(wnd, s);
    invalidateRect(wnd, nullptr, false);
    notifyParent(wnd, EN_CHANGE);
}

static void moveCaret(Window* wnd, EditState* s, size_t to, bool extend) {
    s->caret = std::min(to, s->text.size());
    // Leaving the anchor where it was is what makes or extends a selection; otherwise it joins the
    // caret and the selection collapses.
    if (!extend) s->anchor = s->caret;
    keepCaretVisible(wnd, s);
    invalidateRect(wnd, nullptr, false);
}

// Whole characters of text that fit in room bytes.
static size_t fittingBytes(const std::string& text, size_t room) {
    size_t i = 0;
    while (i < text.size()) {
        size_t next = nextChar(text, i);
        // A double-byte character that would straddle the limit is left out whole: 3 bytes of room
        // take one such character, not one and a half.
        if (next > room) break;
        i = next;
    }
    return i;
}

static void replaceSelection(Window* wnd, EditState* s, const std::string& with) {
    size_t start = selectionStart(*s), end = selectionEnd(*s);
    // Room counts the selected bytes as already gone: limit 10, text 9 and 3 selected leave 4. The
    // inner min stops the unsigned subtraction from wrapping when the text is already longer than
    // the limit; room is then 0.
    size_t room = s->limit - std::min(s->limit, s->text.size() - (end - start));
    std::string insert = with.substr(0, fittingBytes(with, room));
    // No EN_CHANGE is sent when nothing changes. With a selection the call goes on even if nothing
    // fits, and the selected text is deleted.
    if (insert.empty() && start == end) return;
    s->text.replace(start, end - start, insert);
    s->caret = s->anchor = start + insert.size();
    editChanged(wnd, s);
}

static void editChar(Window* wnd, EditState* s, int c) {
    if (c == '\b') {
        if (selectionStart(*s) == selectionEnd(*s)) {
            if (s->caret == 0) return;
            // Backspace without a selection first selects the previous whole character, so that
            // deleting goes through the same path as a real selection.
            s->anchor = previousChar(s->text, s->caret);
        }
        replaceSelection(wnd, s, std::string());
    } else if (c >= 0x20 && c != 0x7F && c < 0x100) {
        replaceSelection(wnd, s, std::string(1, char(c)));
    }
}

static void editKey(Window* wnd, EditState* s, int vk) {
    // The high bit of the key state means the key is down; with Shift held the moves below extend
    // the selection.
    bool shift = (getKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (vk) {
    case VK_LEFT:
        moveCaret(wnd, s, s->caret == 0 ? 0 : previousChar(s->text, s->caret), shift);
        break;
    case VK_RIGHT:
        moveCaret(wnd, s, nextChar(s->text, s->caret), shift);
        break;
    case VK_HOME:
        moveCaret(wnd, s, 0, shift);
        break;
    case VK_END:
        moveCaret(wnd, s, s->text.size(), shift);
        break;
    case VK_DELETE:
        // The forward counterpart of backspace. At the end of the text nextChar returns the text
        // size, the selection stays empty and replaceSelection does nothing.
        if (selectionStart(*s) == selectionEnd(*s)) s->anchor = nextChar(s->text, s->caret);
        replaceSelection(wnd, s, std::string());
        break;
    default:
        break;
    }
}

static void paintEdit(Window* wnd, DC* dc, void* state) {
    const EditState& s = *static_cast<EditState*>(state);
    bool enabled = isWindowEnabled(wnd);
    selectFont(dc, controlFont(wnd));
    setTextColor(dc, kDarkEdge);
    setBkColor(dc, kWhite);
    Window* parent = liveWindow(wnd)->parent;
    // The parent is asked after the default colours are set, so it can override the text colour in
    // the device context. The brush it returns sets the background and remains the parent's; it is
    // not freed here.
    auto* brush = reinterpret_cast<Brush*>(
        sendMessage(parent, WM_CTLCOLOREDIT, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(wnd)));
    // The grey of a disabled control applies when the parent gave no brush; otherwise the parent's
    // colours stand.
    if (!brush && !enabled) setTextColor(dc, kGreyText);
    Rect c = clientRect(wnd);
    fillRect(dc, c, brush ? brush->colour : enabled ? kWhite : kFaceColour);
    setBkMode(dc, TRANSPARENT);
    Font* font = controlFont(wnd);
    // One pixel of margin less the scrolled-out part. The click handling in editWindowMessage
    // undoes this same shift and must change with it.
    int x = 1 - s.scroll;
    textOut(dc, x, 1, s.text.data(), int(s.text.size()));
    bool focused = focusWindow() == wnd;
    size_t start = selectionStart(s), end = selectionEnd(s);
    if (focused && start != end) {
        int left = x + textWidth(s.text, start, font), right = x + textWidth(s.text, end, font);
        // The selected part is painted over the text already drawn, so its position must come from
        // the same widths as the plain text.
        fillRect(dc, Rect{left, 1, right, 1 + fontSize(font)}, kSelectionBack);
        setTextColor(dc, kSelectionText);
        textOut(dc, left, 1, s.text.data() + start, int(end - start));
    }
    if (focused) {
        int caretX = x + textWidth(s.text, s.caret, font);
        fillRect(dc, Rect{caretX, 1, caretX + 1, 1 + fontSize(font)}, kDarkEdge);
    }
}

static intptr_t editMessage(Window* wnd, EditState* s, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
    case WM_SETTEXT:
        s->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        s->anchor = s->caret = 0;
        s->scroll = 0;
        editChanged(wnd, s);
        return 1;
    case WM_GETTEXT: {
        size_t room = size_t(wParam);
        if (room == 0 || !lParam) return 0;
        // wParam counts the terminator: a buffer of 5 takes at most 4 bytes of text and the zero.
        // The return value leaves the zero out.
        size_t n = std::min(room - 1, s->text.size());
        std::memcpy(reinterpret_cast<char*>(lParam), s->text.data(), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return intptr_t(n);
    }
    case WM_GETTEXTLENGTH:
        return intptr_t(s->text.size());
    case EM_GETSEL:
        if (wParam) *reinterpret_cast<uint32_t*>(wParam) = uint32_t(selectionStart(*s));
        if (lParam) *reinterpret_cast<uint32_t*>(lParam) = uint32_t(selectionEnd(*s));
        // Both ends are also packed into the result, the end in the high part: a selection from 2
        // to 5 gives 0x00050002.
        return intptr_t((selectionEnd(*s) << 16) | (selectionStart(*s) & 0xFFFF));
    case EM_SETSEL: {
        intptr_t start = intptr_t(wParam), end = lParam;
        size_t length = s->text.size();
        // A start of -1 drops the selection at the caret. A negative end means the end of the
        // text, so 0 and -1 select everything.
        if (start == -1) {
            s->anchor = s->caret;
        } else {
            s->anchor = start < 0 ? 0 : std::min(size_t(start), length);
            s->caret = end < 0 ? length : std::min(size_t(end), length);
        }
        keepCaretVisible(wnd, s);
        invalidateRect(wnd, nullptr, false);
        return 1;
    }
    case EM_REPLACESEL:
        replaceSelection(wnd, s, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        // Zero restores the default. Text already longer than a new limit is kept; it just cannot
        // grow.
        s->limit = wParam == 0 ? kDefaultEditLimit : size_t(wParam);
        return 0;
    }
    return 0;
}

static void* newEdit(Window* wnd) {
    auto* s = new EditState;
    // The initial text comes from the title the window was created with, and no EN_CHANGE is sent
    // for it.
    s->text = windowTitle(wnd);
    return s;
}

static void deleteEdit(Window*, void* state) {
    delete static_cast<EditState*>(state);
}

static intptr_t editWindowMessage(Window* wnd, void* state, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                  bool* handled) {
    auto* s = static_cast<EditState*>(state);
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The parent hears of the focus change, then the message is passed on so that the shared
        // handler repaints the caret and selection, which show just while focused.
        notifyParent(wnd, msg == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        *handled = false;
        return 0;
    case WM_LBUTTONDOWN:
        setFocus(wnd);
        // Takes off the one-pixel margin and adds the scroll to get from a client x to a position
        // in the text.
        moveCaret(wnd, s, offsetAtX(s->text, mousePoint(lParam).x - 1 + s->scroll, controlFont(wnd)), false);
        return 0;
    case WM_CHAR:
        editChar(wnd, s, int(wParam));
        return 0;
    case WM_KEYDOWN:
        editKey(wnd, s, int(wParam));
        return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_LIMITTEXT:
        // The text messages end here and do not reach the default procedure, so the state's text
        // is the one that is read and written.
        return editMessage(wnd, s, msg, wParam, lParam);
    default:
        *handled = false;
        return 0;
    }
}

static const ControlBehaviour kEdit = {newEdit, deleteEdit, paintEdit, editWindowMessage};

intptr_t editProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return runControl(kEdit, wnd, msg, wParam, lParam);
}

}  // namespace pf
