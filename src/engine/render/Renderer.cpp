#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hl {
namespace {

bool empty(const PixelRect& r) {
    return r.w <= 0 || r.h <= 0;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    if (empty(a)) return b;
    if (empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

std::uint64_t mixVertex(std::uint64_t h, const DeviceVertex& v) {
    std::uint64_t words[3] = {};
    static_assert(sizeof(DeviceVertex) <= sizeof(words));
    std::memcpy(words, &v, sizeof v);
    return mix(mix(mix(h, words[0]), words[1]), words[2]);
}

}  // namespace

Renderer::Renderer(RenderDevice& device) : device_(device) {}

Renderer::~Renderer() {
    for (auto& [id, up] : uploaded_)
        device_.destroyTexture(up.handle);
}

void Renderer::setView(float scale, float pixelHeight) {
    if (scale != scale_ || pixelHeight != pixelHeight_) whole_ = true;
    scale_ = scale;
    pixelHeight_ = pixelHeight;
}

DeviceTexture Renderer::textureFor(const Texture& texture) {
    Uploaded& up = uploaded_[texture.id()];
    if (up.handle == 0) {
        up.handle = device_.createTexture(texture.image());
        up.version = texture.version();
        // The device keeps its own copy: a picture read from a file drops its pixels.
        if (up.handle != 0) texture.dropPixels();
    } else if (up.version != texture.version()) {
        device_.updateTexture(up.handle, texture.image());
        up.version = texture.version();
    }
    up.lastFrame = frame_;
    return up.handle;
}

void Renderer::releaseUnused() {
    constexpr std::uint64_t kKeepFrames = 600;
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            device_.destroyTexture(it->second.handle);
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::transform(const DrawList& list) {
    const auto& src = list.vertices();
    vertices_.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const Vertex& v = src[i];
        // Snapped to whole pixels: the software rasteriser leaves hairline gaps between quads
        // that meet at a fractional edge.
        float x = std::round(v.pos.x * scale_);
        float y = std::round(pixelHeight_ - v.pos.y * scale_);
        vertices_[i] = DeviceVertex{x, y, v.color.r, v.color.g, v.color.b, v.color.a, v.u, v.v};
    }
    const auto& idx = list.indices();
    indices_.assign(idx.begin(), idx.end());
}

PixelRect Renderer::pixelClip(const DrawList& list, int clip) const {
    const Rect& r = list.clips()[static_cast<std::size_t>(clip)];
    PixelRect px;
    px.x = static_cast<int>(std::floor(r.minX() * scale_));
    px.y = static_cast<int>(std::floor(pixelHeight_ - r.maxY() * scale_));
    px.w = static_cast<int>(std::ceil(r.maxX() * scale_)) - px.x;
    px.h = static_cast<int>(std::ceil(pixelHeight_ - r.minY() * scale_)) - px.y;
    return px;
}

// Hashes every triangle of the frame with its texture, blend and clip, keeps the pixels each can
// touch, and returns the rectangle around those that differ from the previous frame's: the
// triangles before the first difference and after the last are the same in both, so every pixel
// outside that rectangle is too.
PixelRect Renderer::findDamage(const DrawList& list, Color3B clear) {
    const PixelRect screen{0, 0, device_.width(), device_.height()};
    drawn_.clear();
    commandBoxes_.clear();
    for (const DrawCommand& cmd : list.commands()) {
        PixelRect clip = screen;
        std::uint64_t base =
            mix(cmd.texture ? cmd.texture->id() : 0, cmd.texture ? cmd.texture->version() : 0);
        base = mix(base, static_cast<std::uint64_t>(cmd.blend));
        if (cmd.clip >= 0) {
            clip = intersect(screen, pixelClip(list, cmd.clip));
            base = mix(base, (static_cast<std::uint64_t>(clip.x) << 32) ^
                                 static_cast<std::uint32_t>(clip.y));
            base = mix(base, (static_cast<std::uint64_t>(clip.w) << 32) ^
                                 static_cast<std::uint32_t>(clip.h));
        }
        PixelRect commandBox;
        for (std::uint32_t i = 0; i + 2 < cmd.indexCount; i += 3) {
            std::uint64_t look = base;
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (std::uint32_t k = 0; k < 3; ++k) {
                const DeviceVertex& v =
                    vertices_[cmd.firstVertex + indices_[cmd.firstIndex + i + k]];
                look = mixVertex(look, v);
                x0 = std::min(x0, v.x), y0 = std::min(y0, v.y);
                x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
            }
            // A pixel of margin: the rasteriser's rounding at the edges.
            PixelRect box{static_cast<int>(std::floor(x0)) - 1,
                          static_cast<int>(std::floor(y0)) - 1, 0, 0};
            box.w = static_cast<int>(std::ceil(x1)) + 1 - box.x;
            box.h = static_cast<int>(std::ceil(y1)) + 1 - box.y;
            box = intersect(box, clip);
            drawn_.push_back({look, box});
            commandBox = unite(commandBox, box);
        }
        commandBoxes_.push_back(commandBox);
    }

    // A frame equal to the one before draws nothing, on any device; a part of one is drawn again
    // only where the device kept the rest.
    const bool comparable = !whole_ && device_.resets() == resets_ && screen.w == lastWidth_ &&
                            screen.h == lastHeight_ && clear.r == lastClear_.r &&
                            clear.g == lastClear_.g && clear.b == lastClear_.b;
    whole_ = false;
    lastClear_ = clear;
    lastWidth_ = screen.w;
    lastHeight_ = screen.h;
    if (!comparable) return screen;

    std::size_t front = 0;
    const std::size_t shorter = std::min(drawn_.size(), previous_.size());
    while (front < shorter && drawn_[front].look == previous_[front].look)
        ++front;
    std::size_t back = 0;
    while (back < shorter - front &&
           drawn_[drawn_.size() - 1 - back].look == previous_[previous_.size() - 1 - back].look)
        ++back;
    PixelRect damage;
    for (std::size_t i = front; i + back < drawn_.size(); ++i)
        damage = unite(damage, drawn_[i].box);
    for (std::size_t i = front; i + back < previous_.size(); ++i)
        damage = unite(damage, previous_[i].box);
    damage = intersect(damage, screen);
    if (empty(damage)) return {};
    return device_.keepsFrame() ? damage : screen;
}

bool Renderer::submit(const DrawList& list, Color3B clear) {
    ++frame_;
    if (device_.resets() != resets_) {
        // The device lost its textures: every picture goes up again (read again from its file).
        whole_ = true;
        uploaded_.clear();
    }
    transform(list);
    damage_ = findDamage(list, clear);
    resets_ = device_.resets();
    std::swap(drawn_, previous_);
    if (empty(damage_)) return false;

    const bool whole = damage_.w == device_.width() && damage_.h == device_.height();
    device_.beginFrame(clear.r, clear.g, clear.b, whole ? nullptr : &damage_);
    int currentClip = -2;
    const auto& commands = list.commands();
    for (std::size_t c = 0; c < commands.size(); ++c) {
        const DrawCommand& cmd = commands[c];
        if (cmd.indexCount == 0) continue;
        if (empty(intersect(commandBoxes_[c], damage_))) {
            // Not drawn again, but still on screen: its texture stays on the device.
            if (cmd.texture) {
                auto it = uploaded_.find(cmd.texture->id());
                if (it != uploaded_.end()) it->second.lastFrame = frame_;
            }
            continue;
        }
        if (cmd.clip != currentClip) {
            currentClip = cmd.clip;
            if (cmd.clip < 0) {
                device_.setClip(nullptr);
            } else {
                const PixelRect px = pixelClip(list, cmd.clip);
                device_.setClip(&px);
            }
        }
        DeviceTexture tex = cmd.texture ? textureFor(*cmd.texture) : 0;
        if (cmd.texture && tex == 0) continue;
        device_.drawTriangles(tex, cmd.blend, vertices_.data() + cmd.firstVertex,
                              static_cast<int>(cmd.vertexCount), indices_.data() + cmd.firstIndex,
                              static_cast<int>(cmd.indexCount));
    }
    device_.endFrame();
    if (frame_ % 60 == 0) releaseUnused();
    return true;
}

}  // namespace hl
