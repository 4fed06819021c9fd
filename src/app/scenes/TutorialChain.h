#pragma once

#include <memory>

#include "app/scenes/ConversationGuide.h"
#include "app/scenes/MainScreenGuide.h"

namespace hl {

class GameContext;

// The tutorial: one chain of steps over the screens, driven by the saved guide type (and, on the
// main screen, by the position the main screen holds in memory). The chain is one table in
// TutorialChain.cpp, read from top to bottom in the order a new player meets it; the screens
// only report their moments (TutorialMoments.h) through these two seams (TutorialSeams.cpp).
[[nodiscard]] std::unique_ptr<MainScreenGuide> makeMainTutorial(GameContext& game);
[[nodiscard]] std::unique_ptr<ConversationGuide> makeConversationTutorial(GameContext& game);

}  // namespace hl
