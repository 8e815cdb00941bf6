// The journey runner: runs the whole program headless on a content folder under a plain-text
// script of setup, input, waits and checks, and reports every check that fails.
//
//   journey SCRIPT --sample FOLDER --damaged FOLDER --out FOLDER
//
// Setup (before "start"): desktop W H | depth BITS | args WORD... | content sample|damaged|empty
//   | remove PATH | damage PATH (the content path cut to 600 bytes) | ini LINE
//   | folder NAME... (the content folder's files linked in a folder of that name, words
//   joined by single spaces)
// Input (the headless script's words and keys, points in any space):
//   move X Y [canvas|desktop|window N|popup] | move object N | down [left|right|middle] | up [...]
//   | click X Y [space] | click object N | key NAME|CODE [shift] [ctrl] [alt] | close | endsound
//   | at TICKS INPUT... (queued that many ticks from now; reaches the opening and modal boxes)
//   | at TICKS snapshot ... | at TICKS expect ... (taken then, even inside a transition or a
//     blocking sequence such as the opening stills or a fade)
//   | dialog set ID VALUE | dialog ok | dialog cancel | dialog click ID | combo ID ITEM (fails
//   for an item the box does not have) | dialog press ID (button down and up at the control's
//   centre)
//   (lines after a modal box or dialog opens run inside its loop, from the end of the wait
//   that was running; "wait TICKS" there lets the box run that long and goes on inside it, or
//   after it once it has closed; a script that ends while a box is up fails, and the
//   program is ended)
//   | post CODE [P1] (an event straight into the queue, for screens without their buttons yet)
//   | monkey COUNT SEED (random moves, clicks, drags and keys, into dialogs too; none quits)
//   | set search ROW CHAPTER NUMBER | set searchCount|searchSelection|period|periodSlide|poem N
//   (what those screens hand the viewer)
// Tables: define NAME ... end, then do NAME ARG... ($1, $2... in the lines take the args; a
//   table's lines may "do" tables defined before it)
// Records: cleartrace (forgets the events dispatched and the volume history so far, and
//   starts counting ticks again)
// Time: start | restart (ended and started again, keeping the bookmark file) | wait TICKS
//   (ends at exactly that tick, whatever the program's timers) | run (until nothing is left
//   at this tick: no event queued, no message or paint, no window to show)
// Pictures: snapshot NAME (the desktop) | snapshot NAME window N [X Y W H] (a client area or a
//   part of it as the screen shows it, overlays drawn straight on the window included)
// Checks: expect WHAT ... (each described above its function in checks.cpp), among them:
//   expect objects COUNT | expect object N absent (the current scene's objects)
//   expect tick LOW HIGH | elapsed LOW HIGH (ticks since cleartrace)
//   expect events COUNT | event K CODE [tick LOW HIGH] (the K-th event the bindings took
//     since cleartrace, and when)
//   expect channel N ms LOW HIGH | channel N started LOW HIGH (its position in milliseconds;
//     the tick since cleartrace at which it last played from its start)
//   expect count X Y W H RRGGBB [TOL] LOW HIGH (pixels of that colour in a desktop rectangle)
//   expect dialog caption "TEXT" | dialog static K "TEXT" | dialog rect X Y W H (the one up now)
//   expect control ID rect X Y W H | items N | item K "TEXT" | dropped D (and value, enabled,
//     text)
//   expect transition K ... window N left L top T right R bottom B duration TICKS|LOW HIGH
//   expect volumes L1 L2 ... (the levels since start or cleartrace) | volume at TICK L | gain G
//   expect text X Y W H [colour RRGGBB] "T1" "T2"... | text object N [colour RRGGBB] "T1"... |
//     text ... none (exactly the texts whose middle stands on the screen there, top to
//     bottom, of that colour; those drawn over are gone, those copied from a back buffer are
//     there)
//   expect box X Y W H RRGGBB ["TEXT"] (a box of that colour exactly there, its text in it)
//   expect drawn K|any bitmap ID | text "T" | copy | fill RRGGBB | frame RRGGBB [at X Y W H]
//     (the K-th from the last drawing made straight on a window since cleartrace, or any of
//     the last 64: hover images, frames, copies, full-text boxes; at: where on the desktop)
//   expect list N row K "TEXT" normal|hovered|selected|heading | list N row K none (the K-th
//     visible row as the screen shows it) | list N tooltip "TEXT" X Y W H | list N tooltip
//     none (the full-text box up, its text and where) | pane N lines COUNT | pane N first
//     "TEXT" | pane N last "TEXT" (the lines the pane shows) | list|pane N bar 0|1 (both
//     arrows of the bar on the screen)
//   expect same A B | differ A B (snapshot names, or .png files beside the script)
//   expect exit STATUS (once the program has ended)
#include "journey.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/screens/chronology.h"
#include "artbook/screens/poems.h"
#include "artbook/screens/search.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

std::vector<TransitionRecord> gTransitionLog;
std::vector<MessageBoxRecord> gMessageBoxLog;
std::vector<int> gDialogLog;
bool gJourneyStarted = false;
bool gJourneyStartCalled = false;
bool gJourneyFinished = false;
QVTick gTraceClearedAt = 0;
int gJourneyExitStatus = 0;
std::string gJourneyOutput;
std::string gJourneyName;
std::string gJourneyScriptFolder;

static std::string gSampleFolder;
static std::string gDamagedFolder;

struct Setup {
    pf::Options options;
    std::string content = "sample";
    std::vector<std::string> removed;
    std::vector<std::string> damaged;
    std::vector<std::string> iniLines;
    std::string folderName;  // of the varied content folder; "" = <journey>-content
};
static Setup gSetup;
// "at" lines read before start: queued once the window system runs.
static std::vector<JourneyLine> gEarlyLines;
static int gFailures = 0;

// ---- Words ---------------------------------------------------------------------------------

std::string journeySnapshotPath(const std::string& name) {
    return gJourneyOutput + "/" + gJourneyName + "-" + name + ".png";
}

std::string toCp932(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == iconv_t(-1)) return utf8;
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    size_t done = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (done == size_t(-1)) return utf8;
    out.resize(out.size() - outLeft);
    return out;
}

bool parseNumber(const std::string& word, long* out) {
    if (word.empty()) return false;
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 0);
    if (*end != 0) return false;
    *out = value;
    return true;
}

static std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) k++;
        if (k >= text.size()) break;
        std::string word;
        if (text[k] == '"') {
            size_t end = text.find('"', k + 1);
            if (end == std::string::npos) end = text.size();
            word = text.substr(k + 1, end - k - 1);
            k = end + 1;
        } else {
            size_t end = text.find_first_of(" \t", k);
            if (end == std::string::npos) end = text.size();
            word = text.substr(k, end - k);
            k = end;
        }
        words.push_back(word);
    }
    return words;
}

static std::vector<JourneyLine> readScript(const std::string& path) {
    std::vector<JourneyLine> lines;
    std::ifstream in(path);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        number++;
        size_t hash = text.find('#');
        if (hash != std::string::npos && text.find('"') > hash) text.resize(hash);
        JourneyLine line;
        line.number = number;
        line.words = splitWords(text);
        if (!line.words.empty()) lines.push_back(line);
    }
    return lines;
}

// "define NAME" ... "end" keeps lines that "do NAME ARG..." repeats with $1, $2... replaced,
// so that a table of cases reads as one "do" line per case. The lines report the do's number.
using Macros = std::map<std::string, std::vector<JourneyLine>>;

// A table that does itself, through however many others, would never end.
constexpr int kMacroDepth = 16;

static void expandLine(const Macros& macros, const JourneyLine& line, int depth, std::vector<JourneyLine>* out) {
    const std::vector<std::string>& w = line.words;
    auto macro = w[0] == "do" && w.size() >= 2 ? macros.find(w[1]) : macros.end();
    if (macro == macros.end() || depth >= kMacroDepth) {
        out->push_back(line);
        return;
    }
    for (JourneyLine step : macro->second) {
        step.number = line.number;
        for (std::string& word : step.words) {
            long k = 0;
            if (word.size() >= 2 && word[0] == '$' && parseNumber(word.substr(1), &k) && k >= 1 &&
                size_t(k) + 1 < w.size())
                word = w[size_t(k) + 1];
        }
        expandLine(macros, step, depth + 1, out);
    }
}

static std::vector<JourneyLine> expandMacros(const std::vector<JourneyLine>& lines) {
    Macros macros;
    std::vector<JourneyLine> out;
    std::vector<JourneyLine>* body = nullptr;
    for (const JourneyLine& line : lines) {
        const std::vector<std::string>& w = line.words;
        if (w[0] == "define" && w.size() == 2) {
            body = &macros[w[1]];
        } else if (w[0] == "end" && body) {
            body = nullptr;
        } else if (body) {
            body->push_back(line);
        } else {
            expandLine(macros, line, 0, &out);
        }
    }
    return out;
}

// ---- Coordinates --------------------------------------------------------------------------

POINT canvasToDesktop(int x, int y) {
    return {gOriginX + QVscale(x), gOriginY + QVscale(y)};
}

// Where the point of words[first..] lands on the desktop; false for a bad space.
// "object N" is the centre of object N's hit rectangle on its window.
static bool objectPoint(const JourneyLine& line, size_t first, POINT* out) {
    long n = 0;
    if (first + 1 >= line.words.size() || !parseNumber(line.words[first + 1], &n)) return false;
    const QVObject* obj = QVgetObject(i32(n));
    HWND wnd = obj ? QVgetWindowHandle(obj->window) : nullptr;
    if (!wnd) return false;
    bool main = obj->window == WINDOW_MAIN;
    POINT centre = {(obj->hitRect.left + obj->hitRect.right) / 2 + (main ? gOriginX : 0),
                    (obj->hitRect.top + obj->hitRect.bottom) / 2 + (main ? gOriginY : 0)};
    *out = pf::clientToScreen(wnd, centre);
    return true;
}

static bool pointOf(const JourneyLine& line, size_t first, POINT* out) {
    if (first < line.words.size() && line.words[first] == "object") return objectPoint(line, first, out);
    long x = 0, y = 0;
    if (first + 1 >= line.words.size() || !parseNumber(line.words[first], &x) ||
        !parseNumber(line.words[first + 1], &y))
        return false;
    std::string space = first + 2 < line.words.size() ? line.words[first + 2] : "canvas";
    if (space == "canvas") {
        *out = canvasToDesktop(int(x), int(y));
    } else if (space == "desktop") {
        *out = {int(x), int(y)};
    } else if (space == "window") {
        long n = 0;
        if (first + 3 >= line.words.size() || !parseNumber(line.words[first + 3], &n)) return false;
        HWND wnd = QVgetWindowHandle(i32(n));
        if (!wnd) return false;
        *out = pf::clientToScreen(wnd, {int(x), int(y)});
    } else if (space == "popup") {
        std::vector<pf::Window*> order = pf::windowsInZOrder();
        if (order.empty()) return false;
        *out = pf::clientToScreen(order.front(), {int(x), int(y)});
    } else {
        return false;
    }
    return true;
}

// ---- Input ---------------------------------------------------------------------------------

// The input words from first on as a line of the headless script: points resolved to the
// desktop, keys and buttons left to the headless reader.
static bool headlessInputLine(const JourneyLine& line, size_t first, std::string* out) {
    const std::string& what = line.words[first];
    if (what == "move" || what == "click") {
        POINT p;
        if (!pointOf(line, first + 1, &p)) return false;
        *out = what + " " + std::to_string(p.x) + " " + std::to_string(p.y);
        return true;
    }
    if (what != "down" && what != "up" && what != "key" && what != "close") return false;
    *out = what;
    for (size_t k = first + 1; k < line.words.size(); k++) *out += " " + line.words[k];
    return true;
}

// Input actions go on the timeline at now + delayMs, in line order; false with the reason.
static bool queueInput(const JourneyLine& line, size_t first, uint64_t delayMs, std::string* message) {
    std::string input;
    if (!headlessInputLine(line, first, &input)) {
        *message = "cannot read the line";
        return false;
    }
    std::string error;
    if (pf::headless::loadScript("wait " + std::to_string(delayMs) + "\n" + input, &error)) return true;
    // The reader counts its own two lines; the script's line is reported by the caller.
    *message = error.substr(error.find(": ") == std::string::npos ? 0 : error.find(": ") + 2);
    return false;
}

// ---- Dialogs and controls -----------------------------------------------------------------

// The control with that id: in the dialog up now, else in any window of the program.
pf::Window* controlById(int id) {
    if (pf::Window* dlg = pf::currentDialog()) return pf::getDlgItem(dlg, id);
    for (pf::Window* top : pf::windowsInZOrder()) {
        if (pf::Window* control = pf::findControl(top, id)) return control;
    }
    return nullptr;
}

// dialog set ID VALUE | dialog ok | dialog cancel | dialog click ID
static bool runDialogCommand(const JourneyLine& line, std::string* message) {
    const std::vector<std::string>& w = line.words;
    pf::Window* dlg = pf::currentDialog();
    if (!dlg) {
        *message = "no dialog is up";
        return false;
    }
    long id = 0, value = 0;
    if (w.size() == 2 && (w[1] == "ok" || w[1] == "cancel")) {
        pf::sendMessage(dlg, pf::WM_COMMAND, w[1] == "ok" ? pf::IDOK : pf::IDCANCEL, 0);
        return true;
    }
    if (w.size() == 3 && w[1] == "click" && parseNumber(w[2], &id) && pf::getDlgItem(dlg, int(id))) {
        pf::sendMessage(pf::getDlgItem(dlg, int(id)), pf::BM_CLICK, 0, 0);
        return true;
    }
    if (w.size() == 3 && w[1] == "press" && parseNumber(w[2], &id)) {
        pf::Window* control = pf::getDlgItem(dlg, int(id));
        if (!control) {
            *message = "the dialog has no control " + w[2];
            return false;
        }
        // The button goes down and up at the control's centre, as the user presses it.
        RECT r = pf::windowRect(control);
        std::string click = "click " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
        std::string error;
        if (!pf::headless::loadScript(click, &error)) *message = error;
        return message->empty();
    }
    if (w.size() == 4 && w[1] == "set" && parseNumber(w[2], &id) && parseNumber(w[3], &value)) {
        pf::Window* control = pf::getDlgItem(dlg, int(id));
        if (!control) {
            *message = "the dialog has no control " + w[2];
            return false;
        }
        if (pf::windowClassName(control) == "SCROLLBAR") pf::setScrollPos(control, int(value), true);
        else pf::sendMessage(control, pf::BM_SETCHECK, uintptr_t(value), 0);
        return true;
    }
    *message = "dialog set ID VALUE | ok | cancel | click ID | press ID";
    return false;
}

// combo ID ITEM: selects item ITEM (from 0) as a user would, with the change notification.
static bool chooseComboItem(const JourneyLine& line, std::string* message) {
    long id = 0, item = 0;
    pf::Window* combo = nullptr;
    if (parseNumber(line.words[1], &id) && parseNumber(line.words[2], &item)) combo = controlById(int(id));
    // An item that is not there fails and leaves the box as it was (setting it would clear it).
    long count = combo ? long(pf::sendMessage(combo, pf::CB_GETCOUNT, 0, 0)) : 0;
    if (item < 0 || item >= count || pf::sendMessage(combo, pf::CB_SETCURSEL, uintptr_t(item), 0) == pf::CB_ERR) {
        *message = "no combo box " + line.words[1] + " with item " + line.words[2];
        return false;
    }
    pf::notifyParent(combo, pf::CBN_SELCHANGE);
    return true;
}

// ---- Records the runner keeps --------------------------------------------------------------

static QVEffectProc gOriginalEffects[8];

static i32 windowNumber(HWND wnd) {
    for (i32 n = 1; n <= QV_WINDOW_COUNT; n++) {
        if (wnd && QVgetWindowHandle(n) == wnd) return n;
    }
    return 0;
}

template <i16 N>
static u8 recordedEffect(i16 variant, HDC source, HWND target, const RECT* srcRect,
                         const RECT* dstRect, i16 speed) {
    TransitionRecord record = {N, variant, speed, windowNumber(target), dstRect ? *dstRect : RECT{}, QVgetTick(), 0};
    u8 result = gOriginalEffects[N - 1](variant, source, target, srcRect, dstRect, speed);
    record.end = QVgetTick();
    gTransitionLog.push_back(record);
    return result;
}

static const QVEffectProc kRecordedEffects[8] = {
    recordedEffect<1>, recordedEffect<2>, recordedEffect<3>, recordedEffect<4>,
    recordedEffect<5>, recordedEffect<6>, recordedEffect<7>, recordedEffect<8>,
};

static void recordEffects() {
    for (int n = 0; n < 8; n++) {
        gOriginalEffects[n] = gEffects[n].fn;
        if (gEffects[n].fn) gEffects[n].fn = kRecordedEffects[n];
    }
}

static std::string gScriptPath;
static void report(const std::string& script, const JourneyLine& line, const std::string& message);
static bool runLine(const JourneyLine& line, std::string* message);

// Message boxes and dialogs run loops of their own; a message left for the probe window is
// delivered there, so the probe sees what is up.
static pf::Window* gProbe = nullptr;
static bool gProbePosted = false;
// The probe's wParam: a look at what is up, or the end of a wait inside a modal loop.
enum ProbeCall { kProbeLook = 0, kProbeResume = 1 };

// The script, and the next line to run: lines run from the main loop and, while a modal
// box or dialog is up, from inside its loop, up to the next line that lets time pass.
static std::vector<JourneyLine> gLines;
static size_t gNextLine = 0;

static bool modalUp() {
    return pf::currentMessageBox(nullptr, nullptr) || pf::currentDialog() != nullptr;
}

static bool letsTimePass(const JourneyLine& line) {
    const std::string& w = line.words[0];
    return w == "wait" || w == "run" || w == "start";
}

// When the wait now running ends: a "wait" of the main loop, or one begun inside a modal
// loop. A box that opens during a wait takes the next lines only then; one that closes sooner
// leaves the rest of the wait to the main loop.
static QVTick gWaitEnd = 0;
static bool gScriptEndedInsideModal = false;

// The probe runs the next lines inside the modal loop at the end of the wait.
static void resumeAtWaitEnd() {
    uint64_t now = pf::clockMs(), endMs = uint64_t(gWaitEnd) * 17;
    pf::headless::scheduleCall(endMs > now ? endMs - now : 0,
                               [] { pf::postMessage(gProbe, pf::WM_USER, kProbeResume, 0); });
}

// "wait TICKS" inside a modal loop: the loop runs on, and the probe takes the next lines
// inside it once the time is up.
static bool waitInsideModal(const JourneyLine& line) {
    long ticks = 0;
    if (line.words[0] != "wait" || line.words.size() != 2 || !parseNumber(line.words[1], &ticks)) return false;
    gNextLine++;
    gWaitEnd = QVgetTick() + QVTick(ticks);
    resumeAtWaitEnd();
    return true;
}

// A script that ends while a box is up would leave it up for ever, with nothing to close it:
// that fails, and the program is ended as a quit message ends it.
static void endScriptInsideModal() {
    if (gScriptEndedInsideModal) return;
    gScriptEndedInsideModal = true;
    std::string text, caption;
    std::string what = pf::currentMessageBox(&text, &caption)
                           ? "the message box \"" + caption + "\" (\"" + text + "\")"
                           : "dialog " + std::to_string(pf::dialogTemplateId(pf::currentDialog()));
    report(gScriptPath, gLines.back(), "the script ended while " + what + " is up; the program is ended");
    pf::postQuitMessage(0);
}

static void runLinesInsideModal() {
    if (QVgetTick() < gWaitEnd) return;  // the wait's end resumes
    while (gNextLine < gLines.size() && modalUp()) {
        if (waitInsideModal(gLines[gNextLine])) return;
        if (letsTimePass(gLines[gNextLine])) return;
        const JourneyLine& line = gLines[gNextLine++];
        std::string message;
        if (!runLine(line, &message)) report(gScriptPath, line, message);
    }
    if (gNextLine >= gLines.size() && modalUp()) endScriptInsideModal();
}

static intptr_t probeProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg != pf::WM_USER) return pf::defWindowProc(wnd, msg, wParam, lParam);
    if (wParam == kProbeLook) {
        gProbePosted = false;
        MessageBoxRecord box;
        if (pf::currentMessageBox(&box.text, &box.caption)) gMessageBoxLog.push_back(box);
        if (pf::currentDialog()) gDialogLog.push_back(pf::dialogTemplateId(pf::currentDialog()));
        if (modalUp() && QVgetTick() < gWaitEnd) resumeAtWaitEnd();
    }
    runLinesInsideModal();
    monkeyInsideModal();
    return 0;
}

static void postProbe() {
    if (gProbePosted || !gProbe) return;
    gProbePosted = pf::postMessage(gProbe, pf::WM_USER, kProbeLook, 0);
}

static QVHookProc gProgramInitHook = nullptr;
static QVHookProc gProgramBeforeEvent = nullptr;
static QVAppInitProc gProgramPreInit = nullptr;

static u8 journeyBeforeEvent(void* arg) {
    postProbe();
    return gProgramBeforeEvent ? gProgramBeforeEvent(arg) : 1;
}

static u8 journeyInitHook(void* arg) {
    recordEffects();
    postProbe();
    return gProgramInitHook ? gProgramInitHook(arg) : 1;
}

// The program's hooks, with the runner's records put in front of two of them.
static u8 journeyPreInit() {
    u8 result = gProgramPreInit ? gProgramPreInit() : 1;
    gProgramInitHook = gHooks[QV_HOOK_INIT - 1];
    gProgramBeforeEvent = gHooks[QV_HOOK_BEFORE_EVENT - 1];
    QVsetHook(QV_HOOK_INIT, journeyInitHook);
    QVsetHook(QV_HOOK_BEFORE_EVENT, journeyBeforeEvent);
    return result;
}

// ---- Content and profile -------------------------------------------------------------------

static std::string hostPathOf(const std::string& folder, const std::string& contentPath) {
    std::string relative = contentPath;
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    return folder + "/" + relative;
}

// A folder of links to the base folder's files, in which removed and damaged files differ.
static std::string variedContent(const std::string& base) {
    std::string name = gSetup.folderName.empty() ? gJourneyName + "-content" : gSetup.folderName;
    std::string folder = gJourneyOutput + "/" + name;
    fs::remove_all(folder);
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(base)) {
        fs::path target = fs::path(folder) / fs::relative(e.path(), base);
        if (e.is_directory()) fs::create_directories(target);
        else fs::create_symlink(fs::absolute(e.path()), target);
    }
    for (const std::string& path : gSetup.removed) fs::remove(hostPathOf(folder, path));
    for (const std::string& path : gSetup.damaged) {
        std::string host = hostPathOf(folder, path);
        std::ifstream in(host, std::ios::binary);
        std::string bytes(600, '\0');
        in.read(bytes.data(), std::streamsize(bytes.size()));
        bytes.resize(size_t(in.gcount()));
        in.close();
        fs::remove(host);
        std::ofstream(host, std::ios::binary) << bytes;
    }
    return folder;
}

static std::string contentFolder() {
    std::string base = gSetup.content == "damaged" ? gDamagedFolder : gSampleFolder;
    if (gSetup.content == "empty") {
        base = gJourneyOutput + "/" + gJourneyName + "-empty";
        fs::remove_all(base);
        fs::create_directories(base);
    }
    if (gSetup.removed.empty() && gSetup.damaged.empty() && gSetup.folderName.empty()) return base;
    return variedContent(base);
}

static void prepareProfile() {
    std::string folder = gJourneyOutput + "/" + gJourneyName + "-profile";
    fs::remove_all(folder);
    fs::create_directories(folder);
    pf::setProfileFolder(folder);
    if (gSetup.iniLines.empty()) return;
    std::ofstream ini(folder + "/HANAMO.INI");
    for (const std::string& line : gSetup.iniLines) ini << line << "\n";
}

// ---- Running -------------------------------------------------------------------------------

// The exit status is WinMain's: QVfinish's result, 0 when the start failed.
static void finishProgram() {
    if (gJourneyFinished || !gJourneyStartCalled) return;
    gJourneyFinished = true;
    if (gJourneyStarted) gJourneyExitStatus = QVfinish();
}

static void startProgram() {
    gJourneyStartCalled = true;
    std::string folder = contentFolder();
    gSetup.options.backend = pf::BackendKind::Headless;
    gSetup.options.args.push_back("-d");
    gSetup.options.args.push_back(folder + "/");
    prepareProfile();
    pf::init(gSetup.options);
    pf::recordDrawing(true);
    prepareProfile();
    pf::WindowClass probe;
    probe.name = "JOURNEYPROBE";
    probe.proc = probeProc;
    pf::registerClass(probe);
    gProbe = pf::createWindow("JOURNEYPROBE", "", pf::WS_POPUP, 0, {0, 0, 1, 1}, nullptr);
    QVenableTrace(true);
    pf::clearOpenedFiles();
    for (const JourneyLine& line : gEarlyLines) {
        std::string message;
        if (!runLine(line, &message)) report(gScriptPath, line, message);
    }
    gProgramPreInit = gPreInitProc;
    gPreInitProc = journeyPreInit;
    gJourneyStarted = QVstart(nullptr, nullptr, const_cast<char*>(pf::commandLine()), pf::SW_SHOWNORMAL);
    if (!gJourneyStarted) gJourneyFinished = true;
}

// The program ended as by F4 and started again on the same content, with the bookmark file
// it left behind, as a user restarts it.
static void restartProgram() {
    finishProgram();
    std::ifstream saved(pf::profilePath("HANAMO.INI"));
    gSetup.iniLines.clear();
    for (std::string line; std::getline(saved, line);) gSetup.iniLines.push_back(line);
    pf::shutdown();
    gSetup.options.args.resize(gSetup.options.args.size() - 2);  // the start adds "-d" again
    gPreInitProc = gProgramPreInit;
    gJourneyStarted = gJourneyFinished = false;
    gWaitEnd = gTraceClearedAt = 0;  // the clock starts again from 0
    gEarlyLines.clear();
    startProgram();
}

// Runs the loop up to the tick at which the wait ends, and no further: its rest is bounded by
// the script's next line as well as by the program's own timers.
static void runUntilWaitEnd() {
    while (QVgetTick() < gWaitEnd) {
        uint64_t endMs = uint64_t(gWaitEnd) * 17;
        if (!gJourneyStarted || gJourneyFinished || QVloopEnded()) {
            pf::waitUntil(endMs, false);
            break;
        }
        QVrunUntil(nullptr, u32(endMs - pf::clockMs()));
    }
    if (gJourneyStarted && QVloopEnded()) finishProgram();
}

static void runTicks(long ticks) {
    gWaitEnd = QVgetTick() + QVTick(ticks);
    runUntilWaitEnd();
}

// Nothing is left for this tick: no event queued, no message (a paint included), no window
// that the next idle pass would show.
static bool programSettled() {
    pf::Msg m;
    if (gEventQueue.count > 0 || pf::peekQueuedMessage(&m, nullptr, 0, 0, false)) return false;
    for (i32 n = 1; n <= QV_WINDOW_COUNT; n++) {
        HWND wnd = QVgetWindowHandle(n);
        if (wnd && gWindows[n - 1].shown && !pf::isWindowVisible(wnd)) return false;
    }
    return true;
}

// An idle pass shows the windows asked for and counts only timers, movies and events as work,
// so the paints it causes come after it: passes go on until the program has settled.
static void runUntilIdle() {
    constexpr int kMaxRounds = 10000;  // a program that never settles ends the run all the same
    for (int round = 0; round < kMaxRounds; round++) {
        if (!gJourneyStarted || gJourneyFinished || QVloopEnded() || !QVrunUntilIdle()) break;
        if (programSettled()) break;
    }
    if (gJourneyStarted && QVloopEnded()) finishProgram();
}

static bool takeSetup(const JourneyLine& line) {
    const std::vector<std::string>& w = line.words;
    long a = 0, b = 0;
    if (w[0] == "desktop" && w.size() == 3 && parseNumber(w[1], &a) && parseNumber(w[2], &b)) {
        gSetup.options.desktopWidth = int(a);
        gSetup.options.desktopHeight = int(b);
    } else if (w[0] == "depth" && w.size() == 2 && parseNumber(w[1], &a)) {
        gSetup.options.colorDepth = int(a);
    } else if (w[0] == "args") {
        gSetup.options.args.insert(gSetup.options.args.end(), w.begin() + 1, w.end());
    } else if (w[0] == "content" && w.size() == 2) {
        gSetup.content = w[1];
    } else if (w[0] == "remove" && w.size() == 2) {
        gSetup.removed.push_back(w[1]);
    } else if (w[0] == "damage" && w.size() == 2) {
        gSetup.damaged.push_back(w[1]);
    } else if (w[0] == "ini" || (w[0] == "folder" && w.size() > 1)) {
        std::string text;
        for (size_t k = 1; k < w.size(); k++) text += (k > 1 ? " " : "") + w[k];
        if (w[0] == "ini") gSetup.iniLines.push_back(text);
        else gSetup.folderName = text;
    } else {
        return false;
    }
    return true;
}

// snapshot NAME | snapshot NAME window N [X Y W H]: the desktop, or a window's client area
// (or the part of it at X Y, W by H) as the desktop shows it.
static bool takeSnapshot(const JourneyLine& line, std::string* message) {
    const std::vector<std::string>& w = line.words;
    if (w.size() < 2) {
        *message = "snapshot NAME [window N [X Y W H]]";
        return false;
    }
    std::string path = journeySnapshotPath(w[1]);
    if (w.size() == 2) {
        if (!pf::headless::snapshotDesktop(path)) *message = "cannot write " + path;
        return message->empty();
    }
    long n = 0, part[4] = {0, 0, 0, 0};
    bool whole = w.size() == 4;
    bool read = w[2] == "window" && (whole || w.size() == 8) && parseNumber(w[3], &n);
    for (size_t k = 0; read && !whole && k < 4; k++) read = parseNumber(w[4 + k], &part[k]);
    HWND wnd = read ? QVgetWindowHandle(i32(n)) : nullptr;
    if (!wnd) {
        *message = read ? "no window " + w[3] : "snapshot NAME [window N [X Y W H]]";
        return false;
    }
    RECT r = whole ? pf::clientRect(wnd) : RECT{int(part[0]), int(part[1]), int(part[0] + part[2]), int(part[1] + part[3])};
    POINT origin = pf::clientToScreen(wnd, {r.left, r.top});
    RECT onDesktop = {origin.x, origin.y, origin.x + r.right - r.left, origin.y + r.bottom - r.top};
    if (!pf::headless::snapshotDesktopPart(onDesktop, path))
        *message = "cannot write " + path + " (is the part on the desktop?)";
    return message->empty();
}

// at TICKS INPUT... | at TICKS snapshot ... | at TICKS expect ...
static bool runAt(const JourneyLine& line, std::string* message) {
    long ticks = 0;
    if (line.words.size() < 3 || !parseNumber(line.words[1], &ticks) || ticks < 0) {
        *message = "at TICKS INPUT | snapshot ... | expect ...";
        return false;
    }
    uint64_t delayMs = uint64_t(ticks) * 17;
    const std::string& what = line.words[2];
    if (what != "snapshot" && what != "expect") return queueInput(line, 2, delayMs, message);
    JourneyLine later = line;
    later.words.erase(later.words.begin(), later.words.begin() + 2);
    pf::headless::scheduleCall(delayMs, [later] {
        std::string laterMessage;
        if (!runLine(later, &laterMessage)) report(gScriptPath, later, laterMessage);
    });
    return true;
}

static void report(const std::string& script, const JourneyLine& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), line.number, message.c_str());
    gFailures++;
}

// The lists and picks the screens that open the viewer fill, set by the script.
static bool setViewerSource(const JourneyLine& line, std::string* message) {
    const std::vector<std::string>& w = line.words;
    long v[3] = {};
    size_t count = w.size() >= 3 ? w.size() - 2 : 0;
    for (size_t k = 0; k < count && k < 3; k++) {
        if (!parseNumber(w[k + 2], &v[k])) count = 0;
    }
    if (w.size() == 5 && w[1] == "search" && count == 3 && v[0] >= 1 && v[0] <= SEARCH_ROW_CAPACITY) {
        gSearchChapters[v[0] - 1] = i16(v[1]);
        gSearchNumbers[v[0] - 1] = i16(v[2]);
        return true;
    }
    const struct {
        const char* name;
        i16* global;
    } kScalars[] = {{"searchCount", &gSearchCount}, {"searchSelection", &gSearchSelection}, {"period", &gPeriod},
                    {"periodSlide", &gPeriodSlide}, {"poem", &gPoem}};
    for (const auto& scalar : kScalars) {
        if (w.size() != 3 || w[1] != scalar.name || count != 1) continue;
        *scalar.global = i16(v[0]);
        return true;
    }
    *message = "set search ROW CHAPTER NUMBER, or set NAME N";
    return false;
}

static bool runLine(const JourneyLine& line, std::string* message) {
    const std::vector<std::string>& w = line.words;
    long n = 0;
    if (!gJourneyStartCalled && w[0] == "at") {
        gEarlyLines.push_back(line);
        return true;
    }
    if (!gJourneyStartCalled && w[0] != "start") {
        if (takeSetup(line)) return true;
        *message = "not a setup line: " + w[0];
        return false;
    }
    if (w[0] == "start") {
        if (gJourneyStartCalled) {
            *message = "started twice";
            return false;
        }
        startProgram();
        return true;
    }
    if (w[0] == "at") return runAt(line, message);
    if (w[0] == "restart") {
        restartProgram();
        return true;
    }
    if (w[0] == "wait" && w.size() == 2 && parseNumber(w[1], &n)) {
        runTicks(n);
        return true;
    }
    if (w[0] == "run") {
        runUntilIdle();
        return true;
    }
    if (w[0] == "post" && w.size() >= 2 && parseNumber(w[1], &n)) {
        long p1 = 0;
        if (w.size() > 2) parseNumber(w[2], &p1);
        QVEvent event = {u32(n), 0, 0, i32(p1), 0, 0};
        if (!QVpostEvent(&event, 0)) *message = "the event queue is full";
        return message->empty();
    }
    if (w[0] == "set") return setViewerSource(line, message);
    if (w[0] == "monkey") return runMonkey(line, message);
    if (w[0] == "cleartrace") {
        QVclearTrace();
        gTraceClearedAt = QVgetTick();
        pf::headless::clearGainHistory();
        pf::clearWindowDrawings();
        return true;
    }
    if (w[0] == "dialog") return runDialogCommand(line, message);
    if (w[0] == "combo" && w.size() == 3) return chooseComboItem(line, message);
    if (w[0] == "endsound") {
        if (!pf::waveEndCurrent()) *message = "no sound plays";
        return message->empty();
    }
    if (w[0] == "snapshot") return takeSnapshot(line, message);
    if (w[0] == "expect") return runCheck(line, message);
    return queueInput(line, 0, 0, message);
}

// A snapshot file left by an earlier run would stand in for one this run never took.
static void removeEarlierSnapshots() {
    for (const JourneyLine& line : gLines) {
        const std::vector<std::string>& w = line.words;
        std::string name;
        if (w[0] == "snapshot" && w.size() >= 2) name = w[1];
        if (w[0] == "at" && w.size() >= 4 && w[2] == "snapshot") name = w[3];
        std::error_code error;
        if (!name.empty()) fs::remove(gJourneyOutput + "/" + gJourneyName + "-" + name + ".png", error);
    }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: journey SCRIPT --sample FOLDER --damaged FOLDER --out FOLDER\n");
        return 2;
    }
    // A journey stuck in a modal loop that no input ends would otherwise run forever.
    alarm(120);
    std::string script = argv[1];
    gScriptPath = script;
    gJourneyOutput = ".";
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--sample") gSampleFolder = argv[i + 1];
        else if (option == "--damaged") gDamagedFolder = argv[i + 1];
        else if (option == "--out") gJourneyOutput = argv[i + 1];
    }
    gJourneyName = fs::path(script).stem().string();
    gJourneyScriptFolder = fs::path(script).parent_path().string();
    if (gJourneyScriptFolder.empty()) gJourneyScriptFolder = ".";
    fs::create_directories(gJourneyOutput);
    gLines = expandMacros(readScript(script));
    if (gLines.empty()) {
        std::fprintf(stderr, "%s: empty or missing script\n", script.c_str());
        return 2;
    }
    removeEarlierSnapshots();
    int snapshotFailures = 0;
    while (gNextLine < gLines.size()) {
        runUntilWaitEnd();
        const JourneyLine& line = gLines[gNextLine++];
        std::string message;
        if (!runLine(line, &message)) report(script, line, message);
        // Timed snapshots are taken inside the waits of this line; the backend names the file.
        if (pf::headless::snapshotFailures() > snapshotFailures)
            report(script, line, "a timed snapshot could not be written");
        snapshotFailures = pf::headless::snapshotFailures();
    }
    finishProgram();
    if (gJourneyStartCalled) pf::shutdown();
    if (gFailures > 0) std::fprintf(stderr, "%s: %d failed\n", script.c_str(), gFailures);
    return gFailures == 0 ? 0 : 1;
}
