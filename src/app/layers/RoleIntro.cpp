/*
 * Shows one character's card and carries out what its start button means in the current mode. The
 * constructor finds the layout's nodes, wires the taps and fills the card. For the paid re-date it
 * also starts a one-second timer, which rewrites the time left and, when that is over, turns the
 * card into the free re-date in place. A start tap goes through the discovery rules and enters the
 * game scene when they report success. Results of a watched video arrive through the shared global
 * state, which the timer polls.
 */
#include "app/layers/RoleIntro.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/items/TalkItem.h"
#include "app/layers/CardToast.h"
#include "app/rules/MessageList.h"
#include "app/scenes/SceneKit.h"
#include "app/utils/SaveStore.h"
#include "engine/base/Utf8.h"
#include "engine/node/Label.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Tap.h"
#include "platform/analytics/Analytics.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

// Fixed texts of this card.
constexpr const char* kNotEnough = "钻石不够";
// The description shows three lines of the card's width; longer ones end in an ellipsis.
constexpr std::size_t kAboutChars = 62;

// Counts UTF-8 characters by their lead bytes so that a cut never splits one in valid text. With
// "a你b" and a count of 2, the loop takes 1 + 3 bytes of 5 and returns "a你…". Text with no more
// than the given count of characters comes back whole, without the ellipsis.
std::string cutCharacters(const std::string& text, std::size_t count) {
    std::size_t bytes = 0, chars = 0;
    while (bytes < text.size() && chars < count) {
        unsigned char c = static_cast<unsigned char>(text[bytes]);
        bytes += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++chars;
    }
    return bytes >= text.size() ? text : text.substr(0, bytes) + "…";
}

}  // namespace

RoleIntro::RoleIntro(GameContext& game, int charId, std::shared_ptr<TalkItem> row,
                     discovery::CardMode mode)
    : game_(game), charId_(charId), row_(row), mode_(mode), role_(game.save().getRoleSex()) {
    setName("roleIntro");
    setContentSize({640, 1136});
    layout_ = loadLayout("csb/detail2.csb");
    layout_->setPosition(0, static_cast<float>(game_.app().offsetY()));
    addChild(layout_);
    start_ = layout_->findByName<Button>("startBtn");
    startImage_ = layout_->findByName("startImage");
    costText_ = layout_->findByName("costText");
    costIcon_ = layout_->findByName("costIcon");
    countdown_ = layout_->findByName<Label>("countdownText");
    offer_ = layout_->findByName("offerPanel");
    // Where the countdown stands alone (no video offer beside it), and where the start caption
    // moves to make room for the cost.
    countdownAloneX_ = bindNode<Node>(*layout_, "countdownAlonePlace")->getPositionX();
    startCostX_ = bindNode<Node>(*layout_, "startImageCostPlace")->getPositionX();
    // The caption's plain place must be read before fill(), which may move it to make room for the
    // cost; switchToFreeRedate() puts it back here.
    if (startImage_) startPlainX_ = startImage_->getPositionX();
    if (start_) onTap(*start_, [this] { onStartTap(); });
    if (auto* closeBtn = layout_->findByName<Widget>("closeBtn"))
        onTap(*closeBtn, [this] { close(); });
    if (auto* video = layout_->findByName<Widget>("videoBtn"))
        onTap(*video, [this] { onVideoTap(); });
    fill();
}

std::shared_ptr<RoleIntro> RoleIntro::open(GameContext& game, Node& host, int charId,
                                           std::shared_ptr<TalkItem> row,
                                           discovery::CardMode mode) {
    auto card = std::make_shared<RoleIntro>(game, charId, std::move(row), mode);
    host.addChild(card, 100);
    return card;
}

void RoleIntro::fill() {
    if (auto* image = dynamic_cast<ImageView*>(startImage_))
        image->loadTexture(discovery::startImage(mode_));
    // Must run before the countdown part below, because it sets failedCd_, which the remaining
    // time is computed from.
    fillParticulars();
    if (mode_ != discovery::CardMode::RedateNow) {
        if (countdown_) countdown_->setVisible(false);
        if (offer_) offer_->setVisible(false);
        return;
    }
    // The offer needs both switches; with either one off the countdown takes the place meant for
    // it alone.
    const bool videos = game_.app().dm().data().switchOn("sp_switch") &&
                        game_.app().dm().data().switchOn("sp_place_fail");
    if (offer_) offer_->setVisible(videos);
    if (countdown_) {
        countdown_->setVisible(true);
        if (!videos) countdown_->setPositionX(countdownAloneX_);
    }
    if (costText_) costText_->setVisible(true);
    if (costIcon_) costIcon_->setVisible(true);
    if (startImage_) startImage_->setPositionX(startCostX_);
    fialTime_ = game_.save().getCountDownByFailId(role_, charId_);
    // The wait ends at the failure time plus the cooldown. A failure at second 10,000 with 1,800 s
    // of cooldown leaves 1,200 s when the clock reads 10,600.
    showRemaining(fialTime_ + failedCd_ - game_.clock().nowSeconds());
    startCountdown();
}

void RoleIntro::fillParticulars() {
    const CharacterRow* row = nullptr;
    if (const ContentTables* tables = game_.content().tables())
        row = tables->character(role_ + std::to_string(charId_));
    // The table holds minutes: 30 becomes 1,800 seconds. Without a row the wait is zero, so the
    // countdown ends on the first tick that finds the clock past the failure time.
    failedCd_ = row ? static_cast<long long>(row->failed_cd) * 60 : 0;
    if (auto* frame = layout_->findByName<Panel>("picFrame")) {
        Color3B light = skinColors(role_).light;
        frame->setBackgroundColor({light.r, light.g, light.b, 255});
    }
    if (auto* pic = layout_->findByName<ImageView>("pic")) {
        pic->loadTexture(row ? row->pic : "");
        const float room = pic->getParent() ? pic->getParent()->getContentSize().height : 0;
        // Fits the portrait to its parent's height: 1000 units in a room of 500 gives 0.5. The
        // checks avoid a division by zero and a scale of zero.
        if (float h = pic->getContentSize().height; h > 0 && room > 0) pic->setScale(room / h);
    }
    auto* name = layout_->findByName<Label>("nameText");
    if (name) name->setString(row ? row->name : role_ + std::to_string(charId_));
    // Name, sex icon and age stand in a row, so each place depends on the width before it and the
    // name must be set first. A name at 40 that is 100 wide puts the icon at 152.
    float x = name ? name->getPositionX() + name->getContentSize().width + 12 : 40;
    if (auto* sex = layout_->findByName<ImageView>("sexIcon")) {
        sex->loadTexture(role_ == "boy" ? "#i_boy.png" : "#i_girl.png");
        sex->setPositionX(x);
        x += sex->getContentSize().width + 8;
    }
    if (auto* age = layout_->findByName<Label>("ageText")) {
        age->setString(row && !row->age.empty() ? row->age + "岁" : "");
        age->setPositionX(x);
    }
    if (auto* about = layout_->findByName<Label>("aboutText"))
        about->setString(row ? cutCharacters(row->About, kAboutChars) : "");
}

void RoleIntro::startCountdown() {
    timer_ = schedule([this](double) { Countdown(); }, 1.0);
}

void RoleIntro::showRemaining(long long remaining) {
    if (countdown_) countdown_->setString(discovery::redateCountdownText(remaining));
}

void RoleIntro::Countdown() {
    GlobalState& g = game_.globals();
    // A finished video may have changed the saved failure time, so it is read again. Clearing the
    // flag makes each result count once.
    if (g.vedioResultFlag) {
        g.vedioResultFlag = false;
        fialTime_ = game_.save().getCountDownByFailId(role_, g.vedioResultId);
        g.notifyChangeData = true;
    }
    const long long remaining = fialTime_ + failedCd_ - game_.clock().nowSeconds();
    // Zero still counts as waiting: the card shows it and turns free on the first tick that finds
    // a negative rest.
    if (remaining >= 0) {
        showRemaining(remaining);
        return;
    }
    stopTimer();
    switchToFreeRedate();
}

void RoleIntro::switchToFreeRedate() {
    // The mode changes first because it picks the new start picture, and the next start tap then
    // goes through as a free re-date.
    mode_ = discovery::CardMode::Redate;
    if (countdown_) countdown_->setVisible(false);
    if (offer_) offer_->setVisible(false);
    if (auto* image = dynamic_cast<ImageView*>(startImage_)) {
        image->loadTexture(discovery::startImage(mode_));
        image->setPositionX(startPlainX_);
    }
    if (costText_) costText_->setVisible(false);
    if (costIcon_) costIcon_->setVisible(false);
}

// Zero means no timer, so calling this again is harmless; close() followed by onExit() does just
// that.
void RoleIntro::stopTimer() {
    if (timer_ != 0) unschedule(timer_);
    timer_ = 0;
}

void RoleIntro::onStartTap() {
    if (mode_ == discovery::CardMode::View) {
        close();
        return;
    }
    if (start_) start_->setEnabled(false);  // a second tap does nothing
    if (mode_ == discovery::CardMode::RedateNow) {
        // The row is held weakly and may be gone by now. Where it still exists, its own countdown
        // is stopped along with the card's.
        if (auto row = row_.lock()) row->stopCountdown();
        stopTimer();
    }
    long long balance = 0;
    switch (discovery::startDate(game_.save(), game_.analytics(), role_, charId_, mode_,
                                 game_.clock().nowSeconds(), balance)) {
        case discovery::Payment::Paid:
            enterConversation();
            return;
        case discovery::Payment::TooFewDiamonds:
            showBox(kNotEnough, true);
            return;
        case discovery::Payment::NotSaved:
            // Nothing was kept and the store has told the player: the card may be tried again.
            if (start_) start_->setEnabled(true);
            // The timer was stopped before the payment, so a card that stays open for another try
            // must start it again.
            if (mode_ == discovery::CardMode::RedateNow) startCountdown();
            return;
    }
}

void RoleIntro::onVideoTap() {
    GlobalState& g = game_.globals();
    // The type and character are set before the video starts; Countdown() later uses the id to
    // find which failure time to read again.
    g.vedioResultType = 7;
    g.vedioResultId = charId_;
    game_.app().dm().PlayVideo(1);
    game_.analytics().event("video_fail", "video_click_fail");
}

void RoleIntro::onShakeEvent() {
    if (start_) start_->setEnabled(false);
    // The button is disabled before the attempt and given back only when the find is refused; on
    // success the scene changes.
    if (!discovery::acceptShakeFind(game_.save(), role_, charId_, game_.clock().nowSeconds())) {
        if (start_) start_->setEnabled(true);
        return;
    }
    game_.app().enterScene("GameScene", {charId_}, "slideInR", 0.2);
    game_.analytics().event(role_ + std::to_string(charId_), "role_unlock");
}

void RoleIntro::onYueEvent() {
    discovery::freshDateReset(game_.save(), role_, charId_);
    enterConversation();
}

void RoleIntro::enterConversation() {
    SceneArgs args{charId_};
    if (charId_ == 1) args.emplace_back(true);  // the first character always answers at once
    game_.app().enterScene("GameScene", args, "slideInR", 0.2);
}

void RoleIntro::showBox(const std::string& text, bool toShop) {
    showCardToast(game_, *this, text, toShop);
}

void RoleIntro::close() {
    stopTimer();
    removeFromParent();
}

void RoleIntro::onExit() {
    // Covers a card removed by something other than close(): the timer's callback uses this object
    // and must not outlive its stay on screen.
    stopTimer();
    Node::onExit();
}

}  // namespace hl
