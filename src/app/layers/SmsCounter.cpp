/*
 * Shows the SMS count on a pill, ticks once a second while a refill runs, and tells a short tap
 * from a hold. energy_ holds the count over the save, and the text is redrawn from it after each
 * spend, tick or refresh. A hold opens a popup with the refill times, which the release closes;
 * the tap callback runs if no popup was open at the release. For both timers a key of 0 means that
 * none is running.
 */
#include "app/layers/SmsCounter.h"
#include "app/scenes/SceneKit.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/Sprite.h"
#include "engine/widgets/Tap.h"

namespace hl {
namespace {

constexpr const char* kPopupLayout = "csb/smspopup.csb";
constexpr double kHoldSeconds = 0.5;
constexpr double kPopupSeconds = 14;
constexpr float kPressScale = 1.05f;

}  // namespace

SmsCounter::SmsCounter(SaveStore& save, const Clock& clock) : energy_(save, clock) {}

std::shared_ptr<SmsCounter> SmsCounter::create(SaveStore& save, const Clock& clock) {
    auto counter = std::make_shared<SmsCounter>(save, clock);
    auto pills = loadScreenLayout(kCountersLayout);
    auto button = bindNode<Sprite>(*pills, "smsBtn");
    auto text = bindNode<Label>(*pills, "smsText");
    // The counter node stands where the screen puts it; its pill is centred on it.
    button->removeFromParent();
    button->setPosition(0, 0);
    counter->addChild(button);
    counter->button_ = button;
    counter->text_ = text;
    // The handlers belong to the counter's own child, so they take a raw pointer; a shared one
    // would form a cycle and the counter would never be freed.
    SmsCounter* self = counter.get();
    onPress(*button, {.down = [self] { self->pressDown(); },
                      .tap = [self] { self->pressUp(true); },
                      .cancelled = [self] { self->pressUp(false); },
                      .enabled = {}});
    counter->show(counter->energy_.count());
    return counter;
}

void SmsCounter::show(long long count) {
    shown_ = count;
    text_->setString(std::to_string(count) + "/" + std::to_string(SmsEnergy::kFull));
}

void SmsCounter::open() {
    if (energy_.catchUp()) startRefill();
    show(energy_.count());
}

void SmsCounter::spendOne() {
    if (energy_.spendOneSms()) startRefill();
    show(energy_.count());
}

void SmsCounter::refresh() {
    show(energy_.count());
    // This only starts the tick; one that is already running is ended by tick() itself.
    if (energy_.refillClock() && energy_.count() < SmsEnergy::kFull) startRefill();
}

void SmsCounter::startRefill() {
    // A second start keeps the running timer, so a spend during a refill neither doubles the tick
    // nor restarts its second.
    if (tickTimer_ != 0) return;
    tickTimer_ = schedule([this](double) { tick(); }, 1.0);
}

void SmsCounter::stopRefill() {
    if (tickTimer_ == 0) return;
    unschedule(tickTimer_);
    tickTimer_ = 0;
}

void SmsCounter::tick() {
    SmsEnergy::Tick t = energy_.refillTick();
    show(t.count);
    // Stopped before the credit callback, so that a spend made inside it can start a new timer;
    // stopping afterwards would end that refill too.
    if (!t.keepRunning) stopRefill();
    if (t.credited && onCredit_) onCredit_(t);
    refreshPopup();
}

void SmsCounter::pressDown() {
    pressed_ = true;
    button_->setScale(kPressScale);
    if (holdTimer_ != 0) unschedule(holdTimer_);
    holdTimer_ = scheduleOnce(
        [this] {
            holdTimer_ = 0;
            if (pressed_ && !popup_) showPopup();
        },
        kHoldSeconds);
}

void SmsCounter::pressUp(bool released) {
    pressed_ = false;
    button_->setScale(1);
    if (holdTimer_ != 0) {
        unschedule(holdTimer_);
        holdTimer_ = 0;
    }
    // Read before removePopup clears popup_, so that a release which closes the popup does not
    // also count as a tap.
    const bool hadPopup = popup_ != nullptr;
    removePopup();
    if (released && !hadPopup && onShortTap_) onShortTap_();
}

void SmsCounter::showPopup() {
    show(energy_.count());
    auto look = loadScreenLayout(kPopupLayout);
    auto frame = bindNode<Sprite>(*look, "smsPopup");
    auto all = bindNode<Label>(*look, "smsPopupAll");
    auto next = bindNode<Label>(*look, "smsPopupNext");
    frame->removeFromParent();
    const Size size = frame->getContentSize();
    // Under the counter, but kept on the screen at its largest (1.3): a counter near the edge
    // moves its popup inwards.
    const float half = size.width * 1.3f / 2 + 8;
    const float centreX = convertToWorldSpace({0, 0}).x;
    // For a popup 200 wide, half is 138 and the centre stays within 138 to 502: a counter at 60
    // shows it at 138, an offset of 78. The inner max keeps the upper bound from falling below the
    // lower one, which clamp requires, when the popup is wider than the screen.
    const float shownX = std::clamp(centreX, half, std::max(half, 640.f - half));
    // The position is relative to the counter, hence the subtraction; 0.65 is half of 1.3, so the
    // drop allows for the popup at its largest.
    frame->setPosition(shownX - centreX,
                       -(button_->getContentSize().height / 2 + size.height * 0.65f));
    frame->setScale(1.1f);
    Node* raw = frame.get();
    frame->runAction(Sequence::create(ScaleTo::create(0.1, 1.3f), ScaleTo::create(0.1, 1.1f),
                                      DelayTime::create(kPopupSeconds),
                                      CallFunc::create([this, raw] {
                                          // The raw pointer serves only for comparison, so this
                                          // timeout cannot close a newer popup.
                                          if (popup_.get() == raw) removePopup();
                                      })));
    addChild(frame, 10);
    popup_ = frame;
    popupAll_ = all;
    popupNext_ = next;
    refreshPopup();
}

void SmsCounter::refreshPopup() {
    // The two labels are set and cleared together with popup_, so this one test covers all three.
    if (!popup_) return;
    SmsEnergy::RefillTimes times = energy_.refillTimes();
    popupAll_->setString(times.all);
    popupNext_->setString(times.next);
}

void SmsCounter::removePopup() {
    if (!popup_) return;
    popup_->removeFromParent();
    popup_.reset();
    popupAll_.reset();
    popupNext_.reset();
}

}  // namespace hl
