// The one nearest-pixel stretch that surface blits and DIB drawing share (draw.cpp).
#pragma once

#include "platform/internal.h"

namespace pf {

// Writes count pixels of source row sy (top-down), taken at source columns cols[0..count),
// as XRGB into out. Columns and row are always inside the source.
using StretchRowReader = void (*)(const void* source, int sy, const int* cols, int count, uint32_t* out);

// True when the columns step by exactly one: a run that can be read without the table.
bool unscaledRun(const int* cols, int count);

// Stretches sr of a srcWidth x srcHeight source into dr (DC coordinates) of dc: destination
// pixel (x, y) takes source (sr.left + (x - dr.left) * sw / dw, sr.top + (y - dr.top) * sh / dh).
// Destination pixels whose source lies outside the source stay unchanged. Returns the surface
// rectangles it wrote. With changesOnly, on the desktop only the rows it changed go to the screen.
std::vector<Rect> stretchInto(DC* dc, const Rect& dr, int srcWidth, int srcHeight, const Rect& sr,
                              StretchRowReader readRow, const void* source, bool changesOnly);

}  // namespace pf
