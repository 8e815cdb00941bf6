// The top menu, its help and its two-stage drawing at start, and the quit button.
#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"

enum : i16 {
    MENU_BACKGROUND = 1,
    MENU_HELP_PICTURE = 31,
};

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
    if (event->from != 1 && event->from != 2) switchSceneBgm(event);
    showPointerIfHidden();
    return drawTopMenu(event);
}

// At start the menu picture wipes in alone and the buttons follow one timer period later;
// every later entry shows the whole menu at once.
u8 drawTopMenu(QVEvent* event) {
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
    QVsetTimerSeconds(1, 0);
    showScreenGroup();
    showVolumeDots(SCENE_TOP_MENU);
    setObjectPicture(MENU_BACKGROUND, PATH_MENU_PICTURE, 1);
    return 1;
}

u8 showTopMenuHelp(QVEvent*) {
    showOverlayGroup();
    setObjectPicture(MENU_HELP_PICTURE, PATH_HELP_PICTURE, 1);
    return 1;
}
