// What was drawn, kept for tests while they ask for it: the texts that stand on each surface
// (carried along by copies, removed by what is drawn over them) and the drawings made
// straight on a window.
#include "platform/drawn.h"
#include "platform/internal.h"

#include <algorithm>
#include <map>

namespace pf {

static bool gRecording = false;
static std::map<const Surface*, std::vector<DrawnText>> gTexts;
static std::vector<WindowDrawing> gWindowDrawings;
constexpr size_t kWindowDrawingsKept = 64;

void recordDrawing(bool on) {
    gRecording = on;
    gTexts.clear();
    gWindowDrawings.clear();
}

std::vector<DrawnText> textsOn(const Surface* s) {
    auto it = gTexts.find(s);
    return it == gTexts.end() ? std::vector<DrawnText>{} : it->second;
}

const std::vector<WindowDrawing>& windowDrawings() {
    return gWindowDrawings;
}

void clearWindowDrawings() {
    gWindowDrawings.clear();
}

void forgetSurface(const Surface* s) {
    if (gRecording) gTexts.erase(s);
}

static long area(const Rect& r) {
    return rectEmpty(r) ? 0 : long(r.right - r.left) * long(r.bottom - r.top);
}

// More than half of r lies in the parts (disjoint rectangles).
static bool mostlyIn(const Rect& r, const std::vector<Rect>& parts) {
    long inside = 0;
    for (const Rect& p : parts) inside += area(intersectRect(r, p));
    return area(r) > 0 && 2 * inside > area(r);
}

static Rect boundsOf(const std::vector<Rect>& parts) {
    Rect box;
    for (const Rect& p : parts) {
        if (rectEmpty(box)) {
            box = p;
            continue;
        }
        box = Rect{std::min(box.left, p.left), std::min(box.top, p.top), std::max(box.right, p.right),
                   std::max(box.bottom, p.bottom)};
    }
    return box;
}

// A text most of which a later drawing hides no longer stands.
static void cover(const Surface* s, const std::vector<Rect>& parts) {
    auto it = gTexts.find(s);
    if (it == gTexts.end()) return;
    std::erase_if(it->second, [&](const DrawnText& t) { return mostlyIn(t.rect, parts); });
}

static void noteDirect(const DC* dc, WindowDrawing drawing) {
    if (!dc->direct) return;
    if (gWindowDrawings.size() == kWindowDrawingsKept) gWindowDrawings.erase(gWindowDrawings.begin());
    gWindowDrawings.push_back(std::move(drawing));
}

void noteFilled(const DC* dc, const Rect& surfaceRect, const std::vector<Rect>& parts, Rgb c, bool frame) {
    if (!gRecording) return;
    cover(dc->surface, parts);
    noteDirect(dc, {frame ? DrawingKind::Frame : DrawingKind::Fill, surfaceRect, 0, "", c});
}

void noteBitmap(const DC* dc, const Rect& surfaceRect, const std::vector<Rect>& parts, const uint8_t* block) {
    if (!gRecording) return;
    cover(dc->surface, parts);
    noteDirect(dc, {DrawingKind::Bitmap, surfaceRect, bitmapIdOf(block), "", 0});
}

void noteText(const DC* dc, const std::vector<Rect>& parts, const char* text, int len) {
    // An empty run draws nothing, and a run wholly clipped away shows nothing.
    if (!gRecording || parts.empty() || len == 0) return;
    cover(dc->surface, parts);
    DrawnText drawn{boundsOf(parts), std::string(text, size_t(len)), dc->textColor, dc->direct};
    gTexts[dc->surface].push_back(drawn);
    noteDirect(dc, {DrawingKind::Text, drawn.rect, 0, drawn.text, drawn.colour});
}

void noteCopied(const DC* dst, const Rect& surfaceRect, const std::vector<Rect>& parts, const Surface* from,
                int shiftX, int shiftY) {
    if (!gRecording) return;
    std::vector<DrawnText> carried;
    auto it = from ? gTexts.find(from) : gTexts.end();
    if (it != gTexts.end()) {
        for (DrawnText t : it->second) {
            t.rect = offsetRect(t.rect, shiftX, shiftY);
            if (!mostlyIn(t.rect, parts)) continue;
            t.direct = false;
            carried.push_back(t);
        }
    }
    cover(dst->surface, parts);
    if (!carried.empty()) {
        std::vector<DrawnText>& texts = gTexts[dst->surface];
        texts.insert(texts.end(), carried.begin(), carried.end());
    }
    noteDirect(dst, {DrawingKind::Copy, surfaceRect, 0, "", 0});
}

}  // namespace pf
