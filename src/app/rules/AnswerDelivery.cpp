/*
 * Moves notices out of the queue and into the save store as conversation answers or friend-circle
 * posts. Each delivery removes its notice and writes its effects inside one transaction. The ready
 * and pending reply paths differ only in how the notice is removed, and both go through arrive.
 * The per-frame steps handle at most one notice per call, while the reward refresh wraps all its
 * deliveries in one outer transaction.
 */
#include "app/rules/AnswerDelivery.h"

#include "app/NoticeQueue.h"
#include "app/items/ContentSource.h"
#include "app/rules/Conversation.h"
#include "app/utils/SaveStore.h"

namespace hl::answer_delivery {

// Both conditions matter: the player must have spoken last, and the current index must not have
// passed Conversation::N, the last one that still awaits an answer.
bool awaitsAnswer(const SaveStore& save, const std::string& sex, long long id) {
    return Conversation::playerSpokeLast(save.getProcessList(sex, id)) &&
           save.getCurIndexByNPC(sex, id) <= Conversation::N;
}

namespace {

// The remove flag is cleared even when nothing is awaited, but the append, the move in the list
// and the badge happen only for an awaited answer. An answer of the other sex never raises the
// badge, whatever countUnread says.
Arrival arrive(SaveStore& save, const CharacterKey& who, const std::string& currentSex,
               bool countUnread) {
    Arrival a{who.sex, who.id, false, who.sex == currentSex};
    save.setIsRemoveAnswer(who.sex, who.id, false);
    if (!awaitsAnswer(save, who.sex, who.id)) return a;  // keep the list's parity
    save.setProcessByNPC(who.sex, who.id, save.getCurIndexByNPC(who.sex, who.id));
    a.appended = true;
    save.moveTalkList(who.sex, who.id);
    if (countUnread && a.currentSex) {
        save.setNewMessageNums(who.sex, save.getNewMessageNums(who.sex) + 1);
    }
    return a;
}

}  // namespace

std::optional<Arrival> deliverReadyReply(SaveStore& save, NoticeQueue& notices,
                                         const std::string& key, const std::string& currentSex,
                                         bool countUnread) {
    SaveStore::Transaction action(save);
    // A reply notice is removed under number 0; circle posts use their post number.
    notices.removeReady(key, 0);
    auto who = splitCharacterKey(key);
    if (!who) return std::nullopt;
    Arrival a = arrive(save, *who, currentSex, countUnread);
    if (!action.commit()) return std::nullopt;
    return a;
}

std::optional<Arrival> deliverPendingReply(SaveStore& save, NoticeQueue& notices,
                                           const std::string& key, const std::string& currentSex,
                                           bool countUnread) {
    SaveStore::Transaction action(save);
    notices.removeNoticeCharId(key, 0);
    auto who = splitCharacterKey(key);
    if (!who) return std::nullopt;
    Arrival a = arrive(save, *who, currentSex, countUnread);
    if (!action.commit()) return std::nullopt;
    return a;
}

std::optional<Arrival> takeReadyReply(SaveStore& save, NoticeQueue& notices,
                                      const std::string& currentSex) {
    const NoticeEntry* ready = notices.firstReady(NoticeKind::Reply);
    if (!ready) return std::nullopt;
    // Copied because the delivery removes the notice that `ready` points to.
    const std::string key = ready->char_id;
    return deliverReadyReply(save, notices, key, currentSex, true);
}

std::vector<Arrival> deliverAllPendingReplies(SaveStore& save, NoticeQueue& notices,
                                              const std::string& currentSex) {
    // Keys are gathered first, since each delivery takes an entry out of the pending list being
    // walked.
    std::vector<std::string> keys;
    for (const auto& entry : notices.pending()) {
        if (noticeKind(entry.nums) == NoticeKind::Reply) keys.push_back(entry.char_id);
    }
    std::vector<Arrival> arrivals;
    SaveStore::Transaction action(save);
    for (const auto& key : keys) {
        if (auto a = deliverPendingReply(save, notices, key, currentSex, true)) {
            arrivals.push_back(*a);
        }
    }
    // The outer commit decides: if it fails, arrivals reported by the inner calls are discarded
    // too.
    if (!action.commit()) return {};
    return arrivals;
}

void publishCirclePost(SaveStore& save, NoticeQueue& notices, const ContentSource& content,
                       long long now, const std::string& key, int post) {
    SaveStore::Transaction action(save);
    notices.removeReady(key, post);
    auto who = splitCharacterKey(key);
    if (!who) return;
    const std::string entry = std::to_string(who->id) + "-" + std::to_string(post);
    const std::string record = save.getCircleRecord(who->sex);
    // The newest entry goes first: character 12's post 2 put onto "7-1" gives "12-2#7-1".
    save.setCircleRecord(who->sex, record.empty() ? entry : entry + "#" + record);
    save.setCirclePublishDate(who->sex, who->id, post, std::to_string(now));
    save.setAchNumByName("friendsms", save.getAchNumByName("friendsms") + 1);
    // Posts 1 and 2 queue their successor, with a delay of 10 when the content gives none; post 3
    // ends the chain.
    if (post < 3) {
        notices.addTableBycharId(key, content.circlePostDelay(key, post + 1).value_or(10),
                                 post + 1);
    }
}

std::optional<std::string> publishReadyCirclePost(SaveStore& save, NoticeQueue& notices,
                                                  const ContentSource& content, long long now) {
    const NoticeEntry* ready = notices.firstReady(NoticeKind::CirclePost);
    if (!ready) return std::nullopt;
    const std::string key = ready->char_id;  // copied: publishing consumes the notice
    publishCirclePost(save, notices, content, now, key, ready->nums);
    return key;
}

}  // namespace hl::answer_delivery
