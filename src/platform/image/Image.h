#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hl {

// A picture in memory: 8-bit RGBA, straight (not premultiplied) alpha, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] std::uint8_t* at(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

// Reads a PNG or JPEG file: from the build's packed copy beside it when there is a current one
// (see PackedImage.h), else decoded. On failure returns nullopt and sets `error`.
std::optional<Image> loadImageFile(const std::string& path, std::string* error = nullptr);

// The picture's size alone, its pixels left in the file (an Image without pixels), when a current
// packed copy tells it; otherwise the whole picture as loadImageFile reads it.
std::optional<Image> loadImageSize(const std::string& path, std::string* error = nullptr);

// Decodes a PNG or JPEG file itself (SDL_image, from its module), never its packed copy.
std::optional<Image> decodeImageFile(const std::string& path, std::string* error = nullptr);

// Writes a PNG; false (and a console line) on failure.
bool savePng(const Image& image, const std::string& path);

// Copies `src` into `dst` with its top-left corner at (x, y), clipped to `dst`.
void blit(Image& dst, const Image& src, int x, int y);

}  // namespace hl
