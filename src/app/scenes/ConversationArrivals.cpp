/*
 * Routes each due notice to the circle, the open conversation or another character's saved
 * conversation, and brings the screen in line with the result. Polling handles one notice per
 * call. Answers for the open character pass through the conversation object first, and the
 * transcript and panel then follow the delivery it returns.
 */
#include "app/scenes/ConversationArrivals.h"

#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/rules/AnswerDelivery.h"
#include "app/scenes/ConversationOptions.h"
#include "platform/clock/Clock.h"

namespace hl {

ConversationArrivals::ConversationArrivals(Parts parts, Hooks hooks, std::string key,
                                           std::string sex)
    : parts_(parts), hooks_(std::move(hooks)), key_(std::move(key)), sex_(std::move(sex)) {}

bool ConversationArrivals::poll() {
    MyApp& app = parts_.game.app();
    // Success is judged by the table shrinking, so a notice that stays put gives false and a
    // caller repeating the poll stops.
    const int before = app.getTableSize();
    takeNotice();
    return app.getTableSize() < before;
}

void ConversationArrivals::takeNotice() {
    MyApp& app = parts_.game.app();
    if (app.getTableSize() == 0) return;
    const std::string key = app.getTableCharId();
    const int post = app.getNumsByCharId();
    // Tested before the key, so a post by the open character is not taken for an answer.
    if (post != 0) {
        answer_delivery::publishCirclePost(parts_.game.save(), app.notices(), parts_.game.content(),
                                           parts_.game.clock().nowSeconds(), key, post);
    } else if (key == key_) {
        deliverOwnAnswer();  // consumes the notice with the answer
    } else {
        answer_delivery::deliverReadyReply(parts_.game.save(), app.notices(), key, sex_, false);
    }
}

void ConversationArrivals::deliverOwnAnswer() {
    auto delivery = parts_.conversation.deliverAnswer();
    if (!delivery) return;  // an instant reply delivered it already
    OptionsPanel& panel = parts_.panel;
    if (delivery->removedOptionBack) {
        panel.showButtons(true);
        if (parts_.options.isOpen()) panel.showRemoveMarker(true);
    }
    hooks_.answerArrived();
    parts_.transcript.addCharacterLine(delivery->line);
    panel.hideCover();
    panel.showSecondBack(false);
    // Comes after hideCover, which would otherwise take this cover away again.
    if (delivery->outOfSms) {
        panel.showCover("1");
        panel.showRemoveMarker(false);
    }
}

// The conversation has already recorded this line, so only the display changes here; unlike
// deliverOwnAnswer, it closes open options and does not call answerArrived.
void ConversationArrivals::showInstantDelivery(const Conversation::Delivery& delivery) {
    OptionsPanel& panel = parts_.panel;
    panel.showSecondBack(false);
    if (delivery.removedOptionBack) panel.showButtons(true);
    parts_.transcript.addCharacterLine(delivery.line);
    panel.hideCover();
    if (parts_.options.isOpen()) parts_.options.close();
}

void ConversationArrivals::onSmsCredited(const SmsEnergy::Tick& tick) {
    // Skin "1" is the cover deliverOwnAnswer puts up when SMS run out; covers with another skin
    // stay.
    if (!tick.creditedFromZero || parts_.panel.coverSkin() != "1") return;
    if (!parts_.conversation.awaitingAnswer() && !hooks_.outcomeStarted()) parts_.panel.hideCover();
}

}  // namespace hl
