// A node on a running stage: entering and leaving it, its timers and its actions.
#include "engine/node/Node.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "platform/log/Log.h"

namespace hl {

// ---- lifecycle and timers --------------------------------------------------------------

void Node::onEnter() {}
void Node::onExit() {}
void Node::update(double) {}

void Node::enterTree(Director* director) {
    running_ = true;
    director_ = director;
    // Timers stored before entering start here, ahead of onEnter. A timer added inside onEnter
    // finds running_ set and starts itself, so starting the stored ones later would start it
    // twice.
    for (auto& t : timers_)
        startTimer(t);
    for (auto& a : pendingActions_)
        director_->actions().add(this, a);
    pendingActions_.clear();
    onEnter();
    if (onEnterFn_) onEnterFn_();
    // Children entering may add siblings through their handlers (deferred while walking).
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) {
        // A handler may have removed a child that is still in the copied list, and one attached at
        // once by onEnter has already entered; both are skipped.
        if (c->parent_ == this && !c->running_) c->enterTree(director);
    }
}

// Handlers run first, while the director and timers are still there to use, and the children leave
// before this node lets go of its own director.
void Node::exitTree() {
    if (onExitFn_) onExitFn_();
    onExit();
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) {
        if (c->running_) c->exitTree();
    }
    if (director_) {
        director_->scheduler().cancelAll(this);
        director_->actions().removeAll(this);
        director_->touches().forgetNode(this);
        // The cast gives null for a node that is not a text client, so the focus is tested first
        // and is dropped only when this node holds it.
        if (director_->textFocus() &&
            dynamic_cast<TextInputClient*>(this) == director_->textFocus()) {
            director_->setTextFocus(nullptr);
        }
    }
    liveTimers_.clear();
    // Timers are dropped, not kept for later, so a node that enters again must schedule them anew.
    timers_.clear();
    pendingActions_.clear();
    running_ = false;
    director_ = nullptr;
}

// Picks the scheduler call from the flags, then the interval. A one-shot is tested before the
// interval, so a delay of 0 still goes to after(), while schedule(fn, 0) becomes an every-frame
// timer and schedule(fn, 0.5) goes to every(). The caller must have set director_ and put the
// timer in timers_.
void Node::startTimer(PendingTimer& t) {
    Scheduler& s = director_->scheduler();
    TimerKey key = t.key;
    Scheduler::TimerId id = 0;
    if (t.update && t.onWake) {
        id = s.onEveryWake(this, [this](double dt) { update(dt); });
    } else if (t.update) {
        id = s.everyFrame(this, [this](double dt) { update(dt); });
    } else if (t.once) {
        id = s.after(this, t.interval, [this, key] {
            // Looks the entry up by key because timers_ may have moved or lost entries by the time
            // this fires.
            auto fn = std::find_if(timers_.begin(), timers_.end(),
                                   [key](const PendingTimer& p) { return p.key == key; });
            if (fn == timers_.end()) return;
            // The callback is moved out and both records are erased before the call, so it sees
            // its timer as finished and may schedule another.
            auto call = std::move(fn->single);
            timers_.erase(fn);
            std::erase_if(liveTimers_, [key](const auto& p) { return p.first == key; });
            call();
        });
    } else if (t.interval <= 0) {
        // The callback is copied so that it does not depend on the entry in timers_, which moves
        // when the vector grows.
        auto fn = t.repeat;
        id = t.onWake ? s.onEveryWake(this, [fn](double dt) { fn(dt); })
                      : s.everyFrame(this, [fn](double dt) { fn(dt); });
    } else {
        auto fn = t.repeat;
        id = s.every(this, t.interval, [fn](double dt) { fn(dt); });
    }
    liveTimers_.emplace_back(key, id);
}

void Node::scheduleUpdate() {
    for (auto& t : timers_) {
        // One update timer at most, of either kind: to change from every frame to wake-only, call
        // unscheduleUpdate() first.
        if (t.update) return;
    }
    PendingTimer t{nextTimerKey_++, 0, false, true, {}, {}};
    timers_.push_back(t);
    if (running_) startTimer(timers_.back());
}

void Node::scheduleUpdateOnWake() {
    for (auto& t : timers_) {
        if (t.update) return;
    }
    PendingTimer t{nextTimerKey_++, 0, false, true, {}, {}, true};
    timers_.push_back(t);
    if (running_) startTimer(timers_.back());
}

double Node::timerElapsed(TimerKey key) const {
    if (!director_) return 0;
    for (const auto& [k, id] : liveTimers_) {
        if (k == key) return director_->scheduler().elapsed(id);
    }
    return 0;
}

void Node::unscheduleUpdate() {
    for (auto& t : timers_) {
        if (t.update) {
            unschedule(t.key);
            // unschedule() erases from the vector being walked, so the loop must end here.
            return;
        }
    }
}

Node::TimerKey Node::schedule(std::function<void(double)> fn, double interval) {
    PendingTimer t{nextTimerKey_++, interval, false, false, std::move(fn), {}};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

Node::TimerKey Node::scheduleOnWake(std::function<void(double)> fn) {
    PendingTimer t{nextTimerKey_++, 0, false, false, std::move(fn), {}, true};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

Node::TimerKey Node::scheduleOnce(std::function<void()> fn, double delay) {
    PendingTimer t{nextTimerKey_++, delay, true, false, {}, std::move(fn)};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

void Node::unschedule(TimerKey key) {
    std::erase_if(timers_, [key](const PendingTimer& t) { return t.key == key; });
    for (auto it = liveTimers_.begin(); it != liveTimers_.end(); ++it) {
        if (it->first == key) {
            if (director_) director_->scheduler().cancel(it->second);
            liveTimers_.erase(it);
            return;
        }
    }
}

void Node::unscheduleAllCallbacks() {
    if (director_) {
        for (auto& [key, id] : liveTimers_)
            director_->scheduler().cancel(id);
    }
    liveTimers_.clear();
    timers_.clear();
}

// ---- actions ---------------------------------------------------------------------------

ActionPtr Node::runAction(ActionPtr action) {
    if (!action) {
        logLine("Node", "runAction", "a null action was not run");
        return action;
    }
    if (running_) {
        director_->actions().add(this, action);
    } else {
        pendingActions_.push_back(action);
    }
    return action;
}

void Node::stopAction(const ActionPtr& action) {
    std::erase(pendingActions_, action);
    if (director_ && action) director_->actions().remove(action.get());
}

void Node::stopActionByTag(int tag) {
    std::erase_if(pendingActions_, [tag](const ActionPtr& a) { return a->getTag() == tag; });
    if (director_) director_->actions().removeByTag(this, tag);
}

void Node::stopAllActions() {
    pendingActions_.clear();
    if (director_) director_->actions().removeAll(this);
}

std::size_t Node::getNumberOfRunningActions() const {
    // Actions still waiting for the node to enter are counted too, though they have not started.
    return pendingActions_.size() + (director_ ? director_->actions().count(this) : 0);
}

}  // namespace hl
