#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class ContentSource;
class NoticeQueue;
class SaveStore;

// The message list's rules: row previews, unread state, failure countdown texts, and delivering
// the characters' answers that fall due while the main screen is shown.
namespace message_list {

// Cuts `text` to at most `maxBytes` bytes without splitting a UTF-8 character.
[[nodiscard]] std::string cutUtf8(const std::string& text, std::size_t maxBytes);

// The row's preview of script line `line` of `key`: "[语音]" for the voice message, at most 50
// bytes, line breaks removed (emoji codes stay; the row draws them).
[[nodiscard]] std::string preview(const ContentSource& content, const std::string& key, int line);

// A conversation is unread while the character has spoken last (odd process list).
[[nodiscard]] bool isUnread(const std::string& processList);

// The unread rows of a partner sex's message list.
[[nodiscard]] int countUnread(const SaveStore& save, const std::string& sex);

// Whether the conversation with character `id` of `sex`, opened from its row, has instant
// replies: the first character's always, any other's once it is in the keep list (its date
// succeeded).
[[nodiscard]] bool repliesInstantly(const SaveStore& save, const std::string& sex, int id);

// A failed row: seconds of failure countdown left (negative once it has ended) and its text.
struct FailureCountdown {
    long long secondsLeft = 0;
    bool running = false;
    std::string text;  // "00:20:00后重新再约" or "点击重新再约"
};
[[nodiscard]] FailureCountdown failureCountdown(long long failTime, long long failedCdSeconds,
                                                long long now);

// The answer of character `id` of `sex` arrives: its saved stage start is appended to its
// process list and its remove flag cleared. Returns false (and changes nothing) when no answer
// was awaited.
bool deliverAnswer(SaveStore& save, const std::string& sex, int id);

struct Arrival {
    std::string sex;
    int id = 0;
    bool currentSex = false;  // the row moves to the top and counts as unread
};

// The per-frame step: takes the first ready notice when it is a reply notice (of either partner
// sex), delivers it, moves its row to the front and counts it unread for the current partner sex.
std::optional<Arrival> takeReadyReply(SaveStore& save, NoticeQueue& notices,
                                      const std::string& currentSex);

// The reward refresh: delivers every pending reply notice of both sexes at once, in stored order.
std::vector<Arrival> deliverAllPendingReplies(SaveStore& save, NoticeQueue& notices,
                                              const std::string& currentSex);

}  // namespace message_list
}  // namespace hl
