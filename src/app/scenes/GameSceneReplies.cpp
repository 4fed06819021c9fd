// The conversation itself: the options shown on the panel, a chosen reply, the answers arriving
// on the game's tick, and the cover over the options while the character is away.
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentSource.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/AnswerDelivery.h"
#include "app/scenes/ConversationAids.h"
#include "app/scenes/GameScene.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "platform/clock/Clock.h"

namespace hl {
namespace {

constexpr double kSlideSeconds = 0.1;  // the transcript follows the panel

}  // namespace

// ---- options ---------------------------------------------------------------------------

void GameScene::showOptions() {
    // Texts are cleared first because only the buttons with a slot in this stage are written
    // again; any other would keep its old line.
    panel_->clearTexts();
    const auto slots = conversation_->options();
    panel_->showButtons(!conversation_->isClosingStage() && !conversation_->isFinished());
    for (const auto& slot : slots) {
        auto line = game_.content().scriptLine(key_, slot.line);
        // A script line that is missing or empty gives an empty text, since front() needs at least
        // one element.
        panel_->setOptionText(slot.button, line && !line->empty() ? line->front() : std::string());
    }
    // Outside a regular stage, button 2 is turned on by itself. This has to follow showButtons,
    // which is passed false for a closing or finished conversation. There is no tip and no instant
    // reply here.
    if (!conversation_->isRegularStage()) {
        panel_->showButton(2, true);
        panel_->showSecondBack(false);
        return;
    }
    placeTip();
}

// Only character 1 gets a tip. It marks either the best or the worst reply, and button 0 means
// there is none to mark.
void GameScene::placeTip() {
    if (charId_ != 1) return;
    const bool great = conversation_->tipIsGreat();
    const int button = great ? conversation_->bestButton() : conversation_->worstButton();
    if (button != 0) panel_->placeTip(button, great);
}

// Hides again the option that an earlier removal chose. Unlike removeBadResult, it picks nothing
// new, so it can be repeated after the buttons have been shown afresh.
void GameScene::applyRemoveHide() {
    if (!conversation_->removeFlag() || !conversation_->isRegularStage()) return;
    const int hidden = conversation_->removeId();
    panel_->showButton(hidden, false);
}

void GameScene::openPanel() {
    if (chooseSwitch_ || outcomeStarted_) return;
    // The panel still slides open without SMS left, but under cover "1", and onOption ignores a
    // choice while a cover is shown.
    if (conversation_->outOfSms()) {
        showCover("1");
        conversation_->blockRemoveForVisit();
    }
    if (!conversation_->removeFlag()) panel_->showRemoveMarker(true);
    chooseSwitch_ = true;
    panel_->slideOpen();
    // The target is absolute, so a slide cut short by a quick close and reopen still ends in the
    // right place; stopping the old action keeps two moves from competing.
    if (conversation_->stageStart() > 1) {
        gameLayer_->stopAllActions();
        gameLayer_->runAction(
            MoveTo::create(kSlideSeconds, {0, transcriptY_ + panel_->slideDistance()}));
    }
    guide_->panelOpened(*this, game_.save().getGuideType());
}

// The marker goes even when the panel is already closed, hence its place before the early return.
void GameScene::closePanel() {
    panel_->showRemoveMarker(false);
    if (!chooseSwitch_) return;
    chooseSwitch_ = false;
    panel_->slideClosed();
    gameLayer_->stopAllActions();
    gameLayer_->runAction(MoveTo::create(kSlideSeconds, {0, transcriptY_}));
}

void GameScene::togglePanel() {
    if (chooseSwitch_) {
        closePanel();
    } else {
        openPanel();
    }
}

// The bar opens a closed panel. On an open one it asks for the remove aid until the remove flag is
// set, and from then on it closes the panel.
void GameScene::onChooseBar() {
    if (!chooseSwitch_) {
        openPanel();
    } else if (conversation_->removeFlag()) {
        closePanel();
    } else {
        aids_->onRemoveAid();
    }
}

void GameScene::onOption(int button) {
    if (outcomeStarted_ || panel_->coverShown()) return;
    guide_->optionChosen(*this, game_.save().getGuideType());
    panel_->showRemoveMarker(false);
    // The closing line and the date's outcome are one action: a kill between them would leave
    // a finished conversation without its outcome.
    SaveStore::Transaction action(game_.save());
    auto choice = conversation_->choose(button);
    if (!choice) return;
    // A closing line skips the SMS refresh, the instant reply offer and the heart update.
    if (!choice->closingSent) {
        header_->status().sms().refresh();
        if (!instant_) panel_->showSecondBack(true);
        updateHeart();
    }
    gameLayer_->addMessageToLv2(choice->text);
    if (!choice->score.empty()) showResultAnimation(choice->score);
    closePanel();
    showCover("3", true);  // the finished skin "2" is for a screen reopened after the date
    panel_->clearTexts();
    if (!conversation_->isFinished()) showOptions();
    // Runs while the transaction above is still in scope, so the outcome is saved together with
    // the closing line.
    if (choice->closingSent) success();
}

// ---- the per-frame check -----------------------------------------------------------------

void GameScene::checkNotices() {
    // Handles one notice per call: a circle post, this character's answer, or another character's
    // reply, which is delivered without touching this transcript.
    MyApp& app = game_.app();
    if (app.getTableSize() == 0) return;
    const std::string key = app.getTableCharId();
    const int post = app.getNumsByCharId();
    if (post != 0) {
        answer_delivery::publishCirclePost(game_.save(), app.notices(), game_.content(),
                                           game_.clock().nowSeconds(), key, post);
    } else if (key == key_) {
        deliverOwnAnswer();  // consumes the notice with the answer
    } else {
        answer_delivery::deliverReadyReply(game_.save(), app.notices(), key, sex_, false);
    }
}

void GameScene::deliverOwnAnswer() {
    auto delivery = conversation_->deliverAnswer();
    if (!delivery) return;  // an instant reply delivered it already
    if (delivery->removedOptionBack) {
        panel_->showButtons(true);
        if (chooseSwitch_) panel_->showRemoveMarker(true);
    }
    guide_->answerArrived(*this, game_.save().getGuideType());
    gameLayer_->addCharacterLine(delivery->line);
    hideCover();
    panel_->showSecondBack(false);
    // Must come after hideCover, which would otherwise take cover "1" down again.
    if (delivery->outOfSms) {
        showCover("1");
        panel_->showRemoveMarker(false);
    }
}

// Running out of SMS is not handled here: the panel ends up closed, and openPanel checks for it at
// the next opening.
void GameScene::showInstantDelivery(const Conversation::Delivery& delivery) {
    panel_->showSecondBack(false);
    if (delivery.removedOptionBack) panel_->showButtons(true);
    gameLayer_->addCharacterLine(delivery.line);
    hideCover();
    if (chooseSwitch_) closePanel();
}

// Lifts only the out-of-SMS cover "1". While an answer is pending or the outcome has begun it
// stays, as the options must remain blocked.
void GameScene::onSmsCredited(const SmsEnergy::Tick& tick) {
    if (!tick.creditedFromZero || coverSkin() != "1") return;
    if (!conversation_->awaitingAnswer() && !outcomeStarted_) hideCover();
}

// ---- cover, heart --------------------------------------------------------------------------

const std::string& GameScene::coverSkin() const {
    return panel_->coverSkin();
}

void GameScene::showCover(const std::string& skin, bool fade) {
    panel_->showCover(skin, fade);
}

void GameScene::hideCover() {
    panel_->hideCover();
}

void GameScene::updateHeart() {
    header_->showImpression(conversation_->impression());
}

}  // namespace hl
