// The art book's sound: background music on channel 1, narrations in its place, the volume
// level with its dots, the music keys and the two sound dialogs.
#pragma once

#include "artbook/handlers.h"

// ---- Sound state (the rest lives in gAppState) -----------------------------------------------

// 1 while a narration is channel 1's track; the idle hook then takes the narration folder.
extern i16 gNarrationOn;
// The music track of each chapter 1..4 (entry 0 unused).
extern const i16 gChapterTracks[5];

// ---- Tracks --------------------------------------------------------------------------------

// Idle hook: starts pendingTrack (when above 0) on channel 1, from the narration folder while
// gNarrationOn is 1, and makes it currentTrack.
u8 startPendingTrack(QVEvent* event);
// Screen entry: fades out and queues the to-scene's track when per-screen music is on.
u8 switchSceneBgm(QVEvent* event);
// Steps the wave volume from volumeLevel down to 0, 30 ticks a step, stops channel 1 and
// sets the volume back to volumeLevel.
void fadeOutMusic();

// ---- Volume --------------------------------------------------------------------------------

enum { VOLUME_DOT_COUNT = 7 };
// The object number of the scene's first volume dot; 0 for a scene without dots.
i16 firstVolumeDot(u32 scene);
// Lights the volume dots of scene for volumeLevel; scenes without dots are left alone.
void showSceneVolumeDots(u32 scene);

// ---- What the screens do with the music's events ---------------------------------------------

// A screen's own handlers for the music's events, by scene as the scene tables bind events;
// null where the screen has nothing to do. The scene tables hold the table.
struct ScreenSoundHandlers {
    u32 scene;
    QVEventProc narrationEnded;     // channel 1 finished while its track was a narration
    QVEventProc tabKey;             // the Tab key
    QVEventProc soundDialogClosed;  // a sound dialog closed: the screen's slides go on
};
extern const ScreenSoundHandlers gScreenSoundHandlers[];
extern const int gScreenSoundHandlerCount;

// ---- Keys and dialogs ----------------------------------------------------------------------

// The narration's volume dialog (132).
u8 runVolumeDialog(QVEvent* event);
// The dialogs' callbacks: control 3 with a level sets the wave volume at once and beeps.
u8 previewBgmVolume(HWND dialog, u32 control, u32 position, void* scratch);
u8 previewNarrationVolume(HWND dialog, u32 control, u32 position, void* scratch);
