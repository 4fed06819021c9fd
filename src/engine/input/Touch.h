#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"

namespace hl {

class Node;

// One finger on the screen, in design units (y up). The mouse is finger 0.
struct Touch {
    std::int64_t id = 0;
    Vec2 location;          // where it is now
    Vec2 previousLocation;  // where it was at the last event
    Vec2 startLocation;     // where it went down
};

// Touch handlers attached to a node. The dispatcher offers a new touch to the listeners of the
// visible, running nodes from the front-most one back (draw order reversed); a listener whose
// onBegan returns true receives that touch's moved / ended / cancelled, and when it swallows, the
// listeners behind it are not asked.
//
// A listener that intercepts descendants (a scrolling list) is also offered touches that a node
// inside it took: its onBegan runs after theirs, its onMoved first, and when onInterceptMoved
// returns true the touch is taken from them (they get onCancelled) and is its alone from then.
// That is how a tap on a row is told apart from a scroll of the list.
class TouchListener {
  public:
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
    std::function<bool(const Touch&)> onInterceptMoved;

    bool swallow = true;
    bool enabled = true;
    bool interceptsDescendants = false;

    [[nodiscard]] Node* node() const { return node_; }

  private:
    friend class Node;
    Node* node_ = nullptr;
};

using TouchListenerPtr = std::shared_ptr<TouchListener>;

}  // namespace hl
