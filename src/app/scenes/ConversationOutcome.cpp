/*
 * Plays the feedback of a conversation and settles the date's result. A scored reply sends a mood
 * effect to the heart; the closing line makes begin() write the outcome to the store first and
 * then run the success or failure show. Diamonds already saved are shown late: rollFrom_ remembers
 * the count before the gain, addGold() flies the amount to the counter, and the counter rolls when
 * the flight lands. The animations call back into this object, so it must live as long as they can
 * run.
 */
#include "app/scenes/ConversationOutcome.h"

#include "app/DataManager.h"
#include "app/GameContext.h"
#include "app/MyApp.h"
#include "app/items/ContentTables.h"
#include "app/layers/ConversationHeader.h"
#include "app/layers/OutcomeShow.h"
#include "app/layers/SmsCounter.h"
#include "app/layers/StatusBar.h"
#include "app/rules/Conversation.h"
#include "app/rules/DateOutcome.h"
#include "app/utils/SaveStore.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/runtime/Engine.h"
#include "platform/clock/Clock.h"

namespace hl {

ConversationOutcome::ConversationOutcome(Parts parts, Hooks hooks, float height, int z)
    : parts_(std::move(parts)), hooks_(std::move(hooks)) {
    show_ = OutcomeShow::create(
        height, [this](const std::string& path, bool always) { playSound(path, always); });
    parts_.host.addChild(show_, z);
}

StatusBar& ConversationOutcome::status() const {
    return parts_.header.status();
}

void ConversationOutcome::playSound(const std::string& path, bool always) {
    // With `always` set the sound plays even when the player has turned sounds off; an empty path
    // plays nothing in either case.
    if (path.empty() || (!always && !parts_.game.save().getSoundEnable())) return;
    if (Engine* engine = parts_.game.engine()) engine->sound().playEffect(path);
}

void ConversationOutcome::showMood(const std::string& score) {
    // The effects by file name (plistData holds the definitions' texts, read while loading).
    show_->mood(
        score, parts_.game.globals().plistRes, [this] { return parts_.header.heartWorld(); },
        [this] {
            parts_.header.pulseHeart();
            hooks_.moodEnded();
        });
}

void ConversationOutcome::begin() {
    // A second call would apply the outcome to the store again, so the flag is raised before any
    // other work.
    if (started_) return;
    started_ = true;
    show_->begin();
    // The date is over: the footer's "choose your reply" no longer speaks to the player.
    if (Node* hint = parts_.host.findByName("footerHint")) hint->setVisible(false);
    const OutcomeResult result =
        applyDateOutcome({parts_.game.save(), parts_.game.app().notices(), parts_.game.content(),
                          parts_.game.app().dm(), parts_.game.analytics()},
                         parts_.sex, parts_.charId, parts_.conversation.impression(),
                         parts_.game.clock().nowSeconds());
    // Set before the show starts, because the gain callback below reaches addGold(), whose roll
    // begins from this count.
    rollFrom_ = result.diamondsBefore;
    if (result.success) {
        // The gain is copied into the callback, since `result` is gone by the time the animation
        // asks for it.
        show_->success(
            parts_.sex, [this, gain = result.gain()] { addGold(gain); },
            [this] { showSuccessLayer(); });
    } else {
        // A lost date leaves with empty scene arguments, while the success screen passes 2 and the
        // character's id.
        show_->failure(parts_.sex, [this] { hooks_.leave({}, "fade", 0.3); });
    }
}

void ConversationOutcome::showSuccessLayer() {
    advanceGuideOnSuccessScreen(parts_.game.save());
    show_->successScreen(parts_.row, [this] { hooks_.leave({2, parts_.charId}, "", 0.2); });
}

void ConversationOutcome::reloadCounters() {
    StatusBar& status = this->status();
    // A roll in progress ends at its target: the new gain counts from there.
    rollFrom_ = status.rolling() ? status.roll().target() : status.diamondsShown();
    // With 100 shown and a roll under way to 150, a saved count of 180 gives rollFrom_ 150 and a
    // flight of 30.
    const long long saved = parts_.game.save().getDiamondsNums();
    status.sms().refresh();
    addGold(saved - rollFrom_);
}

void ConversationOutcome::addGold(long long amount) {
    playSound("sound/gold.mp3", true);
    StatusBar& status = this->status();
    const Node& pill = status.diamondButton();
    StatusBar::GainFlight flight{
        .name = "goldGain",
        .textName = "goldGainText",
        .start = show_->gainStart(),
        .z = OutcomeShow::gainZ(),
        .fontSize = 30,
        .labelBeside = false,
        .hold = 0.5,
        .target = {pill.getContentSize().width / 2, pill.getContentSize().height / 2}};
    // Both ends of the roll are read when the flight lands, not when it starts, so the counter
    // finishes on what the store holds by then.
    status.flyGain(*show_, flight, amount, [this] {
        this->status().rollDiamonds(rollFrom_, parts_.game.save().getDiamondsNums());
    });
}

}  // namespace hl
