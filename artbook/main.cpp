// The hanamo program: the window system on the backend the environment names, then the
// framework's WinMain on the command line's words.
#include "framework/qvlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// HANAMO_DESKTOP=WxH; false (size left to the backend) when unset or malformed.
static bool desktopFromEnvironment(int* width, int* height) {
    const char* text = std::getenv("HANAMO_DESKTOP");
    if (!text) return false;
    int w = 0, h = 0;
    char rest = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &rest) != 2 || w <= 0 || h <= 0) return false;
    *width = w;
    *height = h;
    return true;
}

int main(int argc, char** argv) {
    pf::Options options;
    const char* backend = std::getenv("HANAMO_BACKEND");
    bool headless = backend && std::strcmp(backend, "headless") == 0;
    options.backend = headless ? pf::BackendKind::Headless : pf::BackendKind::Sdl;
    desktopFromEnvironment(&options.desktopWidth, &options.desktopHeight);
    for (int i = 1; i < argc; i++) options.args.push_back(argv[i]);
    if (!pf::init(options)) {
        std::fprintf(stderr, "hanamo: the window system could not start\n");
        return 1;
    }
    int result = WinMain(nullptr, nullptr, const_cast<char*>(pf::commandLine()), pf::SW_SHOWNORMAL);
    pf::shutdown();
    // A start refused for want of memory is a failure, whatever the framework returns.
    return pf::ranOutOfMemory() ? 2 : result;
}
