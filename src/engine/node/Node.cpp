#include "engine/node/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/node/Scene.h"
#include "engine/runtime/Director.h"
#include "platform/log/Log.h"

namespace hl {
namespace {
std::uint64_t nextArrival = 1;
}

Node::Node() = default;

Node::~Node() {
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

// ---- tree ------------------------------------------------------------------------------

void Node::addChild(NodePtr child) {
    int z = child ? child->zOrder_ : 0;
    addChild(std::move(child), z);
}

void Node::addChild(NodePtr child, int zOrder) {
    if (!child) {
        logLine("Node", "addChild", "a null child was not added");
        return;
    }
    if (director_ && director_->walking()) {
        std::weak_ptr<Node> self = weak_from_this();
        director_->defer([self, child, zOrder] {
            if (auto parent = self.lock()) parent->attachChild(child, zOrder);
        });
        return;
    }
    attachChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(std::move(child), zOrder);
}

void Node::attachChild(NodePtr child, int zOrder) {
    if (child->parent_) {
        logLine("Node", "addChild", "node '" + child->name_ + "' already has a parent; not added");
        return;
    }
    if (child.get() == this) return;
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;
    children_.push_back(child);
    childrenSorted_ = false;
    if (running_) child->enterTree(director_);
    if (child->visible_) markDirty();
}

void Node::detachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    NodePtr keep = *it;  // alive until its exit handlers have run
    if (keep->running_) keep->exitTree();
    keep->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), keep));
    if (keep->visible_) markDirty();
}

void Node::removeChild(Node* child) {
    if (!child) return;
    if (director_ && director_->walking()) {
        std::weak_ptr<Node> self = weak_from_this();
        std::weak_ptr<Node> weakChild = child->weak_from_this();
        director_->defer([self, weakChild] {
            auto parent = self.lock();
            auto c = weakChild.lock();
            if (parent && c && c->parent_ == parent.get()) parent->detachChild(c.get());
        });
        return;
    }
    detachChild(child);
}

void Node::removeChildByName(const std::string& name) {
    removeChild(getChildByName(name));
}

void Node::removeChildByTag(int tag) {
    removeChild(getChildByTag(tag));
}

void Node::removeAllChildren() {
    std::vector<Node*> all;
    for (auto& c : children_)
        all.push_back(c.get());
    for (Node* c : all)
        removeChild(c);
}

void Node::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
    }
    return nullptr;
}

Node* Node::findByName(const std::string& name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* deeper = c->findByName(name)) return deeper;
    }
    return nullptr;
}

Node* Node::findByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag) return c.get();
        if (Node* deeper = c->findByTag(tag)) return deeper;
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == zOrder_) return;
    zOrder_ = z;
    if (parent_) parent_->childrenSorted_ = false;
    markDirty();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n) {
        if (auto* s = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(s);
        n = n->parent_;
    }
    return nullptr;
}

void Node::sortChildren() {
    if (childrenSorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const NodePtr& a, const NodePtr& b) {
        if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

// ---- geometry --------------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    if (p == position_) return;
    position_ = p;
    markDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchor_ = anchor;
    markDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    markDirty();
}

Size Node::getContentSize() const {
    return contentSize_;
}

void Node::setScale(float s) {
    scaleX_ = scaleY_ = s;
    markDirty();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    markDirty();
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    markDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markDirty();
}

Affine Node::nodeToParentTransform() const {
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    float c = 1, s = 0;
    if (rotation_ != 0) {
        float r = rotation_ * std::numbers::pi_v<float> / 180.f;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Clockwise rotation in a y-up space.
    Affine t{scaleX_ * c, -scaleX_ * s, scaleY_ * s, scaleY_ * c, 0, 0};
    Vec2 shifted = t.apply({-ax, -ay});
    t.tx = position_.x + shifted.x;
    t.ty = position_.y + shifted.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorldTransform().inverse().apply(world);
}

Rect Node::getBoundingBox() const {
    return transformRect(nodeToParentTransform(), {0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return transformRect(nodeToWorldTransform(), {0, 0, contentSize_.width, contentSize_.height});
}

bool Node::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return p.x >= 0 && p.y >= 0 && p.x <= contentSize_.width && p.y <= contentSize_.height;
}

// ---- look ------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    // Pixels change only when every parent is visible.
    if (director_ && (!parent_ || parent_->isEffectivelyVisible())) {
        director_->markDirty();
        if (visible_) notifyShown();
    }
}

void Node::notifyShown() {
    if (!visible_) return;
    onShown();
    std::vector<NodePtr> kids = children_;  // a handler may change the tree
    for (auto& c : kids)
        c->notifyShown();
}

bool Node::isEffectivelyVisible() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::setOpacity(std::uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    markDirty();
}

void Node::setColor(Color3B color) {
    if (color == color_) return;
    color_ = color;
    markDirty();
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    markDirty();
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    markDirty();
}

void Node::setClippingEnabled(bool on) {
    clipping_ = on;
    markDirty();
}

void Node::markDirty() const {
    if (director_ && isEffectivelyVisible()) director_->markDirty();
}

// ---- lifecycle and timers --------------------------------------------------------------

void Node::onEnter() {}
void Node::onExit() {}
void Node::update(double) {}

void Node::enterTree(Director* director) {
    running_ = true;
    director_ = director;
    for (auto& t : timers_)
        startTimer(t);
    for (auto& a : pendingActions_)
        director_->actions().add(this, a);
    pendingActions_.clear();
    onEnter();
    if (onEnterFn_) onEnterFn_();
    // Children entering may add siblings through their handlers (deferred while walking).
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) {
        if (c->parent_ == this && !c->running_) c->enterTree(director);
    }
}

void Node::exitTree() {
    if (onExitFn_) onExitFn_();
    onExit();
    std::vector<NodePtr> kids = children_;
    for (auto& c : kids) {
        if (c->running_) c->exitTree();
    }
    if (director_) {
        director_->scheduler().cancelAll(this);
        director_->actions().removeAll(this);
        director_->touches().forgetNode(this);
        if (director_->textFocus() &&
            dynamic_cast<TextInputClient*>(this) == director_->textFocus()) {
            director_->setTextFocus(nullptr);
        }
    }
    liveTimers_.clear();
    timers_.clear();
    pendingActions_.clear();
    running_ = false;
    director_ = nullptr;
}

void Node::startTimer(PendingTimer& t) {
    Scheduler& s = director_->scheduler();
    TimerKey key = t.key;
    Scheduler::TimerId id = 0;
    if (t.update && t.onWake) {
        id = s.onEveryWake(this, [this](double dt) { update(dt); });
    } else if (t.update) {
        id = s.everyFrame(this, [this](double dt) { update(dt); });
    } else if (t.once) {
        id = s.after(this, t.interval, [this, key] {
            auto fn = std::find_if(timers_.begin(), timers_.end(),
                                   [key](const PendingTimer& p) { return p.key == key; });
            if (fn == timers_.end()) return;
            auto call = std::move(fn->single);
            timers_.erase(fn);
            std::erase_if(liveTimers_, [key](const auto& p) { return p.first == key; });
            call();
        });
    } else if (t.interval <= 0) {
        auto fn = t.repeat;
        id = t.onWake ? s.onEveryWake(this, [fn](double dt) { fn(dt); })
                      : s.everyFrame(this, [fn](double dt) { fn(dt); });
    } else {
        auto fn = t.repeat;
        id = s.every(this, t.interval, [fn](double dt) { fn(dt); });
    }
    liveTimers_.emplace_back(key, id);
}

void Node::scheduleUpdate() {
    for (auto& t : timers_) {
        if (t.update) return;
    }
    PendingTimer t{nextTimerKey_++, 0, false, true, {}, {}};
    timers_.push_back(t);
    if (running_) startTimer(timers_.back());
}

void Node::scheduleUpdateOnWake() {
    for (auto& t : timers_) {
        if (t.update) return;
    }
    PendingTimer t{nextTimerKey_++, 0, false, true, {}, {}, true};
    timers_.push_back(t);
    if (running_) startTimer(timers_.back());
}

double Node::timerElapsed(TimerKey key) const {
    if (!director_) return 0;
    for (const auto& [k, id] : liveTimers_) {
        if (k == key) return director_->scheduler().elapsed(id);
    }
    return 0;
}

void Node::unscheduleUpdate() {
    for (auto& t : timers_) {
        if (t.update) {
            unschedule(t.key);
            return;
        }
    }
}

Node::TimerKey Node::schedule(std::function<void(double)> fn, double interval) {
    PendingTimer t{nextTimerKey_++, interval, false, false, std::move(fn), {}};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

Node::TimerKey Node::scheduleOnWake(std::function<void(double)> fn) {
    PendingTimer t{nextTimerKey_++, 0, false, false, std::move(fn), {}, true};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

Node::TimerKey Node::scheduleOnce(std::function<void()> fn, double delay) {
    PendingTimer t{nextTimerKey_++, delay, true, false, {}, std::move(fn)};
    timers_.push_back(std::move(t));
    if (running_) startTimer(timers_.back());
    return timers_.back().key;
}

void Node::unschedule(TimerKey key) {
    std::erase_if(timers_, [key](const PendingTimer& t) { return t.key == key; });
    for (auto it = liveTimers_.begin(); it != liveTimers_.end(); ++it) {
        if (it->first == key) {
            if (director_) director_->scheduler().cancel(it->second);
            liveTimers_.erase(it);
            return;
        }
    }
}

void Node::unscheduleAllCallbacks() {
    if (director_) {
        for (auto& [key, id] : liveTimers_)
            director_->scheduler().cancel(id);
    }
    liveTimers_.clear();
    timers_.clear();
}

// ---- actions ---------------------------------------------------------------------------

ActionPtr Node::runAction(ActionPtr action) {
    if (!action) {
        logLine("Node", "runAction", "a null action was not run");
        return action;
    }
    if (running_) {
        director_->actions().add(this, action);
    } else {
        pendingActions_.push_back(action);
    }
    return action;
}

void Node::stopAction(const ActionPtr& action) {
    std::erase(pendingActions_, action);
    if (director_ && action) director_->actions().remove(action.get());
}

void Node::stopActionByTag(int tag) {
    std::erase_if(pendingActions_, [tag](const ActionPtr& a) { return a->getTag() == tag; });
    if (director_) director_->actions().removeByTag(this, tag);
}

void Node::stopAllActions() {
    pendingActions_.clear();
    if (director_) director_->actions().removeAll(this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return pendingActions_.size() + (director_ ? director_->actions().count(this) : 0);
}

// ---- touch -----------------------------------------------------------------------------

TouchListenerPtr Node::addTouchListener(TouchListenerPtr listener) {
    if (!listener) return listener;
    listener->node_ = this;
    listeners_.push_back(listener);
    return listener;
}

void Node::removeTouchListener(const TouchListenerPtr& listener) {
    std::erase(listeners_, listener);
}

void Node::removeAllTouchListeners() {
    listeners_.clear();
}

// ---- drawing ---------------------------------------------------------------------------

void Node::draw(DrawList&, const Affine&, const DrawState&) {}

void Node::visit(DrawList& list, const Affine& parentWorld, const DrawState& parentState) {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    DrawState own;
    own.opacity = static_cast<std::uint8_t>(opacity_ * parentState.opacity / 255);
    own.color = {static_cast<std::uint8_t>(color_.r * parentState.color.r / 255),
                 static_cast<std::uint8_t>(color_.g * parentState.color.g / 255),
                 static_cast<std::uint8_t>(color_.b * parentState.color.b / 255)};
    DrawState down;
    down.opacity = cascadeOpacity_ ? own.opacity : parentState.opacity;
    down.color = cascadeColor_ ? own.color : parentState.color;
    sortChildren();
    if (clipping_)
        list.pushClip(transformRect(world, {0, 0, contentSize_.width, contentSize_.height}));
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(list, world, down);
    draw(list, world, own);
    for (; i < children_.size(); ++i)
        children_[i]->visit(list, world, down);
    if (clipping_) list.popClip();
}

}  // namespace hl
