// The record writer: puts stay inside their field and record, encoding leaves bytes outside
// the record alone.
#include "mok_fixture.h"

#include <algorithm>
#include <functional>

namespace {

// Eight-byte records: text 0..3, int16 4..5, int16 6..7; an int32 and a text that reach past
// the record's end.
enum : int16_t { W_TEXT = 1, W_INT16, W_LAST_INT16, W_INT32_OUTSIDE, W_TEXT_OUTSIDE };

// Fields are numbered from 1 in the order they are added here, which is why the enum starts at 1
// and must keep the same order. The fill comes last because it covers only bytes already in
// t.records.
MokTable writerTable() {
    MokTable t;
    t.recordLength = 8;
    mokAddField(&t, MOK_FIELD_TEXT, 0, 4);
    mokAddField(&t, MOK_FIELD_INT16, 4, 0);
    mokAddField(&t, MOK_FIELD_INT16, 6, 0);
    // Bytes 6..9 of an eight-byte record: a write here would also change the first two bytes of
    // the next record.
    mokAddField(&t, MOK_FIELD_INT32, 6, 0);
    mokAddField(&t, MOK_FIELD_TEXT, 6, 4);
    mokAddRecord(&t);
    mokAddRecord(&t);
    std::fill(t.records.begin(), t.records.end(), 0xEE);
    return t;
}

}  // namespace

TEST(MokWriter, PutsWriteOnlyTheirOwnField) {
    struct Case {
        const char* what;
        std::function<void(MokTable*)> put;
        std::vector<uint8_t> record1;  // record 2 stays 0xEE in every case
    };
    const uint8_t E = 0xEE;
    const Case cases[] = {
        {"text cut to its length less one, zeros to its end",
         [](MokTable* t) { mokPutText(t, 1, W_TEXT, "abcdef"); },
         {'a', 'b', 'c', 0, E, E, E, E}},
        {"short text zero-filled", [](MokTable* t) { mokPutText(t, 1, W_TEXT, "a"); },
         {'a', 0, 0, 0, E, E, E, E}},
        {"int16", [](MokTable* t) { mokPutInt16(t, 1, W_INT16, 0x0102); },
         {E, E, E, E, 0x02, 0x01, E, E}},
        {"int16 at the record's end", [](MokTable* t) { mokPutInt16(t, 1, W_LAST_INT16, -1); },
         {E, E, E, E, E, E, 0xFF, 0xFF}},
        {"int32 past the end", [](MokTable* t) { mokPutInt32(t, 1, W_INT32_OUTSIDE, -1); },
         {E, E, E, E, E, E, E, E}},
        {"text past the end", [](MokTable* t) { mokPutText(t, 1, W_TEXT_OUTSIDE, "xyz"); },
         {E, E, E, E, E, E, E, E}},
        {"wrong type", [](MokTable* t) { mokPutInt16(t, 1, W_TEXT, 1); },
         {E, E, E, E, E, E, E, E}},
        {"field 0 and past the last",
         [](MokTable* t) {
             // With five fields, 0 and 6 are the nearest numbers on either side of the valid
             // range; records 0 and 3 below play the same part for two records.
             mokPutInt16(t, 1, 0, 1);
             mokPutInt16(t, 1, 6, 1);
         },
         {E, E, E, E, E, E, E, E}},
        {"records 0 and past the last",
         [](MokTable* t) {
             mokPutInt16(t, 0, W_INT16, 1);
             mokPutInt16(t, 3, W_INT16, 1);
         },
         {E, E, E, E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        // A fresh table per case keeps one put's bytes from showing up in the next comparison.
        MokTable t = writerTable();
        c.put(&t);
        EXPECT_EQ(tableRecord(t, 1), c.record1) << c.what;
        // Catches a put that spills over the end of record 1, which the comparison above cannot
        // see.
        EXPECT_EQ(tableRecord(t, 2), std::vector<uint8_t>(8, E)) << c.what;
    }
}

TEST(MokWriter, BigEndianReversesOnlyNumbersInsideTheRecord) {
    MokTable t = writerTable();
    mokPutText(&t, 1, W_TEXT, "ab");
    mokPutInt16(&t, 1, W_INT16, 0x0102);
    mokPutInt16(&t, 1, W_LAST_INT16, 0x0304);
    std::vector<uint8_t> bytes = mokEncode(t, MOK_BIG_ENDIAN);
    // The 16 at the end is two records of eight bytes.
    ASSERT_EQ(bytes.size(), size_t(MOK_HEADER_SIZE + 5 * MOK_FIELD_SIZE + 16));
    const uint8_t* record = &bytes[MOK_HEADER_SIZE + 5 * MOK_FIELD_SIZE];
    // The text keeps its order, while 0x0102, held as 02 01 in the table, comes out as 01 02.
    const std::vector<uint8_t> expected = {'a', 'b', 0, 0, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(std::vector<uint8_t>(record, record + 8), expected);
    // Reversing the int32 as well would turn bytes 03 04 EE EE into EE EE 04 03 and so change both
    // records. Record 2's own numbers consist of equal bytes, so reversing them does not show.
    EXPECT_EQ(std::vector<uint8_t>(record + 8, record + 16), std::vector<uint8_t>(8, 0xEE))
        << "record 1's int32 past its end is never reversed into record 2";
}
