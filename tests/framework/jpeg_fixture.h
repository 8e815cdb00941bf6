// Test helpers for JPEG pictures: files encoded with the library, and its own decode to compare.
#pragma once

#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace jpegtest {

// Generates JPEG data in memory, decodes it with the library as a reference, and writes bytes to
// disk for a decoder that takes a path. The kind passed to encodeJpeg selects the component count,
// the colour space and the scan order. To obtain an error text, libraryErrorMessage puts an
// ErrorCatcher in place of the plain error manager, and catchError jumps back into it with the
// message already formatted.
enum class Kind { Colour, Grey, Progressive, Cmyk, Ycck };

// A w x h picture with smooth gradients, encoded at quality 90.
inline std::vector<uint8_t> encodeJpeg(int width, int height, Kind kind) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size zero makes the library allocate the output and enlarge it as needed.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    bool fourComponents = kind == Kind::Cmyk || kind == Kind::Ycck;
    c.input_components = kind == Kind::Grey ? 1 : fourComponents ? 4 : 3;
    c.in_color_space = kind == Kind::Grey ? JCS_GRAYSCALE : fourComponents ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space and overwrite the file's colour space, so the input is
    // described before this call and YCCK is chosen after it.
    jpeg_set_defaults(&c);
    if (kind == Kind::Ycck) jpeg_set_colorspace(&c, JCS_YCCK);
    jpeg_set_quality(&c, 90, TRUE);
    if (kind == Kind::Progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * size_t(c.input_components));
    for (int y = 0; y < height; ++y) {
        // Values wrap at 256: in row 0 the first component is 252 at column 36 and 259 & 255 = 3
        // at column 37.
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < c.input_components; ++k)
                row[size_t(x) * c.input_components + k] = JSAMPLE((x * 7 + y * 3 + k * 80) & 255);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    // Finishing the compression sets out and size, so the copy waits until then. Destroying the
    // compressor does not release this buffer, hence the separate free.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    free(out);
    return bytes;
}

// The library's own RGB decode, top row first; empty when it fails.
inline std::vector<uint8_t> libraryDecode(const std::vector<uint8_t>& file, int* width, int* height) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    jpeg_read_header(&d, TRUE);
    // Reading the header picks a default output space, so the override must follow it and precede
    // the start of decompression.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    *width = int(d.output_width);
    *height = int(d.output_height);
    std::vector<uint8_t> rgb(size_t(d.output_width) * d.output_height * 3);
    // The library advances output_scanline as it delivers rows, which also gives the next row's
    // offset.
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = rgb.data() + size_t(d.output_scanline) * d.output_width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rgb;
}

// The library knows only pub; it must stay the first member so that its address is also that of
// the whole struct.
struct ErrorCatcher {
    jpeg_error_mgr pub;
    jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

inline void catchError(j_common_ptr c) {
    ErrorCatcher* e = reinterpret_cast<ErrorCatcher*>(c->err);
    (*c->err->format_message)(c, e->message);
    // An error_exit handler must not return to the library, so control goes back to the setjmp.
    longjmp(e->back, 1);
}

// The message the library stops with when it decodes the file to RGB; empty when it does not.
inline std::string libraryErrorMessage(const std::vector<uint8_t>& file) {
    jpeg_decompress_struct d;
    ErrorCatcher err;
    err.message[0] = 0;
    d.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = catchError;
    err.pub.emit_message = [](j_common_ptr, int) {};
    // Declared before setjmp so that a jump back does not skip its destructor.
    std::vector<uint8_t> row;
    if (setjmp(err.back) == 0) {
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        row.resize(size_t(d.output_width) * 3);
        // One row is overwritten again and again, since only an error matters here, not the
        // pixels.
        while (d.output_scanline < d.output_height) {
            JSAMPROW r = row.data();
            jpeg_read_scanlines(&d, &r, 1);
        }
        jpeg_finish_decompress(&d);
    }
    jpeg_destroy_decompress(&d);
    return err.message;
}

inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

}  // namespace jpegtest
