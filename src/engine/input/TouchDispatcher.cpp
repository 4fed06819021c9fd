/*
 * Tracks each finger from press to release and decides which node listeners hear about it. A new
 * touch is offered to a front-to-back walk of the visible tree, and the listeners that accept it
 * are stored under the finger's id as claimants or watchers. Later events look up that id and go
 * to the stored listeners without walking the tree again, so an id with no entry is ignored.
 * Handlers may call back into the dispatcher, which is why state is copied or taken out of the map
 * around callbacks.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/node/Node.h"

namespace hl {

// Listeners in draw order (back to front) of the visible part of the tree.
void TouchDispatcher::collect(Node* node, std::vector<TouchListenerPtr>& out) {
    // A hidden node ends the walk here, so its whole subtree gets no touches, even children that
    // are visible themselves.
    if (!node->isVisible()) return;
    // The two loops below split the children at z order 0, which works only on a sorted list:
    // negative ones are drawn before the node's own listeners, the rest after.
    node->sortChildren();
    const auto& kids = node->getChildren();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        collect(kids[i].get(), out);
    for (const auto& l : node->touchListeners()) {
        if (l->enabled) out.push_back(l);
    }
    for (; i < kids.size(); ++i)
        collect(kids[i].get(), out);
}

namespace {

bool isAncestor(const Node* ancestor, const Node* node) {
    // Starts at the parent, so a node is not its own ancestor, and a null node gives false.
    for (const Node* n = node ? node->getParent() : nullptr; n; n = n->getParent()) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

void TouchDispatcher::began(Node* root, std::int64_t id, Vec2 location) {
    // A second press with an id still in progress cancels the first, so its listeners are not left
    // waiting for an end.
    if (touches_.count(id)) cancelled(id);
    if (!root) return;
    std::vector<TouchListenerPtr> all;
    collect(root, all);
    Active active;
    active.touch.id = id;
    active.touch.location = active.touch.previousLocation = active.touch.startLocation = location;
    // The list is in draw order, so reading it in reverse asks the front-most listener first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        const TouchListenerPtr& l = *it;
        if (!l->onBegan || !l->node() || !l->node()->isRunning()) continue;
        if (l->onBegan(active.touch)) {
            active.claimants.push_back(l);
            if (l->swallow) break;
        }
    }
    // Lists behind a claimant that watch their rows.
    for (const auto& l : all) {
        if (!l->interceptsDescendants || !l->onBegan) continue;
        // A list that already claimed the touch, behind a claimant that does not swallow, must not
        // be added twice or it would get each move twice.
        if (std::find(active.claimants.begin(), active.claimants.end(), l) !=
            active.claimants.end()) {
            continue;
        }
        bool above = std::any_of(
            active.claimants.begin(), active.claimants.end(),
            [&](const TouchListenerPtr& c) { return isAncestor(l->node(), c->node()); });
        // A list becomes a watcher only when a claimant sits somewhere inside it and its own
        // onBegan accepts.
        if (above && l->onBegan(active.touch)) active.watchers.push_back(l);
    }
    if (!active.claimants.empty() || !active.watchers.empty()) touches_[id] = std::move(active);
}

void TouchDispatcher::moved(std::int64_t id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch& t = it->second.touch;
    t.previousLocation = t.location;
    t.location = location;
    // Handlers get this copy because one of them may end or cancel the touch and erase the map
    // entry that t refers to.
    Touch copy = t;
    // A watcher may take the touch over: the others are cancelled.
    auto watchers = it->second.watchers;
    for (const auto& w : watchers) {
        if (w->onInterceptMoved && w->onInterceptMoved(copy)) {
            auto claimants = it->second.claimants;
            // The new owner is stored before the old claimants hear onCancelled, so a handler that
            // looks at the dispatcher sees the takeover already done.
            it->second.claimants = {w};
            it->second.watchers.clear();
            for (const auto& c : claimants) {
                if (c->onCancelled) c->onCancelled(copy);
            }
            break;
        }
    }
    // Looked up again because the callbacks above may have removed the touch. After a takeover the
    // new owner is now the sole claimant and gets onMoved for this same event.
    it = touches_.find(id);
    if (it == touches_.end()) return;
    auto listeners = it->second.watchers;
    listeners.insert(listeners.end(), it->second.claimants.begin(), it->second.claimants.end());
    for (const auto& l : listeners) {
        if (l->onMoved) l->onMoved(copy);
    }
}

void TouchDispatcher::ended(std::int64_t id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Active a = std::move(it->second);
    // Erased before any handler runs, so a handler that calls cancelAll or starts a touch with the
    // same id does not meet this one.
    touches_.erase(it);
    a.touch.previousLocation = a.touch.location;
    a.touch.location = location;
    for (const auto& l : a.claimants) {
        if (l->onEnded) l->onEnded(a.touch);
    }
    for (const auto& l : a.watchers) {
        if (l->onEnded) l->onEnded(a.touch);
    }
}

void TouchDispatcher::cancelled(std::int64_t id) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Active a = std::move(it->second);
    touches_.erase(it);
    for (const auto& l : a.claimants) {
        if (l->onCancelled) l->onCancelled(a.touch);
    }
    for (const auto& l : a.watchers) {
        if (l->onCancelled) l->onCancelled(a.touch);
    }
}

void TouchDispatcher::cancelAll() {
    // The ids are copied first because cancelled() erases from the map during the loop. An id that
    // a handler has already removed is simply not found.
    std::vector<std::int64_t> ids;
    for (auto& [id, a] : touches_)
        ids.push_back(id);
    for (auto id : ids)
        cancelled(id);
}

void TouchDispatcher::forgetNode(const Node* node) {
    for (auto it = touches_.begin(); it != touches_.end();) {
        auto gone = [node](const TouchListenerPtr& l) { return l->node() == node; };
        std::erase_if(it->second.claimants, gone);
        std::erase_if(it->second.watchers, gone);
        // An entry with no listeners left is dropped, so active() turns false for that finger.
        if (it->second.claimants.empty() && it->second.watchers.empty()) {
            it = touches_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hl
