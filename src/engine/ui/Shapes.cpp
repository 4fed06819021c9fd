/*
 * Draws anti-aliased shapes from each pixel's distance to an edge, and registers generated
 * pictures as sprite frames on demand. Coverage is a ramp one pixel wide, centred on the edge, and
 * goes into alpha. The colour channels are filled even where alpha is 0, which keeps foreign
 * colours from bleeding into the edges when the texture is filtered.
 */
#include "engine/ui/Shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/node/NodeResources.h"
#include "engine/runtime/Engine.h"

namespace hl {

Image roundedRectImage(int width, int height, float radius, Color4B fill) {
    Image img(width, height);
    // Limiting the radius to half the shorter side keeps the clamp bounds below in order: a 60 x
    // 100 shape with radius 50 gets 30 and becomes a capsule.
    const float r = std::min({radius, width / 2.f, height / 2.f});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Distance outside the rounded shape, sampled at the pixel centre.
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // (cx, cy) is the nearest point of the rectangle inset by r. With 48 x 48 and r = 16,
            // pixel (0, 0) is about 21.9 from (16, 16), so d is 5.9 and the pixel is clear.
            float cx = std::clamp(px, r, static_cast<float>(width) - r);
            float cy = std::clamp(py, r, static_cast<float>(height) - r);
            float d = std::hypot(px - cx, py - cy) - r;
            float cover = std::clamp(0.5f - d, 0.f, 1.f);
            std::uint8_t* p = img.at(x, y);
            p[0] = fill.r;
            p[1] = fill.g;
            p[2] = fill.b;
            p[3] = static_cast<std::uint8_t>(std::lround(fill.a * cover));
        }
    }
    return img;
}

Image roundCutoutImage(int size, float radius, float ringWidth, Color3B corner, Color3B ring) {
    Image img(size, size);
    const float centre = static_cast<float>(size) / 2.f;
    const auto mix = [](std::uint8_t a, std::uint8_t b, float t) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - centre,
                                       static_cast<float>(y) + 0.5f - centre);
            // With radius 40 and ringWidth 3, distance 40 is half covered, 42 is pure ring colour,
            // 43 is an even mix and 44 is plain corner colour.
            const float outside = std::clamp(d - radius + 0.5f, 0.f, 1.f);
            const float onRing = std::clamp(radius + ringWidth + 0.5f - d, 0.f, 1.f) * outside;
            std::uint8_t* p = img.at(x, y);
            p[0] = mix(corner.r, ring.r, onRing);
            p[1] = mix(corner.g, ring.g, onRing);
            p[2] = mix(corner.b, ring.b, onRing);
            p[3] = static_cast<std::uint8_t>(std::lround(255 * outside));
        }
    }
    return img;
}

Image ringImage(int size, float radius, float width, Color3B color) {
    Image img(size, size);
    const float centre = static_cast<float>(size) / 2.f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - centre,
                                       static_cast<float>(y) + 0.5f - centre);
            // One ramp rises at the inner edge and the other falls at the outer one: for radius 20
            // and width 4, coverage is 0.5 at 20, 1 at 22 and 0.5 at 24.
            const float cover = std::clamp(d - radius + 0.5f, 0.f, 1.f) *
                                std::clamp(radius + width + 0.5f - d, 0.f, 1.f);
            std::uint8_t* p = img.at(x, y);
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
            p[3] = static_cast<std::uint8_t>(std::lround(255 * cover));
        }
    }
    return img;
}

SpriteFramePtr ensureFrame(const std::string& name, Image (*make)()) {
    Engine* engine = nodeEngine();
    // With no running engine the result is null and make is not called.
    if (!engine) return nullptr;
    if (auto f = engine->spriteFrames().find(name)) return f;
    auto tex = engine->textures().add("generated:" + name, make());
    auto frame = SpriteFrame::whole(tex);
    engine->spriteFrames().addFrame(name, frame);
    return frame;
}

}  // namespace hl
