// Background music, narrations, the volume level and its dots, the music keys and the two
// sound dialogs. Nothing here starts a sound but the idle hook: every change goes through
// pendingTrack.
#include "artbook/music.h"

#include "artbook/app_state.h"
#include "artbook/codes.h"
#include "artbook/content.h"

// Decides which track channel 1 plays next and keeps the volume, its dots and the sound dialogs in
// step with gAppState. A scene change or the end of a track picks a number from the tables by
// scene, viewer mode or ring, and the next idle call turns that number into a path and plays it.
// gNarrationOn decides whether the number is read as a narration or as music, so it has to be
// right before that idle call comes. currentTrack is also the place from which the next ring step
// is taken.
i16 gNarrationOn = 0;
const i16 gChapterTracks[5] = {0, 3, 6, 2, 1};

enum : i16 {
    MUSIC_CHANNEL = 1,
    TRACK_COUNT = 7,
    MAX_VOLUME_LEVEL = 7,
    FADE_STEP_TICKS = 30,
    // The third control of both sound dialogs, which is items[2] in their item arrays.
    VOLUME_BAR = 3,
};

enum : u8 { KEY_TAB = 0x09, KEY_0 = 0x30, KEY_7 = 0x37, KEY_S = 0x53 };

// ---- Tables --------------------------------------------------------------------------------

struct SceneDots {
    u32 scene;
    // The seven dots are addressed as firstDot + k, so they must be consecutive objects: 23 to 29
    // in the top menu.
    i16 firstDot;
};
static const SceneDots kSceneDots[] = {
    {SCENE_TOP_MENU, 23}, {SCENE_PROLOGUE, 11},      {SCENE_COLLECTION, 11},
    {SCENE_VISUAL_INDEX, 11}, {SCENE_CHRONOLOGY, 11}, {SCENE_POEMS, 11},
    {SCENE_DETAIL_GALLERY, 27}, {SCENE_ART_BOOK, 76}, {SCENE_WORK_SEARCH, 26},
};

struct SceneTrack {
    u32 scene;
    i16 track;
};
// The track each screen plays when per-screen music is on.
static const SceneTrack kSceneTracks[] = {
    {SCENE_TOP_MENU, 7}, {SCENE_PROLOGUE, 7},       {SCENE_MUSEUM_GUIDE, 7}, {SCENE_PROFILE, 7},
    {SCENE_COLLECTION, 5}, {SCENE_DETAIL_GALLERY, 1}, {SCENE_VISUAL_INDEX, 2}, {SCENE_ART_BOOK, 6},
    {SCENE_WORK_SEARCH, 4}, {SCENE_CHRONOLOGY, 4},  {SCENE_POEMS, 3},
};

// The next track of a ring by the current one; 0 ends the ring, and a current track not in
// it leads to the given entry track.
static const i16 kRingAll[] = {3, 6, 2, 1, 7, 4, 5, 0};
static const i16 kRingFirstChapters[] = {3, 6, 2, 1, 7, 0};
static const i16 kRingFourthChapter[] = {1, 3, 6, 2, 7, 0};

// The first track repeated by wrapping is ring[0]: in kRingAll, 7 leads to 4, and 5 is followed by
// the closing 0 and so leads back to 3.
static i16 nextInRing(const i16* ring, i16 current, i16 entry) {
    for (int k = 0; ring[k] != 0; k++) {
        if (ring[k] != current) continue;
        return ring[k + 1] != 0 ? ring[k + 1] : ring[0];
    }
    return entry;
}

static i16 followingTrack(i16 track) {
    return track >= TRACK_COUNT ? 1 : i16(track + 1);
}

// The alternating pair of the collection and the chronology: first, but second after first.
static i16 alternate(i16 first, i16 second) {
    // alternate(5, 3) gives 3 after 5, 5 after 3, and 5 after any other track.
    return gAppState.currentTrack == first ? second : first;
}

// ---- Starting and fading -------------------------------------------------------------------

u8 startPendingTrack(QVEvent*) {
    if (gAppState.pendingTrack < 1) return 1;
    u8 path[CONTENT_PATH_SIZE];
    i16 kind = gNarrationOn == 1 ? PATH_NARRATION : PATH_MUSIC;
    buildContentPath(kind, gAppState.pendingTrack, 0, path);
    QVstopSoundChannel(MUSIC_CHANNEL);
    QVplaySoundChannel(MUSIC_CHANNEL, path);
    gAppState.currentTrack = gAppState.pendingTrack;
    // Without this reset the next idle call would start the same track from its beginning again.
    gAppState.pendingTrack = 0;
    return 1;
}

// Reads the clock only: no message is taken out of the queue while the music fades.
static void waitFadeStep() {
    QVTick start = QVgetTick();
    while (QVgetTick() - start < QVTick(FADE_STEP_TICKS)) pf::waitUntil((QVgetTick() + 1) * 17, false);
}

// The loop runs on a local level, so volumeLevel keeps the viewer's choice. Level 0 gets a step
// too: from 7 the fade takes 8 steps, 240 ticks. The volume goes back up only after the channel
// has stopped, or the end of the track would be heard at full level.
void fadeOutMusic() {
    for (i16 level = gAppState.volumeLevel; level >= 0; level--) {
        QVsetVolume(level);
        waitFadeStep();
    }
    QVstopSoundChannel(MUSIC_CHANNEL);
    QVsetVolume(gAppState.volumeLevel);
}

static i16 sceneTrack(u32 scene, bool* listed) {
    for (const SceneTrack& row : kSceneTracks) {
        if (row.scene != scene) continue;
        *listed = true;
        return row.track;
    }
    *listed = false;
    return 1;
}

u8 switchSceneBgm(QVEvent* event) {
    // Without per-screen music a scene change leaves the music alone. Only a narration is cut off,
    // and track 1 is queued in its place.
    if (gAppState.sceneMusic == 0) {
        if (gNarrationOn == 0) return 1;
        gNarrationOn = 0;
        QVstopSoundChannel(MUSIC_CHANNEL);
        gAppState.currentTrack = gAppState.pendingTrack = 1;
        return 1;
    }
    gNarrationOn = 0;
    bool listed = false;
    i16 track = sceneTrack(event->to, &listed);
    if (listed) gAppState.loopAllTracks = 0;
    // Neighbouring scenes with the same track keep it running: going from the top menu to the
    // prologue, both 7, causes no fade and no restart.
    if (gAppState.currentTrack == track) return 1;
    fadeOutMusic();
    // currentTrack is set here already, so another scene change before the idle hook runs compares
    // against the new track.
    gAppState.currentTrack = gAppState.pendingTrack = track;
    return 1;
}

// ---- Choosing the next track ---------------------------------------------------------------

static void nextInTurn() {
    // With looping off currentTrack stays as it is, and queueNextTrack then queues the same track
    // again.
    if (gAppState.loopAllTracks == 1) gAppState.currentTrack = followingTrack(gAppState.currentTrack);
}

static void chooseTrack(i16 track) {
    gAppState.loopAllTracks = 0;
    gAppState.currentTrack = track;
}

// In chapter 2, track 6 leads to 2, while track 5 is not in the ring and leads to the chapter's
// own track, 6. Outside chapters 1 to 4 the current track repeats.
static i16 chapterRingTrack() {
    i16 chapter = gAppState.chapter;
    i16 current = gAppState.currentTrack;
    if (chapter >= 1 && chapter <= 3) return nextInRing(kRingFirstChapters, current, gChapterTracks[chapter]);
    if (chapter == 4) return nextInRing(kRingFourthChapter, current, 1);
    return current;
}

// The viewer's track by its mode while per-screen music is on.
static void chooseViewerModeTrack() {
    i16 current = gAppState.currentTrack;
    switch (gAppState.mode) {
    case VIEWER_MODE_CHAPTER: chooseTrack(chapterRingTrack()); break;
    case VIEWER_MODE_ALL:
    case VIEWER_MODE_RANDOM:
        gAppState.currentTrack = nextInRing(kRingAll, current, 3);
        gAppState.loopAllTracks = 1;
        break;
    case VIEWER_MODE_DIGEST: chooseTrack(7); break;
    case VIEWER_MODE_BOOKMARKS: chooseTrack(6); break;
    case VIEWER_MODE_POEMS: chooseTrack(3); break;
    case VIEWER_MODE_SEARCH: chooseTrack(4); break;
    case VIEWER_MODE_COLLECTION: chooseTrack(alternate(5, 3)); break;
    case VIEWER_MODE_PERIOD: chooseTrack(alternate(4, 6)); break;
    default:
        gAppState.currentTrack = followingTrack(current);
        gAppState.loopAllTracks = 1;
        break;
    }
}

// The screen's own track, or the next in turn without per-screen music.
static void chooseScreenTrack(i16 track) {
    if (gAppState.sceneMusic == 1) chooseTrack(track);
    else nextInTurn();
}

// Scenes whose own track is always the same.
static const SceneTrack kFixedNextTracks[] = {
    {SCENE_TOP_MENU, 7},       {SCENE_PROLOGUE, 7},    {SCENE_MUSEUM_GUIDE, 7}, {SCENE_PROFILE, 7},
    {SCENE_DETAIL_GALLERY, 1}, {SCENE_DETAIL_ZOOM, 1}, {SCENE_VISUAL_INDEX, 2}, {SCENE_INDEX_VIEW, 2},
    {SCENE_ART_BOOK, 6},       {SCENE_ART_BOOK_VIEW, 6}, {SCENE_WORK_SEARCH, 4}, {SCENE_POEMS, 3},
};

// False for a scene without a screen rule.
static bool chooseScreenNextTrack(u32 scene) {
    if (scene == SCENE_COLLECTION) {
        chooseScreenTrack(alternate(5, 3));
        return true;
    }
    if (scene == SCENE_CHRONOLOGY) {
        chooseScreenTrack(alternate(4, 6));
        return true;
    }
    for (const SceneTrack& row : kFixedNextTracks) {
        if (row.scene != scene) continue;
        chooseScreenTrack(row.track);
        return true;
    }
    return false;
}

static void chooseViewerNextTrack() {
    if (gNarrationOn == 1) {
        // The narration flag must fall before the resumed number is queued, or the idle hook would
        // look for it among the narrations.
        gNarrationOn = 0;
        gAppState.currentTrack = gAppState.resumeTrack;
    } else if (gAppState.sceneMusic == 1) {
        chooseViewerModeTrack();
    } else {
        nextInTurn();
    }
}

// The to-scene's own handlers; null for a screen without any.
static const ScreenSoundHandlers* screenSoundHandlers(u32 scene) {
    for (int k = 0; k < gScreenSoundHandlerCount; k++)
        if (gScreenSoundHandlers[k].scene == scene) return &gScreenSoundHandlers[k];
    return nullptr;
}

// Runs when channel 1 finishes, or when Alt+S posts the same event. A screen's narrationEnded
// handler takes over completely: nothing is queued here after it.
u8 queueNextTrack(QVEvent* event) {
    u32 scene = event->to;
    const ScreenSoundHandlers* screen = screenSoundHandlers(scene);
    if (gNarrationOn == 1 && screen && screen->narrationEnded) return screen->narrationEnded(event);
    bool viewer = scene == SCENE_VIEWER || scene == SCENE_OVERVIEW;
    // The screen rule is tried first because it sets the track itself. It returns false for the
    // viewer and the overview, which then choose by narration, mode or turn.
    if (!chooseScreenNextTrack(scene) && viewer) chooseViewerNextTrack();
    gAppState.pendingTrack = gAppState.currentTrack;
    return 1;
}

// ---- Volume --------------------------------------------------------------------------------

i16 firstVolumeDot(u32 scene) {
    for (const SceneDots& row : kSceneDots)
        if (row.scene == scene) return row.firstDot;
    return 0;
}

// Only the lit states change: hiding and showing the dots again would repaint the picture
// under them, and decoding it swallows the release of the arrow still held.
void showSceneVolumeDots(u32 scene) {
    i16 first = firstVolumeDot(scene);
    if (first == 0) return;
    for (i16 k = 0; k < VOLUME_DOT_COUNT; k++)
        QVsetObjectState(i16(first + k), QV_STATE_LIT, gAppState.volumeLevel > k ? 1 : 0);
}

static void applyVolumeLevel(u32 scene) {
    QVsetVolume(gAppState.volumeLevel);
    showSceneVolumeDots(scene);
}

u8 raiseVolume(QVEvent* event) {
    // At the top level nothing is set or redrawn, so a held arrow costs nothing more.
    if (gAppState.volumeLevel >= MAX_VOLUME_LEVEL) return 1;
    gAppState.volumeLevel++;
    applyVolumeLevel(event->to);
    return 1;
}

u8 lowerVolume(QVEvent* event) {
    if (gAppState.volumeLevel <= 0) return 1;
    gAppState.volumeLevel--;
    applyVolumeLevel(event->to);
    return 1;
}

// ---- Keys ----------------------------------------------------------------------------------

u8 handleShortcutKey(QVEvent* event) {
    bool alt = (event->p1 & QV_KEY_ALT) != 0;
    u8 key = u8(event->p1 & 0xFF);
    // Posting the event instead of calling queueNextTrack lets the scene's own binding handle the
    // skip, just as at a real end of the track.
    if (alt && key == KEY_S) {
        QVEvent skip = *event;
        skip.code = u32(QV_EVENT_MEDIA_DONE) + MUSIC_CHANNEL;
        QVpostEvent(&skip, 0);
    }
    // The digit is the level: Alt+5 gives 0x35 - 0x30 = 5. The key range keeps the level within 0
    // to 7.
    if (alt && key >= KEY_0 && key <= KEY_7) {
        gAppState.volumeLevel = i16(key - KEY_0);
        applyVolumeLevel(event->to);
    }
    const ScreenSoundHandlers* screen = screenSoundHandlers(event->to);
    if (key == KEY_TAB && screen && screen->tabKey) screen->tabKey(event);
    return 1;
}

// ---- Dialogs -------------------------------------------------------------------------------

static u8 previewVolume(u32 control, u32 position) {
    if (control != VOLUME_BAR) return 1;
    QVsetVolume(i16(position));
    pf::beep(10);
    return 1;
}

u8 previewBgmVolume(HWND, u32 control, u32 position, void*) {
    return previewVolume(control, position);
}

u8 previewNarrationVolume(HWND, u32 control, u32 position, void*) {
    return previewVolume(control, position);
}

// The pause is a toggle, so each dialog has to toggle it back once, unless a new track is about to
// replace the paused one.
static void pauseForDialog() {
    QVsetTimerSeconds(1, 0);
    QVtoggleSoundChannelPause(MUSIC_CHANNEL);
}

// The screen's slide show picks up where the dialog stopped it.
static void restartSlidesAfterDialog(QVEvent* event) {
    const ScreenSoundHandlers* screen = screenSoundHandlers(event->to);
    if (screen && screen->soundDialogClosed) screen->soundDialogClosed(event);
}

static const QVScrollRange kVolumeRange = {0, MAX_VOLUME_LEVEL};

static QVDialogItem volumeBarItem() {
    return {QV_ITEM_SCROLLBAR, 1, gAppState.volumeLevel, 0, const_cast<QVScrollRange*>(&kVolumeRange)};
}

u8 runBgmSettingsDialog(QVEvent* event) {
    pauseForDialog();
    QVDialogItem items[6] = {
        {QV_ITEM_OK, 1, 0, 0, nullptr},
        {QV_ITEM_CANCEL, 1, 0, 0, nullptr},
        volumeBarItem(),
        {QV_ITEM_RADIO_GROUP, 1, gAppState.currentTrack, TRACK_COUNT, nullptr},
        {QV_ITEM_RADIO_GROUP, 1, gAppState.loopAllTracks != 0 ? 1 : 2, 2, nullptr},
        {QV_ITEM_CHECKBOX, 1, gAppState.sceneMusic, 0, nullptr},
    };
    if (QVrunDialog(129, nullptr, 6, items, previewBgmVolume) == 1) {
        gAppState.volumeLevel = i16(items[2].value);
        gAppState.loopAllTracks = items[4].value == 1 ? 1 : 0;
        // Only a changed choice is queued. The paused channel is then left paused, since the idle
        // hook stops it and starts the new track.
        if (items[3].value != gAppState.currentTrack) gAppState.pendingTrack = i16(items[3].value);
        gAppState.sceneMusic = i16(items[5].value);
    }
    restartSlidesAfterDialog(event);
    if (items[3].value == gAppState.currentTrack) QVtoggleSoundChannelPause(MUSIC_CHANNEL);
    // The preview has already moved the real volume, so this also brings back the old level after
    // a cancel, when volumeLevel has not changed.
    applyVolumeLevel(event->to);
    return 1;
}

u8 runVolumeDialog(QVEvent* event) {
    pauseForDialog();
    QVDialogItem items[3] = {
        {QV_ITEM_OK, 1, 0, 0, nullptr},
        {QV_ITEM_CANCEL, 1, 0, 0, nullptr},
        volumeBarItem(),
    };
    if (QVrunDialog(132, nullptr, 3, items, previewNarrationVolume) == 1) gAppState.volumeLevel = i16(items[2].value);
    restartSlidesAfterDialog(event);
    QVtoggleSoundChannelPause(MUSIC_CHANNEL);
    applyVolumeLevel(event->to);
    return 1;
}

u8 runSoundSettings(QVEvent* event) {
    // A narration gets the dialog without track choices, since currentTrack is not a music track
    // then.
    if (gNarrationOn == 1) return runVolumeDialog(event);
    return runBgmSettingsDialog(event);
}
