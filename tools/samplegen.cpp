// The sample-content generator: writes a complete content folder in the program's layout,
// and a damaged copy for the fault tests. Deterministic: the same files on every run.
//
//   samplegen FOLDER DAMAGED_FOLDER
//
// Paths come from the program's own buildContentPath; which objects a screen shows, and
// where, from its scene tables; the button faces from its resource pack.
#include "tools/sample.h"

#include "artbook/content.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

[[noreturn]] void sampleFail(const std::string& message) {
    fprintf(stderr, "samplegen: %s\n", message.c_str());
    exit(1);
}

std::string hostPath(const std::string& folder, const char* contentPath) {
    std::string path = folder;
    for (const char* c = contentPath; *c; ++c) path += *c == '\\' ? '/' : *c;
    return path;
}

std::string contentFile(const std::string& folder, int16_t kind, int16_t n, int32_t sub, int displayMode) {
    i32 savedMode = gDisplayMode;
    gDisplayMode = displayMode;
    u8 out[CONTENT_PATH_SIZE] = {};
    bool built = buildContentPath(kind, n, sub, out);
    gDisplayMode = savedMode;
    if (!built) sampleFail("no content path for kind " + std::to_string(kind));
    // Record files are plain zero-terminated texts; every other kind a counted string.
    const char* text = kind == PATH_RECORD_FILE ? reinterpret_cast<const char*>(out)
                                                : reinterpret_cast<const char*>(out + 1);
    return hostPath(folder, text);
}

int main(int argc, char** argv) {
    if (argc != 3) sampleFail("usage: samplegen FOLDER DAMAGED_FOLDER");
    std::string folder = std::string(argv[1]) + "/";
    std::string damaged = std::string(argv[2]) + "/";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::remove_all(damaged, error);
    // Paths are built below an empty base folder and placed under the output folder.
    gBaseDir[0] = 0;
    initChapterCounts();
    writeRecordFiles(folder);
    writePictures(folder);
    writeSounds(folder);
    writeDamagedFolder(damaged, folder);
    return 0;
}
