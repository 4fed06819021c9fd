#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/rules/GuideSteps.h"
#include "engine/node/LayerColor.h"
#include "engine/node/Node.h"

namespace hl {

class Label;

// One step of the tutorial over a whole screen (layout "csb/guidelayer.csb"): it swallows every
// touch; after the step's delay the screen darkens in 0.25 s except for the hole over the
// control the step names, and the guide figure (with the step's hint) and the pulsing hand show.
// A tap released inside the hole removes the layer and runs the step's action; other taps do
// nothing. Steps 0 and 9 take no tap: the screen removes them (dismiss()).
// Node names: "guideStep<N>" (the layer; step 0 is "guide"), "guideDark", "guideHole" (an empty
// node over the hole, for scripts and tests), "guideFigure", "guideText", "guideHand".
class GuideLayer : public Node {
  public:
    // `extraHeight`: how much taller than 1136 the screen is (oY). `action`: what a tap inside
    // the hole does (may be empty).
    GuideLayer(guide::Step step, float extraHeight, std::function<void()> action);

    // Makes the layer for step `number` and adds it to `host` above everything.
    static std::shared_ptr<GuideLayer> show(Node& host, int number, float extraHeight,
                                            std::function<void()> action = {});
    static std::shared_ptr<GuideLayer> show(Node& host, guide::Step step, float extraHeight,
                                            std::function<void()> action = {});

    // Centres the hole on `control` (its world rectangle, read when the hole is cut), keeping the
    // step's size: the hole follows the screen's own layout.
    void pointAt(Node& control);
    // Lets touches that start on `control` reach it, with a hole drawn over it: the desktop's
    // shake button under step 9, which only the shake removes.
    void letThrough(Node& control);
    // Draws the guide figure in the colours of the `role` cast's skin.
    void wearSkin(const std::string& role);
    // Removes the layer without running its action (the screen's own event ended the step).
    void dismiss();

    [[nodiscard]] int step() const { return step_.number; }
    [[nodiscard]] bool holeShown() const { return holeShown_; }
    // The hole as left, bottom, width, height in the layer's units (the whole screen for step 30).
    [[nodiscard]] guide::Hole hole() const { return hole_; }
    [[nodiscard]] const char* typeName() const override { return "GuideLayer"; }

  private:
    void swallowTouches();
    void cutHole();
    void placeFigure();
    void pulseHand();
    void onReleased(Vec2 at);
    [[nodiscard]] bool insideHole(Vec2 at) const;
    [[nodiscard]] bool onThrough(Vec2 at) const;

    guide::Step step_;
    float height_;
    guide::Hole hole_;
    std::weak_ptr<Node> through_;
    std::weak_ptr<Node> target_;
    std::function<void()> action_;
    bool holeShown_ = false;
    std::shared_ptr<HoleLayer> dark_;
    std::shared_ptr<Node> holeNode_;
    Node* figure_ = nullptr;
    Vec2 figureRest_;  // where the figure stands when the step has no hole
    Node* hand_ = nullptr;
};

}  // namespace hl
