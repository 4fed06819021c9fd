#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hl {

class Clock;
class SaveStore;

// A timed notice: a character's answer to the player's last choice (nums 0) or the character's
// k-th friend-circle post (nums k, 1 to 3), ready `times` seconds after `save_times`.
struct NoticeEntry {
    std::string char_id;  // character key, e.g. "girl8"
    long long save_times = 0;
    long long times = 3;
    int nums = 0;
};

// The application object's notice queue. Pending notices become ready on the one-second tick;
// screens poll the ready list and consume one notice per poll. Every notice stays in the saved
// "noticeinfo" text (entries "char_id-save_times-times-nums" joined by "#") until it is
// consumed, so a notice that fell due but was not shown before the game closed comes back after
// a restart and is ready in the first tick.
class NoticeQueue {
  public:
    NoticeQueue(SaveStore& save, const Clock& clock) : save_(save), clock_(clock) {}

    // Fills the pending list from the saved text; entries that do not parse are skipped with a
    // console line.
    void StringToTableByNoticeInfos();
    // Rewrites the saved text from the ready and pending lists.
    void SaveNoticeInfos();

    void addTableBycharId(const std::string& key, long long delay = 3, int nums = 0);
    // Removes the first pending notice of that key and kind; its 1-based position, or 0.
    int removeNoticeCharId(const std::string& key, int nums = 0);
    [[nodiscard]] int getNoticeInfoPos(const std::string& key, int nums = 0) const;

    // Moves every due pending notice to the ready list, in list order.
    void updateTimes();

    [[nodiscard]] int getTableSize() const { return static_cast<int>(result_.size()); }
    [[nodiscard]] std::string getTableCharId() const;
    [[nodiscard]] int getNumsByCharId() const;
    // Consumes the first ready notice of that key (nothing when none has it).
    void removeTableBycharId(const std::string& key);
    // 1-based position of the first ready notice of that key, or 0.
    [[nodiscard]] int getTablePos(const std::string& key) const;

    [[nodiscard]] const std::vector<NoticeEntry>& pending() const { return info_; }
    [[nodiscard]] const std::vector<NoticeEntry>& ready() const { return result_; }

    // The saved text form of one entry, and its parse (false when malformed).
    [[nodiscard]] static std::string entryText(const NoticeEntry& entry);
    static bool parseEntry(const std::string& text, NoticeEntry& out);

  private:
    SaveStore& save_;
    const Clock& clock_;
    std::vector<NoticeEntry> info_;    // pending, in the order queued
    std::vector<NoticeEntry> result_;  // ready, oldest first
};

}  // namespace hl
