// JPEG pictures: decoding with the IJG library into 24-bit DIBs, and its error box.
#include "framework/qv_image.h"

#include "framework/qv_effect.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
}

u8 gJpegErrorBoxUp = 0;

// The library's standard error manager with a return point for its exit function.
struct QVJpegErrorManager {
    jpeg_error_mgr pub;
    jmp_buf returnPoint;
};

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

// Pictures the DIB cannot hold go through the library's own error messages.
static void refuseUnsupported(j_decompress_ptr cinfo) {
    if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK)
        ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
    size_t width = cinfo->image_width, height = cinfo->image_height;
    if (width < 1 || height < 1 || width > 16384 || height > 16384 ||
        width * height > size_t(64) * 1024 * 1024)
        ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, 16384);
}

// Each scan line drops one click; the host is asked for new input only every 16 lines, as
// each ask is a round trip to the display.
constexpr JDIMENSION kLinesPerHostLook = 16;

static void discardClick(JDIMENSION linesRead) {
    if (linesRead % kLinesPerHostLook == 1)
        QVdiscardMouseButton();
    else
        QVdiscardQueuedMouseButton();
}

QVDIB* QVdecodeJPEG(FILE* file) {
    if (!file) return nullptr;
    // Only plain data between the return point and the library calls: longjmp skips destructors.
    jpeg_decompress_struct cinfo;
    QVJpegErrorManager errors;
    QVDIB* volatile dib = nullptr;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = QVjpegErrorExit;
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
    while (cinfo.output_scanline < cinfo.output_height) {
        // The picture's top line goes to the last stored row.
        JSAMPROW row = pixels + (cinfo.output_height - 1 - cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
        discardClick(cinfo.output_scanline);
    }
    // Rows the library never gave stay black, as in a zero-filled DIB.
    std::memset(pixels, 0, (cinfo.output_height - cinfo.output_scanline) * stride);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return dib;
}

QVDIB* QVloadJPEG(const char* path) {
    if (!path) return nullptr;
    FILE* file = pf::openStdioFile(path);
    if (!file) return nullptr;
    QVDIB* dib = QVdecodeJPEG(file);
    std::fclose(file);
    return dib;
}
