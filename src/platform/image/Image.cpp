/*
 * Loads, saves and copies pictures. Loading tries the packed copy first and falls back to the real
 * decoder when there is none or it cannot be read, so an unreadable copy costs time but not the
 * picture. Decoding and PNG writing go through functions looked up by name in the codec module at
 * each call.
 */
#include "platform/image/Image.h"

#include <algorithm>
#include <cstring>

#include "platform/image/PackedImage.h"
#include "platform/log/Log.h"
#include "platform/module/Module.h"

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

namespace {

Module& codecModule() {
    // Never deleted, so no static destructor takes it away while the program exits.
    static Module& module = *new Module(HL_IMAGE_MODULE_NAME, HL_IMAGE_MODULE_PATH, "图片解码");
    return module;
}

using DecodeImage = bool (*)(const char* path, Image* out, char* error, std::size_t errorSize);
using SavePng = bool (*)(const Image* image, const char* path);

}  // namespace

std::optional<Image> decodeImageFile(const std::string& path, std::string* error) {
    auto decode = reinterpret_cast<DecodeImage>(codecModule().symbol("hl_decode_image"));
    if (!decode) {
        if (error) *error = "no picture decoder: " + codecModule().error();
        return std::nullopt;
    }
    Image image;
    char why[512] = {};
    if (!decode(path.c_str(), &image, why, sizeof why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        logLine("Image", "savePng", "empty image, nothing written to " + path);
        return false;
    }
    auto save = reinterpret_cast<SavePng>(codecModule().symbol("hl_save_png"));
    if (!save) {
        logLine("Image", "savePng", "no picture writer, nothing written to " + path);
        return false;
    }
    return save(&image, path.c_str());
}

// Overwrites pixels, alpha included, without blending. With a src 30 wide at x = -10 and a wide
// enough dst, columns 0 to 19 of dst take columns 10 to 29 of src.
void blit(Image& dst, const Image& src, int x, int y) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst.width, x + src.width), y1 = std::min(dst.height, y + src.height);
    // A negative width would turn into a huge size in memcpy; a negative height just skips the
    // loop.
    if (x1 <= x0) return;
    for (int row = y0; row < y1; ++row) {
        std::memcpy(dst.at(x0, row), src.at(x0 - x, row - y),
                    static_cast<std::size_t>(x1 - x0) * 4);
    }
}

}  // namespace hl
