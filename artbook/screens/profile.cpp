// The profile and credits screen: its entry, the page arrows and the timed photo changes.
#include "artbook/screens/profile.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"

enum : i16 {
    PROFILE_PAGE_PICTURE = 1,
    PROFILE_PREVIOUS = 2,
    PROFILE_NEXT = 3,
    PROFILE_PHOTO = 4,
};

i16 gProfilePage = 1;
i16 gProfilePageCount = PROFILE_PAGE_COUNT;
i16 gProfilePhoto = 1;
i16 gProfileTransition = 1;
const i16 gProfilePhotoCounts[PROFILE_PAGE_COUNT] = {3, 3, 3, 3};

// Page pictures are number 0 of the folder, photos number page.
static void showProfilePage() {
    setObjectPicture(PROFILE_PAGE_PICTURE, PATH_PROFILE_PICTURE, 0, gProfilePage);
}

static void showProfilePhoto() {
    QVsetObjectState(PROFILE_PHOTO, QV_STATE_VISIBLE, 0);
    setObjectPicture(PROFILE_PHOTO, PATH_PROFILE_PICTURE, gProfilePage, gProfilePhoto);
    QVsetObjectState(PROFILE_PHOTO, QV_STATE_VISIBLE, 1);
}

u8 enterProfile(QVEvent* event) {
    switchSceneBgm(event);
    QVsetTimerSeconds(1, 0);
    gProfilePage = 1;
    gProfilePhoto = 1;
    gProfilePageCount = PROFILE_PAGE_COUNT;
    gProfileTransition = 1;
    showScreenGroup();
    showProfilePage();
    setObjectPicture(PROFILE_PHOTO, PATH_PROFILE_PICTURE, gProfilePage, gProfilePhoto);
    QVsetObjectState(PROFILE_PREVIOUS, QV_STATE_VISIBLE, 0);
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

// The arrows stop at the ends: a hidden arrow cannot be clicked, and a step past either end
// is refused, so no page outside 1..count is ever shown.
u8 stepProfilePage(QVEvent* event) {
    QVsetTimerSeconds(1, 0);
    i16 page = i16(gProfilePage + (event->p1 == PROFILE_NEXT ? 1 : -1));
    if (page >= 1 && page <= gProfilePageCount) gProfilePage = page;
    showProfilePage();
    QVsetObjectState(PROFILE_PREVIOUS, QV_STATE_VISIBLE, gProfilePage > 1 ? 1 : 0);
    QVsetObjectState(PROFILE_NEXT, QV_STATE_VISIBLE, gProfilePage < gProfilePageCount ? 1 : 0);
    showProfilePhoto();
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

u8 advanceProfilePhoto(QVEvent*) {
    QVsetTimerSeconds(1, 0);
    gProfilePhoto = i16(gProfilePhoto % gProfilePhotoCounts[gProfilePage - 1] + 1);
    showProfilePhoto();
    if (gProfileTransition == 1) {
        QVsetObjectTransition(PROFILE_PHOTO, QV_EFFECT_INTERLACE_WIPE, 1, 1);
        gProfileTransition = 2;
    } else {
        QVsetObjectTransition(PROFILE_PHOTO, QV_EFFECT_BLOCK_DISSOLVE, 2, 0);
        gProfileTransition = 1;
    }
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}
