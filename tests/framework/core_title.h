// Test titles for the framework core: small scene tables started on the headless backend,
// solid-colour bitmap resources, recording hooks and handlers, and input helpers.
#pragma once

#include "framework/qvlib.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coretest {

// Solid-colour 24-bit bitmaps registered as resources (normal, pressed, disabled, hover).
enum : u16 {
    kRed = 5001,     // 20 x 10
    kGreen = 5002,   // 20 x 10
    kBlue = 5003,    // 20 x 10
    kYellow = 5004,  // 20 x 10
    kWhite = 5005,   // 20 x 10
    kBig = 5006,     // 40 x 30 magenta
    kMissing = 5999,
};
pf::Rgb colourOf(u16 id);
void registerTestBitmaps();

// One call seen by a recording hook or handler.
struct Call {
    std::string what;  // "hook3", "handler:name", "type:msg" ...
    QVEvent event;
    u32 scene;         // gCurrentScene at the call
    u32 objectCount;   // gObjects->count at the call
    u32 dirtyCount;    // objects marked dirty at the call
};
extern std::vector<Call> gCalls;
// Idle-hook calls are only counted.
extern int gIdleHookCalls;
// Records a call (for the tests' own handlers and types).
void record(const std::string& what, const QVEvent* event);
// The names of the calls, in order.
std::vector<std::string> callNames();

// Binding handlers that record themselves; quitHandler also sets the quit flag.
u8 recordA(QVEvent* e);
u8 recordB(QVEvent* e);
u8 quitHandler(QVEvent* e);
// Records the hooks 1..7 under "hookN" (hook 1 then creates the title's windows).
void installRecordingHooks();

// A window a title creates in its initialisation hook.
struct WindowSpec {
    i16 number;
    QVWindowDef def;
};

struct Title {
    std::vector<QVSceneDef> scenes;
    i32 displayMode = QV_DISPLAY_800X600;
    int desktopWidth = 1024;
    int desktopHeight = 768;
    bool recordHooks = true;
    bool initHookResult = true;
    bool exitHookResult = true;
    std::vector<WindowSpec> windows = {{1, {QV_WINDOW_OVERLAPPED, 0, 0, 1, {0, 0, 800, 600}}}};
    std::string commandLine;
    void (*onInit)() = nullptr;  // run first in the initialisation hook (register types here)
};

// Starts the headless window system with its default desktop (for tests without a title).
void startWindowSystem();
// Starts the window system and the title; false when QVstart ended early.
bool startTitle(const Title& title);
// Finishes (when the loop ran), destroys the windows and stops the window system.
void endTitle();
// The result of QVfinish after a test let the loop end itself, or -1.
int finishedResult();

// The fixture: every test ends its title.
class CoreTest : public ::testing::Test {
protected:
    void TearDown() override { endTitle(); }
};

// Input in desktop coordinates, followed by passes until the program is idle.
void moveTo(int x, int y);
void press();
void release();
void click(int x, int y);
void keyPress(int vk);
// Passes until idle, twice, so paints that follow a redraw have happened.
void settle();

// Pixels.
pf::Rgb desktopPixel(int x, int y);
pf::Rgb backPixel(int window, int x, int y);

// A 24-bit bottom-up packed DIB of one colour.
std::vector<uint8_t> solidDib(int width, int height, pf::Rgb colour);

// A counted string from text.
std::vector<u8> counted(const std::string& text);

}  // namespace coretest
