// The bare program the start-up benchmark starts beside the art book: an SDL window over the
// whole display (its surface, as the art book uses it), one JPEG decoded with the library
// straight into the surface, centred, and one present; then it waits to be ended.
//   bare_still FILE.JPG
#include <SDL.h>

#include <cstdio>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_still FILE.JPG\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, mode.w, mode.h, SDL_WINDOW_BORDERLESS);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    FILE* file = std::fopen(argv[1], "rb");
    if (!surface || !file || surface->format->BytesPerPixel != 4) return 1;

    jpeg_decompress_struct jpeg;
    jpeg_error_mgr errors;
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&jpeg);
    jpeg_stdio_src(&jpeg, file);
    jpeg_read_header(&jpeg, TRUE);
    jpeg.out_color_space = surface->format->Rmask == 0xFF0000 ? JCS_EXT_BGRX : JCS_EXT_RGBX;
    jpeg_start_decompress(&jpeg);
    int left = (surface->w - int(jpeg.output_width)) / 2, top = (surface->h - int(jpeg.output_height)) / 2;
    if (left < 0 || top < 0) return 1;
    while (jpeg.output_scanline < jpeg.output_height) {
        JSAMPROW row = static_cast<uint8_t*>(surface->pixels) + size_t(top + int(jpeg.output_scanline)) * surface->pitch +
                       size_t(left) * 4;
        jpeg_read_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_decompress(&jpeg);
    jpeg_destroy_decompress(&jpeg);
    std::fclose(file);
    SDL_UpdateWindowSurface(window);

    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
    }
    SDL_Quit();
    return 0;
}
