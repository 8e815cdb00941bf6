// The scroll text (type 20): a word-wrapped text pane scrolled by whole lines with the bar
// the scroll list shares.
#pragma once

#include "artbook/types/scroll_bar.h"

u8 handleScrollText(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

enum { TEXT_LINE_TABLE_SIZE = 100 };
extern QVDIB* gTextPaneBackground;
// Entry 0 the number of lines of the whole text, entry k the byte length of line k.
extern u16 gTextLineInfo[TEXT_LINE_TABLE_SIZE];
// Where drawing the first page stopped; 0 when the whole text fits.
extern i16 gTextStopOffset;
