// Loaded with LD_PRELOAD into a program that the start-up benchmark starts: it looks at the
// window surface at every present of an SDL window and, at the first one that shows every
// probe point in its colour, writes the monotonic clock (nanoseconds) and how many presents
// went before to the descriptor HANAMO_PROBE_FD, and ends the process there.
// HANAMO_PROBE_POINTS: "X,Y,RRGGBB;X,Y,RRGGBB;..." in window pixels.
#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

struct ProbePoint {
    int x, y;
    uint32_t rgb;
};

std::vector<ProbePoint> probePoints() {
    std::vector<ProbePoint> points;
    const char* text = std::getenv("HANAMO_PROBE_POINTS");
    int x = 0, y = 0, used = 0;
    unsigned rgb = 0;
    while (text && std::sscanf(text, "%d,%d,%x%n", &x, &y, &rgb, &used) == 3) {
        points.push_back({x, y, rgb});
        text += used;
        if (*text == ';') text++;
    }
    return points;
}

uint32_t rgbAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) +
                       size_t(x) * s->format->BytesPerPixel;
    uint32_t pixel = 0;
    for (int i = 0; i < s->format->BytesPerPixel && i < 4; i++) pixel |= uint32_t(p[i]) << (8 * i);
    uint8_t r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

bool showsEveryPoint(SDL_Window* window) {
    static const std::vector<ProbePoint> points = probePoints();
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || points.empty()) return false;
    for (const ProbePoint& p : points) {
        if (p.x < 0 || p.y < 0 || p.x >= s->w || p.y >= s->h || rgbAt(s, p.x, p.y) != p.rgb) return false;
    }
    return true;
}

int gPresentsBefore = 0;

void reportIfShown(SDL_Window* window) {
    if (!showsEveryPoint(window)) {
        gPresentsBefore++;
        return;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t report[2] = {int64_t(now.tv_sec) * 1000000000 + now.tv_nsec, gPresentsBefore};
    const char* fd = std::getenv("HANAMO_PROBE_FD");
    if (fd && write(std::atoi(fd), report, sizeof report) != ssize_t(sizeof report)) _exit(2);
    _exit(0);
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The present reaches the X server first, then the probe looks.
extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int result = real(window);
    reportIfShown(window);
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static auto real = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    reportIfShown(window);
    return result;
}
