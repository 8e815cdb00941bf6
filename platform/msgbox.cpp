// The system's modal message box: a captioned box centred on the desktop with the text and
// an OK button, run by its own loop while the program's other windows take no input.
#include "platform/text.h"
#include "platform/winsys_internal.h"

#include <algorithm>

namespace pf {

// Measures, shows and runs a one-button box whose whole state sits on the stack of its messageBox
// call. The window finds that state through its word 0, and gBoxes holds the same pointer so that
// currentMessageBox can copy out the innermost text. Layout fixes the size and the button's place
// before the window exists; after that boxProc turns input into the pressed and done flags, and
// the modal loop is given the address of done. The window is destroyed before the state goes out
// of scope.
constexpr const char* kBoxClass = "#MessageBox";
constexpr uint32_t kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int kPadding = 12;
constexpr int kLineGap = 4;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 22;
constexpr int kMinTextWidth = 120;
constexpr int kCaptionRoom = 40;  // caption text plus the close box

constexpr Rgb kBoxBackground = rgb(192, 192, 192);
constexpr Rgb kTextColour = rgb(0, 0, 0);
constexpr Rgb kButtonFace = rgb(212, 212, 212);
constexpr Rgb kButtonPressedFace = rgb(160, 160, 160);
constexpr Rgb kButtonEdge = rgb(64, 64, 64);

struct MessageBoxState {
    std::string text;
    std::string caption;
    // Cut from text for measuring and painting; text itself stays whole for currentMessageBox.
    std::vector<std::string> lines;
    Rect okButton;  // client coordinates
    bool pressed = false;
    bool done = false;
};

// Boxes up now, innermost last (a message handled meanwhile may open another).
static std::vector<MessageBoxState*> gBoxes;

static MessageBoxState* stateOf(Window* wnd) {
    return reinterpret_cast<MessageBoxState*>(getWindowWord(wnd, 0));
}

// Lines broken at CR, LF or CR LF.
static std::vector<std::string> splitLines(const std::string& text) {
    // Starts with one line, so empty text still takes up a line and a trailing break leaves an
    // empty last one: "a\r\nb\n" gives "a", "b" and "". Going byte by byte is fine for CP932,
    // whose second bytes never equal CR or LF.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

static int lineHeight() {
    return fontSize(systemFont()) + kLineGap;
}

static bool holds(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// ---- Drawing -----------------------------------------------------------------------------

static void drawButton(DC* dc, const MessageBoxState& box) {
    const Rect& b = box.okButton;
    fillRect(dc, b, box.pressed ? kButtonPressedFace : kButtonFace);
    frameRect(dc, b, kButtonEdge);
    drawText(dc, "OK", 2, b, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

static void paintBox(Window* wnd, const MessageBoxState& box) {
    PaintStruct ps;
    DC* dc = beginPaint(wnd, &ps);
    if (!dc) return;
    selectFont(dc, systemFont());
    setTextColor(dc, kTextColour);
    setBkMode(dc, TRANSPARENT);
    int y = kPadding;
    // Everything is drawn at each paint; the clip from beginPaint keeps it to the part that needs
    // it.
    for (const std::string& line : box.lines) {
        textOut(dc, kPadding, y, line.data(), int(line.size()));
        y += lineHeight();
    }
    drawButton(dc, box);
    endPaint(wnd, &ps);
}

// ---- Window procedure --------------------------------------------------------------------

static void finish(MessageBoxState* box) {
    // Only raises the flag. The window must outlive this call, since boxProc is still running on
    // it; messageBox destroys it after the loop.
    box->done = true;
}

static intptr_t boxProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    MessageBoxState* box = stateOf(wnd);
    // WM_CREATE is sent inside createWindow, before messageBox has set word 0, so such early
    // messages go to the default handling.
    if (!box) return defWindowProc(wnd, msg, wParam, lParam);
    // The low half is x and the high half y: 0x0014000A is x 10, y 20.
    int x = int(lParam & 0xFFFF), y = int((lParam >> 16) & 0xFFFF);
    switch (msg) {
    case WM_PAINT:
        paintBox(wnd, *box);
        return 0;
    case WM_LBUTTONDOWN:
        if (holds(box->okButton, x, y)) {
            box->pressed = true;
            // With the capture the release comes here even when the pointer has left the box;
            // otherwise pressed could stay set.
            setCapture(wnd);
            // No erase is needed, as drawButton fills the whole rectangle.
            invalidateRect(wnd, &box->okButton, false);
        }
        return 0;
    case WM_LBUTTONUP:
        // A release counts only after a press that began on the button.
        if (box->pressed) {
            box->pressed = false;
            releaseCapture();
            // Coordinates left of or above the box wrap to large numbers and miss the button.
            if (holds(box->okButton, x, y)) finish(box);
            else invalidateRect(wnd, &box->okButton, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) finish(box);
        return 0;
    case WM_CLOSE:
        // Handled here because the default would destroy the window without setting done.
        finish(box);
        return 0;
    default:
        return defWindowProc(wnd, msg, wParam, lParam);
    }
}

// ---- Layout ------------------------------------------------------------------------------

static int textWidth(DC* dc, const std::string& s) {
    return measureText(dc, s.data(), int(s.size())).x;
}

// The window rectangle of the box, centred on the desktop; sets the button's place.
static Rect layOut(MessageBoxState* box) {
    DC* dc = createMemoryDC();
    selectFont(dc, systemFont());
    int width = std::max(kMinTextWidth, kButtonWidth);
    for (const std::string& line : box->lines) width = std::max(width, textWidth(dc, line));
    width = std::max(width, textWidth(dc, box->caption) + kCaptionRoom);
    deleteDC(dc);

    // One short line in a 12-pixel font: width 120 gives a client of 144 x 74 and a button from
    // (36, 40) to (108, 62). The frame makes it 146 x 94, which on a 1024 x 768 desktop starts at
    // (439, 337).
    int clientW = width + 2 * kPadding;
    int textH = int(box->lines.size()) * lineHeight();
    int clientH = kPadding + textH + kPadding + kButtonHeight + kPadding;
    box->okButton = Rect{(clientW - kButtonWidth) / 2, kPadding + textH + kPadding,
                         (clientW - kButtonWidth) / 2 + kButtonWidth, kPadding + textH + kPadding + kButtonHeight};

    Rect frame = frameAround(kBoxStyle, Rect{0, 0, clientW, clientH});
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    Rect desk = desktopRect();
    // A box larger than the desktop keeps its caption bar and left edge on it.
    int left = std::max(0, (desk.right - w) / 2), top = std::max(0, (desk.bottom - h) / 2);
    return Rect{left, top, left + w, top + h};
}

// ---- The box -----------------------------------------------------------------------------

int messageBox(Window* owner, const char* textCp932, const char* captionCp932, uint32_t flags) {
    (void)flags;  // one OK button whatever the icon
    if (!started()) return IDOK;
    WindowClass wc;
    wc.name = kBoxClass;
    wc.proc = boxProc;
    wc.extraWords = 1;
    wc.background = kBoxBackground;
    wc.cursor = arrowCursor();
    registerClass(wc);  // already there after the first box

    MessageBoxState box;
    box.text = textCp932 ? textCp932 : "";
    box.caption = captionCp932 ? captionCp932 : "";
    box.lines = splitLines(box.text);
    Rect rect = layOut(&box);

    Window* previousActive = activeWindow();
    Window* previousFocus = focusWindow();
    // Done before the box is created, so the box is not among the windows disabled.
    std::vector<Window*> disabled = disableTopLevelsBut(nullptr);
    Window* wnd = createWindow(kBoxClass, box.caption.c_str(), kBoxStyle, WS_EX_TOPMOST, rect, liveWindow(owner));
    if (wnd) {
        // Must come before showWindow and paintWhole, or the first paint would find no state and
        // draw neither text nor button.
        setWindowWord(wnd, 0, reinterpret_cast<intptr_t>(&box));
        gBoxes.push_back(&box);
        showWindow(wnd, SW_SHOW);
        paintWhole(wnd);
        runModalLoop(wnd, &box.done);
        // A box opened from within the loop has removed its own entry before its call returns, so
        // the last entry is this one.
        gBoxes.pop_back();
        destroyWindow(wnd);
    }
    // Also runs when createWindow failed; otherwise the program's windows would stay disabled.
    for (Window* w : disabled) enableWindow(w, true);
    // The loop delivers messages to other windows, so either one may have been destroyed
    // meanwhile.
    if (liveWindow(previousActive)) setActiveWindow(previousActive);
    if (liveWindow(previousFocus)) setFocus(previousFocus);
    return IDOK;
}

// Either pointer may be null; when no box is up, both strings are left untouched.
bool currentMessageBox(std::string* text, std::string* caption) {
    if (gBoxes.empty()) return false;
    if (text) *text = gBoxes.back()->text;
    if (caption) *caption = gBoxes.back()->caption;
    return true;
}

}  // namespace pf
