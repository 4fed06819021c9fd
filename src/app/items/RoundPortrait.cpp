#include "app/items/RoundPortrait.h"

#include <cmath>

#include "app/scenes/SceneKit.h"
#include "engine/ui/Shapes.h"

namespace hl {
namespace {

// 168 pixels for an 80-unit icon with its 2-unit ring at scale 0.5; sharp enough for the detail
// card's larger picture too.
constexpr int kSize = 168;
constexpr float kIconRadius = 80;
constexpr float kRingWidth = 4;
constexpr float kHairline = 1.6f;  // the divider grey outside the white ring, seen on white rows

Image corners() {
    return roundCutoutImage(kSize, kIconRadius + kRingWidth + kHairline, 0, Color3B::white(),
                            Color3B::white());
}

Image ring() {
    Image img = ringImage(kSize, kIconRadius, kRingWidth, Color3B::white());
    const Color4B divider = palette("divider");
    const Image line =
        ringImage(kSize, kIconRadius + kRingWidth, kHairline, {divider.r, divider.g, divider.b});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::uint8_t* src = line.at(x, y);
            std::uint8_t* dst = img.at(x, y);
            const float a = src[3] / 255.f, b = dst[3] / 255.f;
            const float out = a + b * (1 - a);
            if (out <= 0) continue;
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>(
                    std::lround((src[c] * a + dst[c] * b * (1 - a)) / out));
            dst[3] = static_cast<std::uint8_t>(std::lround(out * 255));
        }
    }
    return img;
}

}  // namespace

void ensureRoundPortraitFrames() {
    ensureFrame(kRoundCornersFrame, corners);
    ensureFrame(kRoundRingFrame, ring);
}

}  // namespace hl
