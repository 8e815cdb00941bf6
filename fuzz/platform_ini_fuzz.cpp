// Fuzz target of the INI reader and writer: the input is a profile file. Reads of fixed and
// input-made names must not fail; a write must read back and be stable when repeated.
#include "platform/platform.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string gFolder;

void removeFolder() {
    unlink((gFolder + "/FUZZ.INI").c_str());
    rmdir(gFolder.c_str());
}

const char* folderForRuns() {
    if (gFolder.empty()) {
        // A memory file system where there is one: every write flushes its file to disk.
        char shm[] = "/dev/shm/hanamo-ini-fuzz-XXXXXX";
        char tmp[] = "/tmp/hanamo-ini-fuzz-XXXXXX";
        char* pattern = mkdtemp(shm) ? shm : tmp;
        if (pattern == tmp && !mkdtemp(tmp)) abort();
        gFolder = pattern;
        pf::setProfileFolder(gFolder);
        atexit(removeFolder);
    }
    return gFolder.c_str();
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A name of up to 8 bytes from the input, cut at the first byte a name cannot hold.
std::string nameFrom(const uint8_t* data, size_t size) {
    std::string name;
    for (size_t i = 0; i < size && i < 8; ++i) {
        char c = char(data[i]);
        if (c == '\0' || c == '\n' || c == '\r' || c == '=' || c == ']' || c == '[') break;
        name += c;
    }
    return name.empty() ? "K" : name;
}

void requireReadBack(const char* section, const char* key, const char* value) {
    char out[64];
    pf::getProfileString(section, key, "<missing>", out, int(sizeof out), "FUZZ.INI");
    if (strcmp(out, value) != 0) {
        fprintf(stderr, "[%s] %s reads \"%s\" after writing \"%s\"\n", section, key, out, value);
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = std::string(folderForRuns()) + "/FUZZ.INI";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    std::string key = nameFrom(data, size);
    char small[4];
    pf::getProfileInt("Config", "Siori1", -1, "FUZZ.INI");
    pf::getProfileInt(key.c_str(), key.c_str(), -1, "FUZZ.INI");
    pf::getProfileString("Config", key.c_str(), "", small, int(sizeof small), "FUZZ.INI");

    if (!pf::writeProfileString("Config", "Siori1", "123", "FUZZ.INI")) abort();
    requireReadBack("Config", "Siori1", "123");
    if (pf::getProfileInt("config", "SIORI1", -1, "FUZZ.INI") != 123) abort();
    std::string once = fileText(path);
    if (!pf::writeProfileString("Config", "Siori1", "123", "FUZZ.INI")) abort();
    if (fileText(path) != once) abort();  // the same write again changes nothing

    if (!pf::writeProfileString(key.c_str(), "Fuzz", "v", "FUZZ.INI")) abort();
    requireReadBack(key.c_str(), "Fuzz", "v");
    return 0;
}
