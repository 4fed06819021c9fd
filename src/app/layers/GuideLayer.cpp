/*
 * Covers the host screen in two phases. The constructor loads the nodes, hides the figure and hand
 * and starts claiming touches; for steps above 0 a timer then runs cutHole(), which fixes the
 * hole's final rectangle, darkens the rest and places figure and hand from it. A control given to
 * pointAt() is read just in cutHole(), so it has to be named before the delay ends, while
 * letThrough() works before or after. Releases count only once holeShown_ is set.
 */
#include "app/layers/GuideLayer.h"

#include <algorithm>

#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/widgets/Button.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/guidelayer.csb";
constexpr int kZ = 900;  // above every screen's own layers and cards
constexpr double kFade = 0.25;
constexpr float kFigureGap = 24;  // between the hole and the figure

// All four edges count as inside: with x 100 and width 80, both 100 and 180 are hits.
bool contains(const guide::Hole& h, Vec2 p) {
    return p.x >= h.x && p.x <= h.x + h.width && p.y >= h.y && p.y <= h.y + h.height;
}

}  // namespace

GuideLayer::GuideLayer(guide::Step step, float extraHeight, std::function<void()> action)
    : step_(step), height_(1136 + extraHeight), action_(std::move(action)) {
    setName(step_.number == 0 ? "guide" : "guideStep" + std::to_string(step_.number));
    setContentSize({640, height_});
    hole_ =
        step_.wholeScreen ? guide::Hole{0, 0, 640, height_} : guide::placedHole(step_, extraHeight);
    dark_ = HoleLayer::create({0, 0, 0, 0});
    dark_->setName("guideDark");
    dark_->setContentSize({640, height_});
    addChild(dark_, 0);
    auto layout = loadScreenLayout(kLayout);
    layout->fitToHeight(height_);
    // The lookups below search this layer, so the layout's nodes have to be moved into it first.
    adoptChildren(*layout, *this);
    figure_ = findByName("guideFigure");
    if (figure_) figureRest_ = figure_->getPosition();
    hand_ = findByName("guideHand");
    if (figure_) figure_->setVisible(false);
    if (hand_) hand_->setVisible(false);
    if (auto* text = findByName<Label>("guideText")) text->setString(step_.hint ? step_.hint : "");
    swallowTouches();
    // Step 0 gets no timer, so its hole is not cut and onReleased() ignores its taps.
    if (step_.number > 0) {
        runAction(Sequence::create(DelayTime::create(step_.delay),
                                   CallFunc::create([this] { cutHole(); })));
    }
}

// Does nothing when the role has no picture of its own or the figure is not an image. The content
// size is put back after loading, because placeFigure() computes the position from it.
void GuideLayer::wearSkin(const std::string& role) {
    auto* figure = dynamic_cast<ImageView*>(figure_);
    const std::string picture = skinPicture("ui/guide_pic1.png", role);
    if (!figure || picture == "ui/guide_pic1.png") return;
    const Size size = figure->getContentSize();
    figure->loadTexture(picture);
    figure->setContentSize(size);
}

std::shared_ptr<GuideLayer> GuideLayer::show(Node& host, int number, float extraHeight,
                                             std::function<void()> action) {
    return show(host, guide::step(number), extraHeight, std::move(action));
}

std::shared_ptr<GuideLayer> GuideLayer::show(Node& host, guide::Step step, float extraHeight,
                                             std::function<void()> action) {
    auto layer = std::make_shared<GuideLayer>(step, extraHeight, std::move(action));
    host.addChild(layer, kZ);
    return layer;
}

void GuideLayer::swallowTouches() {
    auto listener = std::make_shared<TouchListener>();
    // Returning false leaves the touch to the control under it; any other touch is claimed here.
    // The release is judged by its own point, so a finger that lands elsewhere and lifts inside
    // the hole still counts as a tap.
    listener->onBegan = [this](const Touch& t) { return !onThrough(t.location); };
    listener->onEnded = [this](const Touch& t) { onReleased(t.location); };
    addTouchListener(listener);
}

void GuideLayer::pointAt(Node& control) {
    // Held weakly: if the control is gone when the hole is cut, the hole stays where the step put
    // it.
    target_ = control.shared_from_this();
}

void GuideLayer::cutHole() {
    // From here on taps can end the step, and letThrough() draws its hole at once instead of
    // leaving it to this method.
    holeShown_ = true;
    if (auto target = target_.lock(); target && !step_.wholeScreen) {
        const Rect r = target->getWorldBoundingBox();
        // Puts the two centres together: a control at x 200, 100 wide, with a hole 140 wide gives
        // 200 + 50 - 70 = 180.
        hole_.x = r.minX() + r.size.width / 2 - hole_.width / 2;
        hole_.y = r.minY() + r.size.height / 2 - hole_.height / 2;
    }
    // A whole-screen step gets no cut-out, so it darkens evenly while its hole_ still accepts taps
    // everywhere.
    if (step_.hasHole && !step_.wholeScreen)
        dark_->addRectHole(Rect(hole_.x, hole_.y, hole_.width, hole_.height));
    if (auto control = through_.lock()) dark_->addRectHole(control->getWorldBoundingBox());
    dark_->runAction(FadeTo::create(kFade, static_cast<std::uint8_t>(step_.darkness)));
    if (step_.hasHole) {
        holeNode_ = Node::create();
        holeNode_->setName("guideHole");
        holeNode_->setPosition(hole_.x, hole_.y);
        holeNode_->setContentSize({hole_.width, hole_.height});
        addChild(holeNode_, 1);
    }
    // Needs the final hole_, so it comes after the move to the target.
    placeFigure();
    if (hand_ && step_.hand && step_.hasHole && !step_.wholeScreen) pulseHand();
}

// The figure stands beside the hole, on the side with more room, and never leaves the screen.
void GuideLayer::placeFigure() {
    if (!figure_ || !step_.hint) return;
    const Size size = figure_->getContentSize();
    // Scaled size, since the position has to fit what is drawn.
    const float w = size.width * figure_->getScaleX(), h = size.height * figure_->getScaleY();
    float x = figureRest_.x, y = figureRest_.y;  // a hint without a hole: the file's place
    if (step_.hasHole && !step_.wholeScreen) {
        const float centreX = hole_.x + hole_.width / 2;
        x = centreX < 320 ? centreX + w * 0.75f : centreX - w * 0.75f;
        // y grows upwards, so a hole in the upper half gets the figure below it. Hole y 900 and
        // height 100 on a 1136 screen, figure 300 high: y = 900 - 24 - 150 = 726.
        const bool upper = hole_.y + hole_.height / 2 > height_ / 2;
        y = upper ? hole_.y - kFigureGap - h / 2 : hole_.y + hole_.height + kFigureGap + h / 2;
    }
    // Keeps a margin of 8 at the edges. std::clamp needs its low bound not above the high one, so
    // the scaled figure may be at most 624 wide.
    x = std::clamp(x, w / 2 + 8, 640 - w / 2 - 8);
    y = std::clamp(y, h / 2 + 8, height_ - h / 2 - 8);
    figure_->setPosition(x, y);
    figure_->setVisible(true);
}

// To 1.3 and back twice, 0.3 s each, then half a second of rest, for ever; the fingertip stays on
// the hole's centre.
void GuideLayer::pulseHand() {
    const Vec2 tip{hole_.x + hole_.width / 2, hole_.y + hole_.height / 2};
    // A control scrolled out of view (a voice message above a long transcript) gets no hand: it
    // would beat off screen, and keep the frames coming, where the player cannot see it.
    if (tip.x < 0 || tip.x > 640 || tip.y < 0 || tip.y > height_) return;
    hand_->setPosition(tip.x, tip.y);
    // Near the bottom edge the hand points down from above, so that all of it stays on screen.
    const float below = hand_->getContentSize().height * hand_->getAnchorPoint().y * 1.3f;
    hand_->setRotation(tip.y - below < 0 ? 180.f : 0.f);
    hand_->setVisible(true);
    auto beat = [] {
        return Sequence::create(ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.3, 1.f));
    };
    hand_->runAction(
        RepeatForever::create(Sequence::create(beat(), beat(), DelayTime::create(0.5))));
}

void GuideLayer::letThrough(Node& control) {
    through_ = control.shared_from_this();
    if (holeShown_) dark_->addRectHole(control.getWorldBoundingBox());
}

bool GuideLayer::onThrough(Vec2 at) const {
    // A control that is hidden or destroyed lets nothing through, and its area is swallowed again.
    auto control = through_.lock();
    return control && control->isVisible() && control->getWorldBoundingBox().contains(at);
}

bool GuideLayer::insideHole(Vec2 at) const {
    return step_.hasHole && contains(hole_, at);
}

void GuideLayer::onReleased(Vec2 at) {
    if (!holeShown_ || !step_.tappable || !insideHole(at)) return;
    // Removal may drop the last owner of this layer, and action_ is a member still to be called.
    // The layer goes first, so the action finds the host without it.
    auto keep = shared_from_this();
    removeFromParent();
    if (action_) action_();
}

void GuideLayer::dismiss() {
    // Also cancels a delay still running, so cutHole() does not fire on a dismissed step.
    stopAllActions();
    removeFromParent();
}

}  // namespace hl
