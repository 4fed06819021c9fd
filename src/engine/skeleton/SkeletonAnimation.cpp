#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/node/Sprite.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

using Data = SkeletonData;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;
// A sleeping figure with nothing due still counts the time (to catch up when shown).
constexpr double kLongSleep = 3600;

bool sameAffine(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

bool sameColor(const SkeletonData::Color4F& p, const SkeletonData::Color4F& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

float shape(float f, Data::Curve curve) {
    switch (curve) {
        case Data::Curve::Stepped:
            return 0;
        case Data::Curve::Ease:
            return f * f * (3 - 2 * f);
        case Data::Curve::Linear:
            break;
    }
    return f;
}

float lerp(float a, float b, float f) {
    return a + (b - a) * f;
}

Data::Pair lerp(Data::Pair a, Data::Pair b, float f) {
    return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)};
}

Data::Color4F lerp(Data::Color4F a, Data::Color4F b, float f) {
    return {lerp(a.r, b.r, f), lerp(a.g, b.g, f), lerp(a.b, b.b, f), lerp(a.a, b.a, f)};
}

// A timeline's value at time t: the first key's value before it, the last's after it, and in
// between the segment's curve from its left key.
template <class V>
V sample(const std::vector<Data::Key<V>>& keys, float t) {
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const Data::Key<V>& k) { return time < k.time; });
    const auto& b = *next;
    const auto& a = *(next - 1);
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.f;
    return lerp(a.value, b.value, shape(f, a.curve));
}

// Attachments switch at their keys.
std::optional<std::string> sampleStepped(
    const std::vector<Data::Key<std::optional<std::string>>>& keys, float t) {
    const std::optional<std::string>* value = &keys.front().value;
    for (const auto& k : keys) {
        if (k.time > t) break;
        value = &k.value;
    }
    return *value;
}

Affine localTransform(float x, float y, float degrees, float sx, float sy) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() {
    setAnchorPoint({0.5f, 0});
}

SkeletonAnimation::~SkeletonAnimation() = default;

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithJsonFile(
    const std::string& jsonPath, const std::string& atlasPath, float scale) {
    return createWithAsset(loadSkeletonAsset(jsonPath, atlasPath), scale);
}

std::shared_ptr<SkeletonAnimation> SkeletonAnimation::createWithAsset(SkeletonAssetPtr asset,
                                                                      float scale) {
    auto s = std::make_shared<SkeletonAnimation>();
    s->setAsset(std::move(asset), scale);
    return s;
}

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
    ++generation_;
}

std::string SkeletonAnimation::getCurrentAnimation() const {
    return current_ ? current_->name : std::string();
}

float SkeletonAnimation::getCurrentTime() const {
    return current_ ? current_->time : 0.f;
}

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
    Queued q = queue_.front();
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

bool SkeletonAnimation::settled() const {
    if (timeScale_ <= 0) return true;
    if (previous_) return false;  // cross-fading
    if (!current_) return true;
    return current_->completed || current_->animation->still;
}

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
    awake_ = false;
    sleepTimer_ = 0;  // leaving the scene dropped every timer
    if (current_ || !queue_.empty()) wake(false);
}

void SkeletonAnimation::onShown() {
    if (current_ || !queue_.empty()) wake();
}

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
    if (awake_ && (!isEffectivelyVisible() || settled())) sleep();
}

void SkeletonAnimation::advance(float dt) {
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
    const std::uint64_t gen = generation_;
    const std::string name = t.name;
    if (t.loop) {
        if (d <= 0) return;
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
        t.completed = true;
        if (completeFn_) completeFn_(name);
        if (generation_ == gen && !queue_.empty()) startNextQueued();
    }
}

void SkeletonAnimation::sampleBones(const Track& track, std::vector<BonePose>& out) const {
    const Data& d = *asset_->data;
    out.resize(d.bones.size());
    for (std::size_t i = 0; i < d.bones.size(); ++i) {
        const auto& b = d.bones[i];
        out[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
    }
    float t = localTime(track);
    for (const auto& line : track.animation->bones) {
        BonePose& p = out[static_cast<std::size_t>(line.bone)];
        if (!line.translate.empty()) {
            auto v = sample(line.translate, t);
            p.x += v.x;
            p.y += v.y;
        }
        if (!line.rotate.empty()) p.rotation += sample(line.rotate, t);
        if (!line.scale.empty()) {
            auto v = sample(line.scale, t);
            p.scaleX *= v.x;
            p.scaleY *= v.y;
        }
    }
}

bool SkeletonAnimation::pose() {
    if (!asset_) return false;
    const Data& d = *asset_->data;
    bool moved = false;
    std::vector<BonePose>& now = scratchA_;
    if (current_) {
        sampleBones(*current_, now);
    } else {
        now.resize(d.bones.size());
        for (std::size_t i = 0; i < d.bones.size(); ++i) {
            const auto& b = d.bones[i];
            now[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY};
        }
    }
    if (previous_ && mixDuration_ > 0) {
        sampleBones(*previous_, scratchB_);
        float a = std::clamp(mixTime_ / mixDuration_, 0.f, 1.f);
        for (std::size_t i = 0; i < now.size(); ++i) {
            const BonePose& o = scratchB_[i];
            BonePose& n = now[i];
            n = {lerp(o.x, n.x, a), lerp(o.y, n.y, a), lerp(o.rotation, n.rotation, a),
                 lerp(o.scaleX, n.scaleX, a), lerp(o.scaleY, n.scaleY, a)};
        }
    }
    for (std::size_t i = 0; i < d.bones.size(); ++i) {
        const BonePose& p = now[i];
        Affine local = localTransform(p.x, p.y, p.rotation, p.scaleX, p.scaleY);
        int parent = d.bones[i].parent;
        Affine world = parent < 0 ? local : boneWorld_[static_cast<std::size_t>(parent)] * local;
        moved = moved || !sameAffine(world, boneWorld_[i]);
        boneWorld_[i] = world;
    }
    // Slots: the setup look, then what the current animation keys.
    slotsBefore_.swap(slotAttachment_);
    colorsBefore_.swap(slotColor_);
    slotAttachment_.resize(d.slots.size());
    slotColor_.resize(d.slots.size());
    for (std::size_t i = 0; i < d.slots.size(); ++i) {
        slotAttachment_[i] = d.slots[i].attachment;
        slotColor_[i] = d.slots[i].color;
    }
    if (current_) {
        float t = localTime(*current_);
        for (const auto& line : current_->animation->slots) {
            auto s = static_cast<std::size_t>(line.slot);
            if (!line.attachment.empty()) slotAttachment_[s] = sampleStepped(line.attachment, t);
            if (!line.color.empty()) slotColor_[s] = sample(line.color, t);
        }
    }
    for (std::size_t i = 0; i < d.slots.size() && !moved; ++i) {
        moved = i >= slotsBefore_.size() || slotAttachment_[i] != slotsBefore_[i] ||
                !sameColor(slotColor_[i], colorsBefore_[i]);
    }
    return moved;
}

const SkeletonData::Attachment* SkeletonAnimation::findAttachment(int slot,
                                                                  const std::string& name) const {
    const auto& skins = asset_->data->skins;
    for (const std::string& skin : {skin_, std::string("default")}) {
        auto s = skins.find(skin);
        if (s == skins.end()) continue;
        auto perSlot = s->second.find(slot);
        if (perSlot == s->second.end()) continue;
        auto a = perSlot->second.find(name);
        if (a != perSlot->second.end()) return &a->second;
    }
    return nullptr;
}

std::optional<Vec2> SkeletonAnimation::getBonePosition(const std::string& bone) const {
    if (!asset_) return std::nullopt;
    int i = asset_->data->findBone(bone);
    if (i < 0) return std::nullopt;
    Vec2 p = boneWorld_[static_cast<std::size_t>(i)].apply({0, 0});
    Size s = getContentSize();
    return Vec2{s.width / 2 + p.x * scale_, p.y * scale_};
}

std::optional<std::string> SkeletonAnimation::getSlotAttachment(const std::string& slot) const {
    if (!asset_) return std::nullopt;
    int i = asset_->data->findSlot(slot);
    return i < 0 ? std::nullopt : slotAttachment_[static_cast<std::size_t>(i)];
}

SkeletonData::Color4F SkeletonAnimation::getSlotColor(const std::string& slot) const {
    if (!asset_) return {};
    int i = asset_->data->findSlot(slot);
    return i < 0 ? SkeletonData::Color4F{} : slotColor_[static_cast<std::size_t>(i)];
}

void SkeletonAnimation::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!asset_) return;
    const Data& d = *asset_->data;
    Size size = getContentSize();
    const Affine origin = world * Affine{scale_, 0, 0, scale_, size.width / 2, 0};
    for (std::size_t i = 0; i < d.slots.size(); ++i) {
        const auto& name = slotAttachment_[i];
        if (!name) continue;
        const Data::Attachment* a = findAttachment(static_cast<int>(i), *name);
        if (!a) continue;
        auto region = asset_->regions.find(a->region);
        if (region == asset_->regions.end()) continue;
        const SpriteFrame& f = *region->second;
        float w = a->width > 0 ? a->width : static_cast<float>(f.w);
        float h = a->height > 0 ? a->height : static_cast<float>(f.h);
        Affine m = origin * boneWorld_[static_cast<std::size_t>(d.slots[i].bone)] *
                   localTransform(a->x, a->y, a->rotation, a->scaleX, a->scaleY);
        const Data::Color4F& c = slotColor_[i];
        auto channel = [](float v, std::uint8_t k) {
            return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * static_cast<float>(k));
        };
        Color4B color{channel(c.r, state.color.r), channel(c.g, state.color.g),
                      channel(c.b, state.color.b), channel(c.a, state.opacity)};
        drawFrameQuad(list, m, f, 0, 0, static_cast<float>(f.w), static_cast<float>(f.h),
                      Rect(-w / 2, -h / 2, w, h), color);
    }
}

}  // namespace hl
