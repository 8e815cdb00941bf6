// The window system the framework runs on: windows, messages, input, cursors, drawing,
// regions, files, INI profiles, resources and the clock, on one desktop framebuffer.
// Message names and numbers follow the desktop system the framework was designed for.
// Text, dialogs and controls, and sound have headers of their own beside this one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

namespace pf {

// ---- Basic types -------------------------------------------------------------------------

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
    int x = 0, y = 0;
};

// Colours are 0x00RRGGBB everywhere in this layer.
using Rgb = uint32_t;
constexpr Rgb rgb(int r, int g, int b) {
    return (uint32_t(r & 255) << 16) | (uint32_t(g & 255) << 8) | uint32_t(b & 255);
}

struct Window;   // a window (opaque)
struct Surface;  // a memory bitmap, 32-bit XRGB
struct DC;       // a device context: a surface, an origin, a clip and drawing state
struct Region;   // a true union of rectangles
struct Cursor;   // a cursor image with a hot spot
struct Font;     // a text face at a size (platform/text.h)

using WndProc = intptr_t (*)(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);

struct Msg {
    Window* wnd = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint64_t time = 0;  // clock ms when it was queued
    Point pt;           // cursor position (desktop) when it was queued
};

// ---- Message numbers ---------------------------------------------------------------------

enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_SETCURSOR = 0x0020,
    WM_SETFONT = 0x0030,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_MENUSELECT = 0x011F,
    WM_CTLCOLOREDIT = 0x0133,
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MOUSEFIRST = 0x0200,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSELAST = 0x0209,
    MM_MCINOTIFY = 0x03B9,
    WM_USER = 0x0400,
};

// WM_SYSCOMMAND wParam values.
enum : uint32_t {
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
};

// WM_ACTIVATE low word.
enum : uint32_t { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// MM_MCINOTIFY wParam.
enum : uint32_t { MCI_NOTIFY_SUCCESSFUL = 1, MCI_NOTIFY_SUPERSEDED = 2, MCI_NOTIFY_ABORTED = 4 };

// Mouse message wParam flags.
enum : uint32_t { MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008, MK_MBUTTON = 0x0010 };

// Virtual-key codes. Letters are 'A'..'Z' and main-row digits '0'..'9'.
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11,
    VK_F12 = 0x7B,
};

// Window styles (only the bits this layer looks at).
enum : uint32_t {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CAPTION = 0x00C00000,  // a caption bar; implies a border
    WS_BORDER = 0x00800000,   // a 1-pixel frame: the client is the window inset by 1
    WS_SYSMENU = 0x00080000,  // a close box on a captioned window
};
enum : uint32_t { WS_EX_TOPMOST = 0x00000008 };

// showWindow commands.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MAXIMIZE = 3, SW_SHOW = 5, SW_RESTORE = 9 };

// Background modes of a DC.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Region combination modes.
enum : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

// Message box flags and results.
enum : uint32_t { MB_OK = 0x0000, MB_ICONERROR = 0x0010, MB_ICONWARNING = 0x0030 };
enum : int { IDOK = 1, IDCANCEL = 2 };

// ---- Start and end -----------------------------------------------------------------------

enum class BackendKind { Sdl, Headless };

struct Options {
    BackendKind backend = BackendKind::Headless;
    int desktopWidth = 0;    // 0: the display's own size (SDL) or 1024 (headless)
    int desktopHeight = 0;   // 0: the display's own size (SDL) or 768 (headless)
    int colorDepth = 32;     // headless: 8 makes the display report a palette
    std::vector<std::string> args;  // argv[1..]
};

// Starts the window system on one backend. False when the backend cannot start.
bool init(const Options& options);
// Destroys every window and stops the backend; init may be called again afterwards.
void shutdown();
// argv[1..] joined by single spaces.
const char* commandLine();
// argv[1..] as the shell split them: one word each, spaces and all.
const std::vector<std::string>& commandWords();
// One line on the standard error stream: the program's name, then text.
void reportProblem(const std::string& text);
// Reports "not enough memory for what" the same way and marks the run as one that could
// not go on for want of memory; ranOutOfMemory tells the program's end to fail.
void reportNoMemory(const std::string& what);
bool ranOutOfMemory();
// 4 in the low byte: the version the framework requires.
uint32_t version();
// Bits per pixel of the display: 8 when it uses a palette, else 32; 0 before init.
int screenDepth();
// The current directory as a host path, "" when it cannot be read.
std::string currentDirectory();

// ---- Clock and waiting -------------------------------------------------------------------

// Monotonic milliseconds (virtual on the headless backend).
uint64_t clockMs();
// The one wait call: presents damaged areas, then blocks until untilMs, or, when
// wakeOnMessage is set, until a message arrives that the last peekMessage did not see
// (messages it left queued do not end the wait). Headless: advances the virtual clock.
void waitUntil(uint64_t untilMs, bool wakeOnMessage);

// ---- Window classes and windows ----------------------------------------------------------

struct WindowClass {
    std::string name;
    WndProc proc = nullptr;
    int extraWords = 0;     // per-window words for get/setWindowWord
    Rgb background = 0;     // erase colour of windows of this class
    int iconId = 0;
    // Shown while the pointer moves over a window of the class; null leaves the cursor the
    // program set. The arrow, or a cursor that lives as long as the class.
    Cursor* cursor = nullptr;
};

// False when the name is empty, already registered, or the procedure is null.
bool registerClass(const WindowClass& wc);
// Changes the erase colour of a registered class; false when there is no such class.
bool setClassBackground(const std::string& className, Rgb background);

// Creates a window; WM_CREATE is sent before it returns. rect is the window rectangle in
// desktop coordinates (a WS_CHILD window's in its parent's client coordinates, owner being
// the parent). Pop-ups with an owner stay above it. Null on failure.
Window* createWindow(const std::string& className, const char* titleCp932, uint32_t style,
                     uint32_t exStyle, const Rect& rect, Window* owner);
// Sends WM_DESTROY, destroys owned windows first, uncovers what it covered.
void destroyWindow(Window* wnd);
// False for a null or destroyed handle.
bool isWindow(const Window* wnd);
// Returns whether the window was visible before.
bool showWindow(Window* wnd, int cmd);
bool isWindowVisible(const Window* wnd);
bool isMinimised(const Window* wnd);
// Moves and resizes (a child in its parent's client coordinates); the same rectangle is a
// no-op. False for a bad handle.
bool moveWindow(Window* wnd, int x, int y, int width, int height, bool repaint);
Rect windowRect(const Window* wnd);   // desktop coordinates
Rect clientRect(const Window* wnd);   // (0, 0, width, height) of the client area
Rect desktopRect();                   // (0, 0, desktop width, desktop height)
Point screenToClient(const Window* wnd, Point p);
Point clientToScreen(const Window* wnd, Point p);
void enableWindow(Window* wnd, bool enable);
bool isWindowEnabled(const Window* wnd);
intptr_t getWindowWord(const Window* wnd, int index);
intptr_t setWindowWord(Window* wnd, int index, intptr_t value);  // returns the old value
void setWindowTitle(Window* wnd, const char* titleCp932);
std::string windowTitle(const Window* wnd);  // CP932
std::string windowClassName(const Window* wnd);
Window* windowOwner(const Window* wnd);

// Activation and keyboard focus. WM_ACTIVATE, WM_KILLFOCUS and WM_SETFOCUS are sent from
// inside these calls and from showing or hiding a window, as the desktop system sends them.
Window* activeWindow();
void setActiveWindow(Window* wnd);
Window* focusWindow();
Window* setFocus(Window* wnd);  // returns the previous focus

// ---- Messages ----------------------------------------------------------------------------

bool postMessage(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
intptr_t sendMessage(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
void postQuitMessage(int exitCode);
// Retrieval order: posted messages, then input in arrival order, then a WM_PAINT for a
// window with a non-empty update region, then WM_QUIT. wnd null = any window. A range of
// 0..0 means every message. Without remove the message stays (a synthesised paint stays
// until the region is validated).
bool peekMessage(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove);
// The same from what is queued already: the host is not asked for new input, which costs a
// round trip to it.
bool peekQueuedMessage(Msg* out, Window* wnd, uint32_t minMsg, uint32_t maxMsg, bool remove);
// Blocks (through waitUntil) until a message is there; false for WM_QUIT.
bool getMessage(Msg* out);
void translateMessage(const Msg* msg);  // makes WM_CHAR for the focused edit control
intptr_t dispatchMessage(const Msg* msg);
// Default handling: WM_PAINT validates, WM_ERASEBKGND fills with the class background,
// SC_CLOSE sends WM_CLOSE, WM_CLOSE destroys the window; everything else returns 0.
intptr_t defWindowProc(Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
// The system's modal message box: its own loop keeps delivering messages to other
// windows while input to them is withheld. Returns IDOK.
int messageBox(Window* owner, const char* textCp932, const char* captionCp932, uint32_t flags);

// ---- Input state -------------------------------------------------------------------------

// High bit (0x8000) set while the key is down, as of the message being handled.
uint16_t getKeyState(int vk);
Window* setCapture(Window* wnd);  // returns the previous capture
void releaseCapture();
Window* getCapture();
Point cursorPos();  // desktop coordinates
// Keeps the cursor inside r (desktop coordinates); null frees it.
void clipCursor(const Rect* r);

// ---- Cursors -----------------------------------------------------------------------------

Cursor* arrowCursor();
// A cursor from the program's resources; null when the id is missing.
Cursor* loadCursor(int id);
bool destroyCursor(Cursor* c);  // false for the arrow or a null cursor
Cursor* setCursor(Cursor* c);   // returns the previous one
Cursor* currentCursor();
int cursorResourceId(const Cursor* c);  // 0 for the arrow
// The system's show counter: show raises, hide lowers; the new count is returned and the
// cursor is visible while the count is 0 or more.
int showCursor(bool show);
bool cursorVisible();

// ---- Surfaces and device contexts --------------------------------------------------------

// A zero-filled (black) 32-bit surface; null when the size is not 1..16384 square or there
// is no memory for it.
Surface* createSurface(int width, int height);
void deleteSurface(Surface* s);
int surfaceWidth(const Surface* s);
int surfaceHeight(const Surface* s);
uint32_t* surfacePixels(Surface* s);  // rows top-down, width pixels each
const uint32_t* surfacePixels(const Surface* s);
// The desktop framebuffer every window draws into.
Surface* desktopSurface();

// A DC of the window's client area, clipped to what windows above leave visible.
DC* getWindowDC(Window* wnd);
void releaseDC(Window* wnd, DC* dc);
// A memory DC with a 1 x 1 surface selected until another is.
DC* createMemoryDC();
Surface* selectSurface(DC* dc, Surface* s);  // returns the previous surface
Surface* dcSurface(const DC* dc);
void deleteDC(DC* dc);
// Device state.
Rgb setTextColor(DC* dc, Rgb c);
Rgb setBkColor(DC* dc, Rgb c);
int setBkMode(DC* dc, int mode);
int setTextCharacterExtra(DC* dc, int extra);
Rgb textColor(const DC* dc);
Rgb bkColor(const DC* dc);
int bkMode(const DC* dc);
int textCharacterExtra(const DC* dc);
Font* selectFont(DC* dc, Font* f);  // returns the previous font
Font* dcFont(const DC* dc);
// Intersects drawing with r (DC coordinates) on top of the DC's own clip; null removes it.
void setClipRect(DC* dc, const Rect* r);

// Fills [left, right) x [top, bottom).
void fillRect(DC* dc, const Rect& r, Rgb c);
// A 1-pixel frame just inside r.
void frameRect(DC* dc, const Rect& r, Rgb c);
void fillRegion(DC* dc, const Region* rgn, Rgb c);
// Copies w x h from (sx, sy) of src to (dx, dy) of dst. Pixels without a source (outside
// the source surface) leave the destination unchanged. False when a DC is null.
bool bitBlt(DC* dst, int dx, int dy, int w, int h, DC* src, int sx, int sy);
// Stretches src rect into dst rect, nearest pixel: destination pixel (x, y) takes source
// (sr.left + (x - dr.left) * sw / dw, sr.top + (y - dr.top) * sh / dh), integer division.
bool stretchBlt(DC* dst, const Rect& dr, DC* src, const Rect& sr);
// Reads one pixel (DC coordinates); 0xFFFFFFFF outside the surface.
uint32_t getPixel(const DC* dc, int x, int y);

// ---- Packed device-independent bitmaps ---------------------------------------------------

// A packed DIB is a BITMAPINFOHEADER (40 bytes, little-endian), optional bit-field masks,
// a colour table and bottom-up pixel rows padded to 4 bytes, in one block.
struct DibInfo {
    int width = 0;
    int height = 0;        // always positive here; topDown says the row order
    bool topDown = false;
    int bitCount = 0;      // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0;  // 0 BI_RGB or 3 BI_BITFIELDS
    uint32_t masks[3] = {0, 0, 0};  // red, green, blue (16/32 bpp)
    size_t colorTableOffset = 0;
    int colorCount = 0;
    size_t pixelOffset = 0;    // where the pixels start, from the block's start
    size_t stride = 0;         // bytes per row
};
// Checks the header and that colour table and pixels lie inside the block. This is the one
// "where do the pixels start" rule every drawer uses.
bool parseDib(const uint8_t* block, size_t size, DibInfo* out);
// Stretches the source rectangle sr (top-down DIB coordinates) of the DIB into dr of dc.
// False when the block does not parse; never reads outside it.
bool drawDib(DC* dc, const Rect& dr, const uint8_t* block, size_t size, const Rect& sr);

// ---- Regions -----------------------------------------------------------------------------

Region* createRectRegion(const Rect& r);
Region* createEmptyRegion();
void deleteRegion(Region* rgn);
// dst = a (op) b; dst may be a or b. Returns false for bad arguments.
bool combineRegion(Region* dst, const Region* a, const Region* b, int op);
void offsetRegion(Region* rgn, int dx, int dy);
bool ptInRegion(const Region* rgn, int x, int y);
bool regionEmpty(const Region* rgn);
Rect regionBox(const Region* rgn);
std::vector<Rect> regionRects(const Region* rgn);  // disjoint rectangles

// ---- Invalidation and painting -----------------------------------------------------------

// Adds r (client coordinates; null = the whole client) to the update region.
void invalidateRect(Window* wnd, const Rect* r, bool erase);
void invalidateRegion(Window* wnd, const Region* rgn, bool erase);
void validateRect(Window* wnd, const Rect* r);
// The bounding box of the update region; false when it is empty.
bool getUpdateRect(const Window* wnd, Rect* out);
// Sends WM_PAINT at once when the update region is not empty.
void updateWindow(Window* wnd);

struct PaintStruct {
    DC* dc = nullptr;
    bool erased = false;  // the background was erased for this paint
    Rect paint;           // bounding box of the update region
};
// The DC is clipped to the update region; erases it with the class background when an
// erase was asked for (WM_ERASEBKGND goes to the window first); validates the region.
DC* beginPaint(Window* wnd, PaintStruct* ps);
void endPaint(Window* wnd, PaintStruct* ps);

// Puts damaged parts of the desktop on the screen now (also done by every wait).
void present();

// ---- System ------------------------------------------------------------------------------

// A beep of the given type; counted, audible on SDL.
void beep(uint32_t type);
int beepCount();
// Gives the pages of memory freed so far back to the system, so that what is allocated next
// does not come on top of them (the peak of a screen's pictures after another's).
void releaseFreedMemory();

// ---- Files -------------------------------------------------------------------------------

// A content path uses backslashes and any letter case: '\' maps to '/', and a component
// missing as written is matched case-insensitively. Returns the host path of an existing
// file or folder, "" when there is none.
std::string resolvePath(const char* path);
// The host file at hostPath opened for reading when it is a regular file, with its status
// in *status (may be null); -1 otherwise, with errno from the open. Never blocks: a named
// pipe, a socket or a device is refused as it is found.
int openRegularFile(const std::string& hostPath, struct stat* status);
// Old whole-file calls: a handle >= 0, or -1.
int openFile(const char* path);
// Bytes read, or -1.
long readFile(int fd, void* buffer, long count);
// origin 0 set, 1 current, 2 end; the new position or -1.
long seekFile(int fd, long offset, int origin);
bool closeFile(int fd);
// Why no file below the content folder at path can be opened ("does not exist", "is not a
// folder", "cannot be searched"), or null when files can be.
const char* folderProblem(const char* path);
// Whether the folder's names can be read: without that a name in it is found only as it
// is written, not in another letter case.
bool folderListable(const char* path);
// Reads a whole file; false when it does not open, a read fails or it does not fit in memory.
bool readWholeFile(const char* path, std::vector<uint8_t>* out);
// A stdio stream for a content path (for library decoders), null when missing.
FILE* openStdioFile(const char* path);

// The bytes of an image in memory or of an open file, read piece by piece straight to where
// they are wanted, so that a large file is never held twice.
struct ByteSource {
    const uint8_t* bytes = nullptr;  // null for a file
    int fd = -1;
    size_t size = 0;                 // a file's size when it was opened
};
// A content file as a source, as it is when opened; false when it does not open.
bool openByteSource(const char* path, ByteSource* out);
// Closes a file's source; nothing for memory.
void closeByteSource(ByteSource* src);
// The count bytes at offset at; false when they do not lie within the size, when the file
// ends before them (it shrank while being read) or a read fails.
bool readBytes(const ByteSource& src, size_t at, uint8_t* out, size_t count);

// ---- INI profiles ------------------------------------------------------------------------

// A file named without a folder lives in $XDG_CONFIG_HOME/hanamo/ (default
// ~/.config/hanamo/); setProfileFolder overrides that folder ("" restores the default).
void setProfileFolder(const std::string& folder);
std::string profilePath(const char* file);
// Missing file, section or key gives the default; names are case-insensitive; the value is
// read as a leading decimal integer (garbage gives 0).
int getProfileInt(const char* section, const char* key, int defaultValue, const char* file);
// Copies at most size - 1 bytes and a NUL; returns the bytes copied.
int getProfileString(const char* section, const char* key, const char* defaultValue,
                     char* out, int size, const char* file);
// Creates file and section as needed, replaces the key, keeps everything else. The write is
// atomic; a failure leaves the old file and returns false.
bool writeProfileString(const char* section, const char* key, const char* value,
                        const char* file);
// Sets count keys of one section in a single atomic write: all of them, or on a failure
// (or any key or value writeProfileString would refuse) none.
bool writeProfileStrings(const char* section, const char* const* keys, const char* const* values,
                         int count, const char* file);

// ---- Resources ---------------------------------------------------------------------------

struct CursorResource {
    int id = 0;
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    const uint32_t* argb = nullptr;  // width * height pixels, top-down, alpha 0 = transparent
};

// One control of a dialog template, in dialog units.
struct DialogItemTemplate {
    const char* className = "";  // "BUTTON", "STATIC", "SCROLLBAR", "EDIT", "COMBOBOX"
    int id = 0;
    const char* text = "";       // CP932
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    int id = 0;
    const char* caption = "";    // CP932
    uint32_t style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    const char* fontName = "";   // CP932
    int fontSize = 0;            // points
    const DialogItemTemplate* items = nullptr;
    int itemCount = 0;
};

struct BitmapResource {
    int id = 0;
    const uint8_t* dib = nullptr;  // packed DIB, read-only
    size_t size = 0;
};

struct ResourcePack {
    const BitmapResource* bitmaps = nullptr;
    int bitmapCount = 0;
    const CursorResource* cursors = nullptr;
    int cursorCount = 0;
    const DialogTemplate* dialogs = nullptr;
    int dialogCount = 0;
    const BitmapResource* icons = nullptr;
    int iconCount = 0;
};

// Adds a compiled pack; later packs win for the same id. The generated source of a pack
// calls this from a static initialiser.
void addResourcePack(const ResourcePack* pack);
// Lookups by id; a missing id gives null. Bitmaps are used in place and never freed.
const BitmapResource* findBitmap(int id);
const CursorResource* findCursor(int id);
const DialogTemplate* findDialog(int id);
const BitmapResource* findIcon(int id);

}  // namespace pf
