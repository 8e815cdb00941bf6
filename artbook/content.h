// Content paths below gBaseDir, the line-break markers of stored texts, and the tables that
// name works and chapters.
#pragma once

#include "framework/qvlib.h"

#include <array>

// ---- Content paths -------------------------------------------------------------------------

enum : i16 {
    PATH_ARTWORK = 1,
    PATH_THUMBNAIL = 2,
    PATH_MENU_PICTURE = 3,
    PATH_HELP_PICTURE = 4,
    PATH_RECORD_FILE = 5,
    PATH_MUSIC = 10,
    PATH_INDEX_PICTURE = 11,
    PATH_NARRATION = 12,
    PATH_PROLOGUE_PICTURE = 14,
    PATH_ART_BOOK_PICTURE = 16,
    PATH_POEM_PICTURE = 17,
    PATH_ZOOM_PICTURE = 18,
    PATH_PROFILE_PICTURE = 21,
};

enum : i16 {
    RECORD_FILE_WORKS = 1,
    RECORD_FILE_CHRONOLOGY = 2,
    RECORD_FILE_COLLECTION = 3,
    RECORD_FILE_DETAILS = 9,
    RECORD_FILE_POEMS = 20,
    RECORD_FILE_SEARCH_BASE = 20,  // + category 1..14
};

enum { CONTENT_PATH_SIZE = 256 };

// The content path of kind below gBaseDir into out: a counted string (length byte, text, zero
// byte), or for PATH_RECORD_FILE a zero-terminated text from out[0]. False, and out empty
// (all zero), for a kind without a format and for a path that does not fit out whole.
bool buildContentPath(i16 kind, i16 n, i32 sub, u8 out[CONTENT_PATH_SIZE]);
// One line on the standard error stream when the content folder does not exist, cannot be
// read or is too long for the content paths; the program goes on without its files.
void checkContentFolder();
// The path of opening still n (1..5) for the canvas, RES\OPEN\LLO or LO\nnn.JPG, counted; false,
// with an empty path, when it would pass the size a path may have.
bool buildOpeningStillPath(i16 n, u8 out[CONTENT_PATH_SIZE]);
// Replaces every "rtn" in a zero-terminated text by one carriage return, in place; a null
// text, or one when no scratch memory is to be had, is left unchanged.
void convertLineMarkers(char* text);

// ---- Works and chapters --------------------------------------------------------------------

// A work by place: chapter 1..4 (11 the collection's items, 12 the extra items) and number
// 1.. within it (0 the chapter's title picture); {0, 0} is an empty entry.
struct WorkRef {
    i16 chapter;
    i16 number;
};
// A work by record number in record file 001: 1..202 the works, 203..212 the extra items.
using WorkId = i16;

enum { CHAPTER_COUNT = 4, WORK_COUNT = 202, EXTRA_ITEM_COUNT = 10, WORK_ID_ROW_SIZE = 70 };
enum : i16 { CHAPTER_EXTRA_ITEMS = 12 };

struct ChapterCount {
    i16 count;
    i16 first;
};
// Entry c - 1 is chapter c; filled by initChapterCounts.
extern ChapterCount gChapterCounts[CHAPTER_COUNT];
void initChapterCounts();

// Row r - 1 (r = 1..4) is chapter r, row 4 the extra items of chapter 12; entry n - 1 holds
// the WorkId of number n, 0 past the chapter's end.
extern const std::array<std::array<WorkId, WORK_ID_ROW_SIZE>, 5> gWorkIdTable;
// The WorkId of a work; 0 for a chapter other than 1..4 and 12 or a number outside it.
WorkId workIdOf(WorkRef ref);

// The visual index's chapter names, four lines each ended by "\n" (CP932).
extern const char gChapterNames[];

// A region of a page picture in 800 x 600 design coordinates.
struct PageRegion {
    i16 x, y, w, h;
};
