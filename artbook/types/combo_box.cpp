// The chapter combo box (type 24): a drop-down list control on the window, filled with the
// chapter names; its window handle is kept in image slot 0 and its font in slot 1.
#include "artbook/types/object_types.h"

#include "artbook/content.h"
#include "artbook/types/kit.h"
#include "platform/controls.h"
#include "platform/text.h"

#include <cstring>

// ---- Chapter combo box (type 24) --------------------------------------------------------------

enum : u16 { COMBO_CHAPTERS = 128 };
enum { COMBO_LIST_ROOM = 350, COMBO_FONT_SIZE = 12 };
static const u32 kComboStyle = pf::WS_CHILD | pf::WS_BORDER | pf::CBS_DROPDOWNLIST | pf::CBS_HASSTRINGS;

static void addChapterItems(HWND control, HFONT font) {
    const char* line = gChapterNames;
    while (*line) {
        const char* end = std::strchr(line, '\n');
        size_t length = end ? size_t(end - line) : std::strlen(line);
        char item[256];
        QVcopyText(item, length + 1 < sizeof item ? u32(length + 1) : u32(sizeof item), line);
        pf::sendMessage(control, pf::WM_SETFONT, reinterpret_cast<uintptr_t>(font), 1);
        pf::sendMessage(control, pf::CB_ADDSTRING, 0, reinterpret_cast<intptr_t>(item));
        line += end ? length + 1 : length;
    }
}

static void createComboControl(QVObject* obj) {
    HWND parent = QVgetWindowHandle(obj->window);
    if (!parent) return;
    RECT r = shifted(obj->drawRect, gOriginX, gOriginY);
    r.bottom += COMBO_LIST_ROOM;
    HWND control = pf::createControl("COMBOBOX", "", kComboStyle, r, parent, 0);
    if (!control) return;
    pf::showWindow(control, pf::SW_SHOW);
    // The control's font lives as long as the control: made here, deleted with it.
    HFONT font = pf::createFont(gGothicFace, COMBO_FONT_SIZE, 0, false, false);
    if (obj->params[0] == COMBO_CHAPTERS) addChapterItems(control, font);
    u16 first = obj->params[1];
    pf::sendMessage(control, pf::CB_SETCURSEL, i16(first) >= 1 ? first : 0, 0);
    obj->images[0] = reinterpret_cast<QVDIB*>(control);
    obj->images[1] = reinterpret_cast<QVDIB*>(font);
}

u8 handleComboBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj) {
    (void)arg;
    (void)x;
    (void)y;
    if (!userWord || !obj) return false;
    if (msg == QV_MSG_DRAW && !obj->images[0]) {
        createComboControl(obj);
    } else if (msg == QV_MSG_DESTROY) {
        HWND control = reinterpret_cast<HWND>(obj->images[0]);
        HFONT font = reinterpret_cast<HFONT>(obj->images[1]);
        if (control) pf::destroyWindow(control);
        if (font) pf::deleteFont(font);
        obj->images[0] = obj->images[1] = nullptr;
    }
    return true;
}
