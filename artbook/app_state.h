// The art book's running state: the state block, the open record file and the cursors the
// program loads itself.
#pragma once

#include "framework/qvlib.h"
#include "records/mok.h"

// ---- The viewer's modes and flags (gAppState.mode, .flags) ---------------------------------

enum : i16 {
    VIEWER_MODE_NONE = -1,
    VIEWER_MODE_CHAPTER = 0,
    VIEWER_MODE_ALL = 1,
    VIEWER_MODE_RANDOM = 2,
    VIEWER_MODE_DIGEST = 3,
    VIEWER_MODE_BOOKMARKS = 4,
    VIEWER_MODE_POEMS = 5,
    VIEWER_MODE_SEARCH = 6,
    VIEWER_MODE_COLLECTION = 7,
    VIEWER_MODE_PERIOD = 8,
};

enum : u16 {
    VIEWER_AUTO_ADVANCE = 0x01,
    VIEWER_OVERVIEW = 0x04,
    VIEWER_STOP_AT_END = 0x08,
    VIEWER_PAUSED = 0x10,
};

// ---- The state block -----------------------------------------------------------------------

enum : i16 { SLIDE_SECONDS_DEFAULT = 10, DEFAULT_TRACK = 7 };

// Cleared at start and never saved. Later screens add their fields at the end.
struct AppState {
    // The viewer's fields.
    i16 mode;
    u16 flags;
    u16 panels;
    i16 cursorShown;
    i16 backgroundBlack;
    i16 chapter;
    i16 index;
    i16 lastRandomChapter;
    i16 lastRandomIndex;
    i16 slideSeconds;
    i16 firstTransitionPending;
    i16 overviewChapter;
    i16 overviewFirst;
    // The music fields.
    i16 currentTrack;
    i16 pendingTrack;
    i16 loopAllTracks;
    i16 volumeLevel;
    i16 sceneMusic;
    i16 resumeTrack;
};
extern AppState gAppState;
// The wave volume level found at start, restored at exit.
extern i16 gSystemWaveLevel;
// 1 when the display was refused at start.
extern i16 gStartFailed;

// The start's state: the defaults, the volume level of the system, channel 1 opened.
void resetAppState();

// The one record file a screen holds open (0 = none); the second is never opened.
extern MokHandle gRecordFile;
extern MokHandle gSecondRecordFile;

// ---- Cursors -------------------------------------------------------------------------------

enum { PAN_CURSOR_COUNT = 17 };
extern HCURSOR gMagnifierCursor;
extern HCURSOR gReturnCursor;
// Entry k is cursor resource 201 + k.
extern HCURSOR gPanCursors[PAN_CURSOR_COUNT];
