// The art book's sound: background music on channel 1, narrations in its place, the volume
// level with its dots, the music keys and the two sound dialogs.
#pragma once

#include "artbook/app_state.h"

// ---- Sound state (the rest lives in gAppState) -----------------------------------------------

// 1 while a narration is channel 1's track; the idle hook then takes the narration folder.
extern i16 gNarrationOn;
// The music track of each chapter 1..4 (entry 0 unused).
extern const i16 gChapterTracks[5];

// The chronology's place as the narration chain steps it: page 1..3, period 1..16 (16 the
// introduction), the period slide.
extern i16 gChronologyPage;
extern i16 gPeriod;
extern i16 gPeriodSlide;

// ---- Tracks --------------------------------------------------------------------------------

// Idle hook: starts pendingTrack (when above 0) on channel 1, from the narration folder while
// gNarrationOn is 1, and makes it currentTrack.
u8 startPendingTrack(QVEvent* event);
// Screen entry: fades out and queues the to-scene's track when per-screen music is on.
u8 switchSceneBgm(QVEvent* event);
// Channel 1 finished (or Alt+S): chooses the next track by the to-scene and queues it.
u8 queueNextTrack(QVEvent* event);
// Steps the wave volume from volumeLevel down to 0, 30 ticks a step, stops channel 1 and
// sets the volume back to volumeLevel.
void fadeOutMusic();

// ---- Volume --------------------------------------------------------------------------------

u8 raiseVolume(QVEvent* event);
u8 lowerVolume(QVEvent* event);
// Lights the volume dots of scene for volumeLevel; scenes without dots are left alone.
void showSceneVolumeDots(u32 scene);

// ---- Keys and dialogs ----------------------------------------------------------------------

// Alt+S skips to the next track, Alt+0..7 set the volume, Tab steps the viewer's palette.
u8 handleShortcutKey(QVEvent* event);
// Dialog 132 while a narration plays, else dialog 129.
u8 runSoundSettings(QVEvent* event);
u8 runBgmSettingsDialog(QVEvent* event);
u8 runVolumeDialog(QVEvent* event);
// The dialogs' callbacks: control 3 with a level sets the wave volume at once and beeps.
u8 previewBgmVolume(HWND dialog, u32 control, u32 position, void* scratch);
u8 previewNarrationVolume(HWND dialog, u32 control, u32 position, void* scratch);
