#include "app/rules/MessageList.h"

#include <algorithm>

#include "app/NoticeQueue.h"
#include "app/items/ContentSource.h"
#include "app/rules/Conversation.h"
#include "app/rules/SmsEnergy.h"
#include "app/utils/SaveStore.h"

namespace hl::message_list {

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
    std::string text = l->front() == "sound" ? "[语音]" : l->front();
    text = cutUtf8(text, 50);
    std::string out;
    for (char ch : text) {
        if (ch != '\n' && ch != '\r') out += ch;
    }
    return out;
}

bool isUnread(const std::string& processList) {
    return hash_list::split(processList).size() % 2 == 1;
}

bool repliesInstantly(const SaveStore& save, const std::string& sex, int id) {
    if (id == 1) return true;
    const auto kept = hash_list::split(save.getKeepList(sex));
    return std::find(kept.begin(), kept.end(), std::to_string(id)) != kept.end();
}

int countUnread(const SaveStore& save, const std::string& sex) {
    int unread = 0;
    for (const auto& item : hash_list::split(save.getTalkList(sex))) {
        if (isUnread(save.getProcessByNPC(sex, "process" + item).first)) ++unread;
    }
    return unread;
}

FailureCountdown failureCountdown(long long failTime, long long failedCdSeconds, long long now) {
    FailureCountdown c;
    c.secondsLeft = failTime + failedCdSeconds - now;
    c.running = c.secondsLeft > 0;
    c.text = c.secondsLeft >= 0 && c.running ? formatDuration(c.secondsLeft) + "后重新再约"
                                             : "点击重新再约";
    return c;
}

bool deliverAnswer(SaveStore& save, const std::string& sex, int id) {
    const std::string n = std::to_string(id);
    const std::string process = save.getProcessByNPC(sex, "process" + n).first;
    save.setIsRemoveAnswer(sex, id, false);
    if (isUnread(process)) return false;  // nothing was awaited: keep the list's parity
    save.setProcessByNPC(sex, "process" + n, save.getCurIndexByNPC(sex, "curIndex" + n));
    return true;
}

namespace {

Arrival arrive(SaveStore& save, const CharacterKey& who, const std::string& currentSex) {
    deliverAnswer(save, who.sex, who.id);
    Arrival a{who.sex, who.id, who.sex == currentSex};
    if (a.currentSex) {
        save.moveTalkList(who.sex, who.id);
        save.setNewMessageNums(who.sex, save.getNewMessageNums(who.sex) + 1);
    }
    return a;
}

}  // namespace

std::optional<Arrival> takeReadyReply(SaveStore& save, NoticeQueue& notices,
                                      const std::string& currentSex) {
    if (notices.getTableSize() == 0 || notices.getNumsByCharId() != 0) return std::nullopt;
    const std::string key = notices.getTableCharId();
    notices.removeTableBycharId(key);
    auto who = splitCharacterKey(key);
    if (!who) return std::nullopt;
    return arrive(save, *who, currentSex);
}

std::vector<Arrival> deliverAllPendingReplies(SaveStore& save, NoticeQueue& notices,
                                              const std::string& currentSex) {
    std::vector<std::string> keys;
    for (const auto& entry : notices.pending()) {
        if (entry.nums == 0) keys.push_back(entry.char_id);
    }
    std::vector<Arrival> arrivals;
    for (const auto& key : keys) {
        notices.removeNoticeCharId(key, 0);
        if (auto who = splitCharacterKey(key)) arrivals.push_back(arrive(save, *who, currentSex));
    }
    return arrivals;
}

}  // namespace hl::message_list
