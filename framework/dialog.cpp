// Modal dialogs: QVrunDialog fills a template's controls from the application's items, runs
// it through the window system's dialog loop and reads the values back on OK.
#include "qv_dialog.h"
#include "qv_core.h"
#include "qv_image.h"
#include "platform/dialogs.h"

#include <cstring>

// The dialog runs as one blocking call. QVrunDialog checks the items, places them in these globals
// and enters the window system's loop, which calls QVdialog for each message. Initialisation fills
// the controls, OK copies their values back into the caller's array, and ending the dialog gives
// QVrunDialog its result. Control ids are not stored: filling and reading both count them from 1
// in item order, so that order must match the template's numbering. The globals hold the state of
// a single dialog.
QVDialogItem* gDialogItems = nullptr;
i16 gDialogItemCount = 0;
u32 gDialogOkId = 0;
u32 gDialogCancelId = 0;
QVDialogCallback gDialogCallback = nullptr;
QVDIB* gDialogBackground = nullptr;
u8 gDialogActive = 0;

// The dialog procedure's scratch area handed to the callback.
static u8 gDialogScratch[256];

static const u32 kDefaultBeep = 10;
static const u32 kIconInformation = 0x40;

// Items whose control the window system cannot fill are refused before anything shows.
static bool itemsUsable(i16 count, const QVDialogItem* items) {
    // Null items are fine with a count of 0, which gives a dialog that a click closes.
    if (count > 0 && !items) return false;
    for (i16 i = 0; i < count; i++) {
        // fillItem reads the scroll range through this pointer without testing it again.
        if (items[i].kind == QV_ITEM_SCROLLBAR && !items[i].data) return false;
    }
    return true;
}

// Blocks until the dialog ends. OK gives 1; cancel, close and a refused call give 0. The items are
// written in place on OK, so the array must outlive the call.
i16 QVrunDialog(u16 dialogId, const char* title, i16 count, QVDialogItem* items, QVDialogCallback cb) {
    (void)title;
    // As a signed value an id above 32767 turns negative, so 128..32767 is accepted: 40000 becomes
    // -25536 and is refused.
    if (i16(dialogId) < 128 || count < 0 || !itemsUsable(count, items)) {
        pf::beep(kDefaultBeep);
        return 0;
    }
    gDialogCallback = cb;
    gDialogItems = items;
    gDialogItemCount = count;
    // fillItem sets these ids when it meets such an item, so values left by an earlier dialog must
    // go first.
    gDialogOkId = 0;
    gDialogCancelId = 0;
    std::memset(gDialogScratch, 0, sizeof gDialogScratch);
    // Painting happens inside the dialog loop, so the background has to be loaded before it starts
    // and freed after it returns. The dialog's id also selects the bitmap.
    gDialogBackground = QVloadBitmap(i16(dialogId));
    gDialogActive = 1;
    intptr_t result = pf::dialogBox(dialogId, QVgetWindowHandle(1), QVdialog, 0);
    QVfreeDIB(gDialogBackground);
    gDialogBackground = nullptr;
    gDialogActive = 0;
    // The low byte alone survives: 1 stays 1, while -1 would come back as 255.
    return i16(u8(result));
}

// ---- Filling and reading back ------------------------------------------------------------

// The number of control ids an item takes.
static u32 idsTaken(const QVDialogItem& item) {
    // A group of 3 buttons starting at id 4 takes 4, 5 and 6, so the next item gets 7. A smaller
    // group counts as one id and its buttons are left alone.
    return item.kind == QV_ITEM_RADIO_GROUP && item.count >= 2 ? u32(item.count) : 1;
}

// An enabled item keeps whatever state the template gave its control; nothing is switched on here.
static void disableUnless(HWND control, const QVDialogItem& item) {
    if (control && !item.enabled) pf::enableWindow(control, false);
}

static void fillItem(HWND dialog, const QVDialogItem& item, u32 id) {
    HWND control = pf::getDlgItem(dialog, int(id));
    switch (item.kind) {
    case QV_ITEM_OK:
        // Recorded because the id depends on the item's place in the list; onCommand compares
        // against it.
        gDialogOkId = id;
        break;
    case QV_ITEM_CANCEL:
        gDialogCancelId = id;
        break;
    case QV_ITEM_TEXT:
        if (item.data) pf::setDlgItemText(dialog, int(id), static_cast<const char*>(item.data));
        break;
    case QV_ITEM_SCROLLBAR: {
        if (!control) break;
        const auto* range = static_cast<const QVScrollRange*>(item.data);
        // The range goes first, since the window system keeps a position within the range in
        // force. The redraw waits for the position.
        pf::setScrollRange(control, range->min, range->max, false);
        pf::setScrollPos(control, item.value, true);
        disableUnless(control, item);
        break;
    }
    case QV_ITEM_RADIO_GROUP:
        // The value counts buttons from 1: with the group at id 4, value 2 checks id 5. A value
        // outside 1..count leaves them all unchecked.
        for (i32 j = 1; item.count >= 2 && j <= item.count; j++) {
            HWND button = pf::getDlgItem(dialog, int(id) + j - 1);
            if (!button) continue;
            pf::sendMessage(button, pf::BM_SETCHECK, j == item.value ? pf::BST_CHECKED : pf::BST_UNCHECKED, 0);
            disableUnless(button, item);
        }
        break;
    case QV_ITEM_CHECKBOX:
        if (!control) break;
        pf::sendMessage(control, pf::BM_SETCHECK, item.value ? pf::BST_CHECKED : pf::BST_UNCHECKED, 0);
        disableUnless(control, item);
        break;
    default:
        break;
    }
}

// With several checked buttons in a group, the first in id order counts.
static void readItem(HWND dialog, QVDialogItem* item, u32 id) {
    HWND control = pf::getDlgItem(dialog, int(id));
    switch (item->kind) {
    case QV_ITEM_SCROLLBAR:
        if (control) item->value = pf::getScrollPos(control);
        break;
    case QV_ITEM_RADIO_GROUP:
        for (i32 j = 1; item->count >= 2 && j <= item->count; j++) {
            HWND button = pf::getDlgItem(dialog, int(id) + j - 1);
            if (button && pf::sendMessage(button, pf::BM_GETCHECK, 0, 0) == pf::BST_CHECKED) {
                // With no button checked this is not reached and the item keeps its old value.
                item->value = j;
                break;
            }
        }
        break;
    case QV_ITEM_CHECKBOX:
        if (control) item->value = i32(pf::sendMessage(control, pf::BM_GETCHECK, 0, 0));
        break;
    default:
        break;
    }
}

static void centreOnDesktop(HWND dialog) {
    RECT r = pf::windowRect(dialog);
    RECT desk = pf::desktopRect();
    i32 w = r.right - r.left, h = r.bottom - r.top;
    // The desktop is taken to start at 0, 0: a dialog 300 wide on a desktop 1024 wide gets left
    // edge 362.
    pf::moveWindow(dialog, (desk.right - w) / 2, (desk.bottom - h) / 2, w, h, true);
}

static void callBack(HWND dialog, u32 control, u32 command, void* scratch) {
    if (gDialogItemCount != 0 && gDialogCallback) gDialogCallback(dialog, control, command, scratch);
}

// ---- Dialog procedure --------------------------------------------------------------------

static LRESULT onInitDialog(HWND dialog) {
    centreOnDesktop(dialog);
    u32 id = 1;
    for (i16 i = 0; i < gDialogItemCount; i++) {
        fillItem(dialog, gDialogItems[i], id);
        id += idsTaken(gDialogItems[i]);
    }
    // Called after filling, so the callback can adjust the finished controls. Command 0 with a
    // null scratch area marks this first call.
    callBack(dialog, 0, 0, nullptr);
    return 1;
}

static LRESULT onCommand(HWND dialog, WPARAM wParam) {
    bool matched = false;
    // The whole parameter is compared, so a notification code in its high word prevents a match; a
    // button click carries code 0.
    if (u32(wParam) == gDialogOkId) {
        u32 id = 1;
        for (i16 i = 0; i < gDialogItemCount; i++) {
            readItem(dialog, &gDialogItems[i], id);
            id += idsTaken(gDialogItems[i]);
        }
        pf::endDialog(dialog, 1);
        matched = true;
    } else if (u32(wParam) == gDialogCancelId) {
        pf::endDialog(dialog, 0);
        matched = true;
    }
    // Runs for unmatched commands too. After OK the items already hold the new values.
    callBack(dialog, 0, u32(wParam), gDialogScratch);
    return matched ? 1 : 0;
}

// The bar does not move by itself: the request is turned into its new position here, and the
// callback hears of every move so that it can preview the value.
static LRESULT onHScroll(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND bar = reinterpret_cast<HWND>(lParam);
    u32 request = u32(wParam & 0xFFFF);
    i32 pos = pf::getScrollPos(bar);
    switch (request) {
    case pf::SB_LINELEFT:
    case pf::SB_PAGELEFT:
        pos -= 1;
        break;
    case pf::SB_LINERIGHT:
    case pf::SB_PAGERIGHT:
        pos += 1;
        break;
    case pf::SB_THUMBPOSITION:
    case pf::SB_THUMBTRACK:
        // The low word holds the request, the high word the thumb's position.
        pos = i32((wParam >> 16) & 0xFFFF);
        break;
    default:
        return 1;
    }
    pf::setScrollPos(bar, pos, true);
    // The position is read back so that the callback gets what the bar accepted: a step right at a
    // maximum of 10 asks for 11 but reports 10.
    callBack(dialog, u32(pf::controlId(bar)), u32(pf::getScrollPos(bar)), gDialogScratch);
    return 1;
}

static void paintBackground(HWND dialog) {
    pf::PaintStruct ps;
    // The begin and end calls are made even without a background, because they are what marks the
    // window as painted.
    HDC dc = pf::beginPaint(dialog, &ps);
    if (dc && gDialogBackground) QVdrawDIB(gDialogBackground, dc, QVgetDIBRect(gDialogBackground));
    pf::endPaint(dialog, &ps);
}

LRESULT QVdialog(HWND dialog, u32 msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case pf::WM_INITDIALOG:
        return onInitDialog(dialog);
    case pf::WM_COMMAND:
        return onCommand(dialog, wParam);
    case pf::WM_SYSCOMMAND:
        if (wParam != pf::SC_CLOSE) return 0;
        pf::endDialog(dialog, 0);
        return 1;
    case pf::WM_HSCROLL:
        return onHScroll(dialog, wParam, lParam);
    case pf::WM_LBUTTONDOWN:
        // A dialog without items has no OK or cancel id, so a click on its surface ends it.
        if (gDialogItemCount >= 1) return 0;
        pf::endDialog(dialog, 0);
        return 1;
    case pf::WM_PAINT:
        paintBackground(dialog);
        return 0;
    default:
        return 0;
    }
}

i16 QVmessageBox(const char* text, i16 kind) {
    pf::setCursor(pf::arrowCursor());
    QVshowCursor();
    // The low four bits choose the icon: 2 is information, 3 a warning, anything else an error. A
    // kind of 18 therefore also shows information.
    u32 icon = (kind & 15) == 2 ? kIconInformation : (kind & 15) == 3 ? pf::MB_ICONWARNING : pf::MB_ICONERROR;
    return i16(pf::messageBox(QVgetWindowHandle(1), text, "", icon));
}
