// The framework: sound channels and wave volume.
#pragma once

#include "qv_types.h"

// ---- Media channels ----------------------------------------------------------------------

enum : i32 { QV_MEDIA_RELEASED = -1, QV_MEDIA_IDLE = 0, QV_MEDIA_PLAYING = 1, QV_MEDIA_PAUSED = 2 };
enum { QV_MEDIA_CHANNEL_COUNT = 4 };

struct QVMediaChannel {
    u8 name[256];  // counted string: the movie file of a movie channel
    i32 state;
    u32 device;    // the open wave device, 0 = none
    void* movie;   // the movie of a movie channel, null for sound channels
};

struct QVMediaChannels {
    i16 current;  // 1..4, 0 = none
    QVMediaChannel channels[QV_MEDIA_CHANNEL_COUNT];
};

extern QVMediaChannels gMediaChannels;

// Closes any open wave device, then zero-fills the block: no current channel, every channel
// idle, without device or movie. The wave output follows gWaveVolume from here on.
bool QVinitMediaChannels();

// ---- Sound channels ----------------------------------------------------------------------
// Channel numbers are 1..4; where 0 is accepted it stands for the current channel. A number
// out of range gives false and does nothing.

// Closes the channel's device, name empty, state idle.
bool QVresetSoundChannel(i16 ch);
bool QVinitSoundChannel(i16 ch);
// Plays the file (a counted string, left untouched) from its start with a completion
// notification to the main window. False, and the channel idle without device, when the
// file does not open.
bool QVplaySoundChannel(i16 ch, const u8* path);
// Stops a playing or paused channel, keeping the position; false when idle. Stopping the
// current channel leaves no current channel.
bool QVstopSoundChannel(i16 ch);
// Pauses a playing channel or resumes a paused one (which becomes the current channel);
// false when idle.
bool QVtoggleSoundChannelPause(i16 ch);
// Stops the channel if needed and closes its device; 0 is not accepted.
bool QVcloseSoundChannel(i16 ch);
// True when the channel is not idle and its device plays.
bool QVisSoundChannelPlaying(i16 ch);
// Position and length in whole seconds; false when idle.
bool QVgetSoundChannelTimes(i16 ch, u32* position, u32* length);
// Plays a wave image (as from QVloadWave) to its end, channel 1 paused around it when pause
// is not 0; false for a null resource or one that does not play.
bool QVplaySoundResource(const void* resource, i16 pause);
