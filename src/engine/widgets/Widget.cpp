/*
 * Turns the raw touches of one TouchListener into a press state, phase callbacks and clicks.
 * handleBegan() decides whether a touch is taken and sets tracking_; the other handlers ignore
 * touches while that is off. A release inside reports Ended and then the click, and any other end
 * of a tracked touch reports Canceled.
 */
#include "engine/widgets/Widget.h"

#include "engine/widgets/FrameDraw.h"

namespace hl {

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() = default;

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // A press in progress loses its look but stays tracked; its release then counts as outside and
    // reports Canceled, with no click.
    if (!enabled) setHighlighted(false);
    onEnabledChanged(enabled);
    markDirty();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == isTouchEnabled()) return;
    if (!enabled) {
        removeTouchListener(touchListener_);
        touchListener_.reset();
        setHighlighted(false);
        return;
    }
    auto l = std::make_shared<TouchListener>();
    // Copied from the field so that a setSwallowTouches() made before touch was enabled still
    // counts.
    l->swallow = swallow_;
    // The listener lives and dies with this widget (a node leaving the scene loses its touch
    // claims), so the handlers may hold it plainly; tree changes they ask for are deferred.
    l->onBegan = [this](const Touch& t) { return handleBegan(t); };
    l->onMoved = [this](const Touch& t) { handleMoved(t); };
    l->onEnded = [this](const Touch& t) { handleEnded(t); };
    l->onCancelled = [this](const Touch&) { handleCancelled(); };
    touchListener_ = addTouchListener(l);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (touchListener_) touchListener_->swallow = swallow;
}

bool Widget::acceptsTouchAt(Vec2 world) const {
    return hitTestThroughClips(*this, world);
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onHighlightChanged(on);
    markDirty();
}

bool Widget::handleBegan(const Touch& t) {
    if (!enabled_ || !isRunning() || !isEffectivelyVisible() || !acceptsTouchAt(t.location)) {
        return false;
    }
    // Set before the callback runs, so it can already read the touch positions and the highlight.
    tracking_ = true;
    touchStart_ = touchNow_ = t.location;
    setHighlighted(true);
    if (touchFn_) touchFn_(this, TouchEventType::Began);
    return true;
}

void Widget::handleMoved(const Touch& t) {
    if (!tracking_) return;
    touchNow_ = t.location;
    // Sliding off only drops the highlight and sliding back restores it; the place of release
    // decides about the click.
    setHighlighted(enabled_ && hitTest(t.location));
    if (touchFn_) touchFn_(this, TouchEventType::Moved);
}

void Widget::handleEnded(const Touch& t) {
    if (!tracking_) return;
    // The press is closed before any callback, so handlers find the widget at rest.
    tracking_ = false;
    touchNow_ = t.location;
    bool inside = enabled_ && hitTest(t.location);
    setHighlighted(false);
    if (!inside) {
        if (touchFn_) touchFn_(this, TouchEventType::Canceled);
        return;
    }
    if (touchFn_) touchFn_(this, TouchEventType::Ended);
    if (clickFn_) clickFn_(this);
}

void Widget::handleCancelled() {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    if (touchFn_) touchFn_(this, TouchEventType::Canceled);
}

}  // namespace hl
