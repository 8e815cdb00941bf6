// Records and calls shared by the window-system sources: windows, painting, messages, input,
// cursors and the message box. Nothing outside platform/ includes it.
#pragma once

#include "backend_internal.h"

#include <bitset>
#include <string>
#include <vector>

namespace pf {

// ---- Records -----------------------------------------------------------------------------

struct ClassRecord {
    WindowClass wc;
};

struct Window {
    ClassRecord* cls = nullptr;
    std::string title;               // CP932
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;                       // the window rectangle, desktop coordinates
    Window* owner = nullptr;         // top-level pop-ups stay above their owner
    Window* parent = nullptr;        // WS_CHILD windows live inside their parent's client
    std::vector<Window*> children;   // front to back
    bool alive = true;
    bool visible = false;
    bool minimised = false;
    bool enabled = true;
    std::vector<intptr_t> words;
    Region update;                   // client coordinates
    bool eraseNeeded = false;
    uint64_t showSerial = 0;         // layout serial the cached region belongs to
    Region showCache;                // desktop area the whole window shows through
};

// The pointer moved over wnd (null: over no window): it shows wnd's class cursor, or the
// cursor the program set when the class has none.
void pointerOverWindow(const Window* wnd);

// Down/up state of every virtual key, mouse buttons included.
using KeyBits = std::bitset<256>;

// What a pointer position hits inside a window.
enum class Hit { Nothing, Client, Frame, Caption, CloseBox };

// ---- Start and end (each source resets its own state) ------------------------------------

// A black desktop of that size (paint.cpp); releaseDesktop frees it.
// False when there is no memory for the desktop framebuffer.
bool startWindows(int desktopWidth, int desktopHeight);
void releaseDesktop();
// Destroys every window and forgets the classes (window.cpp).
void stopWindows();
void resetMessages();
void resetInput();
void resetCursors();

// ---- Windows (window.cpp) ----------------------------------------------------------------

// Alive windows only; dead handles give null.
Window* liveWindow(const Window* wnd);
// Top-level windows front to back.
const std::vector<Window*>& topLevelOrder();
Window* topLevelOf(Window* wnd);
// wnd itself, one of its children (at any depth), or a window it owns (at any depth).
bool belongsTo(const Window* wnd, const Window* root);
// The active top-level window, else the first unowned top-level window.
Window* mainWindow();
// Shown and not minimised, and so is every parent.
bool windowShowing(const Window* wnd);
// Activation caused by a click: WA_CLICKACTIVE instead of WA_ACTIVE.
void activateByClick(Window* wnd);
// Disables every enabled top-level window but modal, for the time a modal window runs, so
// that presses on them are dropped as they come; returns them, to be enabled again.
std::vector<Window*> disableTopLevelsBut(const Window* modal);

// ---- Visible areas, painting and damage (paint.cpp) --------------------------------------

// The client area in desktop coordinates.
Rect clientOnDesktop(const Window* wnd);
// Paints wnd and every child of it that waits for paint, at once: a window just shown is
// seen whole, never as a frame around what was beneath it.
void paintWhole(Window* wnd);
// The window rectangle whose client area is client, for a window of that style.
Rect frameAround(uint32_t style, const Rect& client);
// Every change of position, size, visibility or z-order goes through here: it notes what
// showed before, runs the change, then erases and invalidates what became visible and
// blackens bare desktop. redrawWhole windows (and their children) count as wholly new.
struct LayoutSnapshot {
    std::vector<Window*> windows;  // showing windows
    std::vector<Region> shows;     // their show regions, in the same order
    std::vector<Window*> parents;  // their parents then, null for top-level windows
    Region covered;                // desktop area under any top-level window
};
LayoutSnapshot snapshotLayout();
void finishLayout(const LayoutSnapshot& before, Window* redrawWhole);
// Bumped by every layout change; cached show regions of older serials are stale.
void layoutChanged();
// The frontmost showing window whose rectangle holds p (children before parents).
Window* windowAtPoint(Point p, Hit* hit);
// Draws frame and caption bar of wnd where it shows.
void drawNonClient(Window* wnd);
// The next window with a non-empty update region that is showing, back to front; filter
// null = any.
Window* windowNeedingPaint(const Window* filter);

// ---- Messages (messages.cpp) -------------------------------------------------------------

// Whether peekMessage would find anything (without polling the backend).
bool messageWaiting();
// A message was posted or queued, or a paint requested.
void countArrival();
// Whether anything arrived since peekMessage last looked: a wait that wakes on messages ends
// on these, not on older messages the caller chose to leave queued.
bool arrivedSinceLastLook();
// Appends to the input queue; keys is the key state the message carries; a press that
// activates activates its window when it is taken.
void queueInput(const Msg& msg, const KeyBits& keys, bool activates);
// Drops every queued message for a window being destroyed.
void forgetMessages(const Window* wnd);
// Runs messages until *done: input for windows outside modal is dropped (a button press on
// them beeps), everything else is dispatched. A WM_QUIT ends the loop and is posted again.
void runModalLoop(Window* modal, const bool* done);

// ---- Input (input.cpp) -------------------------------------------------------------------

// Turns backend events into queued messages.
void routeInput(const std::vector<InputEvent>& events);
// The key state of the message just retrieved becomes the current one.
void setMessageKeyState(const KeyBits& keys);
// A window going away loses capture and pending close-box presses.
void forgetInputWindow(const Window* wnd);

// ---- System (system.cpp) -----------------------------------------------------------------

// Collects waiting backend input into the input queue without blocking.
void pollInput();
bool started();

}  // namespace pf
