/*
 * Turns a layout's JSON text into a node tree, then fits that tree to a screen height and plays
 * its timelines. Loading applies the root's fields, builds the children, resolves pins against
 * those children and finally stores the timelines. Each track is kept as JSON text and turned into
 * fresh actions at every play. Problems are logged and the broken part is skipped, so a caller
 * gets a layout, perhaps an empty one, and not null. All timeline actions carry one shared tag,
 * through which stopping finds them.
 */
#include "engine/layout/Layout.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/layout/LayoutReading.h"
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

using layout_reading::applyCommon;
using layout_reading::buildActions;
using layout_reading::buildChildren;
using layout_reading::Fields;
using nlohmann::json;

namespace {

// Shared by the actions of every timeline, so stopping does not need to know which one is playing.
// Other actions on the same nodes should not use this tag, or stopTimeline may stop them too.
constexpr int kTimelineTag = 0x7113;

}  // namespace

// ---- Layout ----------------------------------------------------------------------------------

class LayoutLoader {
  public:
    static std::shared_ptr<Layout> load(const std::string& text, const std::string& source) {
        auto layout = std::make_shared<Layout>();
        layout->source_ = source;
        // The last argument turns exceptions off: broken text gives a discarded value, which the
        // next check catches.
        json root = json::parse(text, nullptr, false);
        if (root.is_discarded() || !root.is_object()) {
            logLine("Layout", "load", source + ": not a JSON object; the layout is empty");
            return layout;
        }
        Fields f(root, "root", source);
        applyCommon(*layout, f);
        if (f.has("children")) buildChildren(*layout, root["children"], "", source, 0);
        // Must follow buildChildren, because pins are looked up among the layout's finished
        // children.
        if (f.has("children")) readPins(*layout, root["children"], source);
        if (f.has("timelines")) readTimelines(*layout, root["timelines"], source);
        // Taken after the root's size has been applied, as this is the height that the first
        // fitToHeight measures from.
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
                // Only direct children are searched. The loop does not stop at a match, so of
                // several children with the same name the last one is pinned.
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
                // "bottom" is accepted but stores nothing: y grows upwards, so a node placed from
                // the bottom needs no move when the height changes.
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
        // A timeline whose tracks are all rejected is still stored with an empty list, so
        // hasTimeline finds it and it lasts 0 seconds.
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
                    // Only the error matters here and the built actions are thrown away. A mistake
                    // is thus reported at load, and later plays can ignore the error string.
                    buildActions(t["actions"], error, 0);  // checked once here, built at each play
                }
                if (!error.empty()) {
                    logLine("Layout", "load", source + ": timeline \"" + name + "\": " + error);
                    continue;
                }
                std::string node =
                    t.contains("node") && t["node"].is_string() ? t["node"].get<std::string>() : "";
                // A missing node name is stored as an empty string, which playTimeline takes as
                // the layout itself.
                parsed.push_back({node, t["actions"].dump()});
            }
            layout.timelines_[name] = std::move(parsed);
        }
    }
};

Layout::Layout() {
    // Puts the layout's origin at its bottom-left corner. An "anchor" field on the root replaces
    // this at load.
    setAnchorPoint({0, 0});
}

Layout::~Layout() = default;

void Layout::fitToHeight(float height) {
    // Measured from the last fitted height, so repeated calls do not add up. From 640 to 720 extra
    // is 80: top nodes rise 80, centre ones 40 and fill nodes grow 80. Going back to 640 gives -80
    // and undoes it.
    const float extra = height - fittedHeight_;
    fittedHeight_ = height;
    setContentSize({getContentSize().width, height});
    for (const Pinned& p : pinned_) {
        auto node = p.node.lock();
        // Pins hold weak pointers, so a pinned node that has since been destroyed is passed over.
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
    // Actions within a track run one after another and tracks run side by side, so durations are
    // summed per track and the largest sum wins. Tracks of 0.2 + 0.3 and 0.4 seconds give 0.5.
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
    // Stops whichever timeline is running, not just this one, so two timelines of a layout do not
    // play together. An unknown name returns earlier and leaves the running one alone.
    stopTimeline();
    const double total = timelineDuration(name);
    for (const auto& t : it->second) {
        Node* target = t.node.empty() || t.node == getName() ? this : findByName(t.node);
        if (!target) {
            logLine("Layout", "playTimeline",
                    source_ + ": timeline \"" + name + "\": no node \"" + t.node + "\"");
            // One missing node costs only its own track: the others play, and the call still
            // returns true.
            continue;
        }
        std::string error;
        auto actions = buildActions(json::parse(t.actionsJson, nullptr, false), error, 0);
        if (actions.empty()) continue;
        double length = 0;
        for (const auto& a : actions)
            length += a->getDuration();
        // Shorter tracks are padded to the full length, or their loops would drift apart. With a
        // total of 0.5 seconds, a 0.3 second track gets a 0.2 second delay.
        if (loop && length < total) actions.push_back(DelayTime::create(total - length));
        ActionPtr run =
            actions.size() == 1 ? actions.front() : Sequence::create(std::move(actions));
        if (loop) run = RepeatForever::create(run);
        // The tag goes on the outermost action, since that is the one handed to runAction and
        // later looked up by tag.
        run->setTag(kTimelineTag);
        target->runAction(run);
    }
    if (!loop && done) {
        // The callback waits on the layout itself for the length of the longest track. It carries
        // the timeline tag too, so stopping or replacing the timeline early means done does not
        // run.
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
    // Reaches the action that waits to call done, which runs on the layout even when no track
    // targets it.
    stopActionByTag(kTimelineTag);
}

std::shared_ptr<Layout> loadLayoutFromString(const std::string& text, const std::string& source) {
    return LayoutLoader::load(text, source);
}

std::shared_ptr<Layout> loadLayout(const std::string& path) {
    Engine* engine = nodeEngine();
    // With no running engine there is nothing to read through, so this counts as an unreadable
    // file.
    auto text = engine ? engine->files().readText(path) : std::nullopt;
    if (!text) {
        logLine("Layout", "load", "cannot read " + path + "; the layout is empty");
        auto empty = std::make_shared<Layout>();
        return empty;
    }
    return loadLayoutFromString(*text, path);
}

}  // namespace hl
