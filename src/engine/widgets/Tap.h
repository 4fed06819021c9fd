#pragma once

#include <functional>

#include "engine/input/Touch.h"

namespace hl {

class Node;

// The one way a screen wires a press. Every form takes a touch that goes down inside the node's
// content rectangle and inside every clipping ancestor (a row scrolled out of its list cannot be
// pressed) while the node is effectively visible, swallows it, and reports its phases. A scrolling
// list that takes the touch over cancels it, so a scroll is never a tap. Each form returns the
// listener so the caller may switch it off (`listener->enabled = false`).

// The phases of one press: down inside, released inside (the tap), released outside or taken
// away (cancelled). `enabled` is an extra test before a touch is taken (a cover over a button, a
// busy flag); true when absent.
struct TapHandlers {
    std::function<void()> down;
    std::function<void()> tap;
    std::function<void()> cancelled;
    std::function<bool()> enabled;
};

// The full form. On a widget the phases are the widget's own (it keeps its listener, with its
// press look and a list's cancel): nullptr is returned, switch it with setEnabled; a widget has
// one set of phases, the last one wired.
TouchListenerPtr onPress(Node& node, TapHandlers handlers);
// The short form: `fn` runs on a release inside the node. On a widget this is its click.
TouchListenerPtr onTap(Node& node, std::function<void()> fn);
// Touch-down only (tabs, the heart bar): `fn` runs as the finger goes down inside.
TouchListenerPtr onTouchDown(Node& node, std::function<void()> fn);
// A node that takes and swallows every press on it and does nothing (a cover, a footer).
TouchListenerPtr blockTouches(Node& node);
// The usual button feel: the node grows by `factor` while held and returns to its size when
// released or cancelled; `fn` runs on a release inside.
TouchListenerPtr onTapZoom(Node& node, float factor, std::function<void()> fn);

}  // namespace hl
