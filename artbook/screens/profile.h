// The profile and credits screen: four pages, each with a photo frame whose three photos
// change every 7 seconds, alternating two transitions.
#pragma once

#include "artbook/content.h"

enum { PROFILE_PAGE_COUNT = 4 };

extern i16 gProfilePage;        // 1..4
extern i16 gProfilePageCount;   // 4 from each entry; the arrows compare against it
extern i16 gProfilePhoto;       // 1..3, the photo shown
extern i16 gProfileTransition;  // 1 or 2: the transition of the next timed change
// The photos of each page; entry p - 1 is page p.
extern const i16 gProfilePhotoCounts[PROFILE_PAGE_COUNT];
