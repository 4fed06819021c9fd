#include "app/autoplay/JournalKeeper.h"

#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/log/Log.h"

namespace hl {

JournalKeeper::JournalKeeper(std::string dataDir)
    : dataDir_(std::move(dataDir)), path_(dataDir_ + "/autoplay.journal") {}

std::unique_ptr<KeyValueStore> JournalKeeper::wrap(std::unique_ptr<KeyValueStore> store) {
    StoreRows rows;
    for (auto& [key, value] : SqliteKeyValueStore::salvage(dataDir_ + "/save.db"))
        rows[key] = value;
    JournalReplay replay = replayJournal(path_);
    if (!journal_.isOpen() && !journal_.open(path_)) {
        logLine("Autoplay", "journal", "无法写入 " + path_);
    }
    journal_.setNextSeq(replay.lastSeq + 1);
    if (replay.empty) {
        // A new journal starts from what the store already holds.
        if (!rows.empty()) journal_.line('C', journal_.begin(rows));
    } else {
        JournalCheck check = checkAgainstJournal(replay, rows);
        if (replay.inDoubt)
            journal_.line(check.inDoubtKept.value_or(false) ? 'A' : 'D', replay.inDoubt->first);
        checks_.push_back(std::move(check));
    }
    auto wrapped = std::make_unique<JournaledStore>(std::move(store), std::move(rows), journal_);
    current_ = wrapped.get();
    return wrapped;
}

const StoreRows* JournalKeeper::rows() const {
    return current_ ? &current_->rows() : nullptr;
}

}  // namespace hl
