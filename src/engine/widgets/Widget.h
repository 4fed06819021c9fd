#pragma once

#include <functional>
#include <memory>

#include "engine/node/Node.h"

namespace hl {

enum class TouchEventType { Began, Moved, Ended, Canceled };

// A node that answers touches: the base of every widget. A touch-enabled widget takes a touch
// that goes down inside it (and inside every clipping ancestor) while it is enabled and
// effectively visible, and reports the touch's phases to its touch listener; a touch that ends
// inside it is a click. A list that takes the touch over for scrolling cancels it, so a scroll
// is never a click. Widgets swallow the touches they take unless told otherwise.
class Widget : public Node {
  public:
    Widget();
    ~Widget() override;

    // Disabled widgets take no touches (buttons also change their look).
    void setEnabled(bool enabled);
    [[nodiscard]] bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled);
    [[nodiscard]] bool isTouchEnabled() const { return touchListener_ != nullptr; }
    void setSwallowTouches(bool swallow);
    [[nodiscard]] bool isSwallowTouches() const { return swallow_; }

    // Every phase of a touch this widget took: Began (touch-down actions), Moved, then Ended
    // when it is released inside the widget (release actions) or Canceled when it is released
    // outside or taken away by a scrolling list.
    using TouchCallback = std::function<void(Widget*, TouchEventType)>;
    void addTouchEventListener(TouchCallback fn) { touchFn_ = std::move(fn); }
    // A touch that went down and came up inside this widget.
    using ClickCallback = std::function<void(Widget*)>;
    void addClickEventListener(ClickCallback fn) { clickFn_ = std::move(fn); }

    // Whether a touch is down on the widget and still inside it.
    [[nodiscard]] bool isHighlighted() const { return highlighted_; }
    // Where the touch being handled is (design units): its start and its current place.
    [[nodiscard]] Vec2 getTouchBeganPosition() const { return touchStart_; }
    [[nodiscard]] Vec2 getTouchMovePosition() const { return touchNow_; }

    [[nodiscard]] const char* typeName() const override { return "Widget"; }

  protected:
    // The look follows the press state (buttons); called on every change.
    virtual void onHighlightChanged(bool highlighted) { (void)highlighted; }
    virtual void onEnabledChanged(bool enabled) { (void)enabled; }
    // Whether a touch at this world point may start on the widget.
    [[nodiscard]] virtual bool acceptsTouchAt(Vec2 world) const;

    [[nodiscard]] const TouchListenerPtr& touchListener() const { return touchListener_; }

  private:
    void setHighlighted(bool on);
    bool handleBegan(const Touch& t);
    void handleMoved(const Touch& t);
    void handleEnded(const Touch& t);
    void handleCancelled();

    bool enabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
    bool tracking_ = false;
    Vec2 touchStart_, touchNow_;
    TouchListenerPtr touchListener_;
    TouchCallback touchFn_;
    ClickCallback clickFn_;
};

}  // namespace hl
