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

// Zero-fills the block: no current channel, every channel idle, without device or movie.
bool QVinitMediaChannels();
