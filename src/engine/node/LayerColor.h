#pragma once

#include <memory>

#include "engine/node/Node.h"

namespace hl {

// A flat rectangle of colour (veils, panels, backgrounds). Size defaults to the visible area.
// Its colour does not cascade to its children (its opacity does).
class LayerColor : public Node {
  public:
    LayerColor();
    static std::shared_ptr<LayerColor> create(Color4B color);
    static std::shared_ptr<LayerColor> create(Color4B color, float width, float height);

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "LayerColor"; }
};

// A dark layer with holes cut in it: rectangles (the tutorial's guide overlay) and picture-shaped
// holes (the spotlight prompt, where the picture's opaque pixels let the scene through). Holes
// are in the layer's node space.
class HoleLayer : public Node {
  public:
    HoleLayer();
    static std::shared_ptr<HoleLayer> create(Color4B color);

    void addRectHole(const Rect& hole);
    // The picture (texture path or "#frame") centred at `center`, scaled by `scale`.
    void addPictureHole(const std::string& reference, Vec2 center, float scale = 1);
    void clearHoles();
    [[nodiscard]] std::size_t holeCount() const { return rects_.size() + pictures_.size(); }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "HoleLayer"; }

  private:
    struct Picture {
        TexturePtr mask;
        Rect area;
    };
    std::vector<Rect> rects_;
    std::vector<Picture> pictures_;
};

}  // namespace hl
