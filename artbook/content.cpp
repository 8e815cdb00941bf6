// Content paths below gBaseDir, the line-break markers of stored texts, and the tables that
// name works and chapters.
#include "artbook/content.h"

#include <cstdio>
#include <cstring>
#include <string>

// ---- Content paths -------------------------------------------------------------------------

// The picture set of the work pictures for the current canvas.
static const char* artworkSet() {
    if (gDisplayMode == QV_DISPLAY_1024X768) return "LLO";
    if (gDisplayMode == QV_DISPLAY_800X600) return "LO";
    return "O";
}

// Narrations above 100 name the same files as n - 100.
static i32 narrationNumber(i16 n) {
    return n > 100 ? n - 100 : n;
}

// Opening still n of the canvas's set.
static int formatOpeningStillPath(i16 n, char* text, size_t size) {
    const char* set = gDisplayMode == QV_DISPLAY_1024X768 ? "LLO" : "LO";
    return std::snprintf(text, size, "%s%s\\%s\\%s\\%03d.JPG", gBaseDir, "RES", "OPEN", set, n);
}

// The path of kind into text (size bytes); its length, or -1 for a kind without a format.
// A result of size or more means the path was cut.
static int formatContentPath(i16 kind, i16 n, i32 sub, char* text, size_t size) {
    const char* base = gBaseDir;
    switch (kind) {
    case PATH_ARTWORK:
        return std::snprintf(text, size, "%s%s\\%02d\\%s\\%03d.JPG", base, "DAT", n, artworkSet(), sub);
    case PATH_THUMBNAIL:
        return std::snprintf(text, size, "%s%s\\%02d\\%s\\%03d.BMP", base, "DAT", n, "S", sub);
    case PATH_MENU_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "MENU", n);
    case PATH_HELP_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "HELP", n);
    case PATH_RECORD_FILE:
        return std::snprintf(text, size, "%s%s\\%03d.MOK", base, "MOK", n);
    case PATH_MUSIC:
        return std::snprintf(text, size, "%s%s\\%s\\%02d.WAV", base, "DAT", "SOUND", n);
    case PATH_INDEX_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "INDEX", n);
    case PATH_NARRATION:
        return std::snprintf(text, size, "%s%s\\%s\\%02d.WAV", base, "DAT", "NARE", narrationNumber(n));
    case PATH_PROLOGUE_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "PROLOGUE", n);
    case PATH_ART_BOOK_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "GASYU", n);
    case PATH_POEM_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "SHIIKA", n);
    case PATH_ZOOM_PICTURE:
        return std::snprintf(text, size, "%s%s\\%s\\%03d.BMP", base, "RES", "ZOOM", n);
    case PATH_PROFILE_PICTURE:
        if (n != 0) return std::snprintf(text, size, "%s%s\\%s\\%02d\\%03d.JPG", base, "RES", "PROFILE", n, sub);
        return std::snprintf(text, size, "%s%s\\%s\\%03d.JPG", base, "RES", "PROFILE", sub);
    default:
        return -1;
    }
}

// Every content path is made here, so none passes the size a path may have: the kind's path
// or, for kind 0, the opening still n.
static bool buildCheckedPath(i16 kind, i16 n, i32 sub, u8 out[CONTENT_PATH_SIZE]) {
    std::memset(out, 0, CONTENT_PATH_SIZE);
    // The record-file form has no length byte; the counted form keeps its zero byte too.
    bool counted = kind != PATH_RECORD_FILE;
    char* text = reinterpret_cast<char*>(counted ? out + 1 : out);
    size_t room = counted ? CONTENT_PATH_SIZE - 1 : CONTENT_PATH_SIZE;
    int length = kind == 0 ? formatOpeningStillPath(n, text, room) : formatContentPath(kind, n, sub, text, room);
    if (length < 0 || size_t(length) >= room) {
        // A long base folder would be cut to a path of some other file: refuse it whole.
        std::memset(out, 0, CONTENT_PATH_SIZE);
        return false;
    }
    if (counted) out[0] = u8(length);
    return true;
}

bool buildContentPath(i16 kind, i16 n, i32 sub, u8 out[CONTENT_PATH_SIZE]) {
    if (kind == 0) {  // not a kind of the table
        std::memset(out, 0, CONTENT_PATH_SIZE);
        return false;
    }
    return buildCheckedPath(kind, n, sub, out);
}

bool buildOpeningStillPath(i16 n, u8 out[CONTENT_PATH_SIZE]) {
    return buildCheckedPath(0, n, 0, out);
}

void checkContentFolder() {
    std::string folder = gBaseDir;
    if (const char* problem = pf::folderProblem(gBaseDir)) {
        pf::reportProblem("content folder \"" + folder + "\" " + problem + "; no content is shown");
        return;
    }
    // What the paths made for the files say: the profile pictures have the longest, the
    // record files the shortest.
    u8 path[CONTENT_PATH_SIZE];
    std::string limit = std::to_string(CONTENT_PATH_SIZE - 2) + " bytes";
    if (!buildContentPath(PATH_RECORD_FILE, 1, 0, path)) {
        pf::reportProblem("content folder \"" + folder + "\" is too long: every file's path in it would pass " +
                          limit + "; no content is shown");
        return;
    }
    if (!buildContentPath(PATH_PROFILE_PICTURE, 99, 999, path)) {
        pf::reportProblem("content folder \"" + folder + "\" is too long for some of its files: those whose paths would pass " +
                          limit + " are not shown");
        return;
    }
    if (!pf::folderListable(gBaseDir)) {
        pf::reportProblem("content folder \"" + folder + "\" cannot be listed: a name in it is found only as the program writes it, in capitals");
    }
}

// ---- Line-break markers --------------------------------------------------------------------

static bool markerAt(const char* text, size_t at, size_t length) {
    return at + 3 <= length && std::memcmp(text + at, "rtn", 3) == 0;
}

void convertLineMarkers(char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(QValloc(u32(length)));
    if (!copy) return;
    std::memcpy(copy, text, length);
    std::memset(text, 0, length);
    size_t written = 0;
    size_t from = 0;  // start of the bytes since the previous marker
    size_t at = 0;
    while (at < length) {
        if (!markerAt(copy, at, length)) {
            at++;
            continue;
        }
        std::memcpy(text + written, copy + from, at - from);
        written += at - from;
        text[written++] = '\r';
        at += 3;
        from = at;
    }
    std::memcpy(text + written, copy + from, length - from);
    QVfree(copy);
}

// ---- Works and chapters --------------------------------------------------------------------

// Works per chapter 1..4.
static constexpr i16 CHAPTER_SIZES[CHAPTER_COUNT] = {30, 53, 70, 49};

ChapterCount gChapterCounts[CHAPTER_COUNT];

void initChapterCounts() {
    for (int c = 0; c < CHAPTER_COUNT; c++) gChapterCounts[c] = {CHAPTER_SIZES[c], 1};
}

using WorkIdRows = std::array<std::array<WorkId, WORK_ID_ROW_SIZE>, 5>;

// Works are numbered through the chapters in order; the extra items follow the last work.
static constexpr WorkIdRows buildWorkIdTable() {
    WorkIdRows rows{};
    i16 before = 0;
    for (int c = 0; c < CHAPTER_COUNT; c++) {
        for (i16 n = 1; n <= CHAPTER_SIZES[c]; n++) rows[c][n - 1] = WorkId(before + n);
        before += CHAPTER_SIZES[c];
    }
    for (i16 n = 1; n <= EXTRA_ITEM_COUNT; n++) rows[4][n - 1] = WorkId(WORK_COUNT + n);
    return rows;
}

constinit const WorkIdRows gWorkIdTable = buildWorkIdTable();

WorkId workIdOf(WorkRef ref) {
    int row;
    int size;
    if (ref.chapter >= 1 && ref.chapter <= CHAPTER_COUNT) {
        row = ref.chapter - 1;
        size = CHAPTER_SIZES[row];
    } else if (ref.chapter == CHAPTER_EXTRA_ITEMS) {
        row = 4;
        size = EXTRA_ITEM_COUNT;
    } else {
        return 0;
    }
    if (ref.number < 1 || ref.number > size) return 0;
    return gWorkIdTable[row][ref.number - 1];
}

const char gChapterNames[] =
    "◆第一章：青春　夢の始まり\n"
    "◆第二章：大正ロマン　憧れと女性\n"
    "◆第三章：モダンアート　デザイナーの先駆け\n"
    "◆第四章：漂泊　世界から新しい日本への旅立ち\n";
