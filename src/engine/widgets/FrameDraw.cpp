/*
 * Turns picture references into frames and frames into quads in a node's space. A widget resolves
 * its picture once, then passes the frame with a target rectangle and its world transform on each
 * draw; whole pictures go through the stretched or the nine-sliced path as the look says, and
 * spans are cut separately. Frame pixels count down from the top-left while node space grows
 * upwards, so the slicing code flips the rows. The functions keep no state of their own.
 */
#include "engine/widgets/FrameDraw.h"

#include <algorithm>

#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"

namespace hl {

SpriteFramePtr resolvePicture(const std::string& reference) {
    if (reference.empty()) return nullptr;
    Engine* engine = nodeEngine();
    return engine ? engine->spriteFrames().resolve(reference) : nullptr;
}

Size pictureSize(const SpriteFramePtr& frame) {
    return frame ? frame->originalSize : Size{};
}

namespace {

// The trimmed pixels sit at the picture's centre plus the offset, then scale with it. With an
// original width of 100, 60 trimmed pixels, offset 10 and an area 200 wide, x0 is 30 and sx is 2,
// so the quad starts at 60 and is 120 wide.
void drawStretched(DrawList& list, const Affine& world, const SpriteFrame& f, const Rect& area,
                   Color4B color) {
    // A trimmed frame keeps its place inside the untrimmed picture.
    float sx = area.size.width / std::max(1.f, f.originalSize.width);
    float sy = area.size.height / std::max(1.f, f.originalSize.height);
    float w = static_cast<float>(f.w), h = static_cast<float>(f.h);
    float x0 = (f.originalSize.width - w) / 2 + f.offset.x;
    float y0 = (f.originalSize.height - h) / 2 + f.offset.y;
    Rect local(area.minX() + x0 * sx, area.minY() + y0 * sy, w * sx, h * sy);
    drawFrameQuad(list, world, f, 0, 0, w, h, local, color);
}

void drawNineSliced(DrawList& list, const Affine& world, const SpriteFrame& f, const Rect& area,
                    const Rect& insets, Color4B color) {
    const float fw = static_cast<float>(f.w), fh = static_cast<float>(f.h);
    Rect in = insets.empty() ? Rect(fw / 3, fh / 3, fw / 3, fh / 3) : insets;
    const float sx[4] = {0, in.minX(), in.maxX(), fw};
    const float sy[4] = {0, in.minY(), in.maxY(), fh};
    const float W = area.size.width, H = area.size.height;
    float left = sx[1], right = fw - sx[2], top = sy[1], bottom = fh - sy[2];
    // Corners shrink together when the area is too small for both: caps of 20 and 20 over a width
    // of 30 give kx 0.75, so each becomes 15 and the middle column has no width.
    float kx = left + right > W ? W / std::max(1.f, left + right) : 1.f;
    float ky = top + bottom > H ? H / std::max(1.f, top + bottom) : 1.f;
    const float dx[4] = {0, left * kx, W - right * kx, W};
    // Runs downwards from the top edge, so row r spans dy[r + 1] to dy[r] and its lower edge is
    // dy[r + 1].
    const float dy[4] = {H, H - top * ky, bottom * ky, 0};  // frame rows from the top
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            Rect piece(area.minX() + dx[c], area.minY() + dy[r + 1], dx[c + 1] - dx[c],
                       dy[r] - dy[r + 1]);
            drawFrameQuad(list, world, f, sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r], piece,
                          color);
        }
    }
}

}  // namespace

void drawPicture(DrawList& list, const Affine& world, const SpriteFrame& frame, const Rect& area,
                 Color4B color, const FrameLook& look) {
    if (!frame.texture || area.empty()) return;
    if (look.scale9) {
        drawNineSliced(list, world, frame, area, look.capInsets, color);
    } else {
        drawStretched(list, world, frame, area, color);
    }
}

// The same fractions cut both the frame and the area: 0 to 0.25 of an 80-pixel frame over 200
// units draws 20 pixels across 50 units. An empty or reversed span draws nothing.
void drawPictureSpan(DrawList& list, const Affine& world, const SpriteFrame& frame,
                     const Rect& area, float fromX, float toX, Color4B color) {
    fromX = std::clamp(fromX, 0.f, 1.f);
    toX = std::clamp(toX, 0.f, 1.f);
    if (!frame.texture || toX <= fromX || area.empty()) return;
    const float w = static_cast<float>(frame.w), h = static_cast<float>(frame.h);
    Rect local(area.minX() + area.size.width * fromX, area.minY(), area.size.width * (toX - fromX),
               area.size.height);
    drawFrameQuad(list, world, frame, w * fromX, 0, w * (toX - fromX), h, local, color);
}

void drawSolidRect(DrawList& list, const Affine& world, const Rect& area, Color4B color) {
    if (area.empty() || color.a == 0) return;
    Vertex q[4];
    const Vec2 corners[4] = {{area.minX(), area.minY()},
                             {area.maxX(), area.minY()},
                             {area.minX(), area.maxY()},
                             {area.maxX(), area.maxY()}};
    for (int i = 0; i < 4; ++i) {
        q[i].pos = world.apply(corners[i]);
        q[i].color = color;
    }
    list.addQuad(nullptr, BlendMode::Alpha, q);
}

bool hitTestThroughClips(const Node& node, Vec2 world) {
    if (!node.hitTest(world)) return false;
    // Ancestors that do not clip are skipped, because a child may stick out of them and still be
    // seen.
    for (const Node* p = node.getParent(); p; p = p->getParent()) {
        if (p->isClippingEnabled() && !p->hitTest(world)) return false;
    }
    return true;
}

}  // namespace hl
