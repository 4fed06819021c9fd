// The layout loader's actions (timelines' tracks, and actionFromJson).
#include "engine/layout/Layout.h"
#include "engine/layout/LayoutReading.h"

namespace hl::layout_reading {

// Builds all actions or none: the first bad one empties the result and leaves its message in
// error. An empty list in the JSON also gives an empty result but no error, so callers must look
// at error to tell the two apart.
std::vector<ActionPtr> buildActions(const json& list, std::string& error, int depth) {
    std::vector<ActionPtr> out;
    if (!list.is_array()) {
        error = "\"actions\" should be a list";
        return out;
    }
    for (const json& a : list) {
        // The level is raised here, so callers pass their own depth unchanged.
        ActionPtr action = buildAction(a, error, depth + 1);
        if (!action) return {};
        out.push_back(std::move(action));
    }
    return out;
}

namespace {

// Maps a layout's ease name to its function. Null means the name is unknown, which buildAction
// turns into an error.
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

}  // namespace

ActionPtr buildAction(const json& j, std::string& error, int depth) {
    // Sequences, spawns and repeats recurse back into this function, so the limit keeps a deeply
    // nested file from using up the stack.
    if (depth > 32) {
        error = "actions nested too deep";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        error = "an action should be an object with a \"type\"";
        return nullptr;
    }
    // A missing number and one of the wrong type are treated alike: the fallback is used and no
    // error is set.
    auto num = [&](const char* key, float fallback) {
        return j.contains(key) && j[key].is_number() ? j[key].get<float>() : fallback;
    };
    const std::string type = j["type"].get<std::string>();
    // A negative duration becomes 0, and so does a missing one.
    const double d = j.contains("duration") && j["duration"].is_number()
                         ? std::max(0.0, j["duration"].get<double>())
                         : 0.0;
    // A missing coordinate is 0, not the node's current one: a moveTo with only x = 50 goes to
    // (50, 0).
    const Vec2 xy{num("x", 0), num("y", 0)};
    ActionPtr a;
    if (type == "moveTo") {
        a = MoveTo::create(d, xy);
    } else if (type == "moveBy") {
        a = MoveBy::create(d, xy);
    } else if (type == "scaleTo" || type == "scaleBy") {
        // "scale" is the default for both axes and an axis field overrides it: scale 1.2 with
        // scaleX 2 gives 2 by 1.2.
        float s = num("scale", 1);
        float sx = num("scaleX", s), sy = num("scaleY", s);
        a = type == "scaleTo" ? ScaleTo::create(d, sx, sy) : ScaleBy::create(d, sx, sy);
    } else if (type == "rotateTo") {
        a = RotateTo::create(d, num("angle", 0));
    } else if (type == "rotateBy") {
        a = RotateBy::create(d, num("angle", 0));
    } else if (type == "fadeTo") {
        // Clamped before the cast, because converting an out-of-range float to an 8-bit integer is
        // undefined. An opacity of 300 becomes 255.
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
        // Passes depth as it is, since buildActions adds one for the children. A missing list is
        // read as an empty one and fails below.
        auto list =
            buildActions(j.contains("actions") ? j["actions"] : json::array(), error, depth);
        if (list.empty()) {
            // A nested action's own message is kept, as it names the real cause. The general one
            // is used only when the list was simply empty.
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
        // The count is at least 1 and loses its fraction: 0 gives 1 and 2.7 gives 2.
        a = type == "repeat"
                ? Repeat::create(inner, static_cast<unsigned>(std::max(1.f, num("times", 1))))
                : RepeatForever::create(inner);
    } else {
        error = "unknown action \"" + type + "\"";
        return nullptr;
    }
    // The ease wraps the finished action, so on a sequence it bends the timing of the whole and
    // not of each step.
    if (j.contains("ease") && j["ease"].is_string()) {
        EaseFunction fn = easeOf(j["ease"].get<std::string>());
        if (!fn) {
            error = "unknown ease \"" + j["ease"].get<std::string>() + "\"";
            return nullptr;
        }
        // If no eased action can be made, the plain one is kept and this is not an error.
        if (auto eased = Ease::create(a, fn)) a = eased;
    }
    return a;
}

}  // namespace hl::layout_reading

namespace hl {

// A single action object is expected here, not a list. Parsing does not throw, so broken text
// comes back as null with an error.
ActionPtr actionFromJson(const std::string& text, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not JSON";
        return nullptr;
    }
    return layout_reading::buildAction(j, error, 0);
}

}  // namespace hl
