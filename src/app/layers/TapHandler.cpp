/*
 * Turns touches on a node into down, tap and cancelled callbacks, using the same visibility and
 * clipping test when a touch begins and when it ends.
 */
#include "app/layers/TapHandler.h"

#include "engine/node/Node.h"

namespace hl {

bool hitsVisibleArea(const Node& node, Vec2 world) {
    if (!node.hitTest(world)) return false;
    for (const Node* p = node.getParent(); p; p = p->getParent()) {
        if (p->isClippingEnabled() && !p->hitTest(world)) return false;
    }
    return true;
}

TouchListenerPtr addTapHandler(Node& node, TapHandlers handlers) {
    auto listener = std::make_shared<TouchListener>();
    // The three callbacks share one copy of the handlers, while the node is held by plain pointer
    // and must outlive their use.
    auto h = std::make_shared<TapHandlers>(std::move(handlers));
    Node* self = &node;
    listener->onBegan = [self, h](const Touch& t) {
        if (!self->isEffectivelyVisible() || !hitsVisibleArea(*self, t.location)) return false;
        // Asked only at the start; a press already taken can still end as a tap.
        if (h->enabled && !h->enabled()) return false;
        if (h->down) h->down();
        return true;
    };
    listener->onEnded = [self, h](const Touch& t) {
        if (self->isEffectivelyVisible() && hitsVisibleArea(*self, t.location)) {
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

}  // namespace hl
