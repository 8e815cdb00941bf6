// The framework: modal dialogs from the program's dialog templates, their controls filled from
// an array of items when they open and read back into it on OK.
#pragma once

#include "qv_types.h"

struct QVDIB;

// ---- Items -------------------------------------------------------------------------------

enum : u32 {
    QV_ITEM_OK = 1,
    QV_ITEM_CANCEL = 2,
    QV_ITEM_TEXT = 3,
    QV_ITEM_SCROLLBAR = 4,
    QV_ITEM_RADIO_GROUP = 5,
    QV_ITEM_CHECKBOX = 6,
};

// One control as the application describes it. Items take control ids in array order from
// 1; a radio group of count 2 or more takes count consecutive ids, every other item one.
struct QVDialogItem {
    u32 kind;
    u8 enabled;   // 0 disables the control (every button of a radio group) on opening
    i32 value;    // scroll-bar position, 1-based checked radio button, check-box state
    i32 count;    // radio group: its number of buttons
    void* data;   // text: zero-ended CP932 text; scroll bar: a QVScrollRange (required)
};

struct QVScrollRange {
    u16 min;
    u16 max;
};

// Called once after the controls were filled with (dialog, 0, 0, null); after every command
// with (dialog, 0, wParam, scratch); after every scroll-bar move with (dialog, the bar's
// control id, its new position, scratch). The result is not used.
using QVDialogCallback = u8 (*)(HWND dialog, u32 control, u32 command, void* scratch);

// ---- Dialog state (one dialog at a time) -------------------------------------------------

extern QVDialogItem* gDialogItems;
extern i16 gDialogItemCount;
extern u32 gDialogOkId;      // 0 until the dialog opens and finds its OK item
extern u32 gDialogCancelId;
extern QVDialogCallback gDialogCallback;
extern QVDIB* gDialogBackground;
// 1 while a modal dialog runs: framework windows beep at presses and ignore moves.
extern u8 gDialogActive;

// ---- Running dialogs ---------------------------------------------------------------------

// Runs template dialogId modally, owned by the main window when there is one: 1 after OK, 0
// after Cancel or closing, 255 when the dialog cannot be made. A dialogId below 128, a
// negative count, null items with a count, or a scroll-bar item without its range: a beep and
// 0. title is not used: the template's caption shows.
i16 QVrunDialog(u16 dialogId, const char* title, i16 count, QVDialogItem* items, QVDialogCallback cb);
// The dialog procedure QVrunDialog runs the template with.
LRESULT QVdialog(HWND dialog, u32 msg, WPARAM wParam, LPARAM lParam);
// A message box owned by the main window with an empty caption; kind & 15: 2 information,
// 3 exclamation, else stop. Shows the arrow cursor first. Returns the box's result.
i16 QVmessageBox(const char* text, i16 kind);
