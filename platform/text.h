// Text on device contexts: fonts, output and measuring of CP932 text with a fixed-pitch
// model (single-byte characters half the size wide, double-byte the full size, line height
// = size), so measuring and drawing always agree.
#pragma once

#include "platform.h"

#include <string>

namespace pf {

// faceCp932 names the face ("ＭＳ ゴシック" or "ＭＳ 明朝" in CP932); size in pixels.
Font* createFont(const char* faceCp932, int size, int weight, bool italic, bool underline);
void deleteFont(Font* f);
// The font a DC has before one is selected, and the one message boxes use.
Font* systemFont();
int fontSize(const Font* f);
// Draws len bytes at (x, y), top-left, with the DC's font, colours, mode and extra.
bool textOut(DC* dc, int x, int y, const char* text, int len);
// The extent of len bytes with the DC's font and extra: x = width, y = height.
Point measureText(const DC* dc, const char* text, int len);
// CP932 to UTF-8 (for host window titles); invalid bytes become '?'.
std::string cp932ToUtf8(const char* text, int len);

}  // namespace pf
