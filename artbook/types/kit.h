// The small helpers every object type of the art book shares: visibility and hits, buffers
// and windows, slot images, cursor slots, rectangles, the canvas and the program's face names.
#pragma once

#include "framework/qvlib.h"

// ---- Faces and cursors ---------------------------------------------------------------------

// CP932 face names: "ＭＳ ゴシック" and "ＭＳ 明朝".
extern const char gGothicFace[];
extern const char gMinchoFace[];

enum { CURSOR_HAND = 0, CURSOR_NORMAL = 1 };
// Sets cursor slot k of gCursors when it is loaded.
void setCursorSlot(int k);
// Sets the cursor when it is loaded.
void setCursorHandle(HCURSOR c);

// ---- The object ----------------------------------------------------------------------------

bool objectVisible(const QVObject* obj);
// Shown and enabled.
bool objectLive(const QVObject* obj);
bool inHitRect(const QVObject* obj, i32 x, i32 y);
// The object's counted string (a file path) as a zero-terminated text.
void objectPath(const QVObject* obj, char out[256]);
// The object's 1-based number in the object table; 0 for one outside it.
u32 objectNumber(const QVObject* obj);
// {code, p1 = the pressed object} with the pressed object as source; none for code 0.
void postPressEvent(const QVObject* obj);

// ---- Buffers, windows and images -----------------------------------------------------------

// The back buffer of window 1..8; null for another number or a window without one.
HDC windowBackBuffer(i16 window);
// Copies r of the window's back buffer onto the window.
void copyBackToWindow(i16 window, const RECT& r);
// dib at r into the back buffer of the object's window, or straight onto the window.
void drawIntoBackBuffer(const QVObject* obj, const QVDIB* dib, const RECT& r);
void drawOntoWindow(const QVObject* obj, const QVDIB* dib, const RECT& r);
// The four slot images: those the object owns freed, and those with an id loaded.
void freeSlotImages(QVObject* obj);
void loadSlotImages(QVObject* obj);
// Frees *dib when set and clears it.
void freeDIB(QVDIB** dib);
// 0 for a missing image.
i32 dibWidth(const QVDIB* dib);
i32 dibHeight(const QVDIB* dib);

// ---- Rectangles ----------------------------------------------------------------------------

RECT makeRect(i32 l, i32 t, i32 r, i32 b);
i32 rectWidth(const RECT& r);
i32 rectHeight(const RECT& r);
bool sameRect(const RECT& a, const RECT& b);
RECT shifted(RECT r, i32 dx, i32 dy);
// The whole canvas of the display mode, where boxes drawn on it are kept.
RECT displayCanvas();
