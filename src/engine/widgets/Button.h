#pragma once

#include <memory>
#include <string>

#include "engine/node/Label.h"
#include "engine/widgets/FrameDraw.h"
#include "engine/widgets/Widget.h"

namespace hl {

// A touchable picture with three looks: normal, pressed and disabled (pictures are "#frame.png"
// names or texture paths; an empty one falls back to normal). Without a pressed picture a press
// shows through the zoom (the button grows by the zoom scale while held) or the press tint.
// Without a disabled picture a disabled button is drawn greyed. The title is a centred label
// child named "title". The content size follows the normal picture until a size is set (turning
// scale-9 off lets it follow the picture again).
class Button : public Widget {
  public:
    Button();
    static std::shared_ptr<Button> create(const std::string& normal = "",
                                          const std::string& pressed = "",
                                          const std::string& disabled = "");

    void loadTextures(const std::string& normal, const std::string& pressed = "",
                      const std::string& disabled = "");
    void loadTextureNormal(const std::string& reference);
    void loadTexturePressed(const std::string& reference);
    void loadTextureDisabled(const std::string& reference);

    void setScale9Enabled(bool on);
    void setCapInsets(Rect insets);
    void setContentSize(Size size) override;

    // Grows the button by `zoomScale` (0.1: to 110%) while held, when it has no pressed picture.
    void setPressedActionEnabled(bool on) { zoomOnPress_ = on; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    // Colour multiplied in while held (white: none).
    void setPressedTint(Color3B tint) { pressedTint_ = tint; }

    void setTitleText(const std::string& text);
    [[nodiscard]] std::string getTitleText() const;
    void setTitleFontSize(float size);
    void setTitleColor(Color3B color);
    void setTitleFontName(const std::string& name) { (void)name; }
    [[nodiscard]] Label* getTitleLabel() const { return title_.get(); }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "Button"; }
    [[nodiscard]] std::string text() const override { return getTitleText(); }

  protected:
    void onHighlightChanged(bool highlighted) override;

  private:
    void fitToPicture();
    void ensureTitle();

    SpriteFramePtr normal_, pressed_, disabled_;
    FrameLook look_;
    bool sizeSet_ = false;
    bool zoomOnPress_ = true;
    float zoomScale_ = 0.1f;
    float restScaleX_ = 1, restScaleY_ = 1;
    bool zoomed_ = false;
    Color3B pressedTint_ = Color3B::white();
    std::shared_ptr<Label> title_;
};

// A picture widget: stretched to its content size, or nine-sliced with scale-9 on. The content
// size follows the picture until a size is set.
class ImageView : public Widget {
  public:
    ImageView();
    static std::shared_ptr<ImageView> create(const std::string& reference = "");

    void loadTexture(const std::string& reference);
    [[nodiscard]] const SpriteFramePtr& getFrame() const { return frame_; }
    void setScale9Enabled(bool on);
    void setCapInsets(Rect insets);
    void setContentSize(Size size) override;
    void setFlippedX(bool on);

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "ImageView"; }

  private:
    SpriteFramePtr frame_;
    FrameLook look_;
    bool sizeSet_ = false;
    bool flipX_ = false;
};

// A container with an optional flat background colour or picture (layouts' panels). Touch
// enabled, it swallows every touch inside it (modal cards).
class Panel : public Widget {
  public:
    Panel();
    static std::shared_ptr<Panel> create(Size size = {});

    void setBackgroundColor(Color4B color);
    [[nodiscard]] Color4B getBackgroundColor() const { return background_; }
    void setBackgroundImage(const std::string& reference, bool scale9 = false, Rect insets = {});

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "Panel"; }

  private:
    Color4B background_{0, 0, 0, 0};
    SpriteFramePtr image_;
    FrameLook look_;
};

// A progress bar: the picture shown from one side up to `percent` (0..100), not stretched.
class LoadingBar : public Widget {
  public:
    enum class Direction { LeftToRight, RightToLeft };

    LoadingBar();
    static std::shared_ptr<LoadingBar> create(const std::string& reference = "", float percent = 0);

    void loadTexture(const std::string& reference);
    // Clamped to 0..100.
    void setPercent(float percent);
    [[nodiscard]] float getPercent() const { return percent_; }
    void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return direction_; }

    void draw(DrawList& list, const Affine& world, const DrawState& state) override;
    [[nodiscard]] const char* typeName() const override { return "LoadingBar"; }

  private:
    SpriteFramePtr frame_;
    float percent_ = 0;
    Direction direction_ = Direction::LeftToRight;
};

}  // namespace hl
