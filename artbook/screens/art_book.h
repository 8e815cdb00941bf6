// The art book and its bookmarks: the list saved in HANAMO.INI and the working list.
#pragma once

#include "framework/qvlib.h"

enum { BOOKMARK_SLOTS = 202 };
// The saved list as the bookmark file holds it, and the working list; both compact.
extern i16 gSavedBookmarks[BOOKMARK_SLOTS];
extern i16 gSavedBookmarkCount;
extern i16 gBookmarks[BOOKMARK_SLOTS];
extern i16 gBookmarkCount;
// Reads "Siori1".."Siori202" of section "Config" in HANAMO.INI into gSavedBookmarks: only
// WorkIds 1..202, each once, packed in key order; gSavedBookmarkCount their number.
void readSavedBookmarks();
// The working list starts as the saved one.
void copySavedBookmarks();
