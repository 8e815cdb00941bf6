// The damaged folder: a small copy of the sample folder in which chosen files break the
// rules (oversized record lengths, too few records, texts without a zero byte, a truncated
// JPEG, a corrupt BMP, a truncated WAV) and others are missing.
#include "tools/sample.h"

#include "artbook/content.h"
#include "records/mok_writer.h"

#include <cstring>
#include <filesystem>
#include <fstream>

static std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) sampleFail("cannot read " + path);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

static std::string file(const std::string& folder, int16_t kind, int16_t n, int32_t sub) {
    return contentFile(folder, kind, n, sub, QV_DISPLAY_800X600);
}

// Copies a file or a whole folder.
static void copyTree(const std::string& from, const std::string& to) {
    std::error_code error;
    makeParentFolders(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    if (error) sampleFail("cannot copy " + from + ": " + error.message());
}

static void writeMok(const std::string& path, const MokTable& t) {
    if (!mokWriteFile(path, t, MOK_LITTLE_ENDIAN)) sampleFail("cannot write " + path);
}

// A table of count records of recordLength bytes with one text field of textLength at 0;
// each record's text fills the whole field, with no zero byte, when unterminated is set.
static MokTable textTable(int32_t recordLength, int16_t textLength, int count, bool unterminated) {
    MokTable t;
    t.recordLength = recordLength;
    int16_t field = mokAddField(&t, MOK_FIELD_TEXT, 0, textLength);
    for (int k = 0; k < count; ++k) {
        int32_t r = mokAddRecord(&t);
        mokPutText(&t, r, field, "壊れた記録rtnここまで");
        if (unterminated) memset(mokRecordBytes(&t, r), 'A', size_t(textLength));
    }
    return t;
}

static void truncateFile(const std::string& path, size_t keep) {
    std::vector<uint8_t> bytes = readFile(path);
    bytes.resize(std::min(keep, bytes.size()));
    if (!writeFile(path, bytes)) sampleFail("cannot write " + path);
}

void writeDamagedFolder(const std::string& folder, const std::string& goodFolder) {
    copyTree(goodFolder + "MOK", folder + "MOK");
    copyTree(goodFolder + "RES/MENU", folder + "RES/MENU");
    copyTree(goodFolder + "RES/ZOOM/001.BMP", folder + "RES/ZOOM/001.BMP");
    copyTree(goodFolder + "RES/ZOOM/002.BMP", folder + "RES/ZOOM/002.BMP");
    copyTree(goodFolder + "DAT/01/LO", folder + "DAT/01/LO");
    copyTree(goodFolder + "DAT/01/S", folder + "DAT/01/S");
    copyTree(goodFolder + "DAT/SOUND", folder + "DAT/SOUND");

    // Record lengths larger than the layouts: works 4096 (1120), details 2000 (960),
    // collection 4000 (1920), chronology 4096 (2048); their texts fill the record.
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_WORKS, 0), textTable(4096, 4096, 212, true));
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_DETAILS, 0), textTable(2000, 2000, 20, true));
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_COLLECTION, 0), textTable(4000, 4000, 10, true));
    // Too few records: 5 periods of 16, 3 poems of 35; the poems' texts have no zero byte.
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_CHRONOLOGY, 0), textTable(2048, 2048, 5, false));
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_POEMS, 0), textTable(1120, 1120, 3, true));
    // A category whose rows are longer than an entry and whose titles have no zero byte.
    MokTable rows;
    rows.recordLength = 300;
    mokAddField(&rows, MOK_FIELD_INT16, 0, 2);
    mokAddField(&rows, MOK_FIELD_INT16, 2, 2);
    mokAddField(&rows, MOK_FIELD_TEXT, 4, 296);
    for (int k = 1; k <= 3; ++k) {
        int32_t r = mokAddRecord(&rows);
        mokPutInt16(&rows, r, 1, 1);
        mokPutInt16(&rows, r, 2, int16_t(k));
        memset(mokRecordBytes(&rows, r) + 4, 'B', 296);
    }
    writeMok(file(folder, PATH_RECORD_FILE, RECORD_FILE_SEARCH_BASE + 1, 0), rows);

    // A JPEG cut off in its data, and a BMP whose header gives no bit depth a BMP can have.
    truncateFile(file(folder, PATH_ARTWORK, 1, 1), 600);
    truncateFile(file(folder, PATH_MENU_PICTURE, 1, 0), 2000);
    std::string bmp = file(folder, PATH_THUMBNAIL, 1, 1);
    std::vector<uint8_t> bytes = readFile(bmp);
    bytes[28] = 7, bytes[29] = 0;  // 7 bits per pixel
    if (!writeFile(bmp, bytes)) sampleFail("cannot write " + bmp);
    truncateFile(file(folder, PATH_ZOOM_PICTURE, 1, 0), 30);
    // A WAV file cut inside its format chunk.
    truncateFile(file(folder, PATH_MUSIC, 1, 0), 24);

    // Missing files.
    for (const std::string& path : {file(folder, PATH_RECORD_FILE, RECORD_FILE_SEARCH_BASE + 14, 0),
                                    file(folder, PATH_MENU_PICTURE, 16, 0), file(folder, PATH_MUSIC, 3, 0),
                                    file(folder, PATH_ARTWORK, 1, 5)}) {
        std::filesystem::remove(path);
    }
}
