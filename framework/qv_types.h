// The framework's basic vocabulary: handles, rectangles and colours, over the window system.
#pragma once

#include "platform/platform.h"

#include <cstdint>

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using i16 = int16_t;
using i32 = int32_t;

using RECT = pf::Rect;
using POINT = pf::Point;
using HWND = pf::Window*;
using HDC = pf::DC*;
using HRGN = pf::Region*;
using HCURSOR = pf::Cursor*;
using HBITMAP = pf::Surface*;
using HFONT = pf::Font*;
using LRESULT = intptr_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;

// A colour as three words; the low byte of each is used.
struct QVColor {
    u32 r;
    u32 g;
    u32 b;
};

// A counted string: a length byte followed by up to 255 bytes.
using QVCountedString = u8[256];
