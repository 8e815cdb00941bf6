// The headless dialog driver: scripted steps that act on the dialog up now as a user would
// (set a control's value, press a button, close), so tests and journeys can run dialogs.
#pragma once

#include "platform/platform.h"

#include <string>
#include <vector>

namespace pf::headless {

// ---- Scripts -----------------------------------------------------------------------------

struct DialogStep {
    enum Kind { SetValue, SetText, Press, Close, Key, Click, Call };
    Kind kind = Press;
    int id = 0;         // control id (SetValue, SetText, Press)
    int value = 0;      // SetValue: the value; Key: the virtual key
    std::string text;   // SetText: CP932
    int x = 0, y = 0;   // Click: desktop coordinates
    void (*call)(Window* dlg) = nullptr;  // Call: a look at the dialog between steps
};

// Steps for the next dialog that opens; scripts queue up, one per dialog. Each step runs
// when the dialog's loop has nothing else to do, so its effects (and any input it made)
// are handled before the next one.
void scriptDialog(const std::vector<DialogStep>& steps);
void clearDialogScripts();
// Scripts not yet taken by a dialog.
int pendingDialogScripts();

// ---- Acting on the dialog up now (false when there is none or the control is missing) ----

// Scroll bar: the thumb dragged to value and released (WM_HSCROLL thumb track, thumb
// position, end scroll). Check box: clicked when its state differs from value (0 or 1).
// Radio button: clicked when value is not 0. Combo box: the user picks item value.
// Edit control: value is ignored (use setControlText).
bool setControlValue(int id, int value);
bool setControlText(int id, const char* textCp932);
// A click on the button (or BM_CLICK on any control that takes it).
bool pressButton(int id);
// The close box.
bool closeDialog();
// Scroll-bar position, check state or combo selection; -1 for a missing control.
int controlValue(int id);
std::string controlText(int id);
bool controlEnabled(int id);

// ---- The backend's modal hooks (driveModal, endModal) ------------------------------------

// Runs the next step of dlg's script; true when it did something. A headless dialog that has
// nothing left to run while the backend's own script is done is closed after a minute of
// virtual time, so that a test never hangs on it.
bool driveDialog(Window* dlg);
// The dialog ended: its script is done with.
void forgetDialog(Window* dlg);
// Dialogs closed that way since start.
int abandonedDialogs();

}  // namespace pf::headless
