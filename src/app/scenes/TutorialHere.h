#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/rules/GuideSteps.h"
#include "app/scenes/TutorialMoments.h"

namespace hl {

class GameContext;
class GameScene;
class GuideLayer;
class MainScene;
class Node;

// The tutorial's inside, shared by its chain (TutorialChain.cpp) and its two seams
// (TutorialSeams.cpp).
namespace tutorial {

// The moment being handled, copied into the taps of the steps it shows: the screens, what they
// offer, and the overlay shown last (the screens' own events end some steps).
struct Here {
    GameContext* game = nullptr;
    MainScene* main = nullptr;
    GameScene* conversation = nullptr;
    TutorialSpot spot;
    std::shared_ptr<std::weak_ptr<Node>> shown;

    [[nodiscard]] Node& host() const;
    [[nodiscard]] float extraHeight() const;
    // The saved guide type, and the main screen's position with it.
    void save(long long type) const;
    [[nodiscard]] long long position() const;
    // Shows guide step `s` on `on` (default: the moment's host), its hole on `target` when
    // given; `tap` runs on a tap in the hole.
    std::shared_ptr<GuideLayer> step(const guide::Step& s, Node* target, std::function<void()> tap,
                                     Node* on = nullptr) const;
    std::shared_ptr<GuideLayer> step(int n, Node* target, std::function<void()> tap,
                                     Node* on = nullptr) const;
    // A control of the main screen or of the conversation by its node name.
    [[nodiscard]] Node* control(const std::string& name) const;
    // The conversation's spotlight prompt of `mode`.
    void spotlight(int mode, std::function<void()> tap) const;
    // Removes the shown guide step `n`, if it is still there.
    void dismiss(int n) const;
};

// Runs the chain's row for `moment` whose position is the one `h` is at, if there is one.
void reachChain(TutorialMoment moment, const Here& h);

}  // namespace tutorial
}  // namespace hl
