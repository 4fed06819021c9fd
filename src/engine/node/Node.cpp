/*
 * Turns a node's stored position, anchor, scale and rotation into transforms, and walks the tree
 * to draw it. A setter stores its value and asks the director for a redraw; transforms are
 * computed on demand by climbing the parent pointers, with nothing cached. visit carries the world
 * transform and the cascaded colour and opacity downwards, calling draw for each visible node
 * between its lower and upper children. The director pointer is null outside a running scene, and
 * then no redraw is requested.
 */
#include "engine/node/Node.h"

#include <cmath>
#include <numbers>

#include "engine/runtime/Director.h"

namespace hl {

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node through other shared pointers, so their back pointers are
    // cleared.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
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
    // The anchor point must land on the position, so its scaled and rotated offset is taken off. A
    // 100 by 50 node anchored at 0.5, 0.5 and placed at (200, 100), with no scale or rotation,
    // gives a shift of (-50, -25) and an origin at (150, 75).
    Vec2 shifted = t.apply({-ax, -ay});
    t.tx = position_.x + shifted.x;
    t.ty = position_.y + shifted.y;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each ancestor goes on the left, so a point passes through the nearest parent first.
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
        // Asks the director directly, since markDirty() would skip a node that has just been
        // hidden.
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

// ---- touch -----------------------------------------------------------------------------

TouchListenerPtr Node::addTouchListener(TouchListenerPtr listener) {
    if (!listener) return listener;
    listener->node_ = this;
    listeners_.push_back(listener);
    return listener;
}

void Node::removeTouchListener(const TouchListenerPtr& listener) {
    // Drops every entry equal to the listener, so one added twice goes completely.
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
    // The product is formed as int, so it cannot overflow before the division: 128 under a parent
    // at 128 gives 16384 / 255 = 64.
    own.opacity = static_cast<std::uint8_t>(opacity_ * parentState.opacity / 255);
    own.color = {static_cast<std::uint8_t>(color_.r * parentState.color.r / 255),
                 static_cast<std::uint8_t>(color_.g * parentState.color.g / 255),
                 static_cast<std::uint8_t>(color_.b * parentState.color.b / 255)};
    // With cascading off the children get the parent's state, not full opacity or white, so only
    // this node's own value is skipped.
    DrawState down;
    down.opacity = cascadeOpacity_ ? own.opacity : parentState.opacity;
    down.color = cascadeColor_ ? own.color : parentState.color;
    sortChildren();
    if (clipping_)
        list.pushClip(transformRect(world, {0, 0, contentSize_.width, contentSize_.height}));
    // One index serves both loops: after sorting, negative z-orders come first and are drawn
    // behind this node, the rest in front.
    std::size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i)
        children_[i]->visit(list, world, down);
    draw(list, world, own);
    for (; i < children_.size(); ++i)
        children_[i]->visit(list, world, down);
    if (clipping_) list.popClip();
}

}  // namespace hl
