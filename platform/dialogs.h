// Modal dialogs from dialog templates: dialog units, the dialog window with its controls,
// its own message loop with the keyboard interface (Tab, Enter, Escape, arrows, Space), and
// the helpers a dialog procedure uses on its controls.
#pragma once

#include "platform.h"
#include "platform/controls.h"

namespace pf {

// ---- Dialog units ------------------------------------------------------------------------

// The dialog font's pixel size for its point size (96 pixels per inch).
int dialogFontPixels(int points);
// Base units of the model font, 10-pt "ＭＳ ゴシック" in the fixed-pitch metric model: x is
// the average width of the letters, y the line height. Every template uses these.
int dialogBaseUnitX();
int dialogBaseUnitY();
// Dialog units to pixels: x and widths * baseX / 4, y and heights * baseY / 8.
Rect dialogUnitsToPixels(int x, int y, int cx, int cy);

// ---- Running a dialog --------------------------------------------------------------------

// Returns true for a message it handled; false leaves it to the default handling (Enter and
// Escape become WM_COMMAND IDOK / IDCANCEL, the close box WM_COMMAND IDCANCEL).
using DialogProc = intptr_t (*)(Window* dlg, uint32_t msg, uintptr_t wParam, intptr_t lParam);

// Runs template templateId modally: the dialog is centred on the desktop, its controls made,
// WM_INITDIALOG (lParam initParam) sent, the owner's top-level window disabled meanwhile;
// the dialog's loop keeps delivering other windows' non-input messages and beeps at presses
// outside. owner may be null (no window yet). Returns the result given to endDialog, -1 when
// the template is missing or the window cannot be made.
intptr_t dialogBox(int templateId, Window* owner, DialogProc proc, intptr_t initParam);
// Ends the dialog once its current message is handled; false when dlg runs no dialog.
bool endDialog(Window* dlg, intptr_t result);
// The innermost dialog up now, null when none; its template id (0 for none).
Window* currentDialog();
int dialogTemplateId(const Window* dlg);
// The control id of the default push button (the template's BS_DEFPUSHBUTTON, else IDOK).
int defaultButtonId(Window* dlg);

// ---- Controls of a dialog ----------------------------------------------------------------

Window* getDlgItem(Window* dlg, int id);
// 0 when the control is missing.
intptr_t sendDlgItemMessage(Window* dlg, int id, uint32_t msg, uintptr_t wParam, intptr_t lParam);
bool setDlgItemText(Window* dlg, int id, const char* textCp932);
// Scroll bars: the position is kept inside the range; the old position is returned.
void setScrollRange(Window* bar, int min, int max, bool redraw);
int setScrollPos(Window* bar, int pos, bool redraw);
int getScrollPos(Window* bar);

}  // namespace pf
