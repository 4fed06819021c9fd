// Small RGBA image helpers shared by the art generators: load and save PNG through SDL2_image,
// and an area-averaging downscale that keeps edges clean on transparent pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Straight (non-premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;  // w * h * 4 bytes

    [[nodiscard]] bool empty() const { return w == 0 || h == 0; }
    std::uint8_t* at(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return &px[(static_cast<size_t>(y) * w + x) * 4];
    }
};

// Loads a PNG (or anything SDL2_image reads); on failure returns an empty image and fills error.
Image loadImage(const std::string& path, std::string& error);

// Writes a PNG; false with error filled on failure. Output depends only on the pixels.
bool savePng(const Image& img, const std::string& path, std::string& error);

// Scales src to exactly w x h by averaging the covered source area in premultiplied alpha.
Image downscale(const Image& src, int w, int h);

// Copies src into dst with its top-left corner at (x, y); no blending.
void blit(const Image& src, Image& dst, int x, int y);

}  // namespace art
