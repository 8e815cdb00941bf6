// The visual index: the 202 works as nine pages of 28 thumbnail cells, chapter by chapter,
// with a chapter box kept in step with the paging, and a large view of each work.
#pragma once

#include "artbook/content.h"

#include <array>

enum { INDEX_PAGE_COUNT = 9, INDEX_CELLS_PER_PAGE = 28 };

// The work of each cell by page and cell; {0, 0} an empty cell.
using IndexPage = std::array<WorkRef, INDEX_CELLS_PER_PAGE>;
extern const std::array<IndexPage, INDEX_PAGE_COUNT> gIndexPages;
// The first page of chapters 1..4, and the chapter of pages 1..9 (entry k - 1 for k).
extern const i16 gIndexFirstPage[CHAPTER_COUNT];
extern const i16 gIndexPageChapter[INDEX_PAGE_COUNT];

extern i16 gIndexPage;       // 1..gIndexPageCount
extern i16 gIndexPageCount;  // 9 from each entry from the menu
extern i16 gIndexChapter;    // the chapter whose pages are shown; the box shows it
