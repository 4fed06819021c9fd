#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/image/Image.h"

namespace hl {

class FileUtils;

// A picture the renderer can draw. It keeps its pixels in memory (so any device, the window's or
// the offscreen screenshot renderer, can upload it) and a version that grows each time the
// pixels change (the glyph atlas grows this way).
class Texture {
  public:
    Texture(Image image, std::string key);

    [[nodiscard]] int width() const { return image_.width; }
    [[nodiscard]] int height() const { return image_.height; }
    [[nodiscard]] const Image& image() const { return image_; }
    [[nodiscard]] const std::string& key() const { return key_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }
    [[nodiscard]] std::uint64_t version() const { return version_; }

    // Changes the pixels in place; call markChanged() afterwards.
    [[nodiscard]] Image& mutableImage() { return image_; }
    void markChanged() { ++version_; }

  private:
    Image image_;
    std::string key_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

// Textures by resource path. A path is resolved through the search paths; a file that is missing
// or cannot be decoded gives nullptr and one console line (not repeated for the same path).
class TextureCache {
  public:
    explicit TextureCache(const FileUtils& files);

    TexturePtr load(const std::string& path);
    // Registers a picture made in code under a key that load() then finds.
    TexturePtr add(const std::string& key, Image image);
    [[nodiscard]] TexturePtr find(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    [[nodiscard]] std::size_t size() const { return textures_.size(); }
    [[nodiscard]] const FileUtils& files() const { return files_; }

    // A texture whose alpha is `alpha` where `source` is transparent and 0 where it is opaque
    // (the picture-shaped hole of the tutorial's spotlight). Cached per source and alpha.
    TexturePtr inverseMask(const TexturePtr& source, std::uint8_t alpha);

  private:
    const FileUtils& files_;
    std::map<std::string, TexturePtr> textures_;
    std::set<std::string> reported_;
};

}  // namespace hl
