/*
 * Runs a scan for new characters or, while a cooldown lasts, shows the previous finds with a
 * countdown. The constructor picks one of the two by comparing the stored sweep date with the
 * clock. A scan draws its finds at once, reveals them one after another on chained timers and ends
 * with the radar, which starts the one-second countdown tick. When that tick reaches the date, or
 * the player pays, the old buttons go and saosaosao runs again. It scans only while no chat ids
 * are stored, so they must be cleared before it is called.
 */
#include "app/layers/SweepLayer.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/CardToast.h"
#include "app/layers/RoleIntro.h"
#include "app/scenes/MainScene.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "engine/node/Label.h"
#include "engine/node/NineSlice.h"
#include "engine/runtime/Engine.h"
#include "engine/widgets/Tap.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Fixed texts and timings of this screen.
constexpr const char* kCountdownTail = "\n重新扫";
constexpr const char* kNotEnough = "钻石不够";
constexpr const char* kScanSound = "sound/richscan.mp3";
constexpr const char* kBoyButton = "ui_boy/btn_chongyao.png";
constexpr double kTurnSeconds = 2;
constexpr unsigned kTurns = 6;
constexpr float kFindScale = 0.7f;

// Seconds from the previous reveal (or the scan's start) to reveal number i.
double revealDelay(std::size_t i) {
    return 4 - 0.5 * static_cast<double>(i);
}

}  // namespace

// Nodes are looked up by name and may be missing from the layout, which is why radar_, countdown_
// and rescan_ are tested before use. They are raw pointers into the tree that layout_ keeps alive.
SweepLayer::SweepLayer(GameContext& game, MainScene& main)
    : game_(game), main_(main), role_(game.save().getRoleSex()) {
    setName("sweepLayer");
    setContentSize({640, 1136});
    game_.analytics().event("in_sys", "in_sys");
    layout_ = loadLayout("csb/sweeplayer.csb");
    addChild(layout_);
    radar_ = layout_->findByName("radar");
    countdown_ = layout_->findByName<Label>("countdownText");
    rescan_ = layout_->findByName<Button>("rescanBtn");
    if (rescan_) onTap(*rescan_, [this] { onRescanTap(); });
    if (role_ == "girl") {
        // The girl cast's screen wears the boy skin's button, as the scan art was drawn for it.
        if (rescan_) rescan_->loadTextures(kBoyButton, kBoyButton);
        if (auto* video = layout_->findByName<Button>("videoBtn"))
            video->loadTextures(kBoyButton, kBoyButton);
    }
    applyVideoOffer();
    sweepDate_ = game_.save().getSweepDate(role_);
    // A date equal to the current second already counts as over, the same limit that Countdown
    // uses.
    if (sweepDate_ <= game_.clock().nowSeconds()) {
        if (rescan_) rescan_->setVisible(false);
        if (countdown_) countdown_->setString("");
        // Without this, saosaosao would take the last scan's ids for current finds and return at
        // once.
        game_.save().setSweepChatIds(role_, "");
        saosaosao();
    } else {
        openCooldown();
    }
}

void SweepLayer::applyVideoOffer() {
    auto* video = layout_->findByName<Button>("videoBtn");
    if (!video) return;
    GameData& data = game_.app().dm().data();
    // Both switches must be on; either one off hides the offer and leaves the rescan button at its
    // own height.
    if (!(data.switchOn("sp_switch") && data.switchOn("sp_switch_shao"))) {
        video->setVisible(false);
        return;
    }
    // The rescan button moves up to make room for the offer under it.
    if (rescan_)
        rescan_->setPositionY(bindNode<Node>(*layout_, "rescanWithVideoPlace")->getPositionY());
    onTap(*video, [this] {
        game_.globals().vedioResultType = 8;
        game_.app().dm().PlayVideo(1);
    });
}

// Restores the finds of the last scan from the store and shows them at rest size, without the pop
// of a fresh reveal.
void SweepLayer::openCooldown() {
    showCountdown();
    timer_ = schedule([this](double) { Countdown(); }, 1.0);
    if (radar_) radar_->setVisible(false);
    finds_ = discovery::storedFinds(game_.save(), role_);
    for (std::size_t i = 0; i < finds_.size(); ++i)
        addFindButton(i + 1, finds_[i], false);
}

void SweepLayer::showCountdown() {
    if (!countdown_) return;
    const long long remaining = sweepDate_ - game_.clock().nowSeconds();
    countdown_->setString(discovery::countdownClock(remaining) + kCountdownTail);
}

// Callers stop the cooldown tick first. A tick during the scan could find the old date expired,
// clear the ids and start a second scan over this one.
void SweepLayer::saosaosao() {
    if (rescan_) rescan_->setVisible(false);
    if (!game_.save().getSweepChatIds(role_).empty()) return;
    const auto pool = discovery::sweepPool(game_.save(), role_);
    if (pool.empty()) {
        logLine("SweepLayer", "saosaosao", "附近没人了");
        if (auto* empty = layout_->findByName("emptyText")) empty->setVisible(true);
        if (radar_) radar_->setVisible(false);
        return;
    }
    game_.globals().notifyChangeData = true;
    if (game_.save().getSoundEnable()) {
        if (Engine* engine = game_.engine())
            soundId_ = engine->sound().playEffect(kScanSound, true);
    }
    scanning_ = true;
    if (auto* hint = layout_->findByName("scanText")) hint->setVisible(true);
    // The finds are drawn here but stored only at the first reveal, 3.5 s later. Until then they
    // exist in finds_ alone.
    finds_ = discovery::takeFinds(pool, game_.random());
    show(1);
    if (radar_) {
        radar_->setVisible(true);
        radar_->setRotation(0);
        radar_->runAction(Repeat::create(RotateBy::create(kTurnSeconds, 360), kTurns));
    }
    // Timed to the radar's six turns of 2 s, but scheduled on the layer, so the scan also ends
    // when the layout has no radar.
    scheduleOnce([this] { endRadar(); }, kTurnSeconds * kTurns);
}

void SweepLayer::show(std::size_t i) {
    // Numbers are 1-based. The check also ends the chain quietly when no finds were drawn.
    if (i < 1 || i > finds_.size()) return;
    scheduleOnce(
        [this, i] {
            // Each reveal schedules the next one, so the delays add up. Only the first writes to
            // the store, and it passes the whole of finds_, including the finds not yet on screen.
            addFindButton(i, finds_[i - 1], true);
            if (i < finds_.size()) show(i + 1);
            if (i == 1) {
                discovery::recordFirstReveal(game_.save(), role_, finds_,
                                             game_.clock().nowSeconds());
                game_.globals().notifyChangeData = true;
            }
        },
        revealDelay(i));
}

void SweepLayer::endRadar() {
    scanning_ = false;
    if (auto* hint = layout_->findByName("scanText")) hint->setVisible(false);
    stopSound();
    if (rescan_) rescan_->setVisible(true);
    // The first reveal has set a new date since the scan began. About 8.5 s of the wait have
    // therefore passed when the countdown first appears.
    sweepDate_ = game_.save().getSweepDate(role_);
    showCountdown();
    // Guarantees a single tick: scheduling over a live timer_ would lose its key, and stopTimer
    // could no longer end it.
    stopTimer();
    timer_ = schedule([this](double) { Countdown(); }, 1.0);
    if (radar_) radar_->setVisible(false);
}

// Puts a find at the position of the layout node "slot<n>"; without such a node the find gets no
// button. The character row is looked up by sex and number, as in "girl12". A find without a row
// has no picture or name but still opens its card.
void SweepLayer::addFindButton(std::size_t slot, int id, bool animated) {
    Node* place = layout_->findByName("slot" + std::to_string(slot));
    if (!place) return;
    const CharacterRow* row = nullptr;
    if (const ContentTables* tables = game_.content().tables())
        row = tables->character(role_ + std::to_string(id));
    auto button = Button::create(row ? row->icon2 : "");
    button->setName("find" + std::to_string(slot));
    button->setPressedActionEnabled(false);
    button->setPosition(place->getPosition());
    if (row) {
        // The name sits on a dark pill so that it reads over the radar's rings.
        auto label = Label::create(row->name, 30);
        label->setTextColor({255, 255, 255, 255});
        label->setName("findName");
        auto pill = NineSlice::create("#i_frame2.png");
        const Size text = label->getContentSize();
        pill->setContentSize({text.width + 36, text.height + 12});
        pill->setPosition(button->getContentSize().width / 2, -28);
        label->setPosition(pill->getContentSize().width / 2, pill->getContentSize().height / 2);
        pill->addChild(label);
        button->addChild(pill);
    }
    onTap(*button,
          [this, id] { RoleIntro::open(game_, main_, id, nullptr, discovery::CardMode::Unlock); });
    if (animated) {
        // Pops from nothing to 0.9 and settles at 0.7, the scale that stored finds get directly.
        button->setScale(0);
        button->runAction(
            Sequence::create(ScaleTo::create(0.15, 0.9f), ScaleTo::create(0.1, kFindScale)));
    } else {
        button->setScale(kFindScale);
    }
    layout_->addChild(button, 5);
    findButtons_.push_back(button);
}

void SweepLayer::removeFindButtons() {
    for (auto& b : findButtons_)
        b->removeFromParent();
    findButtons_.clear();
}

void SweepLayer::onRescanTap() {
    if (rescanBusy_) return;
    // Blocks further taps while a payment is handled, so one scan is not paid for twice.
    rescanBusy_ = true;
    long long balance = 0;
    const discovery::Payment paid = discovery::payScan(game_.save(), role_, balance);
    if (paid == discovery::Payment::TooFewDiamonds) {
        showCardToast(game_, main_, kNotEnough, true);
        return;  // the button stays unresponsive: the shop opens after the toast
    }
    if (paid == discovery::Payment::NotSaved) {
        rescanBusy_ = false;  // nothing was kept; the store has told the player
        return;
    }
    // payScan reports the balance left through its last argument; the main screen's counter is
    // updated before the scan starts.
    main_.setDiamondsNums(balance);
    stopTimer();
    if (countdown_) countdown_->setString("");
    removeFindButtons();
    saosaosao();
    rescanBusy_ = false;
}

void SweepLayer::Countdown() {
    GlobalState& g = game_.globals();
    // sweepDate_ is a cached copy, so a video result that changed the stored date is picked up
    // only by rereading it here. Clearing the flag makes that happen once per result.
    if (g.vedioResultFlag) {
        g.vedioResultFlag = false;
        sweepDate_ = game_.save().getSweepDate(role_);
    }
    if (sweepDate_ - game_.clock().nowSeconds() > 0) {
        showCountdown();
        return;
    }
    stopTimer();
    if (countdown_) countdown_->setString("");
    // The ids are cleared before saosaosao, which would otherwise return without scanning.
    game_.save().setSweepChatIds(role_, "");
    removeFindButtons();
    saosaosao();
}

void SweepLayer::stopTimer() {
    if (timer_ != 0) unschedule(timer_);
    timer_ = 0;
}

void SweepLayer::stopSound() {
    // An id of 0 means no sound is held, so endRadar and onExit can both call this.
    if (soundId_ == 0) return;
    if (director()) director()->engine()->sound().stopEffect(soundId_);
    soundId_ = 0;
}

void SweepLayer::onExit() {
    // Leaving in mid-scan skips endRadar, so the scan sound has to be stopped here.
    stopSound();
    stopTimer();
    Node::onExit();
}

}  // namespace hl
