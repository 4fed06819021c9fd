// A skeleton figure's pose: its bones and slots sampled from the current animation (mixed with
// the one before), and its attachments drawn.
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/node/Sprite.h"

namespace hl {
namespace {
using Data = SkeletonData;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.f;

// Exact comparison, so pose() reports even the smallest change in a matrix.
bool sameAffine(const Affine& p, const Affine& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

bool sameColor(const SkeletonData::Color4F& p, const SkeletonData::Color4F& q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
}

// Bends the 0 to 1 fraction between two keys. Stepped gives 0, so lerp holds the left key's value
// until the next key; Ease turns 0.25 into 0.0625 * 2.5 = 0.15625.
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
    // Keys must be non-empty and in ascending time order; callers test for empty first. These two
    // returns leave t strictly between the first and last key, which the search below relies on.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The first key later than t. With keys at 0, 1 and 3 and t = 1.5, a is the key at 1, b the
    // key at 3 and f = 0.5 / 2 = 0.25.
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
    // Starting on the first key makes a time before it show that key's value. A key may hold
    // nullopt, which empties the slot.
    const std::optional<std::string>* value = &keys.front().value;
    for (const auto& k : keys) {
        if (k.time > t) break;
        value = &k.value;
    }
    return *value;
}

// Scales, then rotates, then moves: at 90 degrees with sx = 2, the point (1, 0) lands at (x, y +
// 2).
Affine localTransform(float x, float y, float degrees, float sx, float sy) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    return {c * sx, s * sx, -s * sy, c * sy, x, y};
}

}  // namespace

// Keys are relative to the setup pose: offsets and angles add, scales multiply. A setup rotation
// of 30 with a key of 15 gives 45; a setup scale of 2 with a key of 0.5 gives 1.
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

// Returns whether any bone or slot differs from the previous call. boneWorld_ must already hold
// one entry per bone, since nothing here resizes it.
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
    // Blends from the previous animation towards the current one, or towards the setup pose when
    // there is none. With mixTime_ 0.1 and mixDuration_ 0.4 the weight is 0.25, so an x going from
    // 10 to 20 gives 12.5.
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
    // A single pass needs parents listed before their children: a child reads its parent's
    // boneWorld_ entry, which must already be this call's.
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
    // Resetting first means a slot the current animation doesn't key keeps nothing from an earlier
    // one. Slots are not mixed: they follow the current animation at once.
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
    // The size test comes first, so a first call with no earlier slots counts as a change and
    // doesn't index empty vectors.
    for (std::size_t i = 0; i < d.slots.size() && !moved; ++i) {
        moved = i >= slotsBefore_.size() || slotAttachment_[i] != slotsBefore_[i] ||
                !sameColor(slotColor_[i], colorsBefore_[i]);
    }
    return moved;
}

// Falls back to "default" for each attachment separately, so a skin needs to hold only what it
// changes. The pointer refers into the asset's data and must not outlive it.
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

// Uses the same mapping as draw(), with the skeleton's origin at half the content width and y = 0.
// With width 200, scale_ 0.5 and a bone at (40, 60), the result is (120, 30).
std::optional<Vec2> SkeletonAnimation::getBonePosition(const std::string& bone) const {
    if (!asset_) return std::nullopt;
    int i = asset_->data->findBone(bone);
    if (i < 0) return std::nullopt;
    Vec2 p = boneWorld_[static_cast<std::size_t>(i)].apply({0, 0});
    Size s = getContentSize();
    return Vec2{s.width / 2 + p.x * scale_, p.y * scale_};
}

// nullopt stands both for an unknown slot and for one that shows nothing.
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

// Submits the state left by the last pose() in slot order. A slot is skipped when it is empty, or
// when its attachment or region can't be found.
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
        // Truncates: 0.5 of 255 is 127.5 and becomes 127. The clamp keeps the product within a
        // byte.
        auto channel = [](float v, std::uint8_t k) {
            return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * static_cast<float>(k));
        };
        Color4B color{channel(c.r, state.color.r), channel(c.g, state.color.g),
                      channel(c.b, state.color.b), channel(c.a, state.opacity)};
        // The rectangle is centred on the attachment's origin, so its rotation and scale act about
        // its middle.
        drawFrameQuad(list, m, f, 0, 0, static_cast<float>(f.w), static_cast<float>(f.h),
                      Rect(-w / 2, -h / 2, w, h), color);
    }
}

}  // namespace hl
