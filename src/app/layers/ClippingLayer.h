#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node/LayerColor.h"
#include "engine/node/Node.h"

namespace hl {

// The spotlight prompt of the conversation screen (layout "csb/clippinglayer.csb"): a black
// veil at alpha 170 swallowing every touch, with a hole shaped like the impression heart's plate
// (A, "#bg_impress.png" at 0.8) and one shaped like the options panel's toggle bar (B, a 640 × 90
// strip of "#i_frame_foot.png"), and the pictures that explain them.
//   mode 1 (the help button): A and B, both prompts, dark at once; any tap removes it.
//   mode 2 (before the first reply): B only; after 3 s it darkens in 0.3 s and prompt 2 shows;
//          from then a tap inside B removes it and runs the action (opening the panel).
//   mode 3 (after the first mood effect): A only; after 0.8 s it darkens in 0.3 s and prompt 1
//          shows; a second later any tap removes it and runs the action.
// Node names: "clippingLayer", "clipDark", "clipHoleA", "clipHoleB", "prompt1", "prompt2".
class ClippingLayer : public Node {
  public:
    struct Places {
        Vec2 heart;  // centre of the impression heart, screen units
        Vec2 bar;    // centre of the toggle bar
        float height = 1136;
        std::string role = "girl";  // the cast whose skin the prompts wear
    };
    ClippingLayer(int mode, Places places, std::function<void()> action);

    // Makes the prompt and adds it to `host` above everything.
    static std::shared_ptr<ClippingLayer> show(Node& host, int mode, Places places,
                                               std::function<void()> action = {});

    [[nodiscard]] int mode() const { return mode_; }
    [[nodiscard]] bool counting() const { return counting_; }
    [[nodiscard]] Rect holeA() const;
    [[nodiscard]] Rect holeB() const;
    [[nodiscard]] const char* typeName() const override { return "ClippingLayer"; }

  private:
    void showPrompts();
    void wearSkin(Node* prompt, const std::string& picture) const;
    void addHoleNode(const char* name, const Rect& area);
    void onReleased(Vec2 at);

    int mode_;
    Places places_;
    std::function<void()> action_;
    bool counting_ = false;
    std::shared_ptr<HoleLayer> dark_;
    Node* prompt1_ = nullptr;
    Node* prompt2_ = nullptr;
};

}  // namespace hl
