// The art book (scenes 13 and 14): twelve pages of 21 cells, the working bookmark list with
// its toggles, counter and buttons, and the saved list kept in HANAMO.INI.
#pragma once

#include "artbook/content.h"

#include <array>

// ---- Pages ---------------------------------------------------------------------------------

enum { ART_BOOK_CELL_COUNT = 21 };
// Beside the tables: the page arithmetic reads it.
extern const i16 ART_BOOK_PAGE_COUNT;
// The work of each cell by page and cell; {0, 0} and 0 mark an empty cell. Each chapter
// starts on a new page and fills its pages in number order.
using ArtBookPageRefs = std::array<std::array<WorkRef, ART_BOOK_CELL_COUNT>, 12>;
using ArtBookPageIds = std::array<std::array<WorkId, ART_BOOK_CELL_COUNT>, 12>;
extern const ArtBookPageRefs gArtBookPages;
extern const ArtBookPageIds gArtBookPageIds;

// The page shown, 1..12.
extern i16 gArtBookPage;
// A page one step away, wrapping: after 12 comes 1, before 1 comes 12.
i16 wrapArtBookPage(i16 page);

// ---- Bookmarks -----------------------------------------------------------------------------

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

// True when id is among the first gBookmarkCount entries.
bool isBookmarked(WorkId id);
// Removes id from the working list, keeping the others' order, or appends it; an id below 1
// or a full list changes nothing. True when the list changed.
bool toggleBookmarkId(WorkId id);
// Appends each work of the page not yet listed, in cell order.
void bookmarkPageWorks(i16 page);
// The counter's hundreds, tens and units of count 0..202.
void bookmarkCounterDigits(i16 count, i16 digits[3]);
// Writes all 202 keys in one atomic write, keeping the file's other content; only then
// becomes the working list the saved one. False, with both lists as they were, on failure.
bool saveBookmarkFile();
