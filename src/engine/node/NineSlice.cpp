/*
 * Cuts a frame into a three by three grid and draws each cell as its own quad, so the node can
 * take any size while corners that fit stay unstretched. setSpriteFrame looks the frame up through
 * the node engine and setCapInsets picks the cuts; draw works the grid out afresh each time from
 * the frame, the insets and the content size. Without an engine or a resolved frame, draw adds
 * nothing.
 */
#include "engine/node/NineSlice.h"

#include <algorithm>

#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/runtime/Engine.h"

namespace hl {

std::shared_ptr<NineSlice> NineSlice::create(const std::string& reference, Rect capInsets) {
    auto n = std::make_shared<NineSlice>();
    n->setAnchorPoint({0.5f, 0.5f});
    n->insets_ = capInsets;
    n->setSpriteFrame(reference);
    return n;
}

void NineSlice::setSpriteFrame(const std::string& reference) {
    Engine* engine = nodeEngine();
    frame_ = engine ? engine->spriteFrames().resolve(reference) : nullptr;
    // Only an unsized node takes the frame's size, so a later frame swap keeps the size already
    // set.
    if (frame_ && getContentSize() == Size{}) {
        setContentSize(Size(static_cast<float>(frame_->w), static_cast<float>(frame_->h)));
    }
    markDirty();
}

void NineSlice::setCapInsets(Rect capInsets) {
    insets_ = capInsets;
    markDirty();
}

void NineSlice::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!frame_ || !frame_->texture) return;
    const float fw = static_cast<float>(frame_->w), fh = static_cast<float>(frame_->h);
    Rect in = insets_;
    if (in.empty()) in = Rect(fw / 3, fh / 3, fw / 3, fh / 3);
    // Source columns and rows in frame pixels (rows from the top).
    const float sx[4] = {0, in.minX(), in.maxX(), fw};
    const float sy[4] = {0, in.minY(), in.maxY(), fh};
    Size size = getContentSize();
    float left = sx[1], right = fw - sx[2], top = sy[1], bottom = fh - sy[2];
    // Corners shrink together when the node is smaller than them.
    float kx = left + right > size.width ? size.width / std::max(1.f, left + right) : 1.f;
    float ky = top + bottom > size.height ? size.height / std::max(1.f, top + bottom) : 1.f;
    // With left and right of 10 and a width of 15, kx is 15 / 20 = 0.75, so the columns fall at 0,
    // 7.5, 7.5 and 15 and the centre has no width.
    const float dx[4] = {0, left * kx, size.width - right * kx, size.width};
    // Destination rows from the bottom: frame row 0 (top) is the node's top.
    const float dyTop[4] = {size.height, size.height - top * ky, bottom * ky, 0};
    Color4B color = colorOf(state);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            Rect local(dx[c], dyTop[r + 1], dx[c + 1] - dx[c], dyTop[r] - dyTop[r + 1]);
            drawFrameQuad(list, world, *frame_, sx[c], sy[r], sx[c + 1] - sx[c], sy[r + 1] - sy[r],
                          local, color);
        }
    }
}

}  // namespace hl
