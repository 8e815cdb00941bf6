// Reading records by number: byte order, loaded and on-demand files, ranges and buffer sizes.
#include "mok_fixture.h"
#include "tests/platform/memory_limit.h"

#include <unistd.h>

TEST_F(MokTest, RecordsReadInTheMachinesOrderOnEveryRead) {
    MokTable t = mixedTable(5);
    for (MokByteOrder order : kOrders) {
        for (int16_t flag : kLoadFlags) {
            MokHandle h = openOne(writeTable("mixed.mok", t, order), flag);
            ASSERT_EQ(h, 1);
            // The second pass would differ if a read changed the loaded copy's byte order in place
            // each time: swapping twice brings the file's order back.
            for (int pass = 1; pass <= 2; pass++) {
                for (int32_t r = 1; r <= 5; r++) {
                    EXPECT_EQ(readRecord(h, r, t.recordLength), tableRecord(t, r))
                        << orderName(order) << ", " << loadName(flag) << ", record " << r
                        << ", pass " << pass;
                }
            }
            // Both ends of a range are included: 2 to 4 is three records, 42 bytes.
            std::vector<uint8_t> range(3 * size_t(t.recordLength));
            ASSERT_EQ(mokReadRecords(h, 2, 4, range.data(), range.size()), MOK_OK);
            // Records lie one after another in the table, so the bytes from record 2 onward can be
            // compared with the whole range at once.
            const uint8_t* expected = mokRecordBytes(&t, 2);
            EXPECT_EQ(range, std::vector<uint8_t>(expected, expected + range.size()))
                << orderName(order) << ", " << loadName(flag);
            closeOne(h);
        }
    }
}

TEST_F(MokTest, AnyMarkOtherThanWWIsBigEndian) {
    // Built by hand from the format: one int16 at 0, one int32 at 2, one record.
    std::vector<uint8_t> bytes = {'X', 'Y', 0, 2, 0, 0, 0, 6, 0, 0, 0, 1};
    // High byte first, a descriptor has its type in bytes 0 and 1 and its offset in 2 and 3, so
    // the second one places its int32 at offset 2.
    const uint8_t int16Field[8] = {0, MOK_FIELD_INT16, 0, 0, 0, 0, 0, 0};
    const uint8_t int32Field[8] = {0, MOK_FIELD_INT32, 0, 0, 0, 2, 0, 0};
    for (const uint8_t* d : {int16Field, int32Field}) {
        bytes.insert(bytes.end(), d, d + 8);
        // Fills each descriptor up to its 40 bytes. Without this the next descriptor and the
        // record would be looked for at the wrong place.
        bytes.insert(bytes.end(), 32, 0);
    }
    // FF FE is -2 with the high byte first, but -257 with the low byte first, so a wrong byte
    // order cannot pass. The int32 has four different bytes for the same reason.
    const uint8_t record[6] = {0xFF, 0xFE, 0x0A, 0x0B, 0x0C, 0x0D};
    bytes.insert(bytes.end(), record, record + 6);

    for (int16_t flag : kLoadFlags) {
        MokHandle h = openOne(writeBytes("xy.mok", bytes), flag);
        ASSERT_EQ(h, 1) << loadName(flag);
        uint8_t got[6] = {};
        ASSERT_EQ(mokReadRecords(h, 1, 1, got, sizeof got), MOK_OK);
        // The values are copied out because the int32 starts at byte 2 and is not aligned for a
        // direct access.
        int16_t first;
        int32_t second;
        std::memcpy(&first, got, 2);
        std::memcpy(&second, got + 2, 4);
        EXPECT_EQ(first, -2) << loadName(flag);
        EXPECT_EQ(second, 0x0A0B0C0D) << loadName(flag);
        closeOne(h);
    }

    // The writer's big-endian file is the same bytes under its own mark.
    MokTable t;
    t.recordLength = 6;
    mokAddField(&t, MOK_FIELD_INT16, 0, 0);
    mokAddField(&t, MOK_FIELD_INT32, 2, 0);
    mokAddRecord(&t);
    mokPutInt16(&t, 1, 1, -2);
    mokPutInt32(&t, 1, 2, 0x0A0B0C0D);
    std::vector<uint8_t> written = mokEncode(t, MOK_BIG_ENDIAN);
    // The mark is the one difference allowed between the two files. Once the writer's own is taken
    // over, every other byte must agree, which ties the encoder to the layout built by hand.
    bytes[0] = written[0];
    bytes[1] = written[1];
    // WW would make the reader take the file as little-endian, so the writer's big-endian mark
    // must differ from it.
    EXPECT_NE(written[0], 'W');
    EXPECT_EQ(written, bytes);
}

TEST_F(MokTest, ReadRangeMustLieWithinTheRecords) {
    struct Case {
        int32_t first, last;
        int16_t expected;
    };
    // A range that reaches outside 1 to 4 is refused whole, not shortened, and a reversed one is
    // not taken as empty. In the last case the number of records, 2 * 0x7FFFFFFF + 1, would wrap
    // to -1 in 32 bits, so the ends must be checked before any size is worked out.
    const Case cases[] = {
        {1, 1, MOK_OK},   {1, 4, MOK_OK},    {4, 4, MOK_OK},         {0, 1, MOK_NONE},
        {-1, 1, MOK_NONE}, {2, 1, MOK_NONE}, {4, 5, MOK_NONE},       {5, 5, MOK_NONE},
        {1, 0x7FFFFFFF, MOK_NONE},           {-0x7FFFFFFF, 0x7FFFFFFF, MOK_NONE},
    };
    MokTable t = mixedTable(4);
    std::string path = writeTable("mixed.mok", t, MOK_BIG_ENDIAN);
    for (int16_t flag : kLoadFlags) {
        MokHandle h = openOne(path, flag);
        for (const Case& c : cases) {
            // Room for all four records, filled with a byte that shows any write. The size of the
            // buffer is thus never a reason for refusal.
            std::vector<uint8_t> buffer(4 * size_t(t.recordLength), 0xEE);
            EXPECT_EQ(mokReadRecords(h, c.first, c.last, buffer.data(), buffer.size()), c.expected)
                << c.first << ".." << c.last << ", " << loadName(flag);
            if (c.expected != MOK_OK) {
                EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xEE))
                    << "refused reads write nothing";
            }
        }
        closeOne(h);
    }
}

TEST_F(MokTest, ReadOfNoOpenFileIsABadHandle) {
    uint8_t buffer[4] = {};
    // Nothing is open, so even 1 is bad. This is an error code of its own, apart from the MOK_NONE
    // given for a bad range in an open file.
    for (MokHandle h : {0, 1, -1, 9}) {
        EXPECT_EQ(mokReadRecords(h, 1, 1, buffer, 4), MOK_ERR_HANDLE) << h;
    }
}

TEST_F(MokTest, SmallBufferGetsTheRecordsPrefixAndNothingMore) {
    // 17 bytes of three 14-byte records: the cut goes through the int32 of record 2.
    MokTable t = mixedTable(3);
    for (MokByteOrder order : kOrders) {
        for (int16_t flag : kLoadFlags) {
            MokHandle h = openOne(writeTable("mixed.mok", t, order), flag);
            // A null buffer is accepted when the capacity is 0. The range and the handle are still
            // checked, so this can be used to ask whether a read would be allowed.
            EXPECT_EQ(mokReadRecords(h, 1, 3, nullptr, 0), MOK_OK) << "no room, nothing written";
            // The capacities cut at nothing, inside record 1, three bytes into record 2, and one
            // byte before the end of the 42. A short buffer is not an error, and the result does
            // not say that something was left out.
            for (size_t capacity : {size_t(0), size_t(5), size_t(17), size_t(41)}) {
                // Eight bytes more than the call is told of. They must keep their 0xEE, so a write
                // past the capacity is caught.
                std::vector<uint8_t> buffer(capacity + 8, 0xEE);
                ASSERT_EQ(mokReadRecords(h, 1, 3, buffer.data(), capacity), MOK_OK);
                // The expected bytes are the start of the records in the machine's order. A
                // big-endian number split by the cut must be turned round as a whole first: its
                // first bytes in the buffer come from its last bytes in the file.
                std::vector<uint8_t> expected(t.records.begin(),
                                              t.records.begin() + long(capacity));
                expected.insert(expected.end(), 8, 0xEE);
                EXPECT_EQ(buffer, expected) << orderName(order) << ", " << loadName(flag)
                                            << ", capacity " << capacity;
            }
            closeOne(h);
        }
    }
}

TEST_F(MokTest, LargeBufferIsZeroFilledPastTheRecords) {
    MokTable t = mixedTable(3);
    for (int16_t flag : kLoadFlags) {
        MokHandle h = openOne(writeTable("mixed.mok", t, MOK_BIG_ENDIAN), flag);
        // Record 3 takes 14 bytes and the other 86 must become 0. The capacity passed has to be
        // the true size of the buffer, since everything up to it is written.
        std::vector<uint8_t> buffer(100, 0xEE);
        ASSERT_EQ(mokReadRecords(h, 3, 3, buffer.data(), buffer.size()), MOK_OK);
        std::vector<uint8_t> expected = tableRecord(t, 3);
        expected.resize(100, 0);
        EXPECT_EQ(buffer, expected) << loadName(flag);
        closeOne(h);
    }
}

TEST_F(MokTest, WorkAndSearchRecordsReadWhole) {
    MokTable works = makeWorkTable(212);
    MokHandle h = openOne(writeTable("001.mok", works, MOK_LITTLE_ENDIAN), 1);
    std::vector<uint8_t> record = readRecord(h, 212, WORK_RECORD_LENGTH);
    // The title starts at byte 512 and the genre list at 640. Both end with a zero inside the
    // record, so they can be read as C strings where they lie.
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[512]), "title 212");
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[640]), "ink,paper");
    EXPECT_EQ(record, tableRecord(works, 212));

    MokTable search = makeSearchTable(40);
    MokHandle s = openOne(writeTable("021.mok", search, MOK_BIG_ENDIAN), 1);
    // The works file is still open in slot 1, so two files of different record length and byte
    // order are held side by side.
    EXPECT_EQ(s, 2);
    // The first record and the last two. Record 1 has the number 3 - 200 = -197 and record 40 has
    // -80, so the sign must survive the change of byte order.
    for (int32_t r : {1, 39, 40}) {
        std::vector<uint8_t> entry = readRecord(s, r, 132);
        int16_t chapter, number;
        std::memcpy(&chapter, &entry[0], 2);
        // The record starts with two int16 values and its text follows at byte 4.
        std::memcpy(&number, &entry[2], 2);
        EXPECT_EQ(chapter, r % 5);
        EXPECT_EQ(number, r * 3 - 200);
        std::string title = "row " + std::to_string(r);
        EXPECT_STREQ(reinterpret_cast<const char*>(&entry[4]), title.c_str());
    }
}

TEST_F(MokTest, OnDemandReadOfAFileCutAfterOpenIsAShortRead) {
    MokTable t = mixedTable(3);
    std::string path = writeTable("mixed.mok", t, MOK_BIG_ENDIAN);
    MokHandle h = openOne(path, 0);
    ASSERT_EQ(h, 1);
    // Leaves 226 bytes: the header, five descriptors and record 1. The file was complete when it
    // was opened, so only the reads can notice.
    ASSERT_EQ(truncate(path.c_str(), MOK_HEADER_SIZE + 5 * MOK_FIELD_SIZE + t.recordLength), 0);
    std::vector<uint8_t> buffer(size_t(t.recordLength));
    // Record 1 is still there and reads as before. A read on demand fails only if it needs bytes
    // that are gone.
    EXPECT_EQ(mokReadRecords(h, 1, 1, buffer.data(), buffer.size()), MOK_OK);
    EXPECT_EQ(buffer, tableRecord(t, 1));
    EXPECT_EQ(mokReadRecords(h, 2, 2, buffer.data(), buffer.size()), MOK_ERR_READ);
    // 20 bytes take record 1 and six bytes of record 2. Since record 2 is gone the whole call
    // fails, though its first record could be read.
    std::vector<uint8_t> partOfTwo(size_t(t.recordLength) + 6);
    EXPECT_EQ(mokReadRecords(h, 1, 3, partOfTwo.data(), partOfTwo.size()), MOK_ERR_READ)
        << "the record cut by a small buffer is read whole";

    // The loaded copy does not care.
    MokHandle loaded = openOne(writeTable("whole.mok", t, MOK_BIG_ENDIAN), 1);
    EXPECT_EQ(mokReadRecords(loaded, 3, 3, buffer.data(), buffer.size()), MOK_OK);
    EXPECT_EQ(buffer, tableRecord(t, 3));
}

namespace {

// One record claimed a thousand MiB long, big-endian, with an int32 field across the end of
// a 4 KiB buffer: the buffer gets the record's first bytes in the machine's order.
bool readsThePartOfAHugeRecord(const std::string& path) {
    // The function runs first in the test and then in a child that inherits the open file, so each
    // run has to start with empty slots.
    mokInit();
    std::vector<int16_t> handles(1, 0);
    char entry[1][MOK_PATH_SIZE] = {};
    // copy adds no zero of its own. The entry is cleared beforehand and one byte is held back, so
    // the path is always ended.
    path.copy(entry[0], MOK_PATH_SIZE - 1);
    const int16_t onDemand = 0;
    if (mokOpen(entry, 1, handles.data(), &onDemand) != MOK_OK) return false;
    std::vector<uint8_t> buffer(4096, 0xEE);
    if (mokReadRecords(handles[0], 1, 1, buffer.data(), buffer.size()) != MOK_OK) return false;
    // The int16 01 02 comes out as 02 01. The int32 11 22 33 44 at 4094 becomes 44 33 22 11, of
    // which two bytes fit. Those two are its last bytes in the file, past the 4096 the buffer
    // takes, so the read must go on to the end of the field.
    return buffer[0] == 0x02 && buffer[1] == 0x01 && buffer[4094] == 0x44 && buffer[4095] == 0x33 &&
           buffer[2] == 0 && buffer[4093] == 0;
}

}  // namespace

TEST_F(MokTest, APartOfAHugeRecordReadsOnlyWhatTheBufferTakes) {
    std::string path = writeSparseFile("HUGE.MOK", "BE", 1 << 30, 1, {{MOK_FIELD_INT16, 0}, {MOK_FIELD_INT32, 4094}});
    // Two descriptors of 40 after the 12 of the header, so the record begins at byte 92.
    const uint64_t records = MOK_HEADER_SIZE + 2 * MOK_FIELD_SIZE;
    patchFile(path, records, {0x01, 0x02});
    patchFile(path, records + 4094, {0x11, 0x22, 0x33, 0x44});
    // Run without a limit first, so that a failure in the child points to memory and not to the
    // bytes read.
    EXPECT_TRUE(readsThePartOfAHugeRecord(path));
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // With 64 MiB to spare a block of the whole record cannot be had.
    EXPECT_EXIT(
        {
            limitAddressSpace(size_t(64) << 20);
            std::_Exit(readsThePartOfAHugeRecord(path) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}
