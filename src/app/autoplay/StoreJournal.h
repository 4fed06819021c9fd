#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/kv/KeyValueStore.h"
#include "platform/record/RecordStore.h"

namespace hl {

// The save store's rows, key to value.
using StoreRows = std::map<std::string, std::string>;

// The data record's fields as rows beside the store's: "data.dat:<field>" to the field's JSON.
// No row when there is no record.
[[nodiscard]] StoreRows recordRows(const std::optional<nlohmann::json>& record);

// The journal of every commit of the save store and every write of the data record (its fields
// as recordRows), kept beside them by the autoplay so that a run killed at any moment can be
// checked: each action's keys and values are written before its commit ("B"), and its
// acknowledgement after the commit returned ("C"). A line is flushed to the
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
// An action also holds what it changed in the data record (read through the record view at its
// begin and commit) and the record writes made during it: all of that is acknowledged with its
// commit, and must then be in data.dat.
class JournaledStore final : public KeyValueStore {
  public:
    JournaledStore(std::unique_ptr<KeyValueStore> inner, StoreRows rows, StoreJournal& journal);
    // The record's fields as data.dat holds them at the start, and the running game's record
    // (the view may give nullopt; null: what actions change in it is not watched).
    void watchRecord(StoreRows fields, const std::function<std::optional<nlohmann::json>()>* view) {
        record_ = std::move(fields);
        recordView_ = view;
    }

    [[nodiscard]] std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool begin() override;
    bool commit() override;
    void rollback() override;

    // Every row as committed.
    [[nodiscard]] const StoreRows& rows() const { return rows_; }

    // A write of the whole record through `records`, journaled: with the open action, else as
    // an action of its own.
    bool saveRecord(RecordStore& records, const nlohmann::json& record);

  private:
    [[nodiscard]] StoreRows recordNow() const;

    std::unique_ptr<KeyValueStore> inner_;
    StoreRows rows_;
    StoreJournal& journal_;
    bool inAction_ = false;
    StoreRows pending_;
    const std::function<std::optional<nlohmann::json>()>* recordView_ = nullptr;
    StoreRows record_;  // the record's fields as acknowledged
    StoreRows recordAtBegin_;
};

// The game's data record with every write journaled through the store's journal.
class JournaledRecordStore final : public RecordStore {
  public:
    JournaledRecordStore(std::unique_ptr<RecordStore> inner, JournaledStore& store)
        : inner_(std::move(inner)), store_(store) {}

    std::optional<nlohmann::json> load() override { return inner_->load(); }
    bool save(const nlohmann::json& record) override { return store_.saveRecord(*inner_, record); }
    [[nodiscard]] std::string seal(const nlohmann::json& record) const override {
        return inner_->seal(record);
    }
    [[nodiscard]] std::optional<nlohmann::json> open(const std::string& bytes) const override {
        return inner_->open(bytes);
    }

  private:
    std::unique_ptr<RecordStore> inner_;
    JournaledStore& store_;
};

}  // namespace hl
