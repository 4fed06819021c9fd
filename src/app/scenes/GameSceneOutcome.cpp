// The conversation screen's feedback: the mood effect after each scored reply, the date's
// outcome with the success screen (shown by OutcomeShow), and the diamond gain with its counter
// roll.
#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/OutcomeShow.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/DateOutcome.h"
#include "app/scenes/GameScene.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/runtime/Engine.h"
#include "platform/clock/Clock.h"

namespace hl {

void GameScene::playSound(const std::string& path, bool always) {
    if (path.empty() || (!always && !game_.save().getSoundEnable())) return;
    if (Engine* engine = game_.engine()) engine->sound().playEffect(path);
}

void GameScene::showResultAnimation(const std::string& score) {
    // The effects by file name (plistData holds the definitions' texts, read while loading).
    outcome_->mood(
        score, game_.globals().plistRes, [this] { return header_->heartWorld(); },
        [this] {
            header_->pulseHeart();
            guide_->moodEffectEnded(*this, game_.save().getGuideType());
        });
}

void GameScene::success() {
    if (outcomeStarted_) return;
    outcomeStarted_ = true;
    outcome_->begin();
    // The date is over: the footer's "choose your reply" no longer speaks to the player.
    if (Node* hint = findByName("footerHint")) hint->setVisible(false);
    const OutcomeResult result = applyDateOutcome(
        {game_.save(), game_.app().notices(), game_.content(), game_.app().dm(), game_.analytics()},
        sex_, charId_, conversation_->impression(), game_.clock().nowSeconds());
    rollFrom_ = result.diamondsBefore;
    if (result.success) {
        outcome_->success(
            sex_, [this, gain = result.gain()] { addGold(gain); }, [this] { showSuccessLayer(); });
    } else {
        outcome_->failure(sex_, [this] {
            isEnterScene_ = false;
            leaveTo({}, "fade", 0.3);
        });
    }
}

void GameScene::showSuccessLayer() {
    advanceGuideOnSuccessScreen(game_.save());
    outcome_->successScreen(row_, [this] {
        isEnterScene_ = false;
        leaveTo({2, charId_}, "", 0.2);
    });
}

// ---- diamonds ------------------------------------------------------------------------------

long long GameScene::diamondsShown() const {
    return statusBar().diamondsShown();
}

bool GameScene::rolling() const {
    return statusBar().rolling();
}

void GameScene::relaodSmsAndDiaUI() {
    StatusBar& status = statusBar();
    // A roll in progress ends at its target: the new gain counts from there.
    rollFrom_ = status.rolling() ? status.roll().target() : status.diamondsShown();
    const long long saved = game_.save().getDiamondsNums();
    status.sms().refresh();
    addGold(saved - rollFrom_);
}

void GameScene::addGold(long long amount) {
    playSound("sound/gold.mp3", true);
    StatusBar& status = statusBar();
    const Node& pill = status.diamondButton();
    StatusBar::GainFlight flight{
        .name = "goldGain",
        .textName = "goldGainText",
        .start = outcome_->gainStart(),
        .z = OutcomeShow::gainZ(),
        .fontSize = 30,
        .labelBeside = false,
        .hold = 0.5,
        .target = {pill.getContentSize().width / 2, pill.getContentSize().height / 2}};
    status.flyGain(*outcome_, flight, amount,
                   [this] { statusBar().rollDiamonds(rollFrom_, game_.save().getDiamondsNums()); });
}

}  // namespace hl
