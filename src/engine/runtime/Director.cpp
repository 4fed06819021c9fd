/*
 * Drives the running scene: step() advances timers, actions and the transition, handleInput()
 * passes on window events, and buildDrawList() visits the scene or, in a transition, both scenes.
 * Code that calls into nodes or listeners mostly does so under a WalkGuard; while one is open,
 * present() and defer() queue their work, and flushDeferred() runs it once the guard has closed. A
 * non-null outgoing_ is what marks a transition as running, and dirty_ tells the loop that a new
 * draw list is needed.
 */
#include "engine/runtime/Director.h"

#include <algorithm>

#include "engine/core/Scheduler.h"
#include "engine/runtime/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/log/Log.h"

namespace hl {

// A depth count rather than a flag, so that a touch sent from inside a step does not end the outer
// walk when its own guard closes.
struct Director::WalkGuard {
    explicit WalkGuard(Director& d) : d_(d) { ++d_.walkDepth_; }
    ~WalkGuard() { --d_.walkDepth_; }
    Director& d_;
};

Director::Director(Engine& engine, Scheduler& scheduler) : engine_(engine), scheduler_(scheduler) {}

Director::~Director() {
    clearScenes();
}

// ---- scenes ------------------------------------------------------------------------------

void Director::present(std::shared_ptr<Scene> scene, const Transition& transition) {
    if (!scene) {
        logLine("Director", "present", "no scene given; the running scene stays");
        return;
    }
    if (walking()) {
        // The job holds its own copies of the scene pointer and the transition, since the caller's
        // may be gone by the end of the frame.
        defer([this, scene, transition] { startScene(scene, transition); });
        return;
    }
    startScene(std::move(scene), transition);
}

void Director::exitScene(const std::shared_ptr<Scene>& scene) {
    // The check keeps a scene that has already left the tree from running its exit handlers twice.
    if (scene && scene->isRunning()) scene->exitTree();
}

void Director::startScene(std::shared_ptr<Scene> scene, const Transition& transition) {
    // Touches and text focus may point at nodes of the leaving scene, so both are released before
    // it exits.
    touches_.cancelAll();
    setTextFocus(nullptr);
    outgoing_.reset();  // a transition still running ends at once
    // running_ is empty from here until the new scene is set, so exit handlers see no running
    // scene.
    std::shared_ptr<Scene> old = std::move(running_);
    exitScene(old);
    // The first scene has nothing to replace and appears without a transition. The seconds > 0
    // test also keeps buildDrawList() from dividing by zero.
    const bool animated = old && !transition.name.empty() && transition.seconds > 0;
    if (!transition.name.empty() && transition.name != "fade" && transition.name != "slideInR" &&
        transition.name != "slideInL") {
        logLine("Director", "present",
                "unknown transition '" + transition.name + "'; shown at once");
    }
    if (animated) {
        outgoing_ = std::move(old);
        transition_ = transition;
        transitionTime_ = 0;
    }
    old.reset();
    running_ = std::move(scene);
    // The size is set before entering the tree, so enter handlers can lay out against the visible
    // area.
    running_->setContentSize(visibleSize());
    running_->enterTree(this);
    markDirty();
}

void Director::finishTransition() {
    outgoing_.reset();
    markDirty();
}

void Director::clearScenes() {
    touches_.cancelAll();
    setTextFocus(nullptr);
    outgoing_.reset();
    if (running_) {
        exitScene(running_);
        running_.reset();
    }
    // Cleared after the exit handlers, so work they queued is dropped along with older jobs.
    deferred_.clear();
    markDirty();
}

// ---- the view ----------------------------------------------------------------------------

void Director::setWindowSize(int pixelWidth, int pixelHeight) {
    // At least one pixel each way keeps scale_ above zero for the divisions below.
    windowW_ = std::max(1, pixelWidth);
    windowH_ = std::max(1, pixelHeight);
    scale_ = static_cast<float>(windowW_) / 640.f;
    if (running_) running_->setContentSize(visibleSize());
    markDirty();
}

Size Director::visibleSize() const {
    // A 1280 x 2272 window has scale 2 and shows 640 x 1136; at 1280 x 1920 the height is 960.
    return {640.f, static_cast<float>(windowH_) / scale_};
}

Vec2 Director::windowToDesign(float px, float py) const {
    // Window y grows downwards and design y upwards. In a 1280 x 2272 window, pixel (640, 272)
    // becomes (320, 1000).
    return {px / scale_, (static_cast<float>(windowH_) - py) / scale_};
}

// ---- the frame ---------------------------------------------------------------------------

void Director::step(double dt) {
    // Cleared before the timers run, so a request made by one of them survives until the next
    // step.
    frameRequested_ = false;
    bool transitionEnded = false;
    {
        WalkGuard guard(*this);
        scheduler_.update(dt);
        actions_.update(dt);
        if (outgoing_) {
            transitionTime_ += dt;
            markDirty();
            // The small margin keeps rounding in the summed dt from costing the transition one
            // more frame.
            transitionEnded = transitionTime_ + 1e-7 >= transition_.seconds;
        }
    }
    // The finished transition is dropped before the queue runs; the other way round, it would drop
    // the outgoing scene of a transition just started by a queued present().
    if (transitionEnded) finishTransition();
    flushDeferred();
}

bool Director::animating() const {
    return outgoing_ != nullptr || actions_.secondsUntilDue() <= 0;
}

double Director::secondsUntilDue() const {
    if (dirty_ || frameRequested_ || outgoing_) return 0;
    return std::min(scheduler_.secondsUntilNextTimer(), actions_.secondsUntilDue());
}

void Director::buildDrawList(DrawList& list) {
    list.clear();
    // Reset before the visits, so a change marked while drawing still asks for another frame.
    dirty_ = false;
    if (!running_) return;
    const float w = visibleSize().width;
    if (outgoing_) {
        // Progress from 0 to 1, capped because the last step may overshoot the duration.
        float t = static_cast<float>(std::min(1.0, transitionTime_ / transition_.seconds));
        if (transition_.name == "fade") {
            // The old scene stays at full strength underneath while the new one fades in over it.
            outgoing_->visit(list, Affine{}, DrawState{});
            list.setAlphaScale(t);
            running_->visit(list, Affine{}, DrawState{});
        } else {
            // dir is the side the new scene comes from: 1 for right, -1 for left. With w 640, t
            // 0.25 and dir 1, the old scene sits at -160 and the new one at 480, edge to edge.
            float dir = transition_.name == "slideInL" ? -1.f : 1.f;
            list.setOffset({-dir * w * t, 0});
            outgoing_->visit(list, Affine{}, DrawState{});
            list.setOffset({dir * w * (1 - t), 0});
            running_->visit(list, Affine{}, DrawState{});
        }
        list.setAlphaScale(1);
        list.setOffset({});
        return;
    }
    running_->visit(list, Affine{}, DrawState{});
}

// ---- deferred changes --------------------------------------------------------------------

void Director::defer(std::function<void()> fn) {
    if (walking()) {
        deferred_.push_back(std::move(fn));
    } else {
        fn();
    }
}

void Director::flushDeferred() {
    // A deferred change may queue more (an exit handler that removes a sibling): run them all.
    for (int round = 0; round < 100 && !deferred_.empty(); ++round) {
        // The batch is moved out first, because a job that queues more would otherwise grow the
        // vector being looped over. After 100 rounds, what is left waits for the next flush, so
        // jobs that keep requeueing cannot hang the frame.
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch)
            fn();
    }
}

// ---- input -------------------------------------------------------------------------------

void Director::handleInput(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::TouchBegan:
            touchBegan(e.touchId, windowToDesign(e.x, e.y));
            break;
        case T::TouchMoved:
            touchMoved(e.touchId, windowToDesign(e.x, e.y));
            break;
        case T::TouchEnded:
            touchEnded(e.touchId, windowToDesign(e.x, e.y));
            break;
        case T::TouchCancelled:
            touchCancelled(e.touchId);
            break;
        case T::TextInput:
            if (textFocus_) {
                WalkGuard guard(*this);
                textFocus_->insertText(e.text);
            }
            flushDeferred();
            break;
        case T::Accelerometer:
            if (accelerometer_) {
                {
                    WalkGuard guard(*this);
                    auto fn = accelerometer_;  // the listener may stop itself
                    fn(e.ax, e.ay, e.az);
                }
                flushDeferred();
            }
            break;
        case T::TextEditing:
            if (textFocus_) textFocus_->setComposition(e.text, e.cursor);
            break;
        case T::KeyDown: {
            {
                WalkGuard guard(*this);
                // Without a focused field, return and backspace fall through to the key handler
                // like other keys.
                if (e.key == "return" && textFocus_) {
                    textFocus_->submit();
                } else if (e.key == "backspace" && textFocus_) {
                    textFocus_->deleteBackward();
                } else if (keyHandler_) {
                    keyHandler_(e.key);
                }
            }
            flushDeferred();
            break;
        }
        case T::Resized:
            setWindowSize(e.width, e.height);
            break;
        case T::Redraw:
            markDirty();
            break;
        case T::Quit:
            break;
    }
}

void Director::touchBegan(std::int64_t id, Vec2 design) {
    // Only new touches are refused; moves, ends and cancels still reach the dispatcher.
    if (outgoing_ || !running_) return;  // no touches while a scene slides in
    {
        WalkGuard guard(*this);
        touches_.began(running_.get(), id, design);
    }
    flushDeferred();
}

void Director::touchMoved(std::int64_t id, Vec2 design) {
    {
        WalkGuard guard(*this);
        touches_.moved(id, design);
    }
    flushDeferred();
}

void Director::touchEnded(std::int64_t id, Vec2 design) {
    {
        WalkGuard guard(*this);
        touches_.ended(id, design);
    }
    flushDeferred();
}

void Director::touchCancelled(std::int64_t id) {
    {
        WalkGuard guard(*this);
        touches_.cancelled(id);
    }
    flushDeferred();
}

void Director::setTextFocus(TextInputClient* client) {
    if (client == textFocus_) return;
    TextInputClient* old = textFocus_;
    // The new client is in place before the old one hears of its loss, so a focusLost() that reads
    // textFocus() sees the new state.
    textFocus_ = client;
    if (old) old->focusLost();
    if (textInputSwitch_) textInputSwitch_(client != nullptr);
}

// ---- lookups -----------------------------------------------------------------------------

namespace {

// Walks in draw order (children below zero, the node, then the rest) and lets each match overwrite
// the last, so the one drawn last wins. A child at z 1 beats a parent of the same name; at z -1
// the parent wins. An invisible node hides its whole subtree.
void findFrontMost(Node* node, const std::string& name, Node*& found) {
    if (!node->isVisible()) return;
    for (const auto& c : node->getChildren())
        if (c->getLocalZOrder() < 0) findFrontMost(c.get(), name, found);
    if (node->getName() == name) found = node;
    for (const auto& c : node->getChildren())
        if (c->getLocalZOrder() >= 0) findFrontMost(c.get(), name, found);
}

}  // namespace

void Director::sortTree(Node* node) {
    node->sortChildren();
    for (const auto& c : node->getChildren())
        sortTree(c.get());
}

Node* Director::findVisible(const std::string& name) const {
    if (!running_) return nullptr;
    Node* found = nullptr;
    // Siblings must be in z order first, or the last match need not be the front-most.
    sortTree(running_.get());
    findFrontMost(running_.get(), name, found);
    return found;
}

}  // namespace hl
