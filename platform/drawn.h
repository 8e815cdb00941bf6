// What was drawn, kept for tests and journeys while they ask for it, on either backend: the
// texts that stand on each surface and the drawings made straight on a window.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace pf {

// Nothing is kept until recording is turned on; turning it on or off forgets what was kept.
void recordDrawing(bool on);
// A run of text as it stands on a surface: a later drawing over most of its rectangle hides
// it; a copy of most of it to another surface carries it there.
struct DrawnText {
    Rect rect;         // the part drawn, in surface coordinates (desktop ones on the desktop)
    std::string text;  // CP932, the whole run even where it was clipped
    Rgb colour;
    bool direct;       // drawn straight on a window (getWindowDC), not in a paint nor copied
};
// The texts that stand on s now, in drawing order.
std::vector<DrawnText> textsOn(const Surface* s);
enum class DrawingKind { Bitmap, Text, Copy, Fill, Frame };
// A drawing made straight on a window through getWindowDC (a paint is not one).
struct WindowDrawing {
    DrawingKind kind;
    Rect rect;         // where it was asked to draw, on the desktop
    int bitmapId;      // a bitmap's resource id, 0 for a picture of another origin
    std::string text;  // a text's CP932 bytes
    Rgb colour;        // a text's or a fill's colour
};
// The last 64 such drawings, oldest first.
const std::vector<WindowDrawing>& windowDrawings();
void clearWindowDrawings();

}  // namespace pf
