// The framework: edit boxes.
#pragma once

#include "qv_core.h"

// ---- Edit-box table ----------------------------------------------------------------------

struct QVEditBox {
    u32 object;  // 1-based object index, 0 = free
    RECT rect;
    HWND hwnd;
    QVColor textColor;
    QVColor backColor;
    void* brush;
};

struct QVEditBoxTable {
    i32 count;    // 0..4
    i32 focused;  // 1-based entry holding the focus, 0 = none
    QVEditBox entries[4];
};

extern QVEditBoxTable gEditBoxes;

// ---- Operations --------------------------------------------------------------------------

u8 QVhandleEditBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
// on = 1 focuses the edit box of object obj, any other value unfocuses it.
void QVfocusEditBox(i16 obj, i16 on);
