/*
 * Keeps timers in a list and advances them in update(). While a pass runs, updating_ changes how
 * the rest behaves: new timers wait in added_ and cancelled ones are only marked, so timers_ keeps
 * its size and order under the running callbacks. After the pass the marked timers are erased and
 * the waiting ones join the back. Queries read both lists and skip marked timers, so callers see
 * additions and cancellations at once.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace hl {

Scheduler::TimerId Scheduler::everyFrame(const void* owner, FrameFn fn) {
    return add({0, owner, Kind::Frame, 0, 0, std::move(fn), {}, false});
}

Scheduler::TimerId Scheduler::onEveryWake(const void* owner, FrameFn fn) {
    return add({0, owner, Kind::Wake, 0, 0, std::move(fn), {}, false});
}

Scheduler::TimerId Scheduler::every(const void* owner, double interval, FrameFn fn) {
    // The floor above zero keeps the catch-up loop in update() finite: an interval of 0 would
    // never use up elapsed.
    return add({0, owner, Kind::Interval, std::max(interval, 1e-6), 0, std::move(fn), {}, false});
}

Scheduler::TimerId Scheduler::after(const void* owner, double delay, OnceFn fn) {
    // A negative delay counts as 0 and fires on the next update.
    return add({0, owner, Kind::Once, std::max(delay, 0.0), 0, {}, std::move(fn), false});
}

Scheduler::TimerId Scheduler::add(Timer timer) {
    // Ids count up from 1, so a late cancel() of a finished timer does not hit a newer one.
    timer.id = nextId_++;
    TimerId id = timer.id;
    if (updating_) {
        added_.push_back(std::move(timer));
    } else {
        timers_.push_back(std::move(timer));
    }
    return id;
}

void Scheduler::cancel(TimerId id) {
    for (auto* list : {&timers_, &added_}) {
        for (auto& t : *list) {
            if (t.id == id) t.cancelled = true;
        }
    }
    // Erasing during a pass would shift timers under the loop's index, so update() does it
    // afterwards.
    if (!updating_) removeCancelled();
}

void Scheduler::cancelAll(const void* owner) {
    for (auto* list : {&timers_, &added_}) {
        for (auto& t : *list) {
            if (t.owner == owner) t.cancelled = true;
        }
    }
    if (!updating_) removeCancelled();
}

void Scheduler::removeCancelled() {
    auto gone = [](const Timer& t) { return t.cancelled; };
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), gone), timers_.end());
    added_.erase(std::remove_if(added_.begin(), added_.end(), gone), added_.end());
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Index loop: callbacks may add timers (they go to added_) but never reallocate timers_.
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.cancelled) continue;
        switch (t.kind) {
            case Kind::Frame:
            case Kind::Wake:
                t.frame(dt);
                break;
            case Kind::Interval: {
                t.elapsed += dt;
                // A small tolerance keeps 60 frames of 1/60 s from missing a 1 s interval.
                while (!timers_[i].cancelled && timers_[i].elapsed + 1e-9 >= timers_[i].interval) {
                    // Subtracting instead of resetting keeps the remainder: interval 0.5 with dt
                    // 1.2 fires twice and leaves 0.2.
                    timers_[i].elapsed -= timers_[i].interval;
                    FrameFn fn = timers_[i].frame;  // the callback may cancel its own timer
                    fn(timers_[i].interval);
                }
                break;
            }
            case Kind::Once:
                t.elapsed += dt;
                if (t.elapsed + 1e-9 >= t.interval) {
                    // Marked before the call, so isScheduled() already answers false inside fn.
                    t.cancelled = true;
                    OnceFn fn = std::move(t.once);
                    fn();
                }
                break;
        }
    }
    updating_ = false;
    removeCancelled();
    // Joined after the pass, so a timer made in a callback has counted nothing yet; its first dt
    // is the next update's.
    for (auto& t : added_)
        timers_.push_back(std::move(t));
    added_.clear();
}

double Scheduler::secondsUntilNextTimer() const {
    double best = std::numeric_limits<double>::infinity();
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list) {
            if (t.cancelled) continue;
            // One per-frame timer settles the answer, as no wait is shorter than 0.
            if (t.kind == Kind::Frame) return 0;
            if (t.kind == Kind::Wake) continue;
            best = std::min(best, std::max(0.0, t.interval - t.elapsed));
        }
    }
    return best;
}

// For an interval timer this is the time counted since its last firing fell due, not since it was
// added.
double Scheduler::elapsed(TimerId id) const {
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list) {
            if (t.id == id && !t.cancelled) return t.elapsed;
        }
    }
    return 0;
}

bool Scheduler::isScheduled(TimerId id) const {
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list) {
            if (t.id == id && !t.cancelled) return true;
        }
    }
    return false;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list)
            n += t.cancelled ? 0 : 1;
    }
    return n;
}

std::size_t Scheduler::timerCount(const void* owner) const {
    std::size_t n = 0;
    for (const auto* list : {&timers_, &added_}) {
        for (const auto& t : *list)
            n += (!t.cancelled && t.owner == owner) ? 1 : 0;
    }
    return n;
}

}  // namespace hl
