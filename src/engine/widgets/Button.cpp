/*
 * Implements four widgets that draw pictures: a button with normal, pressed and disabled looks, an
 * image, a panel and a progress bar. Picture references are resolved when they are loaded; which
 * frame, tint or part to draw is decided in draw() from the stored state. The button and the image
 * follow their picture's size until a size is set on them. Their automatic sizing goes straight to
 * Widget::setContentSize, because their own override would record the size as chosen by the
 * caller.
 */
#include "engine/widgets/Button.h"

#include <algorithm>

#include "engine/node/Sprite.h"

namespace hl {
namespace {

// Multiplies each channel as a fraction of 255 and leaves alpha alone: 200 under a tint of 160
// gives 125.
Color4B times(Color4B c, Color3B tint) {
    return {static_cast<std::uint8_t>(c.r * tint.r / 255),
            static_cast<std::uint8_t>(c.g * tint.g / 255),
            static_cast<std::uint8_t>(c.b * tint.b / 255), c.a};
}

constexpr Color3B kDisabledGrey{160, 160, 160};

Rect contentRect(const Node& n) {
    Size s = n.getContentSize();
    return {0, 0, s.width, s.height};
}

}  // namespace

// ---- Button ------------------------------------------------------------------------------

Button::Button() {
    setTouchEnabled(true);
}

std::shared_ptr<Button> Button::create(const std::string& normal, const std::string& pressed,
                                       const std::string& disabled) {
    auto b = std::make_shared<Button>();
    b->loadTextures(normal, pressed, disabled);
    return b;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& reference) {
    normal_ = resolvePicture(reference);
    // Only the normal picture decides the size; the pressed and disabled ones are drawn into the
    // same rectangle.
    fitToPicture();
    markDirty();
}

void Button::loadTexturePressed(const std::string& reference) {
    pressed_ = resolvePicture(reference);
    markDirty();
}

void Button::loadTextureDisabled(const std::string& reference) {
    disabled_ = resolvePicture(reference);
    markDirty();
}

void Button::setScale9Enabled(bool on) {
    look_.scale9 = on;
    if (!on) {
        // Turning scale-9 off discards a size set earlier and returns to the picture's own, so a
        // fixed size has to be set after this call. With no normal picture the size stays for now,
        // and the next one loaded sets it.
        sizeSet_ = false;
        fitToPicture();
    }
    markDirty();
}

void Button::setCapInsets(Rect insets) {
    look_.capInsets = insets;
    markDirty();
}

void Button::setContentSize(Size size) {
    sizeSet_ = true;
    Widget::setContentSize(size);
    // The title's position is a fixed point, so it has to be centred again whenever the size
    // changes.
    if (title_) title_->setPosition(size.width / 2, size.height / 2);
}

void Button::fitToPicture() {
    if (sizeSet_ || !normal_) return;
    Size s = pictureSize(normal_);
    // Calling the button's own setContentSize here would set sizeSet_ and freeze the size at the
    // first picture.
    Widget::setContentSize(s);
    if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

void Button::ensureTitle() {
    // The label is made by the first title setter that needs it, so a button without a title
    // carries no extra child. Reading the title does not create one.
    if (title_) return;
    title_ = Label::create("", 24);
    title_->setName("title");
    Size s = getContentSize();
    title_->setPosition(s.width / 2, s.height / 2);
    addChild(title_, 1);
}

void Button::setTitleText(const std::string& text) {
    ensureTitle();
    title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleFontSize(float size) {
    ensureTitle();
    title_->setFontSize(size);
}

void Button::setTitleColor(Color3B color) {
    ensureTitle();
    // Only red, green and blue are replaced; the title keeps its alpha.
    Color4B c = title_->getTextColor();
    title_->setTextColor({color.r, color.g, color.b, c.a});
}

void Button::onHighlightChanged(bool highlighted) {
    // Zooming is the feedback for buttons without a pressed picture; with one, the picture changes
    // instead.
    bool zoom = highlighted && zoomOnPress_ && !pressed_;
    // zoomed_ makes sure the resting scale is saved once per press. If a repeated highlight saved
    // it again, a button at 1.0 with zoomScale_ 0.1 would go to 1.1, then 1.21, and come back to
    // 1.1. A scale set from outside during the press is overwritten by the saved one on release.
    if (zoom && !zoomed_) {
        restScaleX_ = getScaleX();
        restScaleY_ = getScaleY();
        setScaleX(restScaleX_ * (1 + zoomScale_));
        setScaleY(restScaleY_ * (1 + zoomScale_));
        zoomed_ = true;
    } else if (!zoom && zoomed_) {
        setScaleX(restScaleX_);
        setScaleY(restScaleY_);
        zoomed_ = false;
    }
}

void Button::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Color4B color = colorOf(state);
    const SpriteFrame* frame = normal_.get();
    // Disabled wins over highlighted. Without a disabled picture the normal one is drawn darkened
    // to grey. The pressed tint applies whether or not there is a pressed picture.
    if (!isEnabled()) {
        if (disabled_) {
            frame = disabled_.get();
        } else {
            color = times(color, kDisabledGrey);
        }
    } else if (isHighlighted()) {
        if (pressed_) frame = pressed_.get();
        color = times(color, pressedTint_);
    }
    if (frame) drawPicture(list, world, *frame, contentRect(*this), color, look_);
}

// ---- ImageView ---------------------------------------------------------------------------

ImageView::ImageView() = default;

std::shared_ptr<ImageView> ImageView::create(const std::string& reference) {
    auto v = std::make_shared<ImageView>();
    v->loadTexture(reference);
    return v;
}

void ImageView::loadTexture(const std::string& reference) {
    frame_ = resolvePicture(reference);
    if (!sizeSet_) Widget::setContentSize(pictureSize(frame_));
    markDirty();
}

void ImageView::setScale9Enabled(bool on) {
    // Unlike on the button, switching this off keeps a size that was set explicitly.
    look_.scale9 = on;
    markDirty();
}

void ImageView::setCapInsets(Rect insets) {
    look_.capInsets = insets;
    markDirty();
}

void ImageView::setContentSize(Size size) {
    sizeSet_ = true;
    Widget::setContentSize(size);
}

void ImageView::setFlippedX(bool on) {
    flipX_ = on;
    markDirty();
}

void ImageView::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!frame_) return;
    Affine w = world;
    // Mirrors within the widget's own rectangle by mapping x to width - x: in a width of 100, 10
    // lands on 90. It is applied before the world transform, so the widget stays where it is.
    if (flipX_) w = world * Affine{-1, 0, 0, 1, getContentSize().width, 0};
    drawPicture(list, w, *frame_, contentRect(*this), colorOf(state), look_);
}

// ---- Panel -------------------------------------------------------------------------------

Panel::Panel() {
    // A panel is positioned by its (0, 0) corner, not its centre.
    setAnchorPoint({0, 0});
}

std::shared_ptr<Panel> Panel::create(Size size) {
    auto p = std::make_shared<Panel>();
    p->setContentSize(size);
    return p;
}

void Panel::setBackgroundColor(Color4B color) {
    background_ = color;
    markDirty();
}

void Panel::setBackgroundImage(const std::string& reference, bool scale9, Rect insets) {
    image_ = resolvePicture(reference);
    look_.scale9 = scale9;
    look_.capInsets = insets;
    markDirty();
}

void Panel::draw(DrawList& list, const Affine& world, const DrawState& state) {
    Color4B c = colorOf(state);
    // Alpha 0 stands for no background. Otherwise the node's colour and opacity scale it: alpha
    // 128 on a node at 128 is drawn at 64. The image goes on top.
    if (background_.a > 0) {
        Color4B bg{static_cast<std::uint8_t>(background_.r * c.r / 255),
                   static_cast<std::uint8_t>(background_.g * c.g / 255),
                   static_cast<std::uint8_t>(background_.b * c.b / 255),
                   static_cast<std::uint8_t>(background_.a * c.a / 255)};
        drawSolidRect(list, world, contentRect(*this), bg);
    }
    if (image_) drawPicture(list, world, *image_, contentRect(*this), c, look_);
}

// ---- LoadingBar --------------------------------------------------------------------------

LoadingBar::LoadingBar() = default;

std::shared_ptr<LoadingBar> LoadingBar::create(const std::string& reference, float percent) {
    auto b = std::make_shared<LoadingBar>();
    b->loadTexture(reference);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& reference) {
    frame_ = resolvePicture(reference);
    // Each load takes the picture's size, even after a size was set, so a custom size must be set
    // after loading.
    setContentSize(pictureSize(frame_));
}

void LoadingBar::setPercent(float percent) {
    // Clamping comes before the comparison, so 120 on a full bar counts as no change.
    percent = std::clamp(percent, 0.f, 100.f);
    if (percent == percent_) return;
    percent_ = percent;
    markDirty();
}

void LoadingBar::setDirection(Direction direction) {
    direction_ = direction;
    markDirty();
}

void LoadingBar::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!frame_) return;
    float f = percent_ / 100.f;
    // The filled part is a span from 0 to 1 across the picture. At 25 percent it is 0 to 0.25 from
    // left to right, and 0.75 to 1 the other way, so the fill grows from the right edge.
    float from = direction_ == Direction::LeftToRight ? 0.f : 1.f - f;
    float to = direction_ == Direction::LeftToRight ? f : 1.f;
    drawPictureSpan(list, world, *frame_, contentRect(*this), from, to, colorOf(state));
}

}  // namespace hl
