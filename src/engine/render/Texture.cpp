/*
 * Holds textures in one map by key and lets file-backed ones give up their pixel bytes while width
 * and height stay known. load() looks in the map, then resolves the path, decodes the file and
 * stores the result; add() and inverseMask() fill the same map. Texture::image() reads dropped
 * pixels back from the source path. An empty source path marks a picture that cannot be read
 * again, so dropPixels() leaves it alone.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include "platform/fs/FileUtils.h"
#include "platform/image/ImagePreload.h"
#include "platform/log/Log.h"

namespace hl {
namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(Image image, std::string key, std::string sourceFile)
    : image_(std::move(image)),
      key_(std::move(key)),
      source_(std::move(sourceFile)),
      id_(nextTextureId++) {}

const Image& Texture::image() const {
    if (!image_.pixels.empty() || image_.empty() || source_.empty()) return image_;
    std::string error;
    auto again = loadImageFile(source_, &error);
    // The size must match because width() and height() were answered from the old one while the
    // pixels were away: a 64x64 picture whose file is now 64x32 counts as unreadable.
    if (again && again->width == image_.width && again->height == image_.height) {
        image_ = std::move(*again);
    } else {
        logLine("Texture", "reload",
                "图片无法再次读取: " + source_ + (error.empty() ? "" : " (" + error + ")"));
        image_ = Image(image_.width, image_.height);
    }
    return image_;
}

void Texture::dropPixels() const {
    if (source_.empty() || image_.pixels.empty()) return;
    // Swapping with an empty vector frees the buffer; clear() would keep its capacity.
    std::vector<std::uint8_t>().swap(image_.pixels);
}

Image& Texture::mutableImage() {
    (void)image();    // a dropped picture is read again before it is changed
    source_.clear();  // changed pixels exist nowhere else
    return image_;
}

TextureCache::TextureCache(const FileUtils& files, ImagePreload* images)
    : files_(files), images_(images) {}

TexturePtr TextureCache::load(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto full = files_.fullPathFor(path);
    if (!full) {
        if (reported_.insert(path).second) logLine("TextureCache", "load", "没有这个图片: " + path);
        return nullptr;
    }
    std::string error;
    auto image = images_ ? images_->load(*full, &error) : loadImageFile(*full, &error);
    if (!image) {
        // Only the log line is remembered, not the failure: a later load() of the path tries the
        // file again.
        if (reported_.insert(path).second) {
            logLine("TextureCache", "load", "图片无法读取: " + path + " (" + error + ")");
        }
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(std::move(*image), path, *full);
    textures_[path] = tex;
    return tex;
}

TexturePtr TextureCache::add(const std::string& key, Image image, std::string sourceFile) {
    auto tex = std::make_shared<Texture>(std::move(image), key, std::move(sourceFile));
    // An existing entry is replaced; holders of the old pointer keep the old texture.
    textures_[key] = tex;
    return tex;
}

TexturePtr TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& key) {
    textures_.erase(key);
}

void TextureCache::dropFilePixels() {
    for (auto& [key, texture] : textures_)
        texture->dropPixels();
}

void TextureCache::clear() {
    textures_.clear();
}

TexturePtr TextureCache::inverseMask(const TexturePtr& source, std::uint8_t alpha) {
    if (!source) return nullptr;
    // The id is unique to one Texture object, while a key can be given to another picture later.
    std::string key = "mask:" + std::to_string(source->id()) + ":" + std::to_string(alpha);
    if (auto hit = find(key)) return hit;
    const Image& src = source->image();
    Image mask(src.width, src.height);
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            std::uint8_t* p = mask.at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Integer division rounds down: with alpha 200, source alpha 0 gives 200, 128 gives 99
            // and 255 gives 0.
            p[3] = static_cast<std::uint8_t>(alpha * (255 - src.at(x, y)[3]) / 255);
        }
    }
    return add(key, std::move(mask));
}

}  // namespace hl
