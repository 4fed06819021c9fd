#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/input/Touch.h"

namespace hl {

class Node;

// Delivers touches to node listeners (see TouchListener for the rules). The director owns one
// and feeds it design-space touches; a node leaving the scene loses its claims silently.
class TouchDispatcher {
  public:
    void began(Node* root, std::int64_t id, Vec2 location);
    void moved(std::int64_t id, Vec2 location);
    void ended(std::int64_t id, Vec2 location);
    void cancelled(std::int64_t id);
    // Cancels every touch in progress (scene switches, modal overlays).
    void cancelAll();
    // Forgets the claims of listeners on this node (it left the scene).
    void forgetNode(const Node* node);

    [[nodiscard]] bool active(std::int64_t id) const { return touches_.count(id) != 0; }
    [[nodiscard]] std::size_t activeCount() const { return touches_.size(); }

  private:
    struct Active {
        Touch touch;
        std::vector<TouchListenerPtr> claimants;
        std::vector<TouchListenerPtr> watchers;
    };
    static void collect(Node* node, std::vector<TouchListenerPtr>& out);
    std::map<std::int64_t, Active> touches_;
};

// Where typed text goes: the focused single-line field. The director routes IME events here.
class TextInputClient {
  public:
    virtual ~TextInputClient() = default;
    virtual void insertText(const std::string& utf8) = 0;
    // The IME's composition in progress (shown, not yet committed); empty when it ends.
    virtual void setComposition(const std::string& utf8, int cursor) { (void)utf8, (void)cursor; }
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void submit() = 0;
    // Focus went elsewhere.
    virtual void focusLost() {}
};

}  // namespace hl
