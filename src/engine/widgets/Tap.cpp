/*
 * Turns touches on a node into calls to a set of TapHandlers, by one of two routes picked when the
 * press is wired. A Widget keeps its own listener and passes its phases on; a plain node gets a
 * new TouchListener that does its own hit test. The short forms fill in just the phases they need
 * and go through onPress(), except that onTap() on a widget uses the click callback.
 */
#include "engine/widgets/Tap.h"

#include <memory>

#include "engine/node/Node.h"
#include "engine/widgets/FrameDraw.h"
#include "engine/widgets/Widget.h"

namespace hl {
namespace {

bool pressable(const Node& node, Vec2 world) {
    return node.isEffectivelyVisible() && hitTestThroughClips(node, world);
}

// A widget takes its own touches (press look, a scrolling list's cancel): its phases are the
// press's. The touch is the widget's even when `enabled` says no; the press then does nothing.
void onWidgetPress(Widget& widget, TapHandlers handlers) {
    auto h = std::make_shared<TapHandlers>(std::move(handlers));
    // Holds the answer `enabled` gave at Began for the rest of the press, so a flag that flips
    // while the finger is down cannot give a tap without its down, or a down without its end.
    auto taken = std::make_shared<bool>(false);
    widget.addTouchEventListener([h, taken](Widget*, TouchEventType type) {
        switch (type) {
            case TouchEventType::Began:
                *taken = !h->enabled || h->enabled();
                if (*taken && h->down) h->down();
                break;
            case TouchEventType::Ended:
                if (*taken && h->tap) h->tap();
                break;
            case TouchEventType::Canceled:
                if (*taken && h->cancelled) h->cancelled();
                break;
            case TouchEventType::Moved:
                break;
        }
    });
}

}  // namespace

TouchListenerPtr onPress(Node& node, TapHandlers handlers) {
    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        onWidgetPress(*widget, std::move(handlers));
        return nullptr;
    }
    auto listener = std::make_shared<TouchListener>();
    auto h = std::make_shared<TapHandlers>(std::move(handlers));
    Node* self = &node;
    listener->onBegan = [self, h](const Touch& t) {
        if (!pressable(*self, t.location)) return false;
        if (h->enabled && !h->enabled()) return false;
        if (h->down) h->down();
        return true;
    };
    // The node is tested again at release: one hidden or scrolled out of its clip during the press
    // gets cancelled instead of tap. `enabled` is not asked again.
    listener->onEnded = [self, h](const Touch& t) {
        if (pressable(*self, t.location)) {
            if (h->tap) h->tap();
        } else if (h->cancelled) {
            h->cancelled();
        }
    };
    listener->onCancelled = [h](const Touch&) {
        if (h->cancelled) h->cancelled();
    };
    return node.addTouchListener(listener);
}

TouchListenerPtr onTap(Node& node, std::function<void()> fn) {
    // A widget already takes its own touches (press look, list cancel): its click is the tap.
    if (auto* widget = dynamic_cast<Widget*>(&node)) {
        // The click callback is a separate slot from the touch callback onPress() fills, so both
        // can be wired on one widget; the press's tap then runs before the click.
        widget->addClickEventListener([fn = std::move(fn)](Widget*) {
            if (fn) fn();
        });
        return nullptr;
    }
    return onPress(node, {.down = {}, .tap = std::move(fn), .cancelled = {}, .enabled = {}});
}

TouchListenerPtr onTouchDown(Node& node, std::function<void()> fn) {
    return onPress(node, {.down = std::move(fn), .tap = {}, .cancelled = {}, .enabled = {}});
}

TouchListenerPtr blockTouches(Node& node) {
    return onPress(node, {});
}

TouchListenerPtr onTapZoom(Node& node, float factor, std::function<void()> fn) {
    Node* self = &node;
    // Shared by the three handlers and read afresh at each touch-down, so a scale set between
    // presses is kept: 0.8 with factor 1.1 is held at 0.88 and goes back to 0.8.
    auto rest = std::make_shared<float>(node.getScale());
    return onPress(node, {.down =
                              [self, factor, rest] {
                                  *rest = self->getScale();
                                  self->setScale(*rest * factor);
                              },
                          .tap =
                              [self, rest, fn = std::move(fn)] {
                                  // Restored before `fn` runs, so `fn` sees the resting size and
                                  // may set a scale of its own.
                                  self->setScale(*rest);
                                  if (fn) fn();
                              },
                          .cancelled = [self, rest] { self->setScale(*rest); },
                          .enabled = {}});
}

}  // namespace hl
