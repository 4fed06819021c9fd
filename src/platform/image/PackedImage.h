#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image/Image.h"

namespace hl {

// The build's ready-to-use copy of a picture: its RGBA pixels compressed with zstd, which
// decompresses near memory speed (a PNG's inflate and filters cost ten times as much). The build
// writes one beside every packaged picture, as "<picture file>.rgbz":
//   "RGBZ", width and height (uint32, little-endian), one zstd frame of width * height * 4 bytes.
// loadImageFile reads it instead of the picture when it is at least as new as the picture.
std::vector<std::uint8_t> packImage(const Image& image, int level);

// The picture in `data`; nullopt and `error` when it is not a whole packed picture.
std::optional<Image> unpackImage(const std::uint8_t* data, std::size_t size,
                                 std::string* error = nullptr);

// The packed copy of the picture file `path` when there is one that is not older than it.
std::optional<std::string> packedCopyOf(const std::string& path);

// The size a packed picture file gives in its header (its pixels stay in the file); nullopt when
// it is not a packed picture.
std::optional<Image> readPackedImageSize(const std::string& path);

// Reads a packed picture file (mapped, decompressed straight into the image's pixels).
std::optional<Image> readPackedImage(const std::string& path, std::string* error = nullptr);

}  // namespace hl
