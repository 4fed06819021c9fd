/*
 * Runs one visit to a scripted chat: a button press becomes a script line, a score, a new stage
 * and a queued answer, and that answer is later handed over when it is due or asked for at once.
 * The stage start p_ moves on when the player sends, not when the answer comes, so while an answer
 * is awaited p_ already names its line. Whose turn it is comes from the stored process list, not
 * from a field. Sending and delivery therefore alternate: choose() refuses until the answer has
 * been appended.
 */
#include "app/rules/Conversation.h"

#include <algorithm>
#include <cstdlib>

#include "app/NoticeQueue.h"
#include "app/items/ContentSource.h"
#include "app/rules/AnswerDelivery.h"
#include "app/rules/DateOutcome.h"
#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"

namespace hl {

// None shares the final return with any value outside the enum.
const char* coverSkinName(CoverSkin skin) {
    switch (skin) {
        case CoverSkin::NoSms:
            return "1";
        case CoverSkin::Finished:
            return "2";
        case CoverSkin::Waiting:
            return "3";
        case CoverSkin::None:
            break;
    }
    return "";
}

// Splits a key into its prefix and number: "girl8" gives girl and 8. A prefix with no number, text
// after the digits as in "girl8x", and a number of 0 or less all give nullopt.
std::optional<CharacterKey> splitCharacterKey(const std::string& key) {
    std::string sex;
    if (key.rfind("girl", 0) == 0) sex = "girl";
    if (key.rfind("boy", 0) == 0) sex = "boy";
    if (sex.empty() || key.size() == sex.size()) return std::nullopt;
    char* end = nullptr;
    long id = std::strtol(key.c_str() + sex.size(), &end, 10);
    if (*end != '\0' || id <= 0) return std::nullopt;
    return CharacterKey{sex, static_cast<int>(id)};
}

// key_ is built from the member sex_, since the parameter has been moved from by then. This relies
// on sex_ being declared before key_ in the class, because members are initialised in declaration
// order.
Conversation::Conversation(Deps deps, std::string sex, int charId, bool instantReplies,
                           std::vector<int> replyTimes)
    : deps_(deps),
      sex_(std::move(sex)),
      charId_(charId),
      key_(sex_ + std::to_string(charId)),
      instant_(instantReplies),
      replyTimes_(instantReplies ? std::vector<int>(10, 3) : std::move(replyTimes)) {
    impression_ =
        static_cast<int>(std::clamp<long long>(deps_.save.getImpression(sex_, charId_), 0, 100));
    // A damaged stage reads as the nearest sound one: a stage start, or the end.
    const long long stored = deps_.save.getCurIndexByNPC(sex_, charId_);
    // Limited while still a long long, so a huge stored value becomes 45 (finished) instead of
    // being cut down to some other int; zero or a negative value becomes 1.
    p_ = stored > N ? N + 1 : static_cast<int>(std::max<long long>(1, stored));
    removeFlag_ = deps_.save.getIsRemoveAnswer(sex_, charId_);
    // From the closing stage on there is no negative option to hide, so the aid counts as used.
    if (p_ > N - 4) {
        removeFlag_ = true;
    } else {
        removeId_ = worstButton();
    }
    // One reply for each stage already passed: p_ = 1 gives 0, p_ = 37 gives 9.
    replies_ = (p_ - 1) / 4;
}

std::optional<std::vector<std::string>> Conversation::line(int n) const {
    return deps_.content.scriptLine(key_, n);
}

bool Conversation::playerSpokeLast(const std::string& processList) {
    return hash_list::split(processList).size() % 2 == 0;
}

bool Conversation::awaitingAnswer() const {
    return playerSpokeLast(deps_.save.getProcessList(sex_, charId_));
}

// The score is compared as text, so the script must spell it exactly as passed in. Lines that are
// absent or have no score are passed over.
int Conversation::findButton(const char* score) const {
    for (int k = 1; k <= 3; ++k) {
        auto l = line(p_ + k);
        if (l && l->size() >= 2 && (*l)[1] == score) return k;
    }
    return 0;
}

int Conversation::bestButton() const {
    return isRegularStage() ? findButton("10") : 0;
}

int Conversation::worstButton() const {
    if (!isRegularStage()) return 0;
    for (int k = 1; k <= 3; ++k) {  // the first negative one, as the entry and the tip use
        auto l = line(p_ + k);
        if (l && l->size() >= 2 && std::atoi((*l)[1].c_str()) < 0) return k;
    }
    return 0;
}

std::vector<OptionSlot> Conversation::options() const {
    if (isRegularStage()) return {{1, p_ + 1}, {2, p_ + 2}, {3, p_ + 3}};
    return {{2, dateSucceeds(impression_) ? N - 2 : N}};
}

// Finished must be tested first: the closing line leaves an even process list, so awaitingAnswer()
// is true then as well. The no-SMS cover is decided separately, by outOfSms().
CoverSkin Conversation::coverAtEntry() const {
    if (isFinished()) return CoverSkin::Finished;
    if (awaitingAnswer()) return CoverSkin::Waiting;
    return CoverSkin::None;
}

// The closing line spends no SMS, so a count of 0 must not block it.
bool Conversation::outOfSms() const {
    return isRegularStage() && deps_.sms.count() <= 0;
}

void Conversation::appendProcess(int lineNumber) {
    deps_.save.setProcessByNPC(sex_, charId_, lineNumber);
}

std::optional<Conversation::Choice> Conversation::choose(int button) {
    // Two lines in a row from the player would upset the parity that playerSpokeLast() depends on,
    // hence the awaitingAnswer() test.
    if (button < 1 || button > 3 || isFinished() || awaitingAnswer()) return std::nullopt;
    if (outOfSms()) return std::nullopt;
    if (isClosingStage() && button != 2) return std::nullopt;
    // One action: when a write fails nothing of it is kept, here or in the store.
    const Conversation before = *this;
    SaveStore::Transaction action(deps_.save);
    auto choice = chooseWithin(button);
    if (!action.commit()) {
        restore(before);
        return std::nullopt;
    }
    return choice;
}

// Puts back the fields chooseWithin() changes. They are copied one by one because Deps holds
// references, which rules out assigning the whole object; any further field changed there has to
// be added here too.
void Conversation::restore(const Conversation& before) {
    p_ = before.p_;
    impression_ = before.impression_;
    removeFlag_ = before.removeFlag_;
    removeId_ = before.removeId_;
    replies_ = before.replies_;
}

std::optional<Conversation::Choice> Conversation::chooseWithin(int button) {
    // Sending marks the aid as used, so the next stage's options, which p_ points to from here on,
    // cannot be thinned out before the answer is delivered.
    if (!removeFlag_) {
        removeFlag_ = true;
        deps_.save.setIsRemoveAnswer(sex_, charId_, true);
    }
    // Counted before use: the first reply makes it 1, which reads entry 0 of replyTimes_ below.
    ++replies_;
    Choice choice;
    if (isClosingStage()) {
        choice.line = p_ + 1;
        auto l = line(choice.line);
        choice.text = l && !l->empty() ? l->front() : "";
        appendProcess(choice.line);
        p_ = N + 1;
        deps_.save.setCurIndexByNPC(sex_, charId_, p_);
        choice.closingSent = true;
        choice.impression = impression_;
        return choice;
    }
    deps_.save.setAchNumByName("sendsms", deps_.save.getAchNumByName("sendsms") + 1);
    deps_.sms.spendOneSms();
    choice.line = p_ + button;
    auto l = line(choice.line);
    choice.text = l && !l->empty() ? l->front() : "";
    choice.score = l && l->size() >= 2 ? (*l)[1] : "0";
    // The impression has a floor of 0: 3 with a score of "-5" becomes 0, not -2.
    impression_ = std::max(0, impression_ + std::atoi(choice.score.c_str()));
    deps_.save.setImpression(sex_, charId_, impression_);
    appendProcess(choice.line);
    // Stages 1 to 9 start at 1 to 33 and step to the next start. At p_ = 37, an impression of 65
    // and a score of "5" make 70, so p_ becomes 41; a total of 69 would make it 43.
    if (p_ < N - 7) {
        p_ += 4;
    } else {
        // Stage 10 chosen: the impression now picks the closing answer.
        removeFlag_ = true;
        p_ = dateSucceeds(impression_) ? N - 3 : N - 1;
    }
    deps_.save.setCurIndexByNPC(sex_, charId_, p_);
    // Worked out after p_ has moved, so it belongs to the options that follow the answer.
    removeId_ = isRegularStage() ? worstButton() : 0;
    // Replies 1 to 10 use entries 0 to 9; a list too short for the entry falls back to 3 seconds.
    std::size_t entry = static_cast<std::size_t>(std::clamp(replies_, 1, 10) - 1);
    choice.replyDelay = entry < replyTimes_.size() ? replyTimes_[entry] : 3;
    choice.impression = impression_;
    deps_.notices.addTableBycharId(key_, choice.replyDelay, 0);
    return choice;
}

std::optional<Conversation::Delivery> Conversation::deliverAnswer() {
    auto arrival = answer_delivery::deliverReadyReply(deps_.save, deps_.notices, key_, sex_, false);
    if (!arrival || !arrival->appended) return std::nullopt;
    Delivery delivery;
    if (removeFlag_ && isRegularStage()) {
        removeFlag_ = false;
        delivery.removedOptionBack = true;
    }
    // choose() has already moved p_, so it is the line just delivered, for example 5 as the answer
    // in stage 1.
    delivery.line = p_;
    if (outOfSms()) {
        delivery.outOfSms = true;
        removeFlag_ = false;
    }
    return delivery;
}

std::optional<Conversation::Delivery> Conversation::instantReply(bool afterVideo) {
    // After the closing line the process list still reads as awaiting an answer, so the
    // isFinished() test is needed as well.
    if (!awaitingAnswer() || isFinished()) return std::nullopt;
    (void)afterVideo;  // either way an answer that came by itself leaves nothing to do
    auto arrival =
        answer_delivery::deliverPendingReply(deps_.save, deps_.notices, key_, sex_, false);
    if (!arrival || !arrival->appended) return std::nullopt;
    Delivery delivery;
    if (removeFlag_) {
        removeFlag_ = false;
        delivery.removedOptionBack = isRegularStage();
    }
    delivery.line = p_;
    return delivery;
}

int Conversation::removeWorstAnswer() {
    if (!isRegularStage()) return 0;
    int hidden = 0;
    for (int k = 1; k <= 3; ++k) {  // the last negative one, should there be several
        auto l = line(p_ + k);
        if (l && l->size() >= 2 && std::atoi((*l)[1].c_str()) < 0) hidden = k;
    }
    // Replaces the button worked out by worstButton(). The aid is used up and saved as such even
    // when no negative option was found.
    removeId_ = hidden;
    removeFlag_ = true;
    deps_.save.setIsRemoveAnswer(sex_, charId_, true);
    return hidden;
}

}  // namespace hl
