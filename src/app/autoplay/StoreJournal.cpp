/*
 * Keeps a journal of store writes beside the store, so that after a kill the store can be compared
 * with what was acknowledged. JournaledStore logs the intended values, performs the write, then
 * logs how it ended; that order is what makes the journal usable. replayJournal rebuilds the
 * acknowledged rows and the last unresolved action from the file, and checkAgainstJournal holds
 * them against the store. Fields of the record share the rows with ordinary keys, told apart by a
 * prefix.
 */
#include "app/autoplay/StoreJournal.h"

#include <fstream>
#include <set>

#include "app/DataManager.h"

namespace hl {
namespace {

// Tabs separate fields and newlines end entries, so neither may appear raw in a key or value. The
// backslash is doubled so that a literal backslash followed by t is not read back as a tab.
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        // Any other escaped character stands for itself, which also turns a doubled backslash into
        // one.
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

// Empty fields are kept and at least one part is returned, so an empty value still takes its place
// in a key and value pair.
std::vector<std::string> splitTabs(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = s.find('\t', start);
        parts.push_back(
            s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return parts;
}

constexpr const char* kRecordPrefix = "data.dat:";

bool isRecordRow(const std::string& key) {
    return key.rfind(kRecordPrefix, 0) == 0;
}

}  // namespace

StoreRows recordRows(const std::optional<nlohmann::json>& record) {
    StoreRows rows;
    if (!record || !record->is_object()) return rows;
    // Values are stored as JSON text, so a string keeps its quotes and differs from a number with
    // the same digits.
    for (const auto& [field, value] : record->items())
        rows[kRecordPrefix + field] = value.dump();
    return rows;
}

// ---- the journal file ----------------------------------------------------------------------

bool StoreJournal::open(const std::string& path) {
    // Append mode keeps the entries already in the file.
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

StoreJournal::~StoreJournal() {
    if (file_) std::fclose(file_);
}

long long StoreJournal::begin(const StoreRows& writes) {
    // The number is used up even without an open file, so callers need not care whether a journal
    // is kept.
    const long long seq = nextSeq_++;
    if (!file_) return seq;
    // The count of pairs lets the replay spot a line that was cut: an entry with two pairs must
    // split into 1 + 2 * 2 = 5 parts.
    std::string text = "B " + std::to_string(seq) + " " + std::to_string(writes.size());
    for (const auto& [key, value] : writes)
        text += "\t" + escape(key) + "\t" + escape(value);
    text += "\n";
    std::fputs(text.c_str(), file_);
    // Hands the entry to the system before the caller touches the store, so it outlives a kill of
    // the process during the write.
    std::fflush(file_);
    return seq;
}

void StoreJournal::line(char kind, long long seq) {
    if (!file_) return;
    std::fprintf(file_, "%c %lld\n", kind, seq);
    std::fflush(file_);
}

// ---- reading it back -----------------------------------------------------------------------

JournalReplay replayJournal(const std::string& path) {
    JournalReplay replay;
    std::ifstream in(path);
    std::string text;
    std::map<long long, StoreRows> open;  // written, not yet acknowledged nor resolved
    while (std::getline(in, text)) {
        if (text.size() < 3 || text[1] != ' ') continue;  // a line cut by the kill
        const char kind = text[0];
        const long long seq = std::strtoll(text.c_str() + 2, nullptr, 10);
        // The number on a T line is a time, so it must not reach lastSeq or mark the journal as
        // used.
        if (kind == 'T') {
            replay.lastTime = seq;
            continue;
        }
        replay.empty = false;
        replay.lastSeq = std::max(replay.lastSeq, seq);
        if (kind == 'B') {
            auto parts = splitTabs(text);
            // Reads the number after the last space of the first part: for "B 7 2" that is 2.
            const long long count =
                std::strtoll(parts[0].c_str() + parts[0].rfind(' ') + 1, nullptr, 10);
            if (static_cast<long long>(parts.size()) != 1 + 2 * count) continue;  // cut short
            StoreRows writes;
            for (std::size_t i = 1; i + 1 < parts.size(); i += 2)
                writes[unescape(parts[i])] = unescape(parts[i + 1]);
            open[seq] = std::move(writes);
        } else if (kind == 'C' || kind == 'A') {
            auto it = open.find(seq);
            if (it == open.end()) continue;
            // Entries are applied in file order, so a later acknowledged value replaces an earlier
            // one.
            for (auto& [key, value] : it->second)
                replay.acknowledged[key] = value;
            ++replay.actions;
            open.erase(it);
        } else if (kind == 'R' || kind == 'D') {
            // The action ended without being kept, so its values are dropped.
            open.erase(seq);
        }
    }
    // The map is sorted by number, so this is the latest action that has no ending.
    if (!open.empty()) replay.inDoubt = *open.rbegin();
    return replay;
}

JournalCheck checkAgainstJournal(const JournalReplay& replay, const StoreRows& store) {
    JournalCheck check;
    check.actions = replay.actions;
    const StoreRows& acked = replay.acknowledged;
    auto value = [](const StoreRows& rows, const std::string& key) -> std::optional<std::string> {
        auto it = rows.find(key);
        return it == rows.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    std::set<std::string> doubtful;
    if (replay.inDoubt) {
        // Keys whose value the action in doubt changes tell whether it was kept: all or none.
        int kept = 0, notKept = 0;
        for (const auto& [key, v] : replay.inDoubt->second) {
            doubtful.insert(key);
            // Such a key holds the same value whether or not the action was kept, so it proves
            // nothing.
            if (value(acked, key) == v) continue;  // the same either way
            if (value(store, key) == v) {
                ++kept;
            } else if (value(store, key) == value(acked, key)) {
                ++notKept;
            } else {
                check.lost.push_back(key);
            }
        }
        // Example: a was 1, and the action in doubt sets a to 2 and adds b. A store with a at 2
        // but no b counts one kept and one not kept, so it is torn.
        check.torn = kept > 0 && notKept > 0;
        // When no key could tell the difference, the action is reported as kept.
        check.inDoubtKept = kept > 0 || (kept == 0 && notKept == 0);
    }
    for (const auto& [key, v] : acked) {
        // Keys of the action in doubt were judged above and may rightly differ from the
        // acknowledged value.
        if (doubtful.count(key)) continue;
        if (value(store, key) != v) check.lost.push_back(key);
    }
    for (const auto& [key, v] : store) {
        if (!acked.count(key) && !doubtful.count(key)) check.extra.push_back(key);
    }
    return check;
}

// ---- the journaled store -------------------------------------------------------------------

JournaledStore::JournaledStore(std::unique_ptr<KeyValueStore> inner, StoreRows rows,
                               StoreJournal& journal)
    : inner_(std::move(inner)), rows_(std::move(rows)), journal_(journal) {}

std::optional<std::string> JournaledStore::get(const std::string& key) const {
    return inner_->get(key);
}

bool JournaledStore::set(const std::string& key, const std::string& value) {
    // Inside an action the write is only collected; commit() journals all of them as one entry, so
    // they are replayed together or not at all.
    if (inAction_) {
        if (!inner_->set(key, value)) return false;
        pending_[key] = value;
        return true;
    }
    const long long seq = journal_.begin({{key, value}});
    const bool ok = inner_->set(key, value);
    journal_.line(ok ? 'C' : 'R', seq);
    if (ok) rows_[key] = value;
    return ok;
}

StoreRows JournaledStore::recordNow() const {
    if (!recordView_ || !*recordView_) return {};
    return recordRows((*recordView_)());
}

bool JournaledStore::begin() {
    pending_.clear();
    // Snapshot of the record, against which commit() finds the fields this action changed.
    recordAtBegin_ = recordNow();
    inAction_ = inner_->begin();
    return inAction_;
}

bool JournaledStore::commit() {
    inAction_ = false;
    // What the action changed in the record belongs to it, written to data.dat or not; an
    // action that carries the whole record (DataManager) makes all of it durable.
    auto carried = pending_.find(kCarriedRecordKey);
    const bool carries = carried != pending_.end() && !carried->second.empty();
    // A field joins the entry if it changed since begin(), or if the whole record is carried, and
    // if it also differs from its last acknowledged value. One that went from 1 to 2 but was
    // already acknowledged as 2 is left out.
    for (const auto& [key, value] : recordNow()) {
        auto before = recordAtBegin_.find(key);
        auto acked = record_.find(key);
        const bool changed = carries || before == recordAtBegin_.end() || before->second != value;
        if (changed && (acked == record_.end() || acked->second != value)) pending_[key] = value;
    }
    recordAtBegin_.clear();
    // Nothing to acknowledge, so the commit goes through without a journal entry.
    if (pending_.empty()) return inner_->commit();
    const long long seq = journal_.begin(pending_);
    const bool ok = inner_->commit();
    journal_.line(ok ? 'C' : 'R', seq);
    if (ok) {
        // The copies follow only after a successful commit, and the prefix decides whether a value
        // belongs to the record or to the store rows.
        for (auto& [key, value] : pending_)
            (isRecordRow(key) ? record_ : rows_)[key] = value;
    }
    pending_.clear();
    return ok;
}

bool JournaledStore::saveRecord(RecordStore& records, const nlohmann::json& record) {
    StoreRows changes;
    // Only fields that differ from their acknowledged value are journaled, although the record is
    // saved whole.
    for (auto& [key, value] : recordRows(record)) {
        auto acked = record_.find(key);
        if (acked == record_.end() || acked->second != value) changes[key] = std::move(value);
    }
    if (inAction_) {
        // Written now, acknowledged with the action's commit.
        const bool ok = records.save(record);
        if (ok) {
            for (auto& [key, value] : changes)
                pending_[key] = std::move(value);
        }
        return ok;
    }
    // An unchanged record is still saved, just without a journal entry.
    if (changes.empty()) return records.save(record);
    const long long seq = journal_.begin(changes);
    const bool ok = records.save(record);
    journal_.line(ok ? 'C' : 'R', seq);
    if (ok) {
        for (auto& [key, value] : changes)
            record_[key] = std::move(value);
    }
    return ok;
}

void JournaledStore::rollback() {
    inAction_ = false;
    // No ending has to be logged, because an action's entry is not written before commit().
    pending_.clear();
    recordAtBegin_.clear();
    inner_->rollback();
}

}  // namespace hl
