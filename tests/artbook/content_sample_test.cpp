// The generated sample folder read back with the program's own loaders: every record file
// opens with its record count and holds the screens' fixtures, every picture decodes to the
// size its screen expects, the backgrounds carry the faces of the buttons the program does
// not draw, every sound parses; and the damaged folder is damaged as the fault tests expect.
#include "artbook/codes.h"
#include "artbook/content.h"
#include "artbook/screens/collection.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "records/mok.h"
#include "tests/artbook/content_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// ---- Opening the folder through the program's paths -----------------------------------------

// The host file of a content path.
std::string host(const std::string& contentPath) {
    // Works on a copy. The program's loaders get the path with its backslashes, while readBytes
    // and std::filesystem need the slashes of the host.
    std::string s = contentPath;
    for (char& c : s) c = c == '\\' ? '/' : c;
    return s;
}

// Runs each test with gBaseDir set to a generated folder and leaves base folder and display mode
// clean for the next one. The program's loaders read these globals, so a test must not bypass
// useFolder or leave gDisplayMode changed in the middle of its own checks.
class Sample : public ::testing::Test {
protected:
    // Runs once per suite, not per test. Damaged inherits it, so the platform is started and shut
    // down once more for that suite. initChapterCounts has to come before the tests that take
    // their loop limits from gChapterCounts.
    static void SetUpTestSuite() {
        pf::Options options;
        ASSERT_TRUE(pf::init(options));
        mokInit();
        initChapterCounts();
    }
    static void TearDownTestSuite() { pf::shutdown(); }

    void SetUp() override {
        // One record file stands for the whole folder: without it the generator has not run, and a
        // single clear message is better than a failure in every loader.
        ASSERT_TRUE(std::filesystem::exists(sampleFolder() + "MOK/001.MOK"))
            << "no sample folder: build the sample_content target";
        useFolder(sampleFolder());
    }
    void TearDown() override {
        std::memset(gBaseDir, 0, sizeof gBaseDir);
        // The mode was saved when the fixture object was built, before SetUp, so it is put back
        // even when a test ends early at an ASSERT.
        gDisplayMode = savedMode_;
    }

    void useFolder(const std::string& folder) {
        // Strictly less, so that after the clearing and the copy at least one zero byte remains to
        // end the string. The folder must end with a slash, because file names are appended
        // directly to it.
        ASSERT_LT(folder.size(), sizeof gBaseDir);
        std::memset(gBaseDir, 0, sizeof gBaseDir);
        std::memcpy(gBaseDir, folder.data(), folder.size());
    }

    // The program's content path of a kind, as the loaders take it.
    static std::string path(i16 kind, i16 n, i32 sub = 0, i32 mode = QV_DISPLAY_800X600) {
        // buildContentPath takes no mode argument; it gets the canvas through gDisplayMode. The
        // helper sets the global for this one call and puts it back, so asking for a 1024x768 path
        // does not disturb the loads that follow.
        i32 saved = gDisplayMode;
        gDisplayMode = mode;
        u8 out[CONTENT_PATH_SIZE] = {};
        EXPECT_TRUE(buildContentPath(kind, n, sub, out));
        gDisplayMode = saved;
        // The buffer comes in two forms. A record file's path is zero-terminated from byte 0; the
        // other kinds carry their length in byte 0 and the text after it. With out[0] equal to 20,
        // the path is bytes 1 to 20.
        if (kind == PATH_RECORD_FILE) return reinterpret_cast<const char*>(out);
        return std::string(reinterpret_cast<const char*>(out + 1), out[0]);
    }
    // Initialised anew for each test, as GoogleTest builds a fresh fixture object every time.
    i32 savedMode_ = gDisplayMode;
};

// ---- Record files -------------------------------------------------------------------------

// An open record file, closed again at the end of the scope.
struct OpenRecords {
    // 0 means not open. The destructor and the tests' ASSERTs both rely on it.
    MokHandle handle = 0;
    // Stays -1 when the file does not open, so a check such as "at least 1" fails and a loop from
    // 1 to count does not run.
    int32_t count = -1;
    // Stays 0 if the file is shorter than its header.
    int32_t recordLength = 0;

    // Opens one file, takes its record count and then reads the record length from the raw bytes.
    // The object owns the handle, so keep it as a local and do not copy it: the copy would close
    // the same handle again.
    explicit OpenRecords(const std::string& path) {
        // mokOpen takes an array of fixed-width paths, hence an array with a single row. The zero
        // fill and the limit of MOK_PATH_SIZE - 1 keep the last byte zero even for a path that is
        // cut.
        char paths[1][MOK_PATH_SIZE] = {};
        std::strncpy(paths[0], path.c_str(), MOK_PATH_SIZE - 1);
        int16_t load = 1;
        if (mokOpen(paths, 1, &handle, &load) != MOK_OK) {
            // Reset in case the failed open has written to it; otherwise the destructor would
            // close a handle that is not open.
            handle = 0;
            return;
        }
        // A select without conditions: its result is taken as the number of records in the file.
        count = mokSelect(handle, nullptr, nullptr, nullptr, nullptr, 0, 0);
        std::vector<uint8_t> bytes = readBytes(host(path));
        // The record length is the four-byte integer at offset 4 of the header, taken in the
        // host's byte order.
        if (bytes.size() >= sizeof(MokHeader)) std::memcpy(&recordLength, bytes.data() + 4, 4);
    }
    ~OpenRecords() {
        if (handle) mokClose(&handle, 1);
    }
    // Record r, its last byte made zero as the screens do.
    std::vector<char> record(int32_t r, size_t size) const {
        // Records are numbered from 1, and size must be at least 1. The buffer starts as zeros,
        // and its last byte is cleared after the read, so a final field that fills its space loses
        // one byte but can still be read as a C string.
        std::vector<char> buffer(size, 0);
        EXPECT_EQ(mokReadRecords(handle, r, r, buffer.data(), size), MOK_OK) << "record " << r;
        buffer[size - 1] = 0;
        return buffer;
    }
};

struct RecordFileCase {
    i16 file;
    int32_t count;
    int32_t recordLength;
};

// Files by their numbers with the count and record length the screens are laid out for. The search
// files share one layout of 132 bytes, whatever their count.
const RecordFileCase kRecordFiles[] = {
    {RECORD_FILE_WORKS, WORK_COUNT + EXTRA_ITEM_COUNT, 1120},
    {RECORD_FILE_CHRONOLOGY, 16, 2048},
    {RECORD_FILE_COLLECTION, 10, 1920},
    {RECORD_FILE_DETAILS, 20, 960},
    {RECORD_FILE_POEMS, 35, 1120},
    {RECORD_FILE_SEARCH_BASE + 1, 210, 132},
    {RECORD_FILE_SEARCH_BASE + 2, 24, 132},
    {RECORD_FILE_SEARCH_BASE + 3, 25, 132},
    {RECORD_FILE_SEARCH_BASE + 14, 1, 132},
};

TEST_F(Sample, RecordFilesOpenWithTheirCountsAndLayouts) {
    for (const RecordFileCase& c : kRecordFiles) {
        OpenRecords records(path(PATH_RECORD_FILE, c.file));
        // Stops here on a file that does not open, since the two checks below would only repeat
        // that failure as wrong numbers.
        ASSERT_NE(records.handle, 0) << "record file " << c.file;
        EXPECT_EQ(records.count, c.count) << "record file " << c.file;
        EXPECT_EQ(records.recordLength, c.recordLength) << "record file " << c.file;
    }
    // Covers the categories the table leaves out. An unopened file shows up as well, because its
    // count is -1.
    for (int category = 1; category <= 14; ++category) {
        OpenRecords records(path(PATH_RECORD_FILE, i16(RECORD_FILE_SEARCH_BASE + category)));
        EXPECT_GE(records.count, 1) << "category " << category;
        EXPECT_LE(records.count, 210) << "category " << category << " overflows the list";
    }
}

// Byte offsets in the 1120-byte work record. The text takes 0 to 511; title, genre and owner take
// 128 bytes each, size 32, year 64, and form the last 128 up to 1120.
const size_t TITLE = 512, GENRE = 640, OWNER = 768, SIZE = 896, YEAR = 928, FORM = 992;

TEST_F(Sample, WorkRecordsCarryTheViewersFixtures) {
    OpenRecords works(path(PATH_RECORD_FILE, RECORD_FILE_WORKS));
    ASSERT_NE(works.handle, 0);
    int withMarkers = 0, consecutive = 0, emptyGenres = 0, fullTitles = 0;
    for (int32_t id = 1; id <= works.count; ++id) {
        std::vector<char> r = works.record(id, 1120);
        // Each string ends at its field's zero byte. A field without one would run on into its
        // neighbour, which the length checks for the full record below bring out.
        std::string text(r.data()), title(r.data() + TITLE), genre(r.data() + GENRE);
        EXPECT_FALSE(title.empty()) << "work " << id;
        EXPECT_FALSE(std::string(r.data() + YEAR).empty()) << "work " << id;
        // "rtn" is the marker for a line break in the stored texts, and two in a row leave a blank
        // line. The comparison adds 0 or 1 per record.
        withMarkers += text.find("rtn") != std::string::npos;
        consecutive += text.find("rtnrtn") != std::string::npos;
        emptyGenres += genre.empty();
        // A title field has 128 bytes, so 127 characters and the zero fill it completely.
        if (title.size() == 127) {
            ++fullTitles;
            // A field at full length fills every field of its record.
            EXPECT_EQ(std::strlen(r.data()), 511u);
            // Each expected length is the field's width less its zero byte: 512, 128, 32 and 128
            // bytes for text, owner, size and form. A longer result would mean that a terminator
            // is missing.
            EXPECT_EQ(std::strlen(r.data() + OWNER), 127u);
            EXPECT_EQ(std::strlen(r.data() + SIZE), 31u);
            EXPECT_EQ(std::strlen(r.data() + FORM), 127u);
        }
    }
    // Lower limits, so the generator may add records of these kinds; what matters is that the
    // viewer's special cases occur in the data.
    EXPECT_GT(withMarkers, 200);
    EXPECT_GE(consecutive, 1);
    EXPECT_GE(emptyGenres, 1);
    EXPECT_GE(fullTitles, 1);
}

// Whether a CP932 text has a double-byte character on bytes 65 and 66 (1-based).
bool doubleByteAcross65(const std::string& text) {
    // Walks from the start by whole characters, because a single CP932 byte does not tell whether
    // it begins a character or ends one. After 64 single bytes the walk stops at 64, and a
    // double-byte character there covers bytes 65 and 66. After 63 single bytes and a double one
    // it stops at 65, and the answer is no.
    int at = 0;
    while (at < int(text.size()) && at < 64) at += pf::charBytes(text.data() + at, int(text.size()) - at);
    return at == 64 && pf::charBytes(text.data() + at, int(text.size()) - at) == 2;
}

TEST_F(Sample, SearchCategoriesListWorksHeadingsAndLongTitles) {
    OpenRecords all(path(PATH_RECORD_FILE, RECORD_FILE_SEARCH_BASE + 1));
    ASSERT_EQ(all.count, 210);
    // Holds the (chapter, number) pairs seen so far, to find repeats and to count the different
    // works.
    std::set<std::pair<int, int>> works;
    int headings = 0, longTitles = 0;
    for (int32_t row = 1; row <= all.count; ++row) {
        std::vector<char> r = all.record(row, 132);
        // A row starts with two 16-bit numbers, chapter and number, and its title begins at byte
        // 4. memcpy reads them from the char buffer without any demand on alignment.
        int16_t chapter, number;
        std::memcpy(&chapter, r.data(), 2);
        std::memcpy(&number, r.data() + 2, 2);
        std::string title(r.data() + 4);
        EXPECT_FALSE(title.empty()) << "row " << row;
        // Chapter 0 marks a heading. It must be passed over before workIdOf, as it names no work.
        if (chapter == 0) {
            ++headings;
            continue;
        }
        EXPECT_NE(workIdOf({chapter, number}), 0) << "row " << row << " names no work";
        // insert gives false in second when the pair is already there.
        EXPECT_TRUE(works.insert({chapter, number}).second) << "row " << row << " repeats a work";
        // Needs 66 bytes, or there would be no byte 66 for the character to reach.
        if (title.size() >= 66 && doubleByteAcross65(title)) ++longTitles;
    }
    // Each listed pair names a work and none repeats, so an equal count means that the category
    // lists the complete set.
    EXPECT_EQ(works.size(), size_t(WORK_COUNT));
    EXPECT_GE(headings, 4);
    EXPECT_GE(longTitles, 1);
}

TEST_F(Sample, PoemsAndPeriodsWithoutTextAndPeriodsOfEveryLength) {
    OpenRecords poems(path(PATH_RECORD_FILE, RECORD_FILE_POEMS));
    int noText = 0;
    // A '!' as the first byte stands for a record without text.
    for (int32_t p = 1; p <= poems.count; ++p) noText += poems.record(p, 1120)[0] == '!';
    EXPECT_EQ(noText, 1);

    // The chronology pane shows 14 rows of at most 476 pixels at size 12.
    OpenRecords periods(path(PATH_RECORD_FILE, RECORD_FILE_CHRONOLOGY));
    // The loop below reads records 1 to 16, so the count has to be right first.
    ASSERT_EQ(periods.count, 16);
    int empty = 0, fitting = 0, oneTooLong = 0, severalPages = 0;
    for (int32_t p = 1; p <= 16; ++p) {
        std::vector<char> r = periods.record(p, 2048);
        if (r[0] == '!') {
            ++empty;
            continue;
        }
        // Turns the stored markers into '\r' in place, which the loop below then takes as line
        // ends.
        convertLineMarkers(r.data());
        // Starts at 1 because the text before the first break is a line too: 14 breaks make 15
        // lines.
        int lines = 1;
        int width = 0;
        for (const char* c = r.data(); *c; c += pf::charBytes(c, int(std::strlen(c)))) {
            if (*c == '\r') {
                ++lines;
                width = 0;
            } else {
                // The advance depends on the character's byte count and the size 12, so the loop
                // has to step by characters and not by bytes.
                width += pf::charAdvance(pf::charBytes(c, int(std::strlen(c))), 12);
                // This makes the line count usable: as long as no line is wider than the pane, a
                // stored line takes exactly one row.
                EXPECT_LE(width, 476) << "period " << p << " wraps";
            }
        }
        // Sorts the periods by pages of 14 rows. Up to 14 lines fit on one page, 15 is the
        // smallest text that needs a second, and 29 or more need a third.
        fitting += lines <= 14;
        oneTooLong += lines == 15;
        severalPages += lines > 28;
    }
    EXPECT_EQ(empty, 1);
    EXPECT_GE(fitting, 1);
    EXPECT_EQ(oneTooLong, 1);
    EXPECT_GE(severalPages, 1);
}

// ---- Pictures -----------------------------------------------------------------------------

struct Picture {
    QVDIB* dib = nullptr;
    int w = 0, h = 0;
    size_t stride = 0;
    const u8* pixels = nullptr;
    explicit Picture(QVDIB* d) : dib(d) {
        if (!dib) return;
        w = QVgetDIBHeader(dib).biWidth;
        h = std::abs(QVgetDIBHeader(dib).biHeight);
        stride = QVdibStride(w, 24);
        pixels = QVgetDIBPixels(dib);
    }
    ~Picture() {
        if (dib) QVfreeDIB(dib);
    }
    int width() const { return w; }
    int height() const { return h; }
    // The pixel at (x, y) from the top, as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const u8* p = pixels + stride * size_t(h - 1 - y) + size_t(x) * 3;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

struct Size {
    int w, h;
};

// Gives 0 by 0 for a picture that did not load, so a size check fails with a message and does not
// read through null.
Size sizeOf(const Picture& p) {
    return p.dib ? Size{p.width(), p.height()} : Size{0, 0};
}

TEST_F(Sample, WorkPicturesDecodeInBothSetsWithinTheirCanvas) {
    struct Canvas {
        i32 mode;
        int w, h;
    };
    for (Canvas canvas : {Canvas{QV_DISPLAY_800X600, 800, 600}, Canvas{QV_DISPLAY_1024X768, 1024, 768}}) {
        int exact = 0, portrait = 0, landscape = 0;
        for (i16 chapter : {i16(1), i16(2), i16(3), i16(4), i16(11), i16(CHAPTER_EXTRA_ITEMS)}) {
            // gChapterCounts is indexed by chapter less 1 and covers the chapters up to
            // CHAPTER_COUNT. A chapter number above that must not index it and gets a limit of 10.
            int last = chapter <= CHAPTER_COUNT ? gChapterCounts[chapter - 1].count : 10;
            // Starts at 0: besides its works, each of these chapters has a picture number 0.
            for (int n = 0; n <= last; ++n) {
                Picture p(QVloadJPEG(path(PATH_ARTWORK, chapter, n, canvas.mode).c_str()));
                ASSERT_NE(p.dib, nullptr) << path(PATH_ARTWORK, chapter, n, canvas.mode);
                EXPECT_EQ(QVgetDIBHeader(p.dib).biBitCount, 24);
                EXPECT_LE(p.width(), canvas.w);
                EXPECT_LE(p.height(), canvas.h);
                // Exact means that it fills the canvas in both directions. A square picture counts
                // as neither portrait nor landscape.
                exact += p.width() == canvas.w && p.height() == canvas.h;
                portrait += p.height() > p.width();
                landscape += p.width() > p.height();
            }
        }
        // The counters start afresh for each canvas, so both sets have to offer full-size, upright
        // and wide pictures.
        EXPECT_GE(exact, 10) << canvas.w;
        EXPECT_GE(portrait, 10) << canvas.w;
        EXPECT_GE(landscape, 10) << canvas.w;
    }
}

// A progressive JPEG has a start-of-frame marker 0xFFC2.
bool isProgressive(const std::vector<uint8_t>& bytes) {
    // Searching the whole file works because inside coded image data a 0xFF byte is followed by a
    // stuffed zero or a restart marker, not by 0xC2. Writing i + 1 < size keeps an empty file out
    // of the loop, where size - 1 would wrap around.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC2) return true;
    return false;
}

TEST_F(Sample, OneWorkPictureIsProgressiveAndDecodesLikeTheOthers) {
    int progressive = 0;
    for (int n = 1; n <= gChapterCounts[0].count; ++n) {
        std::string file = path(PATH_ARTWORK, 1, i16(n));
        // The raw bytes are read through the host path, while the loader below gets the program's
        // own form of the same path.
        if (!isProgressive(readBytes(host(file)))) continue;
        ++progressive;
        Picture p(QVloadJPEG(file.c_str()));
        ASSERT_NE(p.dib, nullptr) << file;
        // Its twin on the large canvas is baseline and has the same shape.
        std::string twin = path(PATH_ARTWORK, 1, i16(n), QV_DISPLAY_1024X768);
        EXPECT_FALSE(isProgressive(readBytes(host(twin))));
        Picture large(QVloadJPEG(twin.c_str()));
        ASSERT_NE(large.dib, nullptr) << twin;
        // Sizes are whole pixels, so the two shapes agree just nearly: 401 by 600 gives 0.6683 and
        // 513 by 768 gives 0.6680.
        EXPECT_NEAR(double(p.width()) / p.height(), double(large.width()) / large.height(), 0.02);
    }
    // Exactly one, which also shows that the checks inside the loop have run.
    EXPECT_EQ(progressive, 1);
}

TEST_F(Sample, ThumbnailsOfEveryWorkFitThePreviewBox) {
    for (i16 chapter : {i16(1), i16(2), i16(3), i16(4), i16(CHAPTER_EXTRA_ITEMS)}) {
        // The extra items are no numbered chapter with an entry in gChapterCounts, so their limit
        // comes from EXTRA_ITEM_COUNT.
        int last = chapter <= CHAPTER_COUNT ? gChapterCounts[chapter - 1].count : int(EXTRA_ITEM_COUNT);
        for (int n = 1; n <= last; ++n) {
            Picture t(QVloadDIB(path(PATH_THUMBNAIL, chapter, i16(n)).c_str(), 0));
            ASSERT_NE(t.dib, nullptr) << path(PATH_THUMBNAIL, chapter, i16(n));
            EXPECT_LE(t.width(), 200);
            EXPECT_LE(t.height(), 200);
            // The lower limit keeps out a picture that decodes but is too narrow to show anything.
            EXPECT_GE(t.width(), 40);
        }
    }
}

struct PictureSet {
    i16 kind;
    std::vector<int> numbers;
    int w, h;  // 0: only decoded
};

// Both ends are included: range(1, 9) gives nine numbers. It is empty when last is below first.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int n = first; n <= last; ++n) v.push_back(n);
    return v;
}

TEST_F(Sample, ScreenPicturesDecodeToTheirObjectsSizes) {
    // Scenes and objects are numbered from 1 but stored from 0, so object 8 is objects[7].
    // Expected sizes are taken from the scene tables, so a changed object asks for pictures of the
    // new size.
    const QVObjectDef* slide = &gScenes[SCENE_PROLOGUE - 1].objects[8 - 1];
    const QVObjectDef* poem = &gScenes[SCENE_POEMS - 1].objects[10 - 1];
    const QVObjectDef* placeholder = &gScenes[SCENE_POEMS - 1].objects[20 - 1];
    const PictureSet sets[] = {
        {PATH_MENU_PICTURE, {1, 2, 9, 16, 51, 52, 61, 62, 71, 72, 101, 102, 103, 201, 202, 203}, 800, 600},
        {PATH_MENU_PICTURE, {100}, placeholder->w, placeholder->h},
        {PATH_HELP_PICTURE, {1, 2, 7, 9, 11, 13, 16, 18, 20}, 800, 600},
        {PATH_INDEX_PICTURE, range(1, 9), 800, 600},
        {PATH_ART_BOOK_PICTURE, range(1, 12), 800, 600},
        {PATH_PROLOGUE_PICTURE, range(1, 12), slide->w, slide->h},
        {PATH_POEM_PICTURE, range(1, 35), poem->w, poem->h},
    };
    for (const PictureSet& set : sets)
        for (int n : set.numbers) {
            // One loop serves the sets, and the file and line of a failure are the same for them;
            // the path in the message tells which picture it was.
            Picture p(QVloadJPEG(path(set.kind, i16(n)).c_str()));
            ASSERT_NE(p.dib, nullptr) << path(set.kind, i16(n));
            EXPECT_EQ(p.width(), set.w) << path(set.kind, i16(n));
            EXPECT_EQ(p.height(), set.h) << path(set.kind, i16(n));
        }
}

TEST_F(Sample, ProfilePagesPhotosStillsAndZoomPictures) {
    const QVObjectDef& frame = gScenes[SCENE_PROFILE - 1].objects[4 - 1];
    for (int page = 1; page <= 4; ++page) {
        // With number 0 the third argument is the page, and this is the page's own picture. With a
        // page as the number, the third argument picks one of its photos.
        Picture p(QVloadJPEG(path(PATH_PROFILE_PICTURE, 0, page).c_str()));
        ASSERT_NE(p.dib, nullptr);
        EXPECT_EQ(p.width(), 800);
        for (int photo = 1; photo <= 3; ++photo) {
            Picture q(QVloadJPEG(path(PATH_PROFILE_PICTURE, i16(page), photo).c_str()));
            ASSERT_NE(q.dib, nullptr) << page << "/" << photo;
            EXPECT_LE(q.width(), frame.w);
            EXPECT_LE(q.height(), frame.h);
        }
    }
    for (int n = 1; n <= 5; ++n) {
        char lo[64], llo[64];
        // These stills are reached by a fixed name and not through buildContentPath: n = 1 gives
        // RES\OPEN\LO\001.JPG and its large twin under LLO.
        snprintf(lo, sizeof lo, "RES\\OPEN\\LO\\%03d.JPG", n);
        snprintf(llo, sizeof llo, "RES\\OPEN\\LLO\\%03d.JPG", n);
        Picture a(QVloadJPEG((gBaseDir + std::string(lo)).c_str()));
        Picture b(QVloadJPEG((gBaseDir + std::string(llo)).c_str()));
        // sizeOf is used without an assertion on dib, as a still that fails to load shows up as
        // width 0.
        EXPECT_EQ(sizeOf(a).w, 800) << lo;
        EXPECT_EQ(sizeOf(b).w, 1024) << llo;
        EXPECT_EQ(sizeOf(b).h, 768) << llo;
    }
    // Zoom pictures pan on either canvas: larger in both directions.
    for (int d = 1; d <= 20; ++d) {
        Picture z(QVloadDIB(path(PATH_ZOOM_PICTURE, i16(d)).c_str(), 0));
        ASSERT_NE(z.dib, nullptr) << d;
        // Larger than the bigger canvas, hence larger than 800 by 600 too.
        EXPECT_GT(z.width(), 1024);
        EXPECT_GT(z.height(), 768);
    }
}

// ---- What the backgrounds carry -----------------------------------------------------------------

// Mean absolute difference per channel between a region of a picture and a bitmap drawn there.
double meanDifference(const Picture& page, const QVObjectDef& o, const Picture& face) {
    double sum = 0;
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x) {
            // The face is stretched to the object's size by taking the nearest lower pixel: with a
            // face 100 wide on an object 50 wide, x = 10 reads face column 20. The object must lie
            // fully on the page, as at does not check its arguments.
            uint32_t a = page.at(o.x + x, o.y + y), b = face.at(x * face.width() / o.w, y * face.height() / o.h);
            for (int shift : {16, 8, 0}) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        }
    // Divides by channels times pixels, so the result runs from 0 for equal to 255. If every
    // channel is off by 16, it is 16.
    return sum / (3.0 * o.w * o.h);
}

struct FaceCase {
    i16 kind;
    i16 n;
    u32 scene;
    // Object numbers counted from 1, like i in the loop that looks them up.
    std::set<int> hidden;  // the buttons the screen hides on this page
};

TEST_F(Sample, BackgroundsCarryTheFacesOfRolloverAndRepeatButtons) {
    const FaceCase cases[] = {
        {PATH_MENU_PICTURE, 1, SCENE_TOP_MENU, {}},
        {PATH_MENU_PICTURE, 9, SCENE_DETAIL_GALLERY, {}},
        {PATH_MENU_PICTURE, 16, SCENE_WORK_SEARCH, {}},
        {PATH_MENU_PICTURE, 51, SCENE_PROLOGUE, {}},
        {PATH_MENU_PICTURE, 71, SCENE_COLLECTION, {2, 26, 27, 28, 29, 30}},
        {PATH_MENU_PICTURE, 72, SCENE_COLLECTION, {3, 21, 22, 23, 24, 25}},
        {PATH_MENU_PICTURE, 101, SCENE_CHRONOLOGY, {4}},
        {PATH_MENU_PICTURE, 102, SCENE_CHRONOLOGY, {}},
        {PATH_MENU_PICTURE, 103, SCENE_CHRONOLOGY, {3}},
        {PATH_MENU_PICTURE, 203, SCENE_POEMS, {}},
        {PATH_INDEX_PICTURE, 4, SCENE_VISUAL_INDEX, {}},
        {PATH_ART_BOOK_PICTURE, 12, SCENE_ART_BOOK, {}},
        // Profile pages by page number: the first hides the previous arrow, the last the next.
        {PATH_PROFILE_PICTURE, 1, SCENE_PROFILE, {2}},
        {PATH_PROFILE_PICTURE, 2, SCENE_PROFILE, {}},
        {PATH_PROFILE_PICTURE, 4, SCENE_PROFILE, {3}},
    };
    for (const FaceCase& c : cases) {
        std::string file = c.kind == PATH_PROFILE_PICTURE ? path(c.kind, 0, c.n) : path(c.kind, c.n);
        Picture page(QVloadJPEG(file.c_str()));
        ASSERT_NE(page.dib, nullptr) << file;
        const QVSceneDef& s = gScenes[c.scene - 1];
        int faces = 0;
        for (u32 i = 1; i <= s.objectCount; ++i) {
            const QVObjectDef& o = s.objects[i - 1];
            if (o.group != GROUP_SCREEN || (o.type != QV_TYPE_ROLLOVER_BUTTON && o.type != QV_TYPE_REPEAT_BUTTON)) continue;
            Picture face(QVloadBitmap(i16(o.imageIds[0])));
            Picture hover(QVloadBitmap(i16(o.imageIds[3] ? o.imageIds[3] : o.imageIds[1])));
            ASSERT_NE(face.dib, nullptr);
            double normal = meanDifference(page, o, face);
            if (c.hidden.count(int(i))) {
                EXPECT_GT(normal, 20.0) << file << " carries object " << i << ", which its page hides";
            } else {
                // Close to the normal face (the JPEG blurs it a little), far from the other state.
                EXPECT_LT(normal, 16.0) << file << " object " << i;
                EXPECT_LT(normal, meanDifference(page, o, hover)) << file << " object " << i;
                ++faces;
            }
        }
        EXPECT_GT(faces, 0) << file;
    }
}

// How much the pixels of area change along its rows, leaving out those under an object of the
// scene (none for scene 0) or inside one of the skipped regions: the screens' grounds are even
// along a row, a picture drawn there is not.
double rowDetail(const Picture& page, const PageRegion& area, u32 scene, const PageRegion* skip, int skipCount) {
    // Scene 0 gives no objects, which also keeps gScenes[scene - 1] from being reached with that
    // value.
    u32 objects = scene ? gScenes[scene - 1].objectCount : 0;
    double sum = 0;
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x + 1 < area.x + area.w; ++x) {
            // Two neighbouring pixels as one region, so the pair is left out as soon as either of
            // them lies under an object. Otherwise the edge of a button would count as detail.
            PageRegion pair{i16(x), i16(y), 2, 1};
            bool left = false;
            // Starts at object 2, so object 1 does not mask anything.
            for (u32 i = 2; i <= objects && !left; ++i) {
                const QVObjectDef& o = gScenes[scene - 1].objects[i - 1];
                left = o.group == GROUP_SCREEN && overlaps(pair, {i16(o.x), i16(o.y), i16(o.w), i16(o.h)});
            }
            for (int k = 0; k < skipCount && !left; ++k) left = overlaps(pair, skip[k]);
            if (left) continue;
            uint32_t a = page.at(x, y), b = page.at(x + 1, y);
            // A grey row 10, 10, 40 has steps of 0 and 30 in each channel, which gives a detail of
            // 15. Changes from one row to the next do not count.
            for (int shift : {16, 8, 0}) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
            ++n;
        }
    // An area that is masked completely has no pairs and counts as even.
    return n ? sum / (3.0 * n) : 0;
}

// The share of the pixels of area, leaving out those under an object of the scene, that stand
// out from the first such pixel of their row by more than 24 in a channel: a screen's ground
// is even along a row, anything drawn over it is not.
double unevenShare(const Picture& page, const PageRegion& area, u32 scene) {
    int uneven = 0, n = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        int first = -1;
        for (int x = area.x; x < area.x + area.w; ++x) {
            bool under = false;
            for (u32 i = 2; i <= gScenes[scene - 1].objectCount && !under; ++i) {
                const QVObjectDef& o = gScenes[scene - 1].objects[i - 1];
                under = o.group == GROUP_SCREEN && overlaps({i16(x), i16(y), 1, 1}, {i16(o.x), i16(o.y), i16(o.w), i16(o.h)});
            }
            if (under) continue;
            if (first < 0) first = x;
            uint32_t a = page.at(first, y), b = page.at(x, y);
            bool differs = false;
            for (int shift : {16, 8, 0}) differs |= std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 24;
            uneven += differs;
            ++n;
        }
    }
    return n ? double(uneven) / n : 0;
}

// The spread of the pixels of a region: a thumbnail is busy, an empty cell plain.
double spread(const Picture& page, const QVObjectDef& o) {
    // The standard deviation of the lowest byte, which is blue. If half the pixels are 100 and
    // half 120, the mean is 110, the mean square 12200, and the spread 10, still under the limit
    // of 12 for a thumbnail. The object must have at least one pixel.
    double sum = 0, squares = 0;
    int n = 0;
    for (int y = 0; y < o.h; ++y)
        for (int x = 0; x < o.w; ++x) {
            double v = page.at(o.x + x, o.y + y) & 255;
            sum += v, squares += v * v, ++n;
        }
    double mean = sum / n;
    return std::sqrt(squares / n - mean * mean);
}

// Chapter 1's second art-book page has 9 works; chapter 2's last visual-index page 25; the
// detail gallery shows its 20 details, the third poems page 11 poems in its 12 cells.
TEST_F(Sample, PagePicturesCarryThumbnailsUnderTheirCellsOnly) {
    struct PageCase {
        i16 kind;
        i16 page;
        u32 scene;
        // firstCell is the object number of the first cell, counted from 1; works says how many
        // cells from there on hold a picture.
        int firstCell, cells, works;
    };
    // An art-book page has 21 cells and an index page 28. A second page holds what the first left
    // over, so a chapter of 30 works shows 30 - 21 = 9 and leaves 12 cells empty.
    const PageCase cases[] = {
        {PATH_ART_BOOK_PICTURE, 2, SCENE_ART_BOOK, 21, 21, gChapterCounts[0].count - 21},
        {PATH_ART_BOOK_PICTURE, 1, SCENE_ART_BOOK, 21, 21, 21},
        {PATH_INDEX_PICTURE, 4, SCENE_VISUAL_INDEX, 21, 28, gChapterCounts[1].count - 28},
        {PATH_MENU_PICTURE, 9, SCENE_DETAIL_GALLERY, 2, 20, 20},
        {PATH_MENU_PICTURE, 201, SCENE_POEMS, 21, 12, 12},
        {PATH_MENU_PICTURE, 203, SCENE_POEMS, 21, 12, 11},
    };
    for (const PageCase& c : cases) {
        Picture page(QVloadJPEG(path(c.kind, c.page).c_str()));
        ASSERT_NE(page.dib, nullptr);
        for (int k = 1; k <= c.cells; ++k) {
            // Two counts from 1 meet here, hence the 2: with firstCell 21, cell 1 is objects[20],
            // which is object 21.
            const QVObjectDef& cell = gScenes[c.scene - 1].objects[c.firstCell + k - 2];
            // Filled cells are judged by spread, empty ones by rowDetail. A ground that shades
            // from top to bottom has a spread of its own but stays even along a row. Scene 0 is
            // passed because the cell is itself an object of the scene and would mask its whole
            // area.
            if (k <= c.works) EXPECT_GT(spread(page, cell), 12.0) << "page " << c.page << " cell " << k << " is empty";
            else EXPECT_LT(rowDetail(page, {i16(cell.x), i16(cell.y), i16(cell.w), i16(cell.h)}, 0, nullptr, 0), 1.5)
                << "page " << c.page << " cell " << k << " is not empty";
        }
    }
}

// Each page shows its five items where their click areas lie, and nothing else between the
// title and the bottom bar; the bar stays clear of them.
TEST_F(Sample, CollectionPagesShowTheirItemsInTheirRegions) {
    for (int page = 1; page <= 2; ++page) {
        Picture p(QVloadJPEG(path(PATH_MENU_PICTURE, i16(70 + page)).c_str()));
        ASSERT_NE(p.dib, nullptr) << "page " << page;
        const PageRegion* own = &gCollectionItemRegions[(page - 1) * 5];
        for (int k = 0; k < 5; ++k) {
            PageRegion core{i16(own[k].x + own[k].w / 4), i16(own[k].y + own[k].h / 4), i16(own[k].w / 2), i16(own[k].h / 2)};
            EXPECT_GT(rowDetail(p, core, SCENE_COLLECTION, nullptr, 0), 4.0)
                << "page " << page << " does not show item " << (page - 1) * 5 + k + 1;
        }
        EXPECT_LT(rowDetail(p, {0, 60, 800, 480}, SCENE_COLLECTION, own, 5), 1.5) << "page " << page;
        // No item runs into the bottom bar (from y 548), whose buttons are left out.
        EXPECT_LT(unevenShare(p, {0, 549, 800, 51}, SCENE_COLLECTION), 0.01) << "page " << page;
    }
}

// ---- What the screens lay over their pictures --------------------------------------------------

// A rectangle of the design, left, top, right, bottom.
struct Box {
    int left, top, right, bottom;
};

// Mean absolute difference per channel between part of a picture and a bitmap at its size.
double meanDifference(const Picture& page, const Box& b, const Picture& bitmap) {
    double sum = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            uint32_t p = page.at(x, y), q = bitmap.at(x - b.left, y - b.top);
            for (int shift : {16, 8, 0}) sum += std::abs(int((p >> shift) & 255) - int((q >> shift) & 255));
        }
    return sum / (3.0 * (b.right - b.left) * (b.bottom - b.top));
}

// The cells show a caption in their screen's caption box and put its empty background back
// when the pointer leaves: each page picture holds that empty box where the cells draw it,
// and so no title or picture of its own under a caption.
TEST_F(Sample, PagePicturesHoldTheEmptyCaptionBoxWhereTheCaptionsGo) {
    struct BoxCase {
        i16 kind;
        std::vector<int> pages;
        Box box;
        i16 bitmap;
    };
    const BoxCase cases[] = {
        {PATH_INDEX_PICTURE, range(1, 9), {375, 12, 782, 96}, 2390},
        {PATH_ART_BOOK_PICTURE, range(1, 12), {375, 12, 782, 96}, 2900},
        {PATH_MENU_PICTURE, {201, 202, 203}, {75, 52, 396, 140}, 2710},
        {PATH_MENU_PICTURE, {9}, {375, 12, 782, 76}, 2360},
    };
    for (const BoxCase& c : cases) {
        Picture empty(QVloadBitmap(c.bitmap));
        ASSERT_NE(empty.dib, nullptr) << c.bitmap;
        ASSERT_EQ(empty.width(), c.box.right - c.box.left);
        ASSERT_EQ(empty.height(), c.box.bottom - c.box.top);
        for (int n : c.pages) {
            Picture page(QVloadJPEG(path(c.kind, i16(n)).c_str()));
            ASSERT_NE(page.dib, nullptr) << path(c.kind, i16(n));
            // The JPEG blurs the box's edges a little; a title under it would differ by far more.
            EXPECT_LT(meanDifference(page, c.box, empty), 2.0) << path(c.kind, i16(n));
        }
    }
}

// The page labels of styles 5 and 6 are black text on no ground of their own: whatever the
// picture holds under them must let black read, 4.5 : 1 or better, at every pixel.
TEST_F(Sample, BlackPageLabelsStandOnGroundsTheyReadOn) {
    struct LabelCase {
        i16 kind;
        std::vector<int> pages;
        Box label;
    };
    const LabelCase cases[] = {
        {PATH_MENU_PICTURE, {2}, {360, 570, 440, 590}},        // the overview's page label
        {PATH_MENU_PICTURE, {71}, {750, 350, 790, 370}},       // the collection's page 1 label
        {PATH_MENU_PICTURE, {72}, {20, 350, 60, 370}},         // and its page 2 label
        {PATH_INDEX_PICTURE, range(1, 9), {760, 390, 800, 410}},
        {PATH_ART_BOOK_PICTURE, range(1, 12), {750, 380, 800, 400}},
        {PATH_MENU_PICTURE, {201, 202, 203}, {398, 350, 448, 370}},
    };
    for (const LabelCase& c : cases)
        for (int n : c.pages) {
            Picture page(QVloadJPEG(path(c.kind, i16(n)).c_str()));
            ASSERT_NE(page.dib, nullptr) << path(c.kind, i16(n));
            double worst = 21;
            for (int y = c.label.top; y < c.label.bottom; ++y)
                for (int x = c.label.left; x < c.label.right; ++x) worst = std::min(worst, contrastRatio(page.at(x, y), 0));
            EXPECT_GE(worst, 4.5) << path(c.kind, i16(n));
        }
}

// A picture scaled down to w x h, each pixel the mean of the pixels it covers.
std::vector<uint32_t> scaledDown(const Picture& p, int w, int h) {
    std::vector<uint32_t> out(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int x0 = x * p.width() / w, x1 = std::max(x0 + 1, (x + 1) * p.width() / w);
            int y0 = y * p.height() / h, y1 = std::max(y0 + 1, (y + 1) * p.height() / h);
            double sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 3; ++k) sum[k] += (p.at(sx, sy) >> (16 - 8 * k)) & 255;
            double n = (x1 - x0) * (y1 - y0);
            out[size_t(y) * size_t(w) + size_t(x)] =
                uint32_t(sum[0] / n + 0.5) << 16 | uint32_t(sum[1] / n + 0.5) << 8 | uint32_t(sum[2] / n + 0.5);
        }
    return out;
}

// Mean absolute difference per channel between a w x h part of a picture at (x, y) and pixels.
double meanDifference(const Picture& p, int x, int y, int w, int h, const std::vector<uint32_t>& pixels) {
    double sum = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            uint32_t a = p.at(x + i, y + j), b = pixels[size_t(j) * size_t(w) + size_t(i)];
            for (int shift : {16, 8, 0}) sum += std::abs(int((a >> shift) & 255) - int((b >> shift) & 255));
        }
    return sum / (3.0 * w * h);
}

// A work looks the same wherever it is shown: its thumbnail (which the overview, the search
// preview and the chronology show) is its picture scaled down, and its 1024 x 768 picture
// scaled to the same size looks the same too.
TEST_F(Sample, ThumbnailsAreTheirWorksScaledDownAndBothSetsAgree) {
    for (i16 chapter : {i16(1), i16(2), i16(3), i16(4), i16(CHAPTER_EXTRA_ITEMS)}) {
        int last = chapter <= CHAPTER_COUNT ? gChapterCounts[chapter - 1].count : int(EXTRA_ITEM_COUNT);
        for (int n = 1; n <= last; n += 3) {
            Picture thumbnail(QVloadDIB(path(PATH_THUMBNAIL, chapter, i16(n)).c_str(), 0));
            Picture small(QVloadJPEG(path(PATH_ARTWORK, chapter, i16(n)).c_str()));
            Picture large(QVloadJPEG(path(PATH_ARTWORK, chapter, i16(n), QV_DISPLAY_1024X768).c_str()));
            ASSERT_TRUE(thumbnail.dib && small.dib && large.dib) << chapter << "-" << n;
            int w = thumbnail.width(), h = thumbnail.height();
            EXPECT_NEAR(double(w) / h, double(small.width()) / small.height(), 0.03) << chapter << "-" << n;
            EXPECT_LT(meanDifference(thumbnail, 0, 0, w, h, scaledDown(small, w, h)), 2.0) << chapter << "-" << n;
            EXPECT_LT(meanDifference(thumbnail, 0, 0, w, h, scaledDown(large, w, h)), 5.0) << chapter << "-" << n;
        }
    }
}

// The art book's and the visual index's page pictures carry each cell's work as its picture
// scaled down into the cell, in the work's own shape, centred.
TEST_F(Sample, PageThumbnailsAreTheirWorksScaledDownIntoTheCells) {
    struct CellCase {
        i16 kind;
        i16 page;
        Box cell;
        i16 chapter, number;
    };
    const CellCase cases[] = {
        {PATH_ART_BOOK_PICTURE, 1, {42, 157, 122, 237}, 1, 1},     // first cell, first work
        {PATH_ART_BOOK_PICTURE, 1, {148, 157, 228, 237}, 1, 2},    // a portrait
        {PATH_ART_BOOK_PICTURE, 3, {678, 421, 758, 501}, 2, 21},   // last cell of chapter 2's first page
        {PATH_INDEX_PICTURE, 5, {47, 121, 127, 201}, 3, 1},
        {PATH_INDEX_PICTURE, 9, {673, 349, 753, 429}, 4, 49},      // chapter 4's last work
    };
    for (const CellCase& c : cases) {
        Picture page(QVloadJPEG(path(c.kind, c.page).c_str()));
        Picture work(QVloadJPEG(path(PATH_ARTWORK, c.chapter, c.number).c_str()));
        ASSERT_TRUE(page.dib && work.dib);
        int cw = c.cell.right - c.cell.left, ch = c.cell.bottom - c.cell.top;
        int w = cw, h = work.height() * cw / work.width();
        if (h > ch) h = ch, w = work.width() * ch / work.height();
        int x = c.cell.left + (cw - w) / 2, y = c.cell.top + (ch - h) / 2;
        EXPECT_LT(meanDifference(page, x, y, w, h, scaledDown(work, w, h)), 5.0)
            << "page " << c.page << " work " << c.chapter << "-" << c.number;
    }
}

// ---- Sounds -------------------------------------------------------------------------------------

pf::WaveData waveOf(const std::string& file) {
    // Expects a host path. A failed decode is recorded and the caller still gets a WaveData, so
    // callers guard their own arithmetic.
    std::vector<uint8_t> bytes = readBytes(file);
    pf::WaveData wave;
    EXPECT_TRUE(pf::decodeWave(bytes.data(), bytes.size(), &wave)) << file;
    return wave;
}

TEST_F(Sample, MusicTracksAreDistinctTunesOfSomeTensOfSeconds) {
    std::vector<pf::WaveData> tracks;
    for (int k = 1; k <= 7; ++k) {
        pf::WaveData w = waveOf(host(path(PATH_MUSIC, i16(k))));
        // The lower limit of 1 avoids a division by zero when the rate is 0. Otherwise frames over
        // rate is the length: 882000 frames at 44100 make 20 seconds.
        double seconds = double(w.frames()) / std::max(1, w.rate);
        EXPECT_GE(seconds, 20.0) << "track " << k;
        EXPECT_LE(seconds, 90.0) << "track " << k;
        tracks.push_back(w);
    }
    // Compares the 21 pairs of the seven tracks, so one tune copied under two numbers is found.
    for (size_t a = 0; a < tracks.size(); ++a)
        for (size_t b = a + 1; b < tracks.size(); ++b)
            EXPECT_NE(tracks[a].samples, tracks[b].samples) << a + 1 << " and " << b + 1;
}

// A narration runs while its period's text is read: the chronology's chain and the prologue's
// switch stay put for 20 to 40 seconds.
TEST_F(Sample, NarrationsLastAsLongAsAReaderTakes) {
    std::vector<int> numbers = range(101, 116);
    numbers.push_back(199);
    for (int n : numbers) {
        pf::WaveData w = waveOf(host(path(PATH_NARRATION, i16(n))));
        double seconds = double(w.frames()) / std::max(1, w.rate);
        EXPECT_GE(seconds, 20.0) << n;
        EXPECT_LE(seconds, 40.0) << n;
    }
}

// ---- The damaged folder ---------------------------------------------------------------------------

class Damaged : public Sample {
protected:
    // Replaces Sample's SetUp and does not call it, so the sample folder is not checked here. The
    // picture test below still reads the good twins from there and needs both folders built.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(damagedFolder() + "MOK"))
            << "no damaged folder: build the sample_content target";
        useFolder(damagedFolder());
    }
};

TEST_F(Damaged, RecordFilesBreakTheLayouts) {
    struct Case {
        i16 file;
        int32_t maxLength;  // the screen's layout
        int32_t needed;     // records the screen reads
    };
    const Case cases[] = {
        {RECORD_FILE_WORKS, 1120, 212}, {RECORD_FILE_DETAILS, 960, 20}, {RECORD_FILE_COLLECTION, 1920, 10},
        {RECORD_FILE_CHRONOLOGY, 2048, 16}, {RECORD_FILE_POEMS, 1120, 35}, {RECORD_FILE_SEARCH_BASE + 1, 132, 1},
    };
    int oversized = 0, short_ = 0, unterminated = 0;
    for (const Case& c : cases) {
        OpenRecords records(path(PATH_RECORD_FILE, c.file));
        // The damage sits in the records and not in the container: a file that failed to open
        // would not reach the screens' own checks.
        ASSERT_NE(records.handle, 0) << "record file " << c.file << " must still open";
        oversized += records.recordLength > c.maxLength;
        // One file may count as oversized, short and unterminated at once, so the three totals are
        // independent of each other.
        short_ += records.count < c.needed;
        // A read into the layout's buffer finds no zero byte in its first text.
        std::vector<char> buffer(size_t(c.maxLength), 0);
        // Reads directly and not through record(), which clears the last byte and would put a
        // terminator where the file has none.
        ASSERT_EQ(mokReadRecords(records.handle, 1, 1, buffer.data(), buffer.size()), MOK_OK);
        // A search row starts with its two 16-bit numbers, which may well contain zero bytes, so
        // the scan starts at the title on byte 4.
        size_t text = c.file > RECORD_FILE_SEARCH_BASE ? 4 : 0;
        unterminated += std::memchr(buffer.data() + text, 0, buffer.size() - text) == nullptr;
    }
    EXPECT_GE(oversized, 4);
    EXPECT_GE(short_, 2);
    EXPECT_GE(unterminated, 3);
}

TEST_F(Damaged, PicturesAndSoundsAreCutOrCorruptAndSomeFilesMissing) {
    // The JPEGs are shorter than their good twins, which decode.
    for (const std::string& file : {path(PATH_ARTWORK, 1, 1), path(PATH_MENU_PICTURE, 1)}) {
        // The path starts with the damaged folder. Cutting that prefix and putting the sample
        // folder in its place gives the twin with the same relative name.
        std::string good = sampleFolder() + file.substr(damagedFolder().size());
        // Compares lengths alone: against a good file of 10000 bytes, the cut one must have fewer
        // than 5000.
        EXPECT_LT(readBytes(host(file)).size(), readBytes(host(good)).size() / 2) << file;
    }
    // The BMP loader refuses the corrupt thumbnail and the cut zoom picture; their twins load.
    for (const std::string& file : {path(PATH_THUMBNAIL, 1, 1), path(PATH_ZOOM_PICTURE, 1)}) {
        std::vector<uint8_t> bytes = readBytes(host(file));
        // A missing file reads as no bytes at all and would be refused as well, so this makes sure
        // that the refusal is due to the contents.
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(QVreadBMP(bytes.data(), bytes.size()), nullptr) << file;
        std::vector<uint8_t> good = readBytes(host(sampleFolder() + file.substr(damagedFolder().size())));
        // The twin goes through the same loader, which shows that the damage and not the format is
        // the reason for the refusal.
        QVDIB* dib = QVreadBMP(good.data(), good.size());
        EXPECT_NE(dib, nullptr) << file;
        QVfreeDIB(dib);
    }
    std::vector<uint8_t> wav = readBytes(host(path(PATH_MUSIC, 1)));
    pf::WaveData wave;
    EXPECT_FALSE(pf::decodeWave(wav.data(), wav.size(), &wave));
    // One missing file each for a record list, a screen background, a music track and a work
    // picture, so that each of these loads has a case without a file.
    for (const std::string& file : {path(PATH_RECORD_FILE, RECORD_FILE_SEARCH_BASE + 14), path(PATH_MENU_PICTURE, 16),
                                    path(PATH_MUSIC, 3), path(PATH_ARTWORK, 1, 5)}) {
        EXPECT_FALSE(std::filesystem::exists(host(file))) << file;
    }
}

}  // namespace
