#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace hl {

class Node;
class Action;
using ActionPtr = std::shared_ptr<Action>;

// Something a node does over time. Actions are stepped once per frame with the frame's delta;
// an action of duration D that starts before a frame ends on the frame where D seconds have
// passed, and time left over in that frame goes on to the next action of a sequence. An action
// runs on one node at a time.
class Action {
  public:
    virtual ~Action() = default;

    // Captures start values from the target; called again when a repeat starts over.
    virtual void start(Node* target);
    // Advances by dt seconds; returns the seconds of dt left over when it finished in this step
    // (0 when it has not finished or finished exactly).
    virtual double step(double dt) = 0;
    [[nodiscard]] virtual bool isDone() const = 0;
    [[nodiscard]] virtual double getDuration() const = 0;
    // Called when it is stopped before it is done.
    virtual void stop() {}
    // Seconds during which stepping it only changes its target's look (position, scale,
    // opacity...) and nothing else happens: no callback, no show or hide, no removal, no end.
    // While the target is hidden the loop may sleep that long and then step it once.
    [[nodiscard]] virtual double quietFor() const { return 0; }

    [[nodiscard]] Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a duration that maps the elapsed fraction t (0..1) onto the target.
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration);
    void start(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] double getDuration() const override { return duration_; }
    [[nodiscard]] double quietFor() const override { return done_ ? 0 : duration_ - elapsed_; }
    // Sets the target at fraction t (already eased).
    virtual void update(float t) = 0;

  protected:
    double duration_;
    double elapsed_ = 0;
    bool done_ = false;
};

// ---- moves, scales, rotations, fades, tints, delays -------------------------------------

class MoveTo : public IntervalAction {
  public:
    MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
    static ActionPtr create(double d, Vec2 to) { return std::make_shared<MoveTo>(d, to); }
    void start(Node* target) override;
    void update(float t) override;

  protected:
    Vec2 from_, to_;
};

class MoveBy : public IntervalAction {
  public:
    MoveBy(double d, Vec2 by) : IntervalAction(d), by_(by) {}
    static ActionPtr create(double d, Vec2 by) { return std::make_shared<MoveBy>(d, by); }
    void start(Node* target) override;
    void update(float t) override;

  private:
    Vec2 from_, by_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    static ActionPtr create(double d, float s) { return std::make_shared<ScaleTo>(d, s, s); }
    static ActionPtr create(double d, float sx, float sy) {
        return std::make_shared<ScaleTo>(d, sx, sy);
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public IntervalAction {
  public:
    ScaleBy(double d, float sx, float sy) : IntervalAction(d), byX_(sx), byY_(sy) {}
    static ActionPtr create(double d, float s) { return std::make_shared<ScaleBy>(d, s, s); }
    static ActionPtr create(double d, float sx, float sy) {
        return std::make_shared<ScaleBy>(d, sx, sy);
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    float fromX_ = 1, fromY_ = 1, byX_, byY_;
};

class RotateTo : public IntervalAction {
  public:
    RotateTo(double d, float degrees) : IntervalAction(d), to_(degrees) {}
    static ActionPtr create(double d, float degrees) {
        return std::make_shared<RotateTo>(d, degrees);
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0, to_;
};

class RotateBy : public IntervalAction {
  public:
    RotateBy(double d, float degrees) : IntervalAction(d), by_(degrees) {}
    static ActionPtr create(double d, float degrees) {
        return std::make_shared<RotateBy>(d, degrees);
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    float from_ = 0, by_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(double d, std::uint8_t opacity) : IntervalAction(d), to_(opacity) {}
    static ActionPtr create(double d, std::uint8_t opacity) {
        return std::make_shared<FadeTo>(d, opacity);
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    std::uint8_t from_ = 255, to_;
};

struct FadeIn {
    static ActionPtr create(double d) { return FadeTo::create(d, 255); }
};
struct FadeOut {
    static ActionPtr create(double d) { return FadeTo::create(d, 0); }
};

class TintTo : public IntervalAction {
  public:
    TintTo(double d, Color3B to) : IntervalAction(d), to_(to) {}
    static ActionPtr create(double d, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return std::make_shared<TintTo>(d, Color3B{r, g, b});
    }
    void start(Node* target) override;
    void update(float t) override;

  private:
    Color3B from_, to_;
};

class DelayTime : public IntervalAction {
  public:
    explicit DelayTime(double d) : IntervalAction(d) {}
    static ActionPtr create(double d) { return std::make_shared<DelayTime>(d); }
    void update(float) override {}
};

// ---- instant actions ---------------------------------------------------------------------

class InstantAction : public Action {
  public:
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override { return done_; }
    [[nodiscard]] double getDuration() const override { return 0; }
    void start(Node* target) override;
    virtual void execute() = 0;

  private:
    bool done_ = false;
};

class CallFunc : public InstantAction {
  public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    static ActionPtr create(std::function<void()> fn) {
        return std::make_shared<CallFunc>(std::move(fn));
    }
    void execute() override;

  private:
    std::function<void()> fn_;
};

// Removes the target from its parent (at the end of the frame).
class RemoveSelf : public InstantAction {
  public:
    static ActionPtr create() { return std::make_shared<RemoveSelf>(); }
    void execute() override;
};

class Show : public InstantAction {
  public:
    static ActionPtr create() { return std::make_shared<Show>(); }
    void execute() override;
};

class Hide : public InstantAction {
  public:
    static ActionPtr create() { return std::make_shared<Hide>(); }
    void execute() override;
};

// ---- composition -------------------------------------------------------------------------

// Runs actions one after another.
class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> actions);
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }
    template <class... A>
    static ActionPtr create(ActionPtr first, A... rest) {
        return std::make_shared<Sequence>(std::vector<ActionPtr>{std::move(first), rest...});
    }
    void start(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override { return index_ >= actions_.size(); }
    [[nodiscard]] double getDuration() const override;
    [[nodiscard]] double quietFor() const override;
    void stop() override;

  private:
    std::vector<ActionPtr> actions_;
    std::size_t index_ = 0;
};

// Runs actions together; done when the longest is.
class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> actions) : actions_(std::move(actions)) {}
    static ActionPtr create(std::vector<ActionPtr> actions) {
        return std::make_shared<Spawn>(std::move(actions));
    }
    template <class... A>
    static ActionPtr create(ActionPtr first, A... rest) {
        return std::make_shared<Spawn>(std::vector<ActionPtr>{std::move(first), rest...});
    }
    void start(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] double getDuration() const override;
    [[nodiscard]] double quietFor() const override;
    void stop() override;

  private:
    std::vector<ActionPtr> actions_;
};

// Runs an action `times` times (starting it over each time).
class Repeat : public Action {
  public:
    Repeat(ActionPtr inner, unsigned times) : inner_(std::move(inner)), times_(times) {}
    static ActionPtr create(ActionPtr inner, unsigned times) {
        return std::make_shared<Repeat>(std::move(inner), times);
    }
    void start(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override { return count_ >= times_; }
    [[nodiscard]] double getDuration() const override { return inner_->getDuration() * times_; }
    [[nodiscard]] double quietFor() const override { return inner_->quietFor(); }
    void stop() override { inner_->stop(); }

  private:
    ActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
};

// Runs an action over and over until stopped.
class RepeatForever : public Action {
  public:
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    static ActionPtr create(ActionPtr inner) {
        return std::make_shared<RepeatForever>(std::move(inner));
    }
    void start(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] bool isDone() const override { return false; }
    [[nodiscard]] double getDuration() const override { return inner_->getDuration(); }
    [[nodiscard]] double quietFor() const override { return inner_->quietFor(); }
    void stop() override { inner_->stop(); }

  private:
    ActionPtr inner_;
};

// ---- easing ------------------------------------------------------------------------------

using EaseFunction = std::function<float(float)>;

// Wraps an interval action and reshapes its progress curve.
class Ease : public IntervalAction {
  public:
    Ease(std::shared_ptr<IntervalAction> inner, EaseFunction fn);
    // nullptr (and a console line) when `inner` is not an interval action.
    static ActionPtr create(ActionPtr inner, EaseFunction fn);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override { inner_->stop(); }

  private:
    std::shared_ptr<IntervalAction> inner_;
    EaseFunction fn_;
};

// The usual curves (t in 0..1).
namespace ease {
EaseFunction in(float rate);
EaseFunction out(float rate);
EaseFunction inOut(float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backOut(float t);
float backIn(float t);
float elasticOut(float t);
float bounceOut(float t);
float quadOut(float t);
float quadInOut(float t);
}  // namespace ease

struct EaseIn {
    static ActionPtr create(ActionPtr a, float rate) { return Ease::create(a, ease::in(rate)); }
};
struct EaseOut {
    static ActionPtr create(ActionPtr a, float rate) { return Ease::create(a, ease::out(rate)); }
};
struct EaseInOut {
    static ActionPtr create(ActionPtr a, float rate) { return Ease::create(a, ease::inOut(rate)); }
};
struct EaseSineOut {
    static ActionPtr create(ActionPtr a) { return Ease::create(a, ease::sineOut); }
};
struct EaseSineInOut {
    static ActionPtr create(ActionPtr a) { return Ease::create(a, ease::sineInOut); }
};
struct EaseBackOut {
    static ActionPtr create(ActionPtr a) { return Ease::create(a, ease::backOut); }
};
struct EaseElasticOut {
    static ActionPtr create(ActionPtr a) { return Ease::create(a, ease::elasticOut); }
};
struct EaseBounceOut {
    static ActionPtr create(ActionPtr a) { return Ease::create(a, ease::bounceOut); }
};

// ---- the per-frame runner ----------------------------------------------------------------

// Steps every running node's actions once a frame (owned by the director). Actions added while
// it steps start on the next frame; stopping takes effect at once.
class ActionManager {
  public:
    void add(Node* target, ActionPtr action);
    void remove(const Action* action);
    void removeByTag(Node* target, int tag);
    void removeAll(Node* target);
    void update(double dt);
    // Seconds until an action must be stepped: 0 when one runs on a node that is visible
    // through all its parents (it moves on screen), else the shortest quietFor() of the
    // hidden ones; infinity when none runs.
    [[nodiscard]] double secondsUntilDue() const;
    [[nodiscard]] std::size_t count(const Node* target) const;
    [[nodiscard]] std::size_t count() const;

  private:
    struct Entry {
        Node* target;
        ActionPtr action;
        bool removed;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    bool updating_ = false;
};

}  // namespace hl
