#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hl {

class ContentSource;
class NoticeQueue;
class SaveStore;

// The message list's rules: row previews, unread state and failure countdown texts (the answers
// that fall due while the main screen is shown are delivered by answer_delivery).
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
// When the row opens the countdown runs only with time left; once ticking it still shows
// "00:00:00" at its last second and ends the tick after.
[[nodiscard]] FailureCountdown failureCountdown(long long failTime, long long failedCdSeconds,
                                                long long now, bool ticking = false);

}  // namespace message_list
}  // namespace hl
