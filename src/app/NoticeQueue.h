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

// What a notice brings: a character's answer or a friend-circle post. Each screen consumes only
// the kinds it handles, so ready notices of different kinds never block one another.
enum class NoticeKind { Reply, CirclePost };
[[nodiscard]] inline NoticeKind noticeKind(int nums) {
    return nums == 0 ? NoticeKind::Reply : NoticeKind::CirclePost;
}

// The application object's notice queue. Pending notices become ready on the one-second tick;
// screens poll the ready list and consume one notice per poll. Every notice stays in the saved
// "noticeinfo" text (entries "char_id-save_times-times-nums" joined by "#") until it is
// consumed, so a notice that fell due but was not shown before the game closed comes back after
// a restart and is ready in the first tick.
class NoticeQueue {
  public:
    NoticeQueue(SaveStore& save, const Clock& clock);
    ~NoticeQueue();
    NoticeQueue(const NoticeQueue&) = delete;
    NoticeQueue& operator=(const NoticeQueue&) = delete;

    // Fills the pending list from the saved text; entries that do not parse are skipped with a
    // console line.
    void StringToTableByNoticeInfos();
    // Rewrites the saved text from the ready and pending lists.
    void SaveNoticeInfos();

    void addTableBycharId(const std::string& key, long long delay = 3, int nums = 0);
    // Removes the first pending notice of that key and kind; its 1-based position, or 0.
    int removeNoticeCharId(const std::string& key, int nums = 0);
    [[nodiscard]] int getNoticeInfoPos(const std::string& key, int nums = 0) const;

    // Moves every due pending notice to the ready list, in list order (one pass). A notice
    // queued "in the future" (the clock was set back since) is counted from now, so it never
    // waits longer than its own delay.
    void updateTimes();

    [[nodiscard]] int getTableSize() const { return static_cast<int>(result_.size()); }
    [[nodiscard]] std::string getTableCharId() const;
    [[nodiscard]] int getNumsByCharId() const;
    // Consumes the first ready notice of that key (nothing when none has it).
    void removeTableBycharId(const std::string& key);
    // The first ready notice of that kind (null when none), and the consumption of the first
    // ready notice of that key and post number (false when there is none).
    [[nodiscard]] const NoticeEntry* firstReady(NoticeKind kind) const;
    bool removeReady(const std::string& key, int nums);
    // 1-based position of the first ready notice of that key, or 0.
    [[nodiscard]] int getTablePos(const std::string& key) const;

    [[nodiscard]] const std::vector<NoticeEntry>& pending() const { return info_; }
    [[nodiscard]] const std::vector<NoticeEntry>& ready() const { return result_; }

    // The saved text form of one entry, and its parse (false when malformed).
    [[nodiscard]] static std::string entryText(const NoticeEntry& entry);
    static bool parseEntry(const std::string& text, NoticeEntry& out);

  private:
    void rereadAfterRollback();

    SaveStore& save_;
    const Clock& clock_;
    std::vector<NoticeEntry> info_;    // pending, in the order queued
    std::vector<NoticeEntry> result_;  // ready, oldest first
};

}  // namespace hl
