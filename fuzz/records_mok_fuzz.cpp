// Fuzz target of the record-file reader: open (whole or on demand), count, read every record
// into a buffer of a chosen size, select and refine with conditions taken from the input.
//
// Input: one flags byte (bit 0 load whole, bits 1-2 the number of conditions, bits 3-7 the
// buffer size in units of 16 bytes), then per condition a field byte (signed), an operator,
// a connective and a value length (0-15) followed by the value; the rest is the file.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "records/mok.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Conditions {
    int16_t count = 0;
    int16_t fields[3] = {};
    int16_t operators[3] = {};
    int16_t connectives[3] = {};
    uint8_t values[3][MOK_VALUE_SIZE] = {};
};

// Takes the conditions off the front of the input; false when it ends inside them.
bool takeConditions(const uint8_t** data, size_t* size, int count, Conditions* out) {
    for (int j = 0; j < count; j++) {
        if (*size < 4) return false;
        const uint8_t* p = *data;
        out->fields[j] = int8_t(p[0]);
        out->operators[j] = int16_t(p[1] % 9);
        out->connectives[j] = int16_t(p[2] % 3);
        size_t length = p[3] % 16;
        if (*size < 4 + length) return false;
        out->values[j][0] = uint8_t(length);
        std::memcpy(&out->values[j][1], p + 4, length);
        *data += 4 + length;
        *size -= 4 + length;
    }
    out->count = int16_t(count);
    return true;
}

const std::string& scratchPath() {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/records-mok-fuzz-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        path = pattern;
        std::atexit([] { unlink(scratchPath().c_str()); });
    }
    return path;
}

bool writeScratch(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(scratchPath().c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void exercise(MokHandle h, Conditions* c, size_t capacity) {
    int32_t count = mokSelect(h, nullptr, nullptr, nullptr, nullptr, 0, 0);
    if (count < 0) std::abort();
    std::vector<uint8_t> buffer(capacity);
    for (int32_t r = 1; r <= count; r++) {
        if (mokReadRecords(h, r, r, buffer.data(), buffer.size()) != MOK_OK) std::abort();
    }
    mokReadRecords(h, 1, count, buffer.data(), buffer.size());
    mokReadRecords(h, count, count + 1, buffer.data(), buffer.size());
    for (int16_t refine = 0; refine <= 1; refine++) {
        int32_t selected = mokSelect(h, c->fields, c->values, c->operators, c->connectives,
                                     c->count, refine);
        if (selected > count) std::abort();
        for (int32_t k = 1; k <= selected + 1; k++) {
            int32_t r = mokGetSelected(h, k);
            if (k <= selected && (r < 1 || r > count)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    uint8_t flags = data[0];
    data++;
    size--;
    Conditions conditions;
    if (!takeConditions(&data, &size, (flags >> 1) & 3, &conditions)) return 0;
    if (!writeScratch(data, size)) return 0;

    mokInit();
    pf::clearOpenedFiles();
    char paths[1][MOK_PATH_SIZE] = {};
    scratchPath().copy(paths[0], MOK_PATH_SIZE - 1);
    int16_t loadFlag = flags & 1;
    MokHandle handle = 0;
    if (mokOpen(paths, 1, &handle, &loadFlag) == MOK_OK) {
        exercise(handle, &conditions, size_t(flags >> 3) * 16);
        if (mokClose(&handle, 1) != MOK_NONE) std::abort();
    }
    return 0;
}
