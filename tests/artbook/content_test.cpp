// Content paths, line-break markers, chapter sizes, the WorkRef -> WorkId table and its
// bounds-checked lookup, and the chapter names.
#include "artbook/content.h"
#include "artbook/screens/collection.h"
#include "tests/artbook/content_fixture.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Ends in a backslash because the tests expect the relative path to be joined straight onto the
// base, with no separator added between them.
const char kBase[] = "C:\\HANAMO\\";

// The path builder reads its base folder and display mode from the globals gBaseDir and
// gDisplayMode, so the fixture saves both before a test and puts them back after it. A test may
// therefore change either one freely.
class ContentPaths : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the whole array rather than the string in it, so the restore also brings back the
        // bytes after the terminator.
        std::memcpy(savedBase_, gBaseDir, sizeof savedBase_);
        savedMode_ = gDisplayMode;
        setBase(kBase);
        gDisplayMode = QV_DISPLAY_800X600;
        // A non-zero fill means that any zero found later was written by the code under test.
        std::memset(out_, 0xAA, sizeof out_);
    }
    void TearDown() override {
        std::memcpy(gBaseDir, savedBase_, sizeof savedBase_);
        gDisplayMode = savedMode_;
    }
    // The strict bound keeps room for the terminating zero. A failed ASSERT here returns from this
    // helper only: the calling test goes on with the previous base still in place.
    static void setBase(const std::string& base) {
        ASSERT_LT(base.size(), sizeof gBaseDir);
        // Clearing first keeps the tail of a longer earlier base from following a shorter new one,
        // and supplies the terminator that the memcpy leaves out.
        std::memset(gBaseDir, 0, sizeof gBaseDir);
        std::memcpy(gBaseDir, base.data(), base.size());
    }
    // The counted string in out_, checked for its length byte and its zero byte.
    std::string counted() const {
        // Byte 0 is the length and the text starts at byte 1, so the closing zero sits at 1 +
        // length. With the largest length, 254, that is byte 255.
        u32 length = out_[0];
        EXPECT_LT(length, 255u);
        EXPECT_EQ(out_[1 + length], 0) << "no zero byte after the text";
        return std::string(reinterpret_cast<const char*>(out_ + 1), length);
    }
    bool allZero() const {
        for (u8 b : out_)
            if (b != 0) return false;
        return true;
    }

    u8 out_[CONTENT_PATH_SIZE];
    char savedBase_[sizeof gBaseDir];
    i32 savedMode_ = 0;
};

// One call and its expected result. Kinds that take a single number pass 0 as sub; mode is set for
// every row, though only the artwork rows show it choosing a folder.
struct PathCase {
    i16 kind;
    i16 n;
    i32 sub;
    i32 mode;
    const char* below;  // the path below the base folder
};

}  // namespace

TEST_F(ContentPaths, EveryKindAsItsFormatGivesIt) {
    // The rows pin the less obvious rules. Artwork changes folder with the display mode (O, LO,
    // LLO), while a thumbnail stays in S even at 1024 x 768. Narration numbers above 100 lose 100,
    // so 199 gives 99.WAV and 101 gives 01.WAV, but 100 itself keeps its three digits. A profile
    // picture with n = 0 has no numbered subfolder.
    const PathCase cases[] = {
        {PATH_ARTWORK, 3, 12, QV_DISPLAY_800X600, "DAT\\03\\LO\\012.JPG"},
        {PATH_ARTWORK, 12, 0, QV_DISPLAY_1024X768, "DAT\\12\\LLO\\000.JPG"},
        {PATH_ARTWORK, 1, 7, QV_DISPLAY_640X480, "DAT\\01\\O\\007.JPG"},
        {PATH_THUMBNAIL, 3, 12, QV_DISPLAY_1024X768, "DAT\\03\\S\\012.BMP"},
        {PATH_MENU_PICTURE, 9, 0, QV_DISPLAY_800X600, "RES\\MENU\\009.JPG"},
        {PATH_HELP_PICTURE, 13, 0, QV_DISPLAY_800X600, "RES\\HELP\\013.JPG"},
        {PATH_MUSIC, 7, 0, QV_DISPLAY_800X600, "DAT\\SOUND\\07.WAV"},
        {PATH_INDEX_PICTURE, 4, 0, QV_DISPLAY_800X600, "RES\\INDEX\\004.JPG"},
        {PATH_NARRATION, 199, 0, QV_DISPLAY_800X600, "DAT\\NARE\\99.WAV"},
        {PATH_NARRATION, 101, 0, QV_DISPLAY_800X600, "DAT\\NARE\\01.WAV"},
        {PATH_NARRATION, 100, 0, QV_DISPLAY_800X600, "DAT\\NARE\\100.WAV"},
        {PATH_NARRATION, 16, 0, QV_DISPLAY_800X600, "DAT\\NARE\\16.WAV"},
        {PATH_PROLOGUE_PICTURE, 12, 0, QV_DISPLAY_800X600, "RES\\PROLOGUE\\012.JPG"},
        {PATH_ART_BOOK_PICTURE, 1, 0, QV_DISPLAY_800X600, "RES\\GASYU\\001.JPG"},
        {PATH_POEM_PICTURE, 35, 0, QV_DISPLAY_800X600, "RES\\SHIIKA\\035.JPG"},
        {PATH_ZOOM_PICTURE, 20, 0, QV_DISPLAY_800X600, "RES\\ZOOM\\020.BMP"},
        {PATH_PROFILE_PICTURE, 2, 3, QV_DISPLAY_800X600, "RES\\PROFILE\\02\\003.JPG"},
        {PATH_PROFILE_PICTURE, 4, 2, QV_DISPLAY_800X600, "RES\\PROFILE\\04\\002.JPG"},
        {PATH_PROFILE_PICTURE, 0, 4, QV_DISPLAY_800X600, "RES\\PROFILE\\004.JPG"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.below);
        gDisplayMode = c.mode;
        // Refilled for each row, so a path left by the row before cannot pass for this one's.
        std::memset(out_, 0xAA, sizeof out_);
        ASSERT_TRUE(buildContentPath(c.kind, c.n, c.sub, out_));
        EXPECT_EQ(counted(), std::string(kBase) + c.below);
    }
}

TEST_F(ContentPaths, AnUnusableContentFolderIsReportedOnce) {
    TempFolder root;
    root.write("plain", "a file");
    root.write("ok/x", "");
    // The folder's path comes to 242 bytes whatever the length of root.path: 240 for the root and
    // the padding, plus two slashes. A record file adds 11 bytes and still fits at 253; a music
    // file adds 16 and does not, at 258. Hence the message about some of the files.
    std::string deep = root.path + "/" + std::string(240 - root.path.size(), 'd') + "/";
    std::filesystem::create_directories(deep);
    // Its record files' paths, the shortest, pass 255 bytes too.
    std::string deeper = root.path + "/" + std::string(250 - root.path.size(), 'e') + "/";
    // Here the folder's path is 252 bytes, so even a record file's path would need 263.
    std::filesystem::create_directories(deeper);
    struct FolderCase {
        std::string folder;
        const char* said;  // in the one line, or null for none
    };
    const FolderCase kCases[] = {
        {root.at("ok/"), nullptr},
        {root.at("OK\\"), nullptr},  // any letter case, either separator
        {root.at("missing/"), "does not exist"},
        {root.at("plain/"), "is not a folder"},
        {deep, "too long for some of its files: those whose paths would pass 254 bytes are not shown"},
        {deeper, "too long: every file's path in it would pass 254 bytes; no content is shown"},
    };
    for (const FolderCase& c : kCases) {
        SCOPED_TRACE(c.folder);
        setBase(c.folder);
        testing::internal::CaptureStderr();
        checkContentFolder();
        std::string said = testing::internal::GetCapturedStderr();
        // A usable folder must produce no output at all. The continue also keeps the null pointer
        // away from find() below.
        if (!c.said) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(c.folder), std::string::npos) << said;
        // Counting newlines shows that the message is one line, not one for each file affected.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

// Unlike the counted paths, this text begins at out_[0], so the buffer can be compared directly as
// a C string.
TEST_F(ContentPaths, RecordFilesAreZeroTerminatedWithoutALengthByte) {
    ASSERT_TRUE(buildContentPath(PATH_RECORD_FILE, 1, 0, out_));
    EXPECT_STREQ(reinterpret_cast<const char*>(out_), "C:\\HANAMO\\MOK\\001.MOK");
    ASSERT_TRUE(buildContentPath(PATH_RECORD_FILE, 20, 0, out_));
    EXPECT_STREQ(reinterpret_cast<const char*>(out_), "C:\\HANAMO\\MOK\\020.MOK");
}

TEST_F(ContentPaths, KindsWithoutAFormatGiveAnEmptyPathAndFalse) {
    // Takes in numbers between the valid kinds as well as values below and far above them. Refusal
    // means two things together: false is returned, and the whole buffer is cleared, not just its
    // length byte.
    for (i16 kind : {0, 6, 7, 8, 9, 13, 15, 19, 20, 22, -1, 1000}) {
        std::memset(out_, 0xAA, sizeof out_);
        EXPECT_FALSE(buildContentPath(kind, 1, 1, out_)) << "kind " << kind;
        EXPECT_TRUE(allZero()) << "kind " << kind;
    }
}

TEST_F(ContentPaths, TheBufferBytesAfterThePathAreZero) {
    ASSERT_TRUE(buildContentPath(PATH_MUSIC, 7, 0, out_));
    // Starts at the closing zero. Here the text is 10 + 16 = 26 bytes, so the check runs from byte
    // 27 to the end of the buffer.
    for (u32 k = 1 + out_[0]; k < CONTENT_PATH_SIZE; k++) ASSERT_EQ(out_[k], 0) << "byte " << k;
}

// A base folder from "-d" may be up to 259 characters: paths that do not fit are refused
// whole rather than cut into the name of some other file.
TEST_F(ContentPaths, APathThatDoesNotFitIsRefused) {
    const std::string tail = "DAT\\SOUND\\07.WAV";  // 16 bytes
    // The counted form holds a length byte, at most 254 bytes of text and the zero byte.
    setBase(std::string(254 - tail.size() - 1, 'A') + "\\");
    // The base is 237 letters and a backslash, 238 bytes; with the 16 of the tail the text is
    // exactly 254, the longest that is accepted.
    ASSERT_TRUE(buildContentPath(PATH_MUSIC, 7, 0, out_));
    EXPECT_EQ(out_[0], 254);
    EXPECT_EQ(counted().substr(254 - tail.size()), tail);

    // One letter more makes 255 bytes of text, the first length to be refused.
    setBase(std::string(255 - tail.size() - 1, 'A') + "\\");
    std::memset(out_, 0xAA, sizeof out_);
    EXPECT_FALSE(buildContentPath(PATH_MUSIC, 7, 0, out_));
    EXPECT_TRUE(allZero());

    // At 259 bytes the base alone is longer than the limit, before any relative path is added.
    setBase(std::string(258, 'A') + "\\");
    std::memset(out_, 0xAA, sizeof out_);
    EXPECT_FALSE(buildContentPath(PATH_ARTWORK, 1, 1, out_));
    EXPECT_TRUE(allZero());
}

TEST_F(ContentPaths, ARecordFilePathMayUseAllButTheZeroByte) {
    const std::string tail = "MOK\\001.MOK";  // 11 bytes
    // With no length byte to store, the limit is one higher than for counted paths: 244 bytes of
    // base and 11 of tail make 255, and the zero byte brings it to 256.
    setBase(std::string(255 - tail.size() - 1, 'A') + "\\");
    ASSERT_TRUE(buildContentPath(PATH_RECORD_FILE, 1, 0, out_));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(out_)), 255u);

    // One byte longer, so the text would fill the place of the terminator.
    setBase(std::string(256 - tail.size() - 1, 'A') + "\\");
    std::memset(out_, 0xAA, sizeof out_);
    EXPECT_FALSE(buildContentPath(PATH_RECORD_FILE, 1, 0, out_));
    EXPECT_TRUE(allZero());
}

// ---- Line-break markers --------------------------------------------------------------------

TEST(LineMarkers, MarkersBecomeCarriageReturnsAndTheFreedBytesAreZero) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The marker is the three bytes "rtn", replaced by one carriage return, which frees two bytes.
    // "rtrtn" checks that a match broken off at its third byte does not swallow the r that starts
    // the real marker; "rrtnn" checks that neighbouring r and n bytes survive.
    const Case cases[] = {
        {"artnb", "a\rb"},
        {"artnrtnb", "a\r\rb"},
        {"rtn", "\r"},
        {"rtnrtn", "\r\r"},
        {"abrtn", "ab\r"},
        {"rtnab", "\rab"},
        {"ab", "ab"},
        {"a", "a"},
        {"", ""},
        {"rt", "rt"},
        {"xrtnyrtnz", "x\ry\rz"},
        {"RTN Rtn rtN", "RTN Rtn rtN"},  // case-sensitive
        {"rrtnn", "r\rn"},
        {"rtrtn", "rt\r"},
        {"\x83rtn\x83", "\x83\r\x83"},  // bytewise, whatever the double-byte characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char buffer[32];
        // The fill serves as a guard: the byte just after the original terminator must still be
        // 0x55 at the end.
        std::memset(buffer, 0x55, sizeof buffer);
        size_t length = std::strlen(c.in);
        std::memcpy(buffer, c.in, length + 1);
        convertLineMarkers(buffer);
        EXPECT_STREQ(buffer, c.out);
        // Runs from the new end to the old terminator. For "artnb" the text shrinks from 5 bytes
        // to 3, so bytes 3, 4 and 5 must be zero.
        for (size_t k = std::strlen(c.out); k <= length; k++) EXPECT_EQ(buffer[k], 0) << "byte " << k;
        EXPECT_EQ(buffer[length + 1], 0x55) << "wrote past the text";
    }
}

// Run apart, so that a null dereference fails this check instead of ending the suite.
TEST(LineMarkers, ANullTextIsLeftAlone) {
    // The exit with code 0 is reached only if the call returns; a crash ends the child process by
    // a signal and fails the match.
    EXPECT_EXIT(
        {
            convertLineMarkers(nullptr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Works and chapters --------------------------------------------------------------------

TEST(ChapterCounts, FourChaptersOf202Works) {
    // Zeroed first, so the values checked below must come from this call and not from an earlier
    // initialisation.
    for (ChapterCount& c : gChapterCounts) c = {0, 0};
    initChapterCounts();
    const i16 expected[4] = {30, 53, 70, 49};
    int total = 0;
    for (int c = 0; c < 4; c++) {
        EXPECT_EQ(gChapterCounts[c].count, expected[c]) << "chapter " << c + 1;
        EXPECT_EQ(gChapterCounts[c].first, 1) << "chapter " << c + 1;
        total += gChapterCounts[c].count;
    }
    EXPECT_EQ(total, 202);
}

TEST(WorkIdTable, FollowsItsRule) {
    const int counts[4] = {30, 53, 70, 49};
    int before = 0;
    for (int c = 1; c <= 4; c++) {
        // Ids run on from one chapter to the next, and slots past a chapter's count hold 0.
        // Chapter 2 number 5 is 30 + 5 = 35, while chapter 1 number 31 is 0.
        for (int n = 1; n <= 70; n++)
            EXPECT_EQ(gWorkIdTable[c - 1][n - 1], n <= counts[c - 1] ? before + n : 0)
                << "chapter " << c << " number " << n;
        // Ids used up by the chapters so far: 30, 83, 153 and finally 202.
        before += counts[c - 1];
    }
    // The fifth row holds ten extra items, numbered on from the last work: 203 to 212.
    for (int n = 1; n <= 70; n++)
        EXPECT_EQ(gWorkIdTable[4][n - 1], n <= 10 ? 202 + n : 0) << "extra item " << n;
    // Worked out by hand: each chapter's first and last record.
    const struct {
        int chapter, number;
        WorkId id;
    } ends[] = {{1, 1, 1}, {1, 30, 30}, {2, 1, 31}, {2, 53, 83}, {3, 1, 84}, {3, 70, 153}, {4, 1, 154}, {4, 49, 202}};
    for (const auto& e : ends) EXPECT_EQ(gWorkIdTable[e.chapter - 1][e.number - 1], e.id) << e.chapter << "." << e.number;
}

TEST(WorkIdTable, NamesEveryRecordOfTheWorksFileOnce) {
    // A multiset keeps duplicates, which a plain set would hide. A total of 212 with each id from
    // 1 to 212 present once leaves no room for a repeated, absent or foreign id.
    std::multiset<int> ids;
    for (const auto& row : gWorkIdTable)
        for (WorkId id : row)
            if (id) ids.insert(id);
    ASSERT_EQ(ids.size(), 212u);
    for (int id = 1; id <= 212; id++) EXPECT_EQ(ids.count(id), 1u) << "WorkId " << id;
}

TEST(WorkIdLookup, ChaptersAndNumbersOutsideTheTableGiveZero) {
    struct Case {
        WorkRef ref;
        WorkId id;
    };
    // Chapter 12 is the reference for the extra items in the table's fifth row, so {12, 1} gives
    // 203, while 5, 11 and 13 give 0. {4, 70} lies inside a row but past the chapter's 49 works;
    // {1, 71} lies past the row itself. The 16-bit extremes check that the bounds hold far outside
    // the table.
    const Case cases[] = {
        {{1, 1}, 1},     {{1, 30}, 30},    {{2, 1}, 31},   {{2, 53}, 83},   {{3, 1}, 84},
        {{3, 70}, 153},  {{4, 1}, 154},    {{4, 49}, 202}, {{12, 1}, 203},  {{12, 10}, 212},
        {{1, 31}, 0},    {{2, 54}, 0},     {{3, 71}, 0},   {{4, 50}, 0},    {{12, 11}, 0},
        {{1, 0}, 0},     {{1, -1}, 0},     {{4, 70}, 0},   {{1, 71}, 0},    {{12, 0}, 0},
        {{0, 1}, 0},     {{5, 1}, 0},      {{11, 1}, 0},   {{13, 1}, 0},    {{-1, 1}, 0},
        {{0, 0}, 0},     {{1, 32767}, 0},  {{-32768, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(workIdOf(c.ref), c.id) << "{" << c.ref.chapter << ", " << c.ref.number << "}";
}

// ---- Chapter names -------------------------------------------------------------------------

TEST(ChapterNames, FourLinesInCp932EachEndedByANewline) {
    // The literal is converted to CP932 before comparing, because the names are stored in that
    // encoding and would not match byte for byte otherwise.
    const std::string expected = cp932(
        "◆第一章：青春　夢の始まり\n"
        "◆第二章：大正ロマン　憧れと女性\n"
        "◆第三章：モダンアート　デザイナーの先駆け\n"
        "◆第四章：漂泊　世界から新しい日本への旅立ち\n");
    EXPECT_EQ(std::string(gChapterNames), expected);
    // "◆" in CP932, not in UTF-8: the source was compiled for the title's code page.
    EXPECT_EQ(u8(gChapterNames[0]), 0x81);
    // The cast matters where char is signed: 0x9F would otherwise compare as a negative number.
    EXPECT_EQ(u8(gChapterNames[1]), 0x9F);
}

// ---- Collection items ----------------------------------------------------------------------

TEST(CollectionItemRegions, SampleRowsAsThePagesPlaceThem) {
    struct Row {
        int item;
        PageRegion region;
    };
    // Regions are x, y, width and height, not corner pairs. Items 1 to 4 here are on the first
    // page and 6 to 10 on the second.
    const Row rows[] = {
        {1, {21, 54, 307, 342}}, {3, {616, 97, 117, 436}}, {4, {333, 0, 277, 346}},
        {6, {81, 60, 266, 476}}, {9, {388, 108, 166, 224}}, {10, {413, 363, 331, 184}},
    };
    for (const Row& r : rows) {
        const PageRegion& g = gCollectionItemRegions[r.item - 1];
        EXPECT_EQ(g.x, r.region.x) << "item " << r.item;
        EXPECT_EQ(g.y, r.region.y) << "item " << r.item;
        EXPECT_EQ(g.w, r.region.w) << "item " << r.item;
        EXPECT_EQ(g.h, r.region.h) << "item " << r.item;
    }
}

// A click must name one item: the five regions of a page lie apart, inside the 800 x 600 page.
TEST(CollectionItemRegions, TheItemsOfAPageLieApartOnThePage) {
    for (int item = 1; item <= COLLECTION_ITEM_COUNT; item++) {
        const PageRegion& r = gCollectionItemRegions[item - 1];
        EXPECT_GT(r.w, 0) << "item " << item;
        EXPECT_GT(r.h, 0) << "item " << item;
        EXPECT_GE(r.x, 0) << "item " << item;
        EXPECT_GE(r.y, 0) << "item " << item;
        // The right edge is x + w and may touch the page border. Item 10 ends at 413 + 331 = 744.
        EXPECT_LE(r.x + r.w, 800) << "item " << item;
        EXPECT_LE(r.y + r.h, 600) << "item " << item;
        // Items count from 1, five to a page: 1 to 5 give page 0 and 6 to 10 give page 1.
        int page = (item - 1) / 5;
        // Compares with earlier items of the same page only, so a pair is tested once; item 8 is
        // checked against 6 and 7. Regions on different pages may overlap.
        for (int other = page * 5 + 1; other < item; other++)
            EXPECT_FALSE(overlaps(r, gCollectionItemRegions[other - 1])) << "items " << other << " and " << item;
    }
}

// A folder that can be searched but not listed, as the user who runs the program sees it
// (root sees every folder listable, so the check runs as nobody): its files are found
// where their names are written as the program writes them, and the line says just that.
TEST_F(ContentPaths, AFolderThatCannotBeListedIsSaidToFindOnlyExactNames) {
    TempFolder root;
    root.write("content/MOK/001.MOK", "records");
    std::string folder = root.at("content");
    // The unprivileged user needs search permission on each folder along the path and read
    // permission on the file; otherwise the open would fail for a reason other than the one
    // tested.
    ASSERT_EQ(chmod(root.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod(root.at("content/MOK").c_str(), 0755), 0);
    ASSERT_EQ(chmod(root.at("content/MOK/001.MOK").c_str(), 0644), 0);
    // Mode 0711 leaves other users the search bit without the read bit: they can open a known name
    // but cannot list the folder.
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    std::string said = root.at("said.txt");
    // Giving up root cannot be undone, so it is done in a child process and the test itself keeps
    // its rights.
    pid_t child = fork();
    if (child == 0) {
        // Opened before the change of user, since the unprivileged user may not create files in
        // this folder. The descriptor stays usable afterwards.
        int out = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0) _exit(4);
        dup2(out, STDERR_FILENO);
        // The group goes first: once the user id is changed, the process no longer has the right
        // to change its group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        setBase(folder + "/");
        checkContentFolder();
        // Mixes both separators, as happens when a path in the program's own form is added to a
        // host folder.
        int fd = pf::openFile((folder + "/MOK\\001.MOK").c_str());
        // _exit skips the exit handlers and buffered output copied from the parent. Code 5 means
        // the file did not open, 4 that the output file could not be created, and 3 that the
        // change of user failed.
        _exit(fd >= 0 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, in which case the exit status below would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the exactly named file did not open";
    std::string line = root.read("said.txt");
    EXPECT_NE(line.find("cannot be listed: a name in it is found only as the program writes it, in capitals"),
              std::string::npos) << line;
    // The wording for an unusable folder must not appear, because exactly named files can still be
    // opened.
    EXPECT_EQ(line.find("no content is shown"), std::string::npos) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    chmod(folder.c_str(), 0755);
}

struct StillCase {
    i32 mode;
    i16 n;
    const char* below;
};

TEST_F(ContentPaths, OpeningStillPathsAreMadeLikeEveryOtherContentPath) {
    // The still's folder follows the display mode as artwork does: LLO at 1024 x 768 and LO at 800
    // x 600.
    const StillCase kStills[] = {
        {QV_DISPLAY_1024X768, 1, "RES\\OPEN\\LLO\\001.JPG"},
        {QV_DISPLAY_800X600, 5, "RES\\OPEN\\LO\\005.JPG"},
    };
    for (const StillCase& c : kStills) {
        gDisplayMode = c.mode;
        ASSERT_TRUE(buildOpeningStillPath(c.n, out_));
        EXPECT_EQ(counted(), std::string(kBase) + c.below);
    }
    // A folder of 255 to 259 bytes leaves no room for any still's path.
    for (size_t length : {255u, 259u}) {
        // Gives a base of exactly length bytes, the backslash included.
        setBase(std::string(length - 1, 'A') + "\\");
        std::memset(out_, 0xAA, sizeof out_);
        EXPECT_FALSE(buildOpeningStillPath(1, out_));
        // A zero length byte makes the refused path read as an empty counted string.
        EXPECT_EQ(out_[0], 0);
    }
}
