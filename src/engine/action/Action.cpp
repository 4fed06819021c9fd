// The actions themselves: the timing of interval and instant actions, the interval actions that
// move, scale, turn, fade and tint a node, and sequences, spawns and repeats of them.
#include "engine/action/Action.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/node/Node.h"

namespace hl {
namespace {
// Frames of 1/60 s add up with rounding error; an action this close to its end is finished.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Holds a plain pointer without ownership, so the node must outlive the stepping. The start
// methods below call up to this one before they read start values.
void Action::start(Node* target) {
    target_ = target;
}

// A negative duration becomes 0, which makes the action finish on its first step.
IntervalAction::IntervalAction(double duration) : duration_(std::max(0.0, duration)) {}

// Clearing the clock and the done flag is what lets a repeat run the same object again.
void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the part of dt that was not needed, for the next action in a sequence. With a duration
// of 0.5 and 0.49 elapsed, a dt of 0.02 ends it and returns 0.01. Once done, it passes the whole
// dt through.
double IntervalAction::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // Also catches a duration of 0, so the division below never sees a zero divisor.
    if (elapsed_ + kTimeEpsilon >= duration_) {
        // The last update gets exactly 1, so the end value doesn't depend on how the frames fell.
        update(1.f);
        done_ = true;
        // An end accepted through the epsilon can have elapsed_ just below duration_; the max
        // keeps the leftover from going negative.
        return std::max(0.0, elapsed_ - duration_);
    }
    update(static_cast<float>(elapsed_ / duration_));
    return 0;
}

// ---- interval actions ------------------------------------------------------------------

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getPosition();
}
void MoveTo::update(float t) {
    target_->setPosition(from_ + (to_ - from_) * t);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getPosition();
}
// Computed from the start position, not added to the current one, so rounding doesn't pile up. It
// also means that two moves running on one node overwrite each other.
void MoveBy::update(float t) {
    target_->setPosition(from_ + by_ * t);
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
}

void ScaleBy::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
// The factor itself runs from 1 to byX_: starting at scale 2 with a factor of 1.5, halfway gives 2
// * 1.25 = 2.5 and the end gives 3.
void ScaleBy::update(float t) {
    target_->setScaleX(fromX_ * (1 + (byX_ - 1) * t));
    target_->setScaleY(fromY_ * (1 + (byY_ - 1) * t));
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getRotation();
    // The short way round, as a dial turns.
    float diff = std::fmod(to_ - from_, 360.f);
    // The remainder lies between -360 and 360, and these two lines fold it into -180 to 180. From
    // 350 to 10 the difference is -340, which becomes 20.
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    // The end is stored relative to the start, so 350 to 10 ends at 370. A restart still works,
    // because the remainder above takes out full turns.
    to_ = from_ + diff;
}
void RotateTo::update(float t) {
    target_->setRotation(from_ + (to_ - from_) * t);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getRotation();
}
void RotateBy::update(float t) {
    target_->setRotation(from_ + by_ * t);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getOpacity();
}
void FadeTo::update(float t) {
    float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // An easing curve may pass t below 0 or above 1. Fading 0 to 255 at t = 1.1 gives about 280,
    // which would wrap round in a byte without the clamp.
    target_->setOpacity(static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

void TintTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->getColor();
}
void TintTo::update(float t) {
    // Each channel is mixed in float and clamped, for the same overshoot as in FadeTo.
    auto mix = [t](std::uint8_t a, std::uint8_t b) {
        float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
        return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

// ---- instant actions -------------------------------------------------------------------

void InstantAction::start(Node* target) {
    Action::start(target);
    // Without this reset an instant action inside a repeat would fire in the first round only.
    done_ = false;
}

double InstantAction::step(double dt) {
    if (!done_) {
        // Set before execute(), so code run by the callback already sees the action as done.
        done_ = true;
        execute();
    }
    // Takes no time, so the whole dt goes on to the next action in the same frame.
    return dt;
}

void CallFunc::execute() {
    if (fn_) fn_();
}

void RemoveSelf::execute() {
    if (target_) target_->removeFromParent();
}

void Show::execute() {
    if (target_) target_->setVisible(true);
}

void Hide::execute() {
    if (target_) target_->setVisible(false);
}

// ---- composition -----------------------------------------------------------------------

Sequence::Sequence(std::vector<ActionPtr> actions) {
    for (auto& a : actions) {
        // Null entries are dropped here, so the other methods can use each child unchecked.
        if (a) actions_.push_back(std::move(a));
    }
}

// Starts only the first child; a later one starts when its predecessor is done, and so captures
// the values that one left behind.
void Sequence::start(Node* target) {
    Action::start(target);
    index_ = 0;
    if (!actions_.empty()) actions_[0]->start(target);
}

// One step may run through several children. With two of 0.1 s and a dt of 0.25, the first leaves
// 0.15, the second leaves 0.05, and 0.05 is returned. An empty sequence returns dt untouched.
double Sequence::step(double dt) {
    double left = dt;
    while (index_ < actions_.size()) {
        left = actions_[index_]->step(left);
        if (!actions_[index_]->isDone()) return 0;
        ++index_;
        if (index_ < actions_.size()) actions_[index_]->start(target_);
    }
    return left;
}

double Sequence::getDuration() const {
    double d = 0;
    for (const auto& a : actions_)
        d += a->getDuration();
    return d;
}

// Looks no further than the current child, because its end may bring on a callback or a show.
double Sequence::quietFor() const {
    return index_ < actions_.size() ? actions_[index_]->quietFor() : 0;
}

// Only the current child is stopped: earlier ones are done and later ones have not started.
void Sequence::stop() {
    if (index_ < actions_.size()) actions_[index_]->stop();
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& a : actions_)
        a->start(target);
}

// Children run side by side, so each gets the full dt and the smallest leftover counts. Children
// of 0.1 and 0.2 s with a dt of 0.25 leave 0.15 and 0.05, so 0.05 is returned. Those finished in
// earlier steps are skipped and don't affect the result.
double Spawn::step(double dt) {
    double left = dt;
    for (auto& a : actions_) {
        if (!a->isDone()) left = std::min(left, a->step(dt));
    }
    return isDone() ? left : 0;
}

// True for a spawn with no children, so it passes its time straight on.
bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const auto& a) { return a->isDone(); });
}

double Spawn::getDuration() const {
    double d = 0;
    for (const auto& a : actions_)
        d = std::max(d, a->getDuration());
    return d;
}

// The first unfinished child to need attention sets the limit. Infinity means that none is left,
// and it is turned into 0 so that the loop doesn't sleep on a finished spawn.
double Spawn::quietFor() const {
    double q = std::numeric_limits<double>::infinity();
    for (const auto& a : actions_) {
        if (!a->isDone()) q = std::min(q, a->quietFor());
    }
    return std::isinf(q) ? 0 : q;
}

void Spawn::stop() {
    for (auto& a : actions_)
        if (!a->isDone()) a->stop();
}

void Repeat::start(Node* target) {
    Action::start(target);
    count_ = 0;
    // With 0 times the inner action never starts, and isDone() holds from the outset.
    if (times_ > 0) inner_->start(target);
}

// Leftover time carries into the next round: an inner action of 0.1 s with a dt of 0.25 completes
// two rounds and spends 0.05 in the third.
double Repeat::step(double dt) {
    double left = dt;
    while (count_ < times_) {
        left = inner_->step(left);
        if (!inner_->isDone()) return 0;
        ++count_;
        // Not restarted after the last round, so the target keeps its end values. Each restart
        // captures afresh, which makes a repeated MoveBy travel on from where it stands.
        if (count_ < times_) inner_->start(target_);
        // A zero-length inner action repeats once per frame at most.
        if (inner_->getDuration() <= 0) return count_ >= times_ ? left : 0;
    }
    return left;
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
}

double RepeatForever::step(double dt) {
    double left = dt;
    // Caps the rounds in one step, so a tiny duration against a long frame can't hold the loop;
    // time left after 1000 rounds is dropped.
    for (int guard = 0; guard < 1000; ++guard) {
        left = inner_->step(left);
        if (!inner_->isDone()) return 0;
        inner_->start(target_);
        // A zero-length inner action would hand back the same time forever, so it gets one round
        // per step.
        if (inner_->getDuration() <= 0 || left <= 0) return 0;
    }
    return 0;
}

}  // namespace hl
