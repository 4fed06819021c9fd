/*
 * Turns taps, presses and drags into touch events on the director, each under a fresh id, and
 * steps frames through the callback so that the game can react.
 */
#include "engine/headless/Gestures.h"

#include <algorithm>

#include "engine/runtime/Director.h"

namespace hl {

Gestures::Gestures(Director& director, StepFrames step)
    : director_(director), step_(std::move(step)) {}

void Gestures::tap(Vec2 at) {
    const std::int64_t id = nextTouch_++;
    director_.touchBegan(id, at);
    director_.touchEnded(id, at);
    step_(1);
}

bool Gestures::tapNode(const std::string& name) {
    Node* n = director_.findVisible(name);
    if (!n) return false;
    tap(n->getWorldBoundingBox().center());
    return true;
}

void Gestures::press(Vec2 at, int frames) {
    const std::int64_t id = nextTouch_++;
    director_.touchBegan(id, at);
    step_(frames);
    director_.touchEnded(id, at);
    step_(1);
}

void Gestures::drag(Vec2 from, Vec2 to, int frames) {
    // At least one frame, so that the division below has no zero; with 4 frames the moves end at
    // 0.25, 0.5, 0.75 and 1 of the line.
    frames = std::max(1, frames);
    const std::int64_t id = nextTouch_++;
    director_.touchBegan(id, from);
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        step_(1);
        director_.touchMoved(id, from + (to - from) * t);
    }
    director_.touchEnded(id, to);
    step_(1);
}

}  // namespace hl
