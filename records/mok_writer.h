// Builds MOK record files of any layout, in either byte order, for tools and tests.
#pragma once

#include "records/mok.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A table as the writer holds it: descriptors and records, numbers in the machine's order.
struct MokTable {
    int32_t recordLength = 0;
    int32_t recordCount = 0;
    std::vector<MokField> fields;
    std::vector<uint8_t> records;  // recordCount * recordLength bytes
};

enum MokByteOrder { MOK_LITTLE_ENDIAN, MOK_BIG_ENDIAN };

// ---- Building a table --------------------------------------------------------------------

// Appends a descriptor as given (even one outside the record); returns its field number.
int16_t mokAddField(MokTable* table, int16_t type, int16_t offset, int16_t length);
// Appends a zero-filled record; returns its record number.
int32_t mokAddRecord(MokTable* table);
// Record r (1-based): recordLength bytes; null outside 1..recordCount.
uint8_t* mokRecordBytes(MokTable* table, int32_t r);
// The puts write nothing when the record or the field does not exist or the field does not
// lie inside the record.
void mokPutInt16(MokTable* table, int32_t r, int16_t field, int16_t value);
void mokPutInt32(MokTable* table, int32_t r, int16_t field, int32_t value);
// At most the declared length - 1 bytes, then zeros to the field's end.
void mokPutText(MokTable* table, int32_t r, int16_t field, std::string_view text);

// ---- Writing -----------------------------------------------------------------------------

// The file's bytes: mark "WW" and little-endian numbers, or "MM" and big-endian ones.
std::vector<uint8_t> mokEncode(const MokTable& table, MokByteOrder order);
// Writes bytes to a host path; false when the file cannot be written whole.
bool mokWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool mokWriteFile(const std::string& path, const MokTable& table, MokByteOrder order);
