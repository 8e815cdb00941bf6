// The headless dialog driver: per-dialog scripts run from the dialog's idle moments, and the
// single actions they are made of, done the way a user's input would do them.
#include "platform/headless/dialog_driver.h"
#include "platform/backend_internal.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <deque>

namespace pf::headless {

// Plays queued scripts into dialogs, one step for each idle call of driveDialog. The first call
// for a dialog takes the oldest script from the queue into a record of its own, and later calls
// advance that record until forgetDialog drops it. Steps go through the same public actions a test
// can call directly, which look up controls in the current dialog and send them window messages. A
// dialog left with no steps is closed once the backend's script is done and a minute of clock time
// has passed.
struct DrivenDialog {
    Window* dlg = nullptr;
    std::vector<DialogStep> steps;
    size_t next = 0;
    uint64_t idleSince = 0;  // clock time of its opening or last step
};

static std::deque<std::vector<DialogStep>> gScripts;
static std::vector<DrivenDialog> gDriven;
static int gAbandoned = 0;

constexpr uint64_t kAbandonAfterMs = 60000;

void scriptDialog(const std::vector<DialogStep>& steps) {
    gScripts.push_back(steps);
}

// Drops only scripts still waiting; a dialog that has already taken one goes on with it.
void clearDialogScripts() {
    gScripts.clear();
}

int pendingDialogScripts() {
    return int(gScripts.size());
}

int abandonedDialogs() {
    return gAbandoned;
}

// ---- Single actions ----------------------------------------------------------------------

static Window* controlOfCurrent(int id) {
    Window* dlg = currentDialog();
    return dlg ? getDlgItem(dlg, id) : nullptr;
}

static bool isClass(Window* w, const char* name) {
    return windowClassName(w) == name;
}

// The thumb dragged from where it is to value and let go, as the bar would report it.
static void dragThumb(Window* bar, int value) {
    Window* dlg = currentDialog();
    // The position travels in the high 16 bits beside the scroll code: 300 goes as 0x012C there,
    // and only the low 16 bits of value survive.
    uintptr_t track = (uintptr_t(uint16_t(value)) << 16);
    intptr_t barWord = reinterpret_cast<intptr_t>(bar);
    sendMessage(dlg, WM_HSCROLL, track | SB_THUMBTRACK, barWord);
    sendMessage(dlg, WM_HSCROLL, track | SB_THUMBPOSITION, barWord);
    sendMessage(dlg, WM_HSCROLL, SB_ENDSCROLL, barWord);
}

bool setControlValue(int id, int value) {
    Window* c = controlOfCurrent(id);
    if (!c || !isWindowEnabled(c)) return false;
    if (isClass(c, "SCROLLBAR")) {
        dragThumb(c, value);
    } else if (isClass(c, "BUTTON")) {
        bool checked = sendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
        // A click toggles, so it is sent only on a difference: value 1 clicks an unchecked box and
        // leaves a checked one alone.
        if (checked != (value != 0)) sendMessage(c, BM_CLICK, 0, 0);
    } else if (isClass(c, "COMBOBOX")) {
        if (value < 0 || value >= int(sendMessage(c, CB_GETCOUNT, 0, 0))) return false;
        sendMessage(c, CB_SETCURSEL, uintptr_t(value), 0);
        // By Win32 convention CB_SETCURSEL does not notify the parent, so the dialog would not
        // learn of the choice without this.
        notifyParent(c, CBN_SELCHANGE);
    } else {
        return false;
    }
    return true;
}

// A null text empties the field. The focus moves first, as it would for a user about to type.
bool setControlText(int id, const char* textCp932) {
    Window* c = controlOfCurrent(id);
    if (!c || !isClass(c, "EDIT") || !isWindowEnabled(c)) return false;
    setFocus(c);
    sendMessage(c, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(textCp932 ? textCp932 : ""));
    return true;
}

bool pressButton(int id) {
    Window* c = controlOfCurrent(id);
    if (!c || !isClass(c, "BUTTON") || !isWindowEnabled(c)) return false;
    sendMessage(c, BM_CLICK, 0, 0);
    return true;
}

// Goes through the system command, so the dialog's own handling decides what happens; true means
// the request was sent, not that the dialog has closed.
bool closeDialog() {
    Window* dlg = currentDialog();
    if (!dlg) return false;
    sendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
    return true;
}

// -1 also stands for a control of another class and, by Win32 convention, for a combo box with
// nothing selected.
int controlValue(int id) {
    Window* c = controlOfCurrent(id);
    if (!c) return -1;
    if (isClass(c, "SCROLLBAR")) return getScrollPos(c);
    if (isClass(c, "BUTTON")) return int(sendMessage(c, BM_GETCHECK, 0, 0));
    if (isClass(c, "COMBOBOX")) return int(sendMessage(c, CB_GETCURSEL, 0, 0));
    return -1;
}

std::string controlText(int id) {
    Window* c = controlOfCurrent(id);
    if (!c) return std::string();
    if (!isClass(c, "EDIT")) return windowTitle(c);
    // One byte more than the text, for the terminator WM_GETTEXT writes; it is cut off again
    // below.
    std::string text(size_t(sendMessage(c, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    sendMessage(c, WM_GETTEXT, text.size(), reinterpret_cast<intptr_t>(text.data()));
    text.resize(text.size() - 1);
    return text;
}

bool controlEnabled(int id) {
    Window* c = controlOfCurrent(id);
    return c && isWindowEnabled(c);
}

// ---- Scripts -----------------------------------------------------------------------------

static void runStep(Window* dlg, const DialogStep& step) {
    switch (step.kind) {
    case DialogStep::SetValue:
        setControlValue(step.id, step.value);
        break;
    case DialogStep::SetText:
        setControlText(step.id, step.text.c_str());
        break;
    case DialogStep::Press:
        pressButton(step.id);
        break;
    case DialogStep::Close:
        closeDialog();
        break;
    case DialogStep::Key:
        key(step.value, true);
        key(step.value, false);
        break;
    case DialogStep::Click:
        // The pointer moves first so that the press and release land on the step's coordinates.
        mouseMove(step.x, step.y);
        mouseButton(0, true);
        mouseButton(0, false);
        break;
    case DialogStep::Call:
        if (step.call) step.call(dlg);
        break;
    }
}

// Records are found by window address, so one left behind could hand its remaining steps to a
// later dialog at the same address.
void forgetDialog(Window* dlg) {
    gDriven.erase(std::remove_if(gDriven.begin(), gDriven.end(), [dlg](const DrivenDialog& d) { return d.dlg == dlg; }),
                  gDriven.end());
}

// Creates the record on first sight, with no steps when no script is waiting. The pointer is good
// only until gDriven next changes.
static DrivenDialog* drivenFor(Window* dlg) {
    for (DrivenDialog& d : gDriven) {
        if (d.dlg == dlg) return &d;
    }
    DrivenDialog d;
    d.dlg = dlg;
    d.idleSince = clockMs();
    if (!gScripts.empty()) {
        d.steps = gScripts.front();
        gScripts.pop_front();
    }
    gDriven.push_back(d);
    return &gDriven.back();
}

bool driveDialog(Window* dlg) {
    // A dialog beneath another one waits, since the actions would reach the current dialog
    // instead.
    if (backend() != headlessBackend() || currentDialog() != dlg) return false;
    DrivenDialog* d = drivenFor(dlg);
    if (d->next < d->steps.size()) {
        // Copied, and the record updated, before the step runs: the step may open or end a dialog,
        // which changes gDriven and can leave d dangling.
        DialogStep step = d->steps[d->next++];
        d->idleSince = clockMs();
        runStep(dlg, step);
        return true;
    }
    if (scriptDone() && clockMs() - d->idleSince >= kAbandonAfterMs) {
        ++gAbandoned;
        // Restarts the wait, so a dialog that stays open after the request is asked again, and
        // counted again, only after another minute.
        d->idleSince = clockMs();
        closeDialog();
        return true;
    }
    return false;
}

}  // namespace pf::headless
