#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"

namespace hl {

// Small building blocks shared by the start-up, first-login and main screens: named sprites and
// labels and the skins' colours. Presses are wired with engine/widgets/Tap.h.

// The colours of one partner-sex skin.
struct SkinColors {
    Color3B primary;
    Color3B deep;
    Color3B light;
    Color3B accent;
};
[[nodiscard]] SkinColors skinColors(const std::string& role);

inline constexpr Color4B kPageBackground{0xF4, 0xF4, 0xF6, 255};
inline constexpr Color4B kBodyText{43, 43, 43, 255};
inline constexpr Color4B kMutedText{0x9A, 0x9A, 0x9A, 255};
inline constexpr Color4B kDivider{0xE2, 0xE2, 0xE6, 255};
inline constexpr Color4B kBadgeRed{0xFF, 0x3B, 0x30, 255};
inline constexpr Color4B kFailureRed{0xE6, 0x45, 0x45, 255};
inline constexpr Color4B kTabOff{0xA0, 0xA0, 0xA0, 255};

// A sprite of `reference` ("#frame.png" or a file) added to `parent` at `pos`, named `name`.
std::shared_ptr<Sprite> addSprite(Node& parent, const std::string& reference, Vec2 pos,
                                  const std::string& name = "", int z = 0);
// A label added to `parent`, anchored at `anchor`.
std::shared_ptr<Label> addLabel(Node& parent, const std::string& text, float size, Color4B color,
                                Vec2 pos, Vec2 anchor = {0.5f, 0.5f}, const std::string& name = "",
                                int z = 0);
// A flat rectangle of `color` from `origin` (bottom-left) of `size`.
std::shared_ptr<LayerColor> addRect(Node& parent, Color4B color, Vec2 origin, Size size,
                                    const std::string& name = "", int z = 0);

}  // namespace hl
