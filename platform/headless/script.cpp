// The headless input script: one action per line, timed by the waits before it.
#include "platform/headless/headless_internal.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace pf::headless {

// Turns script text into a list of timed actions without firing them. parseScript cuts the text
// into lines and words and hands each non-empty line to parseLine, which picks a branch by the
// first word and appends what inputAt, moveAt, buttonAt and keyAt build. One running time passes
// through the lines and only wait moves it, so actions between two waits share a time and depend
// on their order in the list. A bad line comes back as false with a reason, to which parseScript
// adds the line number.
struct KeyName {
    const char* name;
    int vk;
};

// Letters and digits are their own codes and are not listed.
static const KeyName kKeyNames[] = {
    {"F1", VK_F1},         {"F2", VK_F2},       {"F3", VK_F3},         {"F4", VK_F4},
    {"F5", VK_F5},         {"F6", VK_F6},       {"F7", VK_F7},         {"F8", VK_F8},
    {"F9", VK_F9},         {"F10", VK_F10},     {"F11", VK_F11},       {"F12", VK_F12},
    {"TAB", VK_TAB},       {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE},
    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"UP", VK_UP},         {"DOWN", VK_DOWN},
    {"PAGEUP", VK_PRIOR},  {"PAGEDOWN", VK_NEXT}, {"HOME", VK_HOME},   {"END", VK_END},
    {"DELETE", VK_DELETE}, {"BACKSPACE", VK_BACK},
};

// Pressed in this order before the key, released in reverse after it.
static const KeyName kModifiers[] = {
    {"SHIFT", VK_SHIFT},
    {"CTRL", VK_CONTROL},
    {"ALT", VK_MENU},
};

static std::string upper(const std::string& s) {
    std::string u = s;
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// A whole decimal integer within [lo, hi].
static bool parseInt(const std::string& word, long lo, long hi, long* out) {
    // strtol would turn an empty word into 0 with end at the terminator, which passes the check
    // below.
    if (word.empty()) return false;
    // strtol sets errno on overflow but does not clear it, so an old error would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

// Tries a single letter or digit, then the names, then a number from 1 to 254; 0 means no key. "a"
// gives 65 and "5" gives 53, the digit key, while "05" gives code 5.
static int keyCode(const std::string& word) {
    std::string name = upper(word);
    if (name.size() == 1 && (std::isupper(static_cast<unsigned char>(name[0])) ||
                             std::isdigit(static_cast<unsigned char>(name[0]))))
        return name[0];
    for (const KeyName& k : kKeyNames)
        if (name == k.name) return k.vk;
    long code = 0;
    if (parseInt(word, 1, 254, &code)) return int(code);
    return 0;
}

// Asked only for the words after the key, so "key shift" is an unknown key.
static int modifierCode(const std::string& word) {
    std::string name = upper(word);
    for (const KeyName& m : kModifiers)
        if (name == m.name) return m.vk;
    return 0;
}

// 0 left, 1 right, 2 middle; -1 for a word that names no button.
static int buttonCode(const std::string& word) {
    std::string name = upper(word);
    if (name == "LEFT") return 0;
    if (name == "RIGHT") return 1;
    if (name == "MIDDLE") return 2;
    return -1;
}

static TimedAction inputAt(uint64_t t, InputEvent::Kind kind) {
    TimedAction a;
    a.kind = TimedAction::Input;
    a.timeMs = t;
    a.event.kind = kind;
    return a;
}

static TimedAction moveAt(uint64_t t, int x, int y) {
    TimedAction a = inputAt(t, InputEvent::MouseMove);
    a.event.x = x;
    a.event.y = y;
    return a;
}

static TimedAction buttonAt(uint64_t t, bool down, int button) {
    TimedAction a = inputAt(t, down ? InputEvent::ButtonDown : InputEvent::ButtonUp);
    a.event.button = button;
    // x and y stay unset here; the position is the pointer's when the action fires.
    a.atPointer = true;
    return a;
}

static TimedAction keyAt(uint64_t t, bool down, int vk) {
    TimedAction a = inputAt(t, down ? InputEvent::KeyDown : InputEvent::KeyUp);
    a.event.vk = vk;
    return a;
}

// Coordinates far outside any desktop are a typo, not a position.
constexpr long kCoordLimit = 100000;
// One day, 86400000 ms, for a single wait; the sum of several may go beyond it.
constexpr long kWaitLimit = 24L * 60 * 60 * 1000;

// w[0] is the verb, so move and click share this check and its message. x and y are written only
// when both numbers are good.
static bool parsePoint(const std::vector<std::string>& w, int* x, int* y, std::string* why) {
    long lx = 0, ly = 0;
    if (w.size() != 3 || !parseInt(w[1], -kCoordLimit, kCoordLimit, &lx) ||
        !parseInt(w[2], -kCoordLimit, kCoordLimit, &ly)) {
        *why = w[0] + " needs X Y";
        return false;
    }
    *x = int(lx);
    *y = int(ly);
    return true;
}

// Adds the actions of one line; t is the script time, moved on by waits.
static bool parseLine(const std::vector<std::string>& w, uint64_t* t,
                      std::vector<TimedAction>* out, std::string* why) {
    // Verbs match in lower case only, unlike key, modifier and button names.
    const std::string verb = w[0];
    int x = 0, y = 0;
    if (verb == "move") {
        if (!parsePoint(w, &x, &y, why)) return false;
        out->push_back(moveAt(*t, x, y));
    } else if (verb == "click") {
        if (!parsePoint(w, &x, &y, why)) return false;
        // The move must come first, since both button actions take their place from the pointer.
        out->push_back(moveAt(*t, x, y));
        out->push_back(buttonAt(*t, true, 0));
        out->push_back(buttonAt(*t, false, 0));
    } else if (verb == "down" || verb == "up") {
        int button = w.size() == 1 ? 0 : buttonCode(w[1]);
        if (w.size() > 2 || button < 0) {
            *why = verb + " takes left, right or middle";
            return false;
        }
        out->push_back(buttonAt(*t, verb == "down", button));
    } else if (verb == "key") {
        int vk = w.size() >= 2 ? keyCode(w[1]) : 0;
        if (vk == 0) {
            *why = w.size() >= 2 ? "unknown key " + w[1] : "key needs a name";
            return false;
        }
        // Every modifier is checked before the first press is added, so a bad one leaves no
        // half-pressed keys in the list.
        std::vector<int> mods;
        for (size_t i = 2; i < w.size(); i++) {
            int m = modifierCode(w[i]);
            if (m == 0) {
                *why = "unknown modifier " + w[i];
                return false;
            }
            mods.push_back(m);
        }
        // Modifiers go down in the order the line gives them: "key a ctrl shift" yields ctrl down,
        // shift down, A down, A up, shift up, ctrl up.
        for (int m : mods) out->push_back(keyAt(*t, true, m));
        out->push_back(keyAt(*t, true, vk));
        out->push_back(keyAt(*t, false, vk));
        for (auto m = mods.rbegin(); m != mods.rend(); ++m) out->push_back(keyAt(*t, false, *m));
    } else if (verb == "wait") {
        long ms = 0;
        if (w.size() != 2 || !parseInt(w[1], 0, kWaitLimit, &ms)) {
            *why = "wait needs milliseconds";
            return false;
        }
        *t += uint64_t(ms);
    } else if (verb == "close") {
        if (w.size() != 1) {
            *why = "close takes nothing";
            return false;
        }
        out->push_back(inputAt(*t, InputEvent::Close));
    } else if (verb == "snapshot") {
        if (w.size() != 2) {
            *why = "snapshot needs one file name";
            return false;
        }
        // Words are split at whitespace, so the file name cannot contain a space.
        TimedAction a;
        a.kind = TimedAction::Snapshot;
        a.timeMs = *t;
        a.path = w[1];
        out->push_back(a);
    } else {
        *why = "unknown action " + verb;
        return false;
    }
    return true;
}

// Actions gather in a local list, so *out is replaced on success and left alone on failure. error
// may be null, out may not.
bool parseScript(const std::string& text, std::vector<TimedAction>* out, std::string* error) {
    std::vector<TimedAction> actions;
    std::istringstream lines(text);
    std::string line;
    uint64_t t = 0;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before empty lines are skipped, so messages match the script's own numbering.
        number++;
        size_t hash = line.find('#');
        // A '#' cuts even inside a word: "snapshot a#1.png" becomes "snapshot a".
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // parseLine reads w[0] unchecked and relies on this.
        if (w.empty()) continue;
        std::string why;
        if (!parseLine(w, &t, &actions, &why)) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    *out = std::move(actions);
    return true;
}

}  // namespace pf::headless
