/*
 * Lays a dark veil with one or two holes over a host, places the prompts next to the holes and
 * waits for a tap. The constructor does all the setup; depending on the mode it shows everything
 * at once or runs a timed sequence that ends by setting counting_. Until then onReleased drops the
 * taps, though the veil still claims them. An accepted tap removes the layer first and then runs
 * the action.
 */
#include "app/layers/ClippingLayer.h"

#include <algorithm>

#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"

namespace hl {
namespace {

constexpr const char* kLayout = "csb/clippinglayer.csb";
constexpr const char* kHeartPlate = "#bg_impress.png";
constexpr const char* kBarStrip = "#i_frame_foot.png";
constexpr float kPlateScale = 0.8f;
// The size the plate has once scaled, 124 * 0.8 = 99.2, so that holeA matches the picture hole cut
// at the same scale.
constexpr Size kPlateSize{124 * kPlateScale, 124 * kPlateScale};
constexpr Size kBarSize{640, 90};
constexpr std::uint8_t kAlpha = 170;
constexpr double kFade = 0.3;
constexpr int kZ = 900;

// Turns a centre and a size into a rectangle: centre (100, 200) with size 40 x 20 starts at (80,
// 190).
Rect around(Vec2 centre, Size size) {
    return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

}  // namespace

// A mode outside 1 to 3 is treated as 1, so the other methods can rely on one of the three values.
ClippingLayer::ClippingLayer(int mode, Places places, std::function<void()> action)
    : mode_(mode < 1 || mode > 3 ? 1 : mode), places_(places), action_(std::move(action)) {
    setName("clippingLayer");
    auto layout = loadScreenLayout(kLayout);
    const float width = layout->getContentSize().width;
    setContentSize({width, places_.height});
    const bool withA = mode_ != 2, withB = mode_ != 3;
    // The veil starts fully clear; mode 1 sets its opacity at once below, the other modes fade it
    // in.
    dark_ = HoleLayer::create({0, 0, 0, 0});
    dark_->setName("clipDark");
    dark_->setContentSize({width, places_.height});
    if (withA) dark_->addPictureHole(kHeartPlate, places_.heart, kPlateScale);
    if (withB) dark_->addPictureHole(kBarStrip, places_.bar);
    addChild(dark_, 0);
    if (withA) addHoleNode("clipHoleA", holeA());
    if (withB) addHoleNode("clipHoleB", holeB());

    // The gap between a prompt and its hole (and the screen's edge): promptGap's x and y.
    const Vec2 gap = bindNode<Node>(*layout, "promptGap")->getPosition();
    adoptChildren(*layout, *this);
    prompt1_ = findByName("prompt1");
    prompt2_ = findByName("prompt2");
    wearSkin(prompt1_, "ui/i_prompt1.png");
    wearSkin(prompt2_, "ui/i_prompt2.png");
    // Prompt 1 hangs under the heart with its arrow up; prompt 2 stands on the bar, arrow down.
    if (prompt1_) {
        // As close under the heart as the screen's edge allows.
        const float half = prompt1_->getContentSize().width / 2 + gap.x;
        // With a width of 640, a prompt 300 wide and a gap of 10, the centre must lie between 160
        // and 480, so a heart at x 40 puts the prompt at 160. std::clamp needs the lower bound not
        // to exceed the upper, so the prompt and its two gaps must fit in the width.
        prompt1_->setPosition(std::clamp(places_.heart.x, half, width - half),
                              holeA().minY() - gap.y);
    }
    // Only the height is set; the horizontal place stays as the layout gives it.
    if (prompt2_) prompt2_->setPositionY(holeB().maxY() + gap.y);

    auto listener = std::make_shared<TouchListener>();
    // Returning true claims the touch from its start, which keeps it from what lies below and
    // brings its release to onEnded.
    listener->onBegan = [](const Touch&) { return true; };
    listener->onEnded = [this](const Touch& t) { onReleased(t.location); };
    addTouchListener(listener);

    if (mode_ == 1) {
        dark_->setOpacity(kAlpha);
        showPrompts();
        counting_ = true;
        return;
    }
    // Modes 2 and 3 start clear, darken, then show their prompt; mode 3 waits a second more
    // before taps count.
    const double wait = mode_ == 2 ? 3 : 0.8, before = mode_ == 2 ? 0 : 1;
    // The fade runs on the veil, not in this sequence, so a delay of the same length waits for it.
    // Taps count after 3 + 0.3 + 0 = 3.3 s in mode 2 and after 0.8 + 0.3 + 1 = 2.1 s in mode 3.
    runAction(Sequence::create(
        DelayTime::create(wait),
        CallFunc::create([this] { dark_->runAction(FadeTo::create(kFade, kAlpha)); }),
        DelayTime::create(kFade), CallFunc::create([this] { showPrompts(); }),
        DelayTime::create(before), CallFunc::create([this] { counting_ = true; })));
}

std::shared_ptr<ClippingLayer> ClippingLayer::show(Node& host, int mode, Places places,
                                                   std::function<void()> action) {
    auto layer = std::make_shared<ClippingLayer>(mode, places, std::move(action));
    host.addChild(layer, kZ);
    return layer;
}

// A prompt's picture in the colours of the cast's skin, at the size the layout gave it.
void ClippingLayer::wearSkin(Node* prompt, const std::string& picture) const {
    auto* view = dynamic_cast<ImageView*>(prompt);
    const std::string skinned = skinPicture(picture, places_.role);
    // A missing prompt, a node that isn't an image, or a skin without its own picture leaves the
    // prompt as it is.
    if (!view || skinned == picture) return;
    // The size is read before the new texture is loaded and put back afterwards, so a picture of
    // other dimensions doesn't change the layout.
    const Size size = view->getContentSize();
    view->loadTexture(skinned);
    view->setContentSize(size);
}

Rect ClippingLayer::holeA() const {
    return around(places_.heart, kPlateSize);
}

Rect ClippingLayer::holeB() const {
    return around(places_.bar, kBarSize);
}

// Adds an empty node that covers a hole's area, so the hole can be found by name; it draws
// nothing.
void ClippingLayer::addHoleNode(const char* name, const Rect& area) {
    auto node = Node::create();
    node->setName(name);
    node->setPosition(area.minX(), area.minY());
    node->setContentSize(area.size);
    addChild(node, 1);
}

void ClippingLayer::showPrompts() {
    if (mode_ != 2 && prompt1_) prompt1_->setVisible(true);
    if (mode_ != 3 && prompt2_) prompt2_->setVisible(true);
}

void ClippingLayer::onReleased(Vec2 at) {
    if (!counting_) return;
    if (mode_ == 2 && !holeB().contains(at)) return;
    // Removing the layer may release its last owner; this reference keeps it, and so action_,
    // alive until the callback returns. As the layer is already gone, the action may put up
    // another one.
    auto keep = shared_from_this();
    removeFromParent();
    if (action_) action_();
}

}  // namespace hl
