#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class ContentSource;
class NoticeQueue;
class SaveStore;

// How notices reach the save store, for every screen that consumes them (the conversation
// screen, the message list, the discover page): each delivery is one transaction that also takes
// the notice out of "noticeinfo", so a kill leaves either both or neither.
namespace answer_delivery {

// Whether character `id` of `sex` awaits its answer: the player spoke last (the process list
// has an even count) and the script is not finished.
[[nodiscard]] bool awaitsAnswer(const SaveStore& save, const std::string& sex, long long id);

struct Arrival {
    std::string sex;
    int id = 0;
    bool appended = false;    // the answer line was added (false: none was awaited)
    bool currentSex = false;  // of the partner sex the player is dating now
};

// The answer of `key` arrives: its saved stage start is appended when an answer was awaited,
// its remove flag is cleared and its row moves to the front of its message list; with
// `countUnread`, an answer of the current partner sex also raises the unread badge. The ready
// reply notice of `key` is consumed in the same transaction. nullopt for a malformed key (the
// notice is still consumed).
std::optional<Arrival> deliverReadyReply(SaveStore& save, NoticeQueue& notices,
                                         const std::string& key, const std::string& currentSex,
                                         bool countUnread);

// The same for a pending (not yet due) reply notice: the instant reply and the reward refresh.
std::optional<Arrival> deliverPendingReply(SaveStore& save, NoticeQueue& notices,
                                           const std::string& key, const std::string& currentSex,
                                           bool countUnread);

// The message list's per-frame step: the first ready reply notice (of either partner sex),
// whatever circle posts are ready before it.
std::optional<Arrival> takeReadyReply(SaveStore& save, NoticeQueue& notices,
                                      const std::string& currentSex);

// The reward refresh: every pending reply notice of both sexes at once, in stored order.
std::vector<Arrival> deliverAllPendingReplies(SaveStore& save, NoticeQueue& notices,
                                              const std::string& currentSex);

// A ready circle post notice: post `post` of `key` goes into its partner sex's friend circle,
// with its publication time, "friendsms" counts it, the next post is queued and the notice is
// consumed, in one transaction.
void publishCirclePost(SaveStore& save, NoticeQueue& notices, const ContentSource& content,
                       long long now, const std::string& key, int post);

// The discover page's per-frame step: publishes the first ready circle post notice, whatever
// answers are ready before it. The character whose post went out, nullopt when there was none.
std::optional<std::string> publishReadyCirclePost(SaveStore& save, NoticeQueue& notices,
                                                  const ContentSource& content, long long now);

}  // namespace answer_delivery
}  // namespace hl
