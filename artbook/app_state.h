// The art book's running state: the state block, the bookmarks, the cursors, the open record
// file, the start-up and exit hooks and the steps every screen's entry shares.
#pragma once

#include "artbook/artbook.h"
#include "records/mok.h"

// ---- The state block -----------------------------------------------------------------------

enum : u16 { PANEL_TOOL_PALETTE = 0x1, PANEL_CAPTION = 0x2, PANEL_DATA_CARD = 0x4 };
enum : i16 { SLIDE_SECONDS_DEFAULT = 10, DEFAULT_TRACK = 7 };

// Cleared at start and never saved. Later screens add their fields at the end.
struct AppState {
    // The viewer's fields.
    i16 mode;
    u16 flags;
    u16 panels;
    i16 cursorShown;
    i16 backgroundBlack;
    i16 chapter;
    i16 index;
    i16 lastRandomChapter;
    i16 lastRandomIndex;
    i16 slideSeconds;
    i16 firstTransitionPending;
    i16 overviewChapter;
    i16 overviewFirst;
    // The music fields.
    i16 currentTrack;
    i16 pendingTrack;
    i16 loopAllTracks;
    i16 volumeLevel;
    i16 sceneMusic;
    i16 resumeTrack;
};
extern AppState gAppState;
// The wave volume level found at start, restored at exit.
extern i16 gSystemWaveLevel;
// 1 when the display was refused at start.
extern i16 gStartFailed;

// The one record file a screen holds open (0 = none); the second is never opened.
extern MokHandle gRecordFile;
extern MokHandle gSecondRecordFile;

// ---- Cursors -------------------------------------------------------------------------------

enum { PAN_CURSOR_COUNT = 17 };
extern HCURSOR gMagnifierCursor;
extern HCURSOR gReturnCursor;
// Entry k is cursor resource 201 + k.
extern HCURSOR gPanCursors[PAN_CURSOR_COUNT];

// ---- Bookmarks -----------------------------------------------------------------------------

enum { BOOKMARK_SLOTS = 202 };
// The saved list as the bookmark file holds it, and the working list; both compact.
extern i16 gSavedBookmarks[BOOKMARK_SLOTS];
extern i16 gSavedBookmarkCount;
extern i16 gBookmarks[BOOKMARK_SLOTS];
extern i16 gBookmarkCount;
// Reads "Siori1".."Siori202" of section "Config" in HANAMO.INI into gSavedBookmarks: only
// WorkIds 1..202, each once, packed in key order; gSavedBookmarkCount their number.
void readSavedBookmarks();

// ---- Start-up and exit ---------------------------------------------------------------------

enum { OPENING_STILL_COUNT = 5 };

u8 preInitApplication();
u8 startApplication(void* arg);
u8 shutDownApplication(void* arg);
u8 showBusyCursor(void* arg);
u8 showReadyCursor(void* arg);
u8 showHandCursor(void* arg);
u8 showNormalCursor(void* arg);
u8 showResolutionWarning();
u8 showColorDepthWarning();
// The design canvas from a desktop size and the command line's words ("-800").
i32 chooseDisplayMode(i32 width, i32 height, const char* commandLine);

// ---- Backgrounds and the common entry steps ------------------------------------------------

// Window 1..8; scheme 1 white, anything else black: the window's background and the margins
// around a centred canvas take that colour, and the canvas is copied to the window again.
void setWindowBackground(i16 window, i16 scheme);
// Hides windows 2..4 and gives the main window the background the event's to-scene wants.
u8 paintSceneBackground(QVEvent* event);
// (0, 0, canvas width, canvas height).
RECT canvasRect();
// A rectangle of the 800 x 600 design, moved with the centred area on the 1024 x 768 canvas.
RECT onDesignArea(RECT r);
// Fills the canvas of window 1's back buffer black.
void fillCanvasBlack();
// Closes gRecordFile and gSecondRecordFile when open.
void closeRecordFiles();
// Shows the pointer when a screen left it hidden.
void showPointerIfHidden();
// The start of every entry: the viewer's background undone (from 3 or 4), black canvas,
// timer 1 off, windows 2..4 hidden, record files closed.
void beginScreenEntry(QVEvent* event);
// Group 1 shown and enabled, group 2 hidden and disabled, none lit; and the reverse.
void showScreenGroup();
void showOverlayGroup();
// Dots first..first+6: hidden and shown again (a forced repaint), enabled, lit below the level.
void showVolumeDots(i16 first);
// Object gets the picture at content path kind with number n.
void setObjectPicture(i16 object, i16 kind, i16 n);
