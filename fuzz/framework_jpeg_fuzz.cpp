// Fuzz target of the JPEG loader: the input is decoded from a memory stream on the headless
// window system; the error box that bad data brings up is closed at once by a watcher window.
#include "framework/qvlib.h"
#include "platform/headless/headless.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kWatchBox = pf::WM_USER + 7;

// The box's own loop delivers posted messages: close the box with the Return key.
intptr_t watcherProc(pf::Window* wnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    if (msg != kWatchBox) return pf::defWindowProc(wnd, msg, wParam, lParam);
    if (pf::currentMessageBox(nullptr, nullptr)) {
        pf::headless::key(pf::VK_RETURN, true);
        pf::headless::key(pf::VK_RETURN, false);
    } else {
        pf::postMessage(wnd, kWatchBox, 0, 0);
    }
    return 0;
}

pf::Window* gWatcher = nullptr;

pf::Window* startWatcher() {
    pf::Options options;
    options.backend = pf::BackendKind::Headless;
    if (!pf::init(options)) __builtin_trap();
    pf::WindowClass wc;
    wc.name = "JpegFuzzWatcher";
    wc.proc = watcherProc;
    pf::registerClass(wc);
    return pf::createWindow("JpegFuzzWatcher", "", pf::WS_POPUP | pf::WS_VISIBLE, 0, pf::Rect{0, 0, 8, 8}, nullptr);
}

QVDIB* decode(const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return nullptr;
    pf::postMessage(gWatcher, kWatchBox, 0, 0);
    QVDIB* dib = QVdecodeJPEG(stream);
    std::fclose(stream);
    pf::Msg m;
    while (pf::peekMessage(&m, gWatcher, kWatchBox, kWatchBox, true)) {
    }
    while (pf::peekMessage(&m, nullptr, 0, 0, true)) pf::dispatchMessage(&m);  // paints, key ups
    return dib;
}

}  // namespace

// The first box loads the fonts, whose caches live for the whole run: before any input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gWatcher = startWatcher();
    const uint8_t notJpeg[] = {'B', 'M'};
    QVfreeDIB(decode(notJpeg, sizeof notJpeg));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen refuses an empty buffer
    QVDIB* dib = decode(data, size);
    if (dib && QVgetDIBPixels(dib) == nullptr) __builtin_trap();  // every picture is a sound DIB
    QVfreeDIB(dib);
    return 0;
}
