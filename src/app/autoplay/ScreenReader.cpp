/*
 * Answers questions about the running scene by node name, either through the director's search for
 * a visible node or by walking the tree from the scene down. It keeps nothing between calls, so
 * each answer reflects the scene at that moment. A node that is not found gives false, an empty
 * value or an empty text, not an error.
 */
#include "app/autoplay/ScreenReader.h"

#include <algorithm>
#include <functional>

#include "engine/node/Node.h"
#include "engine/node/Scene.h"
#include "engine/runtime/Director.h"

namespace hl {

bool ScreenReader::shown(const std::string& name) const {
    return director_.findVisible(name) != nullptr;
}

std::optional<float> ScreenReader::centreY(const std::string& name) const {
    Node* n = director_.findVisible(name);
    if (!n) return std::nullopt;
    return n->getWorldBoundingBox().center().y;
}

float ScreenReader::height() const {
    return director_.visibleSize().height;
}

bool ScreenReader::onScreen(const std::string& name) const {
    Node* n = director_.findVisible(name);
    if (!n) return false;
    Vec2 c = n->getWorldBoundingBox().center();
    // The width is fixed at 640 design units while the height comes from the director. A centre
    // exactly on the edge counts as outside.
    return c.x > 0 && c.x < 640 && c.y > 0 && c.y < height();
}

std::vector<int> ScreenReader::numbered(const std::string& prefix) const {
    std::vector<int> found;
    Scene* scene = director_.runningScene();
    if (!scene) return found;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        // A hidden node ends the walk for its whole subtree, so a visible child of a hidden parent
        // is not counted.
        if (!n.isVisible()) return;
        const std::string& name = n.getName();
        // For the prefix "find", "find3" matches, but "find" and "findBadge" do not.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            // At most three digits are accepted, which keeps std::stoi within range.
            if (name.size() - prefix.size() < 4) {
                const int id = std::stoi(name.substr(prefix.size()));
                if (std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
            }
        }
        for (const auto& c : n.getChildren())
            walk(*c);
    };
    walk(*scene);
    return found;
}

bool ScreenReader::shownStartingWith(const std::string& prefix) const {
    Scene* scene = director_.runningScene();
    if (!scene) return false;
    std::function<bool(const Node&)> walk = [&](const Node& n) {
        if (!n.isVisible()) return false;
        if (n.getName().compare(0, prefix.size(), prefix) == 0) return true;
        return std::any_of(n.getChildren().begin(), n.getChildren().end(),
                           [&](const auto& c) { return walk(*c); });
    };
    return walk(*scene);
}

std::string ScreenReader::text(const std::string& name) const {
    Node* n = director_.findVisible(name);
    return n ? n->text() : std::string();
}

}  // namespace hl
