// The MOK writer: tables in memory, encoded in either byte order, written to host files.
#include "records/mok_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Builds a table in memory and turns it into the bytes of a record file. Fields and records are
// appended first, and the puts then fill records in the machine's byte order. Encoding works on a
// copy, so the table stays in machine order and can be encoded again in the other order. The
// record length must be set before the first record is added, since it fixes where each record
// starts.
static const MokField* fieldAt(const MokTable* table, int16_t field) {
    if (field < 1 || field > int(table->fields.size())) return nullptr;
    return &table->fields[size_t(field - 1)];
}

// Where field of record r starts, or null when it has no place there.
static uint8_t* fieldBytes(MokTable* table, int32_t r, int16_t field, int16_t type) {
    const MokField* f = fieldAt(table, field);
    uint8_t* record = mokRecordBytes(table, r);
    // The put's type must match the descriptor's, so a 4-byte number can't be written over a
    // 2-byte field.
    if (!f || !record || f->type != type) return nullptr;
    if (!mokFieldInsideRecord(f, table->recordLength)) return nullptr;
    return record + f->offset;
}

int16_t mokAddField(MokTable* table, int16_t type, int16_t offset, int16_t length) {
    MokField f{};
    f.type = type;
    f.length = length;
    f.offset = offset;
    table->fields.push_back(f);
    return int16_t(table->fields.size());
}

int32_t mokAddRecord(MokTable* table) {
    table->recordCount++;
    // Growing the vector zero-fills the new record but may move the storage, so pointers from
    // mokRecordBytes don't outlive this call.
    table->records.resize(size_t(table->recordCount) * size_t(std::max(table->recordLength, 0)));
    return table->recordCount;
}

uint8_t* mokRecordBytes(MokTable* table, int32_t r) {
    if (r < 1 || r > table->recordCount || table->recordLength <= 0) return nullptr;
    // With a record length of 20, record 3 starts at byte 40.
    return table->records.data() + size_t(r - 1) * size_t(table->recordLength);
}

void mokPutInt16(MokTable* table, int32_t r, int16_t field, int16_t value) {
    uint8_t* p = fieldBytes(table, r, field, MOK_FIELD_INT16);
    if (p) std::memcpy(p, &value, 2);
}

void mokPutInt32(MokTable* table, int32_t r, int16_t field, int32_t value) {
    uint8_t* p = fieldBytes(table, r, field, MOK_FIELD_INT32);
    if (p) std::memcpy(p, &value, 4);
}

void mokPutText(MokTable* table, int32_t r, int16_t field, std::string_view text) {
    uint8_t* p = fieldBytes(table, r, field, MOK_FIELD_TEXT);
    if (!p) return;
    int32_t length = fieldAt(table, field)->length;
    // One byte is held back for the closing zero: a declared length of 10 takes at most 9 bytes of
    // text.
    size_t n = std::min(text.size(), size_t(std::max(length - 1, 0)));
    std::memset(p, 0, size_t(length));
    std::memcpy(p, text.data(), n);
}

// Stores a machine-order number of width bytes in the file's order.
static void putNumber(uint8_t* out, const void* number, int width, MokByteOrder order) {
    std::memcpy(out, number, size_t(width));
    // Reversing gives big-endian bytes because the machine's own order is taken to be
    // little-endian.
    if (order == MOK_BIG_ENDIAN) std::reverse(out, out + width);
}

std::vector<uint8_t> mokEncode(const MokTable& table, MokByteOrder order) {
    size_t recordsSize = size_t(table.recordCount) * size_t(std::max(table.recordLength, 0));
    std::vector<uint8_t> out(MOK_HEADER_SIZE + MOK_FIELD_SIZE * table.fields.size() + recordsSize);
    out[0] = order == MOK_LITTLE_ENDIAN ? 'W' : 'M';
    out[1] = out[0];
    int16_t fieldCount = int16_t(table.fields.size());
    putNumber(&out[2], &fieldCount, 2, order);
    putNumber(&out[4], &table.recordLength, 4, order);
    putNumber(&out[8], &table.recordCount, 4, order);

    uint8_t* p = &out[MOK_HEADER_SIZE];
    for (const MokField& f : table.fields) {
        putNumber(p, &f.type, 2, order);
        putNumber(p + 2, &f.length, 2, order);
        putNumber(p + 4, &f.offset, 2, order);
        putNumber(p + 6, &f.reserved, 2, order);
        std::memcpy(p + 8, f.unused, sizeof f.unused);
        p += MOK_FIELD_SIZE;
    }

    // Bytes the table lacks stay zero in the output.
    std::copy_n(table.records.begin(), std::min(recordsSize, table.records.size()), p);
    for (int32_t r = 0; r < table.recordCount && order == MOK_BIG_ENDIAN; r++) {
        uint8_t* record = p + size_t(r) * size_t(table.recordLength);
        for (const MokField& f : table.fields) {
            bool number = f.type == MOK_FIELD_INT16 || f.type == MOK_FIELD_INT32;
            // Text has no byte order, and mokAddField accepts descriptors reaching past the
            // record, whose reversal would touch bytes outside it.
            if (!number || !mokFieldInsideRecord(&f, table.recordLength)) continue;
            std::reverse(record + f.offset, record + f.offset + mokFieldWidth(&f));
        }
    }
    return out;
}

bool mokWriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that the file is closed even after a short write; buffered bytes may
    // also fail only here.
    return std::fclose(file) == 0 && written;
}

bool mokWriteFile(const std::string& path, const MokTable& table, MokByteOrder order) {
    return mokWriteBytes(path, mokEncode(table, order));
}
