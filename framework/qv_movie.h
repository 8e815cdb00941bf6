// The framework: the movie module.
#pragma once

#include "qv_types.h"

// ---- Movie object ------------------------------------------------------------------------

struct QVMovie {
    void* movie;
    void* controller;
    u32 loaded;     // 1 while a movie is open
    u32 playState;  // 0 stopped, 1 playing, 2 paused
    i16 box[4];     // top, left, bottom, right
    i32 rate;       // 16.16
    u32 window;
    u32 object;
    u32 cueCount;
    u32 nextCue;
    u32* cues;
    u32 resumeOnShow;
};

extern QVMovie gMovie;
// The movie component's version; 0 = not initialised.
extern u32 gQuickTimeVersion;

// True when the open movie has ended.
bool QVpollMovie();
bool QVcloseMovie();

// ---- Movie channels ----------------------------------------------------------------------

// True when the channel's movie has ended (0 = the current channel).
bool QVisChannelMovieDone(i16 ch);
bool QVcloseChannelMovie(i16 ch);
void QVtaskChannelMovie();
