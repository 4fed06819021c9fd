#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Texture.h"
#include "platform/render/RenderDevice.h"

namespace hl {

// A vertex in design units (y up) with its straight-alpha colour and texture coordinates.
struct Vertex {
    Vec2 pos;
    Color4B color;
    float u = 0, v = 0;
};

// One run of triangles with one texture, blend mode and clip rectangle.
struct DrawCommand {
    const Texture* texture = nullptr;  // nullptr: flat colour
    BlendMode blend = BlendMode::Alpha;
    int clip = -1;                  // index into DrawList::clips(), -1 for none
    std::uint32_t firstVertex = 0;  // the command's vertices are contiguous
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;  // indices count from firstVertex
    std::uint32_t indexCount = 0;
};

// What a frame draws, in order, built by walking the scene. Consecutive triangles that share a
// texture, blend mode and clip are merged into one command (one device call). The textures must
// outlive the list (they do: the nodes that drew them hold them until the frame is submitted).
class DrawList {
  public:
    void clear();

    // Triangles; indices refer to `vertices`.
    void addTriangles(const Texture* texture, BlendMode blend, const Vertex* vertices,
                      std::size_t vertexCount, const std::uint16_t* indices,
                      std::size_t indexCount);
    // A quad given as bottom-left, bottom-right, top-left, top-right.
    void addQuad(const Texture* texture, BlendMode blend, const Vertex (&quad)[4]);

    // Clips what follows to a world-space rectangle (intersected with the current clip).
    void pushClip(const Rect& worldRect);
    void popClip();
    [[nodiscard]] const Rect* currentClip() const;

    // Multiplies every later vertex's alpha (the cross-fade of a scene transition).
    void setAlphaScale(float scale) { alphaScale_ = scale; }
    // Moves every later vertex (the slide transitions).
    void setOffset(Vec2 offset) { offset_ = offset; }

    [[nodiscard]] const std::vector<Vertex>& vertices() const { return vertices_; }
    [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
    [[nodiscard]] const std::vector<DrawCommand>& commands() const { return commands_; }
    [[nodiscard]] const std::vector<Rect>& clips() const { return clips_; }

  private:
    DrawCommand& commandFor(const Texture* texture, BlendMode blend);

    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    float alphaScale_ = 1;
    Vec2 offset_;
};

}  // namespace hl
