/*
 * Takes a chosen reply through the conversation rules and then updates the screen from the result:
 * SMS counter, transcript, mood effect, panel and, after the closing line, the outcome. resume()
 * does the matching job for a screen that has just been built, with nothing sent. The panel's
 * cover is what blocks a second choice while an answer is awaited, so both paths have to leave it
 * in the right state.
 */
#include "app/scenes/ConversationReplies.h"

#include "app/GameContext.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/GameLayer.h"
#include "app/layers/OptionsPanel.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/Conversation.h"
#include "app/scenes/ConversationOptions.h"
#include "app/scenes/ConversationOutcome.h"
#include "app/utils/SaveStore.h"

namespace hl {

ConversationReplies::ConversationReplies(Parts parts, Hooks hooks, bool instantReplies)
    : parts_(parts), hooks_(std::move(hooks)), instant_(instantReplies) {}

void ConversationReplies::resume() {
    OptionsPanel& panel = parts_.panel;
    const bool finished = parts_.conversation.isFinished();
    // The cover goes up first, with skin "2" for a finished conversation and "3" otherwise, and
    // the end of this method decides whether it stays.
    panel.showCover(finished ? "2" : "3");
    parts_.options.show();
    // Must follow show(), which sets the buttons' visibility anew and would bring the removed
    // option back.
    parts_.options.applyRemoveHide();
    parts_.header.status().open();
    showHeart();
    if (finished || parts_.conversation.awaitingAnswer()) {
        panel.keepCover();
    } else {
        panel.hideCover();
        panel.showSecondBack(false);
    }
}

void ConversationReplies::choose(int button) {
    OptionsPanel& panel = parts_.panel;
    // A tap is ignored once the outcome runs or while the cover is up, so one stage cannot take
    // two replies.
    if (parts_.outcome.started() || panel.coverShown()) return;
    hooks_.chosen();
    panel.showRemoveMarker(false);
    // The closing line and the date's outcome are one action: a kill between them would leave
    // a finished conversation without its outcome.
    SaveStore::Transaction action(parts_.game.save());
    // The transaction opened above lasts until this method returns, so the outcome begun on the
    // last line still falls inside it.
    auto choice = parts_.conversation.choose(button);
    if (!choice) return;
    // The closing line leaves the SMS counter, the instant reply button and the heart as they are.
    if (!choice->closingSent) {
        parts_.header.status().sms().refresh();
        if (!instant_) panel.showSecondBack(true);
        showHeart();
    }
    parts_.transcript.addMessageToLv2(choice->text);
    if (!choice->score.empty()) parts_.outcome.showMood(choice->score);
    parts_.options.close();
    panel.showCover("3", true);  // the finished skin "2" is for a screen reopened after the date
    panel.clearTexts();
    // The next stage's options are filled in now, behind the cover, and are ready when it lifts.
    if (!parts_.conversation.isFinished()) parts_.options.show();
    if (choice->closingSent) parts_.outcome.begin();
}

void ConversationReplies::showHeart() {
    parts_.header.showImpression(parts_.conversation.impression());
}

}  // namespace hl
