#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/image/Image.h"

namespace hl {

class FileUtils;
class ImagePreload;

// A picture the renderer can draw, with a version that grows each time its pixels change (the
// glyph atlas grows this way). A picture read from a file lets its pixels go once a device holds
// them (dropPixels) and reads the file again when they are wanted (another device, a device that
// lost its textures, a mask cut from it); a picture made in code keeps them.
class Texture {
  public:
    Texture(Image image, std::string key, std::string sourceFile = {});

    [[nodiscard]] int width() const { return image_.width; }
    [[nodiscard]] int height() const { return image_.height; }
    // The pixels, read from the source file again when they were dropped (a picture whose file
    // has become unreadable comes back transparent, with one console line).
    [[nodiscard]] const Image& image() const;
    [[nodiscard]] const std::string& key() const { return key_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }
    [[nodiscard]] const std::string& sourceFile() const { return source_; }
    // Whether the pixels are in memory now.
    [[nodiscard]] bool holdsPixels() const { return !image_.pixels.empty(); }
    // Lets the pixels go when the source file can give them again; they are a cache of it.
    void dropPixels() const;

    // Changes the pixels in place; call markChanged() afterwards.
    [[nodiscard]] Image& mutableImage();
    void markChanged() { ++version_; }

  private:
    mutable Image image_;
    std::string key_;
    std::string source_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

// Textures by resource path. A path is resolved through the search paths; a file that is missing
// or cannot be decoded gives nullptr and one console line (not repeated for the same path).
class TextureCache {
  public:
    // Pictures are read through `images` when given (those read ahead come from there).
    explicit TextureCache(const FileUtils& files, ImagePreload* images = nullptr);

    TexturePtr load(const std::string& path);
    // Registers a picture under a key that load() then finds: made in code, or read from
    // `sourceFile` (which lets the texture drop its pixels once they are on the device).
    TexturePtr add(const std::string& key, Image image, std::string sourceFile = {});
    [[nodiscard]] TexturePtr find(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    // Lets every picture read from a file drop its pixels: those a device holds have done so
    // already; the others (read ahead for screens not shown yet) are read again when drawn.
    void dropFilePixels();
    [[nodiscard]] std::size_t size() const { return textures_.size(); }
    [[nodiscard]] const FileUtils& files() const { return files_; }

    // A texture whose alpha is `alpha` where `source` is transparent and 0 where it is opaque
    // (the picture-shaped hole of the tutorial's spotlight). Cached per source and alpha.
    TexturePtr inverseMask(const TexturePtr& source, std::uint8_t alpha);

  private:
    const FileUtils& files_;
    ImagePreload* images_;
    std::map<std::string, TexturePtr> textures_;
    std::set<std::string> reported_;
};

}  // namespace hl
