// The journey runner's checks of what the screen shows: the texts standing on it, boxes,
// the drawings made straight on a window, the scroll list's rows and full-text box and the
// text pane's lines and bar.
#include "journey.h"

#include "artbook/codes.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>

// ---- Texts on the desktop ------------------------------------------------------------------

// Where object N lies on the desktop: its draw rectangle on its window (the main window's
// moved by the drawing origin).
static bool objectOnDesktop(long n, RECT* out) {
    const QVObject* obj = QVgetObject(i32(n));
    HWND wnd = obj ? QVgetWindowHandle(obj->window) : nullptr;
    if (!wnd) return false;
    bool main = obj->window == WINDOW_MAIN;
    POINT at = pf::clientToScreen(wnd, {obj->drawRect.left + (main ? gOriginX : 0), obj->drawRect.top + (main ? gOriginY : 0)});
    *out = {at.x, at.y, at.x + obj->drawRect.right - obj->drawRect.left, at.y + obj->drawRect.bottom - obj->drawRect.top};
    return true;
}

// The texts standing on the desktop whose middle lies in r, top to bottom, left to right.
static std::vector<pf::DrawnText> textsIn(const RECT& r) {
    std::vector<pf::DrawnText> found;
    for (const pf::DrawnText& t : pf::textsOn(pf::desktopSurface())) {
        int x = (t.rect.left + t.rect.right) / 2, y = (t.rect.top + t.rect.bottom) / 2;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) found.push_back(t);
    }
    std::stable_sort(found.begin(), found.end(), [](const pf::DrawnText& a, const pf::DrawnText& b) {
        return a.rect.top != b.rect.top ? a.rect.top < b.rect.top : a.rect.left < b.rect.left;
    });
    return found;
}

static std::string quotedList(const std::vector<pf::DrawnText>& texts) {
    std::string list;
    for (const pf::DrawnText& t : texts) list += (list.empty() ? "\"" : " \"") + t.text + "\"";
    return list.empty() ? "none" : list;
}

// X Y W H from word k on, a desktop rectangle.
static bool rectangleAt(const JourneyLine& line, size_t k, RECT* out, std::string* message) {
    long v[4] = {};
    for (size_t n = 0; n < 4; n++) {
        if (!number(line, k + n, &v[n], message)) return false;
    }
    *out = {int(v[0]), int(v[1]), int(v[0] + v[2]), int(v[1] + v[3])};
    return true;
}

// expect text X Y W H [colour RRGGBB] "T1" "T2" ... | expect text object N [colour RRGGBB] "T1"
// ...: exactly these texts stand on the desktop in the rectangle (or object N's), top to
// bottom, each of that colour when one is given; "none" for no text.
static bool checkText(const JourneyLine& line, std::string* message) {
    RECT r;
    size_t first = 6;
    if (line.words.size() > 3 && line.words[2] == "object") {
        long n = 0;
        if (!number(line, 3, &n, message)) return false;
        if (!objectOnDesktop(n, &r)) return fail(message, "no object " + line.words[3] + " on a window");
        first = 4;
    } else if (!rectangleAt(line, 2, &r, message)) {
        return false;
    }
    long colour = -1;
    if (first + 1 < line.words.size() && line.words[first] == "colour") {
        if (!colourWord(line.words[first + 1], &colour)) return fail(message, "colour RRGGBB");
        first += 2;
    }
    std::vector<pf::DrawnText> found = textsIn(r);
    std::vector<std::string> expected(line.words.begin() + long(std::min(first, line.words.size())), line.words.end());
    if (expected.size() == 1 && expected[0] == "none") expected.clear();
    bool same = found.size() == expected.size();
    for (size_t k = 0; same && k < found.size(); k++) same = found[k].text == toCp932(expected[k]);
    if (!same) return fail(message, "the texts there are " + quotedList(found));
    for (const pf::DrawnText& t : found) {
        char text[80];
        std::snprintf(text, sizeof text, "\" is of %06X", unsigned(t.colour));
        if (colour >= 0 && long(t.colour) != colour) return fail(message, "\"" + t.text + text);
    }
    return true;
}

// ---- Boxes ---------------------------------------------------------------------------------

static uint32_t desktopPixel(int x, int y) {
    const pf::Surface* desktop = pf::desktopSurface();
    int w = pf::surfaceWidth(desktop), h = pf::surfaceHeight(desktop);
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
    return pf::surfacePixels(desktop)[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF;
}

// The box of that colour lies exactly at r: its top and bottom rows are of the colour, and
// none of the pixels just outside each of its sides is. An empty string when it does.
static std::string boxProblem(const RECT& r, uint32_t colour) {
    char text[120];
    for (int x = r.left; x < r.right; x++) {
        for (int y : {r.top, r.bottom - 1}) {
            if (desktopPixel(x, y) == colour) continue;
            std::snprintf(text, sizeof text, "pixel (%d, %d) of the box is %06X", x, y, desktopPixel(x, y));
            return text;
        }
        for (int y : {r.top - 1, r.bottom}) {
            if (desktopPixel(x, y) != colour) continue;
            std::snprintf(text, sizeof text, "the box reaches past its edge at (%d, %d)", x, y);
            return text;
        }
    }
    for (int y = r.top; y < r.bottom; y++) {
        for (int x : {r.left - 1, r.right}) {
            if (desktopPixel(x, y) != colour) continue;
            std::snprintf(text, sizeof text, "the box reaches past its edge at (%d, %d)", x, y);
            return text;
        }
    }
    return "";
}

// expect box X Y W H RRGGBB ["TEXT"]: a box of that colour lies exactly there on the desktop,
// with TEXT (and no other) standing in it.
static bool checkBox(const JourneyLine& line, std::string* message) {
    RECT r;
    long colour = 0;
    if (line.words.size() < 7 || !rectangleAt(line, 2, &r, message)) return fail(message, "box X Y W H RRGGBB [\"TEXT\"]");
    if (!colourWord(line.words[6], &colour)) return fail(message, "a colour RRGGBB is expected at word 7");
    std::string problem = boxProblem(r, uint32_t(colour));
    if (!problem.empty()) return fail(message, problem);
    if (line.words.size() < 8) return true;
    std::vector<pf::DrawnText> found = textsIn(r);
    if (found.size() == 1 && found[0].text == toCp932(line.words[7])) return true;
    return fail(message, "the texts in the box are " + quotedList(found));
}

// ---- Drawings straight on a window ---------------------------------------------------------

static std::string rectText(const RECT& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
           std::to_string(r.bottom - r.top);
}

// Whether drawing d is what the words from 3 on describe: WHAT [VALUE] [at X Y W H]. An empty
// string when it is, else what it is.
static std::string drawingProblem(const pf::WindowDrawing& d, const JourneyLine& line, std::string* message) {
    static const char* const kKinds[] = {"bitmap", "text", "copy", "fill", "frame"};
    std::string kind = kKinds[int(d.kind)];
    if (line.words[3] != kind) return "a " + kind;
    size_t next = 4;
    long value = 0;
    if (kind == "bitmap" || kind == "fill" || kind == "frame") {
        bool read = next < line.words.size() &&
                    (kind == "bitmap" ? parseNumber(line.words[next], &value) : colourWord(line.words[next], &value));
        if (!read) return *message = kind + " needs its " + (kind == "bitmap" ? "id" : "colour RRGGBB");
        long actual = kind == "bitmap" ? d.bitmapId : long(d.colour);
        char text[40];
        std::snprintf(text, sizeof text, kind == "bitmap" ? "%ld" : "%06lX", actual);
        if (actual != value) return "a " + kind + " of " + text;
        next++;
    } else if (kind == "text") {
        if (next >= line.words.size()) return *message = "text needs its text";
        if (d.text != toCp932(line.words[next])) return "the text \"" + d.text + "\"";
        next++;
    }
    if (next == line.words.size()) return "";
    RECT r;
    if (line.words[next] != "at" || !rectangleAt(line, next + 1, &r, message)) return *message = "at X Y W H";
    bool same = d.rect.left == r.left && d.rect.top == r.top && d.rect.right == r.right && d.rect.bottom == r.bottom;
    return same ? "" : "a " + kind + " at " + rectText(d.rect);
}

// expect drawn K|any bitmap ID | text "T" | copy | fill RRGGBB | frame RRGGBB [at X Y W H]:
// the K-th drawing from the last (1 the last), or any one, made straight on a window since
// cleartrace (of the last 64), and where on the desktop it was drawn.
static bool checkDrawn(const JourneyLine& line, std::string* message) {
    const std::vector<pf::WindowDrawing>& drawings = pf::windowDrawings();
    long k = 0;
    bool any = line.words.size() > 2 && line.words[2] == "any";
    if (line.words.size() < 4 || (!any && !number(line, 2, &k, message))) return fail(message, "drawn K|any WHAT ... [at X Y W H]");
    if (any) {
        for (const pf::WindowDrawing& d : drawings) {
            if (drawingProblem(d, line, message).empty()) return true;
            if (!message->empty()) return false;
        }
        return fail(message, "none of the " + std::to_string(drawings.size()) + " drawings is one");
    }
    if (k < 1 || size_t(k) > drawings.size())
        return fail(message, "no drawing " + line.words[2] + ": " + std::to_string(drawings.size()) + " were made");
    std::string problem = drawingProblem(drawings[drawings.size() - size_t(k)], line, message);
    if (!message->empty()) return false;
    return problem.empty() ? true : fail(message, "drawing " + line.words[2] + " is " + problem);
}

// ---- The scroll list and the text pane -----------------------------------------------------

// Whether slot k's image of object N stands on the desktop at (x, y), pixel for pixel.
static bool slotImageAt(const QVObject* obj, int slot, int x, int y) {
    const pf::BitmapResource* res = pf::findBitmap(int(obj->imageIds[slot]));
    pf::DibInfo info;
    if (!res || !pf::parseDib(res->dib, res->size, &info)) return false;
    pf::Surface* picture = pf::createSurface(info.width, info.height);
    pf::DC* dc = picture ? pf::createMemoryDC() : nullptr;
    bool same = dc != nullptr;
    if (dc) {
        pf::selectSurface(dc, picture);
        pf::drawDib(dc, {0, 0, info.width, info.height}, res->dib, res->size, {0, 0, info.width, info.height});
        const uint32_t* pixels = pf::surfacePixels(picture);
        for (int py = 0; same && py < info.height; py++) {
            for (int px = 0; same && px < info.width; px++)
                same = desktopPixel(x + px, y + py) == (pixels[size_t(py) * size_t(info.width) + size_t(px)] & 0xFFFFFF);
        }
        pf::deleteDC(dc);
    }
    pf::deleteSurface(picture);
    return same;
}

// The bar is shown when both its arrows stand at the object's right-hand corners.
static bool barShown(const QVObject* obj, const RECT& r) {
    const pf::BitmapResource* up = pf::findBitmap(int(obj->imageIds[0]));
    pf::DibInfo info;
    if (!up || !pf::parseDib(up->dib, up->size, &info)) return false;
    return slotImageAt(obj, 0, r.right - info.width, r.top) && slotImageAt(obj, 2, r.right - info.width, r.bottom - info.height);
}

// A row's colour as the search list gives it.
static const char* rowColourName(pf::Rgb colour) {
    switch (colour) {
    case 0x000000: return "normal";
    case 0xFA6511: return "hovered";
    case 0xFF0000: return "selected";
    case 0xFFFFFF: return "heading";
    default: return "of another colour";
    }
}

// The tooltip's back colour.
constexpr uint32_t kFullTextBoxColour = 0xEDE4CD;

// expect list N row K "TEXT" normal|hovered|selected|heading | expect list N row K none: the
// K-th visible row (20 pixels each from the list's top) as the screen shows it.
static bool checkListRow(const JourneyLine& line, const RECT& list, std::string* message) {
    const std::vector<std::string>& w = line.words;
    long k = 0;
    if (w.size() < 6 || !number(line, 4, &k, message)) return fail(message, "list N row K \"TEXT\" COLOUR | none");
    std::vector<pf::DrawnText> found = textsIn({list.left, list.top + 20 * int(k - 1), list.right, list.top + 20 * int(k)});
    std::string name = "row " + w[4];
    if (w[5] == "none" && w.size() == 6) return found.empty() ? true : fail(message, name + " shows " + quotedList(found));
    if (w.size() != 7) return fail(message, "list N row K \"TEXT\" normal|hovered|selected|heading");
    std::string colour = found.size() == 1 ? rowColourName(found[0].colour) : "";
    if (found.size() == 1 && found[0].text == toCp932(w[5]) && colour == w[6]) return true;
    return fail(message, name + " shows " + quotedList(found) + (colour.empty() ? "" : ", " + colour));
}

// expect list N tooltip "TEXT" X Y W H | expect list N tooltip none: the full-text box drawn
// straight on the window stands there with its text (none: no such text over the list).
static bool checkListTooltip(const JourneyLine& line, const RECT& list, std::string* message) {
    const std::vector<std::string>& w = line.words;
    std::vector<pf::DrawnText> direct;
    for (const pf::DrawnText& t : pf::textsOn(pf::desktopSurface())) {
        const RECT& r = t.rect;
        bool overList = r.left < list.right && r.right > list.left && r.top < list.bottom && r.bottom > list.top;
        if (t.direct && overList) direct.push_back(t);
    }
    if (w[4] == "none" && w.size() == 5)
        return direct.empty() ? true : fail(message, "a full-text box shows " + quotedList(direct));
    RECT box;
    if (w.size() != 9 || !rectangleAt(line, 5, &box, message)) return fail(message, "list N tooltip \"TEXT\" X Y W H");
    if (direct.size() != 1 || direct[0].text != toCp932(w[4]))
        return fail(message, "the texts drawn straight over the list are " + quotedList(direct));
    std::string problem = boxProblem(box, kFullTextBoxColour);
    return problem.empty() ? true : fail(message, "the full-text box: " + problem);
}

// expect pane N lines COUNT | first "TEXT" | last "TEXT": the lines standing in the pane.
static bool checkPaneLines(const JourneyLine& line, const RECT& pane, std::string* message) {
    const std::vector<std::string>& w = line.words;
    std::vector<pf::DrawnText> lines = textsIn(pane);
    long count = 0;
    if (w[3] == "lines" && number(line, 4, &count, message)) return compare("lines in the pane", long(lines.size()), count, message);
    if (w[3] != "first" && w[3] != "last") return fail(message, "pane N lines COUNT | first \"T\" | last \"T\" | bar B");
    if (lines.empty()) return fail(message, "the pane shows no line");
    const pf::DrawnText& t = w[3] == "first" ? lines.front() : lines.back();
    return t.text == toCp932(w[4]) ? true : fail(message, "the " + w[3] + " line is \"" + t.text + "\"");
}

// expect list|pane N bar 0|1: whether both arrows of its bar are on the screen; and the list's
// rows and full-text box, the pane's lines above.
static bool checkScrollObject(const JourneyLine& line, std::string* message) {
    const std::vector<std::string>& w = line.words;
    long n = 0, shown = 0;
    RECT r;
    if (!number(line, 2, &n, message) || w.size() < 5) return fail(message, w[1] + " N WHAT ...");
    if (!objectOnDesktop(n, &r)) return fail(message, "no object " + w[2] + " on a window");
    if (w[3] == "bar" && number(line, 4, &shown, message))
        return compare(w[1] + " " + w[2] + " bar shown", barShown(QVgetObject(i32(n)), r) ? 1 : 0, shown, message);
    if (w[1] == "list" && w[3] == "row") return checkListRow(line, r, message);
    if (w[1] == "list" && w[3] == "tooltip") return checkListTooltip(line, r, message);
    if (w[1] == "pane") return checkPaneLines(line, r, message);
    return fail(message, "unknown " + w[1] + " check " + w[3]);
}

bool runDrawnCheck(const JourneyLine& line, std::string* message) {
    const std::string& what = line.words[1];
    if (what == "text") return checkText(line, message);
    if (what == "box") return checkBox(line, message);
    if (what == "drawn") return checkDrawn(line, message);
    return checkScrollObject(line, message);
}
