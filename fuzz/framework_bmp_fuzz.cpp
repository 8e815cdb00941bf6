// Fuzz target of the BMP loader: the file's bytes are loaded from memory and, written to a
// file, from that file, which must give the same DIB byte for byte; the DIB is drawn into a
// small surface and, when 24-bit, dithered; everything made is freed again.
#include "framework/qvlib.h"
#include "platform/headless/headless.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

static const std::string& inputPath() {
    static const std::string path = "/tmp/hanamo_bmp_fuzz_" + std::to_string(getpid()) + ".bmp";
    return path;
}

static QVDIB* loadedFromFile(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);
    QVDIB* dib = QVloadDIB(inputPath().c_str(), 0);
    std::remove(inputPath().c_str());
    pf::clearOpenedFiles();
    return dib;
}

static bool sameDIB(const QVDIB* a, const QVDIB* b) {
    if (!a || !b) return a == b;
    return a->size == b->size && std::memcmp(a->block, b->block, a->size) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QVDIB* dib = QVreadBMP(data, size);
    QVDIB* fromFile = loadedFromFile(data, size);
    if (!sameDIB(dib, fromFile)) __builtin_trap();
    QVfreeDIB(fromFile);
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
