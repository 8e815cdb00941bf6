// The headless backend's test API: input at virtual times, the virtual clock, scripts,
// snapshots, and what the backend last saw of presents, cursor, title and beeps.
#pragma once

#include "platform/platform.h"
#include "platform/backend_internal.h"
#include "platform/drawn.h"

#include <functional>
#include <string>
#include <vector>

namespace pf::headless {

// ---- Input at the current virtual time (desktop coordinates) -----------------------------

void mouseMove(int x, int y);
// button: 0 left, 1 right, 2 middle; pressed at the pointer's current position.
void mouseButton(int button, bool down);
void key(int vk, bool down);
void closeRequest();
// Queues an input event delayMs after now; its time and, for buttons, the pointer position
// are filled in when it fires.
void schedule(uint64_t delayMs, const InputEvent& event);

// ---- Clock -------------------------------------------------------------------------------

// Moves the virtual clock on, firing what falls due on the way; the input waits for the
// next poll or wait.
void advance(uint64_t ms);
uint64_t now();

// ---- Scripts -----------------------------------------------------------------------------

// Parses a plain-text script and puts its actions on the timeline from now on. Lines:
//   move X Y | down [left|right|middle] | up [...] | click X Y | key NAME [shift] [ctrl] [alt]
//   wait MS | close | snapshot FILE.png | # comment
// Key names: A..Z, 0..9, F1..F12, TAB, ENTER, ESCAPE, SPACE, LEFT, RIGHT, UP, DOWN, PAGEUP,
// PAGEDOWN, HOME, END, DELETE, BACKSPACE, or a virtual-key code of two or more digits;
// modifiers go down before the key and up after it.
// On a bad line nothing is queued and error says "line N: ...". A snapshot fires at the
// first poll or wait after the input before it was handed over, so it shows that input's
// effect.
bool loadScript(const std::string& text, std::string* error);
bool loadScriptFile(const std::string& path, std::string* error);
// Runs call delayMs after now, at a poll or wait and, like a snapshot, only once the input
// fired before it has been handed over; it may run inside any wait of the program.
void scheduleCall(uint64_t delayMs, std::function<void()> call);
// True when nothing queued (scripted or scheduled) is left to fire.
bool scriptDone();
// Snapshots from scripts that could not be written so far.
int snapshotFailures();

// ---- Snapshots ---------------------------------------------------------------------------

// Writes the desktop framebuffer as an 8-bit RGB PNG; false when it cannot be written.
bool snapshotDesktop(const std::string& path);
bool snapshotSurface(const Surface* surface, const std::string& path);
// The part r of the desktop framebuffer; false when r is empty or reaches off the desktop.
bool snapshotDesktopPart(const Rect& r, const std::string& path);
// Reads an 8-bit PNG back as XRGB rows; false when it is not a readable PNG.
bool readPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels);

// ---- What the backend saw ----------------------------------------------------------------

int presentCount();
// The union of every rectangle presented since start or the last clearPresented.
const Region* presentedDamage();
void clearPresented();
bool cursorVisible();
int cursorId();  // resource id of the cursor last set, 0 for the arrow
Point pointerPos();  // last move or warp
std::string title();  // UTF-8
int beeps();
// Audio frames handed to the mix procedure since audio started.
uint64_t mixedFrames();
// The output gain as each poll and wait found it, one entry per change with the virtual
// time it was seen at; the first entry is the gain at start.
struct GainChange {
    uint64_t timeMs;
    uint16_t gain;
};
const std::vector<GainChange>& gainHistory();
// Forgets the history but the gain in effect now.
void clearGainHistory();

}  // namespace pf::headless

// ---- What the window system did, on either backend (for tests and journeys) --------------

namespace pf {

// Top-level windows front to back.
std::vector<Window*> windowsInZOrder();
// The text and caption of the message box up now; false when none is up.
bool currentMessageBox(std::string* text, std::string* caption);
// Content paths opened so far, in order, as given.
const std::vector<std::string>& openedFiles();
void clearOpenedFiles();
// What was drawn where: platform/drawn.h.

}  // namespace pf
