// The framework: edit boxes, object type 10 — window-system edit controls over objects, with
// focus, colours and text access, at most four at a time.
#pragma once

#include "qv_core.h"

// ---- Edit-box table ----------------------------------------------------------------------

struct QVEditBox {
    u32 object;  // 1-based object index, 0 = free
    RECT rect;   // where the control was placed, in its window's client coordinates
    HWND hwnd;
    QVColor textColor;  // params 5..7
    QVColor backColor;  // params 2..4
    void* brush;        // a solid brush of backColor for the control's background
};

struct QVEditBoxTable {
    i32 count;    // 0..4; entries 1..count in creation order, control id of entry k is k
    i32 focused;  // 1-based entry holding the focus, 0 = none
    QVEditBox entries[4];
};

extern QVEditBoxTable gEditBoxes;

// ---- Operations --------------------------------------------------------------------------

// Every operation acts only on an object of type 10 that holds an entry.
u8 QVhandleEditBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
// Copies the control's text into buf (room for 256 bytes), cut to 255 bytes, and returns its
// length; gives the control the focus and enables it. 0 for no edit box.
i16 QVgetEditText(i16 obj, char* buf);
// When caret is 1 or more: focus, enable, set the text, caret at byte caret.
void QVsetEditText(i16 obj, u16 caret, const char* text);
// Focus, enable, and clear a non-empty text.
void QVclearEditText(i16 obj);
// on = 1 focuses the edit box of a visible object obj, any other value unfocuses it.
void QVfocusEditBox(i16 obj, i16 on);
// Sets the colours on a device context that is released at once: no lasting effect.
void QVapplyEditColors(i16 obj);
