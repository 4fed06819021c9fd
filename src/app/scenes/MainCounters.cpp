/*
 * Keeps the header's status bar in step with the stored SMS and diamond counts and turns a rise in
 * diamonds into an animation. diamonds_ holds the count last known here; reload() compares the
 * store with it, and a gain runs through showGain() to startRoll() when the flight calls back. The
 * shown number may lag behind diamonds_ meanwhile, so the roll starts from what the bar displays.
 */
#include "app/scenes/MainCounters.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/runtime/Engine.h"

namespace hl {
namespace {

constexpr const char* kToastsLayout = "csb/toasts.csb";  // where a diamond gain starts
const char* const kGainSound = "sound/gold.mp3";

}  // namespace

// diamonds_ starts at the stored count, so a first reload() with nothing earned in between shows
// no gain.
MainCounters::MainCounters(GameContext& game, Node& host, Node& header, Shops shops, int popupZ)
    : game_(game), host_(host), popupZ_(popupZ), diamonds_(game.save().getDiamondsNums()) {
    // The SMS counter: catch-up, the refill tick rereading the store, the long-press popup.
    status_ = StatusBar::create(game_.save(), game_.clock());
    status_->placeSms(bindNode<Node>(header, "smsPlace")->getPosition());
    status_->placeDiamonds(bindNode<Node>(header, "diamondPlace")->getPosition());
    header.addChild(status_, 2);
    status_->onSmsTap([this, open = std::move(shops.sms)] { onTap(open); });
    status_->onDiamondTap([this, open = std::move(shops.diamonds)] { onTap(open); });
    status_->open();
}

void MainCounters::onTap(const std::function<void()>& open) {
    // A tap that arrives while a shop is still being opened by an earlier one is dropped.
    if (busy_) return;
    busy_ = true;
    open();
    busy_ = false;
}

SmsCounter& MainCounters::sms() const {
    return status_->sms();
}

std::string MainCounters::diamondsText() const {
    return status_->diamondText();
}

bool MainCounters::rolling() const {
    return status_->rolling();
}

void MainCounters::stop() {
    status_->stop();
}

void MainCounters::setDiamonds(long long n) {
    // Lowering the known count here matters for the next reload(), which would otherwise compare
    // the store with the count before the spending.
    diamonds_ = n;
    status_->showDiamonds(n);
}

void MainCounters::reload() {
    status_->sms().refresh();
    const long long old = diamonds_;
    diamonds_ = game_.save().getDiamondsNums();
    // If 100 is known and 130 stored, a gain of 30 flies in and the number follows. A lower or
    // equal count is written at once, unless a roll is running, which is left to finish.
    if (diamonds_ > old) {
        status_->retargetRoll(diamonds_);
        showGain(diamonds_ - old);
    } else if (!status_->rolling()) {
        status_->showDiamonds(diamonds_);
    }
}

void MainCounters::showGain(long long gain) {
    if (Engine* engine = game_.engine()) engine->sound().playEffect(kGainSound);
    auto toasts = loadScreenLayout(kToastsLayout);
    // Must come before the start point is read below, since fitting may move the layout's nodes.
    toasts->fitToHeight(host_.getContentSize().height);
    StatusBar::GainFlight flight{
        .name = "diamondGain",
        .textName = "gainText",
        .start = bindNode<Node>(*toasts, "diamondGainStart")->getPosition(),
        .z = popupZ_,
        .fontSize = 28,
        .labelBeside = true,
        .hold = 0.1,
        .target = status_->diamondIconPoint()};
    status_->flyGain(host_, flight, gain, [this] { startRoll(); });
}

// Reads diamonds_ when the flight calls back, not when it began, so two gains close together end
// on the newest total. A roll already running is only given the new target.
void MainCounters::startRoll() {
    if (status_->rolling()) {
        if (status_->roll().target() != diamonds_) status_->retargetRoll(diamonds_);
        return;
    }
    status_->rollDiamonds(status_->diamondsShown(), diamonds_);
}

}  // namespace hl
