// The steps every screen calls: canvas and backgrounds, the start of an entry, the groups, the
// volume dots and pictures by content path.
#include "artbook/screen.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/music.h"
#include "artbook/screens/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// ---- Canvas and backgrounds ----------------------------------------------------------------

RECT canvasRect() {
    if (gDisplayMode == QV_DISPLAY_1024X768) return {0, 0, 1024, 768};
    return {0, 0, 800, 600};
}

RECT onDesignArea(RECT r) {
    if (gDisplayMode != QV_DISPLAY_1024X768) return r;
    // The offsets are half the size difference: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84,
    // so the full design {0, 0, 800, 600} becomes {112, 84, 912, 684}.
    return {r.left + 112, r.top + 84, r.right + 112, r.bottom + 84};
}

void setWindowBackground(i16 window, i16 scheme) {
    // Window numbers start at 1 and gWindows at 0, so this check has to come before the index
    // below.
    if (window < 1 || window > QV_WINDOW_COUNT) return;
    u32 level = scheme == 1 ? 255 : 0;
    QVColor colour = {level, level, level};
    QVWindow& entry = gWindows[window - 1];
    entry.background = colour;
    RECT desktop;
    QVgetScreenRect(&desktop);
    // The fill is given a rectangle as large as the screen, so the canvas is copied after it; in
    // the other order the colour could cover the picture.
    QVfillWindowRect(entry.hwnd, &desktop, &colour, 1);
    RECT canvas = canvasRect();
    QVblitToWindow(entry.backDC, entry.hwnd, 0, &canvas);
}

static void fillCanvas(u32 level) {
    RECT canvas = canvasRect();
    QVColor colour = {level, level, level};
    // This changes only the back buffer; the window shows it after a later copy, such as the one
    // in setWindowBackground.
    QVfillRect(gWindows[0].backDC, &canvas, &colour);
}

void fillCanvasBlack() {
    fillCanvas(0);
}

u8 paintSceneBackground(QVEvent* event) {
    for (i16 n = 2; n <= 4; n++) QVshowWindow(n, 0);
    u32 to = event->to;
    bool viewer = to == SCENE_VIEWER || to == SCENE_OVERVIEW;
    // A to-scene that is neither plain nor the viewer or overview, such as 19, keeps the colours
    // it finds.
    bool plain = to == 1 || (to >= 5 && to <= 18) || to == 20;
    if (plain || (viewer && gAppState.backgroundBlack)) {
        // The canvas is filled first because setWindowBackground copies the back buffer to the
        // window.
        fillCanvas(0);
        setWindowBackground(WINDOW_MAIN, 2);
    } else if (viewer) {
        fillCanvas(255);
        setWindowBackground(WINDOW_MAIN, 1);
    }
    // Only the viewer gets its panels back, each by its own bit in panels; for other scenes
    // windows 2 to 4 stay hidden from the loop above.
    if (to == SCENE_VIEWER) {
        QVshowWindow(WINDOW_TOOL_PALETTE, (gAppState.panels & PANEL_TOOL_PALETTE) ? 1 : 0);
        QVshowWindow(WINDOW_CAPTION_STRIP, (gAppState.panels & PANEL_CAPTION) ? 1 : 0);
        QVshowWindow(WINDOW_DATA_CARD, (gAppState.panels & PANEL_DATA_CARD) ? 1 : 0);
    }
    return 1;
}

// ---- Entry ---------------------------------------------------------------------------------

void closeRecordFiles() {
    // Pointers to the globals let the loop reset the handles themselves; 0 means not open, so a
    // second call does nothing.
    for (MokHandle* handle : {&gRecordFile, &gSecondRecordFile}) {
        if (*handle == 0) continue;
        mokClose(handle, 1);
        *handle = 0;
    }
}

void openRecordFile(i16 n) {
    char paths[1][MOK_PATH_SIZE] = {};
    const int16_t load = 1;
    // The old handle is overwritten without being closed, so closeRecordFiles must have run
    // before; beginScreenEntry sees to that.
    gRecordFile = 0;
    if (!buildContentPath(PATH_RECORD_FILE, n, 0, reinterpret_cast<u8*>(paths[0]))) return;
    if (mokOpen(paths, 1, &gRecordFile, &load) != 0) gRecordFile = 0;
}

bool readRecordOrClear(i32 record, void* buffer, size_t size) {
    // The same number as first and last record reads exactly one; a result of 0 is success.
    if (mokReadRecords(gRecordFile, record, record, buffer, size) == 0) return true;
    std::memset(buffer, 0, size);
    return false;
}

void showPointerIfHidden() {
    if (gAppState.cursorShown != 0) return;
    pf::setCursor(pf::arrowCursor());
    QVshowCursor();
    gAppState.cursorShown = 1;
}

void beginScreenEntry(QVEvent* event) {
    if (event->from == SCENE_VIEWER || event->from == SCENE_OVERVIEW) paintSceneBackground(event);
    fillCanvasBlack();
    // A screen with a slide show must start timer 1 again after this, as the chronology does while
    // drawing.
    QVsetTimerSeconds(1, 0);
    for (i16 n = 2; n <= 4; n++) QVshowWindow(n, 0);
    closeRecordFiles();
}

static void setGroup(i16 group, i16 enabled, i16 visible) {
    QVsetGroupState(group, QV_STATE_ENABLED, enabled);
    QVsetGroupState(group, QV_STATE_VISIBLE, visible);
    // Lit is cleared even for the group being shown, so a screen sets its lit toggles after this
    // call. The art book's toggles in use set only their lit state and rely on this for the other
    // two.
    QVsetGroupState(group, QV_STATE_LIT, 0);
}

void setObjectStates(i16 object, i16 enabled, i16 visible, i16 lit) {
    QVsetObjectState(object, QV_STATE_ENABLED, enabled);
    QVsetObjectState(object, QV_STATE_VISIBLE, visible);
    QVsetObjectState(object, QV_STATE_LIT, lit);
}

void showScreenGroup() {
    setGroup(GROUP_SCREEN, 1, 1);
    setGroup(GROUP_OVERLAY, 0, 0);
}

void showOverlayGroup() {
    setGroup(GROUP_SCREEN, 0, 0);
    setGroup(GROUP_OVERLAY, 1, 1);
}

void showVolumeDots(u32 scene) {
    i16 first = firstVolumeDot(scene);
    if (first == 0) return;
    for (i16 k = 0; k < VOLUME_DOT_COUNT; k++) {
        QVsetObjectState(i16(first + k), QV_STATE_VISIBLE, 0);
        QVsetObjectState(i16(first + k), QV_STATE_VISIBLE, 1);
        QVsetObjectState(i16(first + k), QV_STATE_ENABLED, 1);
        // Level 3 lights the dots k = 0, 1 and 2; level 0 lights none.
        QVsetObjectState(i16(first + k), QV_STATE_LIT, gAppState.volumeLevel > k ? 1 : 0);
    }
}

void setObjectPicture(i16 object, i16 kind, i16 n, i32 sub) {
    u8 path[CONTENT_PATH_SIZE];
    // When no path can be built, the object keeps the picture it had.
    if (buildContentPath(kind, n, sub, path)) QVsetObjectString(object, path);
}

void showHelpOverlay(i16 pictureObject) {
    closeRecordFiles();
    showOverlayGroup();
    setObjectPicture(pictureObject, PATH_HELP_PICTURE, i16(gCurrentScene));
}

void showPageLabel(i16 object, i16 page, i16 count) {
    char label[16];
    std::snprintf(label, sizeof label, "%d/%d", page, count);
    QVsetObjectState(object, QV_STATE_VISIBLE, 0);
    QVsetObjectState(object, QV_STATE_VISIBLE, 1);
    // The length counts the closing zero byte: "3/12" is passed as 5.
    QVsetObjectData(object, label, i16(std::strlen(label) + 1));
}

// ---- Captions ------------------------------------------------------------------------------

// Up to size bytes of text, stopping at its zero byte and at the caption's last byte.
static void appendBounded(char caption[CAPTION_SIZE], const char* text, size_t size) {
    size_t used = strnlen(caption, CAPTION_SIZE - 1);
    // With 2040 bytes used, a 20-byte field is cut to 2047 - 2040 = 7 bytes and the zero lands on
    // the last byte, 2047. The cap on used keeps this subtraction from going below zero.
    size_t length = std::min(strnlen(text, size), CAPTION_SIZE - 1 - used);
    std::memcpy(caption + used, text, length);
    caption[used + length] = 0;
}

void appendCaptionField(char caption[CAPTION_SIZE], const char* label, const char* field, size_t fieldSize) {
    appendBounded(caption, label, std::strlen(label));
    appendBounded(caption, field, fieldSize);
}

void attachCaption(i16 object, const char* caption) {
    QVsetObjectData(object, caption, i16(strnlen(caption, CAPTION_SIZE - 1) + 1));
}

void buildWorkCard(char caption[CAPTION_SIZE], const WorkRecord& r, const char* sizeLabel) {
    // Appending starts at the first zero byte, so the caption must be cleared first; drawCell
    // passes an uninitialised array.
    std::memset(caption, 0, CAPTION_SIZE);
    appendCaptionField(caption, "◆作品名：", r.title, sizeof r.title);
    appendCaptionField(caption, "\r◆ジャンル：", r.genre, sizeof r.genre);
    appendCaptionField(caption, "\r◆所蔵先：", r.owner, sizeof r.owner);
    char sizeLine[64];
    std::snprintf(sizeLine, sizeof sizeLine, "\r%s", sizeLabel);
    appendCaptionField(caption, sizeLine, r.size, sizeof r.size);
    // This label has no "\r", so the year shares the size's line and six fields make five lines.
    appendCaptionField(caption, " ◆制作年：", r.year, sizeof r.year);
    appendCaptionField(caption, "\r◆形状　材質・発行所・版元：", r.form, sizeof r.form);
}
