/*
 * Moves an inner container behind a clipping view, driven by drags, by timed scrolls and by the
 * motion that follows a release. Touch handlers and programmatic calls either move the container
 * at once or leave a velocity or an animation for update to carry on. Every change of position
 * goes through moveInnerTo, which reports scrolling and edge events. Updates are scheduled by wake
 * and dropped by settleIfIdle once no touch or motion is left, so code that starts a motion must
 * wake the view. Positions are zero or negative: the lowest y shows the top of the content, zero
 * its bottom.
 */
#include "engine/widgets/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/widgets/FrameDraw.h"

namespace hl {
namespace {

constexpr double kVelocityWindow = 0.1;  // seconds of movement that make the release velocity
constexpr float kFriction = 3.5f;        // glide: velocity shrinks by e^-kFriction per second
constexpr float kOverFriction = 30.f;    // glide past an edge with bounce on
constexpr float kStopSpeed = 12.f;       // units per second under which a glide ends
constexpr float kSpring = 14.f;          // spring back: the gap shrinks by e^-kSpring per second
constexpr float kSnap = 0.5f;            // units: close enough to the edge
constexpr float kPullResistance = 0.5f;  // past an edge a drag moves the view half as far

bool near(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

}  // namespace

ScrollView::ScrollView() : inner_(Node::create()) {
    setAnchorPoint({0, 0});
    setClippingEnabled(true);
    inner_->setAnchorPoint({0, 0});
    inner_->setName("innerContainer");
    // The qualified call makes the container a child of the view itself; scrolled content goes
    // into the container through addScrollChild.
    Node::addChild(inner_, 0);

    // The callbacks hold a bare `this`, so the listener must not be called after the view is gone.
    // Interception lets a drag that began on a child, such as a button, become a scroll.
    auto l = std::make_shared<TouchListener>();
    l->swallow = true;
    l->interceptsDescendants = true;
    l->onBegan = [this](const Touch& t) { return touchBegan(t); };
    l->onInterceptMoved = [this](const Touch& t) { return touchIntercepts(t); };
    l->onMoved = [this](const Touch& t) { touchMoved(t); };
    l->onEnded = [this](const Touch& t) { touchEnded(t); };
    l->onCancelled = [this](const Touch&) { touchCancelled(); };
    scrollListener_ = addTouchListener(l);
}

ScrollView::~ScrollView() = default;

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize, Direction direction) {
    auto v = std::make_shared<ScrollView>();
    v->setDirection(direction);
    v->setContentSize(viewSize);
    return v;
}

void ScrollView::setDirection(Direction direction) {
    direction_ = direction;
    // Clamping again puts the axis that no longer scrolls back to its resting place.
    setInnerContainerPosition(inner_->getPosition());
}

void ScrollView::setContentSize(Size size) {
    Widget::setContentSize(size);
    // Passing the current inner size again raises it to the new view size where needed, clamps the
    // position and gives subclasses their onViewResized call.
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::addScrollChild(NodePtr child, int zOrder) {
    inner_->addChild(std::move(child), zOrder);
}

void ScrollView::setInnerContainerSize(Size size) {
    Size view = getContentSize();
    Size old = inner_->getContentSize();
    Size now(std::max(size.width, view.width), std::max(size.height, view.height));
    inner_->setContentSize(now);
    // The content's top stays where it was on screen.
    Vec2 p = inner_->getPosition();
    // The origin is at the bottom, so growing the content must lower it to hold the top still.
    // From height 400 at y -100 to height 500 gives y -200, and the top edge stays at 300.
    p.y -= now.height - old.height;
    moveInnerTo(clampPosition(p));
    // Called even when no size changed; an override that sets the inner size again needs its own
    // guard against recursion.
    onViewResized();
}

void ScrollView::setInnerContainerPosition(Vec2 position) {
    moveInnerTo(clampPosition(position));
}

void ScrollView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    // A touch in progress ends as a cancel, with no tap and no glide. Programmatic scrolling does
    // not look at this switch.
    if (!on && touching_) touchCancelled();
}

Vec2 ScrollView::minPosition() const {
    Size view = getContentSize(), in = inner_->getContentSize();
    // With a view of 300 and content of 500 the lowest y is -200. Content no larger than the view
    // gives 0, which leaves no room to scroll.
    return {std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height)};
}

Vec2 ScrollView::maxPosition() const {
    return {0, 0};
}

Vec2 ScrollView::clampPosition(Vec2 p) const {
    Vec2 lo = minPosition(), hi = maxPosition();
    if (direction_ == Direction::Vertical) p.x = 0;
    // The lowest y is the one that shows the content's top, so a horizontal view rests there.
    if (direction_ == Direction::Horizontal) p.y = lo.y;
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

Vec2 ScrollView::alongAxis(Vec2 v) const {
    switch (direction_) {
        case Direction::Vertical:
            return {0, v.y};
        case Direction::Horizontal:
            return {v.x, 0};
        case Direction::Both:
            break;
    }
    return v;
}

void ScrollView::moveInnerTo(Vec2 p) {
    Vec2 before = inner_->getPosition();
    // A move to the same place sends no events. Otherwise the new position is set before the
    // listener runs, so the listener reads the current one.
    if (before == p) return;
    inner_->setPosition(p);
    emit(EventType::Scrolling);
    reportEdges(before, p);
}

void ScrollView::reportEdges(Vec2 before, Vec2 after) {
    Vec2 lo = minPosition(), hi = maxPosition();
    // An edge is reported on arrival only, not while resting on it. A step that jumps past the
    // edge does not count; the event comes when the spring brings the view back onto it.
    auto reached = [](float was, float now, float edge) {
        return !near(was, edge) && near(now, edge);
    };
    if (direction_ != Direction::Horizontal) {
        if (reached(before.y, after.y, lo.y)) emit(EventType::ScrolledToTop);
        if (reached(before.y, after.y, hi.y)) emit(EventType::ScrolledToBottom);
    }
    if (direction_ != Direction::Vertical) {
        if (reached(before.x, after.x, hi.x)) emit(EventType::ScrolledToLeft);
        if (reached(before.x, after.x, lo.x)) emit(EventType::ScrolledToRight);
    }
}

void ScrollView::emit(EventType type) {
    if (scrollFn_) scrollFn_(this, type);
}

// ---- programmatic scrolling ------------------------------------------------------------------

void ScrollView::jumpToTop() {
    // A glide or timed scroll still running would carry the view away again on the next update.
    stopScrolling();
    setInnerContainerPosition({inner_->getPositionX(), minPosition().y});
}

void ScrollView::jumpToBottom() {
    stopScrolling();
    setInnerContainerPosition({inner_->getPositionX(), maxPosition().y});
}

void ScrollView::jumpToLeft() {
    stopScrolling();
    setInnerContainerPosition({maxPosition().x, inner_->getPositionY()});
}

void ScrollView::jumpToRight() {
    stopScrolling();
    setInnerContainerPosition({minPosition().x, inner_->getPositionY()});
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopScrolling();
    float lo = minPosition().y;
    // Percent counts from the top, where y is lowest: with lo at -200, 0 gives -200, 25 gives -150
    // and 100 gives 0. Values outside 0 to 100 end at the nearer edge through the clamp.
    setInnerContainerPosition({inner_->getPositionX(), lo - lo * percent / 100.f});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopScrolling();
    // The left edge is at x 0, so no reversal is needed: with a lowest x of -400, 25 percent gives
    // -100.
    setInnerContainerPosition({minPosition().x * percent / 100.f, inner_->getPositionY()});
}

void ScrollView::scrollToTop(double seconds, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), minPosition().y}, seconds, attenuated);
}

void ScrollView::scrollToBottom(double seconds, bool attenuated) {
    startAutoScroll({inner_->getPositionX(), maxPosition().y}, seconds, attenuated);
}

void ScrollView::scrollToLeft(double seconds, bool attenuated) {
    startAutoScroll({maxPosition().x, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToRight(double seconds, bool attenuated) {
    startAutoScroll({minPosition().x, inner_->getPositionY()}, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, double seconds, bool attenuated) {
    float lo = minPosition().y;
    startAutoScroll({inner_->getPositionX(), lo - lo * percent / 100.f}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, double seconds, bool attenuated) {
    startAutoScroll({minPosition().x * percent / 100.f, inner_->getPositionY()}, seconds,
                    attenuated);
}

void ScrollView::startAutoScroll(Vec2 target, double seconds, bool attenuated) {
    // An old glide must go, or it would resume once the timed scroll is over.
    velocity_ = {};
    target = clampPosition(target);
    if (seconds <= 0) {
        autoScroll_.active = false;
        moveInnerTo(target);
        // Also sent for an immediate jump, so a listener waiting for the end needs no special
        // case.
        emit(EventType::AutoscrollEnded);
        return;
    }
    autoScroll_ = {true, inner_->getPosition(), target, seconds, 0, attenuated};
    wake();
}

void ScrollView::stopScrolling() {
    velocity_ = {};
    autoScroll_.active = false;
}

bool ScrollView::isMoving() const {
    if (dragging_ || autoScroll_.active || velocity_ != Vec2{}) return true;
    // Resting outside the limits counts as moving, which keeps updates running until the spring
    // has closed the gap.
    return clampPosition(inner_->getPosition()) != inner_->getPosition();
}

// ---- touches ---------------------------------------------------------------------------------

bool ScrollView::touchBegan(const Touch& t) {
    if (!scrollEnabled_ || !isEnabled() || !isRunning() || !isEffectivelyVisible() ||
        !hitTestThroughClips(*this, t.location)) {
        return false;
    }
    touching_ = true;
    dragging_ = false;
    // A finger put down on moving content stops it where it is.
    stopScrolling();
    samples_.clear();
    // Updates must run while the finger is down, because they advance clock_, which dates the drag
    // samples.
    wake();
    onTouchDown(t);
    return true;
}

bool ScrollView::touchIntercepts(const Touch& t) const {
    if (!touching_) return false;
    // Only movement along the scroll axis counts, so a sideways drag on a vertical view leaves the
    // touch with the child. Once a drag has begun, coming back near the start does not end it.
    return dragging_ || alongAxis(t.location - t.startLocation).length() >= kDragThreshold;
}

void ScrollView::touchMoved(const Touch& t) {
    if (!touching_) return;
    if (!dragging_) {
        if (alongAxis(t.location - t.startLocation).length() < kDragThreshold) return;
        dragging_ = true;
    }
    // Measured from the previous event, not from the start, so movement made before the threshold
    // was crossed is not caught up in one jump.
    Vec2 delta = alongAxis(t.location - t.previousLocation);
    Vec2 p = inner_->getPosition();
    Vec2 target = p + delta;
    if (bounce_) {
        // Past an edge the content follows the finger with resistance.
        Vec2 inside = clampPosition(target);
        target = inside + (target - inside) * kPullResistance;
        // clampPosition pins the cross axis to its resting value, so the blend above could shift
        // it; the present value is put back.
        if (direction_ == Direction::Vertical) target.x = p.x;
        if (direction_ == Direction::Horizontal) target.y = p.y;
    } else {
        target = clampPosition(target);
    }
    // Stores how far the view moves, not the finger, so the release velocity matches what was seen
    // on screen.
    samples_.push_back({clock_, target - p});
    moveInnerTo(target);
}

void ScrollView::touchEnded(const Touch& t) {
    if (!touching_) return;
    touching_ = false;
    if (dragging_) {
        dragging_ = false;
        // The flags are cleared first and the hook runs before settleIfIdle, so a glide or page
        // turn started in the hook keeps the updates going.
        onDragEnded(releaseVelocity());
    } else {
        onTapped(t);
    }
    settleIfIdle();
}

// Neither the tap nor the drag hook runs, but a view left past an edge still springs back.
void ScrollView::touchCancelled() {
    touching_ = false;
    dragging_ = false;
    settleIfIdle();
}

// Adds up the recent movement and divides by the time since its oldest sample. Three samples of 5
// units at 1.00, 1.02 and 1.04, released at 1.05, give 15 over 0.05, or 300 units per second. A
// finger held still for longer than the window gives zero.
Vec2 ScrollView::releaseVelocity() const {
    Vec2 sum;
    double first = clock_;
    for (const auto& s : samples_) {
        if (clock_ - s.time > kVelocityWindow) continue;
        sum = sum + s.delta;
        first = std::min(first, s.time);
    }
    // The floor of one sixtieth of a second avoids dividing by zero when the samples carry the
    // current clock value.
    double span = std::max(clock_ - first, 1.0 / 60.0);
    return sum * static_cast<float>(1.0 / span);
}

void ScrollView::onDragEnded(Vec2 velocity) {
    if (inertia_) velocity_ = alongAxis(velocity);
}

// ---- motion ----------------------------------------------------------------------------------

void ScrollView::wake() {
    // The flag makes repeated calls harmless, so each motion can wake the view without asking
    // whether it already runs.
    if (awake_) return;
    awake_ = true;
    scheduleUpdate();
}

void ScrollView::settleIfIdle() {
    if (!touching_ && !isMoving() && awake_) {
        awake_ = false;
        unscheduleUpdate();
    }
}

void ScrollView::onEnter() {
    Widget::onEnter();
    // onExit clears awake_, so a motion left unfinished has to be woken again here.
    if (isMoving()) wake();
}

void ScrollView::onExit() {
    awake_ = false;
    touching_ = dragging_ = false;
    Widget::onExit();
}

// One step of motion, with a fixed order of precedence: a held touch blocks everything, then comes
// a timed scroll, then a glide, then the spring back to the limits.
void ScrollView::update(double dt) {
    // Must advance before the early return, since drag samples are dated during a touch.
    clock_ += dt;
    if (touching_) return;
    const float fdt = static_cast<float>(dt);
    Vec2 p = inner_->getPosition();
    if (autoScroll_.active) {
        autoScroll_.elapsed += dt;
        // Frame deltas add up with rounding: within a microsecond of the end is the end.
        double t = autoScroll_.elapsed + 1e-6 >= autoScroll_.seconds
                       ? 1.0
                       : autoScroll_.elapsed / autoScroll_.seconds;
        // Attenuation starts fast and slows towards the end: at half the time the view has covered
        // 1 - 0.125, or 87.5 percent of the way.
        double k = autoScroll_.attenuated ? 1 - std::pow(1 - t, 3) : t;
        Vec2 at = autoScroll_.from + (autoScroll_.to - autoScroll_.from) * static_cast<float>(k);
        if (t >= 1) {
            // The exact target is used so that rounding cannot leave the view just off the edge.
            // Clearing the flag before the move leaves a listener free to start another scroll.
            at = autoScroll_.to;
            autoScroll_.active = false;
        }
        moveInnerTo(at);
        // Read again after the move: if the listener started a new timed scroll meanwhile, no end
        // event is sent.
        if (!autoScroll_.active) emit(EventType::AutoscrollEnded);
    } else if (velocity_ != Vec2{}) {
        Vec2 next = p + velocity_ * fdt;
        Vec2 inside = clampPosition(next);
        float friction = kFriction;
        if (inside != next) {
            if (bounce_) {
                // At 60 updates per second a step keeps about 94 percent of the speed inside the
                // limits but only about 61 percent past an edge, so the overshoot stays short.
                friction = kOverFriction;
            } else {
                next = inside;
                velocity_ = {};
            }
        }
        velocity_ = velocity_ * std::exp(-friction * fdt);
        // Decay alone would not reach zero. Once the velocity is cleared, the next update can take
        // the spring branch if the view is past an edge.
        if (velocity_.length() < kStopSpeed) velocity_ = {};
        moveInnerTo(next);
    } else {
        Vec2 inside = clampPosition(p);
        if (inside != p) {
            Vec2 gap = inside - p;
            // The exponential makes the pace independent of the frame rate. At 60 updates per
            // second about 21 percent of the gap closes in each step, so a gap of 40 shrinks by
            // about 8.
            Vec2 next = p + gap * (1 - std::exp(-kSpring * fdt));
            // isMoving compares positions exactly, so the last bit is closed in one step; this
            // lets the view go idle promptly.
            if ((inside - next).length() < kSnap) next = inside;
            moveInnerTo(next);
        }
    }
    settleIfIdle();
}

}  // namespace hl
