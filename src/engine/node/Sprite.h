#pragma once

#include <memory>
#include <string>

#include "engine/node/Node.h"
#include "engine/render/SpriteFrame.h"

namespace hl {

// A picture: a texture file ("img/bg.png") or a sheet frame ("#i_frame2.png"). Its content
// size is the frame's untrimmed size. A reference that does not exist gives an empty sprite and
// one console line.
class Sprite : public Node {
  public:
    Sprite();
    explicit Sprite(SpriteFramePtr frame);
    static std::shared_ptr<Sprite> create(const std::string& reference = "");
    static std::shared_ptr<Sprite> createWithFrame(SpriteFramePtr frame);

    // Changes the picture; the content size follows it.
    void setSpriteFrame(const std::string& reference);
    void setSpriteFrame(SpriteFramePtr frame);
    [[nodiscard]] const SpriteFramePtr& getSpriteFrame() const { return frame_; }

    void setFlippedX(bool on);
    void setFlippedY(bool on);
    void setBlendMode(BlendMode blend);

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "Sprite"; }

  private:
    SpriteFramePtr frame_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

// Adds one quad of a frame to a list: the frame's picture stretched over `local` (node space),
// honouring rotation in the sheet. A negative srcW / srcH mirrors the picture. Used by sprites,
// nine-slices and the widgets.
void drawFrameQuad(DrawList& list, const Affine& world, const SpriteFrame& frame, float srcX,
                   float srcY, float srcW, float srcH, const Rect& local, Color4B color,
                   BlendMode blend = BlendMode::Alpha);

// A vertex colour from a cascaded draw state.
Color4B colorOf(const DrawState& state);

}  // namespace hl
