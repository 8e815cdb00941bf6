// The layering of the program's sources: includes point down only (artbook above framework
// and records, both above platform), no layer includes another layer's internal headers, the
// window system's shared code names no backend, and each host library stays in the layer that
// wraps it. Tests, tools, benchmarks and fuzz targets are outside the layers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

struct Layer {
    const char* folder;
    int level;
};
const Layer kLayers[] = {{"platform", 0}, {"records", 1}, {"framework", 1}, {"artbook", 2}};

// The backends: the rest of the window system reaches them through backend_internal.h only,
// and no other layer reaches them at all.
const char* const kBackendFolders[] = {"platform/headless/", "platform/sdl/"};

// Sources of the application below its screens: the music and the object types reach a screen
// only through the tables the screens fill.
const char* const kBelowScreens[] = {"artbook/music.", "artbook/types/"};

struct HostHeader {
    const char* prefix;
    const char* allowedIn;  // a folder or one source
};
const HostHeader kHostHeaders[] = {
    {"SDL", "platform/"},         {"ft2build.h", "platform/"}, {"freetype/", "platform/"},
    {"fontconfig/", "platform/"}, {"iconv.h", "platform/"},    {"png.h", "platform/"},
    {"jpeglib.h", "framework/jpeg.cpp"},
};

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The layer a path of the tree lies in; null outside the layers.
const Layer* layerOf(const std::string& path) {
    for (const Layer& layer : kLayers)
        if (startsWith(path, std::string(layer.folder) + "/")) return &layer;
    return nullptr;
}

bool inAny(const std::string& path, const char* const* prefixes, size_t count) {
    for (size_t k = 0; k < count; k++)
        if (startsWith(path, prefixes[k])) return true;
    return false;
}

// A header that only the sources of its own layer include says so by its name: internal.h, or
// a name ending in _internal.h.
bool isInternalHeader(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    const std::string suffix = "_internal.h";
    if (name == "internal.h") return true;
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What is wrong with source (a path of the tree) including header; empty when nothing is.
// A quoted header without a folder lies beside the source.
std::string includeFault(const std::string& source, const std::string& header, bool angled) {
    if (angled) {
        for (const HostHeader& host : kHostHeaders)
            if (startsWith(header, host.prefix) && !startsWith(source, host.allowedIn))
                return "host library header outside " + std::string(host.allowedIn);
        return "";
    }
    std::string path = header;
    if (header.find('/') == std::string::npos)
        path = std::filesystem::path(source).parent_path().string() + "/" + header;
    const Layer* from = layerOf(source);
    const Layer* to = layerOf(path);
    if (!to) return "header outside the layers";
    if (from == to) {
        bool sharedCode = !inAny(source, kBackendFolders, std::size(kBackendFolders));
        if (sharedCode && inAny(path, kBackendFolders, std::size(kBackendFolders)))
            return "a backend's header in the window system's shared code";
        if (inAny(source, kBelowScreens, std::size(kBelowScreens)) && startsWith(path, "artbook/screens/"))
            return "a screen's header below the screens";
        return "";
    }
    if (to->level >= from->level) return "header of a layer above or beside";
    if (isInternalHeader(path) || inAny(path, kBackendFolders, std::size(kBackendFolders)))
        return "internal header of " + std::string(to->folder);
    return "";
}

TEST(Layering, TheRulesTellAllowedIncludesFromFaults) {
    struct Case {
        const char* source;
        const char* header;
        bool angled;
        const char* faultStart;  // "" for an allowed include
    };
    const Case cases[] = {
        {"artbook/screen.cpp", "framework/qvlib.h", false, ""},
        {"artbook/types/combo_box.cpp", "platform/controls.h", false, ""},
        {"artbook/startup.cpp", "records/mok.h", false, ""},
        {"artbook/types/kit.cpp", "kit.h", false, ""},
        {"platform/backend_internal.h", "internal.h", false, ""},
        {"platform/headless/headless.h", "platform/backend_internal.h", false, ""},
        {"platform/headless/headless_backend.cpp", "platform/headless/dialog_driver.h", false, ""},
        {"framework/jpeg.cpp", "jpeglib.h", true, ""},
        {"artbook/music.cpp", "artbook/app_state.h", false, ""},
        {"artbook/screens/search.cpp", "artbook/types/scroll_list.h", false, ""},
        {"artbook/screens/viewer.cpp", "artbook/screens/chronology.h", false, ""},
        {"artbook/music.cpp", "artbook/screens/viewer.h", false, "a screen's header below the screens"},
        {"artbook/music.h", "artbook/screens/chronology.h", false, "a screen's header below the screens"},
        {"artbook/types/scroll_list.cpp", "artbook/screens/search.h", false, "a screen's header below the screens"},
        {"artbook/types/kit.cpp", "../screens/poems.h", false, "header outside the layers"},
        {"platform/text.cpp", "ft2build.h", true, ""},
        {"artbook/types/kit.cpp", "platform/winsys_internal.h", false, "internal header of platform"},
        {"framework/windows.cpp", "platform/internal.h", false, "internal header of platform"},
        {"framework/windows.cpp", "platform/some_new_internal.h", false, "internal header of platform"},
        {"framework/windows.cpp", "platform/internals.h", false, ""},
        {"platform/dib.cpp", "platform/stretch_internal.h", false, ""},
        {"framework/windows.cpp", "platform/headless/headless.h", false, "internal header of platform"},
        {"artbook/music.cpp", "platform/sdl/sdl_backend.h", false, "internal header of platform"},
        {"framework/text.cpp", "artbook/codes.h", false, "header of a layer above"},
        {"platform/files.cpp", "records/mok.h", false, "header of a layer above"},
        {"records/mok.cpp", "framework/qvlib.h", false, "header of a layer above or beside"},
        {"artbook/screen.cpp", "tests/platform/temp_folder.h", false, "header outside the layers"},
        {"platform/dialogs.cpp", "platform/headless/dialog_driver.h", false, "a backend's header"},
        {"records/mok.cpp", "SDL2/SDL.h", true, "host library header"},
        {"framework/image.cpp", "jpeglib.h", true, "host library header"},
        {"artbook/types/kit.cpp", "iconv.h", true, "host library header"},
    };
    for (const Case& c : cases) {
        std::string fault = includeFault(c.source, c.header, c.angled);
        if (c.faultStart[0] == 0) {
            EXPECT_EQ(fault, "") << c.source << " including " << c.header;
        } else {
            EXPECT_TRUE(startsWith(fault, c.faultStart)) << c.source << " including " << c.header << ": " << fault;
        }
    }
}

TEST(Layering, EveryLayerSourceKeepsTheRules) {
    const std::filesystem::path root = HANAMO_SOURCE_DIR;
    const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<std::string> faults;
    int read = 0;
    for (const Layer& layer : kLayers) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / layer.folder)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::string source = std::filesystem::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            read++;
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, m, includeLine)) continue;
                std::string fault = includeFault(source, m[2].str(), m[1].str() == "<");
                if (!fault.empty()) faults.push_back(source + ": " + m[2].str() + ": " + fault);
            }
        }
    }
    EXPECT_GT(read, 0) << "no sources under " << root;
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
