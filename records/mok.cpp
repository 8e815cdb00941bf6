// The MOK record-file reader: slots, opening and closing, record reads and selections.
#include "records/mok.h"

#include "platform/platform.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// One open file. Slots 1 to gMokCount are in use, without gaps.
struct MokSlot {
    int file = -1;               // the open file, -1 once a whole-file load closed it
    uint8_t* header = nullptr;   // header and descriptors, numbers in the machine's order
    uint8_t* data = nullptr;     // all records in the machine's order, when loaded whole
    int32_t* selection = nullptr;
    int32_t selectionCount = 0;
    bool selectionAll = false;   // every record, 1 to selectionCount, with no block
};

// One condition of a selection, prepared once for the whole scan.
struct MokCondition {
    const MokField* field;
    int16_t op;
    int16_t connective;
    const uint8_t* value;  // the value's text bytes (in the caller's entry)
    int32_t valueLength;
    uint8_t number[4];     // the value converted for an integer field, machine order
};

constexpr int MOK_FIRST_READ = MOK_HEADER_SIZE + MOK_FIELD_SIZE;
constexpr int MOK_TEXT_BUF_SIZE = 1024;
constexpr int MOK_MAX_ORDERED_TEXT = 255;

}  // namespace

static int16_t gMokCount = 0;
static MokSlot gMokSlots[MOK_MAX_FILES + 1];  // index 0 unused
static uint8_t gMokTextBuf[MOK_TEXT_BUF_SIZE];
static int32_t gMokTextLength = 0;  // bytes of gMokTextBuf past this are zero

// ---- Blocks and byte order ---------------------------------------------------------------

static void* allocBlock(int64_t size) {
    return std::calloc(size_t(std::max<int64_t>(size, 1)), 1);
}

static void swap16At(uint8_t* p) {
    std::swap(p[0], p[1]);
}

static void swap32At(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

static bool isLittleEndianMark(const uint8_t* block) {
    return block[0] == uint8_t(MOK_MARK[0]) && block[1] == uint8_t(MOK_MARK[1]);
}

static MokHeader* headerOf(const MokSlot* slot) {
    return reinterpret_cast<MokHeader*>(slot->header);
}

// Descriptor k, 1-based.
static MokField* fieldOf(const MokSlot* slot, int k) {
    return reinterpret_cast<MokField*>(slot->header + MOK_HEADER_SIZE + MOK_FIELD_SIZE * (k - 1));
}

static int64_t headerSize(int16_t fieldCount) {
    return MOK_HEADER_SIZE + int64_t(MOK_FIELD_SIZE) * fieldCount;
}

static void swapHeaderNumbers(MokHeader* h) {
    swap16At(reinterpret_cast<uint8_t*>(&h->fieldCount));
    swap32At(reinterpret_cast<uint8_t*>(&h->recordLength));
    swap32At(reinterpret_cast<uint8_t*>(&h->recordCount));
}

static void swapDescriptors(MokSlot* slot) {
    for (int k = 1; k <= headerOf(slot)->fieldCount; k++) {
        MokField* f = fieldOf(slot, k);
        swap16At(reinterpret_cast<uint8_t*>(&f->type));
        swap16At(reinterpret_cast<uint8_t*>(&f->length));
        swap16At(reinterpret_cast<uint8_t*>(&f->offset));
        swap16At(reinterpret_cast<uint8_t*>(&f->reserved));
    }
}

// Converts the int16 and int32 fields of one record; the descriptors were checked to lie
// inside the record at open.
static void swapRecord(const MokSlot* slot, uint8_t* record) {
    for (int k = 1; k <= headerOf(slot)->fieldCount; k++) {
        const MokField* f = fieldOf(slot, k);
        if (f->type == MOK_FIELD_INT16) swap16At(record + f->offset);
        else if (f->type == MOK_FIELD_INT32) swap32At(record + f->offset);
    }
}

// Converts count records of a big-endian file; a little-endian one stays as stored.
static void mokSwapLoaded(const MokSlot* slot, uint8_t* records, int64_t count) {
    if (isLittleEndianMark(slot->header)) return;
    int32_t length = headerOf(slot)->recordLength;
    for (int64_t i = 0; i < count; i++) swapRecord(slot, records + i * length);
}

// ---- Slots -------------------------------------------------------------------------------

static void releaseSlot(MokSlot* slot) {
    if (slot->file >= 0) pf::closeFile(slot->file);
    std::free(slot->header);
    std::free(slot->data);
    std::free(slot->selection);
    *slot = MokSlot{};
}

static bool isOpenHandle(MokHandle handle) {
    return handle >= 1 && handle <= gMokCount;
}

static void releaseSelection(MokSlot* slot) {
    std::free(slot->selection);
    slot->selection = nullptr;
    slot->selectionCount = 0;
    slot->selectionAll = false;
}

static bool hasSelection(const MokSlot* slot) {
    return slot->selection || slot->selectionAll;
}

// The record number at position i (0-based) of the selection.
static int32_t selectedAt(const MokSlot* slot, int32_t i) {
    return slot->selectionAll ? i + 1 : slot->selection[i];
}

static bool hasRecords(const MokSlot* slot) {
    return slot->header && (slot->data || slot->file >= 0);
}

void mokInit() {
    for (int i = 1; i <= MOK_MAX_FILES; i++) releaseSlot(&gMokSlots[i]);
    gMokCount = 0;
}

// ---- Opening -----------------------------------------------------------------------------

int32_t mokFieldWidth(const MokField* field) {
    if (field->type == MOK_FIELD_INT16) return 2;
    if (field->type == MOK_FIELD_INT32) return 4;
    if (field->type == MOK_FIELD_TEXT) return field->length;
    return 0;
}

bool mokFieldInsideRecord(const MokField* field, int32_t recordLength) {
    if (field->type < MOK_FIELD_INT16 || field->type > MOK_FIELD_TEXT) return true;
    int32_t width = mokFieldWidth(field);
    return field->offset >= 0 && width >= 0 && int32_t(field->offset) + width <= recordLength;
}

static bool descriptorsInsideRecord(const MokSlot* slot) {
    const MokHeader* h = headerOf(slot);
    for (int k = 1; k <= h->fieldCount; k++) {
        if (!mokFieldInsideRecord(fieldOf(slot, k), h->recordLength)) return false;
    }
    return true;
}

// Counts that cannot describe this file. A record of no bytes is refused too: it would let
// a few bytes claim two thousand million records.
static bool headerFitsFile(const MokHeader* h, long fileSize) {
    if (h->fieldCount < 0 || h->recordLength < 0 || h->recordCount < 0) return false;
    if (h->recordLength == 0 && h->recordCount > 0) return false;
    int64_t records = int64_t(h->recordLength) * h->recordCount;
    return headerSize(h->fieldCount) + records <= fileSize;
}

static bool readExactly(int file, void* buffer, int64_t count) {
    return pf::readFile(file, buffer, long(count)) == long(count);
}

static int16_t loadRecords(MokSlot* slot) {
    const MokHeader* h = headerOf(slot);
    int64_t size = int64_t(h->recordLength) * h->recordCount;
    slot->data = static_cast<uint8_t*>(allocBlock(size));
    if (!slot->data) return MOK_ERR_NO_MEMORY;
    if (!readExactly(slot->file, slot->data, size)) return MOK_ERR_READ;
    int file = slot->file;
    slot->file = -1;
    if (!pf::closeFile(file)) return MOK_ERR_CLOSE;
    mokSwapLoaded(slot, slot->data, h->recordCount);
    return MOK_OK;
}

// Fills slot from one file; on failure the caller releases what the slot holds.
static int16_t openIntoSlot(const char* path, int16_t loadFlag, MokSlot* slot) {
    char name[MOK_PATH_SIZE] = {};
    std::memcpy(name, path, strnlen(path, MOK_PATH_SIZE - 1));
    slot->file = pf::openFile(name);
    if (slot->file < 0) return MOK_ERR_OPEN;

    uint8_t start[MOK_FIRST_READ];
    if (!readExactly(slot->file, start, MOK_FIRST_READ)) return MOK_ERR_READ;
    MokHeader h;
    std::memcpy(&h, start, MOK_HEADER_SIZE);
    if (!isLittleEndianMark(start)) swapHeaderNumbers(&h);

    long fileSize = pf::seekFile(slot->file, 0, 2);
    if (fileSize < 0) return MOK_ERR_SEEK;
    if (!headerFitsFile(&h, fileSize)) return MOK_ERR_READ;
    if (pf::seekFile(slot->file, 0, 0) != 0) return MOK_ERR_SEEK;

    int64_t size = headerSize(h.fieldCount);
    slot->header = static_cast<uint8_t*>(allocBlock(size));
    if (!slot->header) return MOK_ERR_NO_MEMORY;
    if (!readExactly(slot->file, slot->header, size)) return MOK_ERR_READ;
    MokHeader* stored = headerOf(slot);
    stored->fieldCount = h.fieldCount;
    stored->recordLength = h.recordLength;
    stored->recordCount = h.recordCount;
    if (!isLittleEndianMark(slot->header)) swapDescriptors(slot);
    if (!descriptorsInsideRecord(slot)) return MOK_ERR_READ;

    bool fits = int64_t(h.recordLength) * h.recordCount <= MOK_MAX_LOADED_BYTES;
    if (loadFlag == 1 && fits) return loadRecords(slot);
    return MOK_OK;
}

int16_t mokOpen(const char paths[][MOK_PATH_SIZE], int16_t count, int16_t* handles,
                const int16_t* loadFlags) {
    for (int i = 0; i < count; i++) {
        if (gMokCount >= MOK_MAX_FILES) return MOK_ERR_OPEN;
        MokSlot slot;
        int16_t result = openIntoSlot(paths[i], loadFlags[i], &slot);
        if (result != MOK_OK) {
            releaseSlot(&slot);
            return result;
        }
        gMokCount++;
        gMokSlots[gMokCount] = slot;
        handles[i] = gMokCount;
    }
    return MOK_OK;
}

// ---- Closing -----------------------------------------------------------------------------

int16_t mokClose(const int16_t* handles, int16_t count) {
    for (int i = 0; i < count; i++) {
        MokHandle handle = handles[i];
        if (handle > MOK_MAX_FILES || !isOpenHandle(handle)) return MOK_ERR_HANDLE;
        releaseSlot(&gMokSlots[handle]);
        for (int k = handle; k < gMokCount; k++) gMokSlots[k] = gMokSlots[k + 1];
        gMokSlots[gMokCount] = MokSlot{};
        gMokCount--;
    }
    return MOK_NONE;
}

// ---- Reading -----------------------------------------------------------------------------

// Reads count bytes at position of a file opened on demand.
static int16_t readAt(const MokSlot* slot, int64_t position, uint8_t* out, int64_t count) {
    if (pf::seekFile(slot->file, long(position), 0) != long(position)) return MOK_ERR_SEEK;
    return readExactly(slot->file, out, count) ? MOK_OK : MOK_ERR_READ;
}

static int64_t recordPosition(const MokSlot* slot, int32_t r) {
    const MokHeader* h = headerOf(slot);
    return headerSize(h->fieldCount) + int64_t(h->recordLength) * (r - 1);
}

// The first `rest` bytes of record r of a file opened on demand, as a loaded file would
// give them: an integer field cut by the end is read whole and converted before its part
// is copied. Only `rest` bytes are read, however long the record claims to be.
static int16_t readRecordPart(const MokSlot* slot, int32_t r, int64_t rest, uint8_t* out) {
    int64_t position = recordPosition(slot, r);
    int16_t result = readAt(slot, position, out, rest);
    if (result != MOK_OK || isLittleEndianMark(slot->header)) return result;
    for (int k = 1; k <= headerOf(slot)->fieldCount; k++) {
        const MokField* f = fieldOf(slot, k);
        if (f->type != MOK_FIELD_INT16 && f->type != MOK_FIELD_INT32) continue;
        int32_t width = mokFieldWidth(f);
        if (f->offset >= rest) continue;
        if (f->offset + width <= rest) {
            width == 2 ? swap16At(out + f->offset) : swap32At(out + f->offset);
            continue;
        }
        uint8_t whole[4];
        result = readAt(slot, position + f->offset, whole, width);
        if (result != MOK_OK) return result;
        width == 2 ? swap16At(whole) : swap32At(whole);
        std::memcpy(out + f->offset, whole, size_t(rest - f->offset));
    }
    return MOK_OK;
}

// Reads `bytes` bytes of records from record `first` on of a file opened on demand, in the
// machine's order; a record cut by the end of the buffer gives its first bytes.
static int16_t readOnDemand(const MokSlot* slot, int32_t first, int64_t bytes, uint8_t* buffer) {
    int64_t length = headerOf(slot)->recordLength;
    int64_t whole = length > 0 ? bytes / length : 0;
    int16_t result = readAt(slot, recordPosition(slot, first), buffer, whole * length);
    if (result != MOK_OK) return result;
    mokSwapLoaded(slot, buffer, whole);
    int64_t rest = bytes - whole * length;
    if (rest == 0) return MOK_OK;
    return readRecordPart(slot, int32_t(first + whole), rest, buffer + whole * length);
}

// Copies `bytes` bytes of records from record `first` on, from memory or from the file.
static int16_t copyRecords(const MokSlot* slot, int32_t first, int64_t bytes, uint8_t* out) {
    if (bytes == 0) return MOK_OK;
    if (!slot->data) return readOnDemand(slot, first, bytes, out);
    int64_t start = int64_t(headerOf(slot)->recordLength) * (first - 1);
    std::memcpy(out, slot->data + start, size_t(bytes));
    return MOK_OK;
}

int16_t mokReadRecords(MokHandle handle, int32_t first, int32_t last, void* buffer,
                       size_t capacity) {
    if (!isOpenHandle(handle)) return MOK_ERR_HANDLE;
    const MokSlot* slot = &gMokSlots[handle];
    if (!hasRecords(slot)) return MOK_NONE;
    const MokHeader* h = headerOf(slot);
    if (first < 1 || first > last || last > h->recordCount) return MOK_NONE;

    int64_t length = h->recordLength;
    int64_t wanted = (int64_t(last) - first + 1) * length;
    int64_t bytes = std::min<int64_t>(wanted, int64_t(std::min<size_t>(capacity, INT64_MAX)));
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int16_t result = copyRecords(slot, first, bytes, out);
    if (result != MOK_OK) return result;
    if (capacity > size_t(bytes)) std::memset(out + bytes, 0, capacity - size_t(bytes));
    return MOK_OK;
}

// ---- Selecting ---------------------------------------------------------------------------

// Replaces the selection by every record number, kept as a range: a file that claims a
// thousand million records costs no block. The count.
static int32_t selectAll(MokSlot* slot) {
    releaseSelection(slot);
    slot->selectionAll = true;
    slot->selectionCount = headerOf(slot)->recordCount;
    return slot->selectionCount;
}

// Leading white space, an optional sign, decimal digits up to the first other byte; wraps
// like the 32-bit arithmetic it stands for.
static uint32_t parseDecimal(const uint8_t* text) {
    const uint8_t* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    uint32_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++) value = value * 10 + uint32_t(*p - '0');
    return negative ? 0u - value : value;
}

static MokCondition prepareCondition(const MokField* field, uint8_t* entry, int16_t op,
                                     int16_t connective) {
    MokCondition c{field, op, connective, entry + 1, 0, {}};
    c.valueLength = std::min<int32_t>(entry[0], MOK_MAX_VALUE_LENGTH);
    entry[1 + c.valueLength] = 0;
    uint32_t number = parseDecimal(c.value);
    if (field->type == MOK_FIELD_INT16) {
        int16_t n = int16_t(number);
        std::memcpy(c.number, &n, 2);
    } else {
        int32_t n = int32_t(number);
        std::memcpy(c.number, &n, 4);
    }
    return c;
}

static bool orderingHolds(int16_t op, int compared) {
    switch (op) {
    case MOK_OP_GREATER: return compared > 0;
    case MOK_OP_LESS: return compared < 0;
    case MOK_OP_GREATER_EQUAL: return compared >= 0;
    case MOK_OP_LESS_EQUAL: return compared <= 0;
    default: return false;
    }
}

static bool isOrdering(int16_t op) {
    return op >= MOK_OP_GREATER && op <= MOK_OP_LESS_EQUAL;
}

static bool integerHolds(const MokCondition* c, const uint8_t* field) {
    int compared = std::memcmp(c->number, field, size_t(mokFieldWidth(c->field)));
    if (c->op == MOK_OP_EQUAL) return compared == 0;
    return orderingHolds(c->op, compared);
}

// Copies a text field up to its zero byte, at most `limit` bytes, into the scratch buffer,
// whose bytes past the text stay zero.
static std::string_view copyToTextBuf(const uint8_t* field, int32_t limit) {
    int32_t n = 0;
    while (n < limit && field[n] != 0) n++;
    std::memcpy(gMokTextBuf, field, size_t(n));
    if (gMokTextLength > n) std::memset(gMokTextBuf + n, 0, size_t(gMokTextLength - n));
    gMokTextLength = n;
    return std::string_view(reinterpret_cast<const char*>(gMokTextBuf), size_t(n));
}

static bool hasToken(std::string_view text, std::string_view value) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find(',', start), text.size());
        if (end > start && text.substr(start, end - start) == value) return true;
        start = end + 1;
    }
    return false;
}

static bool textHolds(const MokCondition* c, const uint8_t* field) {
    int32_t declared = c->field->length;
    std::string_view text = copyToTextBuf(field, std::min(declared, MOK_TEXT_BUF_SIZE - 1));
    std::string_view value(reinterpret_cast<const char*>(c->value), size_t(c->valueLength));
    switch (c->op) {
    case MOK_OP_EQUAL: return hasToken(text, value);
    case MOK_OP_CONTAINS: return text.find(value) != std::string_view::npos;
    case MOK_OP_NOT_CONTAINS: return text.find(value) == std::string_view::npos;
    default: break;
    }
    // The value's entry holds 255 bytes after its length byte.
    if (!isOrdering(c->op) || declared > MOK_MAX_ORDERED_TEXT) return false;
    return orderingHolds(c->op, std::memcmp(c->value, gMokTextBuf, size_t(declared)));
}

static bool conditionHolds(const MokCondition* c, const uint8_t* field) {
    if (c->field->type == MOK_FIELD_TEXT) return textHolds(c, field);
    return integerHolds(c, field);
}

// The bytes a condition tests: text fields as far as the scratch buffer takes them.
static int32_t testedWidth(const MokField* field) {
    if (field->type == MOK_FIELD_TEXT) return std::min<int32_t>(field->length, MOK_TEXT_BUF_SIZE - 1);
    return mokFieldWidth(field);
}

// Record r of a selection scan: in memory, or read field by field from a file opened on
// demand into a block of the widest tested field.
struct MokScanRecord {
    const MokSlot* slot;
    int32_t r;
    uint8_t* fieldBlock;  // files opened on demand
    int16_t error;        // MOK_OK, or the first read error
};

static const uint8_t* fieldBytes(MokScanRecord* rec, const MokField* field) {
    const MokSlot* slot = rec->slot;
    if (slot->data) return slot->data + int64_t(headerOf(slot)->recordLength) * (rec->r - 1) + field->offset;
    int32_t width = testedWidth(field);
    rec->error = readAt(slot, recordPosition(slot, rec->r) + field->offset, rec->fieldBlock, width);
    if (rec->error != MOK_OK) return nullptr;
    if (!isLittleEndianMark(slot->header)) {
        if (field->type == MOK_FIELD_INT16) swap16At(rec->fieldBlock);
        else if (field->type == MOK_FIELD_INT32) swap32At(rec->fieldBlock);
    }
    return rec->fieldBlock;
}

// OR binds tighter than AND: every group of OR-joined conditions needs one that holds.
static bool recordAdmitted(const std::vector<MokCondition>& conditions, MokScanRecord* rec) {
    bool groupHolds = false;
    for (size_t j = 0; j < conditions.size(); j++) {
        if (!groupHolds) {
            const uint8_t* field = fieldBytes(rec, conditions[j].field);
            if (!field) return false;
            groupHolds = conditionHolds(&conditions[j], field);
        }
        bool last = j + 1 == conditions.size();
        if (!last && conditions[j].connective == MOK_OR) continue;
        if (!groupHolds) return false;
        groupHolds = false;
    }
    return true;
}

static bool conditionsUsable(const MokSlot* slot, const int16_t* fields, int16_t count) {
    for (int j = 0; j < count; j++) {
        if (fields[j] < 1 || fields[j] > headerOf(slot)->fieldCount) return false;
        int16_t type = fieldOf(slot, fields[j])->type;
        if (type < MOK_FIELD_INT16 || type > MOK_FIELD_TEXT) return false;
    }
    return true;
}

// Appends r to a result block that grows as records are admitted; false when it cannot.
static bool appendSelected(int32_t** block, int32_t* capacity, int32_t count, int32_t r) {
    if (count == *capacity) {
        int32_t grown = *capacity < 256 ? 256 : (*capacity > INT32_MAX / 2 ? INT32_MAX : *capacity * 2);
        if (grown == *capacity) return false;
        void* moved = std::realloc(*block, size_t(grown) * 4);
        if (!moved) return false;
        *block = static_cast<int32_t*>(moved);
        *capacity = grown;
    }
    (*block)[count] = r;
    return true;
}

// Scans the base (the current selection) into *result, a block as large as the records
// admitted; the admitted count, MOK_ERR_NO_MEMORY, or a read error of a file opened on
// demand. *result is null or a block the caller frees.
static int32_t scanSelection(const MokSlot* slot, const std::vector<MokCondition>& conditions,
                             int32_t** result) {
    *result = nullptr;
    MokScanRecord rec{slot, 0, nullptr, MOK_OK};
    if (!slot->data) {
        int32_t widest = 1;
        for (const MokCondition& c : conditions) widest = std::max(widest, testedWidth(c.field));
        rec.fieldBlock = static_cast<uint8_t*>(allocBlock(widest));
        if (!rec.fieldBlock) return MOK_ERR_NO_MEMORY;
    }
    int32_t admitted = 0, capacity = 0;
    for (int32_t i = 0; i < slot->selectionCount; i++) {
        rec.r = selectedAt(slot, i);
        bool taken = recordAdmitted(conditions, &rec);
        if (rec.error != MOK_OK) break;
        if (!taken) continue;
        if (!appendSelected(result, &capacity, admitted, rec.r)) {
            rec.error = MOK_ERR_NO_MEMORY;
            break;
        }
        admitted++;
    }
    std::free(rec.fieldBlock);
    if (rec.error != MOK_OK) return rec.error;
    return admitted;
}

int32_t mokSelect(MokHandle handle, const int16_t* fields, uint8_t values[][MOK_VALUE_SIZE],
                  const int16_t* operators, const int16_t* connectives,
                  int16_t conditionCount, int16_t refine) {
    if (!isOpenHandle(handle)) return MOK_ERR_HANDLE;
    MokSlot* slot = &gMokSlots[handle];
    if (!hasRecords(slot)) return MOK_NONE;
    if ((refine != 0 && refine != 1) || conditionCount < 0) return MOK_NONE;
    if (conditionCount == 0) return selectAll(slot);
    if (!conditionsUsable(slot, fields, conditionCount)) return MOK_NONE;
    if (refine == 1 && !hasSelection(slot)) return MOK_NONE;

    std::vector<MokCondition> conditions;
    conditions.reserve(size_t(conditionCount));
    for (int j = 0; j < conditionCount; j++) {
        conditions.push_back(prepareCondition(fieldOf(slot, fields[j]), values[j], operators[j],
                                              connectives[j]));
    }
    if (refine == 0) selectAll(slot);
    int32_t* result = nullptr;
    int32_t admitted = scanSelection(slot, conditions, &result);
    if (admitted < 0) {
        std::free(result);
        return admitted;
    }
    releaseSelection(slot);
    // An empty selection still exists: refine 1 may follow it.
    slot->selection = result ? result : static_cast<int32_t*>(allocBlock(4));
    if (!slot->selection) return MOK_ERR_NO_MEMORY;
    slot->selectionCount = admitted;
    return admitted;
}

int32_t mokGetSelected(MokHandle handle, int32_t k) {
    if (!isOpenHandle(handle)) return MOK_ERR_HANDLE;
    const MokSlot* slot = &gMokSlots[handle];
    if (!hasSelection(slot) || k < 1 || k > slot->selectionCount) return MOK_NONE;
    return selectedAt(slot, k - 1);
}
