#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/node/Node.h"

namespace hl {

class Label;
class SkeletonAnimation;

// The skeletal animations of the conversation screen ("Ani/moodAni/", "Ani/singleAni/", ...) as
// one node type: play a named animation once or looping, pick a skin. It plays the figure with
// the engine's skeleton player; a figure whose files do not exist (yet) is drawn by a small
// stand-in made of the game's own pictures and text (a heart and the score for the mood, a
// caption for the cover skins, pulsing bars for the voice wave), so every screen state reads in a
// screenshot.
class AnimationNode : public Node {
  public:
    // `folder` ends with "/" and holds skeleton.json and skeleton.atlas.
    static std::shared_ptr<AnimationNode> create(const std::string& folder, float scale = 1);

    // Plays `animation` once or looping. `done` fires once when a single play ends (about a
    // second for a stand-in), at once when the figure has no such animation, never while looping.
    void play(const std::string& animation, bool loop, std::function<void()> done = {});
    // Shows the figure's skin `skin` (the cover: "1" no SMS, "2" date over, "3" typing, "5"
    // declined); a stand-in is rebuilt with that skin's caption.
    void setSkin(const std::string& skin);
    // 0 freezes the figure where it stands, 1 plays it at its own speed.
    void setTimeScale(float scale);
    [[nodiscard]] const std::string& animation() const { return animation_; }
    [[nodiscard]] const std::string& skin() const { return skin_; }
    [[nodiscard]] const std::string& folder() const { return folder_; }
    // Whether the figure plays with the skeleton player (else a stand-in draws it).
    [[nodiscard]] bool hasSkeleton() const { return skeleton_ != nullptr; }

    // With a content size the figure stands at the middle of its bottom edge and a stand-in at
    // its centre (a cover over an area).
    void setContentSize(Size size) override;
    // Lowers the figure this far below that bottom edge (a figure cut at the hips stands with the
    // cut out of sight).
    void setFigureDrop(float drop);

    [[nodiscard]] const char* typeName() const override { return "Animation"; }
    [[nodiscard]] std::string text() const override;

  private:
    void rebuildStandIn();
    void placeChildren();

    std::string folder_;
    std::string animation_;
    std::string skin_;
    std::shared_ptr<SkeletonAnimation> skeleton_;
    std::shared_ptr<Node> standIn_;
    std::shared_ptr<Label> caption_;
    float drop_ = 0;
};

// A particle effect from a definition file ("particle/Success.plist"), removing itself when it
// has finished unless it follows a moving node (the engine's particle emitter).
std::shared_ptr<Node> createParticle(const std::string& plist, bool removeWhenDone = true);

// The drawn burst used when a definition file cannot be read.
std::shared_ptr<Node> particleStandIn(const std::string& plist, bool removeWhenDone = true);

// The texts the cover stand-in shows per skin.
[[nodiscard]] const char* coverCaption(const std::string& skin);

}  // namespace hl
