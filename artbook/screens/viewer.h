// The work viewer and its slide show: the modes it is opened in, its slide flags and the
// floating panels, as kept in gAppState.
#pragma once

#include "framework/qvlib.h"

// gAppState.mode: what the viewer shows one after another.
enum : i16 {
    MODE_CHAPTER = 0,
    MODE_ALL = 1,
    MODE_RANDOM = 2,
    MODE_DIGEST = 3,
    MODE_BOOKMARKS = 4,
    MODE_POEMS = 5,
    MODE_SEARCH = 6,
    MODE_COLLECTION = 7,
    MODE_PERIOD = 8,
};
// gAppState.flags.
enum : u16 { SLIDES_AUTO_ADVANCE = 0x01, SLIDES_PAUSED = 0x10 };
// gAppState.panels: the floating windows shown with the picture.
enum : u16 { PANEL_TOOL_PALETTE = 0x1, PANEL_CAPTION = 0x2, PANEL_DATA_CARD = 0x4 };
