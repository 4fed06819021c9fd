/*
 * Looks up a colour by name in a table fixed at compile time. Fields::color in the layout reader
 * asks here first and reads the string as hex digits only after a nullopt, so a palette name takes
 * precedence over a hex reading.
 */
#include "engine/layout/Palette.h"

#include <array>
#include <utility>

namespace hl {
namespace {

struct Named {
    const char* name;
    Color4B color;
};

// Channels are r, g, b, a and every entry is opaque: "rose" comes out as 255, 111, 145, 255.
constexpr std::array kFixed{
    Named{"rose", {0xFF, 0x6F, 0x91, 255}},
    Named{"roseDeep", {0xE0, 0x52, 0x7A, 255}},
    Named{"roseLight", {0xFF, 0xE3, 0xEA, 255}},
    Named{"coral", {0xFF, 0x96, 0x71, 255}},
    Named{"blue", {0x4A, 0x90, 0xE2, 255}},
    Named{"blueDeep", {0x2F, 0x6F, 0xB5, 255}},
    Named{"blueLight", {0xE3, 0xF0, 0xFF, 255}},
    Named{"teal", {0x2E, 0xC4, 0xB6, 255}},
    Named{"pageBackground", {0xF4, 0xF4, 0xF6, 255}},
    Named{"conversationBackground", {229, 229, 229, 255}},
    Named{"panel", {248, 248, 250, 255}},
    Named{"white", {255, 255, 255, 255}},
    Named{"bodyText", {43, 43, 43, 255}},
    Named{"timeText", {59, 59, 59, 255}},
    Named{"mutedText", {0x9A, 0x9A, 0x9A, 255}},
    Named{"divider", {0xE2, 0xE2, 0xE6, 255}},
    Named{"badgeRed", {0xFF, 0x3B, 0x30, 255}},
    Named{"refillGreen", {57, 208, 26, 255}},
    Named{"diamondBlue", {58, 80, 200, 255}},
    Named{"failureRed", {0xE6, 0x45, 0x45, 255}},
    Named{"disabled", {0xC8, 0xC8, 0xCC, 255}},
    Named{"tabOff", {0xA0, 0xA0, 0xA0, 255}},
    Named{"rowPressed", {0xEC, 0xEC, 0xEE, 255}},
    Named{"rowFailed", {0xE6, 0xE6, 0xE9, 255}},
    Named{"impressionHigh", {208, 57, 100, 255}},
    Named{"impressionLow", {57, 208, 226, 255}},
};

// Linear search with an exact, case-sensitive match, so "Rose" gives nullopt; with a repeated name
// the earlier entry would win.
std::optional<Color4B> fixedColor(const std::string& name) {
    for (const Named& n : kFixed) {
        if (name == n.name) return n.color;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color4B> paletteColor(const std::string& name) {
    return fixedColor(name);
}

}  // namespace hl
