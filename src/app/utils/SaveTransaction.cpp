// The save store's action scopes: one commit per player action, nothing of a failed action kept.
#include <algorithm>

#include "app/utils/SaveKeys.h"
#include "platform/kv/KeyValueStore.h"
#include "platform/log/Log.h"

namespace hl {

// Groups store writes into nested scopes that share one store transaction and one outcome. A scope
// opens with beginAction and ends once, by commit, cancel or its destructor; depth_ counts the
// open scopes, and only the outermost begins, commits or rolls back the store. A failed write or a
// cancel at any depth sets a flag that drops the whole action. Rollback listeners run after such
// an end, and a failure, unlike a plain cancel, is also reported.
SaveKeys::Transaction::Transaction(SaveKeys& save) : save_(save) {
    save_.beginAction();
}

// A scope that is simply left commits, also when an early return or an exception leaves it;
// dropping the writes takes an explicit cancel().
SaveKeys::Transaction::~Transaction() {
    if (!ended_) commit();
}

bool SaveKeys::Transaction::commit() {
    // A repeated call must not reach endAction again, or depth_ would fall twice for one scope.
    if (ended_) return !save_.failed_;
    ended_ = true;
    return save_.endAction(true);
}

void SaveKeys::Transaction::cancel() {
    if (ended_) return;
    ended_ = true;
    save_.endAction(false);
}

void SaveKeys::beginAction() {
    // A nested scope joins the open action and must leave the flags alone, or it would wipe out an
    // earlier failure.
    if (depth_++ > 0) return;
    failed_ = false;
    cancelled_ = false;
    if (!store_.begin()) failed_ = true;
}

bool SaveKeys::endAction(bool keep) {
    if (!keep) cancelled_ = true;
    // Runs while depth_ is still 1, so writes made by the hook belong to this transaction. If one
    // of them fails, failed_ stops the commit below.
    if (depth_ == 1 && !failed_ && !cancelled_ && beforeCommit_) beforeCommit_();
    // An inner end commits nothing; its result only tells whether a write has failed so far.
    if (--depth_ > 0) return !failed_;
    if (!failed_ && !cancelled_ && store_.commit()) {
        if (afterCommit_) afterCommit_();
        return true;
    }
    // True for a failed write, begin or commit, false for a cancel with no failure, which the
    // player need not hear about.
    const bool lost = !cancelled_ || failed_;
    if (failed_ || cancelled_) store_.rollback();  // a failed commit has rolled back already
    failed_ = false;
    cancelled_ = false;
    // The store is rolled back and depth_ is 0 by now, so listeners can reload values. They must
    // not add or remove listeners, because the loop walks the vector itself.
    for (auto& [owner, listener] : rollbackListeners_)
        listener();
    if (lost) reportWriteFailure();
    return false;
}

bool SaveKeys::write(const std::string& key, const std::string& value) {
    if (depth_ > 0 && (failed_ || cancelled_)) return false;  // the action is dropped already
    if (store_.set(key, value)) return true;
    if (depth_ > 0) {
        // Only marks the action; endAction reports it, so several failed writes in one action give
        // one report.
        failed_ = true;
    } else {
        reportWriteFailure();
    }
    return false;
}

void SaveKeys::reportWriteFailure() {
    ++writeFailures_;
    logLine("SaveStore", "write", "存档写入失败, 这一步没有保存");
    if (onWriteFailure_) onWriteFailure_();
}

void SaveKeys::addRollbackListener(const void* owner, std::function<void()> listener) {
    rollbackListeners_.emplace_back(owner, std::move(listener));
}

// Removes all listeners of that owner. The pointer serves as an identity and is never dereferenced
// here.
void SaveKeys::removeRollbackListener(const void* owner) {
    auto& l = rollbackListeners_;
    l.erase(std::remove_if(l.begin(), l.end(), [owner](const auto& p) { return p.first == owner; }),
            l.end());
}

}  // namespace hl
