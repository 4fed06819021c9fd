#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/StoreJournal.h"

namespace hl {

class KeyValueStore;
class RecordStore;

// Keeps the save store's journal across the launches of one autoplay process: at every launch
// it compares what is in save.db and data.dat with what the journal acknowledged (a killed run
// included), then wraps the game's store and record so that every later commit and record write
// is journaled.
class JournalKeeper {
  public:
    explicit JournalKeeper(std::string dataDir);

    // Wraps the game's freshly opened store and record in place. Called by the game session at
    // each launch, before the game writes anything.
    void wrap(std::unique_ptr<KeyValueStore>& store, std::unique_ptr<RecordStore>& records);
    // The running game's data record as it is in memory (nullopt while there is none): what an
    // action changed in it is part of the action.
    void setRecordView(std::function<std::optional<nlohmann::json>()> view) {
        recordView_ = std::move(view);
    }

    // Notes the game's clock (where a killed run goes on from).
    void noteTime(long long epochSeconds) { journal_.line('T', epochSeconds); }
    // The rows of the running game's store (null before the first launch).
    [[nodiscard]] const StoreRows* rows() const;
    // The comparisons made at the launches, oldest first.
    [[nodiscard]] const std::vector<JournalCheck>& checks() const { return checks_; }
    [[nodiscard]] const std::string& path() const { return path_; }

  private:
    std::string dataDir_;
    std::string path_;
    StoreJournal journal_;
    class JournaledStore* current_ = nullptr;
    std::function<std::optional<nlohmann::json>()> recordView_;
    std::vector<JournalCheck> checks_;
};

}  // namespace hl
