// Lays out and draws random CP932 bytes in random boxes: no hang, nothing out of bounds.
#include "framework/qv_text.h"
#include "platform/text.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Takes box, text size, flags and font from the first four input bytes and the text from the rest,
// then draws it through two text routines onto one surface kept between runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static pf::Surface* surface = pf::createSurface(256, 256);
    static pf::DC* dc = [] {
        pf::DC* d = pf::createMemoryDC();
        pf::selectSurface(d, surface);
        return d;
    }();
    // The box is data[2] + 8 wide and may start at -8, so it can overhang the 256-pixel surface on
    // either side.
    RECT box{int(data[0] % 32) - 8, int(data[1] % 32) - 8, int(data[0] % 32) + data[2], int(data[1] % 32) + data[3]};
    u32 textSize = 1 + data[2] % 40;
    u32 flags = (data[3] & 1 ? QV_TEXT_MULTILINE : 0) | (data[3] & 2 ? QV_TEXT_FILL : 0) |
                (data[3] & 4 ? QV_TEXT_CENTER : 0) | (u32(data[3] >> 4) << 16);
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    QVTextStyle style{data[3] & 8 ? QV_FONT_MINCHO : QV_FONT_GOTHIC, textSize, flags, {255, 255, 255}, {0, 0, 0}};
    u16 lines[64] = {};
    // Drawn once without a line array and once with room for 64 entries.
    QVdrawTextBox(text.c_str(), dc, &box, &style, nullptr, nullptr, 0);
    QVdrawTextBox(text.c_str(), dc, &box, &style, nullptr, lines, 64);
    pf::drawText(dc, text.data(), int(text.size()), pf::Rect{box.left, box.top, box.right, box.bottom}, data[3]);
    return 0;
}
