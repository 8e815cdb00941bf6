// The journey runner's monkey: random moves, clicks, drags and keys over the whole desktop
// from a fixed seed, across every screen and into every dialog, none of which quits.
#include "journey.h"

#include "artbook/codes.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"

#include <iterator>
#include <unistd.h>
#include <vector>

static long gMonkeyLeft = 0;
static uint64_t gMonkeyState = 0;

// xorshift64*: small, and the same on every machine for the same seed.
static uint32_t nextRandom() {
    gMonkeyState ^= gMonkeyState >> 12;
    gMonkeyState ^= gMonkeyState << 25;
    gMonkeyState ^= gMonkeyState >> 27;
    return uint32_t((gMonkeyState * 2685821657736338717ull) >> 32);
}

static int randomBelow(int n) {
    return n > 0 ? int(nextRandom() % uint32_t(n)) : 0;
}

// Whether a press at the desktop point would land on a quit button of the current scene,
// shown or not (a key may show the tool palette before the press arrives).
static bool onQuitButton(POINT p) {
    for (u32 i = 1; gObjects && i <= gObjects->count; i++) {
        const QVObject* obj = QVgetObject(i32(i));
        if (obj->eventCode != EV_MENU_QUIT && obj->eventCode != EV_VIEWER_QUIT) continue;
        HWND wnd = QVgetWindowHandle(obj->window);
        if (!wnd) continue;
        bool main = obj->window == WINDOW_MAIN;
        POINT at = pf::clientToScreen(wnd, {obj->hitRect.left + (main ? gOriginX : 0),
                                            obj->hitRect.top + (main ? gOriginY : 0)});
        RECT r = {at.x, at.y, at.x + (obj->hitRect.right - obj->hitRect.left),
                  at.y + (obj->hitRect.bottom - obj->hitRect.top)};
        if (QVptInRect(p.x, p.y, &r)) return true;
    }
    return false;
}

static POINT randomPoint() {
    const pf::Surface* desktop = pf::desktopSurface();
    return {randomBelow(pf::surfaceWidth(desktop)), randomBelow(pf::surfaceHeight(desktop))};
}

// The desktop point at the centre of the object's hit rectangle.
static POINT centreOf(const QVObject* obj) {
    HWND wnd = QVgetWindowHandle(obj->window);
    bool main = obj->window == WINDOW_MAIN;
    POINT centre = {(obj->hitRect.left + obj->hitRect.right) / 2 + (main ? gOriginX : 0),
                    (obj->hitRect.top + obj->hitRect.bottom) / 2 + (main ? gOriginY : 0)};
    return wnd ? pf::clientToScreen(wnd, centre) : POINT{-1, -1};
}

// Half the presses go to the middle of some live object of the scene, so that the monkey
// gets into every screen and out again; the others anywhere.
static POINT randomPressPoint() {
    std::vector<POINT> targets;
    for (u32 i = 1; gObjects && i <= gObjects->count; i++) {
        const QVObject* obj = QVgetObject(i32(i));
        if (obj->states[0] && obj->states[1] && obj->eventCode != 0) targets.push_back(centreOf(obj));
    }
    POINT p = randomBelow(2) == 0 && !targets.empty() ? targets[size_t(randomBelow(int(targets.size())))] : randomPoint();
    while (p.x < 0 || onQuitButton(p)) p = randomPoint();
    return p;
}

static void schedule(uint64_t at, pf::InputEvent::Kind kind, POINT p = {0, 0}, int vk = 0) {
    pf::InputEvent e;
    e.kind = kind;
    e.x = p.x;
    e.y = p.y;
    e.vk = vk;
    pf::headless::schedule(at, e);
}

// Keys the program or a dialog takes; F4 (quit) is not among them, and the volume keys stay
// low, so that a screen's entry fades its music out in a step or two.
static int randomKey() {
    static const int kKeys[] = {'S', '0', '1', '2', '8', 'A', 'Z', pf::VK_TAB, pf::VK_RETURN,
                                pf::VK_ESCAPE, pf::VK_SPACE, pf::VK_LEFT, pf::VK_RIGHT, pf::VK_UP,
                                pf::VK_DOWN, pf::VK_F1, pf::VK_F5};
    return kKeys[randomBelow(int(std::size(kKeys)))];
}

static uint64_t scheduleKey(uint64_t at) {
    int vk = randomKey();
    bool alt = randomBelow(3) == 0;
    if (alt) schedule(at, pf::InputEvent::KeyDown, {0, 0}, pf::VK_MENU);
    schedule(at, pf::InputEvent::KeyDown, {0, 0}, vk);
    schedule(at, pf::InputEvent::KeyUp, {0, 0}, vk);
    if (alt) schedule(at, pf::InputEvent::KeyUp, {0, 0}, pf::VK_MENU);
    return at;
}

// A press and its release, with a few moves between them when it drags; the release comes
// wherever the pointer then is.
static uint64_t schedulePress(uint64_t at, POINT p, bool drag) {
    schedule(at, pf::InputEvent::MouseMove, p);
    schedule(at, pf::InputEvent::ButtonDown, p);
    if (drag) {
        for (int k = 0; k < 3; k++) {
            at += 5;
            schedule(at, pf::InputEvent::MouseMove, randomPoint());
        }
    }
    schedule(at, pf::InputEvent::ButtonUp);
    return at;
}

// One action from at on; the time of its last input.
static uint64_t scheduleAction(uint64_t at) {
    gMonkeyLeft--;
    int what = randomBelow(100);
    if (what < 60) {
        schedule(at, pf::InputEvent::MouseMove, randomPoint());
        return at;
    }
    if (what < 85) return schedulePress(at, randomPressPoint(), what >= 80);
    return scheduleKey(at);
}

void monkeyInsideModal() {
    if (gMonkeyLeft <= 0) return;
    bool box = pf::currentMessageBox(nullptr, nullptr);
    if (!box && !pf::currentDialog()) return;
    // Keys first, then at most one click: if a key ends the box early, the scene is still
    // the one the click's point was checked against.
    uint64_t at = 10;
    for (int k = randomBelow(5); k > 0 && gMonkeyLeft > 0; k--, gMonkeyLeft--) at = scheduleKey(at) + 10;
    if (gMonkeyLeft > 0 && randomBelow(2) == 0) {
        std::vector<pf::Window*> order = pf::windowsInZOrder();
        POINT p = randomPressPoint();
        if (!order.empty()) {
            pf::Rect r = pf::windowRect(order.front());
            POINT inside = {r.left + randomBelow(r.right - r.left), r.top + randomBelow(r.bottom - r.top)};
            if (!onQuitButton(inside)) p = inside;
        }
        gMonkeyLeft--;
        at = schedulePress(at, p, false) + 10;
    }
    // Escape cancels a dialog, Enter ends a message box; a box opened later gets its own.
    for (int vk : {pf::VK_ESCAPE, pf::VK_RETURN}) {
        schedule(at, pf::InputEvent::KeyDown, {0, 0}, vk);
        schedule(at, pf::InputEvent::KeyUp, {0, 0}, vk);
        at += 10;
    }
}


bool runMonkey(const JourneyLine& line, std::string* message) {
    long count = 0, seed = 0;
    if (line.words.size() != 3 || !parseNumber(line.words[1], &count) || !parseNumber(line.words[2], &seed)) {
        *message = "monkey COUNT SEED";
        return false;
    }
    gMonkeyState = uint64_t(seed) * 0x9E3779B97F4A7C15ull + 1;
    gMonkeyLeft = count;
    long turns = 0;
    while (gMonkeyLeft > 0 && !QVloopEnded()) {
        uint64_t last = scheduleAction(0);
        // Its inputs handed over, and a little time for timers, sounds and slide shows.
        QVrunUntil(nullptr, u32(last + 1 + uint64_t(randomBelow(16))));
        // The runner's guard against a hang, renewed as long as the monkey gets on.
        if (++turns % 1000 == 0) alarm(120);
    }
    gMonkeyLeft = 0;
    if (QVloopEnded()) {
        *message = "the program ended during the monkey";
        return false;
    }
    return true;
}
