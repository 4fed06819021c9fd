#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hl {

class KeyValueStore;
class Clock;

// The largest magnitude a number key may hold (epoch seconds for millions of years, every
// counter); a stored text beyond it reads as the key's default.
inline constexpr long long kMaxStoredNumber = 1'000'000'000'000'000LL;

// The player's progress as flat keys of the key-value store (reached in game code as
// SaveUtils()). Stateless: every get reads the store, every set writes it at once. Keys are the
// key word joined to the partner sex prefix, the character number and the post number without a
// separator ("girlimpression8", "girl8circledianzan2"). Lists are "#"-joined texts whose items
// are compared as texts.
//
// One player action is one Transaction: its sets become durable together, and a get inside it
// sees the sets made before. A set outside any transaction commits at once.
class SaveStore {
  public:
    SaveStore(KeyValueStore& store, const Clock& clock) : store_(store), clock_(clock) {}

    // The scope of one player action (RAII). A Transaction opened while another is open joins
    // it: only the outermost commits. Leaving the scope commits. When any set of the action
    // fails, none of its sets is kept: the store rolls back, the rollback listeners reread what
    // they hold in memory and the write-failure handler tells the player.
    class Transaction {
      public:
        explicit Transaction(SaveStore& save);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // Ends this scope now. The outermost returns whether every set of the action was made
        // durable; a nested one returns whether every set so far was written (the outermost
        // still decides).
        bool commit();
        // Ends the action with none of its sets kept (a nested cancel drops the whole action).
        // No failure is reported to the player.
        void cancel();

      private:
        SaveStore& save_;
        bool ended_ = false;
    };

    [[nodiscard]] bool inTransaction() const { return depth_ > 0; }
    // Called when sets were lost: an action rolled back for a failed write, or a single set
    // outside an action failed. The game shows its dialog from here.
    void setWriteFailureHandler(std::function<void()> handler) {
        onWriteFailure_ = std::move(handler);
    }
    // Called at the outermost commit of an action: `before` while it is still open (what it
    // writes joins the action), `after` once the action is durable. The data record rides with
    // the actions that change it this way (DataManager).
    void setCommitHooks(std::function<void()> before, std::function<void()> after) {
        beforeCommit_ = std::move(before);
        afterCommit_ = std::move(after);
    }
    // Called after an action's sets were dropped, so that copies in memory reread the store.
    void addRollbackListener(const void* owner, std::function<void()> listener);
    void removeRollbackListener(const void* owner);
    // Sets or commits that failed since the store was made.
    [[nodiscard]] long long writeFailures() const { return writeFailures_; }

    // --- typed access to any key ---
    [[nodiscard]] std::string getText(const std::string& key, const std::string& def) const;
    // The stored number; nullopt when the stored text is not a plain decimal number within
    // ±kMaxStoredNumber, `def` when absent.
    [[nodiscard]] std::optional<double> getNumber(const std::string& key, double def) const;
    // The stored whole number; any other text (fractions, hex, out of range) reads as `def`,
    // with a console line.
    [[nodiscard]] long long getInt(const std::string& key, long long def) const;
    [[nodiscard]] bool getFlag(const std::string& key, bool def) const;
    bool setText(const std::string& key, const std::string& value);  // false: not written
    void setNumber(const std::string& key, double value);
    void setFlag(const std::string& key, bool value);

    // --- global values ---
    [[nodiscard]] bool getFirstLogin() const;
    void setFirstLogin(bool value);
    [[nodiscard]] std::string getRoleSex() const;
    void setRoleSex(const std::string& sex);
    [[nodiscard]] std::string getRoleName() const;
    void setRoleName(const std::string& name);
    [[nodiscard]] long long getIconId() const;
    void setIconId(long long id);
    [[nodiscard]] std::string getNoticeInfos() const;
    void setNoticeInfos(const std::string& text);
    [[nodiscard]] long long getSmsNums() const;
    void setSmsNums(long long n);
    [[nodiscard]] long long getDiamondsNums() const;
    void setDiamondsNums(long long n);
    void addDiamondsNums(long long amount);
    [[nodiscard]] std::string getSmsSaveDate() const;
    void setSmsSaveDate(const std::string& value);
    void setSmsSaveDate(long long epochSeconds);
    [[nodiscard]] bool getSoundEnable() const;
    void setSoundEnable(bool value);
    [[nodiscard]] long long getGuideType() const;
    void setGuideType(long long type);
    [[nodiscard]] long long getAchNumByName(const std::string& name) const;
    void setAchNumByName(const std::string& name, long long n);
    [[nodiscard]] long long getAchLevelByName(const std::string& name) const;
    void setAchLevelByName(const std::string& name, long long level);

    // --- per partner sex ---
    [[nodiscard]] std::string getTalkList(const std::string& sex) const;
    void setTalkList(const std::string& sex, const std::string& list);
    void addTalkList(const std::string& sex, long long id);
    void removeTalkList(const std::string& sex, long long id);
    void moveTalkList(const std::string& sex, long long id);
    // 1-based position of `id` in the message list; nullopt when absent.
    [[nodiscard]] std::optional<int> findPosByList(const std::string& sex, long long id) const;
    [[nodiscard]] std::string getKeepList(const std::string& sex) const;
    void addKeepList(const std::string& sex, long long id);
    [[nodiscard]] std::string getLostList(const std::string& sex) const;
    void setLostList(const std::string& sex, const std::string& list);
    void removeLostList(const std::string& sex, long long id);
    [[nodiscard]] long long getNewMessageNums(const std::string& sex) const;
    void setNewMessageNums(const std::string& sex, long long n);
    [[nodiscard]] std::string getSweepChatIds(const std::string& sex) const;
    void setSweepChatIds(const std::string& sex, const std::string& list);
    void removeSweepChatIds(const std::string& sex, long long id);
    [[nodiscard]] std::string getRemainSweepIds(const std::string& sex) const;
    void setRemainSweepIds(const std::string& sex, const std::string& list);
    void removeRemainChatIds(const std::string& sex, long long id);
    [[nodiscard]] long long getSweepDate(const std::string& sex) const;
    void setSweepDate(const std::string& sex, long long epochSeconds);
    [[nodiscard]] long long getShakeCounts(const std::string& sex) const;
    void setShakeCounts(const std::string& sex, long long n);
    [[nodiscard]] long long getShakeId(const std::string& sex) const;
    void setShakeId(const std::string& sex, long long id);
    [[nodiscard]] long long getShakeDistance(const std::string& sex) const;
    void setShakeDistance(const std::string& sex, long long metres);
    [[nodiscard]] long long getShakeDate(const std::string& sex) const;
    void setShakeDate(const std::string& sex, long long epochSeconds);
    [[nodiscard]] std::string getCircleRecord(const std::string& sex) const;
    void setCircleRecord(const std::string& sex, const std::string& list);
    [[nodiscard]] long long getNewFriendSmsId(const std::string& sex) const;
    void setNewFriendSmsId(const std::string& sex, long long id);

    // --- per character (the caller joins the key word and the number: "curIndex" + id) ---
    [[nodiscard]] long long getCurIndexByNPC(const std::string& sex, const std::string& key) const;
    void setCurIndexByNPC(const std::string& sex, const std::string& key, long long index);
    // The process list and the parallel time list ("process" + id).
    [[nodiscard]] std::pair<std::string, std::string> getProcessByNPC(const std::string& sex,
                                                                      const std::string& key) const;
    void setProcessByNPC(const std::string& sex, const std::string& key, long long line);
    void resetProcessByNpc(const std::string& sex, const std::string& key);
    // The same by character number ("curIndex" + id, "process" + id).
    [[nodiscard]] long long getCurIndexByNPC(const std::string& sex, long long id) const;
    void setCurIndexByNPC(const std::string& sex, long long id, long long index);
    [[nodiscard]] std::pair<std::string, std::string> getProcessByNPC(const std::string& sex,
                                                                      long long id) const;
    void setProcessByNPC(const std::string& sex, long long id, long long line);
    void resetProcessByNpc(const std::string& sex, long long id);
    [[nodiscard]] long long getImpression(const std::string& sex, long long id) const;
    void setImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] long long getMaxImpression(const std::string& sex, long long id) const;
    void setMaxImpression(const std::string& sex, long long id, long long value);
    [[nodiscard]] bool getIsRemoveAnswer(const std::string& sex, long long id) const;
    void setIsRemoveAnswer(const std::string& sex, long long id, bool value);
    [[nodiscard]] long long getCountDownByFailId(const std::string& sex, long long id) const;
    void setCountDownByFailId(const std::string& sex, long long id, long long epochSeconds);
    [[nodiscard]] bool getIsHeard(const std::string& sex, long long id) const;
    void setIsHeard(const std::string& sex, long long id, bool value);

    // --- per circle post ---
    [[nodiscard]] bool getCircleDianZan(const std::string& sex, long long id, int post) const;
    void setCircleDianZan(const std::string& sex, long long id, int post, bool value);
    [[nodiscard]] std::string getCirclePublishDate(const std::string& sex, long long id,
                                                   int post) const;
    void setCirclePublishDate(const std::string& sex, long long id, int post,
                              const std::string& value);

  private:
    bool write(const std::string& key, const std::string& value);
    void beginAction();
    bool endAction(bool keep);
    void reportWriteFailure();
    [[nodiscard]] std::string nowHourMinute() const;
    void removeFromList(const std::string& key, long long id, const std::string& whenEmpty);
    void appendToList(const std::string& key, long long id);

    KeyValueStore& store_;
    const Clock& clock_;
    int depth_ = 0;
    bool failed_ = false;     // a set of the open action failed (or its begin did)
    bool cancelled_ = false;  // a scope of the open action asked to drop it
    long long writeFailures_ = 0;
    std::function<void()> onWriteFailure_;
    std::function<void()> beforeCommit_, afterCommit_;
    std::vector<std::pair<const void*, std::function<void()>>> rollbackListeners_;
};

// "#"-joined list helpers shared by the game's list keys.
namespace hash_list {
[[nodiscard]] std::vector<std::string> split(const std::string& list);
[[nodiscard]] std::string join(const std::vector<std::string>& items);
[[nodiscard]] std::string numberText(double value);  // shortest decimal text ("8", "2.5")
}  // namespace hash_list

}  // namespace hl
