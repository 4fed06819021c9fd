/*
 * Builds a zoomable, draggable picture inside a page and keeps its edges from showing the black
 * back. build() must come first, because the drag, zoom and lock code use the background and
 * figure it creates. Touches move the background directly, while a held zoom button just sets a
 * direction that a per-frame tick turns into scale steps. Drag and zoom share the background's
 * position: zooming in clamps it, and zooming out recentres it and suspends dragging. The touch
 * listener and the tick capture this object, so it must live as long as the page can still call
 * them.
 */
#include "app/layers/ProfilePicture.h"

#include <algorithm>

#include "app/items/ContentTables.h"
#include "app/layers/GameEffects.h"
#include "app/layers/ProfileLook.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr float kMinScale = 1.42f;
constexpr float kMaxScale = 3.0f;
constexpr float kZoomStep = 0.02f;

}  // namespace

ProfilePicture::ProfilePicture(Node& page, const CharacterRow* row, float screenHeight)
    : page_(page), row_(row), screenHeight_(screenHeight) {}

Vec2 ProfilePicture::centre() const {
    return {page_.getContentSize().width / 2, screenHeight_ / 2};
}

void ProfilePicture::build() {
    // Everything under the page is covered: touches that reach the back are swallowed.
    auto back = LayerColor::create({0, 0, 0, 255}, 640, screenHeight_);
    back->setName("profileBack");
    page_.addChild(back, -2);
    blockTouches(*back);

    const std::string folder = row_ ? row_->play_animation : std::string();
    bg_ = Sprite::create(folder + "bg.png");
    bg_->setName("profileBg");
    // A background without a size gets a flat colour instead. Its size is divided by the resting
    // scale, about 451 x 800, so that at 1.42 it covers 640 x 1136; the clamp and the figure's
    // place also depend on this size.
    if (bg_->getContentSize().width <= 0) {
        auto flat = LayerColor::create({255, 227, 234, 255}, 640 / kMinScale, 1136 / kMinScale);
        bg_->setContentSize(flat->getContentSize());
        bg_->addChild(flat, -1);
    }
    bg_->setScale(kMinScale);
    bg_->setPosition(centre());
    page_.addChild(bg_, 0);
    // The feet are in the picture's own unscaled units, because the figures are its children and
    // so move and zoom with it.
    const Size pic = bg_->getContentSize();
    const Vec2 feet{pic.width / 2 + static_cast<float>(row_ ? row_->animation_offX : 0),
                    static_cast<float>(row_ ? row_->animation_offY : 0)};
    figure_ = AnimationNode::create(folder, row_ ? static_cast<float>(row_->scale) : 0.63f);
    figure_->setName("profileFigure");
    figure_->setPosition(feet);
    figure_->play("Standby", true);
    bg_->addChild(figure_);
    if (!figure_->hasSkeleton() && row_ && !row_->pic.empty()) {
        // A character without a figure shows its half-length portrait.
        auto portrait = Sprite::create(row_->pic);
        if (float h = portrait->getContentSize().height; h > 0) {
            // Dividing by the resting scale cancels the parent's scaling, so the portrait stands
            // 700 units high at rest. A 1000-unit image gets 0.7 / 1.42, about 0.49.
            portrait->setScale(700.f / h / kMinScale);
            portrait->setAnchorPoint({0.5f, 0});
            portrait->setPosition(pic.width / 2, 0);
            bg_->addChild(portrait);
        }
    }
    if (row_ && !row_->animation2.empty()) {
        figure2_ = AnimationNode::create(row_->animation2, 0.63f);
        figure2_->setName("profileFigure2");
        figure2_->setPosition(feet);
        figure2_->play("Standby", true);
        bg_->addChild(figure2_);
    }
}

void ProfilePicture::buildDragArea(Hooks hooks) {
    hooks_ = std::move(hooks);
    auto area = Node::create();
    area->setName("dragArea");
    area->setContentSize({640, screenHeight_});
    page_.addChild(area, 2);
    auto listener = std::make_shared<TouchListener>();
    listener->onBegan = [this](const Touch& t) { return touchBegan(t.location); };
    listener->onMoved = [this](const Touch& t) { touchMoved(t.location); };
    listener->onEnded = [this](const Touch&) { dragging_ = false; };
    listener->onCancelled = [this](const Touch&) { dragging_ = false; };
    area->addTouchListener(listener);
}

void ProfilePicture::bindZoomButtons(Layout& layout) {
    zoomIn_ = bindNode<Button>(layout, "zoomInBtn").get();
    zoomOut_ = bindNode<Button>(layout, "zoomOutBtn").get();
    for (Button* b : {zoomIn_, zoomOut_}) {
        // Both buttons share this loop; the direction is captured per button, so a press needs no
        // look at which one it was.
        const int direction = b == zoomIn_ ? 1 : -1;
        // The picture zooms while the button is held.
        auto release = [this, b] {
            b->setOpacity(255);
            setZooming(0);
        };
        onPress(*b, {.down =
                         [this, b, direction] {
                             b->setOpacity(180);
                             setZooming(direction);  // a locked button takes no press
                         },
                     .tap = release,
                     .cancelled = release,
                     .enabled = {}});
        // The buttons start invisible and fade in after 0.55 s. Later presses set the opacity
        // directly, 180 while held and 255 on release or cancel.
        b->setOpacity(0);
        b->runAction(Sequence::create(DelayTime::create(0.55), FadeIn::create(0.2)));
    }
    page_.schedule([this](double) { tick(); }, 0);
}

bool ProfilePicture::touchBegan(Vec2 at) {
    if (hooks_.mayDrag && !hooks_.mayDrag()) return false;
    // This hook runs before the zone test, so it also hears touches that then fail to start a
    // drag.
    if (hooks_.onTouchAt) hooks_.onTouchAt(at);
    // The drag zone, design units from the bottom left of the screen.
    if (!Rect(80, 220, 540, screenHeight_ - 300).contains(at)) return false;
    dragging_ = true;
    // Both start points are kept so that each move is worked out from the beginning of the touch
    // and not added to the previous one; clamping therefore builds up no drift between finger and
    // picture.
    touchStart_ = at;
    bgStart_ = bg_->getPosition();
    return true;
}

void ProfilePicture::touchMoved(Vec2 at) {
    if (!dragging_ || dragSuspended_) return;
    bg_->setPosition(bgStart_ + (at - touchStart_));
    clamp();
}

// Half of what the scaled picture has beyond the screen is how far it may shift each way. A
// picture 451 wide at scale 3 covers 1353, so x may lie up to 356.5 from the middle. The floor of
// zero keeps a picture smaller than the screen centred and the lower bound from passing the upper
// one, which std::clamp requires.
void ProfilePicture::clamp() {
    const Size pic = bg_->getContentSize();
    const float scale = bg_->getScale();
    const float shiftX = std::max(0.f, (pic.width * scale - 640) / 2);
    const float shiftY = std::max(0.f, (pic.height * scale - screenHeight_) / 2);
    const Vec2 middle = centre();
    Vec2 p = bg_->getPosition();
    p.x = std::clamp(p.x, middle.x - shiftX, middle.x + shiftX);
    p.y = std::clamp(p.y, middle.y - shiftY, middle.y + shiftY);
    bg_->setPosition(p);
}

void ProfilePicture::setZooming(int direction) {
    zooming_ = direction;
    // Zooming out recentres the picture on each step, so a drag at the same time would pull
    // against it. Zooming in leaves the drag on.
    dragSuspended_ = direction < 0;
}

void ProfilePicture::tick() {
    if (zooming_ != 0) zoomStep(zooming_ > 0);
}

void ProfilePicture::zoomStep(bool in) {
    if (in) {
        // The step is per frame, not per second: going from 1.42 to 3 takes about 79 frames. The
        // clamp follows because the new scale changes the allowed shift.
        bg_->setScale(std::min(kMaxScale, bg_->getScale() + kZoomStep));
        clamp();
        return;
    }
    // A centred picture lies within its bounds at whatever scale, so this direction needs no
    // clamp.
    bg_->setPosition(centre());
    bg_->setScale(std::max(kMinScale, bg_->getScale() - kZoomStep));
}

// Needs build() first, as the main figure is used unchecked; the zoom buttons and the second
// figure may still be missing.
void ProfilePicture::setLocked(bool locked) {
    for (Button* b : {zoomIn_, zoomOut_}) {
        if (b) setProfileButtonLocked(*b, locked);
    }
    // Ends a zoom that is already running and lifts the drag suspension that zooming out had set.
    if (locked) setZooming(0);
    const float timeScale = locked ? 0.f : 1.f;
    figure_->setTimeScale(timeScale);
    if (figure2_) figure2_->setTimeScale(timeScale);
}

Node* ProfilePicture::background() const {
    return bg_.get();
}

float ProfilePicture::scale() const {
    return bg_->getScale();
}

}  // namespace hl
