#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kv/KeyValueStore.h"

namespace hl {

// The save store's rows, key to value.
using StoreRows = std::map<std::string, std::string>;

// The journal of every commit of the save store, kept beside it by the autoplay so that a run
// killed at any moment can be checked: each action's keys and values are written before its
// commit ("B"), and its acknowledgement after the commit returned ("C"). A line is flushed to the
// system before the store goes on, so a line written survives the process being killed.
//
//   B <seq> <count>\t<key>\t<value>...   the action about to commit (tabs, newlines escaped)
//   C <seq>                               committed: acknowledged
//   R <seq>                               rolled back (never kept)
//   A <seq> / D <seq>                     after a kill, the action in doubt was found kept / not
//   T <epoch>                             the game's clock after a step of the autoplay
class StoreJournal {
  public:
    // Opens (creating) the journal at `path` for appending; false when it cannot be written.
    bool open(const std::string& path);
    [[nodiscard]] bool isOpen() const { return file_ != nullptr; }
    ~StoreJournal();

    // Writes one action before its commit; returns its number.
    long long begin(const StoreRows& writes);
    void line(char kind, long long seq);

    // Where the next number starts (after reading an existing journal).
    void setNextSeq(long long seq) { nextSeq_ = seq; }

  private:
    std::FILE* file_ = nullptr;
    long long nextSeq_ = 1;
};

// What a journal says the store must hold.
struct JournalReplay {
    StoreRows acknowledged;  // every acknowledged action applied in order
    long long actions = 0;   // acknowledged actions
    long long lastSeq = 0;
    long long lastTime = 0;  // the last "T" line
    // The last action written but neither acknowledged nor resolved (the process died during its
    // commit): it may be kept whole or not at all.
    std::optional<std::pair<long long, StoreRows>> inDoubt;
    bool empty = true;
};
[[nodiscard]] JournalReplay replayJournal(const std::string& path);

// The store compared with the journal after a restart.
struct JournalCheck {
    long long actions = 0;            // acknowledged actions checked
    std::vector<std::string> lost;    // keys whose acknowledged value is not in the store
    std::vector<std::string> extra;   // keys the store holds that no action wrote
    bool torn = false;                // the action in doubt was kept in part
    std::optional<bool> inDoubtKept;  // whether the action in doubt is in the store
    [[nodiscard]] bool inDoubt() const { return inDoubtKept.has_value(); }
    [[nodiscard]] bool ok() const { return lost.empty() && extra.empty() && !torn; }
};
[[nodiscard]] JournalCheck checkAgainstJournal(const JournalReplay& replay, const StoreRows& store);

// The game's store with the journal written around every commit and a copy of every row in
// memory (what the autoplay's checks read). Sets outside an action are journaled one by one.
class JournaledStore final : public KeyValueStore {
  public:
    JournaledStore(std::unique_ptr<KeyValueStore> inner, StoreRows rows, StoreJournal& journal);

    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;

    // Every row as committed.
    [[nodiscard]] const StoreRows& rows() const { return rows_; }

  private:
    std::unique_ptr<KeyValueStore> inner_;
    StoreRows rows_;
    StoreJournal& journal_;
    bool inAction_ = false;
    StoreRows pending_;
};

}  // namespace hl
