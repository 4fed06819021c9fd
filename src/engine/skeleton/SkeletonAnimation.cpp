// A skeleton figure playing: its asset and skin, the current and queued animations with their
// mixes, and the sleep while nothing moves or shows.
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"

namespace hl {
namespace {

using Data = SkeletonData;

// A sleeping figure with nothing due still counts the time (to catch up when shown).
constexpr double kLongSleep = 3600;

}  // namespace

SkeletonAnimation::SkeletonAnimation() {
    setAnchorPoint({0.5f, 0});
}

SkeletonAnimation::~SkeletonAnimation() = default;

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(
    const std::string& jsonPath, const std::string& atlasPath, float scale) {
    return createWithAsset(loadSkeletonAsset(jsonPath, atlasPath), scale);
}

// A null asset is accepted: setAsset() stores it and stops there, so after a failed load the
// caller gets an empty node rather than a null pointer.
std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithAsset(SkeletonAssetPtr asset,
                                                                      float scale) {
    auto s = std::make_shared<SkeletonAnimation>();
    s->setAsset(std::move(asset), scale);
    return s;
}

// The bone and slot arrays get the sizes of the asset's lists before pose() runs, with the slots
// holding their setup values. The content size is the data's size times `scale`: 200 x 400 units
// at 0.6 give 120 x 240.
void SkeletonAnimation::setAsset(SkeletonAssetPtr asset, float scale) {
    asset_ = std::move(asset);
    scale_ = scale;
    if (!asset_) return;
    const Data& d = *asset_->data;
    setContentSize({d.size.width * scale, d.size.height * scale});
    boneWorld_.assign(d.bones.size(), Affine{});
    slotAttachment_.clear();
    slotColor_.clear();
    for (const auto& s : d.slots) {
        slotAttachment_.push_back(s.attachment);
        slotColor_.push_back(s.color);
    }
    pose();
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return asset_ && asset_->data->findAnimation(name) != nullptr;
}

// The pair is ordered: a mix set from "a" to "b" says nothing about "b" to "a", which then takes
// the default.
float SkeletonAnimation::mixFor(const std::string& from, const std::string& to) const {
    auto it = mixes_.find({from, to});
    return it == mixes_.end() ? defaultMix_ : it->second;
}

void SkeletonAnimation::setMix(const std::string& from, const std::string& to, float seconds) {
    mixes_[{from, to}] = std::max(0.f, seconds);
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    if (!asset_) return false;
    if (!asset_->data->skins.count(name)) {
        logLine("Skeleton", "setSkin", "no skin \"" + name + "\"");
        return false;
    }
    skin_ = name;
    markDirty();
    return true;
}

bool SkeletonAnimation::setAnimation(const std::string& name, bool loop) {
    if (!asset_) return false;
    if (!hasAnimation(name)) {
        logLine("Skeleton", "setAnimation", "no animation \"" + name + "\"");
        return false;
    }
    // Dropping the queue must also end a running wait: advance() reads queue_.front() whenever
    // waiting_ is 0 or more.
    queue_.clear();
    waiting_ = -1;
    start(name, loop);
    return true;
}

bool SkeletonAnimation::addAnimation(const std::string& name, bool loop, float delay) {
    if (!asset_) return false;
    if (!hasAnimation(name)) {
        logLine("Skeleton", "addAnimation", "no animation \"" + name + "\"");
        return false;
    }
    if (isRunning()) wake();  // the queue changes what falls due next
    // With nothing playing there is no end to wait for, so a positive delay counts from now
    // through waiting_.
    if (!current_ && queue_.empty()) {
        waiting_ = -1;
        if (delay > 0) {
            queue_.push_back({name, loop, delay});
            waiting_ = delay;
            wake();
        } else {
            start(name, loop);
        }
        return true;
    }
    queue_.push_back({name, loop, std::max(0.f, delay)});
    // A one-shot animation that already finished hands over at once.
    if (current_ && current_->completed && waiting_ < 0) startNextQueued();
    return true;
}

void SkeletonAnimation::clearTracks() {
    current_.reset();
    previous_.reset();
    queue_.clear();
    waiting_ = -1;
    // A listener may call this from inside advance(); the new generation tells advance() that its
    // track is gone.
    ++generation_;
}

std::string SkeletonAnimation::getCurrentAnimation() const {
    return current_ ? current_->name : std::string();
}

float SkeletonAnimation::getCurrentTime() const {
    return current_ ? current_->time : 0.f;
}

// Callers must have checked the name, because the animation pointer, which points into asset_'s
// data, is used without a null test. With a mix, the outgoing track is copied to previous_ with
// its time; that replaces the outgoing track of a cross-fade still under way.
void SkeletonAnimation::start(const std::string& name, bool loop) {
    Track t;
    t.name = name;
    t.animation = asset_->data->findAnimation(name);
    t.loop = loop;
    float mix = current_ ? mixFor(current_->name, name) : 0.f;
    if (mix > 0) {
        previous_ = current_;
        mixTime_ = 0;
        mixDuration_ = mix;
    } else {
        previous_.reset();
    }
    current_ = std::move(t);
    ++generation_;
    if (pose()) markDirty();
    wake(false);  // the new animation starts from its beginning
}

void SkeletonAnimation::startNextQueued() {
    if (queue_.empty()) return;
    // A copy, because popping the queue destroys the entry whose name start() still reads.
    Queued q = queue_.front();
    // A delayed entry stays queued here while only its wait begins; advance() pops and starts it
    // once the wait has run out.
    if (q.delay > 0 && waiting_ < 0) {
        waiting_ = q.delay;
        return;
    }
    queue_.pop_front();
    waiting_ = -1;
    start(q.name, q.loop);
}

void SkeletonAnimation::wake(bool catchUpSlept) {
    if (awake_) return;
    // Set before catchUp(), which may reach start(): the wake() in there must return at once.
    awake_ = true;
    double slept = 0;
    if (sleepTimer_ != 0) {
        slept = timerElapsed(sleepTimer_);
        unschedule(sleepTimer_);
        sleepTimer_ = 0;
    }
    scheduleUpdate();
    if (catchUpSlept && slept > 0) catchUp(slept);
}

// Stops the per-frame update and, where time still counts, arms one timer for the next event. With
// an event 0.5 s of animation time away and a time scale of 2, the timer runs 0.2501 s and
// catchUp() then advances 0.5002 s.
void SkeletonAnimation::sleep() {
    awake_ = false;
    unscheduleUpdate();
    if (timeScale_ <= 0) return;  // frozen: no time passes
    const bool timeMatters = previous_ || waiting_ >= 0 || (current_ && !current_->completed);
    if (!timeMatters) return;  // finished, or nothing plays
    float next = secondsToNextEvent();
    // A hair late, so that the event has fallen due when the figure wakes.
    double delay = std::isinf(next) ? kLongSleep : next / timeScale_ + 1e-4;
    sleepTimer_ = scheduleOnce(
        [this, delay] {
            sleepTimer_ = 0;
            awake_ = true;
            scheduleUpdate();
            catchUp(delay);
        },
        delay);
}

void SkeletonAnimation::catchUp(double seconds) {
    float step = static_cast<float>(seconds) * timeScale_;
    if (step <= 0) return;
    advance(step);
    if (pose()) markDirty();
}

// Whether the pose has stopped changing by itself. A still loop counts as settled although its
// loop ends may have to be reported; the timer from sleep() takes care of those.
bool SkeletonAnimation::settled() const {
    if (timeScale_ <= 0) return true;
    if (previous_) return false;  // cross-fading
    if (!current_) return true;
    return current_->completed || current_->animation->still;
}

// In animation time, not yet divided by the time scale; infinity when nothing is due. A track's
// end counts only if a listener or a queued animation depends on it. A 1 s loop at time 2.3 has
// its next event in 0.7 s.
float SkeletonAnimation::secondsToNextEvent() const {
    float best = std::numeric_limits<float>::infinity();
    if (waiting_ >= 0) best = waiting_;
    if (current_ && !current_->completed && (completeFn_ || !queue_.empty())) {
        const float d = current_->animation->duration;
        if (current_->loop && d > 0) {
            best = std::min(best, d - std::fmod(current_->time, d));
        } else if (!current_->loop) {
            best = std::min(best, std::max(0.f, d - current_->time));
        }
    }
    return best;
}

void SkeletonAnimation::setTimeScale(float scale) {
    timeScale_ = scale < 0 ? 0 : scale;
    if (isRunning() && (current_ || !queue_.empty())) {
        wake();
    }
}

void SkeletonAnimation::setCompleteListener(CompleteCallback fn) {
    completeFn_ = std::move(fn);
    if (isRunning() && (current_ || !queue_.empty())) wake();  // an event may now be due
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    // Cleared so that the wake() below schedules the update again instead of returning early.
    awake_ = false;
    sleepTimer_ = 0;  // leaving the scene dropped every timer
    if (current_ || !queue_.empty()) wake(false);
}

void SkeletonAnimation::onShown() {
    if (current_ || !queue_.empty()) wake();
}

// A looping track wraps and a one-shot holds its end: at time 2.5 with a duration of 1, the loop
// is at 0.5 and the one-shot at 1.
float SkeletonAnimation::localTime(const Track& track) const {
    float d = track.animation->duration;
    if (d <= 0) return 0;
    if (track.loop) return std::fmod(track.time, d);
    return std::min(track.time, d);
}

void SkeletonAnimation::update(double dt) {
    if (!asset_) return;
    float step = static_cast<float>(dt) * timeScale_;
    if (step > 0) {
        advance(step);
        if (pose()) markDirty();
    }
    // The awake_ test keeps a second sleep() from overwriting the key of a timer already armed.
    if (awake_ && (!isEffectivelyVisible() || settled())) sleep();
}

void SkeletonAnimation::advance(float dt) {
    // The outgoing track keeps playing while it fades and is dropped once the mix time is used up.
    if (previous_) {
        previous_->time += dt;
        mixTime_ += dt;
        if (mixTime_ >= mixDuration_) previous_.reset();
    }
    if (waiting_ >= 0) {
        if (current_) current_->time += dt;  // the figure keeps moving while the next one waits
        waiting_ -= dt;
        if (waiting_ <= 0) {
            Queued q = queue_.front();
            queue_.pop_front();
            waiting_ = -1;
            start(q.name, q.loop);
        }
        return;
    }
    if (!current_) return;
    Track& t = *current_;
    if (t.completed) return;
    t.time += dt;
    const float d = t.animation->duration;
    // The listener may start another animation, which replaces the track `t` refers to. The copied
    // name and the generation let the code below notice that without reading `t` again.
    const std::uint64_t gen = generation_;
    const std::string name = t.name;
    if (t.loop) {
        if (d <= 0) return;
        // One long step can finish several loops: from 0 to 2.5 with a duration of 1 gives 2, so
        // the listener is called twice, unless it changes the animation or a queued one takes over
        // after the first.
        int loops = static_cast<int>(std::floor(t.time / d));
        while (current_ && generation_ == gen && current_->loopsReported < loops) {
            ++current_->loopsReported;
            if (completeFn_) completeFn_(name);
            if (generation_ == gen && !queue_.empty()) {
                startNextQueued();
                return;
            }
        }
        return;
    }
    if (t.time >= d) {
        // Set before the listener runs, so that an animation it adds without a delay is started at
        // once by addAnimation().
        t.completed = true;
        if (completeFn_) completeFn_(name);
        if (generation_ == gen && !queue_.empty()) startNextQueued();
    }
}

}  // namespace hl
