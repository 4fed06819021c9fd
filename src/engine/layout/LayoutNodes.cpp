// The layout loader's nodes: one node a type, its common fields, its children.
#include "engine/layout/LayoutReading.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/TextField.h"

namespace hl::layout_reading {

namespace {

// Reads four values without checking, so v must hold at least four. Callers ask Fields for exactly
// that many.
Rect rectOf(const std::vector<float>& v) {
    return {v[0], v[1], v[2], v[3]};
}

TextHAlign hAlignOf(const std::string& s) {
    // Any other word, misspelt ones included, means left.
    return s == "center" ? TextHAlign::Center : s == "right" ? TextHAlign::Right : TextHAlign::Left;
}

TextVAlign vAlignOf(const std::string& s) {
    // Any other word means top.
    return s == "center"   ? TextVAlign::Center
           : s == "bottom" ? TextVAlign::Bottom
                           : TextVAlign::Top;
}

// ---- building nodes by type ------------------------------------------------------------------

NodePtr makeNode(const std::string& type, const Fields& f) {
    // Each branch reads only the fields special to its type. Name, size, position and the like are
    // left to applyCommon, which buildNode calls next.
    if (type == "Node") return Node::create();
    if (type == "Panel") {
        auto p = Panel::create();
        if (auto c = f.color("background")) p->setBackgroundColor(*c);
        // Without an "image" the panel gets no background picture, and "scale9" and "capInsets"
        // are then not read.
        if (auto img = f.text("image")) {
            auto insets = f.numbers("capInsets", 4);
            p->setBackgroundImage(*img, f.flag("scale9").value_or(false),
                                  insets ? rectOf(*insets) : Rect{});
        }
        if (auto on = f.flag("clipping")) p->setClippingEnabled(*on);
        return p;
    }
    if (type == "Sprite") return Sprite::create(f.text("image", ""));
    if (type == "ColorLayer") return LayerColor::create(f.color("background").value_or(Color4B{}));
    if (type == "ImageView") {
        auto v = ImageView::create(f.text("image", ""));
        if (auto on = f.flag("scale9")) v->setScale9Enabled(*on);
        if (auto insets = f.numbers("capInsets", 4)) v->setCapInsets(rectOf(*insets));
        if (auto on = f.flag("flipX")) v->setFlippedX(*on);
        return v;
    }
    if (type == "Button") {
        // "image" serves as another name for "normal", which wins when both are given.
        auto b = Button::create(f.text("normal", f.text("image", "")), f.text("pressed", ""),
                                f.text("disabled", ""));
        if (auto on = f.flag("scale9")) b->setScale9Enabled(*on);
        if (auto insets = f.numbers("capInsets", 4)) b->setCapInsets(rectOf(*insets));
        if (auto on = f.flag("zoom")) b->setPressedActionEnabled(*on);
        if (auto t = f.text("title")) b->setTitleText(*t);
        if (auto s = f.number("titleFontSize")) b->setTitleFontSize(*s);
        if (auto c = f.color("titleColor")) b->setTitleColor({c->r, c->g, c->b});
        return b;
    }
    if (type == "Text") {
        auto l =
            Label::create(f.text("text", ""), f.number("fontSize", 24),
                          {f.number("width", 0), f.number("height", 0)},
                          hAlignOf(f.text("align", "left")), vAlignOf(f.text("valign", "top")));
        if (auto c = f.color("textColor")) l->setTextColor(*c);
        if (auto h = f.number("lineHeight")) l->setLineHeight(*h);
        return l;
    }
    if (type == "TextAtlas") {
        // Only the first byte of "startChar" is used, and an empty string falls back to '0'.
        std::string start = f.text("startChar", "0");
        return LabelAtlas::create(
            f.text("text", ""), f.text("charMap", ""), static_cast<int>(f.number("itemWidth", 0)),
            static_cast<int>(f.number("itemHeight", 0)), start.empty() ? '0' : start[0]);
    }
    if (type == "TextField") {
        auto t = TextField::create(f.text("placeholder", ""), f.number("fontSize", 24));
        if (auto c = f.color("textColor")) t->setTextColor(*c);
        if (auto c = f.color("placeholderColor")) t->setPlaceHolderColor(*c);
        // A negative limit is raised to 0 first, because converting a negative float to an
        // unsigned type is undefined.
        if (auto n = f.number("maxLength"))
            t->setMaxLength(static_cast<std::size_t>(std::max(0.f, *n)));
        if (auto img = f.text("image")) {
            auto insets = f.numbers("capInsets", 4);
            t->setBackgroundImage(*img, f.flag("scale9").value_or(false),
                                  insets ? rectOf(*insets) : Rect{});
        }
        if (auto s = f.text("text")) t->setString(*s);
        return t;
    }
    if (type == "LoadingBar") {
        auto b = LoadingBar::create(f.text("image", ""), f.number("percent", 0));
        if (f.text("direction", "leftToRight") == "rightToLeft")
            b->setDirection(LoadingBar::Direction::RightToLeft);
        return b;
    }
    if (type == "ScrollView" || type == "ListView" || type == "PageView") {
        std::shared_ptr<ScrollView> v;
        // Anything but "horizontal" scrolls vertically. A page view does not use this value.
        auto dir = f.text("direction", "vertical") == "horizontal"
                       ? ScrollView::Direction::Horizontal
                       : ScrollView::Direction::Vertical;
        if (type == "ListView") {
            // Created with an empty size. The real one comes from the "size" field in applyCommon.
            auto l = ListView::create({}, dir);
            if (auto m = f.number("itemsMargin")) l->setItemsMargin(*m);
            std::string g = f.text("gravity", "start");
            l->setGravity(g == "center" ? ListView::Gravity::Center
                          : g == "end"  ? ListView::Gravity::End
                                        : ListView::Gravity::Start);
            v = l;
        } else if (type == "PageView") {
            auto p = PageView::create();
            if (auto on = f.flag("swipe")) p->setSwipeEnabled(*on);
            v = p;
        } else {
            v = ScrollView::create({}, dir);
        }
        // List and page views are scroll views as well, so these two settings are applied once for
        // all three through the base pointer.
        if (auto on = f.flag("bounce")) v->setBounceEnabled(*on);
        if (auto on = f.flag("inertia")) v->setInertiaScrollEnabled(*on);
        return v;
    }
    if (type == "Skeleton") {
        auto s = SkeletonAnimation::createWithJsonFile(f.text("json", ""), f.text("atlas", ""),
                                                       f.number("skeletonScale", 1));
        if (auto skin = f.text("skin")) s->setSkin(*skin);
        // An animation loops unless "loop" is false. Without an "animation" field none is started
        // here.
        if (auto anim = f.text("animation")) s->setAnimation(*anim, f.flag("loop").value_or(true));
        return s;
    }
    if (type == "Particle") return ParticleSystem::create(f.text("file", ""));
    // The plain node keeps the place of the unknown one, so its common fields and children still
    // load.
    f.note("unknown type \"" + type + "\"; loaded as a plain node");
    return Node::create();
}

}  // namespace

// Sets the fields that any node type may have, on the root as well as on built nodes. A missing
// field leaves the node's own value alone. The order matters: the size has to be settled before
// "stretchTo" reads it, and "stretchTo" comes after the scale fields because it overrides them.
void applyCommon(Node& n, const Fields& f) {
    if (auto name = f.text("name")) n.setName(*name);
    if (auto tag = f.number("tag")) n.setTag(static_cast<int>(*tag));
    if (auto a = f.numbers("anchor", 2)) n.setAnchorPoint({(*a)[0], (*a)[1]});
    // Replaces whatever size the node got from its own type, such as that of its picture.
    if (auto s = f.numbers("size", 2)) n.setContentSize({(*s)[0], (*s)[1]});
    // A picture that is missing still takes its place (and its touches).
    if (auto s = f.numbers("fallbackSize", 2); s && n.getContentSize().width <= 0)
        n.setContentSize({(*s)[0], (*s)[1]});
    // Starts from the node's current position, then "position" sets both axes and "x" or "y"
    // overrides one. Position [10, 20] with y 50 gives (10, 50).
    Vec2 p = n.getPosition();
    if (auto pos = f.numbers("position", 2)) p = {(*pos)[0], (*pos)[1]};
    if (auto x = f.number("x")) p.x = *x;
    if (auto y = f.number("y")) p.y = *y;
    n.setPosition(p);
    if (auto s = f.number("scale")) n.setScale(*s);
    if (auto s = f.number("scaleX")) n.setScaleX(*s);
    if (auto s = f.number("scaleY")) n.setScaleY(*s);
    if (auto r = f.number("rotation")) n.setRotation(*r);
    // Scaled so that the picture covers this many units on an axis (0 leaves that axis).
    if (auto fit = f.numbers("stretchTo", 2)) {
        const Size own = n.getContentSize();
        // The scale is worked out from the unscaled size: a 100 wide picture stretched to 250 gets
        // scaleX 2.5. A picture with no width is left alone, as the division would have no useful
        // result.
        if ((*fit)[0] > 0 && own.width > 0) n.setScaleX((*fit)[0] / own.width);
        if ((*fit)[1] > 0 && own.height > 0) n.setScaleY((*fit)[1] / own.height);
    }
    if (auto v = f.flag("visible")) n.setVisible(*v);
    if (auto o = f.number("opacity"))
        n.setOpacity(static_cast<std::uint8_t>(std::clamp(*o, 0.f, 255.f)));
    // Only red, green and blue are passed on. Transparency comes from "opacity".
    if (auto c = f.color("color")) n.setColor({c->r, c->g, c->b});
    // These switches exist on widgets only, so on other nodes the fields are not read.
    if (auto w = dynamic_cast<Widget*>(&n)) {
        if (auto on = f.flag("enabled")) w->setEnabled(*on);
        if (auto on = f.flag("touchEnabled")) w->setTouchEnabled(*on);
        if (auto on = f.flag("swallow")) w->setSwallowTouches(*on);
    }
    // The cast also matches list and page views, which derive from ScrollView.
    if (auto v = dynamic_cast<ScrollView*>(&n)) {
        if (auto s = f.numbers("innerSize", 2)) v->setInnerContainerSize({(*s)[0], (*s)[1]});
    }
}

namespace {

// Children go where the parent keeps its content: list items, pages, scrolled content.
void adopt(Node& parent, NodePtr child, int z) {
    // ListView and PageView must be tested before ScrollView: they derive from it, so the general
    // test would catch them first and their children would not become items or pages. Both take
    // children in file order and ignore z.
    if (auto list = dynamic_cast<ListView*>(&parent)) {
        list->pushBackCustomItem(std::move(child));
    } else if (auto pages = dynamic_cast<PageView*>(&parent)) {
        pages->addPage(std::move(child));
    } else if (auto scroll = dynamic_cast<ScrollView*>(&parent)) {
        scroll->addScrollChild(std::move(child), z);
    } else {
        parent.addChild(std::move(child), z);
    }
}

NodePtr buildNode(const json& j, const std::string& path, const std::string& source, int depth) {
    if (!j.is_object()) {
        logLine("Layout", "load", source + ": " + path + ": a node should be an object");
        return nullptr;
    }
    Fields f(j, path, source);
    // A node without a "type" is a plain one.
    std::string type = f.text("type", "Node");
    NodePtr node = makeNode(type, f);
    // Done before the children are built, so the parent already has its size when they are added.
    applyCommon(*node, f);
    if (f.has("children")) buildChildren(*node, j["children"], path, source, depth + 1);
    // Has to wait until the children are in, since the bottom of the list depends on its items.
    if (auto list = dynamic_cast<ListView*>(node.get());
        list && f.flag("jumpToBottom").value_or(false)) {
        list->jumpToBottom();
    }
    return node;
}

}  // namespace

// Builds the listed nodes in file order and hands each to its parent. It calls buildNode, which
// calls back here one level deeper for that node's own children. A child that cannot be built is
// skipped and its siblings still load.
void buildChildren(Node& parent, const json& list, const std::string& path,
                   const std::string& source, int depth) {
    // The root's list is level 0, so lists down to level 64 are read. Beyond that the parent stays
    // but its children are dropped, which bounds the recursion.
    if (depth > 64) {
        logLine("Layout", "load", source + ": " + path + ": nested too deep; the rest is skipped");
        return;
    }
    if (!list.is_array()) {
        logLine("Layout", "load", source + ": " + path + ": \"children\" should be a list");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& c = list[i];
        // A child without a name is shown by its index, so a console line can still point to it:
        // the third child of "menu" appears as "/menu/#2".
        std::string name = c.is_object() && c.contains("name") && c["name"].is_string()
                               ? c["name"].get<std::string>()
                               : "#" + std::to_string(i);
        NodePtr child = buildNode(c, path + "/" + name, source, depth);
        if (!child) continue;
        // Only whole numbers count: a z of 1.5 or "2" is read as 0. Looking into c is fine here
        // because buildNode returns null for anything but an object.
        int z = c.contains("z") && c["z"].is_number_integer() ? c["z"].get<int>() : 0;
        adopt(parent, std::move(child), z);
    }
}

}  // namespace hl::layout_reading
