/*
 * Binds the header's nodes once and then changes them on request: texts, heart picture, fill,
 * toast and pulse. showImpression stores the value that showImpressionToast later reads, so it
 * must be called first or the toast shows 0%. Bar and toast both choose their look with
 * dateSucceeds, which keeps them in agreement.
 */
#include "app/layers/ConversationHeader.h"

#include <algorithm>

#include "app/layers/StatusBar.h"
#include "app/rules/DateOutcome.h"
#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kToasts = "csb/toasts.csb";
// The fill's full width is the track's scale in the layout file.
constexpr float kFullFill = 0.7f;

}  // namespace

ConversationHeader::ConversationHeader(Node& header, SaveStore& save, const Clock& clock)
    : back_(bindNode<Node>(header, "backBtn")),
      title_(bindNode<Label>(header, "titleText")),
      backText_(bindNode<Label>(header, "backText")),
      bar_(bindNode<Node>(header, "heartBar")),
      heart_(bindNode<Sprite>(header, "heart")),
      heartBg_(bindNode<Sprite>(header, "heartBg")),
      heartFill_(bindNode<Sprite>(header, "heartFill")),
      heartText_(bindNode<Label>(header, "heartText")),
      status_(StatusBar::create(save, clock)) {
    // The two counters belong to one status bar, which is placed by the layout's marker nodes and
    // then owned by the header node as well.
    status_->placeSms(bindNode<Node>(header, "smsPlace")->getPosition());
    status_->placeDiamonds(bindNode<Node>(header, "diamondPlace")->getPosition());
    header.addChild(status_);
}

void ConversationHeader::setTitle(const std::string& title) {
    title_->setString(title);
}

void ConversationHeader::setBackText(const std::string& text) {
    backText_->setString(text);
}

void ConversationHeader::onBack(std::function<void()> fn) {
    onTap(*back_, std::move(fn));
}

void ConversationHeader::showImpression(int impression) {
    impression_ = impression;
    heart_->setSpriteFrame(dateSucceeds(impression) ? "#heart_red.png" : "#heart_blue.png");
    // Only the fill is limited to 0 to 100: an impression of 50 gives a scale of 0.35, and 130
    // gives the full 0.7 while the text still reads 130%.
    heartFill_->setScaleX(kFullFill * static_cast<float>(std::clamp(impression, 0, 100)) / 100.f);
    heartText_->setString(std::to_string(impression) + "%");
}

void ConversationHeader::showImpressionToast(Node& screen, float screenHeight, int z) {
    // The weak pointer expires once the toast has removed itself and nobody else holds it, so
    // calls made while it is on show do nothing.
    if (!toast_.expired()) return;
    auto toasts = loadScreenLayout(kToasts);
    toasts->fitToHeight(screenHeight);
    auto toast = bindNode<Node>(*toasts, "heartToast");
    auto value = bindNode<Label>(*toast, "heartToastValue");
    value->setString(std::to_string(impression_) + "%");
    const char* colour = dateSucceeds(impression_) ? "impressionHigh" : "impressionLow";
    value->setTextColor(palette(colour));
    // The toast must leave the loaded layout before it can join the screen; the local pointer
    // keeps it alive between the two.
    toast->removeFromParent();
    // It opens from the file's scale, overshoots and settles at full size.
    toast->runAction(Sequence::create(ScaleTo::create(0.2, 1.15f), ScaleTo::create(0.1, 1.f),
                                      DelayTime::create(1.0), RemoveSelf::create()));
    screen.addChild(toast, z);
    // Held weakly: the screen owns the toast, and the header must not prolong its life.
    toast_ = toast;
}

void ConversationHeader::pulseHeart() {
    bar_->runAction(Sequence::create(ScaleTo::create(0.2, 1.f, 0.8f), ScaleTo::create(0.2, 1.f)));
    // The plate has a scale of its own, so the squash is relative to it: at 0.5 the width goes to
    // 0.4 and back to 0.5. The bar is pressed in height while the plate is pressed in width.
    const float s = heartBg_->getScale();
    heartBg_->runAction(
        Sequence::create(ScaleTo::create(0.2, s * 0.8f, s), ScaleTo::create(0.2, s)));
}

Vec2 ConversationHeader::heartWorld() const {
    // The middle is given in the heart's own coordinates and converted, so the result follows the
    // header wherever it is placed and however it is scaled.
    return heart_->convertToWorldSpace(
        {heart_->getContentSize().width / 2, heart_->getContentSize().height / 2});
}

}  // namespace hl
