/*
 * Prepares each launch of the game for journaling: wrap reads what the files hold, compares it
 * with the replayed journal, settles a commit left in doubt, and then puts journaling wrappers in
 * place of the caller's store and record. The journal is replayed before new lines are added, and
 * its numbering goes on from the last one found.
 */
#include "app/autoplay/JournalKeeper.h"

#include "app/DataManager.h"
#include "platform/kv/SqliteKeyValueStore.h"
#include "platform/log/Log.h"
#include "platform/record/RecordStore.h"

namespace hl {

JournalKeeper::JournalKeeper(std::string dataDir)
    : dataDir_(std::move(dataDir)), path_(dataDir_ + "/autoplay.journal") {}

void JournalKeeper::wrap(std::unique_ptr<KeyValueStore>& store,
                         std::unique_ptr<RecordStore>& records) {
    StoreRows rows;
    for (auto& [key, value] : SqliteKeyValueStore::salvage(dataDir_ + "/save.db"))
        rows[key] = value;
    // The record as the game will load it.
    const auto carried = rows.find(kCarriedRecordKey);
    const StoreRows fields = recordRows(
        recordToLoad(carried != rows.end() ? carried->second : std::string(), *records).record);
    // insert leaves existing keys alone, so a store row wins over a record field of the same key.
    StoreRows both = rows;
    both.insert(fields.begin(), fields.end());
    JournalReplay replay = replayJournal(path_);
    if (!journal_.isOpen() && !journal_.open(path_)) {
        logLine("Autoplay", "journal", "无法写入 " + path_);
    }
    journal_.setNextSeq(replay.lastSeq + 1);
    if (replay.empty) {
        // A new journal starts from what the files already hold.
        if (!both.empty()) journal_.line('C', journal_.begin(both));
    } else {
        JournalCheck check = checkAgainstJournal(replay, both);
        if (replay.inDoubt)
            journal_.line(check.inDoubtKept.value_or(false) ? 'A' : 'D', replay.inDoubt->first);
        checks_.push_back(std::move(check));
    }
    auto wrapped = std::make_unique<JournaledStore>(std::move(store), std::move(rows), journal_);
    wrapped->watchRecord(fields, &recordView_);
    // The record wrapper refers to the store wrapper, whose address stays the same when its
    // unique_ptr moves into `store` below. current_ must be taken before that move.
    records = std::make_unique<JournaledRecordStore>(std::move(records), *wrapped);
    current_ = wrapped.get();
    store = std::move(wrapped);
}

const StoreRows* JournalKeeper::rows() const {
    return current_ ? &current_->rows() : nullptr;
}

}  // namespace hl
