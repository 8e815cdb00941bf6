// The interface between the window system and the host: one table of functions per backend
// (SDL for people, headless for tests). Only platform/ includes it.
#pragma once

#include "internal.h"

#include <vector>

namespace pf {

struct InputEvent {
    enum Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Close };
    Kind kind = MouseMove;
    int x = 0, y = 0;   // desktop coordinates (mouse kinds)
    int button = 0;     // 0 left, 1 right, 2 middle
    int vk = 0;         // virtual-key code (key kinds)
    uint64_t timeMs = 0;
};

// Pulls mixed 16-bit interleaved samples for the audio device.
using AudioMixProc = void (*)(int16_t* out, int frames, void* user);

struct Backend {
    const char* name;
    // Opens the host side; reports the desktop size and colour depth.
    bool (*start)(const Options& options, int* desktopWidth, int* desktopHeight, int* depth);
    void (*stop)();
    uint64_t (*clockMs)();
    // Appends host input to out. Blocks until untilMs, until input arrives when wakeOnInput
    // is set, or until wake is called. Headless: advances the virtual clock and runs its script.
    void (*waitEvents)(uint64_t untilMs, bool wakeOnInput, std::vector<InputEvent>* out);
    // Ends the current or the next waitEvents early; safe from the audio thread.
    void (*wake)();
    // Appends waiting input without blocking. Headless: when nothing is due, the virtual
    // clock moves on by 1 ms so that polling loops make progress.
    void (*pollEvents)(std::vector<InputEvent>* out);
    // Shows the damaged desktop rectangles.
    void (*present)(const Surface* desktop, const std::vector<Rect>& damage);
    // The host's image for a desktop of that size when it can hold it (see drawDesktopIn),
    // else null; a null entry: the desktop always has pixels of its own.
    uint32_t* (*desktopImage)(int width, int height);
    // The pointer image (null = arrow) and whether it is shown.
    void (*setCursor)(const CursorResource* cursor, bool visible);
    void (*warpCursor)(int x, int y);
    void (*setTitle)(const char* utf8);
    void (*beep)();
    // Audio out: the mix procedure is called from the audio thread (SDL) or from waits
    // (headless, which discards the samples).
    bool (*startAudio)(int rate, int channels, AudioMixProc mix, void* user);
    void (*stopAudio)();
    void (*lockAudio)(bool lock);
    // A modal dialog's loop with nothing to deliver: true when the backend acted on the dialog
    // (headless: the next step of its script), false to let the loop wait for input.
    bool (*driveModal)(Window* dlg);
    // The modal dialog ended.
    void (*endModal)(Window* dlg);
};

// The host's image of the desktop, when it has the desktop's size and pixel layout, can hold
// the desktop itself: drawing then lands in it and a present only says what changed, and the
// desktop is held once rather than also in the host. A new desktop starts in the image the
// backend's desktopImage gives; drawDesktopIn moves a running one into an image, copying what
// it holds; takeDesktopBack, due before the host lets the image go, copies it back into the
// desktop's own memory (false, the desktop left in the image, when there is none).
void drawDesktopIn(uint32_t* hostImage);
bool takeDesktopBack();

const Backend* sdlBackend();
const Backend* headlessBackend();
// The backend init chose.
const Backend* backend();

}  // namespace pf
