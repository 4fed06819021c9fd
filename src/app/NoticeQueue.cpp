#include "app/NoticeQueue.h"

#include <cctype>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

bool parseWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    }
    try {
        out = std::stoll(text);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace

std::string NoticeQueue::entryText(const NoticeEntry& e) {
    return e.char_id + "-" + std::to_string(e.save_times) + "-" + std::to_string(e.times) + "-" +
           std::to_string(e.nums);
}

bool NoticeQueue::parseEntry(const std::string& text, NoticeEntry& out) {
    // The character key holds no "-", so the last three "-" separate the numbers. A negative
    // number would bring its own "-"; the game never writes one.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash - start));
        if (dash == std::string::npos) break;
        start = dash + 1;
    }
    if (parts.size() != 4 || parts[0].empty()) return false;
    long long saved = 0, times = 0, nums = 0;
    if (!parseWhole(parts[1], saved) || !parseWhole(parts[2], times) ||
        !parseWhole(parts[3], nums)) {
        return false;
    }
    out = {parts[0], saved, times, static_cast<int>(nums)};
    return true;
}

void NoticeQueue::StringToTableByNoticeInfos() {
    info_.clear();
    for (const auto& item : hash_list::split(save_.getNoticeInfos())) {
        NoticeEntry entry;
        if (parseEntry(item, entry)) {
            info_.push_back(entry);
        } else {
            logLine("MyApp", "StringToTableByNoticeInfos", "跳过无法解析的通知: " + item);
        }
    }
}

void NoticeQueue::SaveNoticeInfos() {
    std::vector<std::string> items;
    for (const auto& e : result_)
        items.push_back(entryText(e));
    for (const auto& e : info_)
        items.push_back(entryText(e));
    save_.setNoticeInfos(hash_list::join(items));
}

void NoticeQueue::addTableBycharId(const std::string& key, long long delay, int nums) {
    NoticeEntry entry{key, clock_.nowSeconds(), delay, nums};
    info_.push_back(entry);
    logRaw("noticeInfo[nums]" + std::to_string(nums));
    std::string saved = save_.getNoticeInfos();
    save_.setNoticeInfos(saved.empty() ? entryText(entry) : saved + "#" + entryText(entry));
}

int NoticeQueue::removeNoticeCharId(const std::string& key, int nums) {
    int pos = getNoticeInfoPos(key, nums);
    if (pos == 0) return 0;
    info_.erase(info_.begin() + (pos - 1));
    SaveNoticeInfos();
    return pos;
}

int NoticeQueue::getNoticeInfoPos(const std::string& key, int nums) const {
    for (std::size_t i = 0; i < info_.size(); ++i) {
        if (info_[i].char_id == key && info_[i].nums == nums) return static_cast<int>(i) + 1;
    }
    return 0;
}

void NoticeQueue::updateTimes() {
    const long long now = clock_.nowSeconds();
    bool changed = false;
    for (auto it = info_.begin(); it != info_.end();) {
        if (now - it->save_times >= it->times) {
            result_.push_back(*it);
            it = info_.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed) SaveNoticeInfos();
}

std::string NoticeQueue::getTableCharId() const {
    return result_.empty() ? std::string() : result_.front().char_id;
}

int NoticeQueue::getNumsByCharId() const {
    return result_.empty() ? 0 : result_.front().nums;
}

void NoticeQueue::removeTableBycharId(const std::string& key) {
    int pos = getTablePos(key);
    if (pos == 0) return;
    result_.erase(result_.begin() + (pos - 1));
    SaveNoticeInfos();
}

int NoticeQueue::getTablePos(const std::string& key) const {
    for (std::size_t i = 0; i < result_.size(); ++i) {
        if (result_[i].char_id == key) return static_cast<int>(i) + 1;
    }
    return 0;
}

}  // namespace hl
