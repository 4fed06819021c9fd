/*
 * Lays out the SMS pill and the diamond pill of a header, animates the shown diamond number and
 * flies gain gems onto the diamond pill. SMS calls pass straight to the SmsCounter; the diamond
 * side works on shown_, the number on screen, and roll_, which steps it towards a target once a
 * frame. The store is read for diamonds in open() alone, so later changes reach the pill through
 * showDiamonds or the roll methods. Flying a gem changes no count: the caller does that in its
 * arrival callback.
 */
#include "app/layers/StatusBar.h"

#include <algorithm>
#include <cstdlib>

#include "app/layers/SmsCounter.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

const Color4B kGainText = palette("diamondBlue");
constexpr float kPressScale = 1.05f;
// The gem and its text fly on a white card, readable over whatever the screen shows.
constexpr const char* kGainCard = "#bg_panel.png";
constexpr float kGainCardPad = 28;  // round the gem and its text
constexpr float kGainTextGap = 4;   // between the gem and its text

}  // namespace

// Makes the SMS counter only. The diamond nodes stay null until create() has run
// buildDiamondCounter, and the placing and text methods use them unchecked, so a bar must come
// from create().
StatusBar::StatusBar(SaveStore& save, const Clock& clock)
    : save_(save), sms_(SmsCounter::create(save, clock)) {}

std::shared_ptr<StatusBar> StatusBar::create(SaveStore& save, const Clock& clock) {
    auto bar = std::make_shared<StatusBar>(save, clock);
    bar->setName("statusBar");
    bar->addChild(bar->sms_, 2);
    bar->buildDiamondCounter();
    return bar;
}

void StatusBar::buildDiamondCounter() {
    auto pills = loadScreenLayout(kCountersLayout);
    diamondBtn_ = bindNode<Sprite>(*pills, "diamondBtn");
    diamondText_ = bindNode<Label>(*pills, "diamondText");
    diamondIcon_ = bindNode<Sprite>(*pills, "icon");
    // The bound pointers keep the pill alive once it leaves the loaded layout, which is dropped at
    // the end of this method with its unused SMS pill.
    diamondBtn_->removeFromParent();
    Sprite* pill = diamondBtn_.get();
    onPress(*diamondBtn_, {.down = [pill] { pill->setScale(kPressScale); },
                           .tap =
                               [this, pill] {
                                   // The scale is reset before the action runs, so the pill is at
                                   // rest even if the action leaves the screen.
                                   pill->setScale(1);
                                   if (diamondTap_) diamondTap_();
                               },
                           .cancelled = [pill] { pill->setScale(1); },
                           .enabled = {}});
    addChild(diamondBtn_);
}

void StatusBar::placeSms(Vec2 centre) {
    sms_->setPosition(centre);
}

void StatusBar::placeDiamonds(Vec2 centre) {
    diamondBtn_->setPosition(centre);
}

void StatusBar::onSmsTap(std::function<void()> fn) {
    sms_->setOnShortTap(std::move(fn));
}

void StatusBar::onDiamondTap(std::function<void()> fn) {
    diamondTap_ = std::move(fn);
}

void StatusBar::open() {
    sms_->open();
    showDiamonds(save_.getDiamondsNums());
}

void StatusBar::stop() {
    sms_->stopRefill();
    // Dropping the roll leaves the number on screen where it stood; it does not jump to the
    // target.
    roll_ = DiamondRoll{};
    if (rollTimer_ != 0) unschedule(rollTimer_);
    rollTimer_ = 0;
}

void StatusBar::setDiamondText(long long value) {
    diamondText_->setString(std::to_string(value));
}

std::string StatusBar::diamondText() const {
    return diamondText_->getString();
}

void StatusBar::showDiamonds(long long count) {
    // Only the roll is cleared here. A frame timer still scheduled finds nothing running at its
    // next rollStep and removes itself.
    roll_ = DiamondRoll{};
    shown_ = count;
    setDiamondText(count);
}

void StatusBar::rollDiamonds(long long from, long long to) {
    roll_.rollTo(from, to);
    if (!roll_.running()) {
        showDiamonds(roll_.value());
        return;
    }
    // Interval 0 means every frame. A timer left from an earlier roll is reused, so two never step
    // the same roll.
    if (rollTimer_ == 0) rollTimer_ = schedule([this](double) { rollStep(); }, 0);
}

void StatusBar::retargetRoll(long long to) {
    // Restarts from the value reached so far, so the number does not jump back. With no roll
    // running the call does nothing.
    if (roll_.running()) roll_.rollTo(roll_.value(), to);
}

void StatusBar::rollStep() {
    if (roll_.running()) {
        shown_ = roll_.step();
        setDiamondText(shown_);
    }
    // Checked again after the step, so the timer ends in the same frame as the roll.
    if (!roll_.running()) {
        unschedule(rollTimer_);
        rollTimer_ = 0;
    }
}

Vec2 StatusBar::diamondWorld(Vec2 inPill) const {
    return diamondBtn_->convertToWorldSpace(inPill);
}

Vec2 StatusBar::diamondCentreWorld() const {
    const Size size = diamondBtn_->getContentSize();
    return diamondWorld({size.width / 2, size.height / 2});
}

Vec2 StatusBar::diamondIconPoint() const {
    return diamondIcon_->getPosition();
}

void StatusBar::flyGain(Node& layer, const GainFlight& flight, long long gain,
                        std::function<void()> arrived) {
    auto gem = Sprite::create("#i_diamonds_blue.png");
    gem->setName(flight.name);
    gem->setPosition(flight.start);
    const Size size = gem->getContentSize();
    auto label = Label::create("x" + std::to_string(gain), flight.fontSize);
    label->setName(flight.textName);
    label->setTextColor(kGainText);
    const Size text = label->getContentSize();
    // The box of the gem and its text, in the gem's space.
    Rect box{0, 0, size.width, size.height};
    if (flight.labelBeside) {
        label->setPosition(size.width + kGainTextGap + text.width / 2, size.height / 2);
        box.size.width += kGainTextGap + text.width;
    } else {
        label->setPosition(size.width / 2, -kGainTextGap - text.height / 2);
        // Text wider than the gem sticks out equally on both sides. With a 60 x 60 gem and 80 x 30
        // text, x is -10, the width 80, y -34 and the height 94, so the card measures 136 x 150.
        box.origin.x = std::min(0.f, (size.width - text.width) / 2);
        box.size.width = std::max(size.width, text.width);
        box.origin.y = -kGainTextGap - text.height;
        box.size.height += kGainTextGap + text.height;
    }
    gem->addChild(label);
    auto card = ImageView::create(kGainCard);
    card->setName(flight.textName + "Card");
    card->setScale9Enabled(true);
    card->setContentSize({box.size.width + 2 * kGainCardPad, box.size.height + 2 * kGainCardPad});
    card->setPosition(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    gem->addChild(card, -1);
    // Lets the closing FadeOut on the gem take its text and card along.
    gem->setCascadeOpacityEnabled(true);
    layer.addChild(gem, flight.z);
    // MoveTo works in the layer's space, hence the way through world space. The target is fixed at
    // launch; a pill moved later is not followed.
    const Vec2 target = layer.convertToNodeSpace(diamondWorld(flight.target));
    gem->setScale(0.1f);
    // The steps take 1.0 s plus the hold, so 1.1 s with the default 0.1. The callback runs before
    // RemoveSelf, while the gem is still on the layer.
    gem->runAction(Sequence::create(
        ScaleTo::create(0.3, 1.3f), ScaleTo::create(0.1, 1.1f), DelayTime::create(flight.hold),
        Spawn::create(ScaleTo::create(0.4, 0.6f), MoveTo::create(0.4, target)),
        FadeOut::create(0.2), CallFunc::create(std::move(arrived)), RemoveSelf::create()));
}

}  // namespace hl
