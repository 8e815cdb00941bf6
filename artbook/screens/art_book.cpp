// The art book: the saved bookmarks as read from HANAMO.INI at start, and the working list.
#include "artbook/screens/art_book.h"

#include "artbook/content.h"

#include <cstdio>
#include <cstring>

i16 gSavedBookmarks[BOOKMARK_SLOTS];
i16 gSavedBookmarkCount = 0;
i16 gBookmarks[BOOKMARK_SLOTS];
i16 gBookmarkCount = 0;

static bool alreadySaved(i16 id) {
    for (i16 k = 0; k < gSavedBookmarkCount; k++) {
        if (gSavedBookmarks[k] == id) return true;
    }
    return false;
}

// The working list must be compact and duplicate-free, so the file's gaps, repeats and
// values that name no work are dropped here.
void readSavedBookmarks() {
    for (i16& slot : gSavedBookmarks) slot = 0;
    gSavedBookmarkCount = 0;
    for (int i = 0; i < BOOKMARK_SLOTS; i++) {
        char key[16];
        std::snprintf(key, sizeof key, "Siori%d", i + 1);
        int value = pf::getProfileInt("Config", key, 0, "HANAMO.INI");
        if (value < 1 || value > WORK_COUNT) continue;
        i16 id = i16(value);
        if (alreadySaved(id)) continue;
        gSavedBookmarks[gSavedBookmarkCount++] = id;
    }
}

void copySavedBookmarks() {
    std::memcpy(gBookmarks, gSavedBookmarks, sizeof gBookmarks);
    gBookmarkCount = gSavedBookmarkCount;
}
