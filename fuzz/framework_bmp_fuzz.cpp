// Fuzz target of the BMP loader: the file's bytes are loaded, drawn into a small surface and,
// when 24-bit, dithered; everything made is freed again.
#include "framework/qvlib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QVDIB* dib = QVreadBMP(data, size);
    if (!dib) return 0;
    static pf::Surface* surface = pf::createSurface(48, 32);
    static pf::DC* dc = [] {
        pf::DC* d = pf::createMemoryDC();
        pf::selectSurface(d, surface);
        return d;
    }();
    RECT r{0, 0, 48, 32};
    if (!QVdrawDIB(dib, dc, &r)) __builtin_trap();  // every loaded DIB must be drawable
    if (QVgetDIBHeader(dib).biBitCount == 24) QVditherDIBTo8(&dib, &gBuiltinPalette);
    QVfreeDIB(dib);
    return 0;
}
