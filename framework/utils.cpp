// Platform utilities: modifier keys, screen depth, cursors, volume, points, rectangles, time.
#include "qv_core.h"

#include <atomic>
#include <cstring>
#include <ctime>

// Thin helpers over the window system and the C library, mostly independent of one another. The
// shared state is the cursor flag, set by the hide and show pair, and the wave volume, which the
// sound channels follow.
u8 gCursorHidden = 0;
// Full level: 7 x 9362 = 65534, the largest multiple of the step that fits 16 bits.
u16 gWaveVolume = 7 * 9362;

static const u16 kVolumeStep = 9362;

static bool keyHeld(int vk) {
    return (pf::getKeyState(vk) & 0xFF00) != 0;
}

u16 QVgetModifiers() {
    u16 bits = 0;
    if (keyHeld(pf::VK_MENU)) bits |= QV_KEY_ALT;
    if (keyHeld(pf::VK_CONTROL)) bits |= QV_KEY_CTRL;
    if (keyHeld(pf::VK_SHIFT)) bits |= QV_KEY_SHIFT;
    return bits;
}

// Depths other than 0 and 8 are reported as 32, so callers need to tell only palette screens from
// the rest.
i16 QVgetScreenDepth() {
    int depth = pf::screenDepth();
    if (depth == 0) return 0;
    return depth == 8 ? 8 : 32;
}

HCURSOR QVloadCursor(u16 id) {
    return pf::loadCursor(id);
}

bool QVfreeCursor(HCURSOR c) {
    return pf::destroyCursor(c);
}

// Showing and hiding is counted, so one call may not be enough; the loop runs until the count is
// below 0.
void QVhideCursor() {
    while (pf::showCursor(false) >= 0) {
    }
    gCursorHidden = 1;
}

// A cursor already shown is left alone, so the counter never climbs without bound.
void QVshowCursor() {
    if (!pf::cursorVisible())
        while (pf::showCursor(true) < 0) {
        }
    gCursorHidden = 0;
}

// Levels are clamped to 0..7: 3 stores 28086, 9 stores 65534. QVgetVolume divides by the same step
// and gets the level back exactly.
void QVsetVolume(i16 level) {
    if (level < 0) level = 0;
    if (level > 7) level = 7;
    // The audio thread reads it as it mixes.
    std::atomic_ref<u16>(gWaveVolume).store(u16(level * kVolumeStep), std::memory_order_relaxed);
}

i16 QVgetVolume() {
    return i16(gWaveVolume / kVolumeStep);
}

// Right and bottom edges are outside: with left 0 and right 48, x = 47 is in and 48 is not.
bool QVptInRect(i32 x, i32 y, const RECT* r) {
    return r && x >= r->left && x < r->right && y >= r->top && y < r->bottom;
}

bool QVptInRegion(i32 x, i32 y, HRGN rgn) {
    return rgn && pf::ptInRegion(rgn, x, y);
}

// The window system has no menus.
void* QVgetMenu(i16 menuId) {
    (void)menuId;
    return nullptr;
}

void* QVenableMenuItem(i16 menuBase, i16 item, i16 enable) {
    (void)menuBase;
    (void)item;
    (void)enable;
    return nullptr;
}

void QVclientToScreen(POINT* p, HWND wnd) {
    if (p && wnd) *p = pf::clientToScreen(wnd, *p);
}

void QVscreenToClient(POINT* p, HWND wnd) {
    if (p && wnd) *p = pf::screenToClient(wnd, *p);
}

void QVsetPoint(POINT* p, i16 x, i16 y) {
    if (!p) return;
    p->x = x;
    p->y = y;
}

void QVgetLocalDateTime(u32 out[7]) {
    if (!out) return;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    out[0] = u32(local.tm_year + 1900);
    out[1] = u32(local.tm_mon + 1);
    out[2] = u32(local.tm_mday);
    out[3] = u32(local.tm_hour);
    out[4] = u32(local.tm_min);
    out[5] = u32(local.tm_sec);
    // Days since Sunday, 0 to 6.
    out[6] = u32(local.tm_wday);
}

u32 QVcountedLength(const u8* text) {
    return text ? text[0] : 0;
}

void QVcopyText(char* dst, u32 size, const char* src) {
    if (!dst || size == 0) return;
    if (!src) src = "";
    // Reads at most size - 1 bytes, leaving room for the zero: size 4 cuts "abcdef" to "abc". The
    // buffers must not overlap.
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}
