#include "engine/node/Sprite.h"

#include <cmath>

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"

namespace hl {
namespace {

SpriteFramePtr resolveFrame(const std::string& reference) {
    if (reference.empty()) return nullptr;
    Engine* engine = nodeEngine();
    return engine ? engine->spriteFrames().resolve(reference) : nullptr;
}

// A point of the frame's own picture (pixels from its top-left, unrotated) in texture 0..1.
void frameUv(const SpriteFrame& f, float fx, float fy, float& u, float& v) {
    float tx, ty;
    if (f.rotated) {
        // Stored turned 90° clockwise: the picture's left edge is the stored region's top.
        tx = static_cast<float>(f.x) + (static_cast<float>(f.h) - fy);
        ty = static_cast<float>(f.y) + fx;
    } else {
        tx = static_cast<float>(f.x) + fx;
        ty = static_cast<float>(f.y) + fy;
    }
    u = tx / static_cast<float>(f.texture->width());
    v = ty / static_cast<float>(f.texture->height());
}

}  // namespace

Color4B colorOf(const DrawState& state) {
    return {state.color.r, state.color.g, state.color.b, state.opacity};
}

void drawFrameQuad(DrawList& list, const Affine& world, const SpriteFrame& frame, float srcX,
                   float srcY, float srcW, float srcH, const Rect& local, Color4B color,
                   BlendMode blend) {
    if (!frame.texture || local.empty() || srcW == 0 || srcH == 0) return;
    Vertex q[4];
    const Vec2 corners[4] = {{local.minX(), local.minY()},
                             {local.maxX(), local.minY()},
                             {local.minX(), local.maxY()},
                             {local.maxX(), local.maxY()}};
    // Stretched, a filtering renderer (GL) blends in half a texel from beyond the frame's edge,
    // its neighbour in the sheet: faint lines at the seams of a bubble built of slices. There
    // sampling stops at the centres of the edge texels.
    const float stretchX = std::hypot(world.a, world.b) * local.size.width / std::abs(srcW);
    const float stretchY = std::hypot(world.c, world.d) * local.size.height / std::abs(srcH);
    const float ix = stretchX > 1.05f && std::abs(srcW) > 1 ? std::copysign(0.5f, srcW) : 0.f;
    const float iy = stretchY > 1.05f && std::abs(srcH) > 1 ? std::copysign(0.5f, srcH) : 0.f;
    const float fx[4] = {srcX + ix, srcX + srcW - ix, srcX + ix, srcX + srcW - ix};
    const float fy[4] = {srcY + srcH - iy, srcY + srcH - iy, srcY + iy, srcY + iy};
    for (int i = 0; i < 4; ++i) {
        q[i].pos = world.apply(corners[i]);
        q[i].color = color;
        frameUv(frame, fx[i], fy[i], q[i].u, q[i].v);
    }
    if (!frame.rotated) {
        list.addQuad(frame.texture.get(), blend, q);
        return;
    }
    // SDL's renderers treat two triangles that make an axis-aligned rectangle as a plain copy
    // and lose the turn of a rotated frame; a fan around the centre keeps it.
    Vertex fan[5] = {q[0], q[1], q[2], q[3], q[0]};
    fan[4].pos = (q[0].pos + q[3].pos) * 0.5f;
    fan[4].u = (q[0].u + q[3].u) / 2;
    fan[4].v = (q[0].v + q[3].v) / 2;
    static constexpr std::uint16_t kFan[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
    list.addTriangles(frame.texture.get(), blend, fan, 5, kFan, 12);
}

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite::Sprite(SpriteFramePtr frame) : Sprite() {
    setSpriteFrame(std::move(frame));
}

std::shared_ptr<Sprite> Sprite::create(const std::string& reference) {
    auto s = std::make_shared<Sprite>();
    s->setSpriteFrame(reference);
    return s;
}

std::shared_ptr<Sprite> Sprite::createWithFrame(SpriteFramePtr frame) {
    return std::make_shared<Sprite>(std::move(frame));
}

void Sprite::setSpriteFrame(const std::string& reference) {
    setSpriteFrame(resolveFrame(reference));
}

void Sprite::setSpriteFrame(SpriteFramePtr frame) {
    frame_ = std::move(frame);
    setContentSize(frame_ ? frame_->originalSize : Size{});
}

void Sprite::setFlippedX(bool on) {
    flipX_ = on;
    markDirty();
}

void Sprite::setFlippedY(bool on) {
    flipY_ = on;
    markDirty();
}

void Sprite::setBlendMode(BlendMode blend) {
    blend_ = blend;
    markDirty();
}

void Sprite::draw(DrawList& list, const Affine& world, const DrawState& state) {
    if (!frame_ || !frame_->texture) return;
    const SpriteFrame& f = *frame_;
    Size size = getContentSize();
    float sx = size.width / std::max(1.f, f.originalSize.width);
    float sy = size.height / std::max(1.f, f.originalSize.height);
    float w = static_cast<float>(f.w), h = static_cast<float>(f.h);
    float x0 = (f.originalSize.width - w) / 2 + f.offset.x;
    float y0 = (f.originalSize.height - h) / 2 + f.offset.y;
    Rect local(x0 * sx, y0 * sy, w * sx, h * sy);
    float srcX = 0, srcY = 0, srcW = w, srcH = h;
    if (flipX_) {
        local.origin.x = size.width - local.maxX();
        srcX = w;
        srcW = -w;
    }
    if (flipY_) {
        local.origin.y = size.height - local.maxY();
        srcY = h;
        srcH = -h;
    }
    drawFrameQuad(list, world, f, srcX, srcY, srcW, srcH, local, colorOf(state), blend_);
}

}  // namespace hl
