#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"
#include "engine/render/DrawList.h"

namespace hl {

class Action;
class Director;
class Scene;
using ActionPtr = std::shared_ptr<Action>;
class Node;
using NodePtr = std::shared_ptr<Node>;

// What a parent passes down while drawing: the cascaded opacity (0..255) and colour.
struct DrawState {
    std::uint8_t opacity = 255;
    Color3B color;
};

// The scene graph's element. A node has a position in its parent (its anchor point sits there),
// an anchor in 0..1 of its content size, scale, rotation (degrees, clockwise), visibility,
// opacity and colour that cascade to its children, a name and a tag for lookup, and children
// drawn by z-order, then by insertion.
//
// Ownership: a parent owns its children (shared pointers); nodes are created with create() or
// std::make_shared. Lifecycle: onEnter when the node joins the running scene, onExit when it
// leaves it. A node's timers and actions run only while it is in the running scene; leaving it
// stops and drops them. While the director walks the tree (touch handlers, timers, actions),
// addChild / removeChild / removeFromParent are queued and applied at the end of the frame.
class Node : public std::enable_shared_from_this<Node> {
  public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create();

    // ---- tree --------------------------------------------------------------------------
    void addChild(NodePtr child);
    void addChild(NodePtr child, int zOrder);
    void addChild(NodePtr child, int zOrder, int tag);
    void addChild(NodePtr child, int zOrder, const std::string& name);
    void removeChild(Node* child);
    void removeChildByName(const std::string& name);
    void removeChildByTag(int tag);
    void removeAllChildren();
    void removeFromParent();

    [[nodiscard]] Node* getParent() const { return parent_; }
    [[nodiscard]] const std::vector<NodePtr>& getChildren() const { return children_; }
    [[nodiscard]] std::size_t getChildrenCount() const { return children_.size(); }

    // Direct children by name or tag (the first match in draw order); nullptr when none.
    [[nodiscard]] Node* getChildByName(const std::string& name) const;
    [[nodiscard]] Node* getChildByTag(int tag) const;
    template <class T>
    [[nodiscard]] T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    template <class T>
    [[nodiscard]] T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    // Depth-first search of the whole subtree (not the node itself); nullptr when none.
    [[nodiscard]] Node* findByName(const std::string& name) const;
    [[nodiscard]] Node* findByTag(int tag) const;
    template <class T>
    [[nodiscard]] T* findByName(const std::string& name) const {
        return dynamic_cast<T*>(findByName(name));
    }

    void setName(const std::string& name) { name_ = name; }
    [[nodiscard]] const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    [[nodiscard]] int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return zOrder_; }

    // The scene this node is in (walking up the parents), or nullptr.
    [[nodiscard]] Scene* getScene() const;

    // ---- geometry ----------------------------------------------------------------------
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition({x, y}); }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    [[nodiscard]] Vec2 getPosition() const { return position_; }
    [[nodiscard]] float getPositionX() const { return position_.x; }
    [[nodiscard]] float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 anchor);
    [[nodiscard]] Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size size);
    [[nodiscard]] Size getContentSize() const;

    void setScale(float s);
    void setScaleX(float s);
    void setScaleY(float s);
    [[nodiscard]] float getScale() const { return scaleX_; }
    [[nodiscard]] float getScaleX() const { return scaleX_; }
    [[nodiscard]] float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    [[nodiscard]] float getRotation() const { return rotation_; }

    // Node space to parent space, and to the world (the scene's space, design units).
    [[nodiscard]] Affine nodeToParentTransform() const;
    [[nodiscard]] Affine nodeToWorldTransform() const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 local) const;
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 world) const;
    // The content rectangle in the parent's space, and in the world.
    [[nodiscard]] Rect getBoundingBox() const;
    [[nodiscard]] Rect getWorldBoundingBox() const;
    // Whether a world point falls inside this node's content rectangle.
    [[nodiscard]] bool hitTest(Vec2 world) const;

    // ---- look --------------------------------------------------------------------------
    void setVisible(bool visible);
    [[nodiscard]] bool isVisible() const { return visible_; }
    // Visible itself and through every parent up to the scene.
    [[nodiscard]] bool isEffectivelyVisible() const;
    virtual void setOpacity(std::uint8_t opacity);
    [[nodiscard]] std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B color);
    [[nodiscard]] Color3B getColor() const { return color_; }
    // Whether this node's opacity / colour multiply its children's (on by default).
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);
    [[nodiscard]] bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    // Children (and this node's own drawing) are clipped to the content rectangle (lists).
    void setClippingEnabled(bool on);
    [[nodiscard]] bool isClippingEnabled() const { return clipping_; }

    // ---- lifecycle, timers -------------------------------------------------------------
    [[nodiscard]] bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();
    // Extra handlers run after onEnter / before onExit (for nodes built without subclassing).
    void setOnEnterCallback(std::function<void()> fn) { onEnterFn_ = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { onExitFn_ = std::move(fn); }

    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    // Calls update(dt) on every frame the loop steps for some other reason (a timer, input, an
    // animation) without keeping the loop awake itself: for polling what those change. Ask
    // Director::requestFrame() from update() while there is more to do.
    void scheduleUpdateOnWake();
    void unscheduleUpdate();
    virtual void update(double dt);

    using TimerKey = std::uint64_t;
    // Repeating timer; interval 0 runs every frame. Starts counting when the node enters.
    TimerKey schedule(std::function<void(double)> fn, double interval);
    TimerKey scheduleOnce(std::function<void()> fn, double delay);
    // fn(dt) on every frame the loop steps for another reason, like scheduleUpdateOnWake().
    TimerKey scheduleOnWake(std::function<void(double)> fn);
    void unschedule(TimerKey key);
    void unscheduleAllCallbacks();
    // Seconds a running one-shot or repeating timer has counted since it started or last fired.
    [[nodiscard]] double timerElapsed(TimerKey key) const;

    // ---- actions -----------------------------------------------------------------------
    // Runs an action on this node; one added before the node enters starts when it enters.
    // Returns the action (to stop it later).
    ActionPtr runAction(ActionPtr action);
    void stopAction(const ActionPtr& action);
    void stopActionByTag(int tag);
    void stopAllActions();
    [[nodiscard]] std::size_t getNumberOfRunningActions() const;

    // ---- touch -------------------------------------------------------------------------
    TouchListenerPtr addTouchListener(TouchListenerPtr listener);
    void removeTouchListener(const TouchListenerPtr& listener);
    void removeAllTouchListeners();
    [[nodiscard]] const std::vector<TouchListenerPtr>& touchListeners() const { return listeners_; }

    // ---- drawing and inspection ---------------------------------------------------------
    // Draws this node's own content (not its children) into the list. `world` is the node's
    // node-to-world transform; content spans (0,0)..(contentSize). Custom nodes (skeletons,
    // particles) override it and add triangles with DrawList::addTriangles.
    virtual void draw(DrawList& list, const Affine& world, const DrawState& state);

    // Walks this node and its children in draw order (used by the director).
    void visit(DrawList& list, const Affine& parentWorld, const DrawState& parentState);

    // A short type name for dumps ("Node", "Sprite", "Label", ...).
    [[nodiscard]] virtual const char* typeName() const { return "Node"; }
    // The text this node shows (labels, buttons, fields); empty for others.
    [[nodiscard]] virtual std::string text() const { return {}; }

    // The director of the running scene this node is in, or nullptr when not running.
    [[nodiscard]] Director* director() const { return director_; }

    // Tells the director that the picture changed (so the window redraws). A node that is not
    // visible through all its parents changes no pixel: nothing is marked.
    void markDirty() const;

  protected:
    // Applied at once: the director calls them, or addChild outside a tree walk.
    void attachChild(NodePtr child, int zOrder);
    void detachChild(Node* child);
    // This node became visible through all its parents again (it or a parent was shown while
    // running). Nodes that stop work while hidden resume here.
    virtual void onShown() {}
    // Entering / leaving the running tree, recursively.
    void enterTree(Director* director);
    void exitTree();
    void sortChildren();
    // Content size fixed by the node itself (sprites, labels); setContentSize overrides it.
    Size contentSize_;

  private:
    friend class Director;
    friend class Scene;
    friend class TouchDispatcher;

    struct PendingTimer {
        TimerKey key;
        double interval;
        bool once;
        bool update;
        std::function<void(double)> repeat;
        std::function<void()> single;
        bool onWake = false;
    };
    void startTimer(PendingTimer& timer);
    void notifyShown();

    Node* parent_ = nullptr;
    Director* director_ = nullptr;
    std::vector<NodePtr> children_;
    bool childrenSorted_ = true;
    std::uint64_t arrival_ = 0;
    std::string name_;
    int tag_ = -1;
    int zOrder_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = true;
    bool clipping_ = false;

    bool running_ = false;
    std::function<void()> onEnterFn_;
    std::function<void()> onExitFn_;
    std::vector<PendingTimer> timers_;
    std::vector<std::pair<TimerKey, Scheduler::TimerId>> liveTimers_;
    TimerKey nextTimerKey_ = 1;
    std::vector<ActionPtr> pendingActions_;
    std::vector<TouchListenerPtr> listeners_;
};

}  // namespace hl
