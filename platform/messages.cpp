// Messages: the posted and input queues, retrieval order, send and dispatch, default
// handling, translation of keys into characters, quit, and the modal loop.
#include "platform/sound.h"
#include "platform/winsys_internal.h"

#include <algorithm>
#include <deque>

namespace pf {

struct InputMessage {
    Msg msg;
    KeyBits keys;  // key state as of this message
    bool activates = false;  // a press that activates its window when it is taken
};

static std::deque<Msg> gPosted;
static std::deque<InputMessage> gInput;
static bool gQuitPending = false;
static int gQuitCode = 0;
// Messages posted or queued and paints requested, and how many of them there were when
// the queue was last looked at.
static uint64_t gArrivals = 0;
static uint64_t gArrivalsSeen = 0;

void resetMessages() {
    gPosted.clear();
    gInput.clear();
    gQuitPending = false;
    gQuitCode = 0;
    gArrivalsSeen = gArrivals;
}

static bool isInputMessage(uint32_t msg) {
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

static bool inRange(uint32_t msg, uint32_t minMsg, uint32_t maxMsg) {
    return (minMsg == 0 && maxMsg == 0) || (msg >= minMsg && msg <= maxMsg);
}

static bool matches(const Msg& m, const Window* wnd, uint32_t minMsg, uint32_t maxMsg) {
    return (!wnd || m.wnd == wnd) && inRange(m.message, minMsg, maxMsg);
}

// ---- Queues ------------------------------------------------------------------------------

bool postMessage(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (wnd && !liveWindow(wnd)) return false;
    Msg m;
    m.wnd = wnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = clockMs();
    m.pt = cursorPos();
    gPosted.push_back(m);
    countArrival();
    return true;
}

// Consecutive moves to one window collapse into the latest, as the pointer only matters
// where it is now.
void queueInput(const Msg& msg, const KeyBits& keys, bool activates) {
    countArrival();
    if (msg.message == WM_MOUSEMOVE && !gInput.empty()) {
        InputMessage& last = gInput.back();
        if (last.msg.message == WM_MOUSEMOVE && last.msg.wnd == msg.wnd) {
            last.msg = msg;
            last.keys = keys;
            return;
        }
    }
    gInput.push_back(InputMessage{msg, keys, activates});
}

void forgetMessages(const Window* wnd) {
    gPosted.erase(std::remove_if(gPosted.begin(), gPosted.end(), [&](const Msg& m) { return m.wnd == wnd; }),
                  gPosted.end());
    gInput.erase(std::remove_if(gInput.begin(), gInput.end(),
                                [&](const InputMessage& m) { return m.msg.wnd == wnd; }),
                 gInput.end());
}

void postQuitMessage(int exitCode) {
    gQuitPending = true;
    gQuitCode = exitCode;
}

void countArrival() {
    gArrivals++;
}

bool arrivedSinceLastLook() {
    return gArrivals != gArrivalsSeen;
}

bool messageWaiting() {
    return !gPosted.empty() || !gInput.empty() || windowNeedingPaint(nullptr) || gQuitPending;
}

// ---- Retrieval ---------------------------------------------------------------------------

static bool takePosted(Msg* out, const Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    for (auto it = gPosted.begin(); it != gPosted.end(); ++it) {
        if (!matches(*it, wnd, minMsg, maxMsg)) continue;
        *out = *it;
        if (remove) gPosted.erase(it);
        return true;
    }
    return false;
}

// A press on an inactive window activates it as it is taken from the queue, as on the
// desktop system: the activation's procedures run inside the retrieval.
static bool takeInput(Msg* out, const Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    for (auto it = gInput.begin(); it != gInput.end(); ++it) {
        if (!matches(it->msg, wnd, minMsg, maxMsg)) continue;
        *out = it->msg;
        if (!remove) {
            setMessageKeyState(it->keys);
            return true;
        }
        InputMessage taken = *it;
        gInput.erase(it);
        if (taken.activates && liveWindow(taken.msg.wnd)) activateByClick(taken.msg.wnd);
        setMessageKeyState(taken.keys);
        return true;
    }
    return false;
}

static bool takePaint(Msg* out, const Window* wnd, uint32_t minMsg, uint32_t maxMsg) {
    if (!inRange(WM_PAINT, minMsg, maxMsg)) return false;
    Window* w = windowNeedingPaint(wnd);
    if (!w) return false;
    *out = Msg{};
    out->wnd = w;
    out->message = WM_PAINT;
    out->time = clockMs();
    out->pt = cursorPos();
    return true;
}

// WM_QUIT belongs to no window, so the window filter does not hold it back.
static bool takeQuit(Msg* out, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    if (!gQuitPending || !inRange(WM_QUIT, minMsg, maxMsg)) return false;
    *out = Msg{};
    out->message = WM_QUIT;
    out->wParam = uintptr_t(gQuitCode);
    out->time = clockMs();
    out->pt = cursorPos();
    if (remove) gQuitPending = false;
    return true;
}

static bool peekQueues(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove, bool askHost) {
    // Sounds end on the audio thread; their notifications are posted from here.
    deliverWaveNotifications();
    if (takePosted(out, wnd, minMsg, maxMsg, remove)) return true;
    if (takeInput(out, wnd, minMsg, maxMsg, remove)) return true;
    // The backend is asked only when the queues hold nothing for this call: older input
    // comes out first anyway, and an empty poll moves the headless clock on. Routing may
    // post (activation by a click), and posted messages still come first.
    if (askHost) {
        pollInput();
        if (takePosted(out, wnd, minMsg, maxMsg, remove)) return true;
        if (takeInput(out, wnd, minMsg, maxMsg, remove)) return true;
    }
    if (takePaint(out, wnd, minMsg, maxMsg)) return true;
    return takeQuit(out, minMsg, maxMsg, remove);
}

static bool peek(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove, bool askHost) {
    if (!out) return false;
    if (wnd && !liveWindow(wnd)) return false;
    bool found = peekQueues(out, wnd, minMsg, maxMsg, remove, askHost);
    gArrivalsSeen = gArrivals;
    return found;
}

bool peekMessage(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    return peek(out, wnd, minMsg, maxMsg, remove, true);
}

bool peekQueuedMessage(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove) {
    return peek(out, wnd, minMsg, maxMsg, remove, false);
}

bool getMessage(Msg* out) {
    constexpr uint64_t kWaitSliceMs = 1000;
    Msg m;
    while (!peekMessage(&m, nullptr, 0, 0, true)) waitUntil(clockMs() + kWaitSliceMs, true);
    if (out) *out = m;
    return m.message != WM_QUIT;
}

// ---- Sending and dispatching -------------------------------------------------------------

intptr_t sendMessage(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    wnd = liveWindow(wnd);
    if (!wnd) return 0;
    return wnd->cls->wc.proc(wnd, msg, wParam, lParam);
}

intptr_t dispatchMessage(const Msg* msg) {
    if (!msg) return 0;
    return sendMessage(msg->wnd, msg->message, msg->wParam, msg->lParam);
}

intptr_t defWindowProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    (void)lParam;
    wnd = liveWindow(wnd);
    if (!wnd) return 0;
    switch (msg) {
    case WM_PAINT: {
        PaintStruct ps;
        beginPaint(wnd, &ps);
        endPaint(wnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        DC* dc = reinterpret_cast<DC*>(wParam);
        if (!dc) return 0;
        fillRect(dc, clientRect(wnd), wnd->cls->wc.background);
        return 1;
    }
    case WM_SYSCOMMAND:
        if (wParam == SC_CLOSE) sendMessage(wnd, WM_CLOSE, 0, 0);
        if (wParam == SC_MINIMIZE) showWindow(wnd, SW_SHOWMINIMIZED);
        if (wParam == SC_MAXIMIZE) showWindow(wnd, SW_MAXIMIZE);
        if (wParam == SC_RESTORE) showWindow(wnd, SW_RESTORE);
        return 0;
    case WM_CLOSE:
        destroyWindow(wnd);
        return 0;
    default:
        return 0;
    }
}

// ---- Characters --------------------------------------------------------------------------

// The character a key makes with the current shift and control state; 0 for none.
static int characterOf(int vk) {
    bool shift = (getKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (getKeyState(VK_CONTROL) & 0x8000) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (control) return vk - 'A' + 1;
        return shift ? vk : vk - 'A' + 'a';
    }
    if (vk >= '0' && vk <= '9') return shift || control ? 0 : vk;
    switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

void translateMessage(const Msg* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return;
    int c = characterOf(int(msg->wParam));
    if (c == 0) return;
    uint32_t charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    postMessage(msg->wnd, charMsg, uintptr_t(c), msg->lParam);
}

// ---- Modal loop --------------------------------------------------------------------------

void runModalLoop(Window* modal, const bool* done) {
    constexpr uint64_t kWaitSliceMs = 1000;
    while (!*done && liveWindow(modal)) {
        Msg m;
        if (!peekMessage(&m, nullptr, 0, 0, true)) {
            waitUntil(clockMs() + kWaitSliceMs, true);
            continue;
        }
        if (m.message == WM_QUIT) {
            postQuitMessage(int(m.wParam));
            return;
        }
        if (isInputMessage(m.message) && !belongsTo(m.wnd, modal)) {
            bool press = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN;
            if (press) beep(0);
            continue;
        }
        translateMessage(&m);
        dispatchMessage(&m);
    }
}

}  // namespace pf
