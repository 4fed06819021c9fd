#include "engine/render/Renderer.h"

#include <cmath>

namespace hl {

Renderer::Renderer(RenderDevice& device) : device_(device) {}

Renderer::~Renderer() {
    for (auto& [id, up] : uploaded_)
        device_.destroyTexture(up.handle);
}

void Renderer::setView(float scale, float pixelHeight) {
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

void Renderer::submit(const DrawList& list, Color3B clear) {
    ++frame_;
    if (device_.resets() != resets_) {
        // The device lost its textures: every picture goes up again (read again from its file).
        resets_ = device_.resets();
        uploaded_.clear();
    }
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

    device_.beginFrame(clear.r, clear.g, clear.b);
    int currentClip = -2;
    for (const DrawCommand& cmd : list.commands()) {
        if (cmd.indexCount == 0) continue;
        if (cmd.clip != currentClip) {
            currentClip = cmd.clip;
            if (cmd.clip < 0) {
                device_.setClip(nullptr);
            } else {
                const Rect& r = list.clips()[static_cast<std::size_t>(cmd.clip)];
                PixelRect px;
                px.x = static_cast<int>(std::floor(r.minX() * scale_));
                px.y = static_cast<int>(std::floor(pixelHeight_ - r.maxY() * scale_));
                px.w = static_cast<int>(std::ceil(r.maxX() * scale_)) - px.x;
                px.h = static_cast<int>(std::ceil(pixelHeight_ - r.minY() * scale_)) - px.y;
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
}

}  // namespace hl
