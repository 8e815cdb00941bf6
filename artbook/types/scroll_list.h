// The scroll list (type 19): rows of fixed-width texts with the shared bar, row tooltips, and
// on the search list the work search's colours and write-backs; and its text helpers.
#pragma once

#include "artbook/types/scroll_bar.h"

enum : u16 { SEARCH_LIST_IMAGE = 2553 };

u8 handleScrollList(u32 msg, u32 arg, i32 x, i32 y, u32* userWord, QVObject* obj);

// ---- What the search list shows and writes back -----------------------------------------------

// The work search's state that its list reads and writes: each row's work (row r at index
// r - 1, rowCapacity rows), the selection, the top row and the previewed work. The work search
// defines it over its own globals.
struct SearchListState {
    i16* chapters;
    i16* numbers;
    i16 rowCapacity;
    i16* selection;
    i16* listTop;
    i16* previewChapter;
    i16* previewNumber;
};
extern const SearchListState gSearchListState;

// ---- The list's globals ----------------------------------------------------------------------

extern QVDIB* gSearchListBackground;
// Visible row under the pointer, 0-based from the list's top; -1 none.
extern i16 gSearchHoverRow;
// Row whose tooltip is up; all zero for none.
extern RECT gTooltipRect;

// ---- Text helpers ----------------------------------------------------------------------------

// Width in pixels of the whole text in the style's font on dc; -1 for a missing argument or a
// style whose font id or size is 0.
i16 measureTextWidth(const char* text, HDC dc, const QVTextStyle* style);
// Copies r of the back buffer src onto the window (moved by the origin on the main window),
// ANDed with the tint when one is given; only mode 0 copies. 1 when the window's DC was had.
u8 blitTinted(HDC src, HWND window, u32 mode, const RECT* r, const QVColor* tint);
// The delayed tooltip of one anchor: *state 0 idle, a tick when the box is due, 0xFFFFFFFF
// while shown. text is a counted string. The box is drawn on the window itself.
void updateTooltip(i16 window, i32 x, i32 y, const RECT* anchor, u8* text, u32* state);
