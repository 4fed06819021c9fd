// Decoding and writing picture files with SDL2_image, built as a module of its own: the libraries
// of its formats (TIFF, WebP, JPEG ...) are mapped only when a picture without a packed copy is
// read, or a screenshot is written.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "platform/image/Image.h"
#include "platform/log/Log.h"

namespace {

void copyError(const char* text, char* error, std::size_t errorSize) {
    if (!error || errorSize == 0) return;
    std::size_t n = std::min(std::strlen(text), errorSize - 1);
    std::memcpy(error, text, n);
    error[n] = '\0';
}

}  // namespace

// The picture in the PNG or JPEG file `path` into `out`; false and the reason in `error`.
extern "C" __attribute__((visibility("default"))) bool hl_decode_image(const char* path,
                                                                       hl::Image* out, char* error,
                                                                       std::size_t errorSize) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) {
        copyError(IMG_GetError(), error, errorSize);
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        copyError(SDL_GetError(), error, errorSize);
        return false;
    }
    hl::Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(img.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    *out = std::move(img);
    return true;
}

// Writes `image` as a PNG at `path`; false (and a console line) on failure.
extern "C" __attribute__((visibility("default"))) bool hl_save_png(const hl::Image* image,
                                                                   const char* path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image->pixels.data()), image->width, image->height, 32,
        image->width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        hl::logLine("Image", "savePng", std::string("cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path);
    SDL_FreeSurface(s);
    if (rc != 0) {
        hl::logLine("Image", "savePng",
                    std::string("cannot write ") + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}
