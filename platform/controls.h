// Child-window controls: push buttons, check boxes, radio buttons, static text and horizontal
// scroll bars (the dialog toolkit's, in dialogs.cpp), a drop-down-list combo box and a
// single-line edit control, with the messages and notifications of that era's system.
#pragma once

#include "platform.h"

#include <string>
#include <vector>

namespace pf {

// ---- Messages ----------------------------------------------------------------------------

enum : uint32_t {
    WM_GETTEXTLENGTH = 0x000E,
    WM_GETFONT = 0x0031,
    EM_GETSEL = 0x00B0,       // wParam, lParam: uint32_t* start and end (may be null)
    EM_SETSEL = 0x00B1,       // start, end; start -1 removes the selection, end -1 = the end
    EM_REPLACESEL = 0x00C2,   // lParam: CP932 text replacing the selection
    EM_LIMITTEXT = 0x00C5,    // wParam: most bytes the control holds (0 = the default)
    SBM_SETPOS = 0x00E0,      // wParam position, lParam redraw; returns the old position
    SBM_GETPOS = 0x00E1,
    SBM_SETRANGE = 0x00E2,    // wParam min, lParam max
    SBM_GETRANGE = 0x00E3,    // wParam, lParam: int* min and max
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_CLICK = 0x00F5,        // acts as a user's click
    CB_ADDSTRING = 0x0143,    // lParam: CP932 text; returns its index
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,    // CB_ERR when nothing is selected
    CB_GETLBTEXT = 0x0148,    // wParam index, lParam: std::string* receiving the item
    CB_RESETCONTENT = 0x014B,
    CB_SETCURSEL = 0x014E,    // no notification; CB_ERR for an index out of range (clears)
    CB_SHOWDROPDOWN = 0x014F, // wParam 1 drops the list, 0 closes it
    CB_GETDROPPEDSTATE = 0x0157,
};

enum : int { CB_ERR = -1 };

// Notification codes, in the high word of WM_COMMAND's wParam (low word: control id,
// lParam: the control).
enum : uint32_t {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
};

// Check states.
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };

// WM_HSCROLL requests: low word of wParam (thumb requests carry the position in the high
// word); lParam is the scroll bar.
enum : uint32_t {
    SB_LINELEFT = 0,
    SB_LINERIGHT = 1,
    SB_PAGELEFT = 2,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_ENDSCROLL = 8,
};

// ---- Styles ------------------------------------------------------------------------------

enum : uint32_t {
    WS_GROUP = 0x00020000,    // starts a group (radio buttons belong to the one above them)
    WS_TABSTOP = 0x00010000,
    BS_PUSHBUTTON = 0x0000,
    BS_DEFPUSHBUTTON = 0x0001,
    BS_CHECKBOX = 0x0002,
    BS_AUTOCHECKBOX = 0x0003,
    BS_RADIOBUTTON = 0x0004,
    BS_AUTORADIOBUTTON = 0x0009,
    BS_TYPEMASK = 0x000F,
    SS_LEFT = 0x0000,
    SS_CENTER = 0x0001,
    SS_RIGHT = 0x0002,
    SBS_HORZ = 0x0000,
    ES_AUTOHSCROLL = 0x0080,
    ES_OEMCONVERT = 0x0400,   // accepted; CP932 text needs no conversion here
    CBS_DROPDOWNLIST = 0x0003,
    CBS_HASSTRINGS = 0x0200,
};

// ---- Creating and finding controls -------------------------------------------------------

// A control of class "BUTTON", "STATIC", "SCROLLBAR", "COMBOBOX" or "EDIT", child of parent,
// rect in the parent's client coordinates (WS_CHILD is implied). Null for another class or a
// dead parent.
Window* createControl(const char* className, const char* textCp932, uint32_t style,
                      const Rect& rect, Window* parent, int id);
// 0 for a window that is not a control.
int controlId(const Window* wnd);
// The first control with that id among parent's children, in creation order; null when none.
Window* findControl(Window* parent, int id);
// Controls of parent in creation order.
std::vector<Window*> controlsOf(const Window* parent);
// Sends WM_COMMAND (id, code) with the control as lParam to the control's parent.
void notifyParent(Window* control, uint32_t code);

// ---- Brushes -----------------------------------------------------------------------------

// A solid colour, the answer to WM_CTLCOLOREDIT (wParam: the control's DC, lParam: the
// control): the control fills its background with it and draws with the DC's colours.
struct Brush;
Brush* createSolidBrush(Rgb colour);
void deleteBrush(Brush* brush);

// ---- For the control classes of the window system ----------------------------------------

// The grey of faces and dialogs, and the edges of the 3-D style.
constexpr Rgb kFaceColour = rgb(192, 192, 192);
constexpr Rgb kHighlightEdge = rgb(255, 255, 255);
constexpr Rgb kShadowEdge = rgb(128, 128, 128);
constexpr Rgb kDarkEdge = rgb(0, 0, 0);
constexpr Rgb kGreyText = rgb(128, 128, 128);

// A check box's or radio button's mark, and where its text begins, past the mark.
constexpr int kMarkSize = 13;
constexpr int kMarkLabelLeft = kMarkSize + 4;

// Two-pixel 3-D edge just inside r: raised (light top-left) or sunken.
void drawEdge3d(DC* dc, const Rect& r, bool raised);
// The font set with WM_SETFONT, else the system font.
Font* controlFont(const Window* control);
// The client point of a mouse message's lParam (negative words stay negative).
Point mousePoint(intptr_t lParam);
// The state block of a control class's window, null before WM_CREATE and after WM_DESTROY.
void* controlState(const Window* control);
// Word 0 holds the id, 1 the state, 2 the font: control classes have this many words.
constexpr int kControlWords = 3;
// Handling every control shares (WM_SETFONT, WM_GETFONT, WM_ENABLE redraws, focus
// redraws); false when the message is not one of them.
bool commonControlMessage(Window* control, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                          intptr_t* result);

// What a control class adds to the frame every control shares: its state block, made on
// WM_CREATE and freed on WM_DESTROY; its painting; its own messages (*handled = false leaves
// a message to the shared handling, then to the default).
struct ControlBehaviour {
    void* (*create)(Window* control);
    void (*destroy)(Window* control, void* state);
    void (*paint)(Window* control, DC* dc, void* state);
    intptr_t (*message)(Window* control, void* state, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                        bool* handled);
};
// The procedure of a control class with that behaviour.
intptr_t runControl(const ControlBehaviour& behaviour, Window* control, uint32_t msg, uintptr_t wParam,
                    intptr_t lParam);

// Window procedures of the classes.
intptr_t buttonProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t staticProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t scrollBarProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t comboBoxProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t editProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

}  // namespace pf
