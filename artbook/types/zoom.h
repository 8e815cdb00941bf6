// The zoom view's two object types: the pannable picture (type 28) and the bar that slides in
// at the bottom edge with its close button (type 27), and the state they share.
#pragma once

#include "framework/qvlib.h"

// Each returns false without acting when the user word or the object is missing.
u8 handleZoomImage(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleZoomBarButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

enum { ZOOM_BAR_HEIGHT = 60, ZOOM_DEAD_ZONE = 10, ZOOM_PAN_DIVISOR = 10 };

// The picture's parameter words.
enum {
    ZOOM_LOADED = 1,   // P1: 1 when a picture is loaded
    ZOOM_PAN_X = 2,    // P2, P3: the picture point at the canvas's top-left corner
    ZOOM_PAN_Y = 3,
    ZOOM_WIDTH = 4,    // P4, P5: the picture's size
    ZOOM_HEIGHT = 5,
};

// The zoom picture's data block: the off-screen DC holding the whole picture (null for none)
// and the picture's size, so that the bar never copies from past its edges.
struct ZoomOffscreen {
    HDC dc;
    i32 width;
    i32 height;
};

// The picture's data block while the picture exists; null otherwise.
extern ZoomOffscreen* gZoomOffscreen;
// Copies of the picture's pan for the bar.
extern i16 gZoomPanX;
extern i16 gZoomPanY;
// Where the button went down.
extern i32 gZoomAnchorX;
extern i32 gZoomAnchorY;
// 1 while the bar is drawn on the screen; 1 while a bar button is drawn pressed.
extern i16 gZoomBarShown;
extern i16 gZoomBarPressed;
// The bar's bitmap, one for both bar objects.
extern QVDIB* gZoomBarBitmap;
