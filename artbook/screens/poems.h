// The poems screen: 35 poems on three pages of thumbnail cells; the chosen poem's text in a
// scrolling pane and its picture beside it, which opens the viewer at that poem.
#pragma once

#include "framework/qvlib.h"

enum { POEMS_PER_PAGE = 12, POEMS_PAGE_COUNT = 3 };

extern i16 gPoemsPage;  // 1..3
// The selected poem 1..35, 0 for none; also where the viewer's poem show starts.
extern i16 gPoem;
