// The top menu, its help and its two-stage drawing at start, the quit button, and the steps
// every screen's entry shares.
#include "artbook/app_state.h"
#include "artbook/music.h"

// Draws the top menu and performs the steps that entry into a screen shares. launchTopMenu
// blackens the canvas and posts EV_MENU_START; drawTopMenu answers that code with the background
// picture alone and a short timer, and any other code with the object group, the volume dots and
// the picture. The group switches keep the normal controls and the overlay opposed, so help can
// cover the menu without both taking input.
enum : i16 {
    MENU_BACKGROUND = 1,
    MENU_FIRST_DOT = 23,
    MENU_HELP_PICTURE = 31,
};

static void changeSceneMusic(QVEvent* event) {
    switchSceneBgm(event);
}

// ---- Common entry steps --------------------------------------------------------------------

void closeRecordFiles() {
    for (MokHandle* handle : {&gRecordFile, &gSecondRecordFile}) {
        // A handle of 0 means closed. Zeroing it after the close makes a second call harmless, and
        // lets one file be open without the other.
        if (*handle == 0) continue;
        mokClose(handle, 1);
        *handle = 0;
    }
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
    QVsetTimerSeconds(1, 0);
    for (i16 n = 2; n <= 4; n++) QVshowWindow(n, 0);
    closeRecordFiles();
}

static void setGroup(i16 group, i16 enabled, i16 visible) {
    QVsetGroupState(group, QV_STATE_ENABLED, enabled);
    QVsetGroupState(group, QV_STATE_VISIBLE, visible);
    // Lit is cleared even for a group being shown, so lit marks such as the volume dots have to be
    // set after the group switch, as drawTopMenu does.
    QVsetGroupState(group, QV_STATE_LIT, 0);
}

void showScreenGroup() {
    setGroup(GROUP_SCREEN, 1, 1);
    setGroup(GROUP_OVERLAY, 0, 0);
}

void showOverlayGroup() {
    setGroup(GROUP_SCREEN, 0, 0);
    setGroup(GROUP_OVERLAY, 1, 1);
}

void showVolumeDots(i16 first) {
    for (i16 k = 0; k < 7; k++) {
        // Passing through hidden makes the dot repaint. At level 3 with first 23, objects 23, 24
        // and 25 end up lit and 26 to 29 unlit.
        QVsetObjectState(i16(first + k), QV_STATE_VISIBLE, 0);
        QVsetObjectState(i16(first + k), QV_STATE_VISIBLE, 1);
        QVsetObjectState(i16(first + k), QV_STATE_ENABLED, 1);
        QVsetObjectState(i16(first + k), QV_STATE_LIT, gAppState.volumeLevel > k ? 1 : 0);
    }
}

void setObjectPicture(i16 object, i16 kind, i16 n) {
    u8 path[CONTENT_PATH_SIZE];
    // When no path can be built, the object keeps the string it had.
    if (buildContentPath(kind, n, 0, path)) QVsetObjectString(object, path);
}

// ---- Start and quit ------------------------------------------------------------------------

u8 launchTopMenu(QVEvent* event) {
    fillCanvasBlack();
    event->code = EV_MENU_START;
    QVpostEvent(event, 0);
    return 1;
}

u8 requestQuit(QVEvent*) {
    gQuitRequested = 1;
    return 1;
}

// ---- Top menu ------------------------------------------------------------------------------

u8 enterTopMenu(QVEvent* event) {
    beginScreenEntry(event);
    // Coming from scene 1 or 2 leaves the running track alone.
    if (event->from != 1 && event->from != 2) changeSceneMusic(event);
    showPointerIfHidden();
    return drawTopMenu(event);
}

// At start the menu picture wipes in alone and the buttons follow one timer period later;
// every later entry shows the whole menu at once.
u8 drawTopMenu(QVEvent* event) {
    // An event bound for another scene draws nothing here.
    if (event->to != SCENE_TOP_MENU) return 1;
    if (event->code == EV_MENU_START) {
        setObjectPicture(MENU_BACKGROUND, PATH_MENU_PICTURE, 1);
        QVsetObjectState(MENU_BACKGROUND, QV_STATE_ENABLED, 1);
        QVsetObjectState(MENU_BACKGROUND, QV_STATE_VISIBLE, 1);
        QVsetObjectState(MENU_BACKGROUND, QV_STATE_LIT, 0);
        QVsetObjectTransition(MENU_BACKGROUND, QV_EFFECT_INTERLACE_WIPE, 1, 1);
        QVsetTimerTenths(1, 1);
        showPointerIfHidden();
        return 1;
    }
    // Ends the period started by the first stage; otherwise the timer would keep running under the
    // finished menu.
    QVsetTimerSeconds(1, 0);
    showScreenGroup();
    showVolumeDots(MENU_FIRST_DOT);
    setObjectPicture(MENU_BACKGROUND, PATH_MENU_PICTURE, 1);
    return 1;
}

u8 showTopMenuHelp(QVEvent*) {
    showOverlayGroup();
    setObjectPicture(MENU_HELP_PICTURE, PATH_HELP_PICTURE, 1);
    return 1;
}
