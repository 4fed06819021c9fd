#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/widgets/Widget.h"

namespace hl {

// A clipped view onto a larger inner container that the player drags. The view is the node's
// content size; the inner container (anchor 0,0) is at least as big. Dragging moves it along
// the scroll direction; on release it glides on (inertia) and, when pulled past an edge, springs
// back (bounce) — with bounce off it stops at the edges. A touch becomes a drag once it has
// moved kDragThreshold along the scroll direction; from then on it is the view's alone (rows
// that took it are cancelled), so a short tap still reaches the row under it.
//
// Inner positions: x runs from (view width − inner width) to 0, y from (view height − inner
// height), the top of the inner container at the top of the view, to 0, its bottom at the
// bottom. The view moves only while something moves (no per-frame cost at rest).
class ScrollView : public Widget {
  public:
    enum class Direction { Vertical, Horizontal, Both };
    enum class EventType {
        Scrolling,      // the inner container moved
        ScrolledToTop,  // reached an edge while moving
        ScrolledToBottom,
        ScrolledToLeft,
        ScrolledToRight,
        AutoscrollEnded,  // a scrollTo… finished
    };
    static constexpr float kDragThreshold = 8;

    ScrollView();
    ~ScrollView() override;
    static std::shared_ptr<ScrollView> create(Size viewSize = {},
                                              Direction direction = Direction::Vertical);

    void setDirection(Direction direction);
    [[nodiscard]] Direction getDirection() const { return direction_; }
    // The view size; the inner container grows to at least this.
    void setContentSize(Size size) override;

    [[nodiscard]] Node* getInnerContainer() const { return inner_.get(); }
    // Adds a node to the scrolled content.
    void addScrollChild(NodePtr child, int zOrder = 0);
    void setInnerContainerSize(Size size);
    [[nodiscard]] Size getInnerContainerSize() const { return inner_->getContentSize(); }
    // Moves the inner container (clamped to the edges) without animation.
    void setInnerContainerPosition(Vec2 position);
    [[nodiscard]] Vec2 getInnerContainerPosition() const { return inner_->getPosition(); }

    void setBounceEnabled(bool on) { bounce_ = on; }
    [[nodiscard]] bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    [[nodiscard]] bool isInertiaScrollEnabled() const { return inertia_; }
    // Whether the player can drag it at all (programmatic scrolling still works).
    void setScrollEnabled(bool on);
    [[nodiscard]] bool isScrollEnabled() const { return scrollEnabled_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0: top, 100: bottom.
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // Animated over `seconds`; `attenuated` eases out instead of moving at a constant speed.
    void scrollToTop(double seconds, bool attenuated = true);
    void scrollToBottom(double seconds, bool attenuated = true);
    void scrollToLeft(double seconds, bool attenuated = true);
    void scrollToRight(double seconds, bool attenuated = true);
    void scrollToPercentVertical(float percent, double seconds, bool attenuated = true);
    void scrollToPercentHorizontal(float percent, double seconds, bool attenuated = true);
    // Stops gliding, springing and animated scrolls where they are.
    void stopScrolling();

    [[nodiscard]] bool isDragging() const { return dragging_; }
    [[nodiscard]] bool isAutoScrolling() const { return autoScroll_.active; }
    // Whether anything moves the view right now (drag, glide, spring or animated scroll).
    [[nodiscard]] bool isMoving() const;

    using ScrollCallback = std::function<void(ScrollView*, EventType)>;
    void addScrollEventListener(ScrollCallback fn) { scrollFn_ = std::move(fn); }

    void update(double dt) override;
    void onEnter() override;
    void onExit() override;
    [[nodiscard]] const char* typeName() const override { return "ScrollView"; }

  protected:
    // The lowest and highest inner positions.
    [[nodiscard]] Vec2 minPosition() const;
    [[nodiscard]] Vec2 maxPosition() const;
    [[nodiscard]] Vec2 clampPosition(Vec2 p) const;
    void startAutoScroll(Vec2 target, double seconds, bool attenuated);
    void moveInnerTo(Vec2 p);

    // Hooks for lists and pages: a touch went down on the view, a touch ended without becoming
    // a drag (a tap), a drag ended with a release velocity (units per second).
    virtual void onTouchDown(const Touch& touch) { (void)touch; }
    virtual void onTapped(const Touch& touch) { (void)touch; }
    virtual void onDragEnded(Vec2 velocity);
    // After the view size or inner size changed.
    virtual void onViewResized() {}

  private:
    struct AutoScroll {
        bool active = false;
        Vec2 from, to;
        double seconds = 0, elapsed = 0;
        bool attenuated = true;
    };
    struct Sample {
        double time;
        Vec2 delta;
    };
    bool touchBegan(const Touch& t);
    bool touchIntercepts(const Touch& t) const;
    void touchMoved(const Touch& t);
    void touchEnded(const Touch& t);
    void touchCancelled();
    [[nodiscard]] Vec2 alongAxis(Vec2 v) const;
    [[nodiscard]] Vec2 releaseVelocity() const;
    void wake();
    void settleIfIdle();
    void reportEdges(Vec2 before, Vec2 after);
    void emit(EventType type);

    NodePtr inner_;
    TouchListenerPtr scrollListener_;
    Direction direction_ = Direction::Vertical;
    bool bounce_ = true;
    bool inertia_ = true;
    bool scrollEnabled_ = true;
    bool touching_ = false;
    bool dragging_ = false;
    bool awake_ = false;
    Vec2 velocity_;
    double clock_ = 0;
    std::vector<Sample> samples_;
    AutoScroll autoScroll_;
    ScrollCallback scrollFn_;
};

}  // namespace hl
