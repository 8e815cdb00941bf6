// The text block (type 21): a text drawn into the back buffer in the style its kind names.
#include "artbook/types/object_types.h"

#include "artbook/app_state.h"
#include "artbook/types/kit.h"

// ---- Text block (type 21) ---------------------------------------------------------------------

static const QVColor kWhite = {65535, 65535, 65535};
static const QVColor kBlack = {0, 0, 0};

static QVTextStyle textBlockStyle(const QVObject* obj) {
    u16 kind = obj->params[7];
    u32 flags = QV_TEXT_FILL | QV_TEXT_MULTILINE | QV_TEXT_LEFT;
    // Replaces the flags rather than adding to them, so kinds 1, 5 and 6 lose the fill and the
    // multiline layout as well as the left alignment.
    if (kind == 1 || kind == 5 || kind == 6) flags = QV_TEXT_CENTER;
    // Kind 1 is thus both centred and swapped to white on black, kind 2 only swapped; the
    // remaining kinds keep black text whatever the background.
    bool followsBackground = (kind == 1 || kind == 2) && gAppState.backgroundBlack != 0;
    QVTextStyle style = {QV_FONT_GOTHIC, obj->params[0], flags, kBlack, kWhite};
    if (followsBackground) {
        style.text = kWhite;
        style.back = kBlack;
    }
    return style;
}

u8 handleTextBlock(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    if (!userWord || !obj) return false;
    if (msg == QV_MSG_DRAW) {
        HDC dc = windowBackBuffer(obj->window);
        QVTextStyle style = textBlockStyle(obj);
        if (obj->data && dc)
            QVdrawTextBox(static_cast<const char*>(obj->data), dc, &obj->drawRect, &style, nullptr,
                          nullptr, 0);
    } else if (msg == QV_MSG_DESTROY) {
        // The object owns its text, and clearing the pointer keeps a later draw or destroy from
        // using freed memory.
        if (obj->data) QVfree(obj->data);
        obj->data = nullptr;
    }
    return true;
}
