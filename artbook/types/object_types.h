// The art book's small object types (narration button, text block, picture view, option
// button, chapter combo box, thumbnail cell) and the registration of all its own types.
#pragma once

#include "framework/qvlib.h"

// ---- Registration ----------------------------------------------------------------------------

// Writes the art book's types into the framework's type table; always true.
bool registerObjectTypes();

// ---- The types -------------------------------------------------------------------------------

// Each returns false without acting when the user word or the object is missing.
u8 handleNarrationToggle(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleTextBlock(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handlePictureView(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleOptionButton(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleComboBox(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);
u8 handleThumbnailCell(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

// ---- Shared state ----------------------------------------------------------------------------

// P7 of the option button showing its hover image; 0 for none.
extern i16 gHoveredOptionButton;
// 1 while a thumbnail cell's hover frame is drawn.
extern i16 gCellFramed;
// The empty caption box of the screen's thumbnail cells, from P1 of its first cell.
extern QVDIB* gCaptionBackground;

// Caption box and its text rectangle for a thumbnail cell's P0 on the current canvas; false
// for a P0 without a box.
bool thumbnailCaptionRects(u16 kind, RECT* box, RECT* text);
