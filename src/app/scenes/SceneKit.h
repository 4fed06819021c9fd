#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/layout/Layout.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NineSlice.h"
#include "engine/node/Sprite.h"

namespace hl {

// Small building blocks shared by the start-up, first-login and main screens: named sprites and
// labels and the skins' colours. Presses are wired with engine/widgets/Tap.h.

// A colour of the palette by its name (docs/formats/layout.md), as layout files name them.
[[nodiscard]] Color4B palette(const char* name);

// The colours of one partner-sex skin: rose, roseDeep, roseLight, coral; or blue, blueDeep,
// blueLight, teal.
struct SkinColors {
    Color3B primary;
    Color3B deep;
    Color3B light;
    Color3B accent;
};
[[nodiscard]] SkinColors skinColors(const std::string& role);

// A loose picture in the colours of the `role` skin: the boy skin's copy under "ui_boy/" of the
// pictures drawn in the skin's colours (the guide figure, the spotlight prompts, the great mark
// and the digit font), else `path` itself.
[[nodiscard]] std::string skinPicture(const std::string& path, const std::string& role);
// The folder of the letter carrier (the options cover, the failure cover, the empty contacts)
// in the colours of the `role` skin.
[[nodiscard]] const char* coverFigure(const std::string& role);

// The palette colours code needs for what it builds at run time.
extern const Color4B kPageBackground;
extern const Color4B kBodyText;
extern const Color4B kMutedText;
extern const Color4B kDivider;
extern const Color4B kBadgeRed;
extern const Color4B kFailureRed;
extern const Color4B kTabOff;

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

// A screen's layout file ("csb/mainui.csb"): the fixed part of the screen (docs/formats/layout.md).
// A missing or broken file gives an empty layout and a console line; bindNode then keeps the
// screen working with stand-ins.
[[nodiscard]] std::shared_ptr<Layout> loadScreenLayout(const std::string& path);

// Moves every child of `from` into `to`, keeping their depths and order (a row or page whose
// layout's nodes become its own).
void adoptChildren(Node& from, Node& to);

// The console line of a node a layout file lacks.
void reportMissingNode(const Node& layout, const std::string& name);

// The node `name` of `layout` (any depth) as a T, found by the names of docs/nodes.md. When the
// file has no such node (or one of another type), a console line names it and a hidden stand-in
// T is added to the layout, so the screen's code never holds a null node.
template <class T>
std::shared_ptr<T> bindNode(Node& layout, const std::string& name) {
    if (T* found = layout.findByName<T>(name)) {
        return std::static_pointer_cast<T>(found->shared_from_this());
    }
    reportMissingNode(layout, name);
    auto standIn = std::make_shared<T>();
    standIn->setName(name);
    standIn->setVisible(false);
    layout.addChild(standIn);
    return standIn;
}
}  // namespace hl
