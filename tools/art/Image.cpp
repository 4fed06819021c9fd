/*
 * Moves pixels between picture files and the flat RGBA buffer of Image, with SDL surfaces as the
 * step between, and resamples and copies such buffers. Loading and saving both go through the
 * RGBA32 format, so the byte order in memory matches Image and rows can be copied whole. Errors
 * come back through a string taken from SDL, and each surface is freed before its function
 * returns. The resampler and the rectangle copy touch no SDL state and work on Image alone.
 */
#include "Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace art {

Image loadImage(const std::string& path, std::string& error) {
    Image img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) {
        error = IMG_GetError();
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a separate surface, so the original can go at once, before the null
    // check, and no path leaks it.
    SDL_FreeSurface(raw);
    if (rgba == nullptr) {
        error = SDL_GetError();
        return img;
    }
    img.w = rgba->w;
    img.h = rgba->h;
    img.px.resize(static_cast<size_t>(img.w) * img.h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.h; ++y) {
        // The surface may pad its rows to a larger pitch; Image has no padding, so each row is
        // copied by itself.
        std::memcpy(img.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(img.w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool savePng(const Image& img, const std::string& path, std::string& error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.w, img.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_LockSurface(s);
    for (int y = 0; y < img.h; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch, img.at(0, y),
                    static_cast<size_t>(img.w) * 4);
    }
    SDL_UnlockSurface(s);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

Image downscale(const Image& src, int w, int h) {
    Image out;
    out.w = w;
    out.h = h;
    out.px.assign(static_cast<size_t>(w) * h * 4, 0);
    // Source pixels per target pixel. Going from 4 columns to 3, sx is 1.333, so target column 1
    // covers 1.333 to 2.667 and takes 0.667 each of source columns 1 and 2.
    const double sx = static_cast<double>(src.w) / w;
    const double sy = static_cast<double>(src.h) / h;
    for (int y = 0; y < h; ++y) {
        const double y0 = y * sy;
        const double y1 = (y + 1) * sy;
        for (int x = 0; x < w; ++x) {
            const double x0 = x * sx;
            const double x1 = (x + 1) * sx;
            double acc[4] = {0, 0, 0, 0};
            double area = 0;
            // The limit src.h stops the loop at the last row if rounding puts y1 slightly past it.
            for (int yy = static_cast<int>(y0);
                 yy < std::min(src.h, static_cast<int>(std::ceil(y1))); ++yy) {
                const double cy = std::min<double>(yy + 1, y1) - std::max<double>(yy, y0);
                for (int xx = static_cast<int>(x0);
                     xx < std::min(src.w, static_cast<int>(std::ceil(x1))); ++xx) {
                    const double cx = std::min<double>(xx + 1, x1) - std::max<double>(xx, x0);
                    const double wgt = cx * cy;
                    const std::uint8_t* p = src.at(xx, yy);
                    const double a = p[3] / 255.0;
                    // Colour is weighted by alpha as well as by area, so the hidden colour of
                    // transparent pixels does not bleed into edges.
                    acc[0] += p[0] * a * wgt;
                    acc[1] += p[1] * a * wgt;
                    acc[2] += p[2] * a * wgt;
                    acc[3] += a * wgt;
                    area += wgt;
                }
            }
            std::uint8_t* o = out.at(x, y);
            // A fully transparent target keeps the zeros from assign(), which also avoids dividing
            // by zero below.
            if (area <= 0 || acc[3] <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                // Dividing by the summed alpha returns to straight colour. An opaque 200 averaged
                // with an equal transparent area stays 200, and its alpha becomes 128.
                o[c] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(acc[c] / acc[3]), 0L, 255L));
            }
            o[3] =
                static_cast<std::uint8_t>(std::clamp(std::lround(acc[3] / area * 255.0), 0L, 255L));
        }
    }
    return out;
}

// Nothing is clipped: the caller must make sure that src lies wholly inside dst at (x, y). Alpha
// is overwritten together with the colour.
void blit(const Image& src, Image& dst, int x, int y) {
    for (int row = 0; row < src.h; ++row) {
        std::memcpy(dst.at(x, y + row), src.at(0, row), static_cast<size_t>(src.w) * 4);
    }
}

}  // namespace art
