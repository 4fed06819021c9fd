/*
 * Turns palette names and the partner role into colours and picture paths, and builds the small
 * nodes that screens are made of. The add helpers finish a node before attaching it to its parent,
 * which then shares ownership with the caller. Layout loading, child adoption and the missing-node
 * report support screens whose fixed parts come from files.
 */
#include "app/scenes/SceneKit.h"

#include <set>

#include "engine/layout/Palette.h"
#include "platform/log/Log.h"

namespace hl {
namespace {

// Drops the alpha, as the skin colours are opaque triples.
Color3B rgb(const char* name) {
    const Color4B c = palette(name);
    return {c.r, c.g, c.b};
}

}  // namespace

Color4B palette(const char* name) {
    // Every name asked for is in the palette; black makes a typo plain to see.
    return paletteColor(name).value_or(Color4B{0, 0, 0, 255});
}

// These are filled during static initialisation, so another file's static initialiser must not
// read them: the order between files is not fixed, and they could still be zero.
const Color4B kPageBackground = palette("pageBackground");
const Color4B kBodyText = palette("bodyText");
const Color4B kMutedText = palette("mutedText");
const Color4B kDivider = palette("divider");
const Color4B kBadgeRed = palette("badgeRed");
const Color4B kFailureRed = palette("failureRed");
const Color4B kTabOff = palette("tabOff");

// Any role other than "boy", including an empty one, gets the rose set; skinPicture and
// coverFigure fall back in the same way.
SkinColors skinColors(const std::string& role) {
    if (role == "boy") return {rgb("blue"), rgb("blueDeep"), rgb("blueLight"), rgb("teal")};
    return {rgb("rose"), rgb("roseDeep"), rgb("roseLight"), rgb("coral")};
}

std::string skinPicture(const std::string& path, const std::string& role) {
    static const std::set<std::string> boyCopies{"ui/guide_pic1.png", "ui/i_prompt1.png",
                                                 "ui/i_prompt2.png", "ui/great.png",
                                                 "fonts/joyful_num.png"};
    if (role != "boy" || !boyCopies.count(path)) return path;
    // Only the first folder is replaced: "fonts/joyful_num.png" becomes "ui_boy/joyful_num.png". A
    // new boy picture needs its entry in the set above as well as its file.
    return "ui_boy/" + path.substr(path.find('/') + 1);
}

const char* coverFigure(const std::string& role) {
    return role == "boy" ? "Ani/singleAniBoy/" : "Ani/singleAni/";
}

std::shared_ptr<Sprite> addSprite(Node& parent, const std::string& reference, Vec2 pos,
                                  const std::string& name, int z) {
    auto sprite = Sprite::create(reference);
    sprite->setPosition(pos);
    sprite->setName(name);
    parent.addChild(sprite, z);
    return sprite;
}

std::shared_ptr<Label> addLabel(Node& parent, const std::string& text, float size, Color4B color,
                                Vec2 pos, Vec2 anchor, const std::string& name, int z) {
    auto label = Label::create(text, size);
    label->setTextColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(pos);
    label->setName(name);
    parent.addChild(label, z);
    return label;
}

std::shared_ptr<LayerColor> addRect(Node& parent, Color4B color, Vec2 origin, Size size,
                                    const std::string& name, int z) {
    auto rect = LayerColor::create(color, size.width, size.height);
    rect->setPosition(origin);
    rect->setName(name);
    parent.addChild(rect, z);
    return rect;
}

std::shared_ptr<Layout> loadScreenLayout(const std::string& path) {
    return loadLayout(path);
}

void adoptChildren(Node& from, Node& to) {
    // Works on a copy of the list because removeChild changes the original during the loop. The
    // copy's shared pointers also keep each child alive while it has no parent.
    const std::vector<NodePtr> children = from.getChildren();
    for (const NodePtr& child : children) {
        const int z = child->getLocalZOrder();
        from.removeChild(child.get());
        to.addChild(child, z);
    }
}

void reportMissingNode(const Node& layout, const std::string& name) {
    // A node that is not a Layout has no source file to name, so its own node name goes into the
    // line instead.
    const auto* file = dynamic_cast<const Layout*>(&layout);
    logLine("Layout", "bind",
            (file ? file->source() : layout.getName()) + ": no node \"" + name +
                "\" of the expected type");
}

}  // namespace hl
