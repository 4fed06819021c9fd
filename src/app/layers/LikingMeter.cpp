/*
 * Drives the liking meter's nodes, which belong to the page, and an explanation frame it adds to
 * that page. The constructor looks the nodes up once and keeps plain pointers, so the meter must
 * not be used after the page is gone. show() places the light, number and percent sign in turn,
 * each from the one before. frame_ holds at most one frame, and showFrame() replaces the old one.
 */
#include "app/layers/LikingMeter.h"

#include <algorithm>

#include "app/scenes/SceneKit.h"
#include "engine/action/Action.h"
#include "engine/widgets/Button.h"

namespace hl {
namespace {

constexpr const char* kFrameLayout = "csb/likingframe.csb";
constexpr const char* kTxtLead = "当前愉悦度：";
constexpr const char* kTxtTail = "%\n愉悦度会在每天的八点刷新重置，\n在20%~60%的范围内随机。";
constexpr float kLightShift = 18;

}  // namespace

LikingMeter::LikingMeter(Layout& page, const std::string& sex) : page_(page) {
    bar_ = bindNode<LoadingBar>(page_, "likingBar").get();
    num_ = bindNode<LabelAtlas>(page_, "likingNum").get();
    // The digits come from a picture that depends on the sex, so this is set before show() writes
    // a number.
    num_->setCharMap(skinPicture("fonts/joyful_num.png", sex));
    light_ = bindNode<Sprite>(page_, "likingLight").get();
    percent_ = bindNode<Sprite>(page_, "likingPercent").get();
}

void LikingMeter::hide() {
    // Hides the whole panel; show() does not make it visible again.
    if (Node* panel = page_.findByName("likingPanel")) panel->setVisible(false);
}

void LikingMeter::show(int degree) {
    bar_->setPercent(static_cast<float>(degree));
    const float width = bar_->getContentSize().width;
    // A bar at x 100, 400 wide, at degree 25: x = 100 + 400 * 25 / 100 = 200. The cap below keeps
    // the light at the bar's end for degrees over 100.
    const float x = bar_->getPositionX() + width * static_cast<float>(degree) / 100.f;
    light_->setPositionX(std::min(x, bar_->getPositionX() + width));
    num_->setString(std::to_string(degree));
    // The number follows the light but stays on the bar.
    const float numX =
        std::clamp(x - kLightShift, bar_->getPositionX(), bar_->getPositionX() + width - 100);
    // With that bar, degree 25 gives 182 + 18 = 200, right at the light. At 0 the lower limit
    // gives 118, at 100 the upper one 418, which leaves room for the digits. The limits need a bar
    // at least 100 wide.
    num_->setPositionX(numX + kLightShift);
    // Measured after the new string is set, as "100" is wider than "5"; the percent sign follows 2
    // units behind.
    const float numWidth = num_->getContentSize().width * num_->getScaleX();
    percent_->setPositionX(num_->getPositionX() + numWidth + 2);
}

void LikingMeter::showFrame(int degree, bool autoDismiss) {
    hideFrame();
    auto look = loadScreenLayout(kFrameLayout);
    auto frame = bindNode<ImageView>(*look, "likingFrame");
    bindNode<Label>(*look, "likingFrameText")
        ->setString(kTxtLead + std::to_string(degree) + kTxtTail);
    // Taken out of the temporary layout before the page can adopt it; the local pointer keeps it
    // alive in between.
    frame->removeFromParent();
    frame->setPosition(bindNode<Node>(page_, "likingFramePlace")->getPosition());
    page_.addChild(frame, 20);
    frame_ = frame;
    if (!autoDismiss) return;
    // Pops from half size through 1.1 to full size in 0.2 s; with the wait and the fade the frame
    // is gone after 3.7 s.
    frame->setScale(0.5f);
    // A plain pointer, used only for comparison: a shared one inside the frame's own action would
    // keep the frame alive through itself.
    Node* raw = frame.get();
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.1f), ScaleTo::create(0.1, 1.0f),
                                      DelayTime::create(3.0), FadeOut::create(0.5),
                                      CallFunc::create([this, raw] {
                                          // A newer frame may have taken this one's place.
                                          if (frame_.get() == raw) hideFrame();
                                      })));
}

// May be called with no frame up, as showFrame() does each time.
void LikingMeter::hideFrame() {
    if (frame_) frame_->removeFromParent();
    frame_.reset();
}

}  // namespace hl
