// The work search (scene 16): 14 categories, each a record file of rows that fills the search
// list; the found works by row, the row picked and the work previewed, which the search list
// and the viewer read.
#pragma once

#include "framework/qvlib.h"

enum { SEARCH_CATEGORY_COUNT = 14, SEARCH_ROW_CAPACITY = 210, SEARCH_TITLE_SIZE = 128 };

// A record of the category files 021..034: row n is record n.
struct SearchEntry {
    i16 chapter;  // 1..4; 0 for a row that is not a work
    i16 number;
    char title[SEARCH_TITLE_SIZE];  // zero-ended within the field, or not at all when damaged
};
static_assert(sizeof(SearchEntry) == 132);

// The current category, 1..14.
extern i16 gSearchCategory;
// Rows in the list, 0..210: never negative, whatever the category file holds.
extern i16 gSearchCount;
// Row r at index r - 1.
extern i16 gSearchChapters[SEARCH_ROW_CAPACITY];
extern i16 gSearchNumbers[SEARCH_ROW_CAPACITY];
// The row picked (the viewer's start) and the list's first visible row, both 1-based.
extern i16 gSearchSelection;
extern i16 gSearchListTop;
// The work of the picked row, shown by the preview and the large view; chapter 0 for none.
extern i16 gSearchPreviewChapter;
extern i16 gSearchPreviewNumber;
