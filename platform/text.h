// Text on device contexts: fonts, output and measuring of CP932 text with a fixed-pitch
// model (single-byte characters half the size wide, double-byte the full size, line height
// = size), so measuring and drawing always agree. The font files only draw the glyphs.
#pragma once

#include "platform.h"

#include <string>

namespace pf {

// ---- Set-up ------------------------------------------------------------------------------

// Finds and opens both faces and readies the character conversion, as the start does once;
// false when the memory for that ran out. A face that is not installed is no failure: text
// is then measured but not drawn. Drawing sets up on its own what this has not.
bool prepareText();

// ---- Fonts -------------------------------------------------------------------------------

// faceCp932 names the face: "ＭＳ 明朝" (in CP932) draws with a Mincho face, any other name
// with a Gothic face. size is the character height in pixels (at least 1). weight 700 or more
// is bold. Never null.
Font* createFont(const char* faceCp932, int size, int weight, bool italic, bool underline);
void deleteFont(Font* f);  // the system font is never deleted
// The font a DC has before one is selected, and the one message boxes use (12 px Gothic).
Font* systemFont();
int fontSize(const Font* f);
bool fontIsMincho(const Font* f);

// ---- Characters --------------------------------------------------------------------------

// Bytes taken by the character at text[0] of len bytes: 2 for a lead byte (0x81-0x9F,
// 0xE0-0xFC) followed by a valid trail byte, else 1; 0 when len is 0.
int charBytes(const char* text, int len);
// Advance of one character of that many bytes at that size: size / 2 (rounded down) for a
// single-byte character, size for a double-byte one.
int charAdvance(int bytes, int size);

// ---- Output and measuring ----------------------------------------------------------------

// Draws len bytes at (x, y), top-left, with the DC's font, colours, background mode and
// character extra (added once after every character, a double-byte one counting once).
bool textOut(DC* dc, int x, int y, const char* text, int len);
// The extent of len bytes with the DC's font and extra: x = width, y = height (the size).
Point measureText(const DC* dc, const char* text, int len);

// Formats of drawText.
enum : uint32_t {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_SINGLELINE = 0x0020,
    DT_NOCLIP = 0x0100,
};
// Draws text into r: one line with DT_SINGLELINE (DT_VCENTER centres it vertically), else
// lines broken only at CR, LF or CR LF, from the top. Aligned by DT_CENTER/DT_RIGHT and
// clipped to r unless DT_NOCLIP. Returns the height of the text drawn.
int drawText(DC* dc, const char* text, int len, const Rect& r, uint32_t format);

// CP932 to UTF-8 (for host window titles); bytes without a character become '?'.
std::string cp932ToUtf8(const char* text, int len);

}  // namespace pf
