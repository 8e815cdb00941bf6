// The reader of the title's MOK record files: open (whole or on demand), read records by
// number, count and select records by conditions, close. Read-only; eight files at most.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- File format -------------------------------------------------------------------------

// "WW" marks a little-endian file; any other two bytes a big-endian one.
constexpr char MOK_MARK[2] = {'W', 'W'};
constexpr int MOK_MAX_FILES = 8;
constexpr int MOK_HEADER_SIZE = 12;
constexpr int MOK_FIELD_SIZE = 40;
constexpr int MOK_PATH_SIZE = 256;   // a path entry: at most 255 bytes and a zero byte
constexpr int MOK_VALUE_SIZE = 256;  // a condition value: length byte, at most 254 bytes, zero
constexpr int MOK_MAX_VALUE_LENGTH = 254;
// The most record bytes a file asked for whole is loaded with: the title's largest file has
// 212 records of 1120 bytes, a hundredth of this. A larger file is read on demand instead,
// so that no folder makes the reader take more memory than this per file.
constexpr int64_t MOK_MAX_LOADED_BYTES = int64_t(32) << 20;

// The 12-byte header at the start of every file.
struct MokHeader {
    char mark[2];
    int16_t fieldCount;
    int32_t recordLength;
    int32_t recordCount;
};

// One 40-byte field descriptor; the descriptors follow the header, field 1 first.
struct MokField {
    int16_t type;    // MOK_FIELD_*; other values are kept, never converted nor tested
    int16_t length;  // declared length of a text field
    int16_t offset;  // byte offset within the record
    int16_t reserved;
    char unused[32];
};

static_assert(sizeof(MokHeader) == MOK_HEADER_SIZE);
static_assert(sizeof(MokField) == MOK_FIELD_SIZE);

enum : int16_t {
    MOK_FIELD_INT16 = 1,
    MOK_FIELD_INT32 = 2,
    MOK_FIELD_TEXT = 3,
};

// Bytes a field takes in its record: 2, 4, or a text's declared length; 0 for other types.
int32_t mokFieldWidth(const MokField* field);
// Whether the field lies inside a record of recordLength bytes; other types always do.
bool mokFieldInsideRecord(const MokField* field, int32_t recordLength);

// A slot number 1 to 8, the file's position among the open files; 0 means no file.
using MokHandle = int16_t;

// ---- Result codes ------------------------------------------------------------------------

enum : int16_t {
    MOK_OK = 0,
    MOK_ERR_OPEN = -1,       // could not be opened, or eight files are open already
    MOK_ERR_READ = -2,       // short read, or a file whose header does not fit its contents
    MOK_ERR_SEEK = -3,
    MOK_ERR_NO_MEMORY = -4,
    MOK_ERR_CLOSE = -5,
    MOK_ERR_HANDLE = -6,
    MOK_NONE = -100,         // nothing to work on; also mokClose's result when all were closed
};

// ---- Conditions --------------------------------------------------------------------------

enum : int16_t {
    MOK_OP_EQUAL = 1,         // text: one comma-separated token equals the value; int: equal
    MOK_OP_CONTAINS = 2,      // text only: the value occurs in the field's text
    MOK_OP_NOT_CONTAINS = 3,  // text only
    // Ordering: the value's bytes against the field's bytes as unsigned bytes, value first,
    // over 2 (int16), 4 (int32, machine order, so not numeric order) or the declared length
    // (text; a declared length over 255 never holds). GREATER selects the smaller fields.
    MOK_OP_GREATER = 4,
    MOK_OP_LESS = 5,
    MOK_OP_GREATER_EQUAL = 6,
    MOK_OP_LESS_EQUAL = 7,
};

// Connectives join a condition to the next; the last condition's connective is not read.
// MOK_OR binds tighter than MOK_AND: the list falls into groups at each connective that is
// not MOK_OR, and a record is admitted when every group has a condition that holds
// ("a OR b AND c" is (a OR b) AND c, "a AND b OR c" is a AND (b OR c)).
enum : int16_t {
    MOK_END = 0,
    MOK_AND = 1,
    MOK_OR = 2,
};

// ---- Operations --------------------------------------------------------------------------

// Empties every slot (releasing whatever is still open). Call once at start.
void mokInit();

// Opens count files: loadFlags[i] 1 reads the whole file into memory and closes it, any
// other value keeps it open for reading on demand. handles[i] receives the new slot number.
// Stops at the first failing path, which takes no slot; the files before it stay open.
// With eight files open a further path gives MOK_ERR_OPEN.
// A file whose counts are negative, whose records would run past its end, or whose
// descriptors reach outside the record is refused with MOK_ERR_READ.
int16_t mokOpen(const char paths[][MOK_PATH_SIZE], int16_t count, int16_t* handles,
                const int16_t* loadFlags);

// Closes the listed handles in order; later slots move down by one after each close, so
// list several handles in descending order. MOK_NONE when all were closed, MOK_ERR_HANDLE
// at the first bad one (those before it stay closed).
int16_t mokClose(const int16_t* handles, int16_t count);

// Reads records first..last (1-based, inclusive, 1 <= first <= last <= recordCount, else
// MOK_NONE) into buffer: at most capacity bytes are written, and the part of the buffer
// past the records is zero-filled; a file opened on demand reads no more than that.
// Text fields need not end within the copied bytes:
// callers put a zero at each text's last byte before using it.
int16_t mokReadRecords(MokHandle handle, int32_t first, int32_t last, void* buffer,
                       size_t capacity);

// Selects the records for which the conditions hold and makes them the handle's selection;
// returns their number. values are counted texts (length byte first; a zero byte is written
// after the text, inside the entry; an ordering compares the entry's bytes past it too, so
// callers clear their entries). conditionCount 0 selects every record. refine 0 starts
// from all records, 1 from the current selection. Fields numbered outside 1..fieldCount or
// of a type outside 1..3, a refine other than 0 or 1, and refine 1 without a selection give
// MOK_NONE and leave the selection as it was. A failed read of a file opened on demand gives
// its MOK_ERR_SEEK or MOK_ERR_READ. Every record selected is kept as a range and costs no
// memory; any other selection takes room for its records only, grown as they are found,
// and MOK_ERR_NO_MEMORY when that room cannot be had (failed selections keep the base).
int32_t mokSelect(MokHandle handle, const int16_t* fields, uint8_t values[][MOK_VALUE_SIZE],
                  const int16_t* operators, const int16_t* connectives,
                  int16_t conditionCount, int16_t refine);

// The record number at position k (1-based) of the handle's selection.
int32_t mokGetSelected(MokHandle handle, int32_t k);
