#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/node/Node.h"
#include "engine/render/SpriteFrame.h"

namespace hl {

// How a widget draws one of its pictures over a rectangle of its content.
struct FrameLook {
    bool scale9 = false;  // nine pieces: corners keep their size, the rest stretches
    Rect
        capInsets;  // the stretchable centre in frame pixels from the top-left; empty: middle third
};

// A picture reference ("#frame.png" or a texture path) resolved through the running engine's
// caches; nullptr (and one console line from the cache) when it does not exist or no engine runs.
SpriteFramePtr resolvePicture(const std::string& reference);

// The untrimmed size of a frame in design units (pixels map 1:1), or zero for nullptr.
Size pictureSize(const SpriteFramePtr& frame);

// Draws `frame` stretched (or nine-sliced) over `area`, a rectangle in node space.
void drawPicture(DrawList& list, const Affine& world, const SpriteFrame& frame, const Rect& area,
                 Color4B color, const FrameLook& look = {});

// Draws the part of the frame's picture from `fromX` to `toX` (fractions 0..1 of its width)
// unstretched over the same part of `area` (loading bars).
void drawPictureSpan(DrawList& list, const Affine& world, const SpriteFrame& frame,
                     const Rect& area, float fromX, float toX, Color4B color);

// A flat rectangle of colour in node space.
void drawSolidRect(DrawList& list, const Affine& world, const Rect& area, Color4B color);

// Whether a world point is inside `node`'s content and inside every clipping ancestor (a row
// scrolled out of its list's view cannot be touched).
bool hitTestThroughClips(const Node& node, Vec2 world);

}  // namespace hl
