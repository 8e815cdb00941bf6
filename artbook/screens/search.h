// The work search: the found works by row, the row picked and the work previewed, which the
// search list reads and writes.
#pragma once

#include "framework/qvlib.h"

enum { SEARCH_ROW_CAPACITY = 210 };
// Row r at index r - 1.
extern i16 gSearchChapters[SEARCH_ROW_CAPACITY];
extern i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
// The rows in the list: the length of the viewer's search show.
extern i16 gSearchCount;
extern i16 gSearchSelection;
extern i16 gSearchListTop;
extern i16 gSearchPreviewChapter;
extern i16 gSearchPreviewNumber;
