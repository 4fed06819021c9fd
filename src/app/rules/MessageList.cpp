/*
 * Derives what a message-list row shows from the script, the saved lists and the clock. Nothing is
 * kept between calls and nothing is written, so a row can be recomputed at any time. Unread state
 * rests on the process list alone, which the count reads once per talk-list entry.
 */
#include "app/rules/MessageList.h"

#include <algorithm>

#include "app/NoticeQueue.h"
#include "app/items/ContentSource.h"
#include "app/rules/Conversation.h"
#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"

namespace hl::message_list {

// With 3-byte characters and a limit of 50, byte 50 lies inside the character starting at 48, so
// 48 bytes are kept.
std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the character that crosses.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string preview(const ContentSource& content, const std::string& key, int line) {
    auto l = content.scriptLine(key, line);
    if (!l || l->empty()) return "";
    const std::string full = l->front() == "sound" ? "[语音]" : l->front();
    std::string text = cutUtf8(full, 50);
    if (text.size() < full.size()) {
        // A cut through an emoji code would leave its "/" or "/x" as stray text.
        const std::size_t slash = text.rfind('/');
        if (slash != std::string::npos && text.size() - slash <= 2) text.resize(slash);
        text += "…";
    }
    std::string out;
    for (char ch : text) {
        if (ch != '\n' && ch != '\r') out += ch;
    }
    return out;
}

bool isUnread(const std::string& processList) {
    return !Conversation::playerSpokeLast(processList);
}

bool repliesInstantly(const SaveStore& save, const std::string& sex, int id) {
    if (id == 1) return true;
    const auto kept = hash_list::split(save.getKeepList(sex));
    // Compares whole entries, so id 2 does not match a kept "12".
    return std::find(kept.begin(), kept.end(), std::to_string(id)) != kept.end();
}

int countUnread(const SaveStore& save, const std::string& sex) {
    int unread = 0;
    for (const auto& item : hash_list::split(save.getTalkList(sex))) {
        if (isUnread(save.getProcessList(sex, "process" + item))) ++unread;
    }
    return unread;
}

FailureCountdown failureCountdown(long long failTime, long long failedCdSeconds, long long now,
                                  bool ticking) {
    FailureCountdown c;
    c.secondsLeft = failTime + failedCdSeconds - now;
    // With failTime 1000 and a countdown of 1200, now 2200 leaves 0: already over for a row being
    // opened, still running for one that ticks until 2201.
    c.running = ticking ? c.secondsLeft >= 0 : c.secondsLeft > 0;
    c.text = c.running ? formatDuration(c.secondsLeft) + "后重新再约" : "点击重新再约";
    return c;
}

}  // namespace hl::message_list
