#pragma once

#include <functional>
#include <memory>

#include "engine/input/Touch.h"

namespace hl {

class Node;

// The phases of a press on a node, as the game's screens use them: down, released inside (a
// tap), released outside or taken away (cancelled).
struct TapHandlers {
    std::function<void()> down;
    std::function<void()> tap;
    std::function<void()> cancelled;
    // Extra test before a touch is taken (a cover over a button, a guard); true when absent.
    std::function<bool()> enabled;
};

// Makes `node` answer presses inside its content rectangle (and inside every clipping ancestor)
// while it is effectively visible; the touch is swallowed. Returns the listener so the caller
// may switch it off. This is the game's touch wiring on the engine's core nodes.
TouchListenerPtr addTapHandler(Node& node, TapHandlers handlers);

// Whether a world point falls inside the node and inside each of its clipping ancestors.
[[nodiscard]] bool hitsVisibleArea(const Node& node, Vec2 world);

}  // namespace hl
