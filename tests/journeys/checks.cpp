// The journey runner's checks: scene, objects, windows, sound, cursor, message boxes, the
// INI file, the transition log, opened files, the trace, the tick and pixels.
#include "journey.h"

#include "artbook/app_state.h"
#include "artbook/music.h"
#include "artbook/screens/art_book.h"
#include "artbook/screens/chronology.h"
#include "artbook/screens/search.h"
#include "artbook/screens/viewer.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

// Writes the reason and returns false, so a check can end with a single return of fail(...). The
// message pointer is written without a test, so every caller has to hand over a real string.
bool fail(std::string* message, const std::string& text) {
    *message = text;
    return false;
}

// Index k counts from 0, with the check's name at 1 and its first argument at 2, while the message
// counts words from 1: a missing scene number at index 2 is reported as word 3. The length is
// tested first, so a check may ask for a word the line does not have and simply get the failure.
bool number(const JourneyLine& line, size_t k, long* out, std::string* message) {
    if (k >= line.words.size() || !parseNumber(line.words[k], out))
        return fail(message, "a number is expected at word " + std::to_string(k + 1));
    return true;
}

// A match leaves the message as it was; only a mismatch writes to it. The text in what opens the
// failure line, so it should name the thing compared, such as "object 5 visible".
bool compare(const std::string& what, long actual, long expected, std::string* message) {
    if (actual == expected) return true;
    return fail(message, what + " is " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

// Declared ahead of its body because checkChannel and the tick checks use it before the transition
// checks, where it is defined.
static bool inRange(const std::string& what, long value, const JourneyLine& line, size_t k,
                    std::string* message);

// Compares name/value pairs from word first on with the getter's answers.
template <typename Getter>
static bool comparePairs(const JourneyLine& line, size_t first, const std::string& prefix,
                         Getter get, std::string* message) {
    // Names stand at first, first + 2 and so on, each with its number behind it. For "expect
    // window 2 x 10 y 20" first is 3, so the names are at 3 and 5. A line with no pairs left
    // passes.
    for (size_t k = first; k < line.words.size(); k += 2) {
        const std::string& name = line.words[k];
        long expected = 0;
        // The number is read before the name is looked up, so a last name without a value fails
        // here on the missing word rather than reaching the getter.
        if (!number(line, k + 1, &expected, message)) return false;
        long actual = 0;
        // The getter returns false just for a name it does not know; that is what separates a
        // misspelt property from one whose value is wrong.
        if (!get(name, &actual)) return fail(message, "unknown property " + name);
        if (!compare(prefix + " " + name, actual, expected, message)) return false;
    }
    return true;
}

// The two parts are joined as they are, with no separator put between them, and the result has to
// equal the program's own path text byte for byte.
static std::string contentPathText(const std::string& path) {
    return std::string(gBaseDir) + path;
}

// Skips the leading count byte and takes the length from QVcountedLength, so the text does not
// depend on a terminating zero.
static std::string countedText(const u8* counted) {
    return std::string(reinterpret_cast<const char*>(counted + 1), QVcountedLength(counted));
}

// ---- Scene and objects ---------------------------------------------------------------------

static bool checkScene(const JourneyLine& line, std::string* message) {
    long expected = 0;
    if (!number(line, 2, &expected, message)) return false;
    return compare("scene", long(gCurrentScene), expected, message);
}

// expect object I [visible V] [enabled E] [lit L] [user U] [image SLOT ID]
//              [picture PATH] [text "TEXT"] [data "TEXT"] [datalength N] (the data block a
//              text block draws)
//              | expect object I absent (the current scene has no object I)
static bool checkObject(const JourneyLine& line, std::string* message) {
    long index = 0;
    if (!number(line, 2, &index, message)) return false;
    QVObject* obj = QVgetObject(i32(index));
    std::string name = "object " + std::to_string(index);
    // This form has to come before the null test below, since here a missing object is the
    // success. The word count of exactly four keeps "absent" from being mixed with property pairs.
    if (line.words.size() == 4 && line.words[3] == "absent") {
        if (obj) return fail(message, name + " exists");
        return true;
    }
    if (!obj) return fail(message, name + " does not exist");
    // Most keys use two words, key and value, which the loop's step covers. The image key uses
    // three and moves k on by one more itself.
    for (size_t k = 3; k < line.words.size(); k += 2) {
        const std::string& key = line.words[k];
        if (k + 1 >= line.words.size()) return fail(message, key + " needs a value");
        const std::string& value = line.words[k + 1];
        long n = 0;
        // A null data pointer counts as the empty text, so its length is 0. The text is read up to
        // its first zero byte and measured in bytes, which means a double-byte CP932 character
        // adds 2 to datalength.
        if (key == "data" || key == "datalength") {
            const char* data = static_cast<const char*>(obj->data);
            std::string actual = data ? data : "";
            if (key == "data" && actual != toCp932(value)) return fail(message, name + " data is \"" + actual + "\"");
            if (key == "datalength" && !(parseNumber(value, &n) && compare(name + " data length", long(actual.size()), n, message)))
                return false;
            continue;
        }
        // A picture is given in the script as a content path and gets the base folder put in
        // front; a text is converted to CP932 instead. Both are then compared with the same
        // counted string of the object.
        if (key == "picture" || key == "text") {
            std::string expected = key == "picture" ? contentPathText(value) : toCp932(value);
            std::string actual = countedText(obj->string);
            if (actual != expected) return fail(message, name + " " + key + " is \"" + actual + "\"");
            continue;
        }
        if (key == "image") {
            long id = 0;
            // The slot is checked against 0..3 before it is used as an index into imageIds; the id
            // is the word after the slot.
            if (!parseNumber(value, &n) || n < 0 || n > 3 || !number(line, k + 2, &id, message))
                return fail(message, "image takes a slot 0..3 and an id");
            if (!compare(name + " image " + value, obj->imageIds[n], id, message)) return false;
            // Steps over the id. With "image 0 1200 visible 1" starting at word 3, k goes to 4
            // here and to 6 by the loop, where "visible" stands.
            k++;
            continue;
        }
        // The position of a name in this list is its index into the object's states, so "visible"
        // reads states[0] and "user" reads states[3]. Reordering the list would make the checks
        // read other states without any error.
        static const char* const kStates[] = {"visible", "enabled", "lit", "user"};
        int slot = -1;
        for (int s = 0; s < 4; s++) {
            if (key == kStates[s]) slot = s;
        }
        // One message covers both an unknown key and a known key whose value is not a number.
        if (slot < 0 || !parseNumber(value, &n)) return fail(message, "unknown object check " + key);
        if (!compare(name + " " + key, obj->states[slot], n, message)) return false;
    }
    return true;
}

// expect objects COUNT: how many objects the current scene has.
static bool checkObjects(const JourneyLine& line, std::string* message) {
    long expected = 0;
    if (!number(line, 2, &expected, message)) return false;
    // With no object list at all the count is taken as 0, so "expect objects 0" passes then.
    return compare("objects", gObjects ? long(gObjects->count) : 0, expected, message);
}

// ---- Windows -------------------------------------------------------------------------------

// expect window N [shown V] [x X] [y Y] [red R] [green G] [blue B] [exists E]
static bool checkWindow(const JourneyLine& line, std::string* message) {
    long n = 0;
    if (!number(line, 2, &n, message)) return false;
    // Windows are numbered from 1 in the script and from 0 in gWindows. The range has to be
    // settled before the entry n - 1 is referred to below.
    if (n < 1 || n > QV_WINDOW_COUNT) return fail(message, "window 1..8");
    HWND wnd = QVgetWindowHandle(i32(n));
    const QVWindow& entry = gWindows[n - 1];
    // A window without a handle is not an error: its position and size read as 0, as do "exists"
    // and "shown", so a script can check that a window is gone. The colours come from the window's
    // table entry and can be read without a handle too.
    auto get = [&](const std::string& key, long* out) {
        RECT r = wnd ? pf::windowRect(wnd) : RECT{};
        if (key == "exists") *out = wnd ? 1 : 0;
        else if (key == "shown") *out = wnd && pf::isWindowVisible(wnd) ? 1 : 0;
        else if (key == "x") *out = r.left;
        else if (key == "y") *out = r.top;
        else if (key == "width") *out = r.right - r.left;
        else if (key == "height") *out = r.bottom - r.top;
        else if (key == "red") *out = long(entry.background.r & 255);
        else if (key == "green") *out = long(entry.background.g & 255);
        else if (key == "blue") *out = long(entry.background.b & 255);
        else return false;
        return true;
    };
    return comparePairs(line, 3, "window " + std::to_string(n), get, message);
}

// ---- Sound, cursor, state ------------------------------------------------------------------

static std::string lastOpenedWave() {
    const std::vector<std::string>& opened = pf::openedFiles();
    // Goes backwards through the log of opened files, so the first hit is the newest one. The
    // length test comes before the compare because size() - 4 would wrap round for a shorter name.
    // The ending is matched in capitals only, and with no hit the result is empty.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        if (it->size() >= 4 && it->compare(it->size() - 4, 4, ".WAV") == 0) return *it;
    }
    return "";
}

// expect channel N [state S] [position SECONDS] [file PATH] [ms LOW HIGH] [started LOW HIGH]
//   (ms: its position in milliseconds; started: the ticks from cleartrace to its last play
//   from the start)
static bool checkChannel(const JourneyLine& line, std::string* message) {
    long n = 0;
    if (!number(line, 2, &n, message)) return false;
    // Channels count from 1, and the range test protects the channels[n - 1] lookups that follow.
    if (n < 1 || n > QV_MEDIA_CHANNEL_COUNT) return fail(message, "channel 1..4");
    pf::WaveStatus status;
    // The device is asked once, ahead of the loop, so "ms" and "started" on one line describe the
    // same moment. A closed device does not fail the check by itself: "state", "position" and
    // "file" can still be checked.
    bool open = pf::waveStatus(gMediaChannels.channels[n - 1].device, &status);
    for (size_t k = 3; k + 1 < line.words.size(); k += 2) {
        const std::string& key = line.words[k];
        const std::string& value = line.words[k + 1];
        long expected = 0;
        // The path is compared with the newest .WAV in the log of opened files, whichever channel
        // it was opened for. A script therefore has to check it before another sound is opened.
        if (key == "file") {
            std::string actual = lastOpenedWave();
            if (actual != contentPathText(value)) return fail(message, "the last sound opened is " + actual);
            continue;
        }
        if (key == "ms" || key == "started") {
            if (!open) return fail(message, "channel " + line.words[2] + " has no sound");
            // A tick is 17 ms here, so the start time is divided by 17 before the tick of the last
            // cleartrace is taken off. A sound started at 1700 ms with the trace cleared at tick
            // 90 gives 100 - 90 = 10.
            long actual = key == "ms" ? long(status.positionMs) : long(status.startedMs / 17) - long(gTraceClearedAt);
            if (!inRange("channel " + line.words[2] + " " + key, actual, line, k + 1, message)) return false;
            // These keys are followed by two numbers, LOW and HIGH, so one more word than a plain
            // pair has to be skipped.
            k++;
            continue;
        }
        if (!parseNumber(value, &expected)) return fail(message, key + " needs a number");
        if (key == "state") {
            if (!compare("channel state", gMediaChannels.channels[n - 1].state, expected, message)) return false;
        } else if (key == "position") {
            // The position comes from the framework's own call, in the units it reports, and not
            // from the device status used for "ms". The length is fetched because the call
            // delivers both.
            u32 position = 0, length = 0;
            QVgetSoundChannelTimes(i16(n), &position, &length);
            if (!compare("channel position", long(position), expected, message)) return false;
        } else {
            return fail(message, "unknown channel check " + key);
        }
    }
    return true;
}

static bool checkState(const JourneyLine& line, std::string* message) {
    // Ties the names used in scripts to the program's globals, read at the moment of the check.
    // Flags become 1 or 0 so that they compare as numbers. "preview" packs two values into one:
    // chapter 3 with number 12 reads as 3012. A new property needs one more branch ahead of the
    // final else.
    auto get = [](const std::string& key, long* out) {
        if (key == "volume") *out = QVgetVolume();
        else if (key == "track") *out = gAppState.currentTrack;
        else if (key == "pending") *out = gAppState.pendingTrack;
        else if (key == "cursorShown") *out = gAppState.cursorShown;
        else if (key == "displayMode") *out = gDisplayMode;
        else if (key == "originX") *out = gOriginX;
        else if (key == "originY") *out = gOriginY;
        else if (key == "bookmarks") *out = gBookmarkCount;
        else if (key == "savedBookmarks") *out = gSavedBookmarkCount;
        else if (key == "started") *out = gJourneyStarted ? 1 : 0;
        else if (key == "ended") *out = QVloopEnded() ? 1 : 0;
        else if (key == "quit") *out = gQuitRequested;
        else if (key == "startFailed") *out = gStartFailed;
        else if (key == "recordFile") *out = gRecordFile;
        else if (key == "timer1") *out = gTimers[0].interval;
        else if (key == "mode") *out = gAppState.mode;
        else if (key == "chapter") *out = gAppState.chapter;
        else if (key == "index") *out = gAppState.index;
        else if (key == "flags") *out = gAppState.flags;
        else if (key == "panels") *out = gAppState.panels;
        else if (key == "slideSeconds") *out = gAppState.slideSeconds;
        else if (key == "backgroundBlack") *out = gAppState.backgroundBlack;
        else if (key == "workId") *out = gWorkId;
        else if (key == "origin") *out = gOriginScene;
        else if (key == "artBookPage") *out = gArtBookPage;
        else if (key == "category") *out = gSearchCategory;
        else if (key == "rows") *out = gSearchCount;
        else if (key == "selection") *out = gSearchSelection;
        else if (key == "listTop") *out = gSearchListTop;
        else if (key == "preview") *out = gSearchPreviewChapter * 1000 + gSearchPreviewNumber;
        else if (key == "page") *out = gChronologyPage;
        else if (key == "period") *out = gPeriod;
        else if (key == "slide") *out = gPeriodSlide;
        else if (key == "narration") *out = gNarrationOn;
        else if (key == "resume") *out = gAppState.resumeTrack;
        else return false;
        return true;
    };
    return comparePairs(line, 2, "state", get, message);
}

// expect bookmark SLOT ID: slot 1.. of the working list.
static bool checkBookmark(const JourneyLine& line, std::string* message) {
    long slot = 0, id = 0;
    if (!number(line, 2, &slot, message) || !number(line, 3, &id, message)) return false;
    // Slots count from 1 in scripts, so slot 1 is gBookmarks[0]; the bounds are tested before the
    // array is read.
    if (slot < 1 || slot > BOOKMARK_SLOTS) return fail(message, "bookmark slot 1..202");
    return compare("bookmark " + std::to_string(slot), gBookmarks[slot - 1], id, message);
}

static bool checkCursor(const JourneyLine& line, std::string* message) {
    // Both answers come from the headless backend's record of the cursor. The id and the
    // visibility are separate, so a script can ask which cursor is set without asking whether it
    // is shown.
    auto get = [](const std::string& key, long* out) {
        if (key == "id") *out = pf::headless::cursorId();
        else if (key == "visible") *out = pf::headless::cursorVisible() ? 1 : 0;
        else return false;
        return true;
    };
    return comparePairs(line, 2, "cursor", get, message);
}


// expect tick LOW HIGH
static bool checkTick(const JourneyLine& line, std::string* message) {
    return inRange("tick", long(QVgetTick()), line, 2, message);
}

// expect elapsed LOW HIGH: ticks since the last cleartrace (or the start).
static bool checkElapsed(const JourneyLine& line, std::string* message) {
    // The same clock as "expect tick", but measured from the last cleartrace, so that a script can
    // state a range without knowing how long everything before it took.
    return inRange("ticks since cleartrace", long(QVgetTick() - gTraceClearedAt), line, 2, message);
}

// ---- Logs ----------------------------------------------------------------------------------

// expect messagebox COUNT, or expect messagebox K "CAPTION" ["TEXT"]
static bool checkMessageBox(const JourneyLine& line, std::string* message) {
    long k = 0;
    if (!number(line, 2, &k, message)) return false;
    // The word count decides what the number means: alone it is how many boxes were logged, with a
    // caption behind it it is the box to look at, counted from 1.
    if (line.words.size() == 3) return compare("message boxes", long(gMessageBoxLog.size()), k, message);
    if (k < 1 || size_t(k) > gMessageBoxLog.size()) return fail(message, "no message box " + std::to_string(k));
    const MessageBoxRecord& box = gMessageBoxLog[k - 1];
    // The caption and the text in the log are CP932 bytes, so the script's words are converted
    // before comparing. The text is optional and is looked at after the caption.
    if (line.words.size() > 3 && box.caption != toCp932(line.words[3]))
        return fail(message, "message box caption is \"" + box.caption + "\"");
    if (line.words.size() > 4 && box.text != toCp932(line.words[4]))
        return fail(message, "message box text is \"" + box.text + "\"");
    return true;
}

// The static texts of a dialog, in template order.
static std::vector<pf::Window*> staticTexts(pf::Window* dlg) {
    // Keeps the order in which controlsOf lists the controls and leaves out other classes, so K in
    // "static K" counts static texts alone. An OK button between two texts does not shift the
    // numbers.
    std::vector<pf::Window*> texts;
    for (pf::Window* control : pf::controlsOf(dlg)) {
        if (pf::windowClassName(control) == "STATIC") texts.push_back(control);
    }
    return texts;
}

// expect dialog caption "TEXT" | expect dialog static K "TEXT" (its K-th static text)
//   | expect dialog rect X Y W H (on the desktop): the dialog up now.
static bool checkDialogLooks(const JourneyLine& line, std::string* message) {
    // Expects at least three words: w[2] is read without a length test, and checkDialog has made
    // that test before calling.
    const std::vector<std::string>& w = line.words;
    pf::Window* dlg = pf::currentDialog();
    if (!dlg) return fail(message, "no dialog is up");
    if (w[2] == "caption" && w.size() == 4) {
        std::string actual = pf::windowTitle(dlg);
        if (actual != toCp932(w[3])) return fail(message, "dialog caption is \"" + actual + "\"");
        return true;
    }
    long k = 0;
    // If K is not a number the condition fails and control runs on to the usage line at the end,
    // which replaces the message that number() wrote.
    if (w[2] == "static" && w.size() == 5 && number(line, 3, &k, message)) {
        std::vector<pf::Window*> texts = staticTexts(dlg);
        if (k < 1 || size_t(k) > texts.size())
            return fail(message, "the dialog has " + std::to_string(texts.size()) + " static texts");
        std::string actual = pf::windowTitle(texts[size_t(k) - 1]);
        if (actual != toCp932(w[4])) return fail(message, "static text " + w[3] + " is \"" + actual + "\"");
        return true;
    }
    if (w[2] == "rect" && w.size() == 7) {
        RECT r = pf::windowRect(dlg);
        // The rectangle is held as edges while the script gives a size, so edges 100 and 420 are
        // compared as x 100 and width 320. The order has to match kNames and the script's X Y W H.
        const long actual[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        static const char* const kNames[4] = {"x", "y", "width", "height"};
        for (size_t n = 0; n < 4; n++) {
            long expected = 0;
            if (!number(line, 3 + n, &expected, message)) return false;
            if (!compare(std::string("dialog ") + kNames[n], actual[n], expected, message)) return false;
        }
        return true;
    }
    return fail(message, "dialog caption \"T\" | static K \"T\" | rect X Y W H");
}

// expect dialog ID: the dialog up now (0 for none); expect dialog seen K ID: the K-th one seen.
static bool checkDialog(const JourneyLine& line, std::string* message) {
    // The word forms are sorted out first, because reading word 2 as a dialog id would reject
    // "caption", "static" and "rect". The length test comes first in the condition so that word 2
    // exists.
    if (line.words.size() >= 3 && (line.words[2] == "caption" || line.words[2] == "static" || line.words[2] == "rect"))
        return checkDialogLooks(line, message);
    long id = 0, k = 0;
    // Looks in the log of dialogs seen, so it also works after the dialog has closed, whereas the
    // plain form below asks about the one that is up now.
    if (line.words.size() == 5 && line.words[2] == "seen") {
        if (!number(line, 3, &k, message) || !number(line, 4, &id, message)) return false;
        if (k < 1 || size_t(k) > gDialogLog.size()) return fail(message, "no dialog " + std::to_string(k) + " was seen");
        return compare("dialog seen " + std::to_string(k), gDialogLog[k - 1], id, message);
    }
    if (!number(line, 2, &id, message)) return false;
    return compare("dialog up", pf::dialogTemplateId(pf::currentDialog()), id, message);
}

// expect control ID [value V] [enabled E] [text "T"] [rect X Y W H] [items N]
//   [item K "T"] [dropped D]: a control of the dialog up now, or else of any window (the
//   chapter box); rect on the desktop, items and dropped for a combo box (items from 0).
static bool checkControl(const JourneyLine& line, std::string* message) {
    long id = 0;
    if (!number(line, 2, &id, message)) return false;
    pf::Window* control = controlById(int(id));
    if (!control) return fail(message, "no control " + std::to_string(id));
    std::string name = "control " + std::to_string(id);
    // The window class decides which keys are allowed and how "value" is read, so it is fetched
    // once for the whole line.
    std::string kind = pf::windowClassName(control);
    for (size_t k = 3; k + 1 < line.words.size(); k += 2) {
        const std::string& key = line.words[k];
        // Handled before the number is read below, since the word behind "text" is free text and
        // would fail as a number.
        if (key == "text") {
            std::string actual = pf::windowTitle(control);
            if (actual != toCp932(line.words[k + 1])) return fail(message, name + " text is \"" + actual + "\"");
            continue;
        }
        long expected = 0, actual = 0;
        // For "rect" this is X and for "item" it is the item's index; the remaining words of those
        // keys are read in their own branches.
        if (!number(line, k + 1, &expected, message)) return false;
        if (key == "rect") {
            RECT r = pf::windowRect(control);
            const long edges[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
            static const char* const kNames[4] = {"x", "y", "width", "height"};
            for (size_t n = 0; n < 4; n++) {
                if (!number(line, k + 1 + n, &expected, message)) return false;
                if (!compare(name + " " + kNames[n], edges[n], expected, message)) return false;
            }
            // Together with the loop's step of two this passes five words, the key and its four
            // numbers: with "rect" at word 3 the next key is read at word 8.
            k += 3;
            continue;
        }
        if (key == "item") {
            std::string text;
            if (k + 2 >= line.words.size()) return fail(message, "item K \"TEXT\"");
            // The class is tested first, so other controls are not sent a combo box message. The
            // address of a std::string travels in the last parameter, and the item's text is put
            // into that string.
            if (kind != "COMBOBOX" || pf::sendMessage(control, pf::CB_GETLBTEXT, uintptr_t(expected),
                                                      reinterpret_cast<intptr_t>(&text)) == pf::CB_ERR)
                return fail(message, name + " has no item " + line.words[k + 1]);
            if (text != toCp932(line.words[k + 2]))
                return fail(message, name + " item " + line.words[k + 1] + " is \"" + text + "\"");
            // "item" has an index and a text behind it, so one word more than a plain pair is
            // skipped.
            k++;
            continue;
        }
        // What "value" means depends on the class: the position of a scroll bar, the selected
        // index of a combo box, and the check state for everything else. The branches with a class
        // test have to stay ahead of the plain "value" one, which would otherwise take them all.
        if (key == "enabled") actual = pf::isWindowEnabled(control) ? 1 : 0;
        else if (key == "value" && kind == "SCROLLBAR") actual = pf::getScrollPos(control);
        else if (key == "value" && kind == "COMBOBOX") actual = long(pf::sendMessage(control, pf::CB_GETCURSEL, 0, 0));
        else if (key == "value") actual = long(pf::sendMessage(control, pf::BM_GETCHECK, 0, 0));
        else if (key == "items" && kind == "COMBOBOX") actual = long(pf::sendMessage(control, pf::CB_GETCOUNT, 0, 0));
        else if (key == "dropped" && kind == "COMBOBOX") actual = pf::sendMessage(control, pf::CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0;
        else return fail(message, "unknown control check " + key + " for a " + kind);
        if (!compare(name + " " + key, actual, expected, message)) return false;
    }
    return true;
}

// expect transitions COUNT, or expect transition K [effect E] [variant V] [speed S] [start T]
//   [end T] [duration TICKS | duration LOW HIGH] [window N] [left L] [top T] [right R] [bottom B] (the target
//   rectangle in window N's client area)
static bool checkTransition(const JourneyLine& given, std::string* message) {
    long k = 0;
    if (!number(given, 2, &k, message)) return false;
    // "transitions" and "transition" share this function. For the first the number is the expected
    // count, so it is compared before being tested as an index.
    if (given.words[1] == "transitions") return compare("transitions", long(gTransitionLog.size()), k, message);
    if (k < 1 || size_t(k) > gTransitionLog.size()) return fail(message, "no transition " + std::to_string(k));
    const TransitionRecord& t = gTransitionLog[k - 1];
    // "duration LOW HIGH" (two numbers) is a range; the words left are name/value pairs.
    JourneyLine line = given;
    // Refers to the words of the local copy, so the erase below does not change the line the
    // caller holds.
    std::vector<std::string>& w = line.words;
    long ignored = 0;
    // Steps word by word to find a duration followed by two numbers. In "duration 20 40 effect 5"
    // the word two places on is 40, so it is a range; in "duration 20 effect 5" it is "effect",
    // and the pair is left for the exact comparison below.
    for (size_t n = 3; n + 2 < w.size(); n++) {
        if (w[n] != "duration" || !parseNumber(w[n + 2], &ignored)) continue;
        if (!inRange("transition " + std::to_string(k) + " duration", long(t.end) - long(t.start), line, n + 1, message))
            return false;
        // Takes out the key and both limits once they have passed. Left in, the upper limit would
        // be read as a property name and put every later pair out of step. The range check above
        // has to run first, as its word index is only right before the erase.
        w.erase(w.begin() + long(n), w.begin() + long(n) + 3);
        break;
    }
    // The times are ticks as logged, and "duration" is worked out from them; here it has to match
    // exactly, the range form having been removed already.
    auto get = [&](const std::string& key, long* out) {
        if (key == "effect") *out = t.effect;
        else if (key == "variant") *out = t.variant;
        else if (key == "speed") *out = t.speed;
        else if (key == "start") *out = long(t.start);
        else if (key == "end") *out = long(t.end);
        else if (key == "duration") *out = long(t.end) - long(t.start);
        else if (key == "window") *out = t.window;
        else if (key == "left") *out = t.rect.left;
        else if (key == "top") *out = t.rect.top;
        else if (key == "right") *out = t.rect.right;
        else if (key == "bottom") *out = t.rect.bottom;
        else return false;
        return true;
    };
    return comparePairs(line, 3, "transition " + std::to_string(k), get, message);
}

static bool inRange(const std::string& what, long value, const JourneyLine& line, size_t k,
                    std::string* message) {
    long low = 0, high = 0;
    // The two limits are the words at k and k + 1.
    if (!number(line, k, &low, message) || !number(line, k + 1, &high, message)) return false;
    // Both limits count as inside: 10..12 accepts 10 and 12. A line with LOW above HIGH cannot
    // pass for any value.
    if (value >= low && value <= high) return true;
    return fail(message, what + " is " + std::to_string(value) + ", expected " +
                             std::to_string(low) + ".." + std::to_string(high));
}

// expect gap K LOW HIGH: ticks from the end of transition K to the start of the next one.
static bool checkGap(const JourneyLine& line, std::string* message) {
    long k = 0;
    if (!number(line, 2, &k, message)) return false;
    // Uses >= where the other checks use >, since a gap needs a transition after K as well. With
    // three transitions logged, K may be 1 or 2.
    if (k < 1 || size_t(k) >= gTransitionLog.size()) return fail(message, "no transitions " + std::to_string(k) + " and after");
    // As K counts from 1, index k is already the next transition and k - 1 is K itself. The ticks
    // are converted to long before subtracting, so an overlap can show as a negative gap.
    long gap = long(gTransitionLog[k].start) - long(gTransitionLog[k - 1].end);
    return inRange("gap after transition " + std::to_string(k), gap, line, 3, message);
}

// expect since K LOW HIGH: ticks from the end of transition K to now.
static bool checkSince(const JourneyLine& line, std::string* message) {
    long k = 0;
    if (!number(line, 2, &k, message)) return false;
    // Here the last transition is allowed, unlike in checkGap, because the time is measured up to
    // the current tick and not to a following transition.
    if (k < 1 || size_t(k) > gTransitionLog.size()) return fail(message, "no transition " + std::to_string(k));
    long since = long(QVgetTick()) - long(gTransitionLog[k - 1].end);
    return inRange("ticks since transition " + std::to_string(k), since, line, 3, message);
}

// expect opened PATH [COUNT]: how often the content path was opened (at least once without COUNT).
static bool checkOpened(const JourneyLine& line, std::string* message) {
    if (line.words.size() < 3) return fail(message, "opened needs a path");
    std::string path = contentPathText(line.words[2]);
    long count = 0;
    // The whole path has to match exactly, base folder and letter case included.
    for (const std::string& opened : pf::openedFiles()) count += opened == path ? 1 : 0;
    // With a count the comparison is exact, so "expect opened PATH 0" is the way to state that a
    // file has not been opened.
    if (line.words.size() > 3) {
        long expected = 0;
        if (!number(line, 3, &expected, message)) return false;
        return compare("opened " + line.words[2], count, expected, message);
    }
    if (count == 0) return fail(message, line.words[2] + " was never opened");
    return true;
}

// expect dispatched CODE [COUNT]: events of that code the bindings took (at least one).
static bool checkDispatched(const JourneyLine& line, std::string* message) {
    long code = 0;
    if (!number(line, 2, &code, message)) return false;
    long count = 0;
    // The trace may hold records of other kinds, so the kind is tested together with the code; a
    // matching code alone is not enough.
    for (const QVTraceRecord& r : QVgetTrace()) count += r.kind == QV_TRACE_EVENT && long(r.code) == code ? 1 : 0;
    // As with opened files, a count of 0 states that no such event was dispatched, while leaving
    // the count out asks for one or more.
    if (line.words.size() > 3) {
        long expected = 0;
        if (!number(line, 3, &expected, message)) return false;
        return compare("dispatched " + line.words[2], count, expected, message);
    }
    if (count == 0) return fail(message, "no event " + line.words[2] + " was dispatched");
    return true;
}

// The events the bindings took since cleartrace, in order.
static std::vector<QVTraceRecord> dispatchedEvents() {
    std::vector<QVTraceRecord> events;
    for (const QVTraceRecord& r : QVgetTrace()) {
        if (r.kind == QV_TRACE_EVENT) events.push_back(r);
    }
    return events;
}

// expect events COUNT | expect event K CODE [tick LOW HIGH]: the K-th event the bindings took
// since cleartrace, and the ticks from cleartrace to its dispatch.
static bool checkEvent(const JourneyLine& line, std::string* message) {
    std::vector<QVTraceRecord> events = dispatchedEvents();
    long k = 0, code = 0;
    if (!number(line, 2, &k, message)) return false;
    // Returns before a code is asked for, because "expect events COUNT" has no fourth word.
    if (line.words[1] == "events") return compare("events dispatched", long(events.size()), k, message);
    if (!number(line, 3, &code, message)) return false;
    if (k < 1 || size_t(k) > events.size())
        return fail(message, "no event " + line.words[2] + ": " + std::to_string(events.size()) + " were dispatched");
    const QVTraceRecord& event = events[size_t(k) - 1];
    char text[40];
    // Hexadecimal form of the code that was really dispatched, used in the failure messages alone;
    // the comparison works on the number.
    std::snprintf(text, sizeof text, "0x%04X", unsigned(event.code));
    if (long(event.code) != code) return fail(message, "event " + line.words[2] + " is " + text);
    // Four words are a complete check of the code. The longer form needs exactly seven, so a tick
    // with a single limit ends in the usage message.
    if (line.words.size() == 4) return true;
    if (line.words.size() != 7 || line.words[4] != "tick") return fail(message, "event K CODE [tick LOW HIGH]");
    // Event ticks are absolute and the script's are relative: an event dispatched at tick 130
    // after a cleartrace at tick 100 is checked as 30.
    return inRange("event " + line.words[2] + " (" + text + ") tick", long(event.tick - gTraceClearedAt), line, 5, message);
}

// expect ini KEY VALUE: the Config section of the bookmark file.
static bool checkIni(const JourneyLine& line, std::string* message) {
    long expected = 0;
    if (line.words.size() < 4 || !number(line, 3, &expected, message)) return fail(message, "ini KEY VALUE");
    // The -1 is the default for a key that is not in the file, so a missing entry fails against
    // any ordinary value with "is -1" in the message.
    long actual = pf::getProfileInt("Config", line.words[2].c_str(), -1, "HANAMO.INI");
    return compare("ini " + line.words[2], actual, expected, message);
}

// expect pixel X Y RRGGBB [canvas]: the desktop framebuffer.
static bool checkPixel(const JourneyLine& line, std::string* message) {
    long x = 0, y = 0, colour = 0;
    // The colour is read here as an ordinary number, not by colourWord as in checkCount, so it
    // follows the number rules of parseNumber.
    if (!number(line, 2, &x, message) || !number(line, 3, &y, message) || !number(line, 4, &colour, message))
        return false;
    POINT p = {int(x), int(y)};
    // Canvas coordinates are moved to the desktop before the bounds test, which therefore judges
    // the place that is really read.
    if (line.words.size() > 5 && line.words[5] == "canvas") p = canvasToDesktop(int(x), int(y));
    const pf::Surface* desktop = pf::desktopSurface();
    int w = pf::surfaceWidth(desktop), h = pf::surfaceHeight(desktop);
    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return fail(message, "pixel outside the desktop");
    // The pixels lie row by row without gaps, so on a desktop 1024 wide the pixel (10, 2) is at 2
    // * 1024 + 10 = 2058. The mask drops the top byte, which is no part of the colour.
    long actual = long(pf::surfacePixels(desktop)[size_t(p.y) * size_t(w) + size_t(p.x)] & 0xFFFFFF);
    if (actual == colour) return true;
    char text[80];
    std::snprintf(text, sizeof text, "pixel (%d, %d) is %06lX, expected %06lX", p.x, p.y, actual, colour);
    return fail(message, text);
}

// RRGGBB in hexadecimal, with or without 0x.
bool colourWord(const std::string& word, long* out) {
    // The search is limited to position 0, which makes it a prefix test. Exactly six digits must
    // remain: "0xFF8000" and "FF8000" both give 16744448, while "FFF" is refused. On a refusal the
    // output is left untouched.
    std::string digits = word.rfind("0x", 0) == 0 ? word.substr(2) : word;
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
    *out = std::strtol(digits.c_str(), nullptr, 16);
    return true;
}

// The largest difference of the three components of two XRGB colours.
static long colourDistance(uint32_t a, uint32_t b) {
    long most = 0;
    // Shifts 0, 8 and 16 pick blue, green and red; the top byte is ignored. For 0x102030 and
    // 0x12202D the differences are 3, 0 and 2, so the distance is 3. Taking the largest and not
    // the sum lets each component use the full tolerance.
    for (int shift = 0; shift <= 16; shift += 8) {
        long d = long((a >> shift) & 255) - long((b >> shift) & 255);
        most = std::max(most, d < 0 ? -d : d);
    }
    return most;
}

// expect count X Y W H RRGGBB [TOL] LOW HIGH: how many pixels of the desktop rectangle are of
// that colour, each component within TOL (0 unless given).
static bool checkCount(const JourneyLine& line, std::string* message) {
    long v[9] = {};
    size_t words = line.words.size();
    if (words != 9 && words != 10) return fail(message, "count X Y W H RRGGBB [TOL] LOW HIGH");
    for (size_t k = 2; k < words; k++) {
        // Word k goes to v[k - 2], so v[0] to v[3] are X Y W H. Word 6 is the colour and is left
        // out here, because it may hold letters and is read by colourWord below.
        if (k != 6 && !number(line, k, &v[k - 2], message)) return false;
    }
    if (!colourWord(line.words[6], &v[4])) return fail(message, "a colour RRGGBB is expected at word 7");
    // In the ten-word form v[5] is the tolerance; in the nine-word form the same place holds LOW,
    // so it must not be used as one.
    long tolerance = words == 10 ? v[5] : 0;
    const pf::Surface* desktop = pf::desktopSurface();
    int w = pf::surfaceWidth(desktop), h = pf::surfaceHeight(desktop);
    // The whole rectangle has to lie on the desktop, as the loops below index the pixels without a
    // further test. An empty rectangle is refused as well, since it would count 0 whatever is
    // shown.
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > w || v[1] + v[3] > h)
        return fail(message, "the rectangle is not on the desktop");
    const uint32_t* pixels = pf::surfacePixels(desktop);
    long count = 0;
    for (long y = v[1]; y < v[1] + v[3]; y++) {
        for (long x = v[0]; x < v[0] + v[2]; x++)
            count += colourDistance(pixels[size_t(y) * size_t(w) + size_t(x)], uint32_t(v[4])) <= tolerance ? 1 : 0;
    }
    char what[80];
    std::snprintf(what, sizeof what, "pixels of %06lX", v[4]);
    // LOW and HIGH are the last two words in both forms, so counting from the end finds them:
    // words 7 and 8 of nine, 8 and 9 of ten.
    return inRange(what, count, line, words - 2, message);
}

// A snapshot of this journey by name, or a picture file next to the script (a word ending
// in .png).
static bool readPicture(const std::string& word, int* w, int* h, std::vector<uint32_t>* pixels,
                        std::string* message) {
    // The ending is matched in small letters, and something has to stand before it; every other
    // word is taken as a snapshot name.
    bool file = word.size() > 4 && word.compare(word.size() - 4, 4, ".png") == 0;
    std::string path = file ? gJourneyScriptFolder + "/" + word : journeySnapshotPath(word);
    if (pf::headless::readPng(path, w, h, pixels)) return true;
    return fail(message, "cannot read " + path);
}

// expect differ A B | expect same A B: two pictures (snapshot names or .png files) differ or
// are the same picture.
static bool checkPictures(const JourneyLine& line, std::string* message) {
    if (line.words.size() != 4) return fail(message, line.words[1] + " A B");
    int w[2] = {0, 0}, h[2] = {0, 0};
    std::vector<uint32_t> pixels[2];
    for (int k = 0; k < 2; k++) {
        // A picture that cannot be read fails "differ" as well as "same", so a missing snapshot
        // does not pass for a different one.
        if (!readPicture(line.words[2 + k], &w[k], &h[k], &pixels[k], message)) return false;
    }
    // The sizes are compared as well as the pixels, since a 2x3 and a 3x2 picture of one colour
    // have equal pixel lists. Two pictures of different size satisfy "differ".
    bool same = w[0] == w[1] && h[0] == h[1] && pixels[0] == pixels[1];
    if (same && line.words[1] == "differ")
        return fail(message, line.words[2] + " and " + line.words[3] + " are the same picture");
    if (!same && line.words[1] == "same")
        return fail(message, line.words[2] + " (" + std::to_string(w[0]) + "x" + std::to_string(h[0]) + ") and " +
                                 line.words[3] + " (" + std::to_string(w[1]) + "x" + std::to_string(h[1]) +
                                 ") differ");
    return true;
}

// ---- Volume and exit -----------------------------------------------------------------------

// The volume level 0..7 a gain stands for (7 is full scale).
static long gainLevel(uint16_t gain) {
    // Rounds to the nearest level by adding about half the divisor. A gain of 65535 gives 7, and
    // 9362, about a seventh, gives (65534 + 32767) / 65535 = 1. The change from 0 to 1 lies
    // between 4681 and 4682.
    return (long(gain) * 7 + 32767) / 65535;
}

// expect gain G: the output gain the program applies now (65535 full scale).
static bool checkGain(const JourneyLine& line, std::string* message) {
    long expected = 0;
    if (!number(line, 2, &expected, message)) return false;
    return compare("gain", long(pf::waveGain()), expected, message);
}

// expect volumes L1 L2 ...: the levels the output went through since start (or cleartrace).
static bool checkVolumes(const JourneyLine& line, std::string* message) {
    std::string actual, expected;
    for (const pf::headless::GainChange& change : pf::headless::gainHistory()) {
        std::string level = std::to_string(gainLevel(change.gain));
        // Adds a level only when it differs from the last one in the text, so gain changes that
        // round to the same level count once: levels 7, 7, 5, 7 become " 7 5 7". Returning to an
        // earlier level is kept.
        if (actual.empty() || actual.substr(actual.rfind(' ') + 1) != level) actual += " " + level;
    }
    // Built with the same leading space before each level, so the two texts can be compared
    // directly. The words are compared as text, so a level has to be written plainly, as 5 and not
    // 05.
    for (size_t k = 2; k < line.words.size(); k++) expected += " " + line.words[k];
    if (actual == expected) return true;
    return fail(message, "volumes went" + actual + ", expected" + expected);
}

// expect volume at TICK L: the level in effect during tick TICK (counted from start).
static bool checkVolumeAt(const JourneyLine& line, std::string* message) {
    long tick = 0, expected = 0;
    if (line.words.size() != 5 || line.words[2] != "at" || !number(line, 3, &tick, message) ||
        !number(line, 4, &expected, message))
        return fail(message, "volume at TICK LEVEL");
    const std::vector<pf::headless::GainChange>& history = pf::headless::gainHistory();
    // Before the first recorded change there is no level to report, so an earlier tick is a
    // failure of its own and not level 0.
    if (history.empty() || long(history.front().timeMs / 17) > tick)
        return fail(message, "no volume is known for tick " + line.words[3]);
    long level = 0;
    for (const pf::headless::GainChange& change : history) {
        // Later entries replace earlier ones, which relies on the history being in order of time.
        // Division by 17 puts 170 to 186 ms into tick 10, so a change during the tick asked for
        // already counts, and the last one within it wins.
        if (long(change.timeMs / 17) <= tick) level = gainLevel(change.gain);
    }
    return compare("volume at tick " + line.words[3], level, expected, message);
}

// expect exit STATUS: the program has ended with that status.
static bool checkExit(const JourneyLine& line, std::string* message) {
    long expected = 0;
    if (!number(line, 2, &expected, message)) return false;
    // The status has a meaning only after the program has ended, so a running program fails with
    // its own message even if the number happens to match.
    if (!gJourneyFinished) return fail(message, "the program has not ended");
    return compare("exit status", gJourneyExitStatus, expected, message);
}

// ---- Dispatch ------------------------------------------------------------------------------

struct CheckRow {
    // Compared with the second word of the line, letter for letter.
    const char* name;
    // Returns true if the check holds. On false the reason is expected in the message, which fail,
    // number, compare and inRange fill in.
    bool (*run)(const JourneyLine& line, std::string* message);
};

// A check can be reached from a script only through a row here. The names are matched whole, so
// "event" and "events" do not get in each other's way and the order is free. Where two names share
// a function, as with "differ" and "same", the function looks at the second word again to tell
// them apart.
static const CheckRow kChecks[] = {
    {"scene", checkScene},           {"object", checkObject},       {"window", checkWindow},
    {"channel", checkChannel},       {"state", checkState},         {"bookmark", checkBookmark},
    {"cursor", checkCursor},         {"tick", checkTick},   {"elapsed", checkElapsed},           {"messagebox", checkMessageBox},
    {"transitions", checkTransition}, {"transition", checkTransition}, {"opened", checkOpened},
    {"dispatched", checkDispatched}, {"ini", checkIni},             {"pixel", checkPixel},
    {"gap", checkGap},               {"since", checkSince},         {"differ", checkPictures},
    {"same", checkPictures},         {"dialog", checkDialog},       {"control", checkControl},
    {"objects", checkObjects},       {"gain", checkGain},           {"volumes", checkVolumes},
    {"volume", checkVolumeAt},       {"exit", checkExit},
    {"event", checkEvent},           {"events", checkEvent},        {"count", checkCount},
    {"text", runDrawnCheck},         {"box", runDrawnCheck},        {"drawn", runDrawnCheck},
    {"list", runDrawnCheck},         {"pane", runDrawnCheck},
};

bool runCheck(const JourneyLine& line, std::string* message) {
    // Makes sure just that the check's name is there. Further words are not counted here, so each
    // check has to test for its own arguments, mostly through number().
    if (line.words.size() < 2) return fail(message, "expect what?");
    for (const CheckRow& row : kChecks) {
        if (line.words[1] == row.name) return row.run(line, message);
    }
    return fail(message, "unknown check " + line.words[1]);
}
