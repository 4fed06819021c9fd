#include "platform/image/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "platform/image/PackedImage.h"
#include "platform/log/Log.h"

namespace hl {

std::optional<Image> loadImageFile(const std::string& path, std::string* error) {
    if (auto packed = packedCopyOf(path)) {
        if (auto image = readPackedImage(*packed)) return image;
    }
    return decodeImageFile(path, error);
}

std::optional<Image> loadImageSize(const std::string& path, std::string* error) {
    if (auto packed = packedCopyOf(path)) {
        if (auto size = readPackedImageSize(*packed)) return size;
    }
    return loadImageFile(path, error);
}

std::optional<Image> decodeImageFile(const std::string& path, std::string* error) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        if (error) *error = IMG_GetError();
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(img.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        logLine("Image", "savePng", "empty image, nothing written to " + path);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
        image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logLine("Image", "savePng", std::string("cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        logLine("Image", "savePng", "cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void blit(Image& dst, const Image& src, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst.width, x + src.width), y1 = std::min(dst.height, y + src.height);
    if (x1 <= x0) return;
    for (int row = y0; row < y1; ++row) {
        std::memcpy(dst.at(x0, row), src.at(x0 - x, row - y),
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

}  // namespace hl
