// The sample folder's record files: works, chronology, collection, details, poems and the
// fourteen search categories, with the fixtures the screens' edge cases need.
#include "tools/sample.h"

#include "artbook/content.h"
#include "records/mok_writer.h"

#include <cstdio>

// ---- Texts ------------------------------------------------------------------------------

// Neutral words only: seasons, weather, colours and everyday things; owners and publishers
// say "見本" so that no one takes them for real ones.
static const char* const kSeasons[] = {"春", "夏", "秋", "冬", "朝", "夕", "雨", "雪", "白", "青"};
// The pickers below index these tables with literal moduli: 10 seasons, 16 subjects, 8 genres, 5
// owners, 6 forms. Changing the length of a table means changing each matching modulus, or entries
// go unused or an index runs past the end.
static const char* const kSubjects[] = {"小径", "窓辺", "果物", "花瓶", "茶碗", "汽車", "縁側", "蝶",
                                        "紫陽花", "灯り", "丘", "橋", "鏡", "帽子", "椅子", "石垣"};
static const char* const kGenres[] = {"油彩", "水彩", "版画", "素描", "日本画", "墨画", "パステル", "テンペラ"};
static const char* const kOwners[] = {"見本美術館", "個人蔵", "見本記念館", "見本文庫", "見本コレクション"};
static const char* const kForms[] = {"油彩・カンヴァス", "水彩・紙", "木版・和紙　見本書房刊", "絹本着色",
                                     "紙本墨画淡彩", "石版・紙　見本出版"};

// A text that fills a field of length bytes to its last byte but one (the writer keeps
// the zero byte): double-byte characters, then one single-byte character if needed.
static std::string fullText(int length) {
    // The step of 2 relies on the literal taking two bytes in the compiled text. For length 128
    // the loop stops at 63 characters (126 bytes) and the "!" brings the text to 127, leaving one
    // byte for the zero.
    std::string s;
    while (int(s.size()) + 2 <= length - 1) s += "藻";
    if (int(s.size()) < length - 1) s += "!";
    return s;
}

// A title that runs past 66 bytes with a double-byte character on bytes 65 and 66 (1-based):
// 32 double-byte characters come first.
static std::string longTitle(int variant) {
    // The single-byte "a" shifts every pair by one: without it the character after the 32 sits on
    // bytes 65 and 66, with it on bytes 66 and 67, so a cut after byte 66 would split it.
    std::string s = variant ? "a" : "";
    for (int k = 0; k < 16; ++k) s += "朝夕";
    return s + "の窓辺に置いた花瓶と茶碗";
}

// Besides 11 and 12, chapter must be 1 to 4, since it indexes a four-entry table without a range
// check.
std::string chapterLine(int chapter) {
    if (chapter == 11) return "愛蔵品";
    if (chapter == 12) return "特別収録";
    static const char* const kNames[4] = {"第一章", "第二章", "第三章", "第四章"};
    return kNames[chapter - 1];
}

// The collection's items, as the labels of their buttons name them.
static const char* const kItems[10] = {"扇子", "手鏡", "櫛", "帯留", "文箱", "湯呑", "眼鏡", "栞", "硯", "日傘"};

// Depends on its arguments alone, so the works, details and search files all give a work the same
// title. The fixtures are tested first; other works mix both numbers into k. Work 1.1 has k = 32,
// which picks season 2 and subject 10: "秋の丘".
std::string workTitle(int chapter, int number) {
    if (chapter == 11 && number >= 1 && number <= 10) return kItems[number - 1];
    if (chapter == 1 && number == 30) return fullText(128);
    if ((chapter == 2 && number == 10) || (chapter == 3 && number == 5)) return longTitle(chapter == 3);
    int k = chapter * 31 + number;
    return std::string(kSeasons[k % 10]) + "の" + kSubjects[(k / 3) % 16];
}

// The year moves on by one every eight numbers, and era years count from 1, with 1912 and 1926
// given wholly to the new era. Work 1.1 is 1911, hence 明治44年; work 1.8 is 1912, hence 大正1年.
static std::string yearOf(int chapter, int number) {
    int year = 1905 + chapter * 6 + number / 8;
    char text[64];
    if (year < 1912) snprintf(text, sizeof text, "明治%d年（%d）", year - 1867, year);
    else if (year < 1926) snprintf(text, sizeof text, "大正%d年（%d）", year - 1911, year);
    else snprintf(text, sizeof text, "昭和%d年（%d）", year - 1925, year);
    return text;
}

// Number 7 gives "27.7×22.1": 20 + 7, then 7, then 15 + 7, then 21 % 10.
static std::string sizeOf(int number) {
    char text[32];
    snprintf(text, sizeof text, "%d.%d×%d.%d", 20 + number % 40, number % 10, 15 + number % 30, (number * 3) % 10);
    return text;
}

// ---- Works and poems --------------------------------------------------------------------

struct WorkFields {
    // Field handles from mokAddField, which the mokPutText calls need to address a column; works
    // and poems share this layout.
    int16_t text, title, genre, owner, size, year, form;
};

static WorkFields addWorkFields(MokTable* t) {
    // The fields lie end to end, each offset being the previous offset plus its length, and the
    // last ends at 992 + 128 = 1120. A changed length moves every later offset and this total.
    t->recordLength = 1120;
    WorkFields f;
    f.text = mokAddField(t, MOK_FIELD_TEXT, 0, 512);
    f.title = mokAddField(t, MOK_FIELD_TEXT, 512, 128);
    f.genre = mokAddField(t, MOK_FIELD_TEXT, 640, 128);
    f.owner = mokAddField(t, MOK_FIELD_TEXT, 768, 128);
    f.size = mokAddField(t, MOK_FIELD_TEXT, 896, 32);
    f.year = mokAddField(t, MOK_FIELD_TEXT, 928, 64);
    f.form = mokAddField(t, MOK_FIELD_TEXT, 992, 128);
    return f;
}

static std::string commentaryOf(int chapter, int number) {
    std::string title = workTitle(chapter, number);
    if (chapter == 1 && number == 4) {
        // Markers one after another: an empty line between the two sentences.
        return "淡い色の重なりが静かな時間を伝える。rtnrtn余白を広くとった小さな一枚。";
    }
    // The marker "rtn" separates the three lines. Titles of 60 bytes or more, such as the
    // long-title fixtures, are replaced by a stock phrase, which keeps the commentary short.
    return chapterLine(chapter) + "の作品。rtn" + (title.size() < 60 ? title : std::string("長い題の作品")) +
           "は、やわらかな線と澄んだ色で描かれている。rtn" + yearOf(chapter, number) + "の制作。";
}

static void putWork(MokTable* t, const WorkFields& f, int r, int chapter, int number) {
    // Work 1.30 fills each of its fields to the limit. Its title needs no test of this flag,
    // because workTitle already returns the full text for it.
    bool full = chapter == 1 && number == 30;
    mokPutText(t, r, f.text, full ? fullText(512) : commentaryOf(chapter, number));
    mokPutText(t, r, f.title, workTitle(chapter, number));
    // Work 1.7 has an empty genre.
    if (!(chapter == 1 && number == 7)) mokPutText(t, r, f.genre, full ? fullText(128) : kGenres[(chapter + number) % 8]);
    mokPutText(t, r, f.owner, full ? fullText(128) : kOwners[number % 5]);
    mokPutText(t, r, f.size, full ? fullText(32) : sizeOf(number));
    mokPutText(t, r, f.year, full ? fullText(64) : yearOf(chapter, number));
    mokPutText(t, r, f.form, full ? fullText(128) : kForms[(chapter * 5 + number) % 6]);
}

// Any failure ends the program through sampleFail, so callers need no result; files written
// earlier stay on disk.
static void write(const std::string& folder, int16_t file, const MokTable& t) {
    std::string path = contentFile(folder, PATH_RECORD_FILE, file, 0, QV_DISPLAY_800X600);
    if (!makeParentFolders(path) || !mokWriteFile(path, t, MOK_LITTLE_ENDIAN)) {
        sampleFail("cannot write record file " + std::to_string(file));
    }
}

static void writeWorks(const std::string& folder) {
    MokTable t;
    WorkFields f = addWorkFields(&t);
    // Records carry no chapter or number of their own, so position is what identifies a work. The
    // order must be chapter by chapter, and the check against workIdOf stops the run if the two
    // numberings drift apart.
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        for (int n = 1; n <= gChapterCounts[chapter - 1].count; ++n) {
            int r = mokAddRecord(&t);
            if (r != workIdOf({i16(chapter), i16(n)})) sampleFail("works out of WorkId order");
            putWork(&t, f, r, chapter, n);
        }
    }
    // The extra items come after all the chapters' works, so they don't shift the record index of
    // any of those works.
    for (int n = 1; n <= EXTRA_ITEM_COUNT; ++n) putWork(&t, f, mokAddRecord(&t), CHAPTER_EXTRA_ITEMS, n);
    write(folder, RECORD_FILE_WORKS, t);
}

static const char* const kPoemLines[] = {
    "朝の窓をあけるとrtn白い雲がひとつ浮かぶ", "雨のあがった道にrtn小さな水たまりが光る",
    "台所の鍋からrtn湯気がしずかにのぼる", "机の上の茶碗にrtn午後の日ざしが届く",
    "冬の朝の庭にはrtn霜がうすく残っている"};

static void writePoems(const std::string& folder) {
    MokTable t;
    WorkFields f = addWorkFields(&t);
    // Poem p takes line p % 5, so poem 1 starts at the second entry and multiples of 5 use the
    // first, except poem 5 itself.
    for (int poem = 1; poem <= 35; ++poem) {
        int r = mokAddRecord(&t);
        // Poem 5 has no text: "!" at its start.
        mokPutText(&t, r, f.text, poem == 5 ? "!" : kPoemLines[poem % 5]);
        char title[64];
        snprintf(title, sizeof title, "詩　第%d番", poem);
        mokPutText(&t, r, f.title, title);
        mokPutText(&t, r, f.genre, "詩");
        mokPutText(&t, r, f.owner, kOwners[poem % 5]);
        mokPutText(&t, r, f.size, sizeOf(poem));
        // Chapter 2 here only selects a span of years: 1917 for poem 1 up to 1921 for poem 35.
        mokPutText(&t, r, f.year, yearOf(2, poem));
        mokPutText(&t, r, f.form, "詩集　見本書房刊");
    }
    write(folder, RECORD_FILE_POEMS, t);
}

// ---- Chronology -------------------------------------------------------------------------

// A period's text of lines lines, each a short sentence ended by a marker.
static std::string periodText(int period, int lines) {
    std::string s;
    for (int k = 1; k <= lines; ++k) {
        char line[96];
        snprintf(line, sizeof line, "第%d期　日々の覚え書きその%d。", period, k);
        s += line;
        // The marker goes between lines only. One after the last line would add an empty row and
        // upset the row counts that periods 1 and 2 depend on.
        if (k < lines) s += "rtn";
    }
    return s;
}

static void writeChronology(const std::string& folder) {
    MokTable t;
    t.recordLength = 2048;
    int16_t text = mokAddField(&t, MOK_FIELD_TEXT, 0, 2048);
    // The periods without a fixture get 4 to 9 lines, well under a pane. With double-byte
    // characters, the 60 lines of period 10 come to 1968 bytes with their markers, so they fit the
    // 2048-byte field; many more lines would not.
    for (int period = 1; period <= 16; ++period) {
        int r = mokAddRecord(&t);
        // Period 3 has no text; 1 fits the pane (14 rows); 2 is one line too long; 10 runs
        // over several pages.
        if (period == 3) mokPutText(&t, r, text, "!");
        else if (period == 1) mokPutText(&t, r, text, periodText(period, 14));
        else if (period == 2) mokPutText(&t, r, text, periodText(period, 15));
        else if (period == 10) mokPutText(&t, r, text, periodText(period, 60));
        else mokPutText(&t, r, text, periodText(period, 4 + period % 6));
    }
    write(folder, RECORD_FILE_CHRONOLOGY, t);
}

// ---- Collection and details -------------------------------------------------------------

static void writeCollection(const std::string& folder) {
    MokTable t;
    t.recordLength = 1920;
    int16_t caption = mokAddField(&t, MOK_FIELD_TEXT, 0, 64);
    int16_t text = mokAddField(&t, MOK_FIELD_TEXT, 64, 1856);
    for (int item = 1; item <= 10; ++item) {
        int r = mokAddRecord(&t);
        // The name comes from the table that workTitle uses for chapter 11, so record order,
        // captions and those titles agree.
        mokPutText(&t, r, caption, std::string("◆愛蔵品／") + kItems[item - 1]);
        mokPutText(&t, r, text, std::string("画室の棚に置かれた") + kItems[item - 1] + "。形と色の見本に使う。");
    }
    write(folder, RECORD_FILE_COLLECTION, t);
}

static void writeDetails(const std::string& folder) {
    MokTable t;
    // 384 + 576 = 960. The fields resemble those of a work but have other offsets and lengths, and
    // there is no commentary, so WorkFields can't be reused here.
    t.recordLength = 960;
    int16_t title = mokAddField(&t, MOK_FIELD_TEXT, 0, 128);
    int16_t genre = mokAddField(&t, MOK_FIELD_TEXT, 128, 32);
    int16_t owner = mokAddField(&t, MOK_FIELD_TEXT, 160, 128);
    int16_t size = mokAddField(&t, MOK_FIELD_TEXT, 288, 32);
    int16_t year = mokAddField(&t, MOK_FIELD_TEXT, 320, 64);
    int16_t form = mokAddField(&t, MOK_FIELD_TEXT, 384, 576);
    for (int d = 1; d <= 20; ++d) {
        int r = mokAddRecord(&t);
        // Title and year must use the same chapter, 1 + d % 4, to describe one work: detail 5
        // belongs to work 2.5. No d from 1 to 20 lands on a long or full title, so the suffix has
        // room.
        mokPutText(&t, r, title, workTitle(1 + d % 4, d) + "（部分）");
        mokPutText(&t, r, genre, kGenres[d % 8]);
        mokPutText(&t, r, owner, kOwners[d % 5]);
        mokPutText(&t, r, size, sizeOf(d));
        mokPutText(&t, r, year, yearOf(1 + d % 4, d));
        mokPutText(&t, r, form, kForms[d % 6]);
    }
    write(folder, RECORD_FILE_DETAILS, t);
}

// ---- Search categories ------------------------------------------------------------------

struct SearchFields {
    int16_t chapter, number, title;
};

// Chapter 0 with number 0 marks a row that names no work, such as a heading or a rule.
static void addRow(MokTable* t, const SearchFields& f, int chapter, int number, const std::string& title) {
    int r = mokAddRecord(t);
    mokPutInt16(t, r, f.chapter, int16_t(chapter));
    mokPutInt16(t, r, f.number, int16_t(number));
    mokPutText(t, r, f.title, title);
}

// Turns a running id, counted from 1 across the chapters, into chapter and number by subtracting
// each chapter's count in turn. With counts of 50 and 40, say, id 60 would become 2.10. An id past
// the last work gives {0, 0}.
static WorkRef workOfId(int id) {
    for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
        int count = gChapterCounts[chapter - 1].count;
        if (id <= count) return {i16(chapter), i16(id)};
        id -= count;
    }
    return {0, 0};
}

// The categories as their option buttons name them.
static const char* const kCategories[14] = {"全作品一覧", "油彩", "水彩", "版画", "素描", "日本画", "墨画",
                                            "パステル", "テンペラ", "風景", "人物", "静物・花", "小品・下絵", "その他"};

// Rows of each category: 1 all works by chapter (210 rows with its headings), 2 and 3 the
// 24- and 25-row lists around a page's end, 14 a single row; the rest in between.
static int categoryRows(int category) {
    if (category == 2) return 24;
    if (category == 3) return 25;
    if (category == 14) return 1;
    // Category 4 gets 26 rows and category 13 gets 71. The heading is included, so category 4
    // lists 25 works.
    return 6 + category * 5;
}

static void writeCategory(const std::string& folder, int category) {
    MokTable t;
    t.recordLength = 132;
    // Braced initialisers run left to right, so the fields are added in offset order. They fill
    // the record: 2 + 2 + 128 = 132.
    SearchFields f{mokAddField(&t, MOK_FIELD_INT16, 0, 2), mokAddField(&t, MOK_FIELD_INT16, 2, 2),
                   mokAddField(&t, MOK_FIELD_TEXT, 4, 128)};
    if (category == 1) {
        for (int chapter = 1; chapter <= CHAPTER_COUNT; ++chapter) {
            addRow(&t, f, 0, 0, "◆" + chapterLine(chapter));
            for (int n = 1; n <= gChapterCounts[chapter - 1].count; ++n) addRow(&t, f, chapter, n, workTitle(chapter, n));
            addRow(&t, f, 0, 0, "――――――――");
        }
    } else {
        int rows = categoryRows(category);
        // A category of one row gets no heading, as that would use up the row and leave no work.
        // Otherwise the heading counts towards rows, because the loop below watches recordCount.
        if (rows > 1) addRow(&t, f, 0, 0, "◆" + std::string(kCategories[category - 1]) + "の作品");
        // A stride prime to 202 visits distinct works.
        for (int k = 0; int(t.recordCount) < rows; ++k) {
            // The category shifts the starting point so that lists differ, and + 1 turns the
            // remainder into an id from 1. Category 2 starts at 26 + 1 = 27 and goes on with 30
            // and 33.
            WorkRef ref = workOfId((category * 13 + k * 3) % WORK_COUNT + 1);
            addRow(&t, f, ref.chapter, ref.number, workTitle(ref.chapter, ref.number) + "　" + yearOf(ref.chapter, ref.number));
        }
    }
    write(folder, int16_t(RECORD_FILE_SEARCH_BASE + category), t);
}

// Needs initChapterCounts to have run, because the works and the search lists read gChapterCounts.
// Each writer builds its own table, so none depends on a file written before it.
void writeRecordFiles(const std::string& folder) {
    writeWorks(folder);
    writeChronology(folder);
    writeCollection(folder);
    writeDetails(folder);
    writePoems(folder);
    for (int category = 1; category <= 14; ++category) writeCategory(folder, category);
}
