// The SDL backend: one host window shows the desktop; mouse, keys, cursor, audio out.
#include "platform/backend_internal.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

namespace pf::sdl {

// The desktop goes to the window through its surface, with only the damaged rectangles
// sent to the X server (scaled down by us when the window had to be smaller).
static SDL_Window* gWindow = nullptr;
static SDL_Surface* gShownSurface = nullptr;  // the window surface the desktop was copied into
static SDL_Surface* gDesktopHost = nullptr;   // the window surface the desktop is drawn in
static bool gHostResized = false;             // the host resized the window since the last present
static int gDesktopWidth = 0;
static int gDesktopHeight = 0;
static uint32_t gWakeEvent = 0;  // the event wake pushes; 0 until registered

static SDL_Cursor* gArrow = nullptr;
static std::map<const CursorResource*, SDL_Cursor*> gCursors;  // made once per resource
// Until the window first shows something the pointer's look waits, and only the last one
// asked for is made: a start that hides the pointer loads no cursor for it.
static const CursorResource* gWantedCursor = nullptr;
static bool gWantedVisible = true;
static bool gCursorWaiting = false;

static SDL_AudioDeviceID gAudio = 0;
static AudioMixProc gMix = nullptr;
static void* gMixUser = nullptr;
static int gAudioRate = 0;
static int gAudioChannels = 0;

// The beep: a short square tone added to the mix (audio thread, under the device lock).
constexpr int kBeepHz = 880;
constexpr int kBeepMs = 120;
constexpr int kBeepAmplitude = 6000;
static int gBeepFramesLeft = 0;
static int gBeepPhase = 0;

// ---- Keys --------------------------------------------------------------------------------

struct KeyMap {
    SDL_Keycode sym;
    int vk;
};

// Letters and main-row digits are mapped by range, everything else here.
static const KeyMap kKeys[] = {
    {SDLK_F1, VK_F1},         {SDLK_F2, VK_F2},         {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},         {SDLK_F5, VK_F5},         {SDLK_F6, VK_F6},
    {SDLK_F7, VK_F7},         {SDLK_F8, VK_F8},         {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},       {SDLK_F11, VK_F11},       {SDLK_F12, VK_F12},
    {SDLK_TAB, VK_TAB},       {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_SPACE, VK_SPACE},   {SDLK_BACKSPACE, VK_BACK},
    {SDLK_LEFT, VK_LEFT},     {SDLK_RIGHT, VK_RIGHT},   {SDLK_UP, VK_UP},
    {SDLK_DOWN, VK_DOWN},     {SDLK_PAGEUP, VK_PRIOR},  {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_HOME, VK_HOME},     {SDLK_END, VK_END},       {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},  {SDLK_RSHIFT, VK_SHIFT},  {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL}, {SDLK_LALT, VK_MENU},     {SDLK_RALT, VK_MENU},
};

// 0 for a key the window system does not know.
static int virtualKey(SDL_Keycode sym) {
    if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + int(sym - SDLK_a);
    if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + int(sym - SDLK_0);
    for (const KeyMap& k : kKeys)
        if (k.sym == sym) return k.vk;
    return 0;
}

// ---- Host window -------------------------------------------------------------------------

// Host window points to desktop pixels; the two differ when the window had to be scaled.
static Point toDesktop(int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    if (w <= 0 || h <= 0) return {x, y};
    return {int(int64_t(x) * gDesktopWidth / w), int(int64_t(y) * gDesktopHeight / h)};
}

// Shows again what the window last showed (after the host lost it).
static void showAgain() {
    if (gShownSurface) SDL_UpdateWindowSurface(gWindow);
}

// The largest size of the desktop's shape that fits the display's usable area.
static void fitToDisplay(int* w, int* h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    if (*w <= usable.w && *h <= usable.h) return;
    double scale = std::min(double(usable.w) / *w, double(usable.h) / *h);
    *w = std::max(1, int(std::floor(*w * scale)));
    *h = std::max(1, int(std::floor(*h * scale)));
}

static bool openWindow(const Options& options, int* depth) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
    *depth = int(SDL_BITSPERPIXEL(mode.format));
    bool sized = options.desktopWidth > 0 && options.desktopHeight > 0;
    gDesktopWidth = sized ? options.desktopWidth : mode.w;
    gDesktopHeight = sized ? options.desktopHeight : mode.h;
    if (sized) {
        int w = gDesktopWidth, h = gDesktopHeight;
        fitToDisplay(&w, &h);
        gWindow = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    } else {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) != 0) return false;
        gWindow = SDL_CreateWindow("", bounds.x, bounds.y, mode.w, mode.h, SDL_WINDOW_BORDERLESS);
    }
    if (!gWindow) return false;
    // Nothing is sent yet (nor shown again on an exposure): the first present takes the
    // whole desktop, with what the program drew by then.
    gShownSurface = nullptr;
    return SDL_GetWindowSurface(gWindow) != nullptr;
}

static bool releaseDesktopHost();

static void closeWindow() {
    releaseDesktopHost();
    gDesktopHost = nullptr;
    gHostResized = false;
    if (gWindow) SDL_DestroyWindow(gWindow);
    gShownSurface = nullptr;
    gWindow = nullptr;
}

// ---- Events ------------------------------------------------------------------------------

static int buttonIndex(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return 0;
    if (button == SDL_BUTTON_RIGHT) return 1;
    if (button == SDL_BUTTON_MIDDLE) return 2;
    return -1;
}

// Appends the input an SDL event carries; false when it carries none. Sets *woken for
// the wake event.
static bool translate(const SDL_Event& e, std::vector<InputEvent>* out, bool* woken) {
    if (gWakeEvent != 0 && e.type == gWakeEvent) {
        *woken = true;
        return false;
    }
    InputEvent in;
    in.timeMs = SDL_GetTicks64();
    switch (e.type) {
    case SDL_MOUSEMOTION: {
        Point p = toDesktop(e.motion.x, e.motion.y);
        in.kind = InputEvent::MouseMove;
        in.x = p.x;
        in.y = p.y;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        in.button = buttonIndex(e.button.button);
        if (in.button < 0) return false;
        Point p = toDesktop(e.button.x, e.button.y);
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::ButtonDown : InputEvent::ButtonUp;
        in.x = p.x;
        in.y = p.y;
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        in.vk = virtualKey(e.key.keysym.sym);
        if (in.vk == 0) return false;
        in.kind = e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp;
        break;
    case SDL_QUIT:
        in.kind = InputEvent::Close;
        break;
    case SDL_WINDOWEVENT:
        // The host lost what the window showed; a new size brings a new surface, which the
        // next present fills whole.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED)
            showAgain();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            gHostResized = true;
            gShownSurface = nullptr;
        }
        return false;
    default:
        return false;
    }
    out->push_back(in);
    return true;
}

// Translates every waiting event; true when any of them was input.
static bool drainEvents(std::vector<InputEvent>* out, bool* woken) {
    bool input = false;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, out, woken)) input = true;
    return input;
}

// ---- Audio -------------------------------------------------------------------------------

static void addBeep(int16_t* samples, int frames) {
    int period = std::max(2, gAudioRate / kBeepHz);
    for (int f = 0; f < frames && gBeepFramesLeft > 0; f++, gBeepFramesLeft--) {
        int tone = (gBeepPhase++ % period) < period / 2 ? kBeepAmplitude : -kBeepAmplitude;
        for (int c = 0; c < gAudioChannels; c++) {
            int v = samples[f * gAudioChannels + c] + tone;
            samples[f * gAudioChannels + c] = int16_t(std::clamp(v, -32768, 32767));
        }
    }
}

static void audioCallback(void*, Uint8* stream, int len) {
    int frames = len / int(sizeof(int16_t) * size_t(gAudioChannels));
    auto* samples = reinterpret_cast<int16_t*>(stream);
    SDL_memset(stream, 0, size_t(len));
    if (gMix) gMix(samples, frames, gMixUser);
    addBeep(samples, frames);
}

// ---- Backend functions -------------------------------------------------------------------

static void stopAudio();

static void stop() {
    gCursorWaiting = false;
    stopAudio();
    for (auto& entry : gCursors) SDL_FreeCursor(entry.second);
    gCursors.clear();
    if (gArrow) SDL_FreeCursor(gArrow);
    gArrow = nullptr;
    closeWindow();
    SDL_Quit();
}

static bool start(const Options& options, int* desktopWidth, int* desktopHeight, int* depth) {
    // The window surface is the X server's own image, not a texture of a GL renderer
    // (which is software on many hosts, and slow there, scaling included).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click that gives the window the focus is a click like any other, as on the system
    // the title was written for; SDL would drop it when it comes right after the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return false;
    }
    gWakeEvent = SDL_RegisterEvents(1);
    if (gWakeEvent == uint32_t(-1)) gWakeEvent = 0;
    if (!openWindow(options, depth)) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        stop();
        return false;
    }
    *desktopWidth = gDesktopWidth;
    *desktopHeight = gDesktopHeight;
    return true;
}

static uint64_t clockMs() { return SDL_GetTicks64(); }

// Blocks in the host's own wait: no polling while nothing happens.
static void waitEvents(uint64_t untilMs, bool wakeOnInput, std::vector<InputEvent>* out) {
    for (;;) {
        bool woken = false;
        bool input = drainEvents(out, &woken);
        if ((input && wakeOnInput) || woken) return;
        uint64_t now = SDL_GetTicks64();
        if (now >= untilMs) return;
        int timeout = int(std::min<uint64_t>(untilMs - now, INT_MAX));
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, timeout)) continue;
        input = translate(e, out, &woken);
        if ((input && wakeOnInput) || woken) return;
    }
}

static void pollEvents(std::vector<InputEvent>* out) {
    bool woken = false;
    drainEvents(out, &woken);
}

static void wake() {
    if (gWakeEvent == 0) return;
    SDL_Event e;
    SDL_zero(e);
    e.type = gWakeEvent;
    SDL_PushEvent(&e);
}

static const uint32_t* desktopPixel(const Surface* desktop, int x, int y) {
    return desktop->pixels + size_t(y) * size_t(desktop->width) + size_t(x);
}

// Window pixel x shows desktop pixel x * desktopSize / windowSize, as the mouse is mapped back;
// the first window pixel that shows desktop pixel d:
static int firstShowing(int d, int desktopSize, int windowSize) {
    return int((int64_t(d) * windowSize + desktopSize - 1) / desktopSize);
}

// The window rectangles that show the damaged desktop rectangles.
static std::vector<SDL_Rect> windowAreas(const std::vector<Rect>& damage, int dw, int dh, int w, int h) {
    std::vector<SDL_Rect> areas;
    for (const Rect& r : damage) {
        int left = firstShowing(std::clamp(r.left, 0, dw), dw, w);
        int right = firstShowing(std::clamp(r.right, 0, dw), dw, w);
        int top = firstShowing(std::clamp(r.top, 0, dh), dh, h);
        int bottom = firstShowing(std::clamp(r.bottom, 0, dh), dh, h);
        if (left < right && top < bottom) areas.push_back(SDL_Rect{left, top, right - left, bottom - top});
    }
    return areas;
}

static uint8_t* surfacePixel(SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch) + size_t(x) * s->format->BytesPerPixel;
}

// Copies one window area from the desktop, converting to the window's pixel format and, when
// the window is of another size than the desktop, taking the nearest desktop pixel.
static void copyArea(const Surface* desktop, SDL_Surface* target, const SDL_Rect& a) {
    uint32_t format = target->format->format;
    if (target->w == desktop->width && target->h == desktop->height) {
        SDL_ConvertPixels(a.w, a.h, SDL_PIXELFORMAT_RGB888, desktopPixel(desktop, a.x, a.y),
                          desktop->width * int(sizeof(uint32_t)), format, surfacePixel(target, a.x, a.y),
                          target->pitch);
        return;
    }
    std::vector<uint32_t> row(size_t(a.w));
    for (int y = a.y; y < a.y + a.h; y++) {
        const uint32_t* from = desktopPixel(desktop, 0, int(int64_t(y) * desktop->height / target->h));
        for (int x = a.x; x < a.x + a.w; x++)
            row[size_t(x - a.x)] = from[int64_t(x) * desktop->width / target->w];
        SDL_ConvertPixels(a.w, 1, SDL_PIXELFORMAT_RGB888, row.data(), a.w * int(sizeof(uint32_t)), format,
                          surfacePixel(target, a.x, y), target->pitch);
    }
}

static void applyWaitingCursor();

// A window surface in the desktop's pixel layout can hold a desktop of its size.
static bool canHoldDesktop(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 && s->pitch == s->w * int(sizeof(uint32_t));
}

// SDL frees a window surface when it makes the next one (after a resize): the desktop drawn
// in it moves back into its own memory first. False when it cannot, and then no new surface
// may be asked for.
static bool releaseDesktopHost() {
    if (!gDesktopHost) return true;
    if (!takeDesktopBack()) return false;
    gDesktopHost = nullptr;
    return true;
}

static uint32_t* desktopImage(int width, int height) {
    SDL_Surface* s = gWindow ? SDL_GetWindowSurface(gWindow) : nullptr;
    if (gDesktopHost || !s || s->w != width || s->h != height || !canHoldDesktop(s)) return nullptr;
    gDesktopHost = s;
    return static_cast<uint32_t*>(s->pixels);
}

// Whether the window's size is no longer that of the surface the desktop is drawn in, even
// where its event was lost (a full queue drops events).
static bool hostSizeChanged() {
    if (!gDesktopHost) return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    return w != gDesktopHost->w || h != gDesktopHost->h;
}

static void present(const Surface* desktop, const std::vector<Rect>& damage) {
    if (!gWindow || !desktop || desktop->width <= 0 || desktop->height <= 0) return;
    if (gHostResized || hostSizeChanged()) {
        if (!releaseDesktopHost()) return;
        gHostResized = false;
    }
    SDL_Surface* target = SDL_GetWindowSurface(gWindow);
    if (!target || target->w <= 0 || target->h <= 0) return;
    // A new window surface holds nothing yet: it takes the whole desktop.
    bool fresh = target != gShownSurface;
    std::vector<SDL_Rect> areas =
        fresh ? std::vector<SDL_Rect>{SDL_Rect{0, 0, target->w, target->h}}
              : windowAreas(damage, desktop->width, desktop->height, target->w, target->h);
    gShownSurface = target;
    if (areas.empty()) return;
    if (fresh && !gDesktopHost && target->w == desktop->width && target->h == desktop->height &&
        canHoldDesktop(target)) {
        drawDesktopIn(static_cast<uint32_t*>(target->pixels));
        gDesktopHost = target;
    }
    if (gDesktopHost != target)
        for (const SDL_Rect& a : areas) copyArea(desktop, target, a);
    SDL_UpdateWindowSurfaceRects(gWindow, areas.data(), int(areas.size()));
    applyWaitingCursor();
}

static SDL_Cursor* hostCursor(const CursorResource* c) {
    if (!c || !c->argb || c->width <= 0 || c->height <= 0) {
        if (!gArrow) gArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
        return gArrow;
    }
    auto found = gCursors.find(c);
    if (found != gCursors.end()) return found->second;
    // SDL only reads the pixels here; the cursor keeps its own copy.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(c->argb), c->width, c->height, 32, c->width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    SDL_Cursor* cursor = image ? SDL_CreateColorCursor(image, c->hotX, c->hotY) : nullptr;
    if (image) SDL_FreeSurface(image);
    if (!cursor) return hostCursor(nullptr);
    gCursors[c] = cursor;
    return cursor;
}

static void applyCursor(const CursorResource* cursor, bool visible) {
    if (visible) {
        SDL_Cursor* c = hostCursor(cursor);
        if (c) SDL_SetCursor(c);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

static void setCursor(const CursorResource* cursor, bool visible) {
    if (!gWindow) return;
    if (!gShownSurface) {
        gWantedCursor = cursor;
        gWantedVisible = visible;
        gCursorWaiting = true;
        return;
    }
    applyCursor(cursor, visible);
}

static void applyWaitingCursor() {
    if (!gCursorWaiting) return;
    gCursorWaiting = false;
    applyCursor(gWantedCursor, gWantedVisible);
}

static void warpCursor(int x, int y) {
    if (!gWindow || gDesktopWidth <= 0 || gDesktopHeight <= 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    SDL_WarpMouseInWindow(gWindow, int(int64_t(x) * w / gDesktopWidth),
                          int(int64_t(y) * h / gDesktopHeight));
}

static void setTitle(const char* utf8) {
    if (gWindow) SDL_SetWindowTitle(gWindow, utf8 ? utf8 : "");
}

static void beep() {
    if (!gAudio) return;
    SDL_LockAudioDevice(gAudio);
    gBeepFramesLeft = gAudioRate * kBeepMs / 1000;
    gBeepPhase = 0;
    SDL_UnlockAudioDevice(gAudio);
}

static bool startAudio(int rate, int channels, AudioMixProc mix, void* user) {
    if (!mix || rate <= 0 || channels <= 0) return false;
    stopAudio();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    gMix = mix;
    gMixUser = user;
    gAudioRate = rate;
    gAudioChannels = channels;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    want.samples = 1024;
    want.callback = audioCallback;
    // No changes allowed: SDL converts to whatever the device takes.
    gAudio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!gAudio) {
        std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
        gMix = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(gAudio, 0);
    return true;
}

static void stopAudio() {
    if (!gAudio) return;
    SDL_CloseAudioDevice(gAudio);
    gAudio = 0;
    gMix = nullptr;
    gBeepFramesLeft = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

static void lockAudio(bool lock) {
    if (!gAudio) return;
    if (lock)
        SDL_LockAudioDevice(gAudio);
    else
        SDL_UnlockAudioDevice(gAudio);
}

// A dialog on the real desktop is driven by its user alone.
static bool driveModal(Window*) {
    return false;
}

static void endModal(Window*) {}

}  // namespace pf::sdl

namespace pf {

const Backend* sdlBackend() {
    static const Backend table = {
        "sdl",
        sdl::start,
        sdl::stop,
        sdl::clockMs,
        sdl::waitEvents,
        sdl::wake,
        sdl::pollEvents,
        sdl::present,
        sdl::desktopImage,
        sdl::setCursor,
        sdl::warpCursor,
        sdl::setTitle,
        sdl::beep,
        sdl::startAudio,
        sdl::stopAudio,
        sdl::lockAudio,
        sdl::driveModal,
        sdl::endModal,
    };
    return &table;
}

}  // namespace pf
