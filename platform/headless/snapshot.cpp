// Snapshots: XRGB surfaces to 8-bit RGB PNG files and back, through libpng.
#include "platform/headless/headless.h"
#include "platform/headless/headless_internal.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace pf::headless {

// PNG allows up to 2^31 - 1 per side; surfaces never come near, this only bounds a read.
constexpr png_uint_32 kMaxReadSide = 16384;

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
    if (width <= 0 || height <= 0 || !pixels) return false;
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (size_t i = 0, n = size_t(width) * size_t(height); i < n; i++) {
        rgb[i * 3 + 0] = uint8_t(pixels[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(pixels[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // Written to a temporary name first so that a failed write leaves no half file.
    std::string temp = path + ".part";
    if (!png_image_write_to_file(&image, temp.c_str(), 0, rgb.data(), width * 3, nullptr)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool readPng(const std::string& path, int* width, int* height, std::vector<uint32_t>* pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width == 0 || image.height == 0 || image.width > kMaxReadSide ||
        image.height > kMaxReadSide) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    size_t n = size_t(image.width) * size_t(image.height);
    pixels->resize(n);
    for (size_t i = 0; i < n; i++)
        (*pixels)[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

}  // namespace pf::headless
