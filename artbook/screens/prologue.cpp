// The prologue and the museum guide: pages, the timed slide show with its transitions, and
// the narration switch.
#include "artbook/screens/prologue.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/handlers.h"
#include "artbook/music.h"
#include "artbook/screen.h"

// Runs two text screens of two pages each, which share showTextPage; the prologue adds a slide
// show on timer 1 and a narration switch. Each timed step sets the timer to 0, draws the next
// slide and arms the timer again. Sound is steered through gNarrationOn and the track fields of
// gAppState. The page and slide numbers outlive a visit, and the entries reset them only when
// arriving from certain scenes.
enum : i16 {
    PROLOGUE_PAGE_PICTURE = 1,
    PROLOGUE_TO_PAGE_1 = 2,
    PROLOGUE_TO_PAGE_2 = 3,
    PROLOGUE_NARRATION_BUTTON = 5,
    PROLOGUE_SLIDE = 8,
};
// The page pictures are menu pictures 51, 52 and, for the guide, 61, 62.
enum : i16 { PROLOGUE_PICTURE_BASE = 50, GUIDE_PICTURE_BASE = 60 };

i16 gProloguePage = 1;
i16 gPrologueSlide = 1;
i16 gGuidePage = 1;

struct SlideTransition {
    i16 effect;
    i16 variant;
    i16 speed;
};

// By slide number modulo 3.
static const SlideTransition kSlideTransitions[3] = {
    {QV_EFFECT_BLOCK_DISSOLVE, 2, 0},
    {QV_EFFECT_INTERLACE_WIPE, 1, 1},
    {QV_EFFECT_INTERLACE_WIPE, 2, 1},
};

// The page picture, and only the arrow to the other page.
static void showTextPage(i16 pictureBase, i16 page) {
    setObjectPicture(PROLOGUE_PAGE_PICTURE, PATH_MENU_PICTURE, i16(pictureBase + page));
    QVsetObjectState(PROLOGUE_TO_PAGE_1, QV_STATE_VISIBLE, page == 2 ? 1 : 0);
    QVsetObjectState(PROLOGUE_TO_PAGE_2, QV_STATE_VISIBLE, page == 1 ? 1 : 0);
}

static void showSlide() {
    QVsetObjectState(PROLOGUE_SLIDE, QV_STATE_VISIBLE, 0);
    setObjectPicture(PROLOGUE_SLIDE, PATH_PROLOGUE_PICTURE, gPrologueSlide);
    QVsetObjectState(PROLOGUE_SLIDE, QV_STATE_VISIBLE, 1);
}

// Both fields move together, so togglePrologueNarration later finds the track chosen here in
// currentTrack.
static void setNarrationTracks(i16 track) {
    gAppState.currentTrack = track;
    gAppState.pendingTrack = track;
}

u8 enterPrologue(QVEvent* event) {
    QVsetTimerSeconds(1, 0);
    closeRecordFiles();
    // From the menu everything starts afresh with narration on. From the guide the page and slide
    // are kept and only the music is switched; from elsewhere the sound is left alone too.
    if (event->from == SCENE_TOP_MENU) {
        gProloguePage = 1;
        gPrologueSlide = 1;
        gNarrationOn = 1;
        QVstopSoundChannel(1);
        gAppState.resumeTrack = DEFAULT_TRACK;
        setNarrationTracks(PROLOGUE_NARRATION_TRACK);
    } else if (event->from == SCENE_MUSEUM_GUIDE) {
        switchSceneBgm(event);
    }
    showPointerIfHidden();
    showScreenGroup();
    showTextPage(PROLOGUE_PICTURE_BASE, gProloguePage);
    QVsetObjectState(PROLOGUE_NARRATION_BUTTON, QV_STATE_LIT, gNarrationOn ? 1 : 0);
    showVolumeDots(SCENE_PROLOGUE);
    showSlide();
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

u8 advancePrologueSlide(QVEvent*) {
    QVsetTimerSeconds(1, 0);
    // Slides count from 1: the last one gives remainder 0 and so wraps to 1.
    gPrologueSlide = i16(gPrologueSlide % PROLOGUE_SLIDE_COUNT + 1);
    showSlide();
    // Indexed by the new slide number, so slide 1 uses entry 1 and slide 3 uses entry 0.
    const SlideTransition& t = kSlideTransitions[gPrologueSlide % 3];
    QVsetObjectTransition(PROLOGUE_SLIDE, t.effect, t.variant, t.speed);
    QVsetTimerSeconds(1, SCREEN_SLIDE_SECONDS);
    return 1;
}

// Leaves the slide and its timer untouched, so the show runs on across a page change.
u8 flipProloguePage(QVEvent*) {
    gProloguePage = gProloguePage == 1 ? 2 : 1;
    showTextPage(PROLOGUE_PICTURE_BASE, gProloguePage);
    showVolumeDots(SCENE_PROLOGUE);
    return 1;
}

// The idle hook starts the pending track from the folder gNarrationOn names.
u8 togglePrologueNarration(QVEvent*) {
    QVstopSoundChannel(1);
    if (gNarrationOn == 0) {
        gNarrationOn = 1;
        i16 playing = gAppState.currentTrack;
        // Read before setNarrationTracks overwrites currentTrack. Only a track below 100 is
        // remembered for resuming: 4 is kept, while 100 is replaced by DEFAULT_TRACK.
        gAppState.resumeTrack = playing < 100 ? playing : i16(DEFAULT_TRACK);
        setNarrationTracks(PROLOGUE_NARRATION_TRACK);
        QVsetObjectState(PROLOGUE_NARRATION_BUTTON, QV_STATE_LIT, 1);
    } else {
        gNarrationOn = 0;
        i16 resume = gAppState.resumeTrack;
        // A resumeTrack of 0 means nothing was remembered, so the default track plays.
        setNarrationTracks(resume != 0 ? resume : i16(DEFAULT_TRACK));
        QVsetObjectState(PROLOGUE_NARRATION_BUTTON, QV_STATE_LIT, 0);
    }
    return 1;
}

u8 enterMuseumGuide(QVEvent* event) {
    // The prologue leaves timer 1 armed for its next slide, and the guide has no slide show to
    // drive.
    QVsetTimerSeconds(1, 0);
    // Only arrival from the prologue resets the page and changes the sound; both branches leave
    // gNarrationOn at 0.
    if (event->from == SCENE_PROLOGUE) {
        gGuidePage = 1;
        if (gNarrationOn == 0) {
            switchSceneBgm(event);
        } else {
            // The idle hook stops the narration when it starts the music.
            gNarrationOn = 0;
            setNarrationTracks(DEFAULT_TRACK);
        }
    }
    showScreenGroup();
    showTextPage(GUIDE_PICTURE_BASE, gGuidePage);
    return 1;
}

u8 flipMuseumGuidePage(QVEvent*) {
    gGuidePage = gGuidePage == 1 ? 2 : 1;
    showTextPage(GUIDE_PICTURE_BASE, gGuidePage);
    return 1;
}
