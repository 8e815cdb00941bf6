// Edit boxes: the table the rest of the framework reads; controls arrive with the dialog
// and control layer, so no edit box is created yet.
#include "qv_edit.h"

QVEditBoxTable gEditBoxes;

u8 QVhandleEditBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)msg;
    (void)arg;
    (void)x;
    (void)y;
    return userWord && obj;
}

void QVfocusEditBox(i16 obj, i16 on) {
    (void)obj;
    (void)on;
}
