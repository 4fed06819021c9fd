#pragma once

#include <functional>
#include <memory>

#include "app/scenes/TutorialMoments.h"

namespace hl {

class GameScene;

// What the tutorial does on the conversation screen, as one seam: the screen calls these at the
// points where the chain may show a step, with the stored guide type. The default does nothing;
// the tutorial's own overlays (the guide steps and the spotlight prompts) implement it and are
// handed to the screen when it is registered (registerGameScene).
class ConversationGuide {
  public:
    virtual ~ConversationGuide() = default;
    // The screen was built (guide type 2: the voice message step or spotlight mode 2).
    virtual void entered(GameScene& scene, long long guideType) { (void)scene, (void)guideType; }
    // The options panel opened (guide type 13: step 20 over the remove-worst-answer control).
    virtual void panelOpened(GameScene& scene, long long guideType) {
        (void)scene, (void)guideType;
    }
    // An option was chosen (guide type 14: step 21 over the instant-reply button).
    virtual void optionChosen(GameScene& scene, long long guideType) {
        (void)scene, (void)guideType;
    }
    // A mood effect reached the heart (guide type 3: spotlight mode 3).
    virtual void moodEffectEnded(GameScene& scene, long long guideType) {
        (void)scene, (void)guideType;
    }
    // The awaited answer arrived (guide type 15: step 21 is removed if still shown).
    virtual void answerArrived(GameScene& scene, long long guideType) {
        (void)scene, (void)guideType;
    }
    // The help button: the spotlight prompt of mode 1.
    virtual void helpRequested(GameScene& scene) { (void)scene; }
    // Another moment on this screen (the detail card opened from an avatar).
    virtual void reach(GameScene& scene, TutorialMoment moment, const TutorialSpot& spot) {
        (void)scene, (void)moment, (void)spot;
    }
};

using ConversationGuideFactory = std::function<std::unique_ptr<ConversationGuide>()>;

}  // namespace hl
