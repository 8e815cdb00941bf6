// The framework: the movie module (a movie object, movie channels, the component and its task
// thread). This system has no movie component, so every open fails and the rest refuses.
#pragma once

#include "qv_types.h"

#include <cstdint>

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
    u32* cues;      // cue times in seconds, a QValloc block
    u32 resumeOnShow;
};

extern QVMovie gMovie;
// The movie component's version; 0 = not initialised.
extern u32 gQuickTimeVersion;

// Opens the file as the movie of a type-7 object of the current scene; false for another
// object, without a component, or when the file does not open.
bool QVopenMovie(i16 object, const u8* path);
bool QVstartMovie();
// Playing -> paused, anything else -> playing.
bool QVtoggleMovie();
// Closes whatever is open and clears gMovie; true.
bool QVcloseMovie();
// True when the open movie has ended (it then stands ready again); posts at most one cue
// event per call.
bool QVpollMovie();
// rate is 16.16 and not 0.
bool QVsetMovieRate(i32 rate);
bool QVsetMovieBox(i16 object, i16 fit);
// Reads (and, for a position above 0, first sets) the position on a scale of steps
// (0 = the length in seconds); false unless 0 < steps < 7200 and the movie was started.
bool QVmoviePosition(i32 steps, i16* position);
// side 1 left, 2 right, 3 centre; false for anything else.
bool QVsetMovieBalance(i16 side);
// Replaces the cue list (seconds); false without a movie or when the block cannot be had.
bool QVsetMovieCues(i16 count, const i16* times);
bool QVcreateMovieController(i16 object);
bool QVdisposeMovieController();
bool QVshowMovieController(i16 object, i16 show);
bool QVisMovieControllerShown();
bool QVpostMovieControllerEvent();

// Time arithmetic of the component's units (64-bit, so long movies cannot overflow); 0 for a
// duration, scale or step count that is not positive.
// The current time in whole seconds: (duration / scale, whole) x time / duration.
int64_t QVmovieSecondsAt(int64_t duration, int32_t scale, int64_t time);
// A position on a scale of steps as a time, and back.
int64_t QVmovieStepsToTime(int64_t position, int64_t duration, int32_t steps);
int64_t QVmovieTimeToSteps(int64_t time, int64_t duration, int32_t steps);

// ---- Movie channels ----------------------------------------------------------------------
// ch 1..4; 0 = the current channel where the contract says so.

// State idle, no movie, name empty; ch becomes the current channel.
bool QVinitMovieChannel(i16 ch);
// Closes the channel's movie and marks it released; false when already released.
bool QVreleaseMovieChannel(i16 ch);
bool QVplayChannelMovie(i16 ch, const u8* path);
bool QVcloseChannelMovie(i16 ch);
bool QVtoggleChannelMovie(i16 ch);
// True when the channel's movie has ended (0 = the current channel).
bool QVisChannelMovieDone(i16 ch);
// Both 0: fills length and position in seconds; otherwise moves to *position seconds.
bool QVchannelMovieTime(i16 ch, i32* length, i32* position);
void QVtaskChannelMovie();

// ---- Component and task thread -----------------------------------------------------------

// True, and gQuickTimeVersion set, when a component of at least that version exists.
bool QVinitQuickTime(i32 minimumVersion);
// Starts the thread that gives the component processing time; false when it runs already.
bool QVstartMovieTask();
// Asks the thread to end after its current pass; false when it was not running.
bool QVstopMovieTask();
// Writes 1 when a movie component exists, else 0; false for a null out.
bool QVgetMovieSupport(u8* out);
