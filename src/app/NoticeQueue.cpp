/*
 * Keeps two in-memory lists, pending and ready, in step with one text held by the save store. An
 * addition goes to the pending list and the end of the text, a tick moves due entries to the ready
 * list, and consuming a notice erases it there. Ticks that change something and removals rebuild
 * the whole text from both lists, so StringToTableByNoticeInfos has to load it first or the
 * entries saved earlier are lost. The text does not record which entries were ready; a reload
 * makes them pending, and only the rollback path sorts them again.
 */
#include "app/NoticeQueue.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "app/utils/SaveStore.h"
#include "platform/clock/Clock.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Accepts an optional minus and then digits to the end, so "12a", "+5" and " 5" fail although
// stoll alone would take them. `out` is written only on success.
bool parseWhole(const std::string& text, long long& out) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    }
    // stoll throws for digits beyond the range of long long; catching that turns the entry into a
    // malformed one that the loader skips.
    try {
        out = std::stoll(text);
    } catch (...) {
        return false;
    }
    return true;
}

// Due when save_times + times <= now, without overflow for hand-edited extremes.
bool isDue(const NoticeEntry& e, long long now) {
    long long readyAt = 0;
    // The sum can overflow downwards only with a negative delay, which means long due, and upwards
    // only with a positive one, which means never due.
    if (__builtin_add_overflow(e.save_times, e.times, &readyAt)) return e.times < 0;
    return readyAt <= now;
}

}  // namespace

NoticeQueue::NoticeQueue(SaveStore& save, const Clock& clock) : save_(save), clock_(clock) {
    // The listener captures `this` and is registered under it, so the destructor has to remove it.
    save_.addRollbackListener(this, [this] { rereadAfterRollback(); });
}

NoticeQueue::~NoticeQueue() {
    save_.removeRollbackListener(this);
}

// After a dropped action the saved text is what it was before; the lists follow it. Notices
// still ready stay ready; one the dropped action had consumed is pending again (and, being due,
// ready at the next tick).
void NoticeQueue::rereadAfterRollback() {
    // The old ready list is set aside because the reload below puts every entry into info_.
    std::vector<NoticeEntry> wasReady = std::move(result_);
    result_.clear();
    StringToTableByNoticeInfos();
    std::vector<NoticeEntry> pending;
    for (auto& entry : info_) {
        auto same = std::find_if(wasReady.begin(), wasReady.end(), [&](const NoticeEntry& r) {
            return r.char_id == entry.char_id && r.save_times == entry.save_times &&
                   r.times == entry.times && r.nums == entry.nums;
        });
        if (same != wasReady.end()) {
            // A match is used up, so of two identical saved entries with one ready before, one
            // becomes ready and the other stays pending.
            wasReady.erase(same);
            result_.push_back(entry);
        } else {
            pending.push_back(entry);
        }
    }
    info_ = std::move(pending);
}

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
    // "girl8-1000-3-0" gives four parts; "girl8-1000--3-0" gives five and is refused.
    if (parts.size() != 4 || parts[0].empty()) return false;
    long long saved = 0, times = 0, nums = 0;
    if (!parseWhole(parts[1], saved) || !parseWhole(parts[2], times) ||
        !parseWhole(parts[3], nums) || nums < 0 || nums > 3) {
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
    // Ready entries are written first, so that after a reload they are also the first to be moved
    // by the tick.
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
    // Appending keeps saved entries that did not parse, whereas SaveNoticeInfos drops them.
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
    std::vector<NoticeEntry> waiting;
    waiting.reserve(info_.size());
    for (auto& entry : info_) {
        if (entry.save_times > now) {  // the clock was set back: count from now
            // Saved at 5000 with a delay of 3 and the clock now at 1000, the notice is due at 1003
            // instead of 5003.
            entry.save_times = now;
            changed = true;
        }
        if (isDue(entry, now)) {
            result_.push_back(std::move(entry));
            changed = true;
        } else {
            waiting.push_back(std::move(entry));
        }
    }
    info_ = std::move(waiting);
    // An idle tick leaves the save untouched.
    if (changed) SaveNoticeInfos();
}

// The pointer refers into result_, so it must not be used after a tick or a removal.
const NoticeEntry* NoticeQueue::firstReady(NoticeKind kind) const {
    for (const auto& entry : result_) {
        if (noticeKind(entry.nums) == kind) return &entry;
    }
    return nullptr;
}

bool NoticeQueue::removeReady(const std::string& key, int nums) {
    auto it = std::find_if(result_.begin(), result_.end(), [&](const NoticeEntry& e) {
        return e.char_id == key && e.nums == nums;
    });
    if (it == result_.end()) return false;
    result_.erase(it);
    SaveNoticeInfos();
    return true;
}

std::string NoticeQueue::getTableCharId() const {
    return result_.empty() ? std::string() : result_.front().char_id;
}

// 0 means either a reply at the front or an empty list; getTableSize tells them apart.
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
