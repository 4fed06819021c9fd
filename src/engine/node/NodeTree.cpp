// The node tree: adding, removing and finding children, and their drawing order.
#include "engine/node/Node.h"

#include <algorithm>

#include "engine/node/Scene.h"
#include "engine/runtime/Director.h"
#include "platform/log/Log.h"

namespace hl {
namespace {
// One counter for the whole program, so a later attach has a higher number under whichever parent.
std::uint64_t nextArrival = 1;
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
        // The queued add holds the child but not the parent: if the parent is gone by then, the
        // add is dropped. weak_from_this() needs this node to be held by a shared pointer.
        std::weak_ptr<Node> self = weak_from_this();
        director_->defer([self, child, zOrder] {
            if (auto parent = self.lock()) parent->attachChild(child, zOrder);
        });
        return;
    }
    attachChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, int tag) {
    // Set at once, even when the add itself is queued.
    if (child) child->tag_ = tag;
    addChild(std::move(child), zOrder);
}

void Node::addChild(NodePtr child, int zOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(std::move(child), zOrder);
}

void Node::attachChild(NodePtr child, int zOrder) {
    // Checked here, not when queued: of two adds of one child in the same walk, the first gives it
    // a parent and the second is refused.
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
    // The parent link comes first, so the child's enter handlers can already reach their parent
    // and scene.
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
    // Searched again, since exit handlers may have changed children_ and left the iterator
    // invalid.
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
            // The parent is tested again when the queue runs: if a child was removed twice in one
            // walk, the second request finds it without this parent and does nothing.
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
    // Plain pointers are collected first, because removeChild() may erase from children_ at once.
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
        // A child's whole subtree comes before its next sibling, so a deep match under the first
        // child wins over the second child itself.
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
    // Only flagged; the next visit() of the parent does the sorting.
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
        // Arrival settles ties even after z-order changes: a child raised from 0 to 5 and back
        // returns to its old place, where a stable sort alone would leave it behind its equals.
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

}  // namespace hl
