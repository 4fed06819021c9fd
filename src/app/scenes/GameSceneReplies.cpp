// The conversation itself: a chosen reply, the answers arriving on the game's tick, and the cover
// over the options while the character is away.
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
#include "app/scenes/ConversationOptions.h"
#include "app/scenes/ConversationOutcome.h"
#include "app/scenes/GameScene.h"
#include "app/utils/SaveStore.h"
#include "engine/action/Action.h"
#include "platform/clock/Clock.h"

namespace hl {
void GameScene::onChooseBar() {
    if (!options_->isOpen()) {
        options_->open();
    } else if (conversation_->removeFlag()) {
        options_->close();
    } else {
        aids_->onRemoveAid();
    }
}

void GameScene::onOption(int button) {
    if (outcomeStarted() || panel_->coverShown()) return;
    guide_->optionChosen(*this, game_.save().getGuideType());
    panel_->showRemoveMarker(false);
    // The closing line and the date's outcome are one action: a kill between them would leave
    // a finished conversation without its outcome.
    SaveStore::Transaction action(game_.save());
    auto choice = conversation_->choose(button);
    if (!choice) return;
    if (!choice->closingSent) {
        header_->status().sms().refresh();
        if (!instant_) panel_->showSecondBack(true);
        updateHeart();
    }
    gameLayer_->addMessageToLv2(choice->text);
    if (!choice->score.empty()) outcome_->showMood(choice->score);
    options_->close();
    showCover("3", true);  // the finished skin "2" is for a screen reopened after the date
    panel_->clearTexts();
    if (!conversation_->isFinished()) options_->show();
    if (choice->closingSent) outcome_->begin();
}

// ---- the per-frame check -----------------------------------------------------------------

void GameScene::checkNotices() {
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
        if (options_->isOpen()) panel_->showRemoveMarker(true);
    }
    guide_->answerArrived(*this, game_.save().getGuideType());
    gameLayer_->addCharacterLine(delivery->line);
    hideCover();
    panel_->showSecondBack(false);
    if (delivery->outOfSms) {
        showCover("1");
        panel_->showRemoveMarker(false);
    }
}

void GameScene::showInstantDelivery(const Conversation::Delivery& delivery) {
    panel_->showSecondBack(false);
    if (delivery.removedOptionBack) panel_->showButtons(true);
    gameLayer_->addCharacterLine(delivery.line);
    hideCover();
    if (options_->isOpen()) options_->close();
}

void GameScene::onSmsCredited(const SmsEnergy::Tick& tick) {
    if (!tick.creditedFromZero || coverSkin() != "1") return;
    if (!conversation_->awaitingAnswer() && !outcomeStarted()) hideCover();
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
