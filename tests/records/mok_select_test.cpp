// Counting and selecting records by conditions: operators, connectives, refinement, limits.
#include "mok_fixture.h"
#include "tests/platform/memory_limit.h"

#include <unistd.h>

namespace {

// One condition of a selection. The connective says how it is joined to the one after it, so the
// last keeps MOK_END.
struct Condition {
    int16_t field;
    int16_t op;
    // The plain text of the value, numbers included; the length byte is put in front of it when
    // the request is built.
    std::string value;
    int16_t connective = MOK_END;
};

using Records = std::vector<int32_t>;

// Runs mokSelect over cleared 256-byte value entries.
int32_t selectWhere(MokHandle h, const std::vector<Condition>& conditions, int16_t refine = 0) {
    std::vector<int16_t> fields, ops, connectives;
    // The extra byte keeps the vector from being empty when there are no conditions.
    std::vector<uint8_t> values(conditions.size() * MOK_VALUE_SIZE + 1, 0);
    for (size_t j = 0; j < conditions.size(); j++) {
        fields.push_back(conditions[j].field);
        ops.push_back(conditions[j].op);
        connectives.push_back(conditions[j].connective);
        // An entry is a length byte followed by the text, so "b" becomes 01 62 and then zeros. The
        // zeros matter: ordering compares bytes past the end of the text as well.
        values[j * MOK_VALUE_SIZE] = uint8_t(conditions[j].value.size());
        conditions[j].value.copy(reinterpret_cast<char*>(&values[j * MOK_VALUE_SIZE + 1]),
                                 MOK_MAX_VALUE_LENGTH);
    }
    // mokSelect may write into the value entries, which is why it gets this copy and not the
    // caller's strings.
    return mokSelect(h, fields.data(), reinterpret_cast<uint8_t(*)[MOK_VALUE_SIZE]>(values.data()),
                     ops.data(), connectives.data(), int16_t(conditions.size()), refine);
}

// Walks the selection from 1 until the answer is negative. An empty selection, no selection and a
// bad handle all give an empty list, so tests that must tell them apart ask mokGetSelected
// directly.
Records selection(MokHandle h) {
    Records out;
    for (int32_t k = 1;; k++) {
        int32_t r = mokGetSelected(h, k);
        if (r < 0) return out;
        out.push_back(r);
    }
}

// Field 1: text of 16 bytes; 2: int16; 3: int32; 4: text of 300 bytes; 5: a kept type.
enum : int16_t { F_TEXT = 1, F_INT16, F_INT32, F_LONG_TEXT, F_KEPT };

MokTable conditionTable() {
    struct Row {
        const char* text;
        int16_t small;
        int32_t large;
    };
    // The numbers include some whose order by bytes is not their order by value, such as 256 and
    // 16777216. Among the texts, "x, ab" has a token that starts with a space and "ab,,cd" has an
    // empty one between its commas.
    const Row rows[] = {
        {"x,ab,y", 1, 1},  {",ab", 2, -1},  {"abc", 256, 256},       {"x, ab", -5, 70000},
        {"", 0, 0},        {"ab,,cd", 7, 2}, {"b", 300, 16777216},
    };
    MokTable t;
    // 16 + 2 + 4 + 300 + 2 bytes. The fields follow each other without gaps, so the int32 at 18 is
    // not aligned.
    t.recordLength = 324;
    mokAddField(&t, MOK_FIELD_TEXT, 0, 16);
    mokAddField(&t, MOK_FIELD_INT16, 16, 0);
    mokAddField(&t, MOK_FIELD_INT32, 18, 0);
    mokAddField(&t, MOK_FIELD_TEXT, 22, 300);
    // Neither a text nor a number type: a file with such a field opens, but a condition on it is
    // refused.
    mokAddField(&t, 4, 322, 2);
    for (const Row& row : rows) {
        int32_t r = mokAddRecord(&t);
        mokPutText(&t, r, F_TEXT, row.text);
        mokPutInt16(&t, r, F_INT16, row.small);
        mokPutInt32(&t, r, F_INT32, row.large);
        // Only record 1 has a text here, so a match on this field can be told from a match of
        // everything.
        mokPutText(&t, r, F_LONG_TEXT, r == 1 ? "long" : "");
    }
    return t;
}


class MokSelectTest : public MokTest {
protected:
    // Runs body once per byte order and load flag on the condition table, handle 1.
    template <typename Body>
    void forEachForm(Body body) {
        MokTable t = conditionTable();
        for (MokByteOrder order : kOrders) {
            std::string path = writeTable("conditions.mok", t, order);
            for (int16_t flag : kLoadFlags) {
                SCOPED_TRACE(std::string(orderName(order)) + ", " + loadName(flag));
                // A failed assertion returns from this function only. The test that called it goes
                // on after the call.
                ASSERT_EQ(openOne(path, flag), 1);
                body(MokHandle(1));
                // The selection goes with the file, so each form starts without one. Tests that
                // check refining before any selection depend on this.
                closeOne(1);
            }
        }
    }
};

}  // namespace

// ---- Counting ----------------------------------------------------------------------------

TEST_F(MokTest, SelectWithoutConditionsCountsTheRecords) {
    MokHandle h = openOne(writeTable("001.mok", makeWorkTable(212), MOK_LITTLE_ENDIAN), 1);
    // Opening a file selects nothing; the first mokSelect does.
    EXPECT_EQ(mokGetSelected(h, 1), MOK_NONE) << "no selection yet";
    // Without conditions the four arrays are not read and may be null. The call also makes all the
    // records the current selection.
    EXPECT_EQ(mokSelect(h, nullptr, nullptr, nullptr, nullptr, 0, 0), 212);
    EXPECT_EQ(mokGetSelected(h, 1), 1);
    EXPECT_EQ(mokGetSelected(h, 212), 212);
    EXPECT_EQ(mokGetSelected(h, 213), MOK_NONE);
    EXPECT_EQ(mokGetSelected(h, 0), MOK_NONE);
    // A handle without a file is told apart from a position outside the selection, which gives
    // MOK_NONE.
    EXPECT_EQ(mokGetSelected(2, 1), MOK_ERR_HANDLE);
    EXPECT_EQ(mokSelect(2, nullptr, nullptr, nullptr, nullptr, 0, 0), MOK_ERR_HANDLE);
}

TEST_F(MokTest, CountsAndSelectionsGoPastSixteenBits) {
    // 70000 records: past both 32767 and 65535. Field 1 holds r % 2, field 2 holds r.
    const int32_t records = 70000;
    MokTable t;
    t.recordLength = 6;
    mokAddField(&t, MOK_FIELD_INT16, 0, 0);
    mokAddField(&t, MOK_FIELD_INT32, 2, 0);
    for (int32_t r = 1; r <= records; r++) {
        mokAddRecord(&t);
        // Odd records hold 1, so half of them match, and those 35000 are themselves more than a
        // signed 16-bit count can hold.
        mokPutInt16(&t, r, 1, int16_t(r % 2));
        mokPutInt32(&t, r, 2, r);
    }
    for (MokByteOrder order : kOrders) {
        std::string path = writeTable("many.mok", t, order);
        for (int16_t flag : kLoadFlags) {
            SCOPED_TRACE(std::string(orderName(order)) + ", " + loadName(flag));
            MokHandle h = openOne(path, flag);
            ASSERT_EQ(h, 1);
            // Cut to 16 bits the count would be 70000 - 65536 = 4464.
            EXPECT_EQ(mokSelect(h, nullptr, nullptr, nullptr, nullptr, 0, 0), records);
            EXPECT_EQ(mokGetSelected(h, records), records);
            EXPECT_EQ(mokGetSelected(h, records + 1), MOK_NONE);
            EXPECT_EQ(readRecord(h, records, t.recordLength), tableRecord(t, records));

            EXPECT_EQ(selectWhere(h, {{1, MOK_OP_EQUAL, "1"}}), records / 2);
            // The last odd number up to 70000 is 69999, found at position 35000.
            EXPECT_EQ(mokGetSelected(h, records / 2), records - 1);
            // Refines the odd records, so 69999 is found because it is odd as well as equal. The
            // record number kept must be the one in the file, not the position in the earlier
            // selection.
            EXPECT_EQ(selectWhere(h, {{2, MOK_OP_EQUAL, "69999"}}, 1), 1);
            EXPECT_EQ(selection(h), (Records{69999}));
            closeOne(h);
        }
    }
}

TEST_F(MokTest, SelectionsBelongToTheirFileAndMoveDownWithIt) {
    MokHandle a = openOne(writeTable("a.mok", makeSearchTable(10), MOK_LITTLE_ENDIAN), 1);
    // The second file is big-endian and read on demand, so a selection kept per slot instead of
    // per file would meet quite different records.
    MokHandle b = openOne(writeTable("b.mok", makeSearchTable(30), MOK_BIG_ENDIAN), 0);
    EXPECT_EQ(selectWhere(a, {{3, MOK_OP_CONTAINS, "row 1"}}), 2);  // rows 1 and 10
    EXPECT_EQ(selectWhere(b, {{1, MOK_OP_EQUAL, "0"}}), 6);         // rows 5, 10, ... 30
    EXPECT_EQ(selection(a), (Records{1, 10}));
    closeOne(a);
    // The second file is now handle 1 and its selection came with it. The first file's selection
    // is gone.
    EXPECT_EQ(selection(1), (Records{5, 10, 15, 20, 25, 30}));
}

TEST_F(MokTest, WorksFileSearchedByTitleAndGenre) {
    MokHandle h = openOne(writeTable("001.mok", makeWorkTable(212), MOK_BIG_ENDIAN), 1);
    EXPECT_EQ(selectWhere(h, {{WORK_TITLE, MOK_OP_CONTAINS, "title 21"}}), 4);
    EXPECT_EQ(selection(h), (Records{21, 210, 211, 212}));
    // The genre field holds a list such as "ink,paper", and equality holds if any one of its
    // tokens is the value.
    EXPECT_EQ(selectWhere(h, {{WORK_GENRE, MOK_OP_EQUAL, "paper"}}), 106);
    EXPECT_EQ(selectWhere(h, {{WORK_TEXT, MOK_OP_CONTAINS, "rtnsecond"}}), 212);
}

// ---- Operators ---------------------------------------------------------------------------

TEST_F(MokSelectTest, EachOperatorOnEachFieldType) {
    struct Case {
        int16_t field, op;
        const char* value;
        Records expected;
    };
    // Each operator has the value on its left: GREATER "b" holds where "b" is above the text, so
    // for ",ab", "abc", "" and "ab,,cd". Numbers are compared byte by byte in the same way. For
    // int32 LESS "1", the bytes 01 00 00 00 are below those of -1, 70000 and 2, but above
    // 16777216, which is 00 00 00 01.
    const Case cases[] = {
        // Texts: tokens for equality, substrings for containment.
        {F_TEXT, MOK_OP_EQUAL, "ab", {1, 2, 6}},
        {F_TEXT, MOK_OP_EQUAL, "b", {7}},
        {F_TEXT, MOK_OP_EQUAL, "", {}},
        {F_TEXT, MOK_OP_EQUAL, "x,ab", {}},
        {F_TEXT, MOK_OP_CONTAINS, "ab", {1, 2, 3, 4, 6}},
        {F_TEXT, MOK_OP_CONTAINS, " a", {4}},
        {F_TEXT, MOK_OP_CONTAINS, "", {1, 2, 3, 4, 5, 6, 7}},
        {F_TEXT, MOK_OP_NOT_CONTAINS, "ab", {5, 7}},
        {F_TEXT, MOK_OP_NOT_CONTAINS, "", {}},
        // Ordering: value first, unsigned bytes over the declared length.
        {F_TEXT, MOK_OP_GREATER, "b", {2, 3, 5, 6}},
        {F_TEXT, MOK_OP_LESS, "b", {1, 4}},
        {F_TEXT, MOK_OP_GREATER_EQUAL, "b", {2, 3, 5, 6, 7}},
        {F_TEXT, MOK_OP_LESS_EQUAL, "b", {1, 4, 7}},
        {F_TEXT, MOK_OP_LESS, "\x80", {}},
        {F_TEXT, MOK_OP_GREATER, "\x80", {1, 2, 3, 4, 5, 6, 7}},
        // A declared length over 255 orders nothing; its texts still compare.
        {F_LONG_TEXT, MOK_OP_LESS_EQUAL, "", {}},
        {F_LONG_TEXT, MOK_OP_GREATER, "zzz", {}},
        {F_LONG_TEXT, MOK_OP_CONTAINS, "ong", {1}},
        // int16: decimal values cut to 16 bits; no containment.
        {F_INT16, MOK_OP_EQUAL, "7", {6}},
        {F_INT16, MOK_OP_EQUAL, " \t-5", {4}},
        {F_INT16, MOK_OP_EQUAL, "+2", {2}},
        {F_INT16, MOK_OP_EQUAL, "256abc", {3}},
        {F_INT16, MOK_OP_EQUAL, "abc", {5}},
        {F_INT16, MOK_OP_EQUAL, "65538", {2}},
        {F_INT16, MOK_OP_CONTAINS, "1", {}},
        {F_INT16, MOK_OP_NOT_CONTAINS, "1", {}},
        // Bytes in the machine's order: 256 (00 01) is below 2 (02 00).
        {F_INT16, MOK_OP_GREATER, "2", {1, 3, 5}},
        {F_INT16, MOK_OP_LESS_EQUAL, "2", {2, 4, 6, 7}},
        // int32
        {F_INT32, MOK_OP_EQUAL, "-1", {2}},
        {F_INT32, MOK_OP_EQUAL, "70000", {4}},
        {F_INT32, MOK_OP_EQUAL, "4294967297", {1}},
        {F_INT32, MOK_OP_LESS, "1", {2, 4, 6}},
        {F_INT32, MOK_OP_GREATER_EQUAL, "1", {1, 3, 5, 7}},
        {F_INT32, MOK_OP_NOT_CONTAINS, "", {}},
        // Unknown operators never hold.
        {F_TEXT, 0, "", {}},
        {F_TEXT, 8, "", {}},
        {F_INT16, -1, "0", {}},
    };
    forEachForm([&](MokHandle h) {
        for (const Case& c : cases) {
            // Refine is 0, so each case starts from all the records, whatever the one before it
            // left.
            EXPECT_EQ(selectWhere(h, {{c.field, c.op, c.value}}), int32_t(c.expected.size()))
                << "field " << c.field << " op " << c.op << " value '" << c.value << "'";
            EXPECT_EQ(selection(h), c.expected)
                << "field " << c.field << " op " << c.op << " value '" << c.value << "'";
        }
    });
}

TEST_F(MokSelectTest, ConnectivesGroupOrBeforeAnd) {
    // CONTAINS "ab": 1 2 3 4 6; int16 GREATER "2": 1 3 5; text "b": 7; int16 7: 6; int32 256: 3.
    const Condition hasAb{F_TEXT, MOK_OP_CONTAINS, "ab"};
    // Named for the record's side: the value 2 is greater than the field. By bytes that takes in
    // 256 as well as 1 and 0.
    const Condition below2{F_INT16, MOK_OP_GREATER, "2"};
    const Condition isB{F_TEXT, MOK_OP_EQUAL, "b"};
    const Condition is7{F_INT16, MOK_OP_EQUAL, "7"};
    const Condition is256{F_INT32, MOK_OP_EQUAL, "256"};
    // Takes its condition by value, so the shared ones above stay as they are for the other cases.
    auto joined = [](Condition c, int16_t connective) {
        c.connective = connective;
        return c;
    };
    struct Case {
        const char* what;
        std::vector<Condition> conditions;
        Records expected;
    };
    // The case "(a or b) and c" decides the grouping. Or first gives {7, 6} cut down to those with
    // "ab", so {6}; and first would give 7 or (6 with "ab"), so {6, 7}.
    const Case cases[] = {
        {"single, its connective unread", {joined(hasAb, MOK_OR)}, {1, 2, 3, 4, 6}},
        {"a and b", {joined(hasAb, MOK_AND), below2}, {1, 3}},
        {"a or b", {joined(isB, MOK_OR), is7}, {6, 7}},
        {"a or b or c", {joined(isB, MOK_OR), joined(is7, MOK_OR), is256}, {3, 6, 7}},
        {"a and b and c", {joined(hasAb, MOK_AND), joined(below2, MOK_AND), is256}, {3}},
        {"(a or b) and c", {joined(isB, MOK_OR), joined(is7, MOK_AND), hasAb}, {6}},
        {"a and (b or c)", {joined(hasAb, MOK_AND), joined(is7, MOK_OR), is256}, {3, 6}},
        {"(a or b) and (c or d)",
         {joined(isB, MOK_OR), joined(hasAb, MOK_AND), joined(below2, MOK_OR), is7},
         {1, 3, 6}},
    };
    forEachForm([&](MokHandle h) {
        for (const Case& c : cases) {
            EXPECT_EQ(selectWhere(h, c.conditions), int32_t(c.expected.size())) << c.what;
            EXPECT_EQ(selection(h), c.expected) << c.what;
        }
    });
}

TEST_F(MokSelectTest, RefinementNarrowsTheCurrentSelection) {
    forEachForm([&](MokHandle h) {
        EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, "ab"}}), 5);
        // Of records 1, 2, 3, 4 and 6 only 1 and 3 also meet this condition. Record 5 meets it but
        // was not selected before.
        EXPECT_EQ(selectWhere(h, {{F_INT16, MOK_OP_GREATER, "2"}}, 1), 2);
        EXPECT_EQ(selection(h), (Records{1, 3}));
        EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, ""}}, 1), 2) << "refining never widens";
        // Record 7 has the token "b" but is no longer in the selection, so nothing is left.
        EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_EQUAL, "b"}}, 1), 0);
        // An empty selection is still a selection: refining it gives 0, where refining without one
        // gives MOK_NONE.
        EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, ""}}, 1), 0);
        EXPECT_EQ(mokGetSelected(h, 1), MOK_NONE);
        EXPECT_EQ(selectWhere(h, {{F_INT16, MOK_OP_GREATER, "2"}}, 0), 3) << "refine 0 starts over";
        EXPECT_EQ(selection(h), (Records{1, 3, 5}));
    });
}

TEST_F(MokSelectTest, UnusableRequestsAreRefusedAndKeepTheSelection) {
    struct Case {
        const char* what;
        std::vector<Condition> conditions;
        int16_t refine;
    };
    // The fields run from 1 to 5. In the fifth case the first condition is good and the second is
    // not, so all conditions must be checked before the selection is touched.
    const Case cases[] = {
        {"field 0", {{0, MOK_OP_EQUAL, "1"}}, 0},
        {"field past the last", {{6, MOK_OP_EQUAL, "1"}}, 0},
        {"negative field", {{-1, MOK_OP_EQUAL, "1"}}, 0},
        {"field of a kept type", {{F_KEPT, MOK_OP_EQUAL, "1"}}, 0},
        {"bad field after a good one",
         {{F_TEXT, MOK_OP_EQUAL, "ab", MOK_AND}, {9, MOK_OP_EQUAL, "1"}},
         0},
        {"refine 2", {{F_TEXT, MOK_OP_EQUAL, "ab"}}, 2},
        {"refine -1", {{F_TEXT, MOK_OP_EQUAL, "ab"}}, -1},
    };
    forEachForm([&](MokHandle h) {
        EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_EQUAL, "ab"}}, 1), MOK_NONE)
            << "refine without a selection";
        EXPECT_EQ(mokGetSelected(h, 1), MOK_NONE);
        // Sets up {5, 7}, which none of the requests below would give, so any change to it shows.
        ASSERT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_NOT_CONTAINS, "ab"}}), 2);
        for (const Case& c : cases) {
            EXPECT_EQ(selectWhere(h, c.conditions, c.refine), MOK_NONE) << c.what;
            EXPECT_EQ(selection(h), (Records{5, 7})) << c.what;
        }
        // Called directly because selectWhere takes the number of conditions from its list and
        // cannot pass a negative one.
        int16_t field = F_TEXT, op = MOK_OP_EQUAL, connective = MOK_END;
        uint8_t value[1][MOK_VALUE_SIZE] = {};
        EXPECT_EQ(mokSelect(h, &field, value, &op, &connective, -1, 0), MOK_NONE);
        EXPECT_EQ(selection(h), (Records{5, 7}));
    });
}

// ---- Values and text bounds --------------------------------------------------------------

TEST_F(MokSelectTest, ValueIsEndedInsideItsEntryAndTheRestOfTheEntryIsCompared) {
    forEachForm([&](MokHandle h) {
        uint8_t values[2][MOK_VALUE_SIZE];
        // Unlike the cleared entries of selectWhere these hold 0xFF everywhere, so what is
        // compared past the text makes a difference.
        std::memset(values, 0xFF, sizeof values);
        int16_t field = F_TEXT, op = MOK_OP_GREATER_EQUAL, connective = MOK_END;

        values[0][0] = 1;
        values[0][1] = 'b';
        // The entry itself is changed: the call ends the text in place, so the caller's array must
        // be writable.
        EXPECT_EQ(mokSelect(h, &field, values, &op, &connective, 1, 0), 5);
        EXPECT_EQ(values[0][2], 0) << "zero written after the text";
        EXPECT_EQ(values[0][3], 0xFF) << "and nothing more";
        // "b", 0, then 0xFF...: above record 7's "b" and its zeros.
        op = MOK_OP_GREATER;
        // With a cleared entry the same condition leaves record 7 out, as the two are equal there.
        // Here the third byte, 0xFF against 0, puts the value above it.
        EXPECT_EQ(mokSelect(h, &field, values, &op, &connective, 1, 0), 5);
        EXPECT_EQ(selection(h), (Records{2, 3, 5, 6, 7}));

        // A length byte of 255 is taken as 254: the zero lands on the entry's last byte.
        std::memset(values, 'b', sizeof values);
        values[0][0] = 255;
        op = MOK_OP_CONTAINS;
        EXPECT_EQ(mokSelect(h, &field, values, &op, &connective, 1, 0), 0);
        // One length byte and 254 of text fill entries 0 to 254, which leaves index 255 for the
        // zero.
        EXPECT_EQ(values[0][255], 0);
        EXPECT_EQ(values[1][0], 'b') << "the next entry is untouched";
    });
}

TEST_F(MokTest, TextWithoutItsZeroIsReadOnlyToItsDeclaredEnd) {
    // "abcd" fills field 1 with no zero byte; field 2, the record's last bytes, "efgh" too.
    MokTable t;
    t.recordLength = 8;
    mokAddField(&t, MOK_FIELD_TEXT, 0, 4);
    mokAddField(&t, MOK_FIELD_TEXT, 4, 4);
    mokAddRecord(&t);
    // Copied as raw bytes so that no zero is added. A read running on from field 1 would go into
    // field 2 and find "de" across the border; one running on from field 2 would leave the record.
    std::memcpy(mokRecordBytes(&t, 1), "abcdefgh", 8);
    struct Case {
        int16_t field, op;
        const char* value;
        int32_t expected;
    };
    // Equality and order use the declared four bytes as well: "efgh" equals the field, so
    // LESS_EQUAL holds and LESS does not, and "abcc" is below "abcd".
    const Case cases[] = {
        {1, MOK_OP_CONTAINS, "cd", 1},     {1, MOK_OP_CONTAINS, "de", 0},
        {1, MOK_OP_EQUAL, "abcd", 1},      {1, MOK_OP_EQUAL, "abcde", 0},
        {2, MOK_OP_CONTAINS, "gh", 1},     {2, MOK_OP_EQUAL, "efgh", 1},
        {2, MOK_OP_LESS_EQUAL, "efgh", 1}, {2, MOK_OP_LESS, "efgh", 0},
        {1, MOK_OP_GREATER, "abcc", 0},
    };
    for (MokByteOrder order : kOrders) {
        for (int16_t flag : kLoadFlags) {
            MokHandle h = openOne(writeTable("texts.mok", t, order), flag);
            for (const Case& c : cases) {
                EXPECT_EQ(selectWhere(h, {{c.field, c.op, c.value}}), c.expected)
                    << "field " << c.field << " op " << c.op << " '" << c.value << "', "
                    << orderName(order) << ", " << loadName(flag);
            }
            closeOne(h);
        }
    }
}

TEST_F(MokTest, SelectOnAFileCutAfterOpenReportsTheShortRead) {
    MokTable t = conditionTable();
    std::string path = writeTable("conditions.mok", t, MOK_LITTLE_ENDIAN);
    MokHandle h = openOne(path, 0);
    // Selects 1, 2, 3, 4 and 6 while the file is whole, so that what the failing call does to an
    // earlier selection can be seen.
    ASSERT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, "ab"}}), 5);
    // Two records are left, so the scan reads some and then fails at record 3.
    ASSERT_EQ(truncate(path.c_str(), MOK_HEADER_SIZE + 5 * MOK_FIELD_SIZE + 2 * t.recordLength), 0);
    EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, ""}}), MOK_ERR_READ);
    // Starting over replaces the old selection by all the records before the scan, so after a
    // failed read the earlier selection is lost and must be made again.
    EXPECT_EQ(selection(h), (Records{1, 2, 3, 4, 5, 6, 7})) << "the all-records base stays";
    EXPECT_EQ(selectWhere(h, {{F_TEXT, MOK_OP_CONTAINS, ""}}, 1), MOK_ERR_READ);
}

namespace {

// A file claiming 2^30 records of one int16, opened on demand: counted and selected whole
// without a block, the last record read from the end of the file.
bool countsAThousandMillionRecords(MokHandle h) {
    // 2^30 record numbers of four bytes would take 4 GiB as a list, so the all-records selection
    // has to be answered without one.
    const int32_t count = 1 << 30;
    if (mokSelect(h, nullptr, nullptr, nullptr, nullptr, 0, 0) != count) return false;
    if (mokGetSelected(h, count) != count || mokGetSelected(h, count + 1) != MOK_NONE) return false;
    std::vector<uint8_t> last = readRecord(h, count, 2);
    return last[0] == 7 && last[1] == 0;
}

// 16 Mi records of one int16 loaded whole, three of them 7: the selection of the three
// takes their room only; one of all the zeros needs more than is left, which is the
// allocation error with the all-records selection kept.
bool selectsWithRoomForTheMatchesOnly(MokHandle h, int32_t count) {
    // Starts over from all the records, so the 16777213 that do not match must cost no memory.
    if (selectWhere(h, {{1, MOK_OP_EQUAL, "7"}}) != 3) return false;
    if (selection(h) != Records{5, count / 2, count}) return false;
    // The zeros are 16777213 matches of four bytes, about 64 MiB, which the limit does not leave.
    if (selectWhere(h, {{1, MOK_OP_EQUAL, "0"}}) != MOK_ERR_NO_MEMORY) return false;
    // After the failed allocation the base is all the records, so the refinement finds its three
    // again. It also shows that the memory taken by the failed attempt did not block the next one.
    return mokGetSelected(h, count) == count && selectWhere(h, {{1, MOK_OP_EQUAL, "7"}}, 1) == 3;
}

}  // namespace

TEST_F(MokTest, AThousandMillionRecordsAreCountedWithoutABlock) {
    const int32_t count = 1 << 30;
    std::string path = writeSparseFile("BILLION.MOK", "WW", 2, count, {{MOK_FIELD_INT16, 0}});
    // The last record starts at 52 + 2 * (2^30 - 1) = 2147483698, more than a signed 32-bit offset
    // can hold. Finding the 7 there shows that positions are computed in 64 bits.
    patchFile(path, MOK_HEADER_SIZE + MOK_FIELD_SIZE + 2 * uint64_t(count - 1), {7, 0});
    // Opened before the child starts, which inherits the open file and its handle.
    MokHandle h = openOne(path, 0);
    ASSERT_EQ(h, 1);
#if !HANAMO_NO_MEMORY_LIMIT
    // With 64 MiB to spare: counted all the same, and the 2 GiB asked for whole opens as a
    // second file read on demand, taking no block for its records.
    EXPECT_EXIT(
        {
            limitAddressSpace(size_t(64) << 20);
            bool counted = countsAThousandMillionRecords(h);
            std::_Exit(counted && openOne(path, 1) == 2 && mokGetSelected(h, 1) == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
    // Also run in this process without a limit, so the count is tested where the limited run is
    // left out.
    EXPECT_TRUE(countsAThousandMillionRecords(h));
}

TEST_F(MokTest, ASelectionTakesMemoryForItsMatchesAsTheyAreFound) {
#if HANAMO_NO_MEMORY_LIMIT
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    // 16777216 records of two bytes are exactly 32 MiB, the largest size that is still loaded
    // whole.
    const int32_t count = 1 << 24;
    std::string path = writeSparseFile("MANY.MOK", "WW", 2, count, {{MOK_FIELD_INT16, 0}});
    // Patched before the open, because the file is loaded then and later changes would not be
    // seen.
    for (int32_t r : {5, count / 2, count}) patchFile(path, MOK_HEADER_SIZE + MOK_FIELD_SIZE + 2 * uint64_t(r - 1), {7, 0});
    // The block for the records is taken here, before the limit is set in the child, so the room
    // to spare is left for the selection alone.
    MokHandle h = openOne(path, 1);
    ASSERT_EQ(h, 1);
    // 24 MiB to spare: a list of every record number would take 64.
    EXPECT_EXIT(
        {
            limitAddressSpace(size_t(24) << 20);
            std::_Exit(selectsWithRoomForTheMatchesOnly(h, count) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}
