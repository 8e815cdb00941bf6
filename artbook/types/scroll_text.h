// The scroll text (type 20): a word-wrapped text pane scrolled by whole lines with the bar
// the scroll list shares.
#pragma once

#include "artbook/types/scroll_bar.h"

u8 handleScrollText(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

// Both panes hold their text in a block of P4 x P5 = 64 x 100 bytes. A text of n bytes has
// at most n + 1 lines, so the table has an entry for every line such a text can have.
enum { TEXT_PANE_BYTES = 64 * 100, TEXT_LINE_TABLE_SIZE = TEXT_PANE_BYTES + 1 };
extern QVDIB* gTextPaneBackground;
// Entry 0 the number of lines of the whole text, entry k the byte length of line k.
extern u16 gTextLineInfo[TEXT_LINE_TABLE_SIZE];
// Where drawing the first page stopped; 0 when the whole text fits.
extern i16 gTextStopOffset;
