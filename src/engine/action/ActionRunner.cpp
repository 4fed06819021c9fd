// The action runner: the running actions of every node, stepped once a frame.
#include "engine/action/Action.h"

#include <algorithm>
#include <limits>

#include "engine/node/Node.h"

namespace hl {

// ---- the runner ------------------------------------------------------------------------

void ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action) return;
    // Start values are captured right now, even during an update; only the first step waits.
    action->start(target);
    Entry e{target, std::move(action), false};
    // Growing entries_ during the loop would also step the new action in this same frame, so it
    // waits in added_.
    if (updating_) {
        added_.push_back(std::move(e));
    } else {
        entries_.push_back(std::move(e));
    }
}

void ActionManager::remove(const Action* action) {
    // Both lists are searched, since an action added during this update may be stopped before it
    // ever steps.
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.action.get() == action && !e.removed) {
                // Marked before stop() runs, so a removal made from inside stop() doesn't stop it
                // a second time.
                e.removed = true;
                e.action->stop();
            }
        }
    }
    // During an update the entry stays, only marked, because erasing would shift the indexes the
    // loop is using. Update sweeps it out afterwards.
    if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

// Stops all actions on the node with this tag, not just one. Untagged actions carry -1, so that
// tag matches all of those.
void ActionManager::removeByTag(Node* target, int tag) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.target == target && e.action->getTag() == tag && !e.removed) {
                e.removed = true;
                e.action->stop();
            }
        }
    }
    if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

// Marks the node's entries without calling stop() on them, unlike the two removals above.
void ActionManager::removeAll(Node* target) {
    for (auto* list : {&entries_, &added_}) {
        for (auto& e : *list) {
            if (e.target == target) e.removed = true;
        }
    }
    if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Goes by index and reads the entry anew each time, since callbacks may mark entries while the
    // loop runs.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].removed) continue;
        ActionPtr action = entries_[i].action;  // a callback may stop it
        action->step(dt);
        // Uses the index again to mark the entry; it is valid because entries_ neither grows nor
        // shrinks while updating_ is set.
        if (action->isDone()) entries_[i].removed = true;
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    // Newcomers join only after the sweep, in the order they were added; those stopped in the
    // meantime are left out.
    for (auto& e : added_) {
        if (!e.removed) entries_.push_back(std::move(e));
    }
    added_.clear();
}

double ActionManager::secondsUntilDue() const {
    double best = std::numeric_limits<double>::infinity();
    if (!added_.empty()) return 0;  // they start on the next frame
    for (const auto& e : entries_) {
        if (e.removed) continue;
        // One visible target is enough to need the next frame, whatever the others allow.
        if (e.target->isEffectivelyVisible()) return 0;
        // For a hidden node with a 2 s delay that has run 0.5 s, this allows 1.5 s of sleep.
        best = std::min(best, e.action->quietFor());
    }
    return best;
}

// Counts waiting actions too, so one added during an update shows up at once, and a stopped one no
// longer counts even before it is swept out.
std::size_t ActionManager::count(const Node* target) const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list)
            n += (!e.removed && e.target == target) ? 1 : 0;
    }
    return n;
}

std::size_t ActionManager::count() const {
    std::size_t n = 0;
    for (const auto* list : {&entries_, &added_}) {
        for (const auto& e : *list)
            n += e.removed ? 0 : 1;
    }
    return n;
}

}  // namespace hl
