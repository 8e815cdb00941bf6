// The framework: start-up, main loop, events, scenes, objects, object types, windows, timers, input, utilities.
#pragma once

#include "qv_types.h"

#include <string>
#include <vector>

struct QVDIB;

// ---- Events ------------------------------------------------------------------------------

enum : u32 {
    QV_EVENT_START = 0x0001,
    QV_EVENT_BACKGROUND_CLICK = 0x0003,
    QV_EVENT_KEY = 0x0101,
    QV_EVENT_TIMER = 0x0200,       // + channel 1..8
    QV_EVENT_MEDIA_DONE = 0x0400,  // + media channel 1..4
    QV_EVENT_MOVIE_DONE = 0x0500,
    QV_EVENT_MOVIE_CONTROLLER = 0x0510,
    QV_EVENT_MOVIE_CUE = 0x0520,
    QV_EVENT_COMMAND = 0x0600,     // + wParam
    QV_EVENT_ACTIVATE = 0x0800,
    QV_EVENT_DEACTIVATE = 0x0900,
};

// Modifier bits of the key event and of QVgetModifiers.
enum : u16 { QV_KEY_ALT = 0x0100, QV_KEY_CTRL = 0x0200, QV_KEY_SHIFT = 0x0400 };

struct QVEvent {
    u32 code;
    u32 from;
    u32 to;
    i32 p1;
    i32 p2;
    i32 p3;
};

// A queued event, its source object (0 = none) and the scene it was posted in.
struct QVQueuedEvent {
    QVEvent event;
    u32 source;
    u32 scene;
};

enum { QV_QUEUE_SIZE = 16 };

struct QVEventQueue {
    QVQueuedEvent entries[QV_QUEUE_SIZE];
    u32 count;
    u32 readIndex;
    u32 writeIndex;
};
extern QVEventQueue gEventQueue;

using QVAppInitProc = u8 (*)();
using QVEventProc = u8 (*)(QVEvent* event);
using QVHookProc = u8 (*)(void* arg);

// False when 16 events are queued or the code is 0.
bool QVpostEvent(const QVEvent* event, u32 source);
// False when the queue is empty.
bool QVpopEvent(QVEvent* out, u32* source);
void QVclearEventQueue();
void QVresetEventQueue();
// The scene the next event to be popped was posted in (0 when the queue is empty).
u32 QVpeekEventScene();

// ---- Hooks -------------------------------------------------------------------------------

enum : i16 {
    QV_HOOK_INIT = 1,
    QV_HOOK_EXIT = 2,
    QV_HOOK_BEFORE_EVENT = 3,
    QV_HOOK_AFTER_EVENT = 4,
    QV_HOOK_OVER_OBJECT = 5,
    QV_HOOK_OVER_NOTHING = 6,
    QV_HOOK_IDLE = 7,
};
enum { QV_HOOK_COUNT = 7 };

extern QVHookProc gHooks[QV_HOOK_COUNT];
// False for a slot outside 1..7; null clears the slot.
bool QVsetHook(i16 slot, QVHookProc fn);
// Calls slot's hook when it is set; true when the slot is empty.
u8 QVcallHook(i16 slot, void* arg);

// ---- Scene tables ------------------------------------------------------------------------

struct QVEventDef {
    u32 code;
    QVEventProc handler;
    u32 nextScene;  // 0: the binding never matches
};

struct QVObjectDef {
    u32 window;
    u32 group;
    u32 type;
    u32 imageIds[4];
    u32 eventCode;
    i32 x, y, w, h;
    u32 params[8];
};

struct QVSceneDef {
    u32 objectCount;
    QVObjectDef* objects;
    const i32* initialStates;  // four words per object (visible, enabled, lit, user), or null
    u32 eventCount;
    const QVEventDef* events;
};

// Defined by the application; programs without a title (tests) set them before QVstart.
// gScenes[s - 1] is scene s; gSceneCount is the number of entries.
extern QVAppInitProc gPreInitProc;
extern QVSceneDef* gScenes;
extern u32 gSceneCount;

enum { QV_MAX_OBJECTS = 256, QV_TYPE_COUNT = 48, QV_WINDOW_COUNT = 8 };

// True when every binding names an existing scene and every object record fits: at most 256
// objects, types 0..48, windows 1..8.
bool QVvalidateScenes(const QVSceneDef* scenes, u32 count);
// Scene n's description, null outside 1..gSceneCount.
const QVSceneDef* QVgetSceneDef(u32 n);

// ---- Runtime objects ---------------------------------------------------------------------

enum : i16 {
    QV_STATE_VISIBLE = 1,
    QV_STATE_ENABLED = 2,
    QV_STATE_LIT = 3,
    QV_STATE_USER = 4,
    QV_STATE_VISIBLE_QUIET = 5,
};
enum { QV_IMAGE_NORMAL = 0, QV_IMAGE_PRESSED = 1, QV_IMAGE_DISABLED = 2, QV_IMAGE_HOVER = 3 };
enum : u16 { QV_IMAGE_NOT_OWNED = 0xFFFF };

struct QVObject {
    i16 window;
    i16 group;
    i16 type;
    u32 eventCode;
    u16 imageIds[4];
    u16 states[4];  // visible, enabled, lit, user
    RECT drawRect;
    RECT hitRect;
    QVDIB* images[4];
    void* data;
    HRGN region;
    u8 string[256];  // counted string
    u16 transition;  // effect in the low byte, variant in the high byte
    u16 transitionSpeed;
    u16 dirty;
    u16 params[8];
};

struct QVObjectTable {
    u32 count;
    QVObject objects[QV_MAX_OBJECTS];
};
extern QVObjectTable* gObjects;

// Object i (1-based) of the current scene, null outside 1..count.
QVObject* QVgetObject(i32 i);

extern u32 gCurrentScene;
extern u8 gLayoutChanged;
extern i32 gPaintPending;

// ---- Scenes ------------------------------------------------------------------------------

bool QVchangeScene(u32 scene);
bool QVredrawScene();
// False when the object number is outside 1..objectCount.
bool QVoffsetSceneObject(u32 scene, i32 object, i32 dx, i32 dy);
bool QVoffsetSceneGroup(u32 scene, u32 group, i32 dx, i32 dy);
bool QVsetSceneObjectRect(u32 scene, i32 object, i32 x, i32 y, i32 w, i32 h);

// ---- Object operations -------------------------------------------------------------------

// Every operation refuses an object outside 1..count with false (or null) and no effect.
bool QVsetObjectState(i16 object, i16 kind, i16 value);
bool QVsetGroupState(i16 group, i16 kind, i16 value);
bool QVgetObjectStates(i16 object, u16 out[4]);
// True when at least one id changed.
bool QVsetObjectBitmaps(i16 object, u16 id0, u16 id1, u16 id2, u16 id3);
// Only for types with the set-string capability; false when the string is unchanged.
bool QVsetObjectString(i16 object, const u8* text);
// which: 1 both rectangles, 2 drawRect, 3 hitRect; true for a good object whatever which is.
bool QVsetObjectRect(i16 object, i16 which, i16 x, i16 y, i16 w, i16 h);
// Copies size bytes into a block the object owns.
bool QVsetObjectData(i16 object, const void* data, i16 size);
void* QVgetObjectData(i16 object);
u16* QVgetObjectParams(i16 object);
bool QVmoveObject(i16 object, i16 x, i16 y);
bool QVresizeObject(i16 object, i16 w, i16 h);
bool QVsetObjectImages(i16 object, QVDIB* d0, QVDIB* d1, QVDIB* d2, QVDIB* d3);
// Stores the string for any type, without comparing and without marking the object dirty.
bool QVputObjectString(i16 object, const u8* text);
bool QVsetObjectTextParams(i16 object, u16 a, i16 b, u16 c);
bool QVsetObjectColor(i16 object, const QVColor* colour);
// Frees what an object owns by default: images (unless not owned), data block, region.
void QVreleaseObjectDefault(QVObject* obj);
// Releases every live object: its type's destroy message, or the default release.
void QVreleaseObjects();

// ---- Object types ------------------------------------------------------------------------

enum : u32 {
    QV_MSG_CREATE = 0x80000000,
    QV_MSG_DESTROY = 0x40000000,
    QV_MSG_SET_IMAGES = 0x08000000,
    QV_MSG_SET_STRING = 0x04000000,
    QV_MSG_BUTTON_DOWN = 0x00800000,
    QV_MSG_BUTTON_UP = 0x00400000,
    QV_MSG_DRAG = 0x00200000,
    QV_MSG_HOVER = 0x00100000,
    QV_MSG_DRAW = 0x00080000,
    QV_MSG_TICK = 0x00008000,
    QV_MSG_NOTIFY = 0x00000800,
};

enum : i16 {
    QV_TYPE_PUSH_BUTTON = 1,
    QV_TYPE_TOGGLE_BUTTON = 2,
    QV_TYPE_REPEAT_BUTTON = 3,
    QV_TYPE_FILE_PICTURE = 6,
    QV_TYPE_MOVIE = 7,
    QV_TYPE_WINDOW_MOVER = 8,
    QV_TYPE_TEXT_LABEL = 9,
    QV_TYPE_EDIT_BOX = 10,
    QV_TYPE_ROLLOVER_BUTTON = 12,
    QV_TYPE_STICKY_ROLLOVER = 13,
};

using QVObjectProc = u8 (*)(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

struct QVObjectType {
    u32 mask;
    u32 userWord;
    QVObjectProc handler;
};

extern QVObjectType gObjectTypes[QV_TYPE_COUNT];
extern u8 gButtonPressed;
extern u8 gRepeatActive;
extern RECT gMoverRect;
extern POINT gMoverLastPos;
extern HCURSOR gCursors[6];

bool QVinitObjectTypes();
// Types 17..48 only.
bool QVregisterObjectType(u32 type, u32 mask, QVObjectProc handler);
// True when the object's type is 1..48, has a handler and its mask has msg.
bool QVtypeTakes(const QVObject* obj, u32 msg);
// Sends msg to the object's type; the caller has checked QVtypeTakes.
u8 QVsendObjectMessage(QVObject* obj, u32 msg, u32 arg, i32 x, i32 y);

u8 QVhandlePushButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandleToggleButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandleRepeatButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandlePicture(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
// A picture object's file (its counted string) that is about to be shown: a JPEG one is
// decoded ahead (QVprefetchJPEG), a BMP one is left to the draw.
void QVprefetchPicture(const u8* countedPath);
u8 QVhandleWindowMover(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandleTextLabel(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandleRolloverButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 QVhandleStickyRollover(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

// ---- Windows and back buffers ------------------------------------------------------------

enum : u32 { QV_WINDOW_OVERLAPPED = 1, QV_WINDOW_BORDERED = 2, QV_WINDOW_CAPTIONED = 3 };

struct QVWindow {
    HWND hwnd;
    HDC backDC;
    void* menu;  // the window system has no menus: always null
    HBITMAP backBitmap;
    QVColor background;
    u8 shown;
};

struct QVWindowDef {
    u32 kind;
    u32 background;  // 1 white, else black
    u32 menuId;
    u8 fullScreen;   // window 1: 1 full-screen, 0 centred
    RECT rect;
};

struct QVOffscreen {
    HDC dc;
    HBITMAP oldBitmap;
    HBITMAP bitmap;
};
enum { QV_OFFSCREEN_POOL_SIZE = 32 };

extern QVWindow gWindows[QV_WINDOW_COUNT];
extern i32 gMainHidden;
extern i32 gSavedOriginX;
extern i32 gSavedOriginY;
extern QVOffscreen gOffscreenPool[QV_OFFSCREEN_POOL_SIZE];
extern i32 gOffscreenCount;
// The framework class's background; a stored colour, applied to the class.
extern QVColor gClassBackground;

bool QVcreateWindow(i16 n, const QVWindowDef* def);
bool QVdestroyWindow(i16 n);
bool QVshowWindow(i16 n, i16 show);
bool QVmoveWindow(i16 n, i16 x, i16 y, i16 repaint);
// The framework window number (1..8) of a window handle, 0 for none.
i32 QVwindowNumber(HWND wnd);
// The handle of window n, null when it does not exist or n is out of range.
HWND QVgetWindowHandle(i32 n);
bool QVblitToWindow(HDC src, HWND dst, i32 mode, const RECT* r);
bool QVstretchBlt(HDC src, HDC dst, i32 mode, const RECT* srcRect, const RECT* dstRect);
bool QVcopyRect(HDC src, HDC dst, i32 mode, const RECT* r);
bool QVfillRect(HDC dc, const RECT* r, const QVColor* c);
bool QVfillWindowRect(HWND wnd, const RECT* r, const QVColor* c, i16 asClassBrush);
bool QVinvalidateWindowRect(i16 n, const RECT* r);
HDC QVcreateOffscreen(const RECT* r);
bool QVdeleteOffscreen(HDC dc);
void QVresetOffscreenPool();
void QVfitRect(i32 mode, const RECT* frame, RECT* image, RECT* out);
void QVresizeMoverWindow(i16 n, i16 obj, i16 w, i16 h);
bool QVgetWindowRect(HWND wnd, RECT* r);
u8 QVmeasureBlitSpeed(HDC src, const RECT* srcRect, const RECT* dstRect, i32 step, i32 count,
                      u32* elapsed);
// 0x00RRGGBB of the low bytes of a colour.
pf::Rgb QVcolorToRgb(const QVColor* c);

// ---- Tick timers -------------------------------------------------------------------------

// A tick is the millisecond clock divided by 17; 64 bits, so it never wraps in practice.
using QVTick = uint64_t;

struct QVTimer {
    i32 interval;
    QVTick due;
};
enum { QV_TIMER_COUNT = 8 };
extern QVTimer gTimers[QV_TIMER_COUNT];

QVTick QVgetTick();
bool QVresetTimers();
bool QVsetTimerSeconds(i16 ch, i16 seconds);
bool QVsetTimerTenths(i16 ch, i16 tenths);
// ch 0: every running channel (result false); 1..8: that channel when it runs.
bool QVpostponeTimer(i16 ch, QVTick since);
// Reports and re-arms the first expired channel; false when none has expired.
bool QVpollTimers(u16* ch);
// The earliest due tick of the running channels; false when none runs.
bool QVnextTimerDue(QVTick* due);
bool QVwaitSeconds(i16 seconds);
bool QVwaitTicks(i16 ticks);

// ---- Start-up and main loop --------------------------------------------------------------

enum : i32 { QV_DISPLAY_640X480 = 2, QV_DISPLAY_800X600 = 3, QV_DISPLAY_1024X768 = 4 };
enum : i32 {
    QV_SCREEN_UNDER_640X480 = 1,
    QV_SCREEN_UNDER_800X600 = 2,
    QV_SCREEN_UNDER_1024X768 = 3,
    QV_SCREEN_LARGE = 4,
};

extern void* gInstance;
extern void* gPrevInstance;
extern char* gCommandLine;
extern int gShowCommand;
extern char gClassName[16];
extern char gWindowTitle[64];
extern char gBaseDir[260];
extern u8 gQuitRequested;
extern i32 gPressedObject;
extern i32 gDisplayMode;
extern i32 gScreenWidth;
extern i32 gScreenHeight;
extern i32 gScreenClass;
extern float gScale;
extern i32 gOriginX;
extern i32 gOriginY;

// The program entry: QVstart, the loop until it ends, QVfinish.
int WinMain(void* instance, void* prevInstance, char* commandLine, int showCommand);
bool QVinitApplication();
void QVcleanup();

// Steps of WinMain up to the loop; false on an early exit (the program's result is then 0).
bool QVstart(void* instance, void* prevInstance, char* commandLine, int showCommand);
// One pass of the main loop: one message, or an idle pass and a drain followed, when nothing
// happened, by a wait until something is due or a message arrives. False once the loop has
// ended.
bool QVrunOnce();
// Passes without waiting until one in which nothing happened; false once the loop has ended.
bool QVrunUntilIdle();
// Passes until condition() holds, the loop ends or maxMs of clock time have gone by; the
// condition's last result.
bool QVrunUntil(bool (*condition)(), u32 maxMs);
// True once the loop has ended.
bool QVloopEnded();
// The exit steps after the loop; the program's result.
int QVfinish();

// Screen class, scale and origin of gDisplayMode on a W x H desktop.
void QVsetDisplayGeometry(i32 width, i32 height);
// The scaling rule: trunc(v * gScale + 0.5) in double precision, v when gScale is 0.
i32 QVscale(i32 v);
// The "-d" option of the command line's words into gBaseDir. A folder too long for it is
// reported and leaves gBaseDir as it was.
void QVapplyFolderOption(const std::vector<std::string>& words);

// Drains the event queue through the current scene's bindings. inWindowProc selects the
// window procedure's variant (stops at quit, notifies the source object). Returns the last
// handler's result byte.
u8 QVdispatchEvents(bool inWindowProc);
// The result byte of the last handler the main loop's drain ran.
extern u8 gLoopResult;

// ---- Dispatch trace ----------------------------------------------------------------------

enum : u32 { QV_TRACE_EVENT = 1, QV_TRACE_SCENE = 2 };

struct QVTraceRecord {
    u32 kind;      // QV_TRACE_EVENT or QV_TRACE_SCENE
    QVTick tick;
    u32 code;      // scene change: 0
    u32 from;      // scene change: the old scene
    u32 to;        // scene change: the new scene
    i32 p1;
    i32 p2;
    u32 source;
};

// Records every event a binding matched (from and to as the dispatcher set them, before the
// hooks) and every scene change, in order. Off until enabled; enabling clears the record.
void QVenableTrace(bool on);
const std::vector<QVTraceRecord>& QVgetTrace();
void QVclearTrace();
void QVtraceEvent(const QVEvent* event, u32 source);
void QVtraceScene(u32 from, u32 to);

// ---- Window procedure and input ----------------------------------------------------------

extern i32 gHoveredObject;

LRESULT QVmain(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonKeyDown(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonKeyUp(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonButtonDown(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonButtonUp(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonMouseMove(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
bool QVonPaint(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
// One idle pass; always true. active (may be null) tells whether a timer or movie acted.
bool QVidle(const pf::Msg* msg, bool* active = nullptr);
// The millisecond by which the next idle pass has something to do (the main loop sleeps
// until then unless a message arrives).
uint64_t QVnextIdleMs();
i32 QVhitTest(HWND wnd, u32 msg, WPARAM wParam, LPARAM lParam);
// Ends a press: no pressed object, capture released, repeat state cleared.
void QVendPress();

// ---- Platform utilities ------------------------------------------------------------------

extern u8 gCursorHidden;
// The output gain as a 16-bit wave volume per channel (level 7 = 0xFFFE at start).
extern u16 gWaveVolume;

u16 QVgetModifiers();
i16 QVgetScreenDepth();
HCURSOR QVloadCursor(u16 id);
bool QVfreeCursor(HCURSOR c);
void QVhideCursor();
void QVshowCursor();
// Levels are clamped to 0..7.
void QVsetVolume(i16 level);
i16 QVgetVolume();
bool QVptInRect(i32 x, i32 y, const RECT* r);
bool QVptInRegion(i32 x, i32 y, HRGN rgn);
void* QVgetMenu(i16 menuId);
void* QVenableMenuItem(i16 menuBase, i16 item, i16 enable);
void QVclientToScreen(POINT* p, HWND wnd);
void QVscreenToClient(POINT* p, HWND wnd);
void QVsetPoint(POINT* p, i16 x, i16 y);
void QVgetLocalDateTime(u32 out[7]);
// Length of a counted string, never more than its 255-byte field holds.
u32 QVcountedLength(const u8* text);
// Copies a zero-terminated text into a fixed field of size bytes, cut to fit, always ended.
void QVcopyText(char* dst, u32 size, const char* src);
