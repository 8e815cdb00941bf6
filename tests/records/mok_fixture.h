// Shared fixture of the record-file tests: a temporary folder, tables written with the
// writer, and opening helpers.
#pragma once

#include "records/mok.h"
#include "records/mok_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

// The layout of a works file record: seven texts, 1120 bytes.
constexpr int32_t WORK_RECORD_LENGTH = 1120;
enum : int16_t {
    WORK_TEXT = 1, WORK_TITLE, WORK_GENRE, WORK_OWNER, WORK_SIZE, WORK_YEAR, WORK_FORM
};

inline MokTable makeWorkTable(int32_t records) {
    MokTable t;
    t.recordLength = WORK_RECORD_LENGTH;
    mokAddField(&t, MOK_FIELD_TEXT, 0, 512);
    mokAddField(&t, MOK_FIELD_TEXT, 512, 128);
    mokAddField(&t, MOK_FIELD_TEXT, 640, 128);
    mokAddField(&t, MOK_FIELD_TEXT, 768, 128);
    mokAddField(&t, MOK_FIELD_TEXT, 896, 32);
    mokAddField(&t, MOK_FIELD_TEXT, 928, 64);
    mokAddField(&t, MOK_FIELD_TEXT, 992, 128);
    for (int32_t r = 1; r <= records; r++) {
        mokAddRecord(&t);
        std::string n = std::to_string(r);
        mokPutText(&t, r, WORK_TEXT, "commentary " + n + "rtnsecond line");
        mokPutText(&t, r, WORK_TITLE, "title " + n);
        mokPutText(&t, r, WORK_GENRE, r % 2 ? "oil" : "ink,paper");
        mokPutText(&t, r, WORK_OWNER, "owner " + std::to_string(r % 7));
        mokPutText(&t, r, WORK_SIZE, "45.5x38");
        mokPutText(&t, r, WORK_YEAR, std::to_string(1950 + r % 40));
        mokPutText(&t, r, WORK_FORM, "canvas");
    }
    return t;
}

// A search-category record: chapter and number as int16, then a 128-byte title; 132 bytes.
inline MokTable makeSearchTable(int32_t records) {
    MokTable t;
    t.recordLength = 132;
    mokAddField(&t, MOK_FIELD_INT16, 0, 2);
    mokAddField(&t, MOK_FIELD_INT16, 2, 2);
    mokAddField(&t, MOK_FIELD_TEXT, 4, 128);
    for (int32_t r = 1; r <= records; r++) {
        mokAddRecord(&t);
        mokPutInt16(&t, r, 1, int16_t(r % 5));
        mokPutInt16(&t, r, 2, int16_t(r * 3 - 200));
        mokPutText(&t, r, 3, "row " + std::to_string(r));
    }
    return t;
}

// Fourteen-byte records of every kind of field, with values whose bytes differ in each order;
// field 4 has a type the library keeps as stored.
inline MokTable mixedTable(int32_t records) {
    MokTable t;
    t.recordLength = 14;
    mokAddField(&t, MOK_FIELD_INT16, 0, 0);
    mokAddField(&t, MOK_FIELD_INT32, 2, 0);
    mokAddField(&t, MOK_FIELD_TEXT, 6, 4);
    mokAddField(&t, 7, 10, 2);
    mokAddField(&t, MOK_FIELD_INT16, 12, 0);
    for (int32_t r = 1; r <= records; r++) {
        mokAddRecord(&t);
        mokPutInt16(&t, r, 1, int16_t(0x0102 * r - 700));
        mokPutInt32(&t, r, 2, int32_t(0x0A0B0C0D + r * 0x01000001));
        mokPutText(&t, r, 3, std::string(size_t(r % 4), char('a' + r)));
        uint8_t* kept = mokRecordBytes(&t, r) + 10;
        kept[0] = 0x12;
        kept[1] = uint8_t(r);
        mokPutInt16(&t, r, 5, int16_t(-r));
    }
    return t;
}

inline constexpr MokByteOrder kOrders[] = {MOK_LITTLE_ENDIAN, MOK_BIG_ENDIAN};
inline constexpr int16_t kLoadFlags[] = {1, 0};

inline const char* loadName(int16_t loadFlag) {
    return loadFlag == 1 ? "loaded" : "on demand";
}

inline const char* orderName(MokByteOrder order) {
    return order == MOK_LITTLE_ENDIAN ? "little-endian" : "big-endian";
}

class MokTest : public ::testing::Test {
protected:
    void SetUp() override {
        mokInit();
        char pattern[] = "/tmp/mok-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override {
        mokInit();
        std::filesystem::remove_all(folder);
    }

    std::string pathFor(const std::string& name) const { return folder + "/" + name; }

    std::string writeTable(const std::string& name, const MokTable& table, MokByteOrder order) {
        std::string path = pathFor(name);
        EXPECT_TRUE(mokWriteFile(path, table, order));
        return path;
    }

    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = pathFor(name);
        EXPECT_TRUE(mokWriteBytes(path, bytes));
        return path;
    }

    // Opens the paths in one call; handles not written stay -7.
    int16_t openAll(const std::vector<std::string>& paths, const std::vector<int16_t>& flags,
                    std::vector<int16_t>* handles) {
        std::vector<char> entries(paths.size() * MOK_PATH_SIZE, 0);
        for (size_t i = 0; i < paths.size(); i++) {
            paths[i].copy(&entries[i * MOK_PATH_SIZE], MOK_PATH_SIZE - 1);
        }
        handles->assign(paths.size(), -7);
        auto table = reinterpret_cast<const char(*)[MOK_PATH_SIZE]>(entries.data());
        return mokOpen(table, int16_t(paths.size()), handles->data(), flags.data());
    }

    // Opens one path; the handle, or the error code when the open fails.
    int16_t openOne(const std::string& path, int16_t loadFlag) {
        std::vector<int16_t> handles;
        int16_t result = openAll({path}, {loadFlag}, &handles);
        return result == MOK_OK ? handles[0] : result;
    }

    int16_t closeOne(MokHandle handle) { return mokClose(&handle, 1); }

    // A file that claims recordCount records of recordLength bytes with no disk behind
    // them: the header and descriptors (type, offset pairs), then a hole to the claimed end.
    // Big-endian unless the mark is "WW".
    std::string writeSparseFile(const std::string& name, const char mark[2], int32_t recordLength,
                                int32_t recordCount, const std::vector<std::pair<int16_t, int16_t>>& fields) {
        bool little = mark[0] == 'W' && mark[1] == 'W';
        std::vector<uint8_t> head(MOK_HEADER_SIZE + MOK_FIELD_SIZE * fields.size(), 0);
        auto put = [&](size_t at, uint32_t value, int width) {
            for (int b = 0; b < width; b++)
                head[at + size_t(b)] = uint8_t(value >> (8 * (little ? b : width - 1 - b)));
        };
        head[0] = uint8_t(mark[0]);
        head[1] = uint8_t(mark[1]);
        put(2, uint32_t(fields.size()), 2);
        put(4, uint32_t(recordLength), 4);
        put(8, uint32_t(recordCount), 4);
        for (size_t k = 0; k < fields.size(); k++) {
            put(MOK_HEADER_SIZE + MOK_FIELD_SIZE * k, uint32_t(fields[k].first), 2);
            put(MOK_HEADER_SIZE + MOK_FIELD_SIZE * k + 4, uint32_t(fields[k].second), 2);
        }
        std::string path = writeBytes(name, head);
        std::filesystem::resize_file(path, head.size() + uint64_t(recordLength) * uint64_t(recordCount));
        return path;
    }

    // Writes bytes into a file at offset.
    static void patchFile(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(std::streamoff(offset));
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::string folder;
};

// Record r of an open file, read alone into a buffer of exactly one record.
inline std::vector<uint8_t> readRecord(MokHandle handle, int32_t r, int32_t length) {
    std::vector<uint8_t> buffer(size_t(length), 0xEE);
    EXPECT_EQ(mokReadRecords(handle, r, r, buffer.data(), buffer.size()), MOK_OK);
    return buffer;
}

inline std::vector<uint8_t> tableRecord(MokTable& table, int32_t r) {
    const uint8_t* p = mokRecordBytes(&table, r);
    return std::vector<uint8_t>(p, p + table.recordLength);
}
