// The content generators' drawing: surfaces of the platform layer turned into 24-bit DIBs
// and BMP files, shapes, and UTF-8 labels drawn with the platform's text layer.
#pragma once

#include "platform/platform.h"
#include "platform/text.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- Text -------------------------------------------------------------------------------

// UTF-8 to CP932; characters without a CP932 form become '?'.
std::string utf8ToCp932(const std::string& utf8);
// Width in pixels of a CP932 text at size (the layer's fixed-pitch model).
int textWidth(const std::string& cp932, int size);
// Characters of a CP932 text, one string each.
std::vector<std::string> splitCharacters(const std::string& cp932);

// The largest size (at most maxSize, at least 6) at which the label fits w x h, on one line
// or, when vertical, one character under the other.
int fittingSize(const std::string& cp932, int w, int h, bool vertical, int maxSize);
// Draws a CP932 label centred in r at size, in the Gothic face (Mincho when mincho is set).
void drawLabel(pf::DC* dc, const pf::Rect& r, const std::string& cp932, int size, pf::Rgb color,
               bool vertical, bool mincho = false);

// Draws one CP932 line in r at size: centred when it fits, else from r's left edge and cut
// at its right edge.
void drawClippedLine(pf::DC* dc, const pf::Rect& r, const std::string& cp932, int size, pf::Rgb color,
                     bool mincho);

// ---- Shapes -----------------------------------------------------------------------------

void fillEllipse(pf::Surface* s, const pf::Rect& r, pf::Rgb color);
// A filled triangle pointing in direction 'l', 'r', 'u' or 'd', inside r.
void fillArrow(pf::Surface* s, const pf::Rect& r, char direction, pf::Rgb color);
// Mixes color into every pixel of r by alpha/255.
void tintRect(pf::Surface* s, const pf::Rect& r, pf::Rgb color, int alpha);
// Draws the whole of src into r of dst, each pixel of r the mean of the source pixels it
// covers: src scaled down (or, where r is larger, enlarged) as a whole.
void drawScaled(pf::Surface* dst, const pf::Rect& r, const pf::Surface* src);

// ---- Output -----------------------------------------------------------------------------

// The surface as a packed 24-bit DIB (40-byte header, bottom-up rows padded to 4 bytes).
std::vector<uint8_t> packedDib24(const pf::Surface* s);
// A BMP file: the 14-byte file header followed by the packed DIB.
std::vector<uint8_t> bmpFile24(const pf::Surface* s);
// Makes the folders a host path needs; false on failure.
bool makeParentFolders(const std::string& path);
// Writes bytes to a host path, making its folders; false on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void putLe16(std::vector<uint8_t>& out, uint32_t v);
void putLe32(std::vector<uint8_t>& out, uint32_t v);
