// JPEG pictures: decoding with the IJG library into 24-bit DIBs, and its error box.
#include "framework/qv_image.h"

#include "framework/qv_effect.h"

#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

extern "C" {
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
}

u8 gJpegErrorBoxUp = 0;

// The library's standard error manager with a return point for its exit function, and
// whether the library found the data damaged (its warnings, kept off the error stream).
struct QVJpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf returnPoint;
    bool damaged;
};

// Warnings mark the picture damaged; trace messages are dropped.
static void noteJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) reinterpret_cast<QVJpegErrorManager*>(cinfo->err)->damaged = true;
}

// One line for a picture the library had to patch up, said once, when it is handed out.
static void reportDamagedPicture(const char* path) {
    pf::reportProblem(std::string("the picture ") + (path ? path : "being read") +
                      " is damaged; it is shown as far as it could be read");
}

// Shows the library's message and returns to the decoder's return point; never returns.
static void QVjpegErrorExit(j_common_ptr cinfo) {
    char text[256];
    std::memset(text, 0, sizeof text);
    (*cinfo->err->format_message)(cinfo, text);
    gJpegErrorBoxUp = 1;
    pf::messageBox(nullptr, text, "JPEG FILE ACCESS ERROR", pf::MB_OK);
    gJpegErrorBoxUp = 0;
    longjmp(reinterpret_cast<QVJpegErrorManager*>(cinfo->err)->returnPoint, 1);
}

// The largest picture the title shows is one larger than its largest canvas, 1024 x 768,
// so that it pans; twice the canvas each way is the margin. A frame beyond that is refused
// from its header, before any of its memory is asked for.
constexpr size_t kMaxPictureSide = 2 * 1024;
constexpr size_t kMaxPicturePixels = size_t(2 * 1024) * (2 * 768);

// Pictures the DIB cannot hold go through the library's own error messages.
static void refuseUnsupported(j_decompress_ptr cinfo) {
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    size_t width = cinfo->image_width, height = cinfo->image_height;
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, int(kMaxPictureSide));
}

// Each scan line drops one click; the host is asked for new input only when a few
// milliseconds have passed since it was last asked, as each ask is a round trip to the display.
constexpr uint64_t kHostLookMs = 4;

// When the host was last asked during this decode; 0 before the first line.
struct QVClickDiscard {
    bool asked = false;
    uint64_t askedAt = 0;
};

static void discardClick(QVClickDiscard* discard) {
    uint64_t now = pf::clockMs();
    if (!discard->asked || now - discard->askedAt >= kHostLookMs) {
        discard->asked = true;
        discard->askedAt = now;
        QVdiscardMouseButton();
    } else {
        QVdiscardQueuedMouseButton();
    }
}

// A picture decoded ahead of time drops the clicks its lines would have dropped, when it is
// taken: input behaves as if it had been decoded then.
static void discardClicksOfLines(JDIMENSION lines) {
    QVClickDiscard discard;
    for (JDIMENSION line = 1; line <= lines; line++) discardClick(&discard);
}

// The library gives up: a decode ahead of time only goes back, the user sees nothing of it.
static void quietErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<QVJpegErrorManager*>(cinfo->err)->returnPoint, 1);
}

// The decode asked for (no cancel flag) shows the error box and drops clicks as it goes; one
// ahead of time, on a thread of its own, does neither and stops once its flag is set.
// damaged is set when the library had to patch up the data of a picture it gave.
static QVDIB* decodeJPEG(FILE* file, const std::atomic<bool>* cancelAhead, bool* damaged) {
    *damaged = false;
    if (!file) return nullptr;
    // Only plain data between the return point and the library calls: longjmp skips destructors.
    jpeg_decompress_struct cinfo;
    QVJpegErrorManager errors;
    QVDIB* volatile dib = nullptr;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = cancelAhead ? quietErrorExit : QVjpegErrorExit;
    errors.pub.emit_message = noteJpegMessage;
    errors.damaged = false;
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_decompress(&cinfo);
        QVfreeDIB(dib);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    refuseUnsupported(&cinfo);
    // RGB in the DIB's byte order (blue, green, red): the library writes every line straight
    // into its row, with greyscale widened; no line buffer and no copy.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3) ERREXIT(&cinfo, JERR_CONVERSION_NOTIMPL);
    dib = QVcreateDIBForRows(24, i32(cinfo.output_width), i32(cinfo.output_height));
    if (!dib) {  // out of memory: no box, the library would only blame the scan lines
        jpeg_destroy_decompress(&cinfo);
        return nullptr;
    }
    u8* pixels = dib->block + 40;
    size_t stride = QVdibStride(i32(cinfo.output_width), 24);
    QVClickDiscard discard;
    while (cinfo.output_scanline < cinfo.output_height) {
        if (cancelAhead && cancelAhead->load(std::memory_order_relaxed)) {
            jpeg_destroy_decompress(&cinfo);
            QVfreeDIB(dib);
            return nullptr;
        }
        // The picture's top line goes to the last stored row.
        JSAMPROW row = pixels + (cinfo.output_height - 1 - cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        if (!cancelAhead) discardClick(&discard);
    }
    // Rows the library never gave stay black, as in a zero-filled DIB.
    std::memset(pixels, 0, (cinfo.output_height - cinfo.output_scanline) * stride);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    *damaged = errors.damaged;
    return dib;
}

// A decode on the caller's thread, reported under path when damaged.
static QVDIB* decodeJPEGNow(FILE* file, const char* path) {
    bool damaged = false;
    QVDIB* dib = decodeJPEG(file, nullptr, &damaged);
    if (damaged) reportDamagedPicture(path);
    return dib;
}

QVDIB* QVdecodeJPEG(FILE* file) {
    return decodeJPEGNow(file, nullptr);
}

// ---- Decoding ahead ----------------------------------------------------------------------

// A picture decoded ahead: its path, its open file until the worker takes it up, and, once
// done, its DIB (null when it did not decode).
struct QVJpegPrefetch {
    enum State { Empty, Queued, Decoding, Done };
    State state = Empty;
    std::string path;
    FILE* file = nullptr;
    std::atomic<bool> cancel{false};
    QVDIB* dib = nullptr;
    bool damaged = false;  // reported when the picture is taken
    u32 asked = 0;  // when it was asked for, to find the oldest
};

// One worker thread for the whole run, started with the first picture asked for; two slots,
// as the picture about to be drawn may still wait in one while the next is asked for.
struct QVJpegPrefetcher {
    std::mutex lock;
    std::condition_variable changed;
    std::thread worker;
    bool stopping = false;
    QVJpegPrefetch slots[2];
    u32 asked = 0;

    ~QVJpegPrefetcher() {  // a program that never cleaned up still ends without a running thread
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
            for (QVJpegPrefetch& slot : slots) slot.cancel = true;
        }
        changed.notify_all();
        if (worker.joinable()) worker.join();
    }
};

static QVJpegPrefetcher gPrefetcher;

static QVJpegPrefetch* queuedSlot() {
    for (QVJpegPrefetch& slot : gPrefetcher.slots) {
        if (slot.state == QVJpegPrefetch::Queued) return &slot;
    }
    return nullptr;
}

static void decodeQueued() {
    std::unique_lock<std::mutex> hold(gPrefetcher.lock);
    for (;;) {
        gPrefetcher.changed.wait(hold, [] { return gPrefetcher.stopping || queuedSlot(); });
        if (gPrefetcher.stopping) return;
        QVJpegPrefetch& slot = *queuedSlot();
        slot.state = QVJpegPrefetch::Decoding;
        FILE* file = slot.file;
        slot.file = nullptr;
        hold.unlock();
        bool damaged = false;
        QVDIB* dib = decodeJPEG(file, &slot.cancel, &damaged);
        std::fclose(file);
        hold.lock();
        slot.dib = dib;
        slot.damaged = damaged;
        slot.state = QVJpegPrefetch::Done;
        gPrefetcher.changed.notify_all();
    }
}

// Waits for the worker to be done with slot; holds the lock.
static void settle(QVJpegPrefetch& slot, std::unique_lock<std::mutex>& hold) {
    gPrefetcher.changed.wait(hold, [&slot] { return slot.state != QVJpegPrefetch::Decoding; });
}

// Calls off what slot holds and frees it; holds the lock.
static void empty(QVJpegPrefetch& slot, std::unique_lock<std::mutex>& hold) {
    slot.cancel = true;
    settle(slot, hold);
    if (slot.file) std::fclose(slot.file);
    slot.file = nullptr;
    QVfreeDIB(slot.dib);
    slot.dib = nullptr;
    slot.path.clear();
    slot.state = QVJpegPrefetch::Empty;
}

void QVdropPrefetchedJPEG() {
    std::unique_lock<std::mutex> hold(gPrefetcher.lock);
    for (QVJpegPrefetch& slot : gPrefetcher.slots) empty(slot, hold);
}

static QVJpegPrefetch* slotFor(const char* path) {
    for (QVJpegPrefetch& slot : gPrefetcher.slots) {
        if (slot.state != QVJpegPrefetch::Empty && slot.path == path) return &slot;
    }
    return nullptr;
}

// An empty slot, else the one asked for longest ago.
static QVJpegPrefetch& freeSlot() {
    QVJpegPrefetch* oldest = &gPrefetcher.slots[0];
    for (QVJpegPrefetch& slot : gPrefetcher.slots) {
        if (slot.state == QVJpegPrefetch::Empty) return slot;
        if (slot.asked < oldest->asked) oldest = &slot;
    }
    return *oldest;
}

static bool workerRunning() {
    if (gPrefetcher.worker.joinable()) return true;
    try {
        gPrefetcher.worker = std::thread(decodeQueued);
    } catch (const std::system_error&) {  // no thread to be had: pictures are decoded when shown
        return false;
    }
    return true;
}

void QVprefetchJPEG(const char* path) {
    if (!path || !*path) return;
    std::unique_lock<std::mutex> hold(gPrefetcher.lock);
    if (slotFor(path) || !workerRunning()) return;
    QVJpegPrefetch& slot = freeSlot();
    empty(slot, hold);
    slot.file = pf::openStdioFile(path);
    if (!slot.file) return;
    slot.path = path;
    slot.cancel = false;
    slot.asked = ++gPrefetcher.asked;
    slot.state = QVJpegPrefetch::Queued;
    gPrefetcher.changed.notify_all();
}

bool QVisJPEGPrefetched(const char* path) {
    std::lock_guard<std::mutex> hold(gPrefetcher.lock);
    return path && slotFor(path) != nullptr;
}

// The picture decoded ahead for path, once; null when there is none or it did not decode.
static QVDIB* takePrefetched(const char* path) {
    std::unique_lock<std::mutex> hold(gPrefetcher.lock);
    QVJpegPrefetch* slot = slotFor(path);
    if (!slot) return nullptr;
    gPrefetcher.changed.wait(hold, [slot] { return slot->state == QVJpegPrefetch::Done; });
    QVDIB* dib = slot->dib;
    bool damaged = slot->damaged;
    slot->dib = nullptr;
    slot->path.clear();
    slot->state = QVJpegPrefetch::Empty;
    hold.unlock();
    if (dib) discardClicksOfLines(JDIMENSION(QVgetDIBHeader(dib).biHeight));
    if (dib && damaged) reportDamagedPicture(path);
    return dib;
}

QVDIB* QVloadJPEG(const char* path) {
    if (!path) return nullptr;
    if (QVDIB* ready = takePrefetched(path)) return ready;
    FILE* file = pf::openStdioFile(path);
    if (!file) return nullptr;
    QVDIB* dib = decodeJPEGNow(file, path);
    std::fclose(file);
    return dib;
}
