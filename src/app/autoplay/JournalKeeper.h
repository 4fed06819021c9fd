#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/autoplay/StoreJournal.h"

namespace hl {

class KeyValueStore;

// Keeps the save store's journal across the launches of one autoplay process: at every launch
// it compares what is in save.db with what the journal acknowledged (a killed run included),
// then wraps the game's store so that every later commit is journaled.
class JournalKeeper {
  public:
    explicit JournalKeeper(std::string dataDir);

    // The game's freshly opened store, wrapped. Called by the game session at each launch,
    // before the game writes anything.
    std::unique_ptr<KeyValueStore> wrap(std::unique_ptr<KeyValueStore> store);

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
    std::vector<JournalCheck> checks_;
};

}  // namespace hl
