// The easing of interval actions: the wrapper and the curves.
#include "engine/action/Action.h"

#include <cmath>
#include <numbers>

#include "platform/log/Log.h"

namespace hl {

// ---- easing ----------------------------------------------------------------------------

Ease::Ease(std::shared_ptr<IntervalAction> inner, EaseFunction fn)
    : IntervalAction(inner->getDuration()), inner_(std::move(inner)), fn_(std::move(fn)) {}

// Only an IntervalAction has the update(t) that easing reshapes. Anything else, such as a
// Sequence, is logged and returned as it came, so it runs uneased; a null goes back as null.
ActionPtr Ease::create(ActionPtr inner, EaseFunction fn) {
    auto interval = std::dynamic_pointer_cast<IntervalAction>(inner);
    if (!interval) {
        logLine("Action", "ease", "easing needs an interval action; the action runs without it");
        return inner;
    }
    return std::make_shared<Ease>(std::move(interval), std::move(fn));
}

// The wrapper keeps the time; the inner action is started only to capture its start values and is
// never stepped, just updated.
void Ease::start(Node* target) {
    IntervalAction::start(target);
    inner_->start(target);
}

void Ease::update(float t) {
    // The curve is bypassed at the end, so the inner action lands on its exact target even if the
    // curve doesn't return exactly 1 there.
    inner_->update(t >= 1.f ? 1.f : fn_(t));
}

namespace ease {

EaseFunction in(float rate) {
    return [rate](float t) { return std::pow(t, rate); };
}
// The inverse of in() for the same rate: with rate 2, in() maps 0.5 to 0.25 and this maps 0.25 to
// 0.5. The rate must not be 0.
EaseFunction out(float rate) {
    return [rate](float t) { return std::pow(t, 1.f / rate); };
}
EaseFunction inOut(float rate) {
    return [rate](float t) {
        t *= 2;
        // Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.125 and t = 0.75
        // gives 0.875.
        return t < 1 ? 0.5f * std::pow(t, rate) : 1.f - 0.5f * std::pow(2.f - t, rate);
    };
}
float sineIn(float t) {
    return 1.f - std::cos(t * std::numbers::pi_v<float> / 2);
}
float sineOut(float t) {
    return std::sin(t * std::numbers::pi_v<float> / 2);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1);
}
// Overshoots before settling: t = 0.5 already gives about 1.09. Actions under it must cope with
// fractions above 1.
float backOut(float t) {
    const float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
// Pulls back first: t = 0.5 gives about -0.09, so the target briefly moves away from its goal.
float backIn(float t) {
    const float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}
float elasticOut(float t) {
    // The formula gives about 1.0005 at t = 1, so the ends are returned directly.
    if (t <= 0 || t >= 1) return t;
    const float period = 0.3f;
    return std::pow(2.f, -10 * t) *
               std::sin((t - period / 4) * std::numbers::pi_v<float> * 2 / period) +
           1;
}
// Four parabolas of the same steepness, each shifted to its own low point. The first reaches 1 at
// t = 1/2.75; the next ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1, so the pieces
// join without a jump.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float quadOut(float t) {
    return -t * (t - 2);
}
float quadInOut(float t) {
    t *= 2;
    // Both branches give 0.5 at the middle; t = 0.75 becomes 1.5 and yields 0.875.
    return t < 1 ? 0.5f * t * t : -0.5f * ((t - 1) * (t - 3) - 1);
}

}  // namespace ease

}  // namespace hl
