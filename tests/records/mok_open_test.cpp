// Opening and closing record files: handles, slots, and the refusal of malformed files.
#include "mok_fixture.h"

#include <algorithm>

#include <sys/resource.h>

namespace {

// A one-record file whose int32 field tells which file it is.
MokTable markedTable(int32_t mark) {
    // A four-byte record with one int32 at offset 0. Record and field numbers both count from 1,
    // so the mark goes into record 1, field 1.
    MokTable t;
    t.recordLength = 4;
    mokAddField(&t, MOK_FIELD_INT32, 0, 0);
    mokAddRecord(&t);
    mokPutInt32(&t, 1, 1, mark);
    return t;
}

// Any failed read comes back as -1, so the marks used by the tests are never negative and -1 can
// stand for "no such file here".
int32_t markOf(MokHandle handle) {
    int32_t mark = 0;
    if (mokReadRecords(handle, 1, 1, &mark, sizeof mark) != MOK_OK) return -1;
    return mark;
}

// Overwrites width bytes in place and never grows the vector, so at + width must lie within it.
// The tests use it to change one header number of an already encoded file.
void putNumber(std::vector<uint8_t>* bytes, size_t at, int64_t value, int width,
               MokByteOrder order) {
    for (int i = 0; i < width; i++) {
        // The shift picks the byte that belongs at position i. The value 6 in two big-endian bytes
        // gives shifts 8 and 0, so 00 06; little-endian gives 06 00. Shifting as unsigned lets -1
        // come out as FF in each byte.
        int shift = order == MOK_LITTLE_ENDIAN ? 8 * i : 8 * (width - 1 - i);
        (*bytes)[at + size_t(i)] = uint8_t(uint64_t(value) >> shift);
    }
}

}  // namespace

// ---- Sizes and counts -------------------------------------------------------------------

TEST_F(MokTest, FileOfOneDescriptorAndNoRecordsOpensAndOneByteLessIsShort) {
    MokTable t;
    t.recordLength = 4;
    mokAddField(&t, MOK_FIELD_INT32, 0, 0);
    std::vector<uint8_t> bytes = mokEncode(t, MOK_LITTLE_ENDIAN);
    // 12 bytes of header and 40 for the one descriptor, with nothing after them.
    ASSERT_EQ(bytes.size(), 52u);
    for (int16_t flag : kLoadFlags) {
        MokHandle h = openOne(writeBytes("52.mok", bytes), flag);
        EXPECT_EQ(h, 1) << loadName(flag);
        // With no conditions the result is the number of records, so 0 here is a count and not an
        // error.
        EXPECT_EQ(mokSelect(h, nullptr, nullptr, nullptr, nullptr, 0, 0), 0);
        // A successful close returns MOK_NONE, unlike a successful open of a list, which returns
        // MOK_OK. It also frees slot 1, which the next pass expects to get again.
        EXPECT_EQ(closeOne(h), MOK_NONE);
    }
    // Takes the last byte of the descriptor, so the header is still whole and only the descriptor
    // is short.
    bytes.pop_back();
    EXPECT_EQ(openOne(writeBytes("51.mok", bytes), 0), MOK_ERR_READ);
}

TEST_F(MokTest, EveryTruncationIsAShortReadAndTakesNoSlot) {
    for (MokByteOrder order : kOrders) {
        // 254 bytes: 12 of header, five descriptors of 40, and three records of 14. The loop below
        // therefore cuts in the header, in each descriptor and in each record.
        std::vector<uint8_t> whole = mokEncode(mixedTable(3), order);
        for (int16_t flag : kLoadFlags) {
            // Starts at 0, so an empty file is also a short read and not a failure to open. The
            // full size is left out because it must succeed.
            for (size_t size = 0; size < whole.size(); size++) {
                std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(size));
                EXPECT_EQ(openOne(writeBytes("cut.mok", cut), flag), MOK_ERR_READ)
                    << orderName(order) << ", " << loadName(flag) << ", " << size << " bytes";
            }
            // Handles are given from the lowest free slot, so getting 1 after all the refused
            // opens shows that each of them gave back what it had taken.
            MokHandle h = openOne(writeBytes("whole.mok", whole), flag);
            EXPECT_EQ(h, 1) << "no earlier open took a slot";
            closeOne(h);
        }
    }
}

// The offsets name the header's numbers: field count in two bytes at 2, record length in four at
// 4, record count in four at 8. Each case changes one of them and leaves the rest of the file
// valid.
TEST_F(MokTest, HeaderCountsThatDoNotFitTheFileAreRefused) {
    struct Case {
        const char* what;
        size_t at;
        int width;
        int64_t value;
        int16_t expected;
    };
    // The file has 42 bytes of records. A sixth descriptor would take 40 of them and leave 2 for
    // the records; a fourth record would need 56. Two records need 28, and the 14 bytes left over
    // at the end are allowed.
    const Case cases[] = {
        {"negative field count", 2, 2, -1, MOK_ERR_READ},
        {"field count past the file", 2, 2, 32767, MOK_ERR_READ},
        {"one descriptor more than stored", 2, 2, 6, MOK_ERR_READ},
        {"negative record length", 4, 4, -1, MOK_ERR_READ},
        {"record length past the file", 4, 4, 0x7FFFFFFF, MOK_ERR_READ},
        {"negative record count", 8, 4, -1, MOK_ERR_READ},
        {"one record more than stored", 8, 4, 4, MOK_ERR_READ},
        {"largest record count", 8, 4, 0x7FFFFFFF, MOK_ERR_READ},
        {"fewer records than stored", 8, 4, 2, MOK_OK},
    };
    for (MokByteOrder order : kOrders) {
        for (const Case& c : cases) {
            // Encoded afresh for each case, so that no earlier change is still in the bytes.
            std::vector<uint8_t> bytes = mokEncode(mixedTable(3), order);
            putNumber(&bytes, c.at, c.value, c.width, order);
            for (int16_t flag : kLoadFlags) {
                int16_t result = openOne(writeBytes("counts.mok", bytes), flag);
                // An open that succeeds gives a positive handle, which the minimum turns into
                // MOK_OK; error codes lie below it and pass through unchanged. The table can then
                // say MOK_OK without naming a slot.
                EXPECT_EQ(std::min<int16_t>(result, MOK_OK), c.expected)
                    << c.what << ", " << orderName(order) << ", " << loadName(flag);
                // Only a successful open holds a slot, and leaving it open would use up the slots
                // over the loops.
                if (result > 0) closeOne(result);
            }
        }
    }
}

TEST_F(MokTest, SizeProductOverflowingThirtyTwoBitsIsRefused) {
    // 0x40000000 * 4 is 0 in 32 bits: the records would seem to take no room.
    for (MokByteOrder order : kOrders) {
        // The header alone is changed, so the file still holds just 42 bytes of records while the
        // true product, 4 GiB, is far beyond it.
        std::vector<uint8_t> bytes = mokEncode(mixedTable(3), order);
        putNumber(&bytes, 4, 0x40000000, 4, order);
        putNumber(&bytes, 8, 4, 4, order);
        EXPECT_EQ(openOne(writeBytes("overflow.mok", bytes), 1), MOK_ERR_READ) << orderName(order);
    }
}

// Files asked for whole up to the most the reader loads, and past it. The last record is
// changed on disk once the file is open: a file loaded whole still gives what it held, one
// read on demand what the disk holds now.
struct LoadSize {
    const char* name;
    // Multiplied by the record count this gives the size that decides between loading and reading
    // on demand; the rows reach the limit by many short records and by a single long one.
    int32_t recordLength;
    int32_t recordCount;
    // What becomes of a request to load the file whole: true if its records are held in memory,
    // false if the open succeeds but leaves them on disk.
    bool loadedWhole;
};

// 4096 * 8192 is 33554432, exactly 32 MiB, and still loaded. One record more, or one record of
// 33554433 bytes, is past it. The last row has 1120 * 1917396 = 2147483520 bytes of records, 128
// short of 2 GiB, so its sizes still fit a signed 32-bit number.
const LoadSize kLoadSizes[] = {
    {"32 MiB", 4096, 8192, true},
    {"one record more", 4096, 8193, false},
    {"one byte more", 33554433, 1, false},
    {"2 GiB", 1120, 1917396, false},
};

TEST_F(MokTest, AFileLargerThanTheTitlesCouldBeIsReadOnDemandWhenAskedForWhole) {
    for (const LoadSize& c : kLoadSizes) {
        std::string path = writeSparseFile("BIG.MOK", "WW", c.recordLength, c.recordCount, {{MOK_FIELD_INT32, 0}});
        // Flag 1 asks for the whole file. Being too large to load is no error: the open gives a
        // handle as usual, and only the later read tells the two ways apart.
        ASSERT_EQ(openOne(path, 1), 1) << c.name;
        // The offset of the last record: 52 bytes of header and descriptor, then all the records
        // before it. In the first row that is 52 + 4096 * 8191 = 33550388. The product is taken in
        // 64 bits.
        const uint64_t last = MOK_HEADER_SIZE + MOK_FIELD_SIZE + uint64_t(c.recordLength) * uint64_t(c.recordCount - 1);
        // Must come after the open. Patched earlier, the new bytes would be loaded too and both
        // kinds of file would give the same answer.
        patchFile(path, last, {1, 2, 3, 4});
        std::vector<uint8_t> expected = c.loadedWhole ? std::vector<uint8_t>{0, 0, 0, 0} : std::vector<uint8_t>{1, 2, 3, 4};
        EXPECT_EQ(readRecord(1, c.recordCount, 4), expected) << c.name;
        // Each row writes the same file name and expects handle 1, so the file must be closed
        // before the next row.
        closeOne(1);
    }
}

// In a child process, asked for whole: open, its last record read, having taken less than
// 100 MB at its peak.
TEST_F(MokTest, ATwoGigabyteFileAskedForWholeTakesNoMemoryForItsRecords) {
    std::string path = writeSparseFile("HUGE.MOK", "WW", 1120, 1917396, {{MOK_FIELD_INT32, 0}});
    // The child measures its own peak and reports through its exit status, the one result the
    // parent sees. On Linux ru_maxrss is in kilobytes, so 100 * 1024 is 100 MB, while loading
    // these records would take about 2 GB.
    EXPECT_EXIT(
        {
            bool read = openOne(path, 1) == 1 && readRecord(1, 1917396, 4) == std::vector<uint8_t>(4, 0);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::_Exit(read && usage.ru_maxrss < 100 * 1024 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MokTest, RecordsOfNoBytesAreRefusedUnlessThereAreNone) {
    // A 52-byte file without descriptors: nothing bounds a count of empty records.
    struct Case {
        int32_t recordCount;
        // The result of the open itself: an error code, or 1 as the handle of the only open file.
        int16_t expected;
    };
    // With a record length of 0 any count multiplies to 0 bytes and would pass a check against the
    // file size, so a count of 1 is refused just as the largest is. Only a count of 0 opens.
    for (Case c : {Case{0x7FFFFFFF, MOK_ERR_READ}, Case{1, MOK_ERR_READ}, Case{0, 1}}) {
        // The zeros give a field count of 0 and a record length of 0. The 40 bytes after the
        // header belong to nothing.
        std::vector<uint8_t> bytes(52, 0);
        bytes[0] = 'W';
        bytes[1] = 'W';
        putNumber(&bytes, 8, c.recordCount, 4, MOK_LITTLE_ENDIAN);
        EXPECT_EQ(openOne(writeBytes("empty.mok", bytes), 1), c.expected) << c.recordCount;
        // Clears the slots whether or not the open succeeded, so the next case can again expect
        // handle 1.
        mokInit();
    }
}

TEST_F(MokTest, DescriptorsMustLieInsideTheRecord) {
    struct Case {
        int16_t type, offset, length;
        // Whether the descriptor is accepted. For types other than int16, int32 and text that does
        // not depend on its offset and length, as the last row shows.
        bool inside;
    };
    // The record has 8 bytes. An int16 at 6 ends at 8 and fits, at 7 it ends at 9; an empty text
    // at 8 fits as well. 32767 + 4 and 7 + 32767 are past what 16 bits hold and would turn
    // negative there, so such sums must be made in a wider type.
    const Case cases[] = {
        {MOK_FIELD_INT16, 6, 0, true},       {MOK_FIELD_INT16, 7, 0, false},
        {MOK_FIELD_INT16, -2, 0, false},     {MOK_FIELD_INT32, 4, 0, true},
        {MOK_FIELD_INT32, 5, 0, false},      {MOK_FIELD_INT32, 32767, 0, false},
        {MOK_FIELD_TEXT, 0, 8, true},        {MOK_FIELD_TEXT, 1, 8, false},
        {MOK_FIELD_TEXT, 8, 0, true},        {MOK_FIELD_TEXT, -1, 2, false},
        {MOK_FIELD_TEXT, 0, -1, false},      {MOK_FIELD_TEXT, 7, 32767, false},
        {9, 500, 900, true},                 {0, -5, -5, true},
    };
    for (MokByteOrder order : kOrders) {
        for (const Case& c : cases) {
            MokTable t;
            t.recordLength = 8;
            // A valid first field, so the refusal has to come from checking the second one too.
            mokAddField(&t, MOK_FIELD_INT16, 0, 0);
            mokAddField(&t, c.type, c.offset, c.length);
            mokAddRecord(&t);
            // With two records a field that runs past record 1 still ends inside the file, so the
            // file size cannot be what refuses it; the record length must.
            mokAddRecord(&t);
            for (int16_t flag : kLoadFlags) {
                int16_t result = openOne(writeTable("fields.mok", t, order), flag);
                EXPECT_EQ(result, c.inside ? 1 : MOK_ERR_READ)
                    << "type " << c.type << " offset " << c.offset << " length " << c.length
                    << ", " << orderName(order) << ", " << loadName(flag);
                if (result > 0) closeOne(result);
            }
        }
    }
}

// ---- Handles and slots ------------------------------------------------------------------

TEST_F(MokTest, MissingPathFailsToOpenAndLeavesTheCountAsItWas) {
    EXPECT_EQ(openOne(writeTable("a.mok", markedTable(1), MOK_LITTLE_ENDIAN), 1), 1);
    // The failed open sits between two good ones. The second file then gets 2, not 3, so a failure
    // uses up no number.
    EXPECT_EQ(openOne(pathFor("missing.mok"), 1), MOK_ERR_OPEN);
    EXPECT_EQ(openOne(writeTable("b.mok", markedTable(2), MOK_LITTLE_ENDIAN), 1), 2);
}

TEST_F(MokTest, FailingPathStopsTheCallAndKeepsTheFilesBeforeIt) {
    std::string a = writeTable("a.mok", markedTable(11), MOK_BIG_ENDIAN);
    std::string c = writeTable("c.mok", markedTable(33), MOK_LITTLE_ENDIAN);
    std::vector<int16_t> handles;
    // The missing path is second of three. The call ends there: the first file stays open and the
    // third is not tried.
    EXPECT_EQ(openAll({a, pathFor("missing.mok"), c}, {1, 0, 1}, &handles), MOK_ERR_OPEN);
    // -7 marks entries the call did not write. Only handles of files it opened are filled in, so a
    // caller must not read the rest after an error.
    EXPECT_EQ(handles, (std::vector<int16_t>{1, -7, -7}));
    EXPECT_EQ(markOf(1), 11);
    // A read with no buffer and no capacity succeeds on an open file, so here it tests the handle
    // and nothing else.
    EXPECT_EQ(mokReadRecords(2, 1, 1, nullptr, 0), MOK_ERR_HANDLE);
    // The third file opens by itself and takes the slot after the first, which shows that it was
    // passed over and not refused.
    EXPECT_EQ(openOne(c, 0), 2);
    EXPECT_EQ(markOf(2), 33);
}

// The two files have different byte orders. Reading 200 through handle 1 after the move therefore
// needs the second file's byte order to move with it, not only its records.
TEST_F(MokTest, TwoFilesInOneCallAndTheSecondMovesDownWhenTheFirstCloses) {
    std::string a = writeTable("a.mok", markedTable(100), MOK_LITTLE_ENDIAN);
    std::string b = writeTable("b.mok", markedTable(200), MOK_BIG_ENDIAN);
    for (int16_t flag : kLoadFlags) {
        std::vector<int16_t> handles;
        ASSERT_EQ(openAll({a, b}, {flag, flag}, &handles), MOK_OK);
        EXPECT_EQ(handles, (std::vector<int16_t>{1, 2}));
        // Closing a file shifts the ones above it down by one, so handles above the closed one
        // must be lowered by whoever holds them.
        EXPECT_EQ(closeOne(1), MOK_NONE) << loadName(flag);
        EXPECT_EQ(markOf(1), 200) << loadName(flag);
        EXPECT_EQ(markOf(2), -1);
        EXPECT_EQ(mokReadRecords(2, 1, 1, nullptr, 0), MOK_ERR_HANDLE);
        // Handle 2 went stale when the file moved. Closing it is refused, and the file is closed
        // under its new number in the next line.
        EXPECT_EQ(closeOne(2), MOK_ERR_HANDLE);
        EXPECT_EQ(closeOne(1), MOK_NONE);
    }
}

TEST_F(MokTest, CloseInListOrder) {
    std::string a = writeTable("a.mok", markedTable(1), MOK_LITTLE_ENDIAN);
    std::string b = writeTable("b.mok", markedTable(2), MOK_LITTLE_ENDIAN);
    std::vector<int16_t> handles;

    ASSERT_EQ(openAll({a, b}, {1, 1}, &handles), MOK_OK);
    // Handles in the list are looked up one after another as they stand at that moment. Closing 1
    // moves the other file into slot 1, so by its turn 2 names nothing and the call reports a bad
    // handle with one file still open.
    const int16_t ascending[] = {1, 2};
    EXPECT_EQ(mokClose(ascending, 2), MOK_ERR_HANDLE);
    EXPECT_EQ(markOf(1), 2) << "the first closed, the second moved down";
    closeOne(1);

    ASSERT_EQ(openAll({a, b}, {1, 1}, &handles), MOK_OK);
    // Closing from the highest handle down moves no file that is still to be closed, so each
    // number in the list keeps its meaning.
    const int16_t descending[] = {2, 1};
    EXPECT_EQ(mokClose(descending, 2), MOK_NONE);
    EXPECT_EQ(markOf(1), -1);
    EXPECT_EQ(openOne(a, 1), 1) << "both slots free again";
}

TEST_F(MokTest, CloseRefusesHandlesOfNoOpenFile) {
    EXPECT_EQ(closeOne(1), MOK_ERR_HANDLE) << "nothing open";
    ASSERT_EQ(openOne(writeTable("a.mok", markedTable(5), MOK_LITTLE_ENDIAN), 1), 1);
    // 0 and -1 are below the first handle, 2 and 8 are slots without a file, 9 and 32767 are past
    // the last slot. All get the same answer.
    for (int16_t bad : {0, -1, 2, 8, 9, 32767}) {
        EXPECT_EQ(closeOne(bad), MOK_ERR_HANDLE) << bad;
    }
    EXPECT_EQ(markOf(1), 5);
    // An empty list closes nothing and counts as success; the null pointer is not read.
    EXPECT_EQ(mokClose(nullptr, 0), MOK_NONE);
}

TEST_F(MokTest, EightFilesOpenAndANinthIsRefusedWithoutTouchingASlot) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; i++) {
        paths.push_back(writeTable("f" + std::to_string(i) + ".mok", markedTable(i * 10),
                                   i % 2 ? MOK_LITTLE_ENDIAN : MOK_BIG_ENDIAN));
    }
    // Odd files are little-endian and loaded whole, even ones big-endian and read on demand, so
    // neighbouring slots differ in both ways and a mix-up between them would show.
    for (int i = 1; i <= 8; i++) EXPECT_EQ(openOne(paths[size_t(i - 1)], int16_t(i % 2)), i);
    // The ninth file is there and valid. Running out of slots gives the same code as a path that
    // cannot be opened.
    EXPECT_EQ(openOne(paths[8], 1), MOK_ERR_OPEN);
    // Read back after the refusal, so that a ninth file written over any of the eight would be
    // seen.
    for (int i = 1; i <= 8; i++) EXPECT_EQ(markOf(int16_t(i)), i * 10) << "slot " << i;
    EXPECT_EQ(mokReadRecords(9, 1, 1, nullptr, 0), MOK_ERR_HANDLE);

    // Freeing one slot makes room again, in the last place.
    EXPECT_EQ(closeOne(3), MOK_NONE);
    // Files 4 to 8 moved down by one, so slot 3 now holds file 4 with its mark 40. That leaves
    // slot 8 free for the ninth.
    EXPECT_EQ(markOf(3), 40);
    EXPECT_EQ(openOne(paths[8], 1), 8);
    EXPECT_EQ(markOf(8), 90);
}

TEST_F(MokTest, NinePathsInOneCallOpenEightThenStop) {
    std::vector<std::string> paths;
    for (int i = 1; i <= 9; i++) {
        std::string name = "f" + std::to_string(i) + ".mok";
        paths.push_back(writeTable(name, markedTable(i), MOK_LITTLE_ENDIAN));
    }
    std::vector<int16_t> handles;
    EXPECT_EQ(openAll(paths, std::vector<int16_t>(9, 1), &handles), MOK_ERR_OPEN);
    // The call reports an error although eight files were opened. Their handles are valid and the
    // caller has to close them.
    EXPECT_EQ(handles, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, -7}));
    EXPECT_EQ(markOf(8), 8);
}

TEST_F(MokTest, InitForgetsEveryOpenFile) {
    std::string a = writeTable("a.mok", markedTable(1), MOK_LITTLE_ENDIAN);
    // One path is opened twice, once loaded and once on demand, so the reset has files of both
    // kinds to forget.
    openOne(a, 1);
    openOne(a, 0);
    mokInit();
    EXPECT_EQ(markOf(1), -1);
    // Numbering starts from 1 again, as before the first open.
    EXPECT_EQ(openOne(a, 1), 1);
}

TEST_F(MokTest, LongPathIsCutAtTwoHundredFiftyFiveBytes) {
    // Entry filled to the brim with no zero byte: the open must not read past it.
    std::vector<char> entry(MOK_PATH_SIZE, 'x');
    // Set to a value no open gives, so that the last check can tell whether the failing call wrote
    // to it.
    int16_t handle = -7;
    const int16_t flag = 1;
    // mokOpen takes an array of fixed-size path entries. The vector is exactly one entry long, so
    // any read past the entry leaves the allocation.
    auto paths = reinterpret_cast<const char(*)[MOK_PATH_SIZE]>(entry.data());
    EXPECT_EQ(mokOpen(paths, 1, &handle, &flag), MOK_ERR_OPEN);
    EXPECT_EQ(handle, -7);
}
