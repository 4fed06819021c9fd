#include "engine/layout/Layout.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/layout/Palette.h"
#include "engine/node/Label.h"
#include "engine/node/LayerColor.h"
#include "engine/node/NodeResources.h"
#include "engine/node/Sprite.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ListView.h"
#include "engine/widgets/TextField.h"
#include "platform/fs/FileUtils.h"
#include "platform/log/Log.h"

namespace hl {

using nlohmann::json;

namespace {

constexpr int kTimelineTag = 0x7113;

// ---- reading values ----------------------------------------------------------------------

// Reads the fields of one node description and reports the bad ones with the node's path.
class Fields {
  public:
    Fields(const json& j, std::string path, std::string source)
        : j_(j), path_(std::move(path)), source_(std::move(source)) {}

    [[nodiscard]] bool has(const char* key) const { return j_.contains(key) && !j_[key].is_null(); }

    std::optional<float> number(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_number()) return bad(key, "a number"), std::nullopt;
        return j_[key].get<float>();
    }
    float number(const char* key, float fallback) const { return number(key).value_or(fallback); }
    std::optional<bool> flag(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_boolean()) return bad(key, "true or false"), std::nullopt;
        return j_[key].get<bool>();
    }
    std::optional<std::string> text(const char* key) const {
        if (!has(key)) return std::nullopt;
        if (!j_[key].is_string()) return bad(key, "a string"), std::nullopt;
        return j_[key].get<std::string>();
    }
    std::string text(const char* key, const std::string& fallback) const {
        return text(key).value_or(fallback);
    }
    // [a, b] or [a, b, c, d].
    std::optional<std::vector<float>> numbers(const char* key, std::size_t count) const {
        if (!has(key)) return std::nullopt;
        const json& v = j_[key];
        if (!v.is_array() || v.size() != count)
            return bad(key, std::to_string(count) + " numbers"), std::nullopt;
        std::vector<float> out;
        for (const json& x : v) {
            if (!x.is_number()) return bad(key, std::to_string(count) + " numbers"), std::nullopt;
            out.push_back(x.get<float>());
        }
        return out;
    }
    // A palette name ("rose", "bodyText"), "RRGGBB", "RRGGBBAA" or [r, g, b(, a)] in 0..255.
    std::optional<Color4B> color(const char* key) const {
        if (!has(key)) return std::nullopt;
        const json& v = j_[key];
        if (v.is_string()) {
            std::string hex = v.get<std::string>();
            if (auto named = paletteColor(hex)) return named;
            char* end = nullptr;
            unsigned long bits = std::strtoul(hex.c_str(), &end, 16);
            if ((hex.size() == 6 || hex.size() == 8) && end && *end == '\0') {
                if (hex.size() == 6) bits = (bits << 8) | 0xFF;
                return Color4B{
                    static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                    static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
            }
        } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            std::uint8_t c[4] = {255, 255, 255, 255};
            bool ok = true;
            for (std::size_t i = 0; i < v.size(); ++i) {
                ok = ok && v[i].is_number();
                if (ok) c[i] = static_cast<std::uint8_t>(std::clamp(v[i].get<int>(), 0, 255));
            }
            if (ok) return Color4B{c[0], c[1], c[2], c[3]};
        }
        bad(key, "a colour (a palette name, \"RRGGBB\", \"RRGGBBAA\" or [r, g, b, a])");
        return std::nullopt;
    }

    void bad(const char* key, const std::string& expected) const {
        logLine("Layout", "load",
                source_ + ": " + path_ + ": \"" + key + "\" should be " + expected);
    }
    void note(const std::string& what) const {
        logLine("Layout", "load", source_ + ": " + path_ + ": " + what);
    }

    [[nodiscard]] const json& raw() const { return j_; }
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] const std::string& source() const { return source_; }

  private:
    const json& j_;
    std::string path_;
    std::string source_;
};

Rect rectOf(const std::vector<float>& v) {
    return {v[0], v[1], v[2], v[3]};
}

TextHAlign hAlignOf(const std::string& s) {
    return s == "center" ? TextHAlign::Center : s == "right" ? TextHAlign::Right : TextHAlign::Left;
}

TextVAlign vAlignOf(const std::string& s) {
    return s == "center"   ? TextVAlign::Center
           : s == "bottom" ? TextVAlign::Bottom
                           : TextVAlign::Top;
}

// ---- building nodes by type ------------------------------------------------------------------

NodePtr makeNode(const std::string& type, const Fields& f) {
    if (type == "Node") return Node::create();
    if (type == "Panel") {
        auto p = Panel::create();
        if (auto c = f.color("background")) p->setBackgroundColor(*c);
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
        std::string start = f.text("startChar", "0");
        return LabelAtlas::create(
            f.text("text", ""), f.text("charMap", ""), static_cast<int>(f.number("itemWidth", 0)),
            static_cast<int>(f.number("itemHeight", 0)), start.empty() ? '0' : start[0]);
    }
    if (type == "TextField") {
        auto t = TextField::create(f.text("placeholder", ""), f.number("fontSize", 24));
        if (auto c = f.color("textColor")) t->setTextColor(*c);
        if (auto c = f.color("placeholderColor")) t->setPlaceHolderColor(*c);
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
        auto dir = f.text("direction", "vertical") == "horizontal"
                       ? ScrollView::Direction::Horizontal
                       : ScrollView::Direction::Vertical;
        if (type == "ListView") {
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
        if (auto on = f.flag("bounce")) v->setBounceEnabled(*on);
        if (auto on = f.flag("inertia")) v->setInertiaScrollEnabled(*on);
        return v;
    }
    if (type == "Skeleton") {
        auto s = SkeletonAnimation::createWithJsonFile(f.text("json", ""), f.text("atlas", ""),
                                                       f.number("skeletonScale", 1));
        if (auto skin = f.text("skin")) s->setSkin(*skin);
        if (auto anim = f.text("animation")) s->setAnimation(*anim, f.flag("loop").value_or(true));
        return s;
    }
    if (type == "Particle") return ParticleSystem::create(f.text("file", ""));
    f.note("unknown type \"" + type + "\"; loaded as a plain node");
    return Node::create();
}

void applyCommon(Node& n, const Fields& f) {
    if (auto name = f.text("name")) n.setName(*name);
    if (auto tag = f.number("tag")) n.setTag(static_cast<int>(*tag));
    if (auto a = f.numbers("anchor", 2)) n.setAnchorPoint({(*a)[0], (*a)[1]});
    if (auto s = f.numbers("size", 2)) n.setContentSize({(*s)[0], (*s)[1]});
    // A picture that is missing still takes its place (and its touches).
    if (auto s = f.numbers("fallbackSize", 2); s && n.getContentSize().width <= 0)
        n.setContentSize({(*s)[0], (*s)[1]});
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
        if ((*fit)[0] > 0 && own.width > 0) n.setScaleX((*fit)[0] / own.width);
        if ((*fit)[1] > 0 && own.height > 0) n.setScaleY((*fit)[1] / own.height);
    }
    if (auto v = f.flag("visible")) n.setVisible(*v);
    if (auto o = f.number("opacity"))
        n.setOpacity(static_cast<std::uint8_t>(std::clamp(*o, 0.f, 255.f)));
    if (auto c = f.color("color")) n.setColor({c->r, c->g, c->b});
    if (auto w = dynamic_cast<Widget*>(&n)) {
        if (auto on = f.flag("enabled")) w->setEnabled(*on);
        if (auto on = f.flag("touchEnabled")) w->setTouchEnabled(*on);
        if (auto on = f.flag("swallow")) w->setSwallowTouches(*on);
    }
    if (auto v = dynamic_cast<ScrollView*>(&n)) {
        if (auto s = f.numbers("innerSize", 2)) v->setInnerContainerSize({(*s)[0], (*s)[1]});
    }
}

// Children go where the parent keeps its content: list items, pages, scrolled content.
void adopt(Node& parent, NodePtr child, int z) {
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

void buildChildren(Node& parent, const json& list, const std::string& path,
                   const std::string& source, int depth);

NodePtr buildNode(const json& j, const std::string& path, const std::string& source, int depth) {
    if (!j.is_object()) {
        logLine("Layout", "load", source + ": " + path + ": a node should be an object");
        return nullptr;
    }
    Fields f(j, path, source);
    std::string type = f.text("type", "Node");
    NodePtr node = makeNode(type, f);
    applyCommon(*node, f);
    if (f.has("children")) buildChildren(*node, j["children"], path, source, depth + 1);
    if (auto list = dynamic_cast<ListView*>(node.get());
        list && f.flag("jumpToBottom").value_or(false)) {
        list->jumpToBottom();
    }
    return node;
}

void buildChildren(Node& parent, const json& list, const std::string& path,
                   const std::string& source, int depth) {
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
        std::string name = c.is_object() && c.contains("name") && c["name"].is_string()
                               ? c["name"].get<std::string>()
                               : "#" + std::to_string(i);
        NodePtr child = buildNode(c, path + "/" + name, source, depth);
        if (!child) continue;
        int z = c.contains("z") && c["z"].is_number_integer() ? c["z"].get<int>() : 0;
        adopt(parent, std::move(child), z);
    }
}

// ---- actions -----------------------------------------------------------------------------------

ActionPtr buildAction(const json& j, std::string& error, int depth);

std::vector<ActionPtr> buildActions(const json& list, std::string& error, int depth) {
    std::vector<ActionPtr> out;
    if (!list.is_array()) {
        error = "\"actions\" should be a list";
        return out;
    }
    for (const json& a : list) {
        ActionPtr action = buildAction(a, error, depth + 1);
        if (!action) return {};
        out.push_back(std::move(action));
    }
    return out;
}

EaseFunction easeOf(const std::string& name) {
    if (name == "in") return ease::in(2);
    if (name == "out") return ease::out(2);
    if (name == "inOut") return ease::inOut(2);
    if (name == "sineIn") return ease::sineIn;
    if (name == "sineOut") return ease::sineOut;
    if (name == "sineInOut") return ease::sineInOut;
    if (name == "backIn") return ease::backIn;
    if (name == "backOut") return ease::backOut;
    if (name == "elasticOut") return ease::elasticOut;
    if (name == "bounceOut") return ease::bounceOut;
    if (name == "quadOut") return ease::quadOut;
    if (name == "quadInOut") return ease::quadInOut;
    return nullptr;
}

ActionPtr buildAction(const json& j, std::string& error, int depth) {
    if (depth > 32) {
        error = "actions nested too deep";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        error = "an action should be an object with a \"type\"";
        return nullptr;
    }
    auto num = [&](const char* key, float fallback) {
        return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
    };
    const std::string type = j["type"].get<std::string>();
    const double d = j.contains("duration") && j["duration"].is_number()
                         ? std::max(0.0, j["duration"].get<double>())
                         : 0.0;
    const Vec2 xy{num("x", 0), num("y", 0)};
    ActionPtr a;
    if (type == "moveTo") {
        a = MoveTo::create(d, xy);
    } else if (type == "moveBy") {
        a = MoveBy::create(d, xy);
    } else if (type == "scaleTo" || type == "scaleBy") {
        float s = num("scale", 1);
        float sx = num("scaleX", s), sy = num("scaleY", s);
        a = type == "scaleTo" ? ScaleTo::create(d, sx, sy) : ScaleBy::create(d, sx, sy);
    } else if (type == "rotateTo") {
        a = RotateTo::create(d, num("angle", 0));
    } else if (type == "rotateBy") {
        a = RotateBy::create(d, num("angle", 0));
    } else if (type == "fadeTo") {
        a = FadeTo::create(d,
                           static_cast<std::uint8_t>(std::clamp(num("opacity", 255), 0.f, 255.f)));
    } else if (type == "fadeIn") {
        a = FadeIn::create(d);
    } else if (type == "fadeOut") {
        a = FadeOut::create(d);
    } else if (type == "tintTo") {
        Fields f(j, "action", "");
        Color4B c = f.color("color").value_or(Color4B{});
        a = TintTo::create(d, c.r, c.g, c.b);
    } else if (type == "delay") {
        a = DelayTime::create(d);
    } else if (type == "show") {
        a = Show::create();
    } else if (type == "hide") {
        a = Hide::create();
    } else if (type == "sequence" || type == "spawn") {
        auto list =
            buildActions(j.contains("actions") ? j["actions"] : json::array(), error, depth);
        if (list.empty()) {
            if (error.empty()) error = type + " has no actions";
            return nullptr;
        }
        a = type == "sequence" ? Sequence::create(std::move(list)) : Spawn::create(std::move(list));
    } else if (type == "repeat" || type == "repeatForever") {
        if (!j.contains("action")) {
            error = type + " needs an \"action\"";
            return nullptr;
        }
        ActionPtr inner = buildAction(j["action"], error, depth + 1);
        if (!inner) return nullptr;
        a = type == "repeat"
                ? Repeat::create(inner, static_cast<unsigned>(std::max(1.f, num("times", 1))))
                : RepeatForever::create(inner);
    } else {
        error = "unknown action \"" + type + "\"";
        return nullptr;
    }
    if (j.contains("ease") && j["ease"].is_string()) {
        EaseFunction fn = easeOf(j["ease"].get<std::string>());
        if (!fn) {
            error = "unknown ease \"" + j["ease"].get<std::string>() + "\"";
            return nullptr;
        }
        if (auto eased = Ease::create(a, fn)) a = eased;
    }
    return a;
}

}  // namespace

// ---- Layout ----------------------------------------------------------------------------------

class LayoutLoader {
  public:
    static std::shared_ptr<Layout> load(const std::string& text, const std::string& source) {
        auto layout = std::make_shared<Layout>();
        layout->source_ = source;
        json root = json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            logLine("Layout", "load", source + ": not a JSON object; the layout is empty");
            return layout;
        }
        Fields f(root, "root", source);
        applyCommon(*layout, f);
        if (f.has("children")) buildChildren(*layout, root["children"], "", source, 0);
        if (f.has("children")) readPins(*layout, root["children"], source);
        if (f.has("timelines")) readTimelines(*layout, root["timelines"], source);
        layout->fittedHeight_ = layout->getContentSize().height;
        return layout;
    }

  private:
    // The top-level nodes' "pin" (they are found by name: a pinned node needs one).
    static void readPins(Layout& layout, const json& list, const std::string& source) {
        if (!list.is_array()) return;
        for (const json& c : list) {
            if (!c.is_object() || !c.contains("pin")) continue;
            const auto name = c.find("name");
            Fields f(c,
                     "/" + (name != c.end() && name->is_string() ? name->get<std::string>() : "?"),
                     source);
            const std::string pin = f.text("pin", "");
            Node* node = nullptr;
            if (auto name = f.text("name")) {
                for (const auto& child : layout.getChildren()) {
                    if (child->getName() == *name) node = child.get();
                }
            }
            if (!node) {
                f.note("a pinned node needs a name");
                continue;
            }
            if (pin == "top") {
                layout.pinned_.push_back({node->shared_from_this(), Layout::Pin::Top});
            } else if (pin == "centre") {
                layout.pinned_.push_back({node->shared_from_this(), Layout::Pin::Centre});
            } else if (pin == "fill") {
                layout.pinned_.push_back({node->shared_from_this(), Layout::Pin::Fill});
            } else if (pin != "bottom") {
                f.bad("pin", "\"top\", \"centre\", \"bottom\" or \"fill\"");
            }
        }
    }

    static void readTimelines(Layout& layout, const json& j, const std::string& source) {
        if (!j.is_object()) {
            logLine("Layout", "load", source + ": \"timelines\" should be an object");
            return;
        }
        for (const auto& [name, tracks] : j.items()) {
            if (!tracks.is_array()) {
                logLine("Layout", "load",
                        source + ": timeline \"" + name + "\" should be a list of tracks");
                continue;
            }
            std::vector<Layout::TimelineTrack> parsed;
            for (const json& t : tracks) {
                std::string error;
                if (!t.is_object() || !t.contains("actions")) {
                    error = "a track needs \"actions\"";
                } else {
                    buildActions(t["actions"], error, 0);  // checked once here, built at each play
                }
                if (!error.empty()) {
                    logLine("Layout", "load", source + ": timeline \"" + name + "\": " + error);
                    continue;
                }
                std::string node =
                    t.contains("node") && t["node"].is_string() ? t["node"].get<std::string>() : "";
                parsed.push_back({node, t["actions"].dump()});
            }
            layout.timelines_[name] = std::move(parsed);
        }
    }
};

Layout::Layout() {
    setAnchorPoint({0, 0});
}

Layout::~Layout() = default;

void Layout::fitToHeight(float height) {
    const float extra = height - fittedHeight_;
    fittedHeight_ = height;
    setContentSize({getContentSize().width, height});
    for (const Pinned& p : pinned_) {
        auto node = p.node.lock();
        if (!node) continue;
        switch (p.pin) {
            case Pin::Top:
                node->setPositionY(node->getPositionY() + extra);
                break;
            case Pin::Centre:
                node->setPositionY(node->getPositionY() + extra / 2);
                break;
            case Pin::Fill: {
                const Size s = node->getContentSize();
                node->setContentSize({s.width, s.height + extra});
                break;
            }
        }
    }
}

bool Layout::hasTimeline(const std::string& name) const {
    return timelines_.count(name) != 0;
}

std::vector<std::string> Layout::timelineNames() const {
    std::vector<std::string> out;
    for (const auto& [name, tracks] : timelines_)
        out.push_back(name);
    return out;
}

double Layout::timelineDuration(const std::string& name) const {
    auto it = timelines_.find(name);
    if (it == timelines_.end()) return 0;
    double longest = 0;
    for (const auto& t : it->second) {
        std::string error;
        auto actions = buildActions(json::parse(t.actionsJson, nullptr, false), error, 0);
        double sum = 0;
        for (const auto& a : actions)
            sum += a->getDuration();
        longest = std::max(longest, sum);
    }
    return longest;
}

bool Layout::playTimeline(const std::string& name, bool loop, std::function<void()> done) {
    auto it = timelines_.find(name);
    if (it == timelines_.end()) {
        logLine("Layout", "playTimeline", source_ + ": no timeline \"" + name + "\"");
        return false;
    }
    stopTimeline();
    const double total = timelineDuration(name);
    for (const auto& t : it->second) {
        Node* target = t.node.empty() || t.node == getName() ? this : findByName(t.node);
        if (!target) {
            logLine("Layout", "playTimeline",
                    source_ + ": timeline \"" + name + "\": no node \"" + t.node + "\"");
            continue;
        }
        std::string error;
        auto actions = buildActions(json::parse(t.actionsJson, nullptr, false), error, 0);
        if (actions.empty()) continue;
        double length = 0;
        for (const auto& a : actions)
            length += a->getDuration();
        if (loop && length < total) actions.push_back(DelayTime::create(total - length));
        ActionPtr run =
            actions.size() == 1 ? actions.front() : Sequence::create(std::move(actions));
        if (loop) run = RepeatForever::create(run);
        run->setTag(kTimelineTag);
        target->runAction(run);
    }
    if (!loop && done) {
        auto finish = Sequence::create(DelayTime::create(total), CallFunc::create(std::move(done)));
        finish->setTag(kTimelineTag);
        runAction(finish);
    }
    return true;
}

void Layout::stopTimeline() {
    for (const auto& [name, tracks] : timelines_) {
        for (const auto& t : tracks) {
            Node* target = t.node.empty() || t.node == getName() ? this : findByName(t.node);
            if (target) target->stopActionByTag(kTimelineTag);
        }
    }
    stopActionByTag(kTimelineTag);
}

std::shared_ptr<Layout> loadLayoutFromString(const std::string& text, const std::string& source) {
    return LayoutLoader::load(text, source);
}

std::shared_ptr<Layout> loadLayout(const std::string& path) {
    Engine* engine = nodeEngine();
    auto text = engine ? engine->files().readText(path) : std::nullopt;
    if (!text) {
        logLine("Layout", "load", "cannot read " + path + "; the layout is empty");
        auto empty = std::make_shared<Layout>();
        return empty;
    }
    return loadLayoutFromString(*text, path);
}

ActionPtr actionFromJson(const std::string& text, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return nullptr;
    }
    return buildAction(j, error, 0);
}

}  // namespace hl
