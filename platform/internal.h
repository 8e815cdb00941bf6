// Records shared by the sources of the window system; nothing outside platform/ includes it.
#pragma once

#include "platform.h"

#include <vector>

namespace pf {

struct Surface {
    int width = 0;
    int height = 0;
    uint32_t* pixels = nullptr;      // top-down rows, XRGB: storage's, or the host's image
    std::vector<uint32_t> storage;   // empty while the desktop is drawn in the host's image
};

struct Region {
    std::vector<Rect> rects;  // disjoint, non-empty rectangles
};

struct DC {
    Surface* surface = nullptr;       // what drawing lands in
    Surface* ownSurface = nullptr;    // the 1 x 1 default of a memory DC
    Window* window = nullptr;         // set for window DCs
    bool direct = false;              // from getWindowDC: drawing straight on a window
    Point origin;                     // where DC (0, 0) lies in surface coordinates
    bool clipped = false;             // window DCs: drawing limited to clip
    Region clip;                      // surface coordinates
    bool hasUserClip = false;
    Rect userClip;                    // DC coordinates
    Rgb textColor = 0x000000;
    Rgb bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int charExtra = 0;
    Font* font = nullptr;
};

// ---- Rectangle helpers (draw.cpp) ----
bool rectEmpty(const Rect& r);
Rect intersectRect(const Rect& a, const Rect& b);
Rect offsetRect(const Rect& r, int dx, int dy);

// The rectangles (surface coordinates) that drawing through dc may touch, each already
// limited to the surface, the DC clip and the user clip. Every drawer loops over these.
std::vector<Rect> drawableRects(const DC* dc);

// A DC drawing into the desktop framebuffer at origin, limited to clip (window.cpp makes
// these for window DCs and paints).
DC* makeDesktopDC(Window* wnd, Point origin, const Region& clip);

// ---- What was drawn, kept for tests (drawn.cpp); nothing is kept unless they ask ----
// parts: the disjoint surface rectangles the drawing touched; surfaceRect: where it was asked
// to draw, in surface coordinates.
void noteFilled(const DC* dc, const Rect& surfaceRect, const std::vector<Rect>& parts, Rgb c, bool frame);
void noteBitmap(const DC* dc, const Rect& surfaceRect, const std::vector<Rect>& parts, const uint8_t* block);
void noteText(const DC* dc, const std::vector<Rect>& parts, const char* text, int len);
// A copy from the surface from, moved by (shiftX, shiftY), carries its texts along.
void noteCopied(const DC* dst, const Rect& surfaceRect, const std::vector<Rect>& parts, const Surface* from,
                int shiftX, int shiftY);
void forgetSurface(const Surface* s);
// The resource id of a bitmap used in place, 0 for any other block (resources.cpp).
int bitmapIdOf(const uint8_t* block);

// ---- Damage and presenting (window.cpp) ----
// Marks a desktop rectangle as changed; the next present puts it on the screen.
void markDamage(const Rect& desktopRect);

}  // namespace pf
