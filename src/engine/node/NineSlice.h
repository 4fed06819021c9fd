#pragma once

#include <memory>
#include <string>

#include "engine/node/Node.h"
#include "engine/render/SpriteFrame.h"

namespace hl {

// A frame drawn at any size in nine pieces: corners keep their size, edges stretch along one
// axis, the centre along both. `capInsets` is the centre piece in frame pixels (from the
// top-left); an empty rectangle takes the middle third each way. The content size starts as the
// frame's size; setContentSize (the preferred size) stretches it.
class NineSlice : public Node {
  public:
    NineSlice() = default;
    static std::shared_ptr<NineSlice> create(const std::string& reference, Rect capInsets = {});

    void setSpriteFrame(const std::string& reference);
    void setCapInsets(Rect capInsets);
    [[nodiscard]] const SpriteFramePtr& getSpriteFrame() const { return frame_; }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "NineSlice"; }

  private:
    SpriteFramePtr frame_;
    Rect insets_;
};

}  // namespace hl
