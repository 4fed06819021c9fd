#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/node/Node.h"

namespace hl {

// A loaded layout resource ("csb/mainui.csb"): the node tree the file describes, under this
// root, and the file's named timelines (docs/formats/layout.md). Screens find their controls
// with findByName / findByTag (any depth) and play a timeline by name.
class Layout : public Node {
  public:
    Layout();
    ~Layout() override;

    [[nodiscard]] bool hasTimeline(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> timelineNames() const;
    // Runs a timeline's actions on its nodes; `loop` repeats it for ever. `done` runs when a
    // non-looping timeline has ended. False (and a console line) for an unknown name.
    bool playTimeline(const std::string& name, bool loop = false, std::function<void()> done = {});
    // Stops the actions of every timeline.
    void stopTimeline();
    // The seconds a timeline lasts (0 for an unknown one).
    [[nodiscard]] double timelineDuration(const std::string& name) const;

    // Fits the file, drawn for its own height, to a screen `height` high: the root takes the
    // height; top-level nodes marked "pin": "top" move up by the difference, "centre" by half of
    // it, "fill" grow by it; the others keep their places (bottom). Refitting starts from the
    // file's own places.
    void fitToHeight(float height);

    [[nodiscard]] const std::string& source() const { return source_; }
    [[nodiscard]] const char* typeName() const override { return "Layout"; }

  private:
    friend class LayoutLoader;
    struct TimelineTrack {
        std::string node;
        std::string actionsJson;
    };
    enum class Pin { Top, Centre, Fill };
    struct Pinned {
        std::weak_ptr<Node> node;
        Pin pin;
    };
    std::map<std::string, std::vector<TimelineTrack>> timelines_;
    std::vector<Pinned> pinned_;
    float fittedHeight_ = 0;  // the height the pinned nodes are placed for
    std::string source_;
};

// Reads a layout file through the running engine's search paths. A missing or broken file gives
// an empty layout and a console line naming the file and what is wrong; a bad field of one node
// is reported and skipped, the rest still loads.
std::shared_ptr<Layout> loadLayout(const std::string& path);
// The same from the file's text; `source` names it in console lines.
std::shared_ptr<Layout> loadLayoutFromString(const std::string& text,
                                             const std::string& source = "layout");

// An action from its JSON description ({"type": "scaleTo", "duration": 0.2, "scale": 1.2}),
// or nullptr and `error`.
ActionPtr actionFromJson(const std::string& json, std::string& error);

// Typed lookups by tag at any depth (findByName<T> is on Node).
template <class T>
T* findByTag(const Node& root, int tag) {
    return dynamic_cast<T*>(root.findByTag(tag));
}

}  // namespace hl
