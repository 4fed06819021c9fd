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

// The save store's core: typed access to any flat key of the key-value store, and the action
// scopes. Stateless: every get reads the store, every set writes it at once. One player action
// is one Transaction: its sets become durable together, and a get inside it sees the sets made
// before; a set outside any transaction commits at once. The game's named keys are layered over
// it: SaveGlobalKeys, SavePartnerKeys, then SaveStore, the whole store game code reaches.
class SaveKeys {
  public:
    SaveKeys(KeyValueStore& store, const Clock& clock) : store_(store), clock_(clock) {}

    // The scope of one player action (RAII). A Transaction opened while another is open joins
    // it: only the outermost commits. Leaving the scope commits. When any set of the action
    // fails, none of its sets is kept: the store rolls back, the rollback listeners reread what
    // they hold in memory and the write-failure handler tells the player.
    class Transaction {
      public:
        explicit Transaction(SaveKeys& save);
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
        SaveKeys& save_;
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
    void setInt(const std::string& key, long long value);  // a count or a date, as setNumber
    void setFlag(const std::string& key, bool value);

  protected:
    // A character's or post's id as its keys spell it ("impression" + "12").
    [[nodiscard]] static std::string idText(long long id) { return std::to_string(id); }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    bool write(const std::string& key, const std::string& value);
    [[nodiscard]] std::string nowHourMinute() const;
    // "#"-joined id lists: `id` appended, or every `id` taken out (`whenEmpty` is left then; an
    // absent key reads as `whenAbsent`).
    void appendToList(const std::string& key, long long id);
    void removeFromList(const std::string& key, long long id, const std::string& whenEmpty,
                        const std::string& whenAbsent = "");

  private:
    void beginAction();
    bool endAction(bool keep);
    void reportWriteFailure();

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
