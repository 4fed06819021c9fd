// The main screen's counters: the SMS and diamond status bar in the header, the shop pages its
// taps open, and the diamond gain flying in after a reward with the counter's roll.
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/runtime/Engine.h"

namespace hl {
namespace {

constexpr const char* kToastsLayout = "csb/toasts.csb";  // where a diamond gain starts
const char* const kGainSound = "sound/gold.mp3";

}  // namespace

// The remembered count is read before the bar exists, so a later relaodSmsAndDiaUI has a figure to
// compare with. The header must already be built, since the bar is placed by its nodes and becomes
// its child, and both taps are wired before open() starts the bar.
void MainScene::buildCounters() {
    diamondsNums_ = game_.save().getDiamondsNums();
    // The SMS counter: catch-up, the refill tick rereading the store, the long-press popup.
    status_ = StatusBar::create(game_.save(), game_.clock());
    status_->placeSms(bindNode<Node>(*mainui_, "smsPlace")->getPosition());
    status_->placeDiamonds(bindNode<Node>(*mainui_, "diamondPlace")->getPosition());
    mainui_->addChild(status_, 2);
    status_->onSmsTap([this] { onCounterTap([this] { pushSmsAdLayer(); }); });
    status_->onDiamondTap([this] { onCounterTap([this] { pushDiamondsAdLayer(); }); });
    status_->open();
}

// Ignores a tap that arrives while an earlier one is still opening its shop page; both counters
// share the one flag.
void MainScene::onCounterTap(const std::function<void()>& open) {
    if (counterBusy_) return;
    counterBusy_ = true;
    open();
    counterBusy_ = false;
}

SmsCounter& MainScene::smsCounter() const {
    return status_->sms();
}

std::string MainScene::diamondsText() const {
    return status_->diamondText();
}

bool MainScene::rolling() const {
    return status_->rolling();
}

// Moves the remembered count as well as the shown one. After a fall from 100 to 70, a reward that
// stores 80 then counts as a gain of 10; against a remembered 100 it would not count at all.
void MainScene::setDiamondsNums(long long n) {
    diamondsNums_ = n;
    status_->showDiamonds(n);
}

void MainScene::relaodSmsAndDiaUI() {
    status_->sms().refresh();
    // The old count must be kept before the store is reread: 20 remembered and 25 stored give a
    // flight of 5. An equal or lower count is shown at once, unless a roll is running, which is
    // left to finish.
    const long long old = diamondsNums_;
    diamondsNums_ = game_.save().getDiamondsNums();
    if (diamondsNums_ > old) {
        status_->retargetRoll(diamondsNums_);
        showDiamondGain(diamondsNums_ - old);
    } else if (!status_->rolling()) {
        status_->showDiamonds(diamondsNums_);
    }
    forEachPage([](MainPage& page) { page.reloadView(); });
}

void MainScene::showDiamondGain(long long gain) {
    if (Engine* engine = game_.engine()) engine->sound().playEffect(kGainSound);
    // This layout is never added to the screen; it is loaded and fitted to the height only to read
    // where the flight starts.
    auto toasts = loadScreenLayout(kToastsLayout);
    toasts->fitToHeight(getContentSize().height);
    StatusBar::GainFlight flight{
        .name = "diamondGain",
        .textName = "gainText",
        .start = bindNode<Node>(*toasts, "diamondGainStart")->getPosition(),
        .z = kPopupZ,
        .fontSize = 28,
        .labelBeside = true,
        .hold = 0.1,
        .target = status_->diamondIconPoint()};
    status_->flyGain(*this, flight, gain, [this] { startRoll(); });
}

// Reads diamondsNums_ when called, not when the flight began. If 10 rises to 15 and then 18 before
// the first call, that call rolls to 18 and the second finds the target already right.
void MainScene::startRoll() {
    if (status_->rolling()) {
        if (status_->roll().target() != diamondsNums_) status_->retargetRoll(diamondsNums_);
        return;
    }
    status_->rollDiamonds(status_->diamondsShown(), diamondsNums_);
}

}  // namespace hl
