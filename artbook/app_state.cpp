// The art book's running state.
#include "artbook/app_state.h"

#include <cstring>

// Defines the program's shared globals, all zero at load, and resets the state block and sound;
// the reset leaves the file handles, cursors and gStartFailed untouched.
AppState gAppState;
i16 gSystemWaveLevel = 0;
i16 gStartFailed = 0;
MokHandle gRecordFile = 0;
MokHandle gSecondRecordFile = 0;
HCURSOR gMagnifierCursor = nullptr;
HCURSOR gReturnCursor = nullptr;
HCURSOR gPanCursors[PAN_CURSOR_COUNT];

void resetAppState() {
    // Must come before the defaults below, which it would otherwise wipe; fields without one, such
    // as chapter, stay 0.
    std::memset(&gAppState, 0, sizeof gAppState);
    gAppState.slideSeconds = SLIDE_SECONDS_DEFAULT;
    gAppState.backgroundBlack = 1;
    gAppState.currentTrack = DEFAULT_TRACK;
    gAppState.loopAllTracks = 1;
    gAppState.sceneMusic = 1;
    gAppState.volumeLevel = QVgetVolume();
    gSystemWaveLevel = gAppState.volumeLevel;
    QVinitSoundChannel(1);
}
