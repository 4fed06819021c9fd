/*
 * Collects a frame's triangles into shared vertex and index arrays, with commands marking the runs
 * that can be drawn together. Each addition first finds or opens a command for its texture, blend
 * mode and current clip, then appends its data. Offset and alpha scale are applied as vertices
 * arrive, so changing them affects only later additions.
 */
#include "engine/render/DrawList.h"

namespace hl {

void DrawList::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
    clipStack_.clear();
    alphaScale_ = 1;
    offset_ = {};
}

// Only the last command may be extended, which preserves drawing order. Call it before appending,
// as a new command records the current array sizes as its start.
DrawCommand& DrawList::commandFor(const Texture* texture, BlendMode blend) {
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.texture == texture && last.blend == blend && last.clip == clip) return last;
    }
    DrawCommand cmd;
    cmd.texture = texture;
    cmd.blend = blend;
    cmd.clip = clip;
    cmd.firstIndex = static_cast<std::uint32_t>(indices_.size());
    cmd.firstVertex = static_cast<std::uint32_t>(vertices_.size());
    commands_.push_back(cmd);
    return commands_.back();
}

void DrawList::addTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                            std::size_t vertexCount, const std::uint16_t* indices,
                            std::size_t indexCount) {
    if (vertexCount == 0 || indexCount == 0) return;
    DrawCommand& cmd = commandFor(texture, blend);
    auto base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < vertexCount; ++i) {
        Vertex v = vertices[i];
        v.pos = v.pos + offset_;
        if (alphaScale_ < 1) v.color.a = static_cast<std::uint8_t>(v.color.a * alphaScale_);
        vertices_.push_back(v);
    }
    // Indices are rebased to the command's first vertex: for a command starting at 8 and a quad
    // added at 12, index 3 becomes 7.
    for (std::size_t i = 0; i < indexCount; ++i)
        indices_.push_back(base - cmd.firstVertex + indices[i]);
    cmd.indexCount += static_cast<std::uint32_t>(indexCount);
    cmd.vertexCount += static_cast<std::uint32_t>(vertexCount);
}

void DrawList::addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]) {
    static constexpr std::uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    addTriangles(texture, blend, quad, 4, kIndices, 6);
}

void DrawList::pushClip(const Rect& worldRect) {
    Rect r(worldRect.origin.x + offset_.x, worldRect.origin.y + offset_.y, worldRect.size.width,
           worldRect.size.height);
    if (const Rect* cur = currentClip()) r = r.intersection(*cur);
    clips_.push_back(r);
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

// The rectangle stays in clips_, because recorded commands still refer to it by index.
void DrawList::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

const Rect* DrawList::currentClip() const {
    return clipStack_.empty() ? nullptr : &clips_[static_cast<std::size_t>(clipStack_.back())];
}

}  // namespace hl
