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
// labels, the skins' colours, and press/release handling on any node.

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

// What a touchable node does in each phase of a touch that went down inside it.
struct PressHandlers {
    std::function<void()> down;    // touch-down inside the node
    std::function<void()> up;      // released inside (a tap)
    std::function<void()> cancel;  // released outside, or taken by a scrolling list
};
// Makes `node` take the touches that go down inside it (it swallows them). Returns the listener
// so that the caller can disable it.
TouchListenerPtr makePressable(Node& node, PressHandlers handlers);
// The usual button feel: grows by `scale` while held, back to its size when released or cancelled;
// `tap` runs on a release inside.
TouchListenerPtr makeZoomButton(Node& node, float scale, std::function<void()> tap);

}  // namespace hl
