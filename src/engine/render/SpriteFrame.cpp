/*
 * Turns XML plist sprite sheets into named frames that share one texture, and looks frames up by
 * name. parseSpriteSheet only turns text into a SpriteSheet without a texture; addSpriteFrames
 * reads the file, loads the picture and then gives the parsed frames that texture. frames_ maps
 * names to frames, while sheets_ remembers which names a plist brought, so that removeSpriteFrames
 * can take them out again. resolve falls back to loading a picture file as a single frame.
 */
#include "engine/render/SpriteFrame.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

constexpr float kMaxSheetPixels = 16384;  // the largest texture side the renderers take

// "{{x,y},{w,h}}" or "{x,y}": the numbers in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    std::string cur;
    for (char c : text) {
        // Any other character ends a number, so "{{2,3},{40,50}}" gives 2, 3, 40, 50.
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur.push_back(c);
        } else if (!cur.empty()) {
            out.push_back(std::strtof(cur.c_str(), nullptr));
            cur.clear();
        }
    }
    // Text that ends in a digit has no closing character to flush its last number.
    if (!cur.empty()) out.push_back(std::strtof(cur.c_str(), nullptr));
    return out;
}

// The value element that follows <key>name</key> in a <dict>.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* key) {
    // Keys and values are siblings in a plist dict, so a key's value is the element right after
    // it.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::string(k.text().get()) == key) return k.next_sibling();
    }
    // An empty node reads as empty text, so a missing key reaches numbersIn as "" and gives no
    // numbers.
    return {};
}

// The first key present wins, so the order of the list is the order of preference.
pugi::xml_node firstOf(const pugi::xml_node& dict, std::initializer_list<const char*> keys) {
    for (const char* k : keys) {
        if (auto v = valueOf(dict, k)) return v;
    }
    return {};
}

// Keeps the slash so that a file name can be appended: "ui/a.plist" gives "ui/", "a.plist" gives
// "".
std::string dirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::string withPng(const std::string& plist) {
    auto dot = plist.rfind('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

}  // namespace

// A null texture still gives a frame, of size 0 by 0.
std::shared_ptr<const SpriteFrame> SpriteFrame::whole(const TexturePtr& texture) {
    auto f = std::make_shared<SpriteFrame>();
    f->texture = texture;
    f->w = texture ? texture->width() : 0;
    f->h = texture ? texture->height() : 0;
    f->originalSize = Size(static_cast<float>(f->w), static_cast<float>(f->h));
    return f;
}

SpriteFrameCache::SpriteFrameCache(TextureCache& textures) : textures_(textures) {}

std::optional<SpriteSheet> parseSpriteSheet(const std::string& text, const std::string& source,
                                            std::string& error) {
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size())) {
        error = "图集不是 XML plist: " + source;
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames = valueOf(root, "frames");
    if (!frames || std::string(frames.name()) != "dict") {
        error = "图集缺少 frames: " + source;
        return std::nullopt;
    }
    SpriteSheet sheet;
    if (pugi::xml_node meta = valueOf(root, "metadata"))
        sheet.textureFileName = valueOf(meta, "textureFileName").text().get();
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling();
        if (std::string(d.name()) != "dict") continue;
        auto rect = numbersIn(firstOf(d, {"frame", "textureRect"}).text().get());
        // A bad frame is logged and skipped; the rest of the sheet still loads.
        if (rect.size() < 4) {
            logLine("SpriteFrameCache", "addSpriteFrames",
                    source + ": frame " + k.text().get() + " has no rectangle");
            continue;
        }
        // Pixels of a texture: nothing beyond what a texture can hold is a rectangle.
        const auto pixels = [](float v) { return v >= 0 && v <= kMaxSheetPixels; };
        // Must come before the casts below: converting a float that int cannot hold is undefined.
        if (!std::all_of(rect.begin(), rect.begin() + 4, pixels)) {
            logLine("SpriteFrameCache", "addSpriteFrames",
                    source + ": frame " + k.text().get() + " has a rectangle outside the sheet");
            continue;
        }
        SpriteFrame f;
        f.x = static_cast<int>(rect[0]);
        f.y = static_cast<int>(rect[1]);
        f.w = static_cast<int>(rect[2]);
        f.h = static_cast<int>(rect[3]);
        pugi::xml_node rot = firstOf(d, {"rotated", "textureRotated"});
        // A plist boolean is an element named true or false, so the name is the value, not the
        // text.
        f.rotated = rot && std::string(rot.name()) == "true";
        auto off = numbersIn(firstOf(d, {"offset", "spriteOffset"}).text().get());
        if (off.size() >= 2) f.offset = Vec2(off[0], off[1]);
        auto src = numbersIn(firstOf(d, {"sourceSize", "spriteSourceSize"}).text().get());
        // Without a source size the frame counts as untrimmed: a 30 by 40 rectangle gets an
        // original size of 30 by 40.
        f.originalSize = src.size() >= 2 ? Size(src[0], src[1])
                                         : Size(static_cast<float>(f.w), static_cast<float>(f.h));
        sheet.frames.emplace_back(k.text().get(), std::move(f));
    }
    return sheet;
}

bool SpriteFrameCache::addSpriteFrames(const std::string& plistPath,
                                       const std::string& texturePath) {
    auto text = textures_.files().readText(plistPath);
    if (!text) {
        logLine("SpriteFrameCache", "addSpriteFrames", "没有这个图集: " + plistPath);
        return false;
    }
    std::string error;
    auto sheet = parseSpriteSheet(*text, plistPath, error);
    if (!sheet) {
        logLine("SpriteFrameCache", "addSpriteFrames", error);
        return false;
    }
    std::string texName = texturePath;
    // A path from the caller wins, then the name in the metadata, taken relative to the plist
    // ("ui/a.plist" naming "b.png" gives "ui/b.png"), then the plist's own name with .png.
    if (texName.empty()) {
        texName = sheet->textureFileName.empty() ? withPng(plistPath)
                                                 : dirOf(plistPath) + sheet->textureFileName;
    }
    TexturePtr texture = textures_.load(texName);
    if (!texture) {
        logLine("SpriteFrameCache", "addSpriteFrames", "图集的图片无法读取: " + texName);
        return false;
    }
    // Reached only once the picture has loaded, so a failed call leaves both maps as they were.
    // Adding a plist again lists its names twice, which removal tolerates because erasing an
    // absent name does nothing.
    auto& names = sheets_[plistPath];
    for (auto& [name, frame] : sheet->frames) {
        auto f = std::make_shared<SpriteFrame>(std::move(frame));
        f->texture = texture;
        frames_[name] = f;
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::removeSpriteFrames(const std::string& plistPath) {
    auto it = sheets_.find(plistPath);
    if (it == sheets_.end()) return;
    for (const auto& name : it->second)
        frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFramePtr frame) {
    frames_[name] = std::move(frame);
}

SpriteFramePtr SpriteFrameCache::find(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

SpriteFramePtr SpriteFrameCache::resolve(const std::string& reference) {
    if (reference.empty()) return nullptr;
    // A leading '#' means a cached frame only: no file is tried, and a missing one is logged once
    // per reference, however often it is asked for.
    if (reference[0] == '#') {
        if (auto f = find(reference.substr(1))) return f;
        if (reported_.insert(reference).second) {
            logLine("SpriteFrameCache", "resolve", "没有这个图片帧: " + reference);
        }
        return nullptr;
    }
    if (auto f = find(reference)) return f;
    TexturePtr tex = textures_.load(reference);
    if (!tex) return nullptr;
    auto f = SpriteFrame::whole(tex);
    // Stored under its path, so the next call finds it above without loading. A failed load stores
    // nothing and is tried again each time.
    frames_[reference] = f;
    return f;
}

}  // namespace hl
