// The framework: Japanese text drawing — fitted single lines, wrapped text boxes that report
// their lines for paging, and the small label drawer.
#pragma once

#include "qv_types.h"

// ---- Style -------------------------------------------------------------------------------

struct QVTextStyle {
    u32 fontId;   // 0x4033 and 0x413C: "ＭＳ 明朝"; any other: "ＭＳ ゴシック"; 0 is refused
    u32 size;     // character height in pixels; 0 is refused
    u32 flags;    // QV_TEXT_*
    QVColor text;
    QVColor back;  // used by QV_TEXT_FILL
};

constexpr u32 QV_TEXT_BOLD = 0x00000001;
constexpr u32 QV_TEXT_ITALIC = 0x00000002;
constexpr u32 QV_TEXT_UNDERLINE = 0x00000080;
constexpr u32 QV_TEXT_LEFT = 0x00000100;
constexpr u32 QV_TEXT_CENTER = 0x00000200;
constexpr u32 QV_TEXT_RIGHT = 0x00000400;
constexpr u32 QV_TEXT_SHRINK_MASK = 0x000F0000;
constexpr u32 QV_TEXT_FILL = 0x08000000;
constexpr u32 QV_TEXT_MULTILINE = 0x10000000;
constexpr u32 QV_TEXT_LINKS = 0x40000000;

constexpr u32 QV_FONT_MINCHO = 0x4033;
constexpr u32 QV_FONT_MINCHO_2 = 0x413C;
constexpr u32 QV_FONT_GOTHIC = 0x4000;

// ---- Keyword links -----------------------------------------------------------------------

constexpr int QV_LINK_HITS = 32;

struct QVLink {
    char text[64];  // the keyword, ended by a zero byte
    QVColor color;
    u8 spare[4];
};

struct QVLinkHit {
    i32 keyword;    // 1-based index into keywords
    i32 firstByte;
    i32 lastByte;
    RECT rect;      // where it was drawn; all 0 when it was not
};

struct QVLinkSet {
    i32 count;
    QVLink* keywords;
    QVLinkHit hits[QV_LINK_HITS];  // cleared by every call with QV_TEXT_LINKS; further hits are dropped
};

// ---- Drawers -----------------------------------------------------------------------------

// Texts of this many bytes or more are refused.
constexpr int QV_TEXT_MAX_BYTES = 32768;

// Draws a zero-ended CP932 text into rect. Single-line mode: the text's length when it fits
// (at once or after the shrink), 1 when it does not (drawn clipped all the same). Multi-line
// mode: 0 when every line was drawn, else the byte offset of the first line not drawn; with
// lineInfo, 0, and lineInfo[0] = the number of lines, lineInfo[k] = bytes of line k (only
// entries below lineInfoCapacity are written). -1 for bad arguments or a text too long.
i16 QVdrawTextBox(const char* text, HDC dc, const RECT* rect, const QVTextStyle* style,
                  QVLinkSet* links, u16* lineInfo, int lineInfoCapacity);

// Draws a counted string on a black rectangle (the text-label type); always 1.
u8 QVdrawLabel(const u8* text, i16 fontId, i16 style, i16 size, i16 unused, const QVColor* color,
               HDC dc, const RECT* r);
